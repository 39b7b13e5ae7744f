// Puppet definitions: the "PuppetSettings" settings asset read by the reader the start-up registers for
// it, installed and looked up for every kind, body and mouth speed as the puppets do; and the input as a
// script's animation list (PlayAnim's queue of {"file", "mouth", ...}). Nothing crashes or hangs.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "boot/SettingsAssets.h"
#include "engine/Log.h"
#include "foundation/core/JsonNode.h"
#include "puppet/PuppetCore.h"
#include "puppet/PuppetSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  boot::SettingsAsset asset;
  try {
    asset = boot::SettingsAssets::FieldsReader<puppet::PuppetSettings>()(text);
  } catch (const std::exception&) {
    asset = {};  // a broken text is refused as a whole
  }
  if (auto* settings = static_cast<puppet::PuppetSettings*>(asset.object.get())) {
    asset.initializer->Setup();
    for (int k = 0; k < puppet::KindCount; ++k) {
      try {
        const puppet::PuppetInfo& info = puppet::PuppetSettings::Instance().Item(static_cast<puppet::Kind>(k));
        for (const char* body : {"Normal", "Pajama", ""})
          if (const auto* model = info.Item(body)) (void)(model->m_field.size() + model->m_theater.size());
      } catch (const std::out_of_range&) {
      }
    }
    for (auto speed : {puppet::MouthSpeed::Slow, puppet::MouthSpeed::Fast}) {
      try {
        (void)settings->Item(speed).Loop();
      } catch (const std::out_of_range&) {
      }
    }
    asset.initializer->Clear();
  }
  puppet::AnimQueue queue;
  queue.Parse(foundation::JsonNode::Parse(text));
  while (queue.Dequeue()) {
  }
  return 0;
}

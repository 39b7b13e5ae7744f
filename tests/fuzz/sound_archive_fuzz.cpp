// Downloaded sound archives (zips of wave files) and the audio files in them, as the sound loader binds
// them and the audio player plays them: the archive is bound (an escaping entry refuses it), a cue sheet
// naming its first entries is added over it, and each cue is played through the SDL mixer backend (the
// dummy audio driver), which decodes the entry's bytes. A broken archive or file plays nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzFiles.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/assets/AssetBundle.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/CueSheet.h"

namespace {
constexpr std::size_t kCuesPlayed = 8;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  const auto archive = fuzz::WriteInput("files/fuzz.acb", std::string_view(reinterpret_cast<const char*>(data), size));
  engine::Engine eng;
  auto& player = engine::AudioPlayer::Get();
  std::string error;
  if (auto device = engine::OpenSdlMixerBackend(error)) player.SetBackend(std::move(device));
  const std::uint32_t bind = player.BindArchive(archive, error);
  if (bind == 0) {
    if (error.empty()) std::abort();
    return 0;
  }
  // The entries, as the sheet that comes with the archive would name them.
  nlohmann::json cues = nlohmann::json::object();
  if (auto listing = engine::AssetBundle::Open(archive, error))
    for (const auto& entry : listing->entries()) {
      if (cues.size() == kCuesPlayed) break;
      if (!fuzz::IsUtf8(entry)) continue;
      cues["cue" + std::to_string(cues.size())] = {{"file", entry}, {"category", cues.size() % 2 ? "BGM" : "SE"}};
    }
  if (cues.empty()) return 0;
  auto sheet = engine::CueSheet::Parse(nlohmann::json{{"name", "Fuzz"}, {"cues", cues}}.dump(), "Fuzz", error);
  if (!sheet || !player.AddCueSheet(std::move(*sheet), bind)) std::abort();  // every named file is in the archive
  for (std::size_t i = 0; i < cues.size(); ++i) player.Play("cue" + std::to_string(i), 0.0f);
  player.Update(0.5);
  player.StopAll();
  player.UnbindArchive(bind);
  return 0;
}

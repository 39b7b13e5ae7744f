/*
 * Lets sound tests run without real audio output and look up afterwards what was played. SetUp
 * takes the shared audio player and stops the test if its backend is not the null one, because all
 * later checks read that backend's voices. StartAll brings the parts up in the order they need:
 * sheets, settings, manager, then two frames. A test that wants to look at a state in between
 * calls the same steps one by one.
 */
#pragma once
// A manual-clock engine with the null audio backend, tone sheets under the default sheet names, and the
// sound manager and player made as the game makes them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../foundation/TestSupport.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioPlayer.h"
#include "services/sound/SoundManager.h"
#include "services/sound/SoundPlayer.h"
#include "services/sound/SoundSettings.h"

namespace servicestest {

class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    player = &engine::AudioPlayer::Get();
    backend = dynamic_cast<engine::NullAudioBackend*>(&player->backend());
    ASSERT_NE(backend, nullptr);
  }

  // The cues are a piece of JSON without its outer braces, so several results of Tone can be
  // joined with commas.
  void AddSheet(const std::string& name, const std::string& cues) {
    std::string error;
    auto sheet = engine::CueSheet::Parse("{\"name\":\"" + name + "\",\"cues\":{" + cues + "}}", name, error);
    ASSERT_TRUE(sheet) << error;
    ASSERT_TRUE(player->AddCueSheet(*sheet));
  }
  static std::string Tone(const std::string& cue, const std::string& category = "se", double seconds = 0.2,
                          bool loop = false) {
    return "\"" + cue + "\":{\"tone\":440,\"seconds\":" + std::to_string(seconds) + ",\"category\":\"" + category +
           "\"" + (loop ? ",\"loop\":true" : "") + "}";
  }
  void AddDefaultSheets() {
    AddSheet("bgm", Tone("bgm_title", "bgm", 1, true) + "," + Tone("bgm_puzzle", "bgm", 1, true));
    AddSheet("se_char", Tone("se_char_voice01", "charase"));
    AddSheet("se_jin", Tone("se_jin_puz_start"));
    // At the usual 0.1 s a frame, the long cue lasts 50 frames and the others in this sheet two,
    // so a test can have one still sounding after the rest have ended.
    AddSheet("se_puzzle", Tone("se_puz_piece01") + "," + Tone("se_puz_long", "se", 5));
    AddSheet("se_st", Tone("se_st_pop01"));
    AddSheet("se_sys", Tone("se_sys_maru01") + "," + Tone("se_sys_ok01") + "," + Tone("se_sys_choices_op"));
  }
  void SetupSettings() {
    settings = services::SoundSettings::Parse(
        R"({"soundPairs":[{"in":"","out":""},{"in":"se_sys_ok01","out":"se_sys_maru01"},{"in":"se_sys_choices_op","out":""}]})");
    // The parsed settings are checked before use, since Setup is called through the pointer.
    ASSERT_TRUE(settings);
    settings->Setup();
  }
  services::SoundManager* MakeManager() {
    auto* go = engine::GameObject::Create("SoundManager");
    // The game object owns both components; the fixture's pointers are valid only while it exists.
    manager = go->AddComponent<services::SoundManager>();
    soundPlayer = go->AddComponent<services::SoundPlayer>();
    return manager;
  }
  // Default sheets, settings, manager, started.
  void StartAll() {
    AddDefaultSheets();
    SetupSettings();
    MakeManager();
    Frames(2);
    ASSERT_TRUE(manager->Initialized);
  }
  void Frames(int n, double seconds = 0.1) { e.StepFrames(n, seconds); }
  // There has to be at least one voice, so call this only after something has played.
  const engine::NullAudioBackend::Voice& Last() const { return backend->voices().back(); }

  // Members are destroyed in reverse order, so the log is still capturing while the engine goes
  // down.
  test::LogCapture log;
  engine::Engine e;
  engine::AudioPlayer* player = nullptr;
  engine::NullAudioBackend* backend = nullptr;
  std::shared_ptr<services::SoundSettings> settings;
  services::SoundManager* manager = nullptr;
  services::SoundPlayer* soundPlayer = nullptr;
};

}  // namespace servicestest

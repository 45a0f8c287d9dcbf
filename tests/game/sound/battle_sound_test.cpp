// A second of Level 1's first battle, as the bot fights it, rendered to a WAV file: it is
// heard (shots, hits, the theme's loop), never clipped, and at a level a phone can play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/audio/wav.h"
#include "game/bot/autoplay.h"
#include "game/flow/game_manager.h"
#include "game/foundation/databank/scriptable_event.h"
#include "game/weapons/weapon_events.h"
#include "tests/game/shipped_game.h"

namespace {

using namespace Game;

class BattleSound : public testgame::ShippedGame<> {
 protected:
  BattleSound() : ShippedGame("sound") {
    BootOptions options;
    options.traceSink = [](std::string_view) {};
    Boot(options);
  }
};

TEST_F(BattleSound, ASecondOfTheFirstBattleIsHeardAndNeverClips) {
  Bot::InstallAutoplay(*engine);
  engine::Audio& audio = engine::GetAudio(*engine);
  audio.StartCapture();  // the whole run is heard, so the theme's loop starts with the level
  auto* fired = db->Load<WeaponScriptableEvent>("data/combat.json#onWeaponFire");
  ASSERT_TRUE(fired);
  int shots = 0;
  fired->AddOnInvoked(
      Data::Callback<Weapon* const&>::Function([](void* c, Weapon* const&) { ++*static_cast<int*>(c); }, &shots));
  // The tap that starts the game fires once into the empty course; the battle's first shot is the next.
  ASSERT_TRUE(StepUntil([&] { return shots > 1; }, 65 * 30)) << "the bot never fought";
  for (int i = 0; i < 65; ++i) engine->Step(kDt);
  const std::vector<int16_t> run = audio.StopCapture();
  ASSERT_GT(run.size(), size_t(engine::Audio::kOutputRate));
  // The last second: from just before that shot.
  const std::vector<int16_t> second(run.end() - engine::Audio::kOutputRate - 2000, run.end() - 2000);

  // Left in the temporary folder for a person to listen to (or `sox ... -n stats`).
  const std::filesystem::path wav = std::filesystem::temp_directory_path() / "railstrike-battle-second.wav";
  std::ofstream(wav, std::ios::binary) << engine::audio::EncodeWav(second.data(), second.size(),
                                                                   engine::Audio::kOutputRate);
  engine::audio::Pcm back;
  std::string why;
  std::ifstream in(wav, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_TRUE(engine::audio::DecodeWav(bytes, back, why)) << why;

  int peak = 0, clipped = 0;
  double energy = 0;
  for (int16_t s : back.samples) {
    peak = std::max(peak, std::abs(int(s)));
    clipped += std::abs(int(s)) >= 32767;
    energy += double(s) * s;
  }
  const double rmsDb = 20 * std::log10(std::sqrt(energy / back.samples.size()) / 32768);
  const double peakDb = 20 * std::log10(peak / 32768.0);
  RecordProperty("rms_dbfs", std::to_string(rmsDb));
  RecordProperty("peak_dbfs", std::to_string(peakDb));
  RecordProperty("game_seconds", std::to_string(engine->GetTime().time));
  EXPECT_EQ(clipped, 0);
  EXPECT_LT(peakDb, -0.5) << "headroom left";
  EXPECT_GT(peakDb, -20.0) << "a shot is heard";
  EXPECT_GT(rmsDb, -40.0) << "not silence";
  EXPECT_LT(rmsDb, -8.0) << "not a wall of sound";
}

}  // namespace

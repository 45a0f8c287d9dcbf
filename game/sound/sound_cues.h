#pragma once
// The sounds the game makes that a content sound on a node cannot make by itself: each weapon's
// shot or throw (from the fire event, by weapon type), the theme's quiet loop (from the level
// loaded), and the player's volume and mute, kept in the stored settings. Hits, kills,
// explosions, stingers, coins and taps are `AudioSource`s in content, played by the events
// that already happen there (see `railstrike --wiring`).

#include <vector>

#include "engine/audio/mixer.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {
class SoundClip;
}

namespace Game {

class LevelTheme;
class Weapon;
class WeaponType;

class SoundCues : public engine::Component {
 public:
  // The settings keys of the player's sound.
  static constexpr const char* kVolumeKey = "SoundVolume";
  static constexpr const char* kMutedKey = "SoundMuted";

  struct WeaponSound {
    WeaponType* weapon = nullptr;
    engine::SoundClip* clip = nullptr;
    static void Reflect(engine::reflect::TypeBuilder<WeaponSound>& t);
  };
  struct ThemeLoop {
    LevelTheme* theme = nullptr;
    engine::SoundClip* clip = nullptr;
    static void Reflect(engine::reflect::TypeBuilder<ThemeLoop>& t);
  };
  std::vector<WeaponSound> weaponSounds;
  std::vector<ThemeLoop> themeLoops;
  float loopVolume = 0.35f;  // the loop sits under the action

  // The fire event: the weapon's own sound.
  void OnWeaponFire(Weapon* weapon);
  // The level loaded: the loop of its theme, or none.
  void OnLevelLoaded();
  // Flips mute and keeps it in the settings (the M key in the window).
  void ToggleMute();

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  static void Reflect(engine::reflect::TypeBuilder<SoundCues>& t);

 private:
  engine::audio::Voice _loop;
  const LevelTheme* _loopTheme = nullptr;
};

void RegisterSoundTypes(engine::reflect::Registry& r);

}  // namespace Game

/*
 * Turns game events into sounds and keeps the player's mute choice. Fire events look up a clip by
 * weapon type, and level loads look up a loop by theme. The current loop's voice and theme are
 * remembered together, so that a level load can tell whether the right loop is already playing.
 * Volume and mute are read from the settings on Awake, and ToggleMute writes mute back.
 */
#include "game/sound/sound_cues.h"

#include "engine/audio/audio.h"
#include "engine/audio/sound_clip.h"
#include "engine/input/input.h"
#include "engine/reflect/builder.h"
#include "engine/storage/settings_store.h"
#include "game/flow/game_params.h"
#include "game/flow/level_manager.h"
#include "game/weapons/weapon.h"
#include "game/weapons/weapon_type.h"

namespace Game {

void SoundCues::OnWeaponFire(Weapon* weapon) {
  if (!weapon) return;
  for (const WeaponSound& s : weaponSounds)
    if (s.weapon && s.weapon == weapon->GetWeaponType()) {
      engine::GetAudio(GetEngine()).Play(s.clip);
      return;
    }
}

void SoundCues::OnLevelLoaded() {
  const LevelManager* levels = LevelManager::Instance();
  const LevelTheme* theme = levels ? levels->CurrentTheme() : nullptr;
  engine::Audio& audio = engine::GetAudio(GetEngine());
  // The theme alone is not enough: if its loop has stopped, the code below starts it again.
  if (theme == _loopTheme && audio.IsPlaying(_loop)) return;  // the next level of one theme keeps its loop going
  audio.Stop(_loop);
  // Cleared before the search, so a theme without an entry leaves no old voice behind.
  _loop = {};
  _loopTheme = theme;
  for (const ThemeLoop& l : themeLoops)
    if (l.theme && l.theme == theme) _loop = audio.Play(l.clip, loopVolume, true);
}

void SoundCues::ToggleMute() {
  engine::Audio& audio = engine::GetAudio(GetEngine());
  // The mixer holds the current state; the value stored below is read back from it after the flip.
  // Without a settings store the mute still works but is not kept.
  audio.SetMuted(!audio.IsMuted());
  if (auto* store = GetEngine().GetService<engine::SettingsStore>()) {
    store->SetInt(kMutedKey, audio.IsMuted() ? 1 : 0);
    store->Save();
  }
}

void SoundCues::Awake() {
  engine::Audio& audio = engine::GetAudio(GetEngine());
  if (const auto* store = GetEngine().GetService<engine::SettingsStore>()) {
    // With nothing stored yet, the volume is 0.8 and the sound is on.
    audio.SetVolume(store->GetFloat(kVolumeKey, 0.8f));
    audio.SetMuted(store->GetInt(kMutedKey, 0) != 0);
  }
}

void SoundCues::Update() {
  if (engine::GetInput(GetEngine()).GetKeyDown(engine::Key::M)) ToggleMute();
}

void SoundCues::OnDisable() {
  // The audio is checked for null here, so disabling does not depend on it being there.
  if (engine::Audio* audio = engine::FindAudio(GetEngine())) audio->Stop(_loop);
  _loop = {};
  _loopTheme = nullptr;
}

void SoundCues::WeaponSound::Reflect(engine::reflect::TypeBuilder<WeaponSound>& t) {
  t.Field<&WeaponSound::weapon>("weapon").Field<&WeaponSound::clip>("clip");
}

void SoundCues::ThemeLoop::Reflect(engine::reflect::TypeBuilder<ThemeLoop>& t) {
  t.Field<&ThemeLoop::theme>("theme").Field<&ThemeLoop::clip>("clip");
}

void SoundCues::Reflect(engine::reflect::TypeBuilder<SoundCues>& t) {
  t.Base<engine::Component>()
      .Field<&SoundCues::weaponSounds>("weaponSounds")
      .Field<&SoundCues::themeLoops>("themeLoops")
      .Field<&SoundCues::loopVolume>("loopVolume")
      .Range(0, 1)
      .Method<&SoundCues::OnWeaponFire>("OnWeaponFire")
      .Method<&SoundCues::OnLevelLoaded>("OnLevelLoaded")
      .Method<&SoundCues::ToggleMute>("ToggleMute");
}

void RegisterSoundTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<SoundCues::WeaponSound>(r, "SoundCues.WeaponSound");
  engine::reflect::Add<SoundCues::ThemeLoop>(r, "SoundCues.ThemeLoop");
  engine::reflect::Add<SoundCues>(r, "SoundCues");
}

}  // namespace Game

#pragma once
#include "engine/reflect/fwd.h"

namespace engine::reflect {
// Registers the sound types (SoundClip, AudioSource).
void RegisterAudioTypes(Registry& registry);
}  // namespace engine::reflect

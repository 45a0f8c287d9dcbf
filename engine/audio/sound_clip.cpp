/*
 * Loads a clip's WAV file through the content reader and the decoder, and keeps the decoded
 * samples. Samples loads at most once by itself, while Load reads again on each call. The type's
 * check runs the same Load on a copy.
 */
#include "engine/audio/sound_clip.h"

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/reflect/builder.h"

namespace engine {
namespace {
constexpr size_t kMaxSoundBytes = size_t(64) << 20;

void CheckSoundClip(const Object& object, std::vector<reflect::CheckIssue>& issues) {
  // The validator reads the file as the game would, so a missing or broken sound fails there.
  SoundClip copy;
  const auto& clip = static_cast<const SoundClip&>(object);
  // Only what Load needs is copied, so checking leaves the real clip's samples and load state
  // untouched.
  copy.file = clip.file;
  copy.SetDatabase(clip.Database());
  std::string why;
  if (!copy.Load(&why)) issues.push_back({"file", why});
}
}  // namespace

bool SoundClip::Load(std::string* error) {
  // Set before reading, so a failed file is not tried and logged again at each play.
  tried_ = true;
  auto fail = [&](std::string problem) {
    SetContentProblem(problem);
    if (error) *error = std::move(problem);
    pcm_ = {};
    return false;
  };
  if (file.empty()) return fail("no sound file named");
  const AssetDatabase* db = Database();
  // A clip without a database falls back to the content root from the environment.
  std::filesystem::path root = db ? db->ContentRoot() : AssetDatabase::ContentRootFromEnvironment();
  std::string bytes, reason;
  if (!AssetDatabase::ReadContentFile(root, file, bytes, reason, kMaxSoundBytes))
    return fail("'" + file + "' " + reason);
  std::string why;
  if (!audio::DecodeWav(bytes, pcm_, why)) return fail("'" + file + "' " + why);
  SetContentProblem({});
  return true;
}

const audio::Pcm& SoundClip::Samples() {
  if (!tried_) {
    std::string error;
    if (!Load(&error)) log::Error("{}: {}", FieldLocation("file"), error);
  }
  return pcm_;
}

void SoundClip::Reflect(reflect::TypeBuilder<SoundClip>& t) {
  t.Base<Asset>().Field<&SoundClip::file>("file").Field<&SoundClip::volume>("volume").Range(0, 4).Check(
      &CheckSoundClip);
}

}  // namespace engine

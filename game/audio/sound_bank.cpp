/*
 * Finds sounds by name, loads each from its file on first request and shares the clip through one
 * map. A lookup goes to the map first and to the disk on a miss, so a clip that was put wins over
 * a file of the same name. Two sets of names sit beside the map: one keeps warnings from
 * repeating, the other guards put clips against Release.
 */
#include "game/audio/sound_bank.h"

#include <unordered_set>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_error.h"
#include "engine/core/log.h"
#include "engine/platform/folders.h"

namespace vk::game {
namespace {

// Names already warned about. Failures are not cached as clips, so a later Get tries the disk
// again, just without another warning.
std::unordered_set<std::string> reported;
// Names whose clip was put rather than read: Release leaves them.
std::unordered_set<std::string> putNames;
std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>> clips;

std::unordered_set<std::string>& Reported() { return reported; }
std::unordered_set<std::string>& PutNames() { return putNames; }

}  // namespace

std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>>& SoundBank::Clips() { return clips; }

std::filesystem::path SoundBank::Folder() {
  if (!folder_.empty()) return folder_;
  return engine::Folders::PackedFolder() / "audio";
}

void SoundBank::SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

std::filesystem::path SoundBank::FileOf(const std::string& name) {
  std::filesystem::path folder = Folder();
  // With the error code overload, a path that cannot be examined counts as absent instead of
  // throwing.
  std::error_code error;
  for (const char* extension : {".ogg", ".wav"}) {
    std::filesystem::path file = folder / (name + extension);
    if (std::filesystem::is_regular_file(file, error)) return file;
  }
  return {};
}

bool SoundBank::Has(const std::string& name) { return Clips().contains(name) || !FileOf(name).empty(); }

std::shared_ptr<engine::AudioClip> SoundBank::Get(const std::string& name) {
  auto& clips = Clips();
  if (auto it = clips.find(name); it != clips.end()) return it->second;
  std::filesystem::path file = FileOf(name);
  if (file.empty()) {
    if (Reported().insert(name).second) engine::Log::Warning("no sound ", name, " in ", Folder().string());
    return nullptr;
  }
  try {
    std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Load(file);
    clips.emplace(name, clip);
    return clip;
  } catch (const engine::AudioError& error) {
    if (Reported().insert(name).second) engine::Log::Warning("sound ", name, " not used: ", error.what());
    return nullptr;
  }
}

std::vector<std::string> SoundBank::Numbered(const std::string& prefix) {
  std::vector<std::string> names;
  // With files for 1, 2 and 4 the result holds two names, since the missing 3 ends the loop.
  for (int i = 1;; ++i) {
    std::string name = prefix + std::to_string(i);
    if (!Has(name)) break;
    names.push_back(std::move(name));
  }
  return names;
}

void SoundBank::Put(const std::string& name, std::shared_ptr<engine::AudioClip> clip) {
  PutNames().insert(name);
  Clips()[name] = std::move(clip);
}

void SoundBank::Release(const std::string& name) {
  // This drops just the bank's reference; whoever still holds the clip keeps it alive.
  if (!PutNames().contains(name)) Clips().erase(name);
}

void SoundBank::Reset() {
  Clips().clear();
  Reported().clear();
  PutNames().clear();
  folder_.clear();
}

}  // namespace vk::game

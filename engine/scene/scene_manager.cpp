/*
 * Keeps a table of scene builders and turns load and unload requests into changes to the loaded
 * scenes. LoadScene and UnloadScene only queue; CompletePending does the work, unloads first and
 * then loads in request order. Each load creates an empty scene, makes it active, runs its builder
 * and then tells the listeners. The persistent scene is held apart from the loaded list, so a
 * Single load does not touch it.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"

namespace vk::engine {

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
  // Objects can be created before the first load, because an active scene exists from construction
  // on.
  loaded_.push_back(std::make_unique<Scene>("Start", -1));
  active_ = loaded_.back().get();
}

SceneManager::~SceneManager() { DestroyAll(); }

// Registering an index again replaces its entry in place, so an index has at most one builder.
void SceneManager::Register(int buildIndex, std::string name, Builder build) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.buildIndex == buildIndex; });
  if (it != entries_.end()) {
    *it = Entry{buildIndex, std::move(name), std::move(build)};
  } else {
    entries_.push_back(Entry{buildIndex, std::move(name), std::move(build)});
  }
}

const SceneManager::Entry* SceneManager::Lookup(int buildIndex) const {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.buildIndex == buildIndex; });
  return it == entries_.end() ? nullptr : &*it;
}

bool SceneManager::IsRegistered(int buildIndex) const { return Lookup(buildIndex) != nullptr; }

int SceneManager::BuildIndexOf(std::string_view name) const {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
  return it == entries_.end() ? -1 : it->buildIndex;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  // Checked at request time so the caller gets the error. Entries are replaced but never removed,
  // so CompletePending can use its own lookup without a null check.
  if (Lookup(buildIndex) == nullptr) {
    throw std::out_of_range("no scene is registered with build index " + std::to_string(buildIndex));
  }
  auto op = std::make_shared<SceneLoadOperation>();
  op->buildIndex = buildIndex;
  op->mode = mode;
  pending_.push_back(op);
  return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  int index = BuildIndexOf(name);
  if (index < 0) throw std::out_of_range("no scene is registered with the name '" + std::string(name) + "'");
  return LoadScene(index, mode);
}

void SceneManager::UnloadScene(Scene& scene) {
  if (&scene == persistent_.get()) return;
  unloads_.push_back(&scene);
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
  for (const auto& s : loaded_) {
    if (s->BuildIndex() == buildIndex) return s.get();
  }
  return nullptr;
}

void SceneManager::CompletePending() {
  // Taking the whole list first leaves requests made by destroy handlers for the next call. A
  // scene queued twice is no longer in loaded_ the second time and is skipped.
  for (Scene* doomed : std::exchange(unloads_, {})) {
    auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](const auto& s) { return s.get() == doomed; });
    if (it == loaded_.end()) continue;
    std::unique_ptr<Scene> owned = std::move(*it);
    loaded_.erase(it);
    if (active_ == doomed) active_ = nullptr;
    owned->DestroyAll();
  }
  // Builders may request more loads; those complete at the end of the next frame.
  for (const auto& op : std::exchange(pending_, {})) {
    const Entry* entry = Lookup(op->buildIndex);
    if (op->mode == LoadSceneMode::Single) {
      // The old scenes leave loaded_ before their handlers run, so LoadedScenes no longer lists
      // them. Two Single loads queued in one frame both run, the second destroying what the first
      // built.
      std::vector<std::unique_ptr<Scene>> old = std::move(loaded_);
      loaded_.clear();
      active_ = nullptr;
      for (auto& s : old) s->DestroyAll();
      old.clear();
    }
    loaded_.push_back(std::make_unique<Scene>(entry->name, entry->buildIndex));
    Scene& scene = *loaded_.back();
    Scene* previousActive = active_;
    active_ = &scene;  // objects the builder creates belong to the new scene
    if (op->mode == LoadSceneMode::Single) Time::MarkLevelLoaded();
    if (entry->build) entry->build(scene);
    // An additive load borrows the active slot just for its builder. With no previous active
    // scene, the new one keeps it.
    if (op->mode == LoadSceneMode::Additive && previousActive != nullptr) active_ = previousActive;
    // The operation is complete before the listeners are called, so they can already read its
    // scene.
    op->isDone = true;
    op->scene = &scene;
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i](scene, op->mode);
  }
  // ActiveScene dereferences this pointer, so it must not be left null here.
  if (active_ == nullptr) {
    // Every scene was unloaded: keep somewhere for new objects to live.
    loaded_.push_back(std::make_unique<Scene>("Untitled", -1));
    active_ = loaded_.back().get();
  }
}

// The persistent scene goes last, after the objects of the loaded scenes are gone. active_ stays
// null, so ActiveScene must not be called after this.
void SceneManager::DestroyAll() {
  for (auto& s : loaded_) s->DestroyAll();
  loaded_.clear();
  active_ = nullptr;
  if (persistent_) persistent_->DestroyAll();
}

}  // namespace vk::engine

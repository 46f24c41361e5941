/*
 * Tracks the main scene and passes load requests to the engine, with listeners called around each
 * full load. Additive loads raise IsLoading instead, leaving current and the listeners alone.
 */
#include "game/config/scene.h"

#include "engine/scene/runtime.h"

namespace vk::game {

int32_t Scene::current = static_cast<int32_t>(SceneName::Editor);
bool Scene::IsLoading = false;

std::vector<std::function<void()>>& Scene::BeforeLoad() {
  static std::vector<std::function<void()>> listeners;
  return listeners;
}

std::vector<std::function<void(SceneName)>>& Scene::AfterLoad() {
  static std::vector<std::function<void(SceneName)>> listeners;
  return listeners;
}

void Scene::AddBeforeLoadListener(std::function<void()> listener) { BeforeLoad().push_back(std::move(listener)); }

void Scene::AddAfterLoadListener(std::function<void(SceneName)> listener) {
  AfterLoad().push_back(std::move(listener));
}

void Scene::Load(SceneName sceneName) {
  // Set before the listeners run, so IsGame already answers for the new scene inside them.
  current = static_cast<int32_t>(sceneName);
  // A listener must not add another to this list while it runs, since growing the vector
  // invalidates the loop's iterators.
  for (auto& listener : BeforeLoad()) listener();
  engine::Runtime::Instance().Scenes().LoadScene(static_cast<int>(sceneName), engine::LoadSceneMode::Single);
  for (auto& listener : AfterLoad()) listener(sceneName);
}

void Scene::LoadAdditive(int sceneId) {
  // Raised before the request, so a clear made during LoadScene is not overwritten.
  IsLoading = true;
  engine::Runtime::Instance().Scenes().LoadScene(sceneId, engine::LoadSceneMode::Additive);
}

void Scene::LoadAdditive(std::string_view sceneName) {
  IsLoading = true;
  engine::Runtime::Instance().Scenes().LoadScene(sceneName, engine::LoadSceneMode::Additive);
}

void Scene::Reset() {
  current = static_cast<int32_t>(SceneName::Editor);
  IsLoading = false;
  BeforeLoad().clear();
  AfterLoad().clear();
}

}  // namespace vk::game

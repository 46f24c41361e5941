/*
 * Switches the game between its main scenes and adds map scenes on top, passing the requests to
 * the engine's scene system. All state is static and shared: listeners are called in the order
 * they were added, and they stay until Reset.
 */
#include "game/config/scene.h"

#include "engine/scene/runtime.h"

namespace vk::game {

int32_t Scene::current = static_cast<int32_t>(SceneName::Editor);
bool Scene::IsLoading = false;

void Scene::AddBeforeLoadListener(std::function<void()> listener) { beforeLoad_.push_back(std::move(listener)); }

void Scene::AddAfterLoadListener(std::function<void(SceneName)> listener) {
  afterLoad_.push_back(std::move(listener));
}

void Scene::Load(SceneName sceneName) {
  // Set before any listener runs, so IsGame() already answers for the new scene inside them.
  current = static_cast<int32_t>(sceneName);
  for (auto& listener : beforeLoad_) listener();
  engine::Runtime::Instance().Scenes().LoadScene(static_cast<int>(sceneName), engine::LoadSceneMode::Single);
  for (auto& listener : afterLoad_) listener(sceneName);
}

void Scene::LoadAdditive(int sceneId) {
  // Raised before the request; set afterwards, it would overwrite a clear made during the load.
  // current and the listeners are left alone.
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
  beforeLoad_.clear();
  afterLoad_.clear();
}

}  // namespace vk::game

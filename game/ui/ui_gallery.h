#pragma once
// The UI gallery: a small menu built only from the framework's pieces, to look at the game's style and
// to drive whole window flows from scripts. A main window with a menu panel (Campaign asks with a
// confirm dialog and then shows the loading window; Free ride shows a message; Garage is locked;
// Options opens a paged grid of tiles; Quit ends the run), the toast and keyboard navigation.
// `vellimorsk ui-gallery` runs it; with --pose it opens on the arrangement the screenshot test takes.

#include <memory>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "game/ui/window.h"

namespace vk::engine {
class SceneManager;
}

namespace vk::game {

class LoadingWindow;
class StyledButton;
class UiRoot;
class WindowsController;

class UiGallery : public engine::Behaviour<UiGallery> {
 public:
  static constexpr int kSceneIndex = 900;
  static constexpr const char* kSceneName = "UiGallery";

  class Main : public engine::Behaviour<Main, Window> {
   public:
    std::string_view TypeName() const override { return "UiGallery.Main"; }
  };
  class Options : public engine::Behaviour<Options, Window> {
   public:
    std::string_view TypeName() const override { return "UiGallery.Options"; }

   protected:
    void Awake() override;
  };

  UiGallery();
  UiGallery(const UiGallery& other);
  ~UiGallery() override;

  // Registers the gallery scene; `pose` builds it in the screenshot arrangement.
  static void Register(engine::SceneManager& scenes, bool pose);
  static void Build(bool pose);

  WindowsController& Screens() const { return *screens_; }
  WindowsController& Popups() const { return *popups_; }

 protected:
  void Start() override;

 private:
  void BuildMain();
  engine::Template BuildOptionsTemplate();
  void StartCampaign();
  engine::Routine FakeDownload(LoadingWindow& window);
  engine::Routine Pose();

  bool pose_ = false;
  UiRoot* ui_ = nullptr;
  Main* main_ = nullptr;
  std::unique_ptr<WindowsController> screens_;
  std::unique_ptr<WindowsController> popups_;
  std::unique_ptr<engine::Template> confirm_;
  std::unique_ptr<engine::Template> message_;
  std::unique_ptr<engine::Template> loading_;
  std::unique_ptr<engine::Template> options_;
};

}  // namespace vk::game

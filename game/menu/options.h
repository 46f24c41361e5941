#pragma once
// The option screens: one small window per setting with a tile per value, the stored value painted in
// the selection colour. Choosing a tile stores the value at once (and writes
// {"event":"preference","name":...,"value":...}), applies it where it takes effect at once and, on every
// screen but the controls, goes back. Two hubs open them: gameplay and graphics; the options window
// opens the hubs and the how-to-play page.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/template.h"
#include "engine/ui/rect_transform.h"
#include "game/menu/main_menu.h"

namespace vk::engine {
class Camera;
class Text;
}  // namespace vk::engine

namespace vk::game {

class Tile;

class Option : public MainMenu::Window {
 public:
  std::vector<Tile*> tiles;

  virtual int CurrentId() const = 0;
  virtual bool ReturnAfterChange() const { return true; }
  virtual void OnSelect(int /*id*/) {}
  virtual void OnChange(int id) = 0;

  void Select(int id);
  void Deselect(int id);
  // Tile id's press.
  void Change(int id);
  // The value's name as the screen shows it.
  std::string ValueName(int id) const;
  engine::GameObject* BeginningImage() const override;

 protected:
  Option() = default;
  Option(const Option& other) : MainMenu::Window(other) {}
  void OnCreate() override;


  virtual std::string Title() const = 0;
  virtual std::string Hint() const { return ""; }
  virtual std::vector<std::string> Values() const = 0;
  // Below the tiles: room for a screen's own part (the controls preview).
  virtual void BuildExtra(engine::Transform& /*panel*/) {}
  // Writes the stored value to the trace.
  void TracePreference(const char* name, int value) const;
};

// Makes the template of an option screen class (one per process).
template <class T>
const engine::Template& OptionTemplate(const char* name) {
  static const engine::Template& t = *[name] {
    auto* made = new engine::Template(name);
    made->Root().AddComponent<engine::RectTransform>().Stretch();
    made->Root().AddComponent<T>();
    return made;
  }();
  return t;
}

class Blur : public engine::Behaviour<Blur, Option> {
 public:
  std::string_view TypeName() const override { return "Blur"; }
  int CurrentId() const override;
  void OnChange(int id) override;

 protected:
  std::string Title() const override { return "Motion blur"; }
  std::string Hint() const override { return "How much the picture smears at speed"; }
  std::vector<std::string> Values() const override { return {"Disabled", "Weak", "Strong"}; }
};

class BrakingAssistance : public engine::Behaviour<BrakingAssistance, Option> {
 public:
  std::string_view TypeName() const override { return "BrakingAssistance"; }
  int CurrentId() const override { return 0; }
  void OnChange(int /*id*/) override {}

 protected:
  std::string Title() const override { return "Braking assistance"; }
  std::string Hint() const override { return "Every car brakes by your foot alone"; }
  std::vector<std::string> Values() const override { return {"Disabled", "Enabled"}; }
};

class MainMenu::Camera : public engine::Behaviour<MainMenu::Camera, Option> {
 public:
  std::string_view TypeName() const override { return "MainMenu.Camera"; }
  int CurrentId() const override;
  void OnChange(int id) override;

 protected:
  std::string Title() const override { return "Camera"; }
  std::string Hint() const override { return "Where the camera follows the car from"; }
  std::vector<std::string> Values() const override { return {"Behind", "Bumper"}; }
};

class CarGhost : public engine::Behaviour<CarGhost, Option> {
 public:
  std::string_view TypeName() const override { return "CarGhost"; }
  int CurrentId() const override;
  void OnChange(int id) override;

 protected:
  std::string Title() const override { return "Ghost"; }
  std::string Hint() const override { return "Which recorded run drives beside you"; }
  std::vector<std::string> Values() const override { return {"Disabled", "Your", "Fastest", "Silver", "Gold", "Platinum"}; }
};

class MainMenu::Control : public engine::Behaviour<MainMenu::Control, Option> {
 public:
  std::string_view TypeName() const override { return "MainMenu.Control"; }
  int CurrentId() const override;
  bool ReturnAfterChange() const override { return false; }
  void OnSelect(int id) override;
  void OnChange(int id) override;

  static bool IsTouch(int scheme) { return scheme < 5 || scheme > 7; }
  // What the preview says about each scheme.
  static const char* Describe(int scheme);

  engine::Text* image = nullptr;  // the preview of the scheme under the pointer or the keys
  int PreviewId() const { return previewId; }

 protected:
  void OnCreate() override;
  std::string Title() const override { return "Controls"; }
  std::string Hint() const override { return "How you drive; the keyboard, a gamepad and a wheel always work"; }
  std::vector<std::string> Values() const override {
    return {"Recommend", "Simple", "Arrows", "Wheel", "Tilt", "Gamepad", "Keyboard", "Wheel and pedals"};
  }
  void BuildExtra(engine::Transform& panel) override;

 private:
  int previewId = -1;
};

class FPSLimit : public engine::Behaviour<FPSLimit, Option> {
 public:
  std::string_view TypeName() const override { return "FPSLimit"; }
  int CurrentId() const override;
  void OnChange(int id) override;

  // The race's frame rate from the preference (30 with the limit, else 60).
  static void Set();
  // The menu always runs at 30.
  static void Set30();

 protected:
  std::string Title() const override { return "Frame limit"; }
  std::string Hint() const override { return "30 frames a second in a race saves the battery"; }
  std::vector<std::string> Values() const override { return {"Off", "On"}; }
};

class MainMenu::Music : public engine::Behaviour<MainMenu::Music, Option> {
 public:
  std::string_view TypeName() const override { return "Music"; }
  int CurrentId() const override;
  void OnChange(int id) override;
  static void EnableMusic();

 protected:
  std::string Title() const override { return "Music"; }
  std::vector<std::string> Values() const override { return {"Disabled", "Enabled"}; }
};

class MeasureUnit : public engine::Behaviour<MeasureUnit, Option> {
 public:
  std::string_view TypeName() const override { return "MeasureUnit"; }
  int CurrentId() const override;
  void OnChange(int id) override;

 protected:
  std::string Title() const override { return "Speed unit"; }
  std::vector<std::string> Values() const override { return {"KM/h", "MPH"}; }
};

class MainMenu::Physics : public engine::Behaviour<MainMenu::Physics, Option> {
 public:
  std::string_view TypeName() const override { return "MainMenu.Physics"; }
  int CurrentId() const override;
  void OnChange(int id) override;

 protected:
  std::string Title() const override { return "Physics"; }
  std::string Hint() const override { return "Advanced lets the car slide further; records and tables are kept apart"; }
  std::vector<std::string> Values() const override { return {"Simple", "Advanced"}; }
};

class Quality : public engine::Behaviour<Quality, Option> {
 public:
  static constexpr int defaultVaule = 1;
  // Quality indices offered; platform level = index + 1 (the platform's lowest level is for tools).
  static constexpr int levels = 3;

  std::string_view TypeName() const override { return "Quality"; }
  int CurrentId() const override { return Value(); }
  void OnChange(int id) override;

  // The platform's quality level and resolution factor from the stored choices.
  static void Set();
  static int Value();
  // Index 0: far clip 80; 1: 100; higher ones keep the camera's own.
  static void SetCameraFarClipPlane(engine::Camera& camera);

 protected:
  std::string Title() const override { return "Graphics quality"; }
  std::string Hint() const override { return "Shadows, draw distance, detail and sharpness"; }
  std::vector<std::string> Values() const override { return {"Low", "Medium", "High"}; }
};

class ScreenResolution : public engine::Behaviour<ScreenResolution, Option> {
 public:
  std::string_view TypeName() const override { return "ScreenResolution"; }
  int CurrentId() const override;
  void OnChange(int id) override;
  // Stored index 1, 2, 3: 0.3, 0.45, 0.6 of the pixels; any other: all of them.
  static float Factor();

 protected:
  std::string Title() const override { return "Resolution"; }
  std::string Hint() const override { return "Fewer pixels for the road, the menus stay sharp"; }
  std::vector<std::string> Values() const override { return {"Full", "30 %", "45 %", "60 %"}; }
};

// A hub of option screens: one button per screen.
class OptionHub : public MainMenu::Window {
 protected:
  OptionHub() = default;
  OptionHub(const OptionHub& other) : MainMenu::Window(other) {}
  struct Entry {
    const char* name;
    const char* label;
    const engine::Template& (*screen)();
  };
  void Build(const std::string& title, const std::vector<Entry>& entries);
};

class Gameplay : public engine::Behaviour<Gameplay, OptionHub> {
 public:
  enum class Screen { BrakingAssistance, Camera, CarGhost, Controls, Music, Physics, Blur, MeasureUnit };
  std::string_view TypeName() const override { return "Gameplay"; }
  static const engine::Template& Template();
  static void Open(MainMenu& menu);
  // Creates a screen through the menu.
  static game::Window& CreateWindow(MainMenu& menu, Screen screen);

 protected:
  void OnCreate() override;
};

class GraphicSettings : public engine::Behaviour<GraphicSettings, OptionHub> {
 public:
  enum class Screen { FPSLimit, Quality, ScreenResolution };
  std::string_view TypeName() const override { return "GraphicSettings"; }
  static const engine::Template& Template();
  static void Open(MainMenu& menu);
  static game::Window& CreateWindow(MainMenu& menu, Screen screen);

 protected:
  void OnCreate() override;
};

// The options window of the menu scene: the two hubs and the how-to-play page.
class MainMenu::Options : public engine::Behaviour<MainMenu::Options, MainMenu::Window> {
 public:
  std::string_view TypeName() const override { return "MainMenu.Options"; }
  static Options& Build(engine::Transform& windows);
};

}  // namespace vk::game

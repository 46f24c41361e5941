#pragma once
// A 1920 x 1080 screen with the game's canvas, a container for windows, the shared blocker and an event
// system fed by a manual pointer source; windows that log their hooks; a trace written to memory.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/input/input_injector.h"
#include "engine/input/input_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/template.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_element.h"
#include "game/config/trace_writer.h"
#include "game/ui/blocker_controller.h"
#include "game/ui/blocker_window.h"
#include "game/ui/ui_style.h"
#include "game/ui/window.h"
#include "tests/game/config/wired_app.h"

namespace vk::game::testing {

inline std::vector<std::string>* hookLog = nullptr;

// A window that logs "<name> <hook>" for each of its hooks.
class LogWindow : public engine::Behaviour<LogWindow, Window> {
 public:
  LogWindow() = default;
  LogWindow(const LogWindow& other) = default;
  uint32_t attributes = None;
  std::string typeName = "TestWindow";

  std::string_view TypeName() const override { return typeName; }
  uint32_t Attributes() const override { return attributes; }

 protected:
  void Log(const char* hook) {
    if (hookLog != nullptr) hookLog->push_back(gameObject().Name() + " " + hook);
  }
  void OnOpen() override { Log("OnOpen"); }
  void OnCreate() override { Log("OnCreate"); }
  void OnSuspend() override { Log("OnSuspend"); }
  void OnResume() override { Log("OnResume"); }
  void OnClose() override { Log("OnClose"); }
};

class UiFixture : public WiredApp {
 protected:
  void SetUp() override {
    WiredApp::SetUp();
    engine::Screen::SetSize(1920, 1080);
    runtime.AddSystem(input);
    hookLog = &log;
    canvas = &UiStyle::Canvas("Canvas");
    container = &UiStyle::Stretched(canvas->transform(), "Windows");
    blocker = &UiStyle::Blocker(canvas->transform());
    engine::GameObject& e = engine::GameObject::Create("EventSystem");
    events = &e.AddComponent<engine::EventSystem>();
    events->SetPointerSource(&pointers);
    TraceWriter::SetCurrent(&trace);
  }
  void TearDown() override {
    TraceWriter::SetCurrent(nullptr);
    hookLog = nullptr;
    WiredApp::TearDown();
  }

  // A template of a LogWindow named `name` with the given attributes and type name.
  engine::Template& MakeTemplate(const std::string& name, uint32_t attributes = Window::None,
                                 const std::string& typeName = "TestWindow") {
    templates.push_back(std::make_unique<engine::Template>(name));
    engine::GameObject& root = templates.back()->Root();
    root.AddComponent<engine::RectTransform>().Stretch();
    LogWindow& w = root.AddComponent<LogWindow>();
    w.attributes = attributes;
    w.typeName = typeName;
    return *templates.back();
  }
  // A LogWindow already in the scene under the container (inactive, as scene windows wait).
  LogWindow& SceneWindow(const std::string& name, uint32_t attributes = Window::None) {
    engine::GameObject& o = UiStyle::Stretched(container->transform(), name);
    LogWindow& w = o.AddComponent<LogWindow>();
    w.attributes = attributes;
    o.SetActive(false);
    return w;
  }
  // Trace lines written since the last call.
  std::vector<std::string> TraceLines() {
    std::vector<std::string> lines;
    std::istringstream in(traceText.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    traceText.str("");
    return lines;
  }
  static engine::Vector2 Screen(engine::Vector2 canvasPoint) { return canvasPoint + engine::Vector2(960, 540); }
  void Frame(float seconds = 1.0f / 60.0f) { runtime.Frame(seconds); }

  engine::Runtime runtime;
  engine::InputSystem input;
  engine::InputInjector keys{input};
  std::vector<std::string> log;
  std::ostringstream traceText;
  TraceWriter trace{traceText};
  engine::GameObject* canvas = nullptr;
  engine::GameObject* container = nullptr;
  BlockerWindow* blocker = nullptr;
  engine::EventSystem* events = nullptr;
  engine::ManualPointerSource pointers;
  std::vector<std::unique_ptr<engine::Template>> templates;
};

}  // namespace vk::game::testing

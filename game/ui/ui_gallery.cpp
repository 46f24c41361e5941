/*
 * Builds a small menu scene and drives its window flows. Register ties Build to the scene; Build
 * makes the UI root, the two window controllers, the window templates and the inactive main
 * window, which Start then opens. Button listeners create windows from the templates: dialogs,
 * messages and options go through screens_, the loading window through popups_. The coroutines
 * Pose and FakeDownload feed the loading window and the toast over time.
 */
#include "game/ui/ui_gallery.h"

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/axis_input.h"
#include "game/ui/confirm_dialog.h"
#include "game/ui/event_controller.h"
#include "game/ui/loading_window.h"
#include "game/ui/message_window.h"
#include "game/ui/styled_button.h"
#include "game/ui/toast.h"
#include "game/ui/ui_root.h"
#include "game/ui/ui_style.h"
#include "game/ui/windows_controller.h"

namespace vk::game {
namespace {

bool HasSelectable(engine::GameObject& page) {
  for (engine::Image* image : page.GetComponentsInChildren<engine::Image>()) {
    if (image->RaycastTarget() && AxisInput::IsSelectable(image->gameObject())) return true;
  }
  return false;
}

}  // namespace

void UiGallery::Options::Awake() {
  // The path must match the names given in BuildOptionsTemplate. The listener is added here, not
  // in the template, so that it captures the window actually created and closes that one.
  engine::Transform* back = transform().Find("Panel/Back");
  if (StyledButton* button = back != nullptr ? back->gameObject().GetComponent<StyledButton>() : nullptr) {
    button->OnClick().AddListener([this] { Quit(); });
  }
}

// Defined here because the header only forward-declares WindowsController, and unique_ptr needs
// the full type to delete it.
UiGallery::UiGallery() = default;
// Only the pose flag is copied: the controllers and templates have a single owner, so a copy
// starts without any UI.
UiGallery::UiGallery(const UiGallery& other) : Behaviour(other), pose_(other.pose_) {}
UiGallery::~UiGallery() = default;

void UiGallery::Register(engine::SceneManager& scenes, bool pose) {
  // The flag is captured by value because the callback runs later, when the scene loads and
  // Register has long returned.
  scenes.Register(kSceneIndex, kSceneName, [pose](engine::Scene&) { Build(pose); });
}

void UiGallery::Build(bool pose) {
  engine::GameObject& host = engine::GameObject::Create("UiGallery");
  UiGallery& gallery = host.AddComponent<UiGallery>();
  gallery.pose_ = pose;
  gallery.ui_ = &UiRoot::Build("UiGalleryUI");
  // The backdrop goes behind every window.
  engine::GameObject& backdrop = UiStyle::Stretched(gallery.ui_->Canvas().transform(), "Backdrop");
  backdrop.transform().SetSiblingIndex(0);
  engine::Image& sky = backdrop.AddComponent<engine::Image>();
  sky.SetSprite(UiSprites::Backdrop());
  sky.SetRaycastTarget(false);

  gallery.screens_ = std::make_unique<WindowsController>(&gallery, &gallery.ui_->Windows(), &gallery.ui_->Blocker(), true);
  gallery.screens_->SetName("UiGallery");
  gallery.popups_ = std::make_unique<WindowsController>(&gallery, &gallery.ui_->Windows(), &gallery.ui_->Blocker(), false);
  gallery.popups_->SetName("UiGallery.Popups");
  // Only screens_ is hooked to the cancel key; popups_ gets just the page switching set up below.
  UiRoot::Navigate(*gallery.screens_);
  // A popup takes the keys while it is open (one without buttons switches them off); after it the
  // screen below has them again.
  WindowsController* screens = gallery.screens_.get();
  gallery.popups_->GetEvents().onOpen = [](Window& w) { EventController::SwitchPage(&w.gameObject()); };
  // The raw pointer stays valid for this handler: screens_ is declared before popups_, so it is
  // destroyed after it. With no screen open there is no page to return to and nothing is switched.
  gallery.popups_->GetEvents().onClose = [screens](Window&) {
    if (Window* top = screens->LastWindow()) EventController::SwitchPage(&top->gameObject());
  };
  (void)HasSelectable;

  // The templates are kept as members because the button listeners dereference them on every
  // click, long after Build has returned.
  gallery.confirm_ = std::make_unique<engine::Template>(ConfirmDialog::BuildTemplate());
  gallery.message_ = std::make_unique<engine::Template>(MessageWindow::BuildTemplate());
  gallery.loading_ = std::make_unique<engine::Template>(LoadingWindow::BuildTemplate());
  gallery.options_ = std::make_unique<engine::Template>(gallery.BuildOptionsTemplate());
  gallery.BuildMain();
}

void UiGallery::BuildMain() {
  engine::GameObject& root = UiStyle::Stretched(ui_->Windows(), "Main");
  main_ = &root.AddComponent<Main>();
  // Kept inactive until Start opens it through screens_, so it goes through the same open event as
  // other windows and gets the key navigation.
  root.SetActive(false);

  // The title, top left.
  UiStyle::Label(root.transform(), "GameTitle", "VELLIMORSK", UiTextSize::Hero, {1100.0f, 140.0f}, {-380.0f, 400.0f},
                 engine::TextAnchor::MiddleLeft, UiColors::Text, true);
  UiStyle::Label(root.transform(), "Tagline", "Mountain roads against the clock", UiTextSize::Heading,
                 {1100.0f, 60.0f}, {-380.0f, 305.0f}, engine::TextAnchor::MiddleLeft, UiColors::TextMuted);

  constexpr engine::Vector2 kPanel{620.0f, 700.0f};
  engine::GameObject& panel = UiStyle::Panel(root.transform(), "Menu", kPanel, {-620.0f, -110.0f});
  float inner = kPanel.x - UiStyle::kPadding * 2;
  UiStyle::Label(panel.transform(), "Heading", "Play", UiTextSize::Heading, {inner, 60.0f},
                 {0.0f, kPanel.y * 0.5f - UiStyle::kPadding - 30.0f}, engine::TextAnchor::MiddleLeft, UiColors::Text,
                 true);
  struct Entry {
    const char* name;
    const char* label;
    UiButtonKind kind;
    UiIcon icon;
  };
  // The listeners below pick buttons by their index in this table, so moving an entry means
  // changing those indices, and adding one means enlarging the buttons array.
  const Entry entries[] = {
      {"Campaign", "Campaign", UiButtonKind::Primary, UiIcon::Play},
      {"FreeRide", "Free ride", UiButtonKind::Secondary, UiIcon::ChevronRight},
      {"Garage", "Garage", UiButtonKind::Secondary, UiIcon::Settings},
      {"Options", "Options", UiButtonKind::Secondary, UiIcon::Settings},
      {"Quit", "Quit", UiButtonKind::Secondary, UiIcon::Close},
  };
  // Positions are centres. The heading is 60 high and ends 60 below the padding; one spacing and
  // half a button further down is the centre of the first button.
  float y = kPanel.y * 0.5f - UiStyle::kPadding - 60.0f - UiStyle::kSpacing - UiStyle::kButtonHeight * 0.5f;
  StyledButton* buttons[5] = {};
  for (size_t i = 0; i < std::size(entries); ++i) {
    buttons[i] = &UiStyle::Button(panel.transform(), entries[i].name, entries[i].label, {inner, UiStyle::kButtonHeight},
                                  {0.0f, y}, entries[i].kind, entries[i].icon);
    y -= UiStyle::kButtonHeight + UiStyle::kSpacing;
  }
  buttons[0]->OnClick().AddListener([this] { StartCampaign(); });
  buttons[1]->OnClick().AddListener([this] {
    // The cast holds because message_ was built by MessageWindow::BuildTemplate.
    auto& message = static_cast<MessageWindow&>(screens_->Create(*message_));
    message.SetMessage("Free ride", "Drive any section of any road without the clock.");
  });
  // Locked until the player's level allows it.
  buttons[2]->SetInteractable(false);
  // The label is 160 wide and centred 100 in from the button's right edge, so its text ends 20
  // before that edge.
  UiStyle::Label(buttons[2]->transform(), "Lock", "Level 5", UiTextSize::Caption, {160.0f, 40.0f}, {inner * 0.5f - 100.0f, 0.0f},
                 engine::TextAnchor::MiddleRight, UiColors::TextDisabled);
  buttons[3]->OnClick().AddListener([this] { screens_->Create(*options_); });
  buttons[4]->OnClick().AddListener([] {
    // Without a running runtime the click does nothing.
    if (engine::Runtime* runtime = engine::Runtime::TryInstance()) runtime->RequestQuit();
  });
}

engine::Template UiGallery::BuildOptionsTemplate() {
  engine::Template t("Options");
  engine::GameObject& root = t.Root();
  root.AddComponent<engine::RectTransform>().Stretch();
  root.AddComponent<Options>();
  constexpr engine::Vector2 kPanel{1400.0f, 820.0f};
  engine::GameObject& panel = UiStyle::Panel(root.transform(), "Panel", kPanel);
  UiStyle::Label(panel.transform(), "Heading", "Options", UiTextSize::Title, {kPanel.x - 2 * UiStyle::kPadding, 90.0f},
                 {0.0f, kPanel.y * 0.5f - UiStyle::kPadding - 45.0f}, engine::TextAnchor::MiddleLeft, UiColors::Text, true);
  // Half of the 300 width is added to the left offset, and half the height to the bottom one, so
  // the button's edges sit exactly one padding inside the panel's lower left corner.
  StyledButton& back = UiStyle::Button(panel.transform(), "Back", "Back", {300.0f, UiStyle::kButtonHeight},
                                       {-kPanel.x * 0.5f + UiStyle::kPadding + 150.0f,
                                        -kPanel.y * 0.5f + UiStyle::kPadding + UiStyle::kButtonHeight * 0.5f},
                                       UiButtonKind::Secondary, UiIcon::ChevronLeft);
  back.gameObject().SetName("Back");
  return t;
}

void UiGallery::Start() {
  screens_->Open(*main_);
  if (pose_) StartRoutine(Pose());
}

engine::Routine UiGallery::Pose() {
  // After the menu's first scan, so the keyboard focus is on its first button.
  co_await engine::WaitForNextFrame();
  co_await engine::WaitForNextFrame();
  Toast::Show("Signed in as Mira \xC2\xB7 level 12");
  LoadingWindow& loading = static_cast<LoadingWindow&>(popups_->Create(*loading_));
  // Nothing advances this window afterwards, so it stays at 0.42 and the arrangement holds still.
  loading.UpdateConnectionStatus(0.42f);
}

void UiGallery::StartCampaign() {
  auto& dialog = screens_->Create<ConfirmDialog>(*confirm_);
  dialog.SetAction({"Start the campaign?", "Twenty-one mountain roads, from the first bend to the last summit.",
                    [this] {
                      // Opened through popups_, so its onClose handler hands the keys back to the
                      // top screen once the loading window goes.
                      auto& loading = static_cast<LoadingWindow&>(popups_->Create(*loading_));
                      StartRoutine(FakeDownload(loading));
                    },
                    [] {}});
}

engine::Routine UiGallery::FakeDownload(LoadingWindow& window) {
  // The window can be destroyed during the waits, so after the first co_await it is reached only
  // through the weak handle and never through the reference.
  engine::WeakHandle<LoadingWindow> handle = window.HandleAs<LoadingWindow>();
  // Ten steps of 0.1 s take about a second; step 3 reports 0.3 and step 10 reports 1. If the
  // window is gone the steps pass without effect, and the toast still appears at the end.
  for (int step = 1; step <= 10; ++step) {
    co_await engine::WaitForSecondsRealtime(0.1f);
    if (LoadingWindow* w = handle.Get()) w->UpdateConnectionStatus(static_cast<float>(step) / 10.0f);
  }
  if (LoadingWindow* w = handle.Get()) w->CloseConnectionStatus();
  Toast::Show("The campaign is ready");
}

}  // namespace vk::game

/*
 * Puts a sign-in button in the corner of the main menu and runs the windows it opens. Build makes
 * the button, Begin stores the canvas and starts the automatic sign-in, and UpdateMenu then makes
 * a window stack, without which OnClick does nothing. Signing out and closing the sign-in flow
 * both come back through TryUpdateMenu, which finds the corner from its stack. Because such a
 * refresh can be started by a window on the very stack it replaces, Retire only parks the old
 * stack and the next Update frees it.
 */
#include "game/menu/account_menu.h"

#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/audio/ui_sound.h"
#include "game/config/trace_writer.h"
#include "game/menu/account_windows.h"
#include "game/menu/main_menu.h"
#include "game/online/plinx_account.h"
#include "game/ui/event_controller.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_root.h"
#include "game/ui/ui_style.h"
#include "game/ui/windows_controller.h"

namespace vk::game {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

// Sizes the button and also places the drop-down, so both move together when it changes.
constexpr Vector2 kCorner{380.0f, 76.0f};
constexpr float kItemHeight = 76.0f;

}  // namespace

// --- the small menu --------------------------------------------------------------------------------

engine::Template AccountMenuItems::BuildTemplate() {
  engine::Template t("AccountMenuItems");
  t.Root().AddComponent<engine::RectTransform>().Stretch();
  t.Root().AddComponent<AccountMenuItems>();
  return t;
}

void AccountMenuItems::OnCreate() {
  // Hangs under the corner, right edges flush.
  constexpr float kPad = 20.0f;
  constexpr float kGap = 14.0f;
  // Wider than the corner, so every entry stays on one line.
  constexpr float kWidth = 480.0f;
  // Three entries give 40 + 228 + 28 = 296. The panel's centre is then at x = (380 - 480) / 2 =
  // -50, which puts its right edge at 190, the same as the corner's, and its top edge 16 under the
  // corner's lower edge. A fourth entry needs the counts here changed as well.
  const float height = kPad * 2 + kItemHeight * 3 + kGap * 2;
  GameObject& panel = UiStyle::Panel(transform(), "Panel", {kWidth, height},
                                     {(kCorner.x - kWidth) * 0.5f, -kCorner.y * 0.5f - 16.0f - height * 0.5f});
  // Centre of the top entry: 148 - 20 - 38 = 90. Each step takes off 90, so the entries sit at 90,
  // 0 and -90.
  float y = height * 0.5f - kPad - kItemHeight * 0.5f;
  struct Entry {
    const char* name;
    const char* label;
    UiIcon icon;
    // The field that receives the made button; the listeners below need all three filled.
    StyledButton* AccountMenuItems::*slot;
  };
  const Entry entries[] = {{"Profile", "Profile", UiIcon::Info, &AccountMenuItems::profileButton},
                           {"Password", "Change password", UiIcon::Settings, &AccountMenuItems::passwordButton},
                           {"LogOut", "Sign out", UiIcon::Close, &AccountMenuItems::logoutButton}};
  for (const Entry& e : entries) {
    this->*(e.slot) = &UiStyle::Button(panel.transform(), e.name, e.label, {kWidth - kPad * 2, kItemHeight},
                                       {0.0f, y}, UiButtonKind::Secondary, e.icon);
    y -= kItemHeight + kGap;
  }
  profileButton->OnClick().AddListener([this] { ShowProfile(); });
  passwordButton->OnClick().AddListener([this] { ChangePassword(); });
  logoutButton->OnClick().AddListener([this] { LogOut(); });
}

void AccountMenuItems::ShowProfile() {
  // Closes the drop-down before the main menu opens its own window; nothing of this object is used
  // afterwards.
  Quit();
  if (MainMenu* menu = MainMenu::Instance()) menu->ShowAccountWindow(false);
}

void AccountMenuItems::ChangePassword() {
  Quit();
  if (MainMenu* menu = MainMenu::Instance()) menu->ShowLoginForm(true);
}

void AccountMenuItems::LogOut() {
  // Fetched while this window is still on its stack, since it is needed after Quit.
  WindowsController* controller = GetWindowsController();
  PlinxAccount::LogOut();
  TraceWriter::Write("signedOut", {});
  Quit();
  // The refresh retires the stack this handler was called from; the corner keeps it until its next
  // Update, so the pointer stays good through this call.
  AccountMenu::TryUpdateMenu(controller);
}

// --- the corner ------------------------------------------------------------------------------------

AccountMenu::AccountMenu() = default;
// Copies the template pointers only. The stack has a single owner, and the button, label and
// canvas belong to the original, so a copy starts inactive.
AccountMenu::AccountMenu(const AccountMenu& other)
    : Behaviour(other),
      signInWindow(other.signInWindow),
      menuItems(other.menuItems),
      loadingWindow(other.loadingWindow) {}
// Defined here, where WindowsController is a complete type, because the unique_ptr members must be
// able to delete it.
AccountMenu::~AccountMenu() = default;

AccountMenu& AccountMenu::Build(engine::Transform& parent, const engine::Template& signIn,
                                const engine::Template& items, const engine::Template& loading) {
  StyledButton& button =
      UiStyle::Button(parent, "Account", "Sign In", kCorner, {0.0f, 0.0f}, UiButtonKind::Secondary, UiIcon::ChevronRight);
  auto* rt = button.gameObject().GetComponent<engine::RectTransform>();
  rt->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
  rt->SetAnchoredPosition({-230.0f, -70.0f});
  AccountMenu& menu = button.gameObject().AddComponent<AccountMenu>();
  menu.button = &button;
  menu.text = button.Label();
  // Only the addresses are kept, so the three templates must outlive the corner.
  menu.signInWindow = &signIn;
  menu.menuItems = &items;
  menu.loadingWindow = &loading;
  AccountMenu* self = &menu;
  button.OnClick().AddListener([self] { self->OnClick(); });
  return menu;
}

void AccountMenu::Begin(engine::Transform& where) {
  // Must be set before SignIn, which can refresh at once and so read the canvas in UpdateMenu.
  canvas = &where;
  SignIn(this);
}

void AccountMenu::SignIn(AccountMenu* menu) {
  // A weak handle, as the corner may be destroyed before the sign-in is over; a null menu gives an
  // empty handle and the refresh does nothing.
  engine::WeakHandle<AccountMenu> handle = menu != nullptr ? menu->HandleAs<AccountMenu>() : engine::WeakHandle<AccountMenu>();
  auto refresh = [handle]() mutable {
    if (AccountMenu* m = handle.Get()) m->UpdateMenu();
  };
  // With nothing to request the refresh still has to run, because it is what makes the first stack
  // and lets the button react.
  if (PlinxAccount::isSignedIn || !PlinxAccount::Exists()) {
    refresh();
    return;
  }
  // The start-up sign-in may already be on its way; a second one with the same account ends the same.
  PlinxAccount::TrySignIn(refresh);
}

void AccountMenu::Retire() {
  if (!windowsController) return;
  // Emptied first, so that anything run by the closing windows finds no current stack here.
  std::unique_ptr<WindowsController> old = std::move(windowsController);
  // A window still open (a refresh from a sign-in that finished meanwhile) goes with its stack: it must
  // not outlive the controller it points to.
  if (Window* top = old->LastWindow()) old->CloseAllPrevious(*top);
  // After a sign-in flow this is the second Dispose, since ClosePlinxAccountWindow has already
  // disposed the same stack.
  old->Dispose();
  retired_.push_back(std::move(old));
}

namespace {

std::string Label() { return PlinxAccount::isSignedIn && !PlinxAccount::nick.empty() ? PlinxAccount::nick : "Sign In"; }

}  // namespace

void AccountMenu::ShowLabel() {
  if (text != nullptr) text->SetText(Label());
}

void AccountMenu::CloseWindows() {
  if (!windowsController) return;
  Window* top = windowsController->LastWindow();
  if (top == nullptr) return;
  // The sign-in window goes through its own Quit, so the opener's callback refreshes the corner.
  // Any other top window closes with those below it, and the stack stays in use.
  if (auto* signIn = dynamic_cast<SignInWindow*>(top)) {
    signIn->Quit();
  } else {
    windowsController->CloseAllPrevious(*top);
  }
}

void AccountMenu::UpdateMenu() {
  bool signedIn = PlinxAccount::isSignedIn;
  std::string label = Label();
  if (text != nullptr) text->SetText(label);
  // Signed in, windows hang from the corner itself, which the drop-down's offsets are measured
  // from; signed out, the sign-in window needs the whole canvas.
  engine::Transform* container = signedIn ? &transform() : canvas;
  Retire();
  MainMenu* menu = MainMenu::Instance();
  BlockerController* blocker = menu != nullptr ? &menu->Ui().Blocker() : nullptr;
  windowsController = std::make_unique<WindowsController>(this, container, blocker, false);
  windowsController->SetName("AccountMenu");
  // The close handler keeps this pointer rather than reading the member, which is null or a newer
  // stack once this one is retired.
  WindowsController* stack = windowsController.get();
  windowsController->SetEvents({
      [](Window& w) { EventController::SwitchPage(&w.gameObject()); },
      [stack](Window&) {
        // The keys go back to the menu once the corner's last window has closed.
        if (stack->IsEmpty()) {
          if (MainMenu* m = MainMenu::Instance()) m->RestoreNavigation();
        }
      },
  });
  active = true;
  TraceWriter::Write("accountMenu", {{"signedIn", signedIn}, {"label", label}});
}

void AccountMenu::TryUpdateMenu(WindowsController* controller) {
  if (controller == nullptr) return;
  // The controller's owner is the object given to its constructor, here the corner; stacks owned
  // by anything else are left alone.
  if (auto* menu = dynamic_cast<AccountMenu*>(controller->Controller())) menu->UpdateMenu();
}

bool AccountMenu::HasOpenWindow() const { return windowsController && !windowsController->IsEmpty(); }

void AccountMenu::OnClick() {
  if (!active || !windowsController) return;
  if (Window* top = windowsController->LastWindow()) {
    // The sign-in window closes its whole flow (and tells the opener); anything else closes alone.
    if (auto* signIn = dynamic_cast<SignInWindow*>(top)) {
      signIn->Quit();
    } else {
      // A sign-up or reset window on top closes alone and uncovers the sign-in window, so a second
      // press is needed to end the flow.
      windowsController->CloseLastOne();
    }
    return;
  }
  if (PlinxAccount::isSignedIn) {
    if (menuItems != nullptr) windowsController->Create(*menuItems);
    return;
  }
  if (signInWindow == nullptr) return;
  auto& signIn = windowsController->Create<SignInWindow>(*signInWindow);
  // Filled after Create, which is early enough because the window reads its helper only when a
  // button is pressed or it quits.
  signIn.accountHelper.loadingWindow = loadingWindow;
  WindowsController* stack = windowsController.get();
  // However the flow ends (signed in, signed up or left), the corner shows the outcome.
  signIn.accountHelper.SetOnClose([stack] { TryUpdateMenu(stack); });
}

void AccountMenu::Update() {
  // Last frame's refresh is over: the stacks it replaced can go.
  retired_.clear();
}

void AccountMenu::OnDestroy() {
  // Retire only parks the stack, and no later Update will free it, so the list is cleared right
  // here.
  Retire();
  retired_.clear();
}

}  // namespace vk::game

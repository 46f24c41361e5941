/*
 * Builds the sign-in, sign-up and password reset windows and passes what is typed in them to
 * AccountFlow. Each OnCreate lays out a panel of input holders and wires its buttons; a press
 * hands over the inputs, an opener for the loading popup and a callback that holds the window
 * weakly. The sign-in window lies at the bottom of the flow and gives the other two a copy of its
 * AccountHelper. A finished sign-up therefore closes the whole flow and tells the opener, while a
 * finished reset closes only itself and returns to the sign-in window.
 */
#include "game/menu/account_windows.h"

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "game/config/trace_writer.h"
#include "game/menu/menu_style.h"
#include "game/online/account_flow.h"
#include "game/online/plinx_account.h"
#include "game/online/sign_up_data.h"
#include "game/ui/loading_window.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_style.h"
#include "game/ui/windows_controller.h"

namespace vk::game {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

// Leaves 70 on either side of the 900 wide panel.
constexpr float kFieldWidth = 760.0f;
constexpr engine::Color kError{1.0f, 0.45f, 0.42f, 1.0f};

// A window body for the account popups: a panel of `height`, its title at the top.
engine::Transform& AccountPanel(engine::Transform& root, const std::string& title, float height) {
  // Fills the whole window and takes the presses that miss the panel, so they don't reach what
  // lies below.
  GameObject& cover = UiStyle::Stretched(root, "Cover");
  cover.AddComponent<engine::Image>(UiColors::Blocker).SetRaycastTarget(true);
  GameObject& panel = UiStyle::Panel(root, "Panel", {900.0f, height});
  // Opaque: a window of the flow stacked over another must not let the one below show through.
  if (engine::Transform* body = panel.transform().Find("Body")) {
    if (auto* image = body->gameObject().GetComponent<engine::Image>()) {
      // A copy of the shared panel colour, so only this image loses its transparency.
      engine::Color c = UiColors::Panel;
      c.a = 1.0f;
      image->SetColor(c);
    }
  }
  // The title's centre is 80 under the panel's top edge: a height of 820 gives 410 - 80 = 330.
  UiStyle::Label(panel.transform(), "Title", title, UiTextSize::Title, {800.0f, 80.0f}, {0.0f, height * 0.5f - 80.0f},
                 TextAnchor::MiddleLeft, UiColors::Text, true);
  return panel.transform();
}

template <class T>
const engine::Template& AccountTemplate(const char* name) {
  // One template for each window type T, made on the first call and deliberately never deleted, so
  // the reference holds until the program ends. The name counts only on that first call.
  static const engine::Template& t = *[name] {
    auto* made = new engine::Template(name);
    made->Root().AddComponent<engine::RectTransform>().Stretch();
    made->Root().AddComponent<T>();
    return made;
  }();
  return t;
}

// Collects pointers into the window's holders and copies no text. They hold only while the window
// lives and its parts vector isn't resized, so Build must have run before.
SignUpData::ResetPasswordFields Inputs(ResetPasswordFields& fields) {
  SignUpData::ResetPasswordFields inputs;
  inputs.email = &fields.email;
  inputs.password = &fields.password;
  inputs.confirmPassword = &fields.confirmPassword;
  // The birth date's day and month are separate inputs of one holder; the checks read each.
  for (InputFieldHolder::Part& part : fields.birthDate.parts) inputs.birthDate.push_back(&part);
  return inputs;
}

// Shared by the sign-up and reset windows. Rows are 150 apart and a holder is 140 high, which
// leaves 10 between them; with top at 180 they sit at 180, 30, -120 and -270.
void BuildResetFields(engine::Transform& panel, ResetPasswordFields& fields, float top) {
  fields.email.Build(panel, "Email", "E-mail", "The address of your account", top);
  fields.birthDate.Build(panel, "BirthDate", "Birth date", "Day and month, as digits", top - 150.0f, 2);
  // Which box is which, until something is typed.
  const char* words[] = {"Day", "Month"};
  // The bound of 2 matches the two words, whatever number of inputs the row is built with.
  for (size_t i = 0; i < fields.birthDate.inputFields.size() && i < 2; ++i) {
    engine::InputField& box = *fields.birthDate.inputFields[i];
    // 338 leaves 16 on each side of a 370 wide box.
    engine::Text& hint = UiStyle::Label(box.transform(), "Placeholder", words[i], UiTextSize::Body, {338.0f, 64.0f},
                                        {0.0f, 0.0f}, TextAnchor::MiddleLeft, UiColors::TextDisabled);
    box.SetPlaceholder(&hint);
  }
  fields.password.Build(panel, "Password", "Password", "", top - 300.0f, 1, true);
  fields.confirmPassword.Build(panel, "ConfirmPassword", "Repeat the password", "", top - 450.0f, 1, true);
}

}  // namespace

// --- one input -------------------------------------------------------------------------------------

void InputFieldHolder::Build(engine::Transform& parent, const std::string& name, const std::string& caption,
                             const std::string& hint, float y, int inputs, bool password) {
  // The hint doubles as the resting message that ShowDefaultMessage brings back after an error.
  // Build is meant to run once for each holder, because it appends to inputFields and parts, and
  // it needs at least one input, as the width is divided by that number.
  defaultMessage = hint;
  // From the centre of the 140 high holder, the caption sits at 52, the 64 high input at 0 and the
  // message at -50, so the three lines don't overlap.
  GameObject& holder = engine::UiElement::Create(name, &parent, {0.5f, 0.5f}, {kFieldWidth, 140.0f}, {0.0f, y});
  UiStyle::Label(holder.transform(), "Caption", caption, UiTextSize::Caption, {kFieldWidth, 32.0f}, {0.0f, 52.0f},
                 TextAnchor::MiddleLeft, UiColors::TextMuted, true);
  float gap = 20.0f;
  // Two inputs get (760 - 20) / 2 = 370 each, centred at -380 + 185 = -195 and at 195; a single
  // input takes the full 760 at 0.
  float width = (kFieldWidth - gap * static_cast<float>(inputs - 1)) / static_cast<float>(inputs);
  for (int i = 0; i < inputs; ++i) {
    float x = -kFieldWidth * 0.5f + width * 0.5f + (width + gap) * static_cast<float>(i);
    engine::InputField& field =
        MenuStyle::Input(holder.transform(), "Input" + std::to_string(i), {width, 64.0f}, {x, 0.0f}, password);
    // The inputs of a row take two characters each, enough for a day or a month.
    if (inputs > 1) field.SetCharacterLimit(2);
    inputFields.push_back(&field);
  }
  // Each part keeps a pointer to this holder, so a built holder must not be copied or moved. The
  // windows' copy constructors leave their holders out for that matter, and each copy fills its
  // own in OnCreate.
  for (size_t i = 0; i < inputFields.size(); ++i) parts.emplace_back(*this, i);
  messageText = &UiStyle::Label(holder.transform(), "Message", hint, UiTextSize::Caption, {kFieldWidth, 32.0f},
                                {0.0f, -50.0f}, TextAnchor::MiddleLeft, UiColors::TextMuted);
}

// Reads the first input only, and gives an empty text before Build. A row is read through its
// parts or JoinInputs.
std::string InputFieldHolder::Text() const { return inputFields.empty() ? "" : inputFields[0]->GetText(); }

void InputFieldHolder::SetText(const std::string& text) {
  if (!inputFields.empty()) inputFields[0]->SetText(text);
}

std::string InputFieldHolder::Part::Text() const {
  // The index is checked on each call, so a part without an input reads as empty and ignores
  // SetText.
  return index < holder->inputFields.size() ? holder->inputFields[index]->GetText() : "";
}

void InputFieldHolder::Part::SetText(const std::string& text) {
  if (index < holder->inputFields.size()) holder->inputFields[index]->SetText(text);
}

void InputFieldHolder::ShowMessage(const std::string& message, bool error) {
  // Recorded before the label is checked, so IsError is right even for a holder that has no
  // message line yet.
  error_ = error;
  if (messageText == nullptr) return;
  messageText->SetText(message);
  messageText->SetColor(error ? kError : UiColors::TextMuted);
  if (error) TraceWriter::Write("fieldError", {{"text", message}});
}

// Also clears the error state, as it goes through ShowMessage with error false.
void InputFieldHolder::ShowDefaultMessage() { ShowMessage(defaultMessage, false); }
void InputFieldHolder::ShowError(const std::string& message) { ShowMessage(message, true); }

// Joins without a separator, so "5" and "11" give "511", just as "51" and "1" do. A map that pads
// each text to two digits keeps them apart: "0511" and "5101".
std::string InputFieldHolder::JoinInputs(const std::function<std::string(const std::string&)>& map) const {
  std::string joined;
  for (const engine::InputField* input : inputFields) joined += map ? map(input->GetText()) : input->GetText();
  return joined;
}

// --- the flow --------------------------------------------------------------------------------------

Request::StatusOpener AccountHelper::GetOpenLoadingWindow(WindowsController& controller) const {
  // The opener captures the template pointer and the stack, not the helper, so it doesn't depend
  // on the window that holds the helper. The stack must still exist when the opener is called.
  // Without a template it opens nothing and returns an empty handle.
  const engine::Template* loading = loadingWindow;
  WindowsController* stack = &controller;
  return [stack, loading]() -> engine::WeakHandle<IConnectionController> {
    if (loading == nullptr) return {};
    return stack->Create<LoadingWindow>(*loading).ConnectionHandle();
  };
}

void AccountHelper::ClosePlinxAccountWindow(Window& window) {
  WindowsController* controller = window.GetWindowsController();
  // Copied first, because this helper is a member of the window about to close and may be gone
  // with it.
  std::function<void()> then = onClose;
  if (controller != nullptr) {
    // The order matters: the windows close, the stack is disposed, and only then is the opener
    // told, since its callback may replace the stack. A window without a controller skips straight
    // to the callback.
    controller->CloseAllPrevious(window);
    controller->Dispose();
  }
  if (then) then();
}

// --- sign in ---------------------------------------------------------------------------------------

engine::Template SignInWindow::BuildTemplate() {
  engine::Template t("SignIn");
  t.Root().AddComponent<engine::RectTransform>().Stretch();
  t.Root().AddComponent<SignInWindow>();
  return t;
}

void SignInWindow::OnCreate() {
  engine::Transform& panel = AccountPanel(transform(), "Sign In", 820.0f);
  UiStyle::Label(panel, "Why", "Post your records to the highscore tables", UiTextSize::Body, {800.0f, 40.0f},
                 {0.0f, 260.0f}, TextAnchor::MiddleLeft, UiColors::TextMuted);
  email.Build(panel, "Email", "E-mail", "", 140.0f);
  password.Build(panel, "Password", "Password", "", -10.0f, 1, true);
  std::string storedEmail, storedPassword;
  // Fills in the remembered account, but only while signed out; otherwise both inputs stay empty.
  if (!PlinxAccount::isSignedIn && PlinxAccount::Restore(storedEmail, storedPassword)) {
    email.SetText(storedEmail);
    password.SetText(storedPassword);
  }
  // Two rows of buttons at -200 and -296. Buttons 380 wide centred on -200 and 200 leave 20
  // between them.
  float y = -200.0f;
  StyledButton& signIn = UiStyle::Button(panel, "SignIn", "Sign in", {380.0f, UiStyle::kButtonHeight}, {-200.0f, y},
                                         UiButtonKind::Primary, UiIcon::Check);
  StyledButton& signUp = UiStyle::Button(panel, "SignUp", "New account", {380.0f, UiStyle::kButtonHeight}, {200.0f, y},
                                         UiButtonKind::Secondary, UiIcon::ChevronRight);
  StyledButton& reset = UiStyle::Button(panel, "Reset", "Forgot password", {380.0f, 64.0f}, {-200.0f, y - 96.0f},
                                        UiButtonKind::Secondary);
  StyledButton& close = UiStyle::Button(panel, "Close", "Not now", {380.0f, 64.0f}, {200.0f, y - 96.0f},
                                        UiButtonKind::Secondary, UiIcon::Close);
  signIn.OnClick().AddListener([this] { SignIn(); });
  signUp.OnClick().AddListener([this] { OpenSignUpWindow(); });
  reset.OnClick().AddListener([this] { OpenResetPasswordWindow(); });
  close.OnClick().AddListener([this] { Quit(); });
}

void SignInWindow::SignIn() {
  WindowsController* controller = GetWindowsController();
  if (controller == nullptr) return;
  // The player can close the window while the request runs; the callback then finds an empty
  // handle and does nothing.
  engine::WeakHandle<SignInWindow> self = HandleAs<SignInWindow>();
  AccountFlow::SignIn(email.Text(), password.Text(), accountHelper.GetOpenLoadingWindow(*controller), [self] {
    SignInWindow* window = self.Get();
    if (window == nullptr) return;
    TraceWriter::Write("signedIn", {{"nick", PlinxAccount::nick}});
    // Copied before Quit, which may destroy the window along with its members. Quit also tells the
    // opener, so the corner has refreshed by the time this runs.
    std::function<void()> signedIn = window->onSignedIn;
    window->Quit();
    if (signedIn) signedIn();
  });
}

void SignInWindow::OpenSignUpWindow() {
  WindowsController* controller = GetWindowsController();
  if (controller == nullptr) return;
  // Opened on the same stack, over the sign-in window, which is what Back returns to.
  SignUpWindow& signUp = controller->Create<SignUpWindow>(SignUpWindow::Template());
  // The copy carries onClose too, so a finished sign-up ends the flow just as a sign-in does.
  signUp.accountHelper = accountHelper;
}

void SignInWindow::OpenResetPasswordWindow() {
  WindowsController* controller = GetWindowsController();
  if (controller == nullptr) return;
  ResetPasswordWindow& reset = controller->Create<ResetPasswordWindow>(ResetPasswordWindow::Template());
  // The reset window uses only the loading popup from this copy; it never calls onClose, because
  // closing it doesn't end the flow.
  reset.accountHelper = accountHelper;
}

// Ends the whole flow instead of closing one window; both "Not now" and a finished sign-in come
// through here.
void SignInWindow::Quit() { accountHelper.ClosePlinxAccountWindow(*this); }

// --- sign up ---------------------------------------------------------------------------------------

const engine::Template& SignUpWindow::Template() { return AccountTemplate<SignUpWindow>("SignUp"); }

void SignUpWindow::OnCreate() {
  engine::Transform& panel = AccountPanel(transform(), "New account", 1040.0f);
  nick.Build(panel, "Nick", "Nick", "Shown in the highscore tables", 330.0f);
  // Needs the Build above, which creates the input that index 0 refers to.
  nick.inputFields[0]->SetCharacterLimit(SignUpData::maxNickLength);
  // 180 continues the 150 step from the nick's row at 330.
  BuildResetFields(panel, resetPasswordFields, 180.0f);
  StyledButton& signUp = UiStyle::Button(panel, "SignUp", "Create", {380.0f, UiStyle::kButtonHeight}, {-200.0f, -430.0f},
                                         UiButtonKind::Primary, UiIcon::Check);
  StyledButton& back = UiStyle::Button(panel, "Back", "Back", {380.0f, UiStyle::kButtonHeight}, {200.0f, -430.0f},
                                       UiButtonKind::Secondary, UiIcon::ChevronLeft);
  signUp.OnClick().AddListener([this] { SignUp(); });
  // Closes this window alone, without the helper, so the opener isn't told and the sign-in window
  // shows again.
  back.OnClick().AddListener([this] { Window::Quit(); });
  nick.ShowDefaultMessage();
}

void SignUpWindow::SignUp() {
  WindowsController* controller = GetWindowsController();
  if (controller == nullptr) return;
  SignUpData::SignUpFields fields;
  // Fills the part of the fields shared with a password reset; the nick belongs to sign-up alone
  // and is added next.
  static_cast<SignUpData::ResetPasswordFields&>(fields) = Inputs(resetPasswordFields);
  fields.nick = &nick;
  SignUpData data(fields);
  engine::WeakHandle<SignUpWindow> self = HandleAs<SignUpWindow>();
  AccountFlow::SignUp(data, &nick, accountHelper.GetOpenLoadingWindow(*controller), [self] {
    SignUpWindow* window = self.Get();
    if (window == nullptr) return;
    TraceWriter::Write("signedUp", {{"nick", PlinxAccount::nick}});
    // Closes this window and the sign-in window below it, then tells the opener.
    window->accountHelper.ClosePlinxAccountWindow(*window);
  });
}

// --- reset -----------------------------------------------------------------------------------------

const engine::Template& ResetPasswordWindow::Template() {
  return AccountTemplate<ResetPasswordWindow>("ResetPassword");
}

void ResetPasswordWindow::OnCreate() {
  engine::Transform& panel = AccountPanel(transform(), "New password", 900.0f);
  // The rows run from 240 down to -210, which leaves room for the buttons at -360.
  BuildResetFields(panel, resetPasswordFields, 240.0f);
  StyledButton& reset = UiStyle::Button(panel, "Reset", "Set password", {380.0f, UiStyle::kButtonHeight},
                                        {-200.0f, -360.0f}, UiButtonKind::Primary, UiIcon::Check);
  StyledButton& back = UiStyle::Button(panel, "Back", "Back", {380.0f, UiStyle::kButtonHeight}, {200.0f, -360.0f},
                                       UiButtonKind::Secondary, UiIcon::ChevronLeft);
  reset.OnClick().AddListener([this] { ResetPassword(); });
  back.OnClick().AddListener([this] { Quit(); });
}

void ResetPasswordWindow::ResetPassword() {
  WindowsController* controller = GetWindowsController();
  if (controller == nullptr) return;
  SignUpData data(Inputs(resetPasswordFields));
  engine::WeakHandle<ResetPasswordWindow> self = HandleAs<ResetPasswordWindow>();
  AccountFlow::ResetPassword(data, accountHelper.GetOpenLoadingWindow(*controller), [self] {
    // Traced before the handle is checked, so a reset that ends after its window was closed is
    // still recorded.
    TraceWriter::Write("passwordReset", {});
    ResetPasswordWindow* window = self.Get();
    if (window == nullptr) return;
    // Copied because it runs after Quit, when the window may no longer exist. Quit here closes
    // only this window, and the sign-in window stays open beneath.
    std::function<void()> done = window->onReset;
    window->Quit();
    if (done) done();
  });
}

}  // namespace vk::game

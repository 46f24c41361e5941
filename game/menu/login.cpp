/*
 * Runs the menu's two-field account form, which either signs in or starts a password change, and
 * keeps the list of forbidden words used on the login name. The list has to be set before the
 * login field's first edit ends, because reading it unset throws. When an edit ends, the field's
 * text is replaced by its filtered form. Apply checks both fields locally, then hands over to the
 * reset window or to the sign-in flow, according to the mode chosen in SetValues. Both ways close
 * the form from a callback that holds it weakly, so the form may disappear while they run.
 */
#include "game/menu/login.h"

#include <fstream>
#include <optional>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/config/trace_writer.h"
#include "game/menu/menu_style.h"
#include "game/online/account_flow.h"
#include "game/online/nick_word_list.h"
#include "game/online/plinx_account.h"
#include "game/race/stock.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_style.h"

namespace vk::game {

using engine::GameObject;
using engine::TextAnchor;

namespace {

// Unset and empty differ: an empty list forbids nothing, while an unset one makes Words throw.
std::optional<std::vector<std::string>> wordStore;  // set by the composition root

std::optional<std::vector<std::string>>& WordStore() { return wordStore; }

bool Letter(const std::u32string& text, size_t at) { return NickWordList::IsLetter(text[at]); }

// Places the caption 52 units above the input's centre, so a field at y = 100 has its caption at
// 152. The caption is handed back through captionText because SetValues rewrites it.
engine::InputField& Field(engine::Transform& panel, const std::string& name, const std::string& caption, float y,
                          bool password, engine::Text*& captionText) {
  captionText = &UiStyle::Label(panel, name + "Caption", caption, UiTextSize::Caption, {760.0f, 32.0f},
                                {0.0f, y + 52.0f}, TextAnchor::MiddleLeft, UiColors::TextMuted, true);
  return MenuStyle::Input(panel, name, {760.0f, 64.0f}, {0.0f, y}, password);
}

}  // namespace

// The reference points into the store and holds only until SetWords or ClearWords is called.
const std::vector<std::string>& MainMenu::Login::Words() {
  const std::optional<std::vector<std::string>>& words = WordStore();
  if (!words) throw std::logic_error("MainMenu::Login: the forbidden words are read before the composition root set them");
  return *words;
}

std::vector<std::string> MainMenu::Login::ReadWords() {
  std::vector<std::string> words;
  std::filesystem::path file = Stock::DataFolder() / "words" / "login_words.txt";
  std::ifstream in(file);
  // A missing file is not fatal: the loop below reads nothing and the list comes back empty.
  if (!in) engine::Log::Warning("the login form has no forbidden words: cannot read ", file.string());
  for (std::string line; std::getline(in, line);) {
    // std::getline may leave the carriage return of a Windows line ending, and a word that kept it
    // would not match.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) words.push_back(line);
  }
  return words;
}

void MainMenu::Login::SetWords(std::vector<std::string> words) { WordStore() = std::move(words); }

void MainMenu::Login::ClearWords() { WordStore().reset(); }

// A word counts only when it stands apart from other letters. With "bad" in the list, "Bad boy"
// becomes "", while "badge" passes because a letter follows the match. Only the input is
// lower-cased here, so list entries must already be in lower case to match.
std::string MainMenu::Login::Filter(std::string_view input, const std::vector<std::string>& words) {
  std::u32string text = NickWordList::ToLower(NickWordList::Decode(input));
  for (const std::string& entry : words) {
    std::u32string word = NickWordList::Decode(entry);
    // An empty word would be found at position 0 and could reject a harmless name.
    if (word.empty()) continue;
    if (text == word) return "";
    size_t at = text.find(word);
    if (at == std::u32string::npos) continue;
    size_t end = at + word.size();
    bool startApart = at == 0 || !Letter(text, at - 1);
    bool endApart = end == text.size() || !Letter(text, end);
    if (startApart && endApart) return "";
  }
  std::string ascii;
  for (char32_t c : text) {
    if (c < 0x80 && c != U'?') ascii.push_back(static_cast<char>(c));
  }
  return ascii;
}

engine::Template MainMenu::Login::BuildTemplate() {
  engine::Template t("Login");
  t.Root().AddComponent<engine::RectTransform>().Stretch();
  t.Root().AddComponent<Login>();
  return t;
}

void MainMenu::Login::OnCreate() {
  GameObject& panel = UiStyle::Panel(transform(), "Panel", {900.0f, 640.0f});
  engine::Transform& p = panel.transform();
  title = &UiStyle::Label(p, "Title", "Sing In/Up", UiTextSize::Title, {800.0f, 80.0f}, {0.0f, 240.0f},
                          TextAnchor::MiddleLeft, UiColors::Text, true);
  loginField = &Field(p, "Login", "E-mail", 100.0f, false, loginCaption);
  passwordField = &Field(p, "Password", "Password", -60.0f, true, passwordCaption);
  // Filtering waits for the end of editing, so the text doesn't change under the player while
  // typing. The password field has no such listener and keeps its text exactly.
  loginField->OnEndEdit().AddListener([this](const std::string&) { OnEndEdit(*loginField); });
  StyledButton& apply = UiStyle::Button(p, "Apply", "Apply", {380.0f, UiStyle::kButtonHeight}, {0.0f, -220.0f},
                                        UiButtonKind::Primary, UiIcon::Check);
  apply.OnClick().AddListener([this] { Apply(); });
}

void MainMenu::Login::SetValues(bool changing) {
  // The old mode is needed further down: leaving password mode clears the nick put there, while
  // reopening in sign-in mode keeps the e-mail already typed.
  bool wasChanging = changingPassword;
  changingPassword = changing;
  if (title != nullptr) title->SetText(changing ? "Change Password" : "Sing In/Up");
  // Signing in takes the account's e-mail; a new password belongs to the signed-in nick.
  if (loginCaption != nullptr) loginCaption->SetText(changing ? "Nick" : "E-mail");
  if (passwordCaption != nullptr) passwordCaption->SetText(changing ? "New password" : "Password");
  if (loginField != nullptr) {
    loginField->SetReadOnly(changing);
    if (changing) {
      loginField->SetText(PlinxAccount::nick);
    } else if (wasChanging) {
      loginField->SetText("");
    }
  }
  if (passwordField != nullptr) passwordField->SetText("");
}

void MainMenu::Login::Validate(engine::InputField& input) { input.SetText(Filter(input.GetText(), Words())); }

// Reports the first failed check only. Without a menu there is no message, but the result is still
// false.
bool MainMenu::Login::Check() {
  MainMenu* menu = Menu();
  std::string login = loginField != nullptr ? loginField->GetText() : "";
  std::string password = passwordField != nullptr ? passwordField->GetText() : "";
  if (login.empty() || password.empty()) {
    if (menu != nullptr) menu->ShowCommunique("Please fill all fields");
    return false;
  }
  // Decoding makes this count characters instead of bytes: "éa" takes three bytes in UTF-8 but
  // counts as two and is refused.
  if (NickWordList::Decode(login).size() <= 2) {
    if (menu != nullptr) menu->ShowCommunique("Login is to short");
    return false;
  }
  return true;
}

void MainMenu::Login::Apply() {
  if (!Check()) return;
  MainMenu* menu = Menu();
  if (menu == nullptr) return;
  engine::WeakHandle<Login> self = HandleAs<Login>();
  // Check has just found text in both fields, which also proves that neither pointer is null.
  std::string password = passwordField->GetText();
  if (changingPassword) {
    // The server takes a new password only with the account's birth date: the reset window asks for it,
    // the rest filled in.
    menu->ShowResetPasswordWindow(PlinxAccount::email, password, [self] {
      if (Login* form = self.Get()) form->Quit();
    });
    return;
  }
  // The menu's loading window shows while the request runs; a refusal comes back as its text in a toast.
  engine::WeakHandle<MainMenu> owner = menu->HandleAs<MainMenu>();
  AccountFlow::SignIn(
      loginField->GetText(), password,
      [owner]() -> engine::WeakHandle<IConnectionController> {
        if (MainMenu* m = owner.Get()) return m->OpenConnectionStatus();
        return {};
      },
      [self, owner] {
        TraceWriter::Write("signedIn", {{"nick", PlinxAccount::nick}});
        if (Login* form = self.Get()) form->Quit();
        if (MainMenu* m = owner.Get()) m->RefreshAccountCorner();
      });
}

}  // namespace vk::game

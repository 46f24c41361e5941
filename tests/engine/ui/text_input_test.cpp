// Text layout with the bundled font, and editing in text inputs.

#include "engine/platform/file_system.h"
#include "engine/platform/folders.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/engine/ui/ui_fixture.h"

namespace vk::engine::testing {
namespace {

// Checks how text is laid out and cached, how the default faces come and go with the object that
// loads them, and how a field turns typing and edit keys into its value, its shown text and its
// callbacks. Layout tests ask for geometry directly, without running a frame. Field tests click
// through the manual pointer source, with one frame for the press and one for the release, then
// send text and keys straight to the event system. A field takes typing only after a click has
// focused it.
class TextTest : public UiTest {
 protected:
  Text& MakeText(const std::string& value, Vector2 size, int fontSize = 40) {
    GameObject& o = UiElement::Create("Label", &canvas->transform());
    o.GetComponent<RectTransform>()->SetSizeDelta(size);
    Text& t = o.AddComponent<Text>(value);
    t.SetFontSize(fontSize);
    return t;
  }
};

TEST_F(TextTest, TheBundledFontLoadsFromThePackedFolder) {
  std::shared_ptr<Font> font = Font::Default();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Name(), "DejaVuSans.ttf");
  const Font::Glyph& a = font->GetGlyph(U'A', 40);
  EXPECT_GT(a.width, 10);
  EXPECT_GT(a.advance, 20.0f);
  // Compares addresses, not contents: the second request has to return the same glyph object.
  EXPECT_EQ(&font->GetGlyph(U'A', 40), &a) << "a glyph is rendered once per size";
  Font::Metrics m = font->GetMetrics(40);
  EXPECT_GT(m.lineHeight, m.ascender);
}

// The default faces exist only while something loaded them; before and after, asking names the cause.
TEST(DefaultFontsTest, AreThereOnlyWhileLoadedAndSayWhyNot) {
  // Turns the outcome into a string, so the same question can be asked before, during and after a
  // load.
  auto errorOf = [] {
    try {
      Font::Default();
    } catch (const FontError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // This holds because the test uses no fixture: UiTest keeps a Font::Defaults member for the
  // whole test, and a second one alongside it is refused.
  EXPECT_EQ(errorOf(), Font::kNotLoaded);
  {
    Font::Defaults fonts(Folders::PackedFolder());
    EXPECT_EQ(Font::Default()->Name(), "DejaVuSans.ttf");
    EXPECT_EQ(Font::Bold()->Name(), "DejaVuSans-Bold.ttf");
    EXPECT_THROW(Font::Defaults again(Folders::PackedFolder()), std::logic_error);
    EXPECT_EQ(Font::Default()->Name(), "DejaVuSans.ttf") << "a refused second load leaves the first";
  }
  EXPECT_EQ(errorOf(), Font::kNotLoaded);
  EXPECT_THROW(Font::Bold(), FontError);
  TempFolder empty;
  {
    // Loading from a folder without the faces does not throw here. The failure shows at the next
    // request, which names the file instead of reporting kNotLoaded.
    Font::Defaults fonts(empty.Path());
    EXPECT_NE(errorOf().find("DejaVuSans.ttf"), std::string::npos) << errorOf();
  }
  EXPECT_EQ(errorOf(), Font::kNotLoaded);
}

TEST_F(TextTest, DamagedFontFilesAreRefusedWithTheirName) {
  TempFolder folder;
  FileSystem::WriteTextAtomically(folder.Path() / "broken.ttf", "not a font at all");
  for (const char* name : {"broken.ttf", "missing.ttf"}) {
    try {
      Font::Load(folder.Path() / name);
      // Reached only when Load returns without throwing.
      ADD_FAILURE() << name;
    } catch (const FontError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
}

TEST_F(TextTest, LayoutIsBuiltOnceAndAgainOnlyWhenSomethingChanges) {
  Text& t = MakeText("Best time 1:02.34", {600, 100});
  for (int i = 0; i < 5; ++i) t.Geometry(1.0f);
  EXPECT_EQ(t.LayoutCount(), 1);
  t.SetText("Best time 1:02.34");  // the same text
  t.SetColor(Color::Red());        // colour is applied when drawing
  t.Geometry(1.0f);
  EXPECT_EQ(t.LayoutCount(), 1);
  t.SetText("Best time 0:59.99");
  t.Geometry(1.0f);
  EXPECT_EQ(t.LayoutCount(), 2);
  t.Geometry(0.5f);  // another screen size
  EXPECT_EQ(t.LayoutCount(), 3);
  // The scale stays at 0.5, so the new rectangle alone has to cause the fourth layout.
  t.rectTransform()->SetSizeDelta({700, 100});
  t.Geometry(0.5f);
  EXPECT_EQ(t.LayoutCount(), 4);
}

TEST_F(TextTest, WrapsAtSpacesAndBreaksLines) {
  Text& t = MakeText("one two three four five six", {200, 400});
  const Text::Layout& wrapped = t.GetLayout(1.0f);
  EXPECT_GT(wrapped.lines, 1);
  for (const auto& q : wrapped.quads) {
    // Glyph positions are relative to the centre of the rectangle, so a width of 200 runs from
    // -100 to 100, with one unit of tolerance.
    EXPECT_GE(q.rect.xMin(), -100.0f - 1.0f);
    EXPECT_LE(q.rect.xMax(), 100.0f + 1.0f) << "every glyph stays inside the 200 wide rectangle";
  }
  t.SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
  EXPECT_EQ(t.GetLayout(1.0f).lines, 1);
  EXPECT_GT(t.GetLayout(1.0f).size.x, 200.0f);
  t.SetText("first\nsecond\n");
  const Text::Layout& broken = t.GetLayout(1.0f);
  EXPECT_EQ(broken.lines, 3) << "a final line break starts an empty line";
  // Caret stops: the start of "second" is one line below the start of "first".
  EXPECT_NEAR(broken.caret[0].y - broken.caret[6].y, broken.lineHeight, 1e-3f);
  // One stop before each character and one after the last: 13 characters give 14 stops. "first"
  // and its line break take stops 0 to 5, which puts the start of "second" at stop 6.
  EXPECT_EQ(broken.caret.size(), utf8::Length("first\nsecond\n") + 1);
}

TEST_F(TextTest, AlignmentPlacesTheBlockInTheRectangle) {
  Text& t = MakeText("Go", {400, 200});
  // Joins the glyph rectangles into one bounding box. It starts from the first quad, so the text
  // needs at least one visible glyph.
  auto extent = [&] {
    const Text::Layout& l = t.GetLayout(1.0f);
    Rect r = l.quads.front().rect;
    for (const auto& q : l.quads) r = Rect::MinMax(std::min(r.xMin(), q.rect.xMin()), std::min(r.yMin(), q.rect.yMin()),
                                                   std::max(r.xMax(), q.rect.xMax()), std::max(r.yMax(), q.rect.yMax()));
    return r;
  };
  t.SetAlignment(TextAnchor::UpperLeft);
  Rect ul = extent();
  // The 400 x 200 rectangle runs from -200 to 200 across and from -100 to 100 with y up. The
  // tolerances leave room for the space around the glyphs.
  EXPECT_NEAR(ul.xMin(), -200.0f, 4.0f);
  EXPECT_GT(ul.yMax(), 60.0f);
  t.SetAlignment(TextAnchor::MiddleCenter);
  Rect mc = extent();
  EXPECT_NEAR(mc.Center().x, 0.0f, 2.0f);
  EXPECT_NEAR(mc.Center().y, 0.0f, 12.0f);
  t.SetAlignment(TextAnchor::LowerRight);
  Rect lr = extent();
  EXPECT_NEAR(lr.xMax(), 200.0f, 4.0f);
  EXPECT_LT(lr.yMin(), -80.0f);
}

class InputFieldTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    GameObject& o = Box("Name", {0, 0}, {400, 60});
    field = &o.AddComponent<InputField>();
    GameObject& label = UiElement::Create("Text", &o.transform());
    label.GetComponent<RectTransform>()->Stretch();
    text = &label.AddComponent<Text>();
    GameObject& hint = UiElement::Create("Placeholder", &o.transform());
    hint.GetComponent<RectTransform>()->Stretch();
    placeholder = &hint.AddComponent<Text>("Enter a name");
    field->SetTextComponent(text);
    field->SetPlaceholder(placeholder);
    // Both listeners capture this and append to the lists of the fixture, so they must be removed
    // before those lists are destroyed.
    field->OnEndEdit().AddListener([this](const std::string& s) { ended.push_back(s); });
    field->OnValueChanged().AddListener([this](const std::string& s) { changes.push_back(s); });
  }
  void Click(Vector2 canvasPoint) {
    pointers.MoveMouse(Screen(canvasPoint));
    pointers.PressMouse();
    Frame();
    pointers.ReleaseMouse();
    Frame();
  }
  void Type(const char* s) { events->SendText(s); }
  void Key(EditKey k) { events->SendEditKey(k); }

  InputField* field = nullptr;
  Text* text = nullptr;
  Text* placeholder = nullptr;
  void TearDown() override {
    // The lists below go before the scene does.
    field->OnEndEdit().RemoveAllListeners();
    field->OnValueChanged().RemoveAllListeners();
    UiTest::TearDown();
  }

  std::vector<std::string> ended;
  std::vector<std::string> changes;
};

TEST_F(InputFieldTest, ClickingFocusesAndTypingEditsAtTheCaret) {
  EXPECT_TRUE(placeholder->gameObject().ActiveSelf());
  Type("ignored");
  EXPECT_EQ(field->GetText(), "") << "not focused yet";
  Click({0, 0});
  ASSERT_TRUE(field->IsFocused());
  EXPECT_EQ(events->CurrentSelected(), &field->gameObject());
  Type("Grat");
  EXPECT_EQ(field->GetText(), "Grat");
  EXPECT_FALSE(placeholder->gameObject().ActiveSelf());
  // The caret stands at 4 after "Grat"; two steps left bring it to 2, and the inserted letter
  // moves it on to 3.
  Key(EditKey::Left);
  Key(EditKey::Left);
  Type("e");  // "Gr" + "e" + "at"
  EXPECT_EQ(field->GetText(), "Great");
  EXPECT_EQ(field->CaretPosition(), 3);
  Key(EditKey::Home);
  // Delete removes the character after the caret, here the "G", while Backspace removes the one
  // before it.
  Key(EditKey::Delete);
  EXPECT_EQ(field->GetText(), "reat");
  Key(EditKey::End);
  Key(EditKey::Backspace);
  Key(EditKey::Backspace);
  EXPECT_EQ(field->GetText(), "re");
  Key(EditKey::Right);        // already at the end: stays
  EXPECT_EQ(field->CaretPosition(), 2);
  EXPECT_EQ(text->GetText(), "re");
  EXPECT_EQ(changes.back(), "re");
  EXPECT_TRUE(ended.empty());
  Key(EditKey::Submit);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"re"});
}

TEST_F(InputFieldTest, ClickingElsewhereEndsTheEditAndEscapePutsTheTextBack) {
  field->SetText("Ann");
  Click({0, 0});
  // The letter lands behind "Ann", so the click has left the caret at the end of this short text.
  Type("a");
  // The field covers -200 to 200 across and -30 to 30 up, so this point misses it and the click
  // ends the edit.
  Click({700, 300});  // empty space
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"Anna"});
  Click({0, 0});
  Key(EditKey::Backspace);
  Key(EditKey::Backspace);
  // Cancel brings back the text from when the field was focused: "An" becomes "Anna" again. It
  // also ends the edit, so the listener gets the restored text as a second entry.
  Key(EditKey::Cancel);
  EXPECT_EQ(field->GetText(), "Anna");
  EXPECT_EQ(ended, (std::vector<std::string>{"Anna", "Anna"}));
}

TEST_F(InputFieldTest, PasswordsAreMaskedAndLimitsHold) {
  field->SetContentType(InputField::ContentType::Password);
  field->SetCharacterLimit(6);
  Click({0, 0});
  Type("sécret!!");  // 8 characters, one of them two bytes long
  // The limit counts characters, not bytes: these six characters take seven bytes, and the two
  // exclamation marks are dropped.
  EXPECT_EQ(field->GetText(), "sécret");
  // The field keeps the real text; only the text component shows the mask, one sign for each
  // character.
  EXPECT_EQ(text->GetText(), "******");
  Key(EditKey::Backspace);  // "sécre"
  Key(EditKey::Left);
  Key(EditKey::Backspace);  // the 'r' before the caret
  EXPECT_EQ(field->GetText(), "séce");
  Type("\n\t\x7f");  // control characters are not typed
  EXPECT_EQ(field->GetText(), "séce");
  // The new mask shows at once, without another edit.
  field->SetAsteriskChar(U'•');
  EXPECT_EQ(text->GetText(), "••••");
}

TEST_F(InputFieldTest, ReadOnlyFieldsMoveTheCaretButKeepTheirText) {
  field->SetText("Nick");
  field->SetReadOnly(true);
  Click({0, 0});
  ASSERT_TRUE(field->IsFocused());
  Type("x");
  Key(EditKey::Backspace);
  Key(EditKey::Home);
  Key(EditKey::Delete);
  // Cancel still ends the edit of a read-only field, so the listener receives the unchanged text.
  Key(EditKey::Cancel);
  EXPECT_EQ(field->GetText(), "Nick");
  EXPECT_EQ(ended, std::vector<std::string>{"Nick"});
  field->SetText("Other");  // code may still set it
  EXPECT_EQ(text->GetText(), "Other");
}

TEST_F(InputFieldTest, TheCaretBlinksAtTheCaretStop) {
  Click({0, 0});
  Type("ab");
  runtime.Frame(0.02f);
  // The caret is a child of the text's object and carries the name of the field's object, "Name",
  // in its own.
  Transform* caretTransform = text->transform().Find("Name Caret");
  ASSERT_NE(caretTransform, nullptr);
  GameObject* caret = &caretTransform->gameObject();
  const Text::Layout& layout = text->GetLayout(canvas->ScaleFactor());
  Vector3 corners[4];
  caret->GetComponent<RectTransform>()->GetCanvasCorners(corners);
  // The average of two opposite corners is the middle of the caret. Layout and canvas positions
  // agree because the field sits at the canvas centre and the text is stretched over it. Stop 2
  // follows "ab".
  EXPECT_NEAR((corners[0].x + corners[3].x) * 0.5f, layout.caret[2].x, 0.5f) << "after the second letter";
  EXPECT_TRUE(field->CaretVisible());
  // With the 0.02 s frame above, these two bring the time since typing to 0.62 s.
  runtime.Frame(0.3f);
  runtime.Frame(0.3f);  // past half a blink
  EXPECT_FALSE(field->CaretVisible());
  EXPECT_FALSE(caret->GetComponent<Image>()->Enabled());
  Key(EditKey::Left);  // moving restarts the blink
  runtime.Frame(0.02f);
  EXPECT_TRUE(caret->GetComponent<Image>()->Enabled());
}

}  // namespace
}  // namespace vk::engine::testing

/*
 * Checks how a stack of UI windows opens, suspends, resumes and closes its members, both
 * fullscreen and not. Each test builds a controller over the fixture's shared container and
 * blocker, then opens scene windows or instances made from templates. Window callbacks append
 * lines to the shared log, so comparing the log checks the order of callbacks as well as their
 * number. Tests that care only about later steps clear the log first. Popups add a second path,
 * through the blocker, which keeps its own idea of the top window.
 */
#include "game/ui/windows_controller.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/ui/confirm_dialog.h"
#include "game/ui/styled_button.h"
#include "ui_test_fixture.h"

namespace vk::game {
namespace {

using testing::LogWindow;
using Events = std::vector<std::string>;

class WindowsControllerTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    menuObject = &engine::GameObject::Create("MainMenu");
    menu = &menuObject->AddComponent<LogWindow>();  // any component owns the stack; its name names it
  }
  // Needs SetUp to have run, since menu is null until then. The returned temporary is built
  // directly in the caller's variable, so the controller is not copied or moved.
  WindowsController Make(bool fullscreen) {
    return WindowsController(menu, &container->transform(), &blocker->Controller(), fullscreen);
  }
  engine::GameObject* menuObject = nullptr;
  LogWindow* menu = nullptr;
};

TEST_F(WindowsControllerTest, TheOwnerChainIsTheStackAndReturnNeverClosesTheBottom) {
  WindowsController c = Make(false);
  LogWindow& main = SceneWindow("Main");
  LogWindow& maps = SceneWindow("Maps");
  LogWindow& sections = SceneWindow("Sections");
  c.Open(main);
  c.Open(maps);
  c.Open(sections);
  EXPECT_EQ(c.LastWindow(), &sections);
  EXPECT_EQ(sections.Owner(), &maps);
  EXPECT_EQ(maps.Owner(), &main);
  EXPECT_EQ(main.Owner(), nullptr);
  EXPECT_TRUE(c.IsReturnable());
  // Not fullscreen: the windows below stay visible.
  EXPECT_TRUE(main.IsOpen());
  // Three windows are open, so two returns close Sections and then Maps, leaving Main at the
  // bottom.
  c.Return();
  c.Return();
  EXPECT_EQ(c.LastWindow(), &main);
  EXPECT_TRUE(c.IsAlmostEmpty());
  c.Return();  // only the bottom window: nothing happens
  EXPECT_EQ(c.LastWindow(), &main);
  EXPECT_TRUE(main.IsOpen());
  EXPECT_FALSE(maps.IsOpen());
  // Unlike Return, this also closes the window it is given, even the bottom one, so the stack ends
  // up empty.
  c.CloseAllPrevious(main);
  EXPECT_TRUE(c.IsEmpty());
  c.TryCloseLastOne();  // tolerates the empty stack
}

TEST_F(WindowsControllerTest, CreatingFromATemplateTwiceReusesTheInstance) {
  WindowsController c = Make(false);
  engine::Template& t = MakeTemplate("Options");
  Window& first = c.Create(t);
  c.Close(first);
  Window& second = c.Create(t);
  EXPECT_EQ(&first, &second);
  // OnCreate appears once for two Create calls: closing keeps the instance, and the second call
  // only opens it again.
  EXPECT_EQ(log, (Events{"Options OnCreate", "Options OnOpen", "Options OnClose",
                         "Options OnOpen"}));
  EXPECT_EQ(&first.transform().Parent()->gameObject(), container);
  EXPECT_EQ(c.KeptWindows(), 1u);
  // The kept instance is not a ConfirmDialog, so asking for that type fails with an exception
  // instead of returning a wrong reference.
  EXPECT_THROW(c.Create<ConfirmDialog>(t), std::bad_cast);
}

TEST_F(WindowsControllerTest, FullscreenSuspendsTheWindowBelowAndResumesTheOwnerAfterTheClose) {
  WindowsController c = Make(true);
  Events events;
  c.GetEvents().onOpen = [&](Window& w) { events.push_back("open " + w.gameObject().Name()); };
  c.GetEvents().onClose = [&](Window& w) { events.push_back("close " + w.gameObject().Name()); };
  LogWindow& main = SceneWindow("Main");
  LogWindow& garage = SceneWindow("Garage");
  c.Open(main);
  c.Open(garage);
  EXPECT_FALSE(main.IsOpen());
  EXPECT_TRUE(garage.IsOpen());
  c.Return();
  EXPECT_TRUE(main.IsOpen());
  // The window below is suspended before the new one opens, and resumed only after the new one has
  // closed.
  EXPECT_EQ(log, (Events{"Main OnOpen", "Main OnSuspend", "Garage OnOpen", "Garage OnClose", "Main OnResume"}));
  // Five callbacks give four events: a suspend raises no onClose, while a resume does raise
  // onOpen, so Main is reported open twice.
  EXPECT_EQ(events, (Events{"open Main", "open Garage", "close Garage", "open Main"}));
  // Depth counts the window being reported. Main is suspended at 1, before Garage joins, and
  // Garage closes at 2, while it still counts. The stack is named after the menu's game object.
  EXPECT_EQ(TraceLines(), (Events{
      R"({"frame":0,"event":"window","stack":"MainMenu","action":"open","window":"TestWindow","depth":1})",
      R"({"frame":0,"event":"window","stack":"MainMenu","action":"suspend","window":"TestWindow","depth":1})",
      R"({"frame":0,"event":"window","stack":"MainMenu","action":"open","window":"TestWindow","depth":2})",
      R"({"frame":0,"event":"window","stack":"MainMenu","action":"close","window":"TestWindow","depth":2})",
      R"({"frame":0,"event":"window","stack":"MainMenu","action":"resume","window":"TestWindow","depth":1})",
  }));
}

TEST_F(WindowsControllerTest, ReplaceInFullscreenResumesTheOwnerAndSuspendsItAgain) {
  WindowsController c = Make(true);
  LogWindow& main = SceneWindow("Main");
  LogWindow& a = SceneWindow("A");
  LogWindow& b = SceneWindow("B");
  c.Open(main);
  c.Open(a);
  log.clear();
  c.Replace(a, b);
  // Replace is a full close followed by a full open, so Main comes back briefly between A and B.
  EXPECT_EQ(log, (Events{"A OnClose", "Main OnResume", "Main OnSuspend", "B OnOpen"}));
  EXPECT_EQ(b.Owner(), &main);
  EXPECT_FALSE(main.IsOpen());
}

TEST_F(WindowsControllerTest, NonCancellableWindowsStayOnReturnButCloseDirectly) {
  WindowsController c = Make(false);
  LogWindow& main = SceneWindow("Main");
  LogWindow& loading = SceneWindow("Loading", Window::NonCancellable);
  c.Open(main);
  c.Open(loading);
  // Neither Return nor CloseLastOne may remove a NonCancellable window; the window's own Quit
  // below still does.
  c.Return();
  c.CloseLastOne();
  EXPECT_EQ(c.LastWindow(), &loading);
  EXPECT_TRUE(loading.IsOpen());
  loading.Quit();
  EXPECT_EQ(c.LastWindow(), &main);
}

TEST_F(WindowsControllerTest, ADestroyableWindowIsMadeAfreshAfterItCloses) {
  WindowsController c = Make(false);
  engine::Template& t = MakeTemplate("Account", Window::Destroyable);
  Window* first = &c.Create(t);
  // The raw pointer dangles once the frame ends, so only the weak handle can be asked whether the
  // window still exists.
  engine::WeakHandle<Window> handle = first->HandleAs<Window>();
  c.Close(*first);
  EXPECT_EQ(c.KeptWindows(), 0u);
  EXPECT_NE(handle.Get(), nullptr);  // destruction waits for the end of the frame
  Frame();
  EXPECT_EQ(handle.Get(), nullptr);
  log.clear();
  c.Create(t);
  // A second OnCreate proves a new instance. Comparing addresses would not, because a new object
  // may reuse freed memory.
  EXPECT_EQ(log, (Events{"Account OnCreate", "Account OnOpen"}));
}

TEST_F(WindowsControllerTest, PopupsStackInFrontOfTheOneBlocker) {
  WindowsController c = Make(false);
  BlockerController& b = blocker->Controller();
  LogWindow& main = SceneWindow("Main");
  LogWindow& first = SceneWindow("Palette", Window::Popup);
  LogWindow& second = SceneWindow("Loading", Window::Popup | Window::NonCancellable);
  c.Open(main);
  EXPECT_FALSE(blocker->gameObject().ActiveSelf());
  c.Open(first);
  EXPECT_TRUE(blocker->gameObject().ActiveSelf());
  // Opening a popup moves it from the container to under the blocker; closing it moves it back, as
  // checked for the second one below.
  EXPECT_EQ(&first.transform().Parent()->gameObject(), &blocker->gameObject());
  c.Open(second);
  EXPECT_EQ(b.LastWindow(), &second);
  // The amount is one less than the number of open popups here: two give 1, and one gives 0.
  EXPECT_EQ(b.CoversAmount(), 1);
  c.Close(second);
  EXPECT_EQ(b.LastWindow(), &first);
  EXPECT_EQ(&first.transform().Parent()->gameObject(), &blocker->gameObject());
  EXPECT_EQ(&second.transform().Parent()->gameObject(), container);
  EXPECT_EQ(b.CoversAmount(), 0);
  c.Close(first);
  EXPECT_FALSE(blocker->gameObject().ActiveSelf());
  EXPECT_EQ(b.LastWindow(), nullptr);
  EXPECT_EQ(c.LastWindow(), &main);
}

TEST_F(WindowsControllerTest, PressingTheCoverClosesThePopupButPressingThePopupDoesNot) {
  WindowsController c = Make(false);
  engine::Template& t = MakeTemplate("Palette", Window::Popup);
  // A popup with a panel in the middle of the screen.
  UiStyle::Panel(t.Root().transform(), "Panel", {400, 300});
  c.Open(SceneWindow("Main"));
  // The panel has to be on the template before this call, because the instance is made from the
  // template as it is now.
  Window& palette = c.Create(t);
  // Press and release each get their own frame, so the UI handles them as separate steps of one
  // click.
  auto click = [&](engine::Vector2 at) {
    pointers.MoveMouse(Screen(at));
    pointers.PressMouse();
    Frame();
    pointers.ReleaseMouse();
    Frame();
  };
  click({0, 0});  // on the panel
  EXPECT_TRUE(palette.IsOpen());
  // The centred 400 by 300 panel reaches 200 across and 150 up from the middle, so (700, 400) lies
  // outside it.
  click({700, 400});  // on the cover beside it
  EXPECT_FALSE(palette.IsOpen());
  EXPECT_FALSE(blocker->gameObject().ActiveSelf());
}

TEST_F(WindowsControllerTest, QuitWithAValueCallsTheCallbackWhileTheWindowIsStillOnTop) {
  WindowsController c = Make(false);
  engine::Template& t = MakeTemplate("Palette", Window::Popup);
  c.Open(SceneWindow("Main"));
  int picked = 0;
  bool wasTop = false;
  // Declared before the callback so that it can be captured by reference; it is set by the time
  // Quit runs the callback.
  Window* palette = nullptr;
  palette = &c.Create(t, [&](std::any value) {
    // The cast must name the exact type given to Quit, here int, or it throws.
    picked = std::any_cast<int>(value);
    wasTop = c.LastWindow() == palette && palette->IsOpen();
  });
  palette->Quit(7);
  EXPECT_EQ(picked, 7);
  EXPECT_TRUE(wasTop);
  EXPECT_FALSE(palette->IsOpen());
  // A closed window's callback is dropped: reopening and quitting calls nothing.
  c.Create(t);
  picked = 0;
  // The old pointer is still good because this popup is not Destroyable, so Create reopened the
  // same instance. Had the first callback survived, picked would become 9.
  palette->Quit(9);
  EXPECT_EQ(picked, 0);
}

TEST_F(WindowsControllerTest, ATemplateWithoutAWindowIsAnError) {
  WindowsController c = Make(false);
  engine::Template t("NotAWindow");
  try {
    c.Create(t);
    // Without this, a Create that threw nothing would let the test pass.
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Object doesn't contain class that inherits from WINDOW");
  }
}

TEST_F(WindowsControllerTest, CloseStackedWindowsKeepsOnlyTheTop) {
  WindowsController c = Make(true);
  LogWindow& main = SceneWindow("Main");
  LogWindow& a = SceneWindow("A");
  LogWindow& b = SceneWindow("B");
  c.Open(main);
  c.Open(a);
  c.Open(b);
  log.clear();
  c.CloseStackedWindows();
  // Main and A leave the stack without an OnClose, since their suspension already took them off
  // the screen.
  EXPECT_EQ(log, (Events{}));  // they were suspended already: nothing resumes, nothing runs again
  EXPECT_EQ(c.LastWindow(), &b);
  EXPECT_TRUE(c.IsAlmostEmpty());
  // B is now the bottom window, so Return leaves it open and Main is not resumed.
  c.Return();
  EXPECT_TRUE(b.IsOpen());
  EXPECT_FALSE(main.IsOpen());
}

TEST_F(WindowsControllerTest, TheConfirmDialogQuitsBeforeItsActionRuns) {
  WindowsController c = Make(true);
  engine::Template t = ConfirmDialog::BuildTemplate();
  LogWindow& main = SceneWindow("Main");
  c.Open(main);
  std::vector<std::string> done;
  auto ask = [&] {
    ConfirmDialog& d = c.Create<ConfirmDialog>(t);
    // The confirm action records whether Main is open at that moment. Fullscreen suspends Main
    // under the dialog, so "yes, menu back" appears only if the dialog closed first.
    d.SetAction({"Buy the Vesna?", "It costs 12,000.", [&] { done.push_back(main.IsOpen() ? "yes, menu back" : "yes"); },
                 [&] { done.push_back("no"); }});
    return &d;
  };
  ConfirmDialog* d = ask();
  EXPECT_EQ(d->TitleText()->GetText(), "Buy the Vesna?");
  EXPECT_EQ(d->DescriptionText()->GetText(), "It costs 12,000.");
  d->ConfirmButton()->OnSubmit();
  EXPECT_FALSE(d->IsOpen());
  // Fetch the pointer again, because the dialog was closed and the actions have to be set anew for
  // this round.
  d = ask();
  d->CancelButton()->OnSubmit();
  EXPECT_EQ(done, (Events{"yes, menu back", "no"}));
  EXPECT_EQ(c.LastWindow(), &main);
}

}  // namespace
}  // namespace vk::game

/*
 * Checks how long a toast holds and fades, how a newer one takes over, and how messages from
 * requests and from the loading window reach it. The fixture builds one toast, and the static
 * Toast::Show calls act on it. Time passes only when a test runs frames, so alpha can be read at
 * chosen moments.
 */
#include "game/ui/toast.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/online/request.h"
#include "game/ui/loading_window.h"
#include "game/ui/windows_controller.h"
#include "ui_test_fixture.h"

namespace vk::game {
namespace {

class ToastTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    toast = &Toast::Build(UiStyle::Canvas("Toasts", 100).transform());
  }
  void Run(float seconds) {
    // Steps of 0.05 s; the small slack keeps rounding in the running sum from adding an extra
    // frame.
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f) Frame(0.05f);
  }
  Toast* toast = nullptr;
};

TEST_F(ToastTest, HoldsForTwoSecondsOfRealTimeThenFades) {
  engine::Time::SetTimeScale(0.0f);  // paused: toasts keep real time
  Toast::Show("Record posted");
  EXPECT_FLOAT_EQ(toast->Alpha(), 1.0f);
  EXPECT_EQ(toast->Message(), "Record posted");
  Run(1.9f);
  EXPECT_FLOAT_EQ(toast->Alpha(), 1.0f);
  // 2.5 s in all, which lies inside the fade; the next run reaches 3.5 s, past its end.
  Run(0.6f);
  EXPECT_GT(toast->Alpha(), 0.0f);
  EXPECT_LT(toast->Alpha(), 1.0f);
  Run(1.0f);
  EXPECT_FLOAT_EQ(toast->Alpha(), 0.0f);
  engine::Time::SetTimeScale(1.0f);
  // The toast was shown before any frame ran, hence frame 0.
  EXPECT_EQ(TraceLines(), (std::vector<std::string>{R"({"frame":0,"event":"toast","text":"Record posted"})"}));
}

TEST_F(ToastTest, ANewerToastReplacesAFadingOneAndRestartsTheHold) {
  Toast::Show("first");
  Run(2.5f);  // fading
  float fading = toast->Alpha();
  EXPECT_LT(fading, 1.0f);
  Toast::Show("second");
  EXPECT_EQ(toast->Message(), "second");
  EXPECT_FLOAT_EQ(toast->Alpha(), 1.0f);
  // 4 s after the first toast but only 1.5 s into the second one's own hold of 2 s.
  Run(1.5f);  // the old fade would have ended by now
  EXPECT_FLOAT_EQ(toast->Alpha(), 1.0f);
}

TEST_F(ToastTest, ServerMessagesOfRequestsBecomeToasts) {
  Request::SetToast([](const std::string& text) { Toast::Show(text); });
  Request request;
  // The leading line break does not show up in the toast.
  request.Complete("\nThe nick is taken");
  EXPECT_EQ(toast->Message(), "The nick is taken");
}

TEST_F(ToastTest, TheLoadingWindowShowsProgressTurnsErrorsIntoToastsAndCloses) {
  engine::GameObject& owner = engine::GameObject::Create("Account");
  WindowsController windows(&owner.AddComponent<testing::LogWindow>(), &container->transform(), &blocker->Controller());
  engine::Template t = LoadingWindow::BuildTemplate();
  auto& loading = windows.Create<LoadingWindow>(t);
  EXPECT_TRUE(blocker->gameObject().ActiveSelf());
  struct Case {
    float progress;
    const char* text;
  };
  // Percentages are rounded, with a half going to the even number: 12.5 becomes 12, while 99.5
  // becomes 100. The last case shows that progress may also fall again.
  for (Case c : {Case{0.125f, "Loading 12%"}, Case{0.995f, "Loading 100%"}, Case{1.0f, "Loading 100%"},
                 Case{0.42f, "Loading 42%"}}) {
    loading.UpdateConnectionStatus(c.progress);
    EXPECT_EQ(loading.Text()->GetText(), c.text);
  }
  windows.Return();  // not cancellable
  EXPECT_TRUE(loading.IsOpen());
  engine::WeakHandle<IConnectionController> status = loading.ConnectionHandle();
  status->CloseConnectionStatus();
  // The error arrives through the same handle after the close and must still become a toast. No
  // frame runs in between.
  status->ThrowConnectionError("No connection to the server");
  EXPECT_FALSE(loading.IsOpen());
  EXPECT_FALSE(blocker->gameObject().ActiveSelf());
  EXPECT_EQ(toast->Message(), "No connection to the server");
}

}  // namespace
}  // namespace vk::game

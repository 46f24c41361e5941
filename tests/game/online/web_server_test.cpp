// The request protocol against loopback servers that answer well, late, without markers, with an error
// payload or not at all: every outcome with its callbacks and what the status display is told.

#include "game/online/web_server.h"

#include <gtest/gtest.h>
#include <utility>
#include <stdlib.h>

#include "engine/core/time.h"
#include "engine/platform/md5.h"
#include "game/online/control_panel.h"
#include "game/online/response.h"
#include "tests/game/online/online_fixture.h"

namespace vk::game {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::OnlineWorld;
using testing::Outcome;
using testing::RecordingController;

// The text around the markers is there so that a payload only comes out right when both ends of
// the page are cut off.
std::string Page(const std::string& payload) { return "<html>" + std::string(WebServer::startMarker) + payload +
                                                       std::string(WebServer::endMarker) + "</html>"; }

// One fixed field for tests that check the outcome and not the request body.
WebServer::Arguments SomeFields() {
  WebServer::Arguments arguments;
  arguments.Add("a", "1");
  return arguments;
}

// The payload runs from the first start marker to the first end marker, so a second start marker
// stays in it as plain text and whatever follows the first end marker is dropped. Two markers with
// nothing between them give a valid empty payload, whereas a missing marker or a reversed pair
// gives errorMarker.
TEST(WebServerPayload, IsCutBetweenTheFirstMarkers) {
  const struct {
    const char* answer;
    std::string payload;
  } cases[] = {
      {"<!--START-->abc<!--END-->", "abc"},
      {"head<!--START-->a<!--START-->b<!--END-->c<!--END-->", "a<!--START-->b"},
      {"<!--START--><!--END-->", ""},
      {"<!--START-->\nWrong password<!--END-->", "\nWrong password"},
      {"no markers at all", std::string(WebServer::errorMarker)},
      {"<!--START-->only the start", std::string(WebServer::errorMarker)},
      {"only the end<!--END-->", std::string(WebServer::errorMarker)},
      // The end marker comes first: nothing can be cut.
      {"<!--END--><!--START-->x", std::string(WebServer::errorMarker)},
      {"", std::string(WebServer::errorMarker)},
  };
  for (const auto& c : cases) EXPECT_EQ(WebServer::CutPayload(c.answer), c.payload) << c.answer;
}

TEST(WebServerPayload, AbortReasonsReadAsWords) {
  EXPECT_EQ(WebServer::AbortReasonText(WebServer::AbortReason::InternetConnectionError), "Internet Connection Error");
  EXPECT_EQ(WebServer::AbortReasonText(WebServer::AbortReason::ConnectionTimeout), "Connection Timeout");
  EXPECT_EQ(WebServer::AbortReasonText(WebServer::AbortReason::Cancelation), "Cancelation");
}

// Names are escaped as well as values, so each colon in the first name becomes %3A. In the text a
// space turns into a plus sign, the accented letter into its two UTF-8 bytes %C3%A9, and the
// asterisk stays as it is. The empty e-mail is sent as 0 and not as an empty value.
TEST(WebServerForm, EncodesFieldsInOrderAndAnEmptyTextArgumentAsZero) {
  WebServer::Form form;
  WebServer::Arguments arguments;
  arguments.Add("Plinx_Account::email", "").Add("n", 7).Add("text", "a b&c=d/é*");
  for (const auto& argument : arguments.List()) argument->Write(form);
  EXPECT_EQ(form.Encode(), "Plinx_Account%3A%3Aemail=0&n=7&text=a+b%26c%3Dd%2F%C3%A9*");
}

// GetHeader returns an ordinary argument list, so a caller can append it behind its own fields.
// Comparing the whole encoded string fixes the order of the four fields too.
TEST(WebServerForm, HeaderIsMinVersionGamePlatformAction) {
  WebServer::Form form;
  const WebServer::Arguments header = ControlPanel::GetHeader("getHighscore");
  for (const auto& argument : header.List()) argument->Write(form);
  EXPECT_EQ(form.Encode(), "min_version=0&game=Vellimorsk&platform=MOB&serverAction=getHighscore");
}

class WebServerTest : public ::testing::Test {
 protected:
  // The toast handler is set through a static call and captures this fixture, so TearDown has to
  // clear it: a handler left behind would write into the toasts of a destroyed object.
  void SetUp() override { Request::SetToast([this](const std::string& text) { toasts.push_back(text); }); }
  void TearDown() override { Request::SetToast(nullptr); }

  // Texts in the order they were shown; empty means that no toast appeared.
  std::vector<std::string> toasts;
};

TEST_F(WebServerTest, PostsHashFirstThenTheArgumentsToThePage) {
  auto loopback = LoopbackServer::Answering(Page("fine"));
  OnlineWorld world(loopback->Origin());
  Outcome outcome;
  WebServer::Arguments arguments;
  // Covers both kinds of argument, a text with a space to escape and a negative number. The header
  // is appended last, which the expected body below relies on.
  arguments.Add("first", "x y").Add("second", -3);
  arguments.Append(ControlPanel::GetHeader("act"));
  world.server->CreateConnection("Vellimorsk", outcome.Attach(Request()), arguments);
  ASSERT_TRUE(world.RunUntilEnded(outcome));

  EXPECT_EQ(outcome.Joined(), "complete");
  EXPECT_EQ(outcome.payloads, std::vector<std::string>{"fine"});
  // Exactly one request must have arrived, so a silent second post would fail here before the
  // fields are looked at.
  auto received = loopback->Requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].path, "/Develop/Vellimorsk.php");
  EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");
  // The hash is the MD5 digest of the secret alone; the arguments do not enter it. It comes first
  // although the caller never added it, then the caller's fields in the order they were added.
  EXPECT_EQ(received[0].body, "hash=" + engine::Md5::HexDigest(testing::testSecret) +
                                  "&first=x+y&second=-3&min_version=0&game=Vellimorsk&platform=MOB&serverAction=act");
  // A finished connection takes itself off the server's list, without a call from the requester.
  EXPECT_EQ(world.server->ConnectionCount(), 0u);
}

// Every row of the failure table, with and without a status display.
TEST_F(WebServerTest, EachAnswerEndsInItsOutcome) {
  // The status is what the server sends with the page, events is what the requester's callbacks
  // record, and controller lists the calls on the status display. A line break marks a server
  // error only at the start of a payload: the first row ends with one and still completes. Usable
  // markers do not rescue a page sent with status 500.
  const struct {
    const char* name;
    std::string page;
    int status;
    std::string events;
    std::vector<std::string> controller;
  } cases[] = {
      {"payload", Page("1\t2000\tnick\n"), 200, "complete", {"close"}},
      {"empty payload", Page(""), 200, "complete", {"close"}},
      {"server error", Page("\nWrong email or password"), 200, "fail error:Wrong email or password", {"close"}},
      {"no markers", "<html>maintenance</html>", 200, "fail abort", {"close"}},
      {"only a start marker", "<!--START-->cut short", 200, "fail abort", {"close"}},
      {"the error marker itself", Page(std::string(WebServer::errorMarker)), 200, "fail abort", {"close"}},
      {"HTTP error page with markers", Page("x"), 500, "fail abort", {"close"}},
      {"not found", "", 404, "fail abort", {"close"}},
  };
  // Server, world and recorders are built anew for each row, so that nothing recorded for one
  // answer can count for the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer loopback([&](const httplib::Request&, httplib::Response& response, LoopbackServer&) {
      response.status = c.status;
      response.set_content(c.page, "text/html");
    });
    OnlineWorld world(loopback.Origin());
    Outcome outcome;
    RecordingController controller;
    world.server->CreateConnection("Vellimorsk", outcome.Attach(Request(controller.Opener(), {})), SomeFields());
    ASSERT_TRUE(world.RunUntilEnded(outcome));
    // The condition is never true, so this runs for the full 0.05 seconds. A second callback would
    // lengthen the joined events and fail the comparison below.
    world.RunUntil([] { return false; }, 0.05);  // nothing more arrives afterwards
    EXPECT_EQ(outcome.Joined(), c.events);
    EXPECT_EQ(controller.opened, 1);
    // Even the failing rows expect a lone close: a bad answer adds no error text to the display,
    // unlike a timeout or a missing network.
    EXPECT_EQ(controller.calls, c.controller);
    // Checks the range of whatever was reported; an answer that comes too fast for any progress
    // report passes as well.
    for (float p : controller.progress) {
      EXPECT_GE(p, 0.0f);
      EXPECT_LE(p, 1.0f);
    }
  }
}

// The leading line break is what turns this payload into an error, and it is stripped from the
// text. The same text reaches both the fail callback and the toast, though the request was given
// no error handling of its own.
TEST_F(WebServerTest, ServerErrorGoesToAToastByDefault) {
  auto loopback = LoopbackServer::Answering(Page("\nThis nick is already taken"));
  OnlineWorld world(loopback->Origin());
  Outcome outcome;
  Request request = outcome.Attach(Request());
  world.server->CreateConnection("PlinxAccount", std::move(request), SomeFields());
  ASSERT_TRUE(world.RunUntilEnded(outcome));
  EXPECT_EQ(outcome.Joined(), "fail error:This nick is already taken");
  EXPECT_EQ(toasts, std::vector<std::string>{"This nick is already taken"});
}

// The server stalls for 10 seconds against a timeout of 0.3, and the time scale is zero, so a
// timeout counted in scaled game time would not run out. The wait is measured with steady_clock,
// which the time scale does not touch.
TEST_F(WebServerTest, LateAnswerTimesOutOnRealTimeEvenWhenTheGameIsPaused) {
  LoopbackServer loopback([](const httplib::Request&, httplib::Response& response, LoopbackServer& self) {
    self.Stall(10s);
    response.set_content(Page("too late"), "text/html");
  });
  OnlineWorld world(loopback.Origin(), 0.3f);
  engine::Time::SetTimeScale(0.0f);
  Outcome outcome;
  RecordingController controller;
  const auto start = std::chrono::steady_clock::now();
  world.server->CreateConnection("Vellimorsk", outcome.Attach(Request(controller.Opener())), SomeFields());
  // The 5 seconds are only a limit for the test itself, well above the timeout and below the
  // server's stall.
  ASSERT_TRUE(world.RunUntilEnded(outcome, 5.0));
  const auto waited = std::chrono::steady_clock::now() - start;
  engine::Time::SetTimeScale(1.0f);

  EXPECT_EQ(outcome.Joined(), "fail abort");
  // The display is closed first and the reason shown afterwards; the order is part of the
  // comparison.
  EXPECT_EQ(controller.calls, (std::vector<std::string>{"close", "error:Connection Timeout"}));
  // The lower bound rules out giving up early. The upper one leaves room for a slow machine, yet
  // stays far below the 10 second stall, so the late answer cannot have been waited for.
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 3s);
  // Progress is reported while waiting, even though no answer has arrived.
  EXPECT_FALSE(controller.progress.empty());
  // The routine ends on the next step without delivering anything more.
  world.RunUntil([] { return false; }, 0.1);
  EXPECT_EQ(outcome.Joined(), "fail abort");
  EXPECT_EQ(world.server->ConnectionCount(), 0u);
  EXPECT_EQ(world.runtime.Routines().Count(), 0u);
}

// The world is built while the network still counts as reachable, and the variable is 0 only
// around CreateConnection, so the check has to happen inside that call.
TEST_F(WebServerTest, NoNetworkAbortsAtOnceWithoutSending) {
  auto loopback = LoopbackServer::Answering(Page("x"));
  OnlineWorld world(loopback->Origin());
  ::setenv("VK_NETWORK_REACHABLE", "0", 1);
  Outcome outcome;
  RecordingController controller;
  world.server->CreateConnection("Vellimorsk", outcome.Attach(Request(controller.Opener())), SomeFields());
  ::setenv("VK_NETWORK_REACHABLE", "1", 1);

  // No frame has run since CreateConnection, so the fail callback and both display calls came
  // before it returned. Callers must be ready for their callbacks at that point.
  EXPECT_EQ(outcome.Joined(), "fail abort");
  EXPECT_EQ(controller.calls, (std::vector<std::string>{"close", "error:Internet Connection Error"}));
  // Gives a request sent by mistake time to reach the server before the list is checked for being
  // empty.
  world.RunUntil([] { return false; }, 0.1);
  EXPECT_TRUE(loopback->Requests().empty());
  EXPECT_EQ(world.server->ConnectionCount(), 0u);
}

// The network counts as reachable here but nothing listens on the port, so the failure only shows
// after sending. The requester sees the same fail abort as without a network; the display is
// closed without a reason.
TEST_F(WebServerTest, UnreachableServerIsALostConnectionWithoutText) {
  OnlineWorld world("http://127.0.0.1:" + std::to_string(testing::UnusedPort()));
  Outcome outcome;
  RecordingController controller;
  world.server->CreateConnection("Vellimorsk", outcome.Attach(Request(controller.Opener())), SomeFields());
  ASSERT_TRUE(world.RunUntilEnded(outcome));
  EXPECT_EQ(outcome.Joined(), "fail abort");
  EXPECT_EQ(controller.calls, std::vector<std::string>{"close"});
}

TEST_F(WebServerTest, UnusableSettingsEndLikeALostConnection) {
  // A plain-HTTP origin off loopback is refused with a problem; settings never filled in have none
  // listed at all, and neither may send anything anywhere.
  const std::pair<const char*, OnlineSettings> cases[] = {
      {"plain http off loopback", OnlineSettings::Make("http://example.org", testing::testSecret)},
      {"never filled in", OnlineSettings()},
  };
  // The world starts with a loopback origin and Configure then replaces the settings. That order
  // lets the loopback server reveal a request that still used the earlier ones.
  for (const auto& [name, settings] : cases) {
    SCOPED_TRACE(name);
    auto loopback = LoopbackServer::Answering(Page("x"));
    OnlineWorld world(loopback->Origin());
    WebServer::Configure(settings);
    // Without this check the test could pass for another reason, such as a connection that failed
    // with usable settings.
    ASSERT_FALSE(WebServer::Settings().Usable());
    Outcome outcome;
    RecordingController controller;
    world.server->CreateConnection("Vellimorsk", outcome.Attach(Request(controller.Opener())), SomeFields());
    ASSERT_TRUE(world.RunUntilEnded(outcome));
    EXPECT_EQ(outcome.Joined(), "fail abort");
    EXPECT_EQ(controller.calls, std::vector<std::string>{"close"});
    EXPECT_TRUE(loopback->Requests().empty());
  }
}

// A timeout reaches the requester through the fail callback alone. It is not turned into a toast
// when there is no display, as the text of a server error is.
TEST_F(WebServerTest, WithoutStatusDisplayTheCallbacksStillCome) {
  LoopbackServer loopback([](const httplib::Request&, httplib::Response& response, LoopbackServer& self) {
    self.Stall(10s);
    response.set_content(Page("late"), "text/html");
  });
  OnlineWorld world(loopback.Origin(), 0.2f);
  Outcome outcome;
  world.server->CreateConnection("Vellimorsk", outcome.Attach(Request()), SomeFields());
  ASSERT_TRUE(world.RunUntilEnded(outcome, 5.0));
  EXPECT_EQ(outcome.Joined(), "fail abort");
  EXPECT_TRUE(toasts.empty());
}

TEST_F(WebServerTest, ClosedScreenIsNotToldAnything) {
  auto loopback = LoopbackServer::Answering(Page("done"));
  OnlineWorld world(loopback->Origin());
  Outcome outcome;
  RecordingController controller;
  world.server->CreateConnection("Vellimorsk", outcome.Attach(Request(controller.Opener())), SomeFields());
  // Closed after the request has started but before any frame has run, so the answer finds the
  // screen gone. The requester's own callback still comes, while the display does not even get its
  // close call.
  controller.Close();
  ASSERT_TRUE(world.RunUntilEnded(outcome));
  EXPECT_EQ(outcome.Joined(), "complete");
  EXPECT_TRUE(controller.calls.empty());
}

TEST_F(WebServerTest, AbortAllConnectionsCancelsEveryRunningRequestSilently) {
  LoopbackServer loopback([](const httplib::Request&, httplib::Response& response, LoopbackServer& self) {
    self.Stall(10s);
    response.set_content(Page("late"), "text/html");
  });
  OnlineWorld world(loopback.Origin());
  Outcome first, second;
  RecordingController controller;
  world.server->CreateConnection("Vellimorsk", first.Attach(Request(controller.Opener())), SomeFields());
  world.server->CreateConnection("PlinxAccount", second.Attach(Request()), SomeFields());
  // Both requests must have reached the stalling server before the abort, otherwise this would
  // only test connections that had not been sent yet.
  world.RunUntil([&] { return loopback.Requests().size() == 2; }, 5.0);
  EXPECT_EQ(world.server->ConnectionCount(), 2u);

  world.server->AbortAllConnections();
  // Read directly after the abort with no frame in between: the fail callbacks run inside
  // AbortAllConnections, and the list is empty when it returns.
  EXPECT_EQ(first.Joined(), "fail abort");
  EXPECT_EQ(second.Joined(), "fail abort");
  EXPECT_EQ(world.server->ConnectionCount(), 0u);
  world.RunUntil([] { return false; }, 0.1);
  EXPECT_EQ(first.Joined(), "fail abort");
  // Cancellation shows nothing, not even the closing of the status display.
  EXPECT_TRUE(controller.calls.empty());
  // The routines behind the two requests have ended as well, so none is left to deliver the
  // stalled answers.
  EXPECT_EQ(world.runtime.Routines().Count(), 0u);
}

TEST_F(WebServerTest, SeveralConnectionsRunAtOnce) {
  LoopbackServer loopback([](const httplib::Request& request, httplib::Response& response, LoopbackServer& self) {
    // The first one answers last: none waits for another.
    if (request.body.find("n=0") != std::string::npos) self.Stall(300ms);
    // Echoes the body from the field n onwards. For i = 2 the body ends in n=2, so a payload
    // delivered to the wrong request would be noticed.
    response.set_content(Page(request.body.substr(request.body.find("n="))), "text/html");
  });
  OnlineWorld world(loopback.Origin());
  Outcome outcomes[3];
  std::vector<int> order;
  for (int i = 0; i < 3; ++i) {
    WebServer::Arguments arguments;
    arguments.Add("n", i);
    Request request = outcomes[i].Attach(Request());
    // Attach has already set a callback that records the payload. It is copied and called from the
    // wrapper, because replacing it outright would leave the outcome empty.
    auto recorded = request.onComplete;
    // The index is captured by value since the loop variable changes, the list by reference since
    // it is shared by all three callbacks.
    request.onComplete = [recorded, &order, i](const Response& response) {
      order.push_back(i);
      recorded(response);
    };
    world.server->CreateConnection("Vellimorsk", std::move(request), arguments);
  }
  ASSERT_TRUE(world.RunUntil([&] { return order.size() == 3; }));
  // Only the last place is certain, as request 0 is held for 300 ms; requests 1 and 2 may finish
  // in either order.
  EXPECT_EQ(order.back(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(outcomes[i].payloads, std::vector<std::string>{"n=" + std::to_string(i)});
}

TEST_F(WebServerTest, DestroyingTheServerObjectDropsRunningRequestsWithoutCallbacks) {
  LoopbackServer loopback([](const httplib::Request&, httplib::Response& response, LoopbackServer& self) {
    self.Stall(10s);
    response.set_content(Page("late"), "text/html");
  });
  // Declared outside the block so that it outlives the world and would still record a callback
  // made while the world is torn down.
  Outcome outcome;
  {
    OnlineWorld world(loopback.Origin());
    world.server->CreateConnection("Vellimorsk", outcome.Attach(Request()), SomeFields());
    // Waits until the request has arrived, so that a running one is dropped and not one still
    // unsent.
    world.RunUntil([&] { return !loopback.Requests().empty(); }, 5.0);
    engine::Destroy(world.server->gameObject());
    // One frame runs between Destroy and the check, so that the destruction can take effect; the
    // static pointer to the server must be cleared by then.
    world.runtime.Frame(0.02f);
    EXPECT_EQ(WebServer::main, nullptr);
  }
  EXPECT_TRUE(outcome.events.empty());
}

}  // namespace
}  // namespace vk::game

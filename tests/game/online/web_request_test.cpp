// The platform web request alone: certificates are verified, answers are bounded, HTTP errors and
// aborts are told apart, and progress reaches 1.

#include "engine/platform/web_request.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "engine/platform/web_request_manager.h"
#include "tests/game/online/online_fixture.h"

namespace vk::engine {
namespace {

using namespace std::chrono_literals;
using game::testing::LoopbackServer;
using game::testing::TempFolder;

// Drives the manager from the test's own thread until the request has ended. When the limit passes
// it returns without a failure of its own, so callers have to check the state of the request
// afterwards.
void RunUntilDone(WebRequestManager& manager, WebRequest& request, std::chrono::seconds limit = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) {
    manager.Perform();
    std::this_thread::sleep_for(1ms);
  }
}

class WebRequestTest : public ::testing::Test {
 protected:
  // Requests to loopback must not go through a proxy set up on the machine running the tests. Both
  // spellings of the variable are set, since programs differ in which one they read.
  void SetUp() override {
    ::setenv("NO_PROXY", "127.0.0.1,localhost,::1", 1);
    ::setenv("no_proxy", "127.0.0.1,localhost,::1", 1);
  }
};

// An HTTPS server on loopback with a self-signed certificate.
class TlsServer {
 public:
  explicit TlsServer(const TempFolder& folder)
      : certificate(folder.Path() / "cert.pem"), key(folder.Path() / "key.pem") {
    // The two files have to exist before the next line, as the server loads them when it is built.
    game::testing::WriteTestCertificate(certificate, key);
    https = std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
    https->Post("/Develop/Vellimorsk.php", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content("<!--START-->" + request.body + "<!--END-->", "text/html");
    });
    // Binding comes before the thread starts, so the port picked by the system is known and stored
    // first. The constructor then waits until the server is running, and a test can connect as
    // soon as it has the object.
    port = https->bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { https->listen_after_bind(); });
    while (!https->is_running()) std::this_thread::sleep_for(1ms);
  }
  ~TlsServer() {
    // Stopping makes the listening call return, without which join() would wait forever. The join
    // itself is needed because destroying a thread that is still joinable ends the program.
    https->stop();
    thread.join();
  }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port) + "/Develop/Vellimorsk.php"; }

  // Public so that tests can name the self-signed certificate as the CA file of a request.
  std::filesystem::path certificate;
  std::filesystem::path key;

 private:
  std::unique_ptr<httplib::SSLServer> https;
  std::thread thread;
  int port = 0;
};

TEST_F(WebRequestTest, VerifiesTheServerCertificate) {
  TempFolder folder;
  TlsServer server(folder);
  WebRequestManager manager;

  // Unknown to the system's authorities: refused.
  auto untrusted = manager.PostForm(server.Url(), "a=1", {});
  RunUntilDone(manager, *untrusted);
  // A refused certificate is reported through the state and the error text. No part of an answer
  // may show up as text.
  EXPECT_EQ(untrusted->GetState(), WebRequest::State::Failed);
  EXPECT_TRUE(untrusted->Text().empty());
  EXPECT_FALSE(untrusted->ErrorText().empty());

  // Trusted through the CA file setting: accepted.
  WebRequest::Options options;
  options.caFile = server.certificate.string();
  auto trusted = manager.PostForm(server.Url(), "a=1", options);
  RunUntilDone(manager, *trusted);
  EXPECT_EQ(trusted->GetState(), WebRequest::State::Finished) << trusted->ErrorText();
  // The server sends the posted body back between the markers, so this also shows that the form
  // arrived unchanged.
  EXPECT_EQ(trusted->Text(), "<!--START-->a=1<!--END-->");
}

TEST_F(WebRequestTest, RefusesAHostNameTheCertificateDoesNotName) {
  TempFolder folder;
  TlsServer server(folder);
  WebRequestManager manager;
  WebRequest::Options options;
  options.caFile = server.certificate.string();
  std::string url = server.Url();
  url.replace(url.find("127.0.0.1"), 9, "localhost");  // the certificate names 127.0.0.1 only
  auto request = manager.PostForm(url, "a=1", options);
  RunUntilDone(manager, *request);
  EXPECT_EQ(request->GetState(), WebRequest::State::Failed);
}

// An unsuitable address is refused by PostForm itself with an exception, so there is no request to
// run. The last two entries have no scheme at all.
TEST_F(WebRequestTest, RefusesOtherSchemes) {
  WebRequestManager manager;
  for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "127.0.0.1/Develop/x.php", ""})
    EXPECT_THROW(manager.PostForm(url, "", {}), WebRequestError) << url;
}

TEST_F(WebRequestTest, AnAnswerOverTheLimitFails) {
  auto loopback = LoopbackServer::Answering(std::string(5000, 'x'));
  WebRequestManager manager;
  WebRequest::Options options;
  // The answer is 5000 bytes long, five times what is allowed here, and the error text has to name
  // the limit.
  options.maxAnswerBytes = 1000;
  auto request = manager.PostForm(loopback->Origin() + "/Develop/x.php", "", options);
  RunUntilDone(manager, *request);
  EXPECT_EQ(request->GetState(), WebRequest::State::Failed);
  EXPECT_NE(request->ErrorText().find("longer than 1000 bytes"), std::string::npos) << request->ErrorText();
}

TEST_F(WebRequestTest, HttpErrorStatusFailsButKeepsTheBody) {
  game::testing::LoopbackServer loopback([](const httplib::Request&, httplib::Response& response, LoopbackServer&) {
    response.status = 503;
    response.set_content("busy", "text/plain");
  });
  WebRequestManager manager;
  auto request = manager.PostForm(loopback.Origin() + "/Develop/x.php", "", {});
  RunUntilDone(manager, *request);
  // The state alone marks the failure. The status code and the body stay readable, so a caller can
  // still see what the server said.
  EXPECT_EQ(request->GetState(), WebRequest::State::Failed);
  EXPECT_EQ(request->StatusCode(), 503);
  EXPECT_EQ(request->Text(), "busy");
}

TEST_F(WebRequestTest, RedirectsAreNotFollowed) {
  game::testing::LoopbackServer loopback([](const httplib::Request&, httplib::Response& response, LoopbackServer&) {
    // Status 307 asks the client to repeat the POST elsewhere with the same body. The request
    // instead ends as Finished with code 307, and the form is sent a single time.
    response.set_redirect("http://127.0.0.1:1/elsewhere", 307);
  });
  WebRequestManager manager;
  auto request = manager.PostForm(loopback.Origin() + "/Develop/x.php", "a=1", {});
  RunUntilDone(manager, *request);
  EXPECT_EQ(request->GetState(), WebRequest::State::Finished);
  EXPECT_EQ(request->StatusCode(), 307);
  EXPECT_EQ(loopback.Requests().size(), 1u);
}

TEST_F(WebRequestTest, ProgressEndsAtOneAndAbortStopsARunningRequest) {
  auto quick = LoopbackServer::Answering(std::string(200000, 'y'));
  WebRequestManager manager;
  auto done = manager.PostForm(quick->Origin() + "/Develop/x.php", std::string(8000, 'z'), {});
  // Nothing has been performed yet, so no progress may show.
  EXPECT_EQ(done->UploadProgress(), 0.0f);
  RunUntilDone(manager, *done);
  ASSERT_TRUE(done->Succeeded()) << done->ErrorText();
  EXPECT_EQ(done->Text().size(), 200000u);
  EXPECT_EQ(done->UploadProgress(), 1.0f);
  EXPECT_EQ(done->DownloadProgress(), 1.0f);

  LoopbackServer slow([](const httplib::Request&, httplib::Response& response, LoopbackServer& self) {
    self.Stall(10s);
    response.set_content("late", "text/plain");
  });
  auto stalled = manager.PostForm(slow.Origin() + "/Develop/x.php", "", {});
  // These steps take far less than the ten seconds the server stalls, so the request is still
  // under way when it is counted and aborted.
  for (int i = 0; i < 20; ++i) {
    manager.Perform();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(manager.RunningCount(), 1u);
  // Aborting takes effect inside the call: the state and the manager's count are checked without
  // another Perform().
  stalled->Abort();
  EXPECT_EQ(stalled->GetState(), WebRequest::State::Aborted);
  EXPECT_EQ(manager.RunningCount(), 0u);
}

TEST_F(WebRequestTest, RequestsOutlivingTheManagerAreAborted) {
  LoopbackServer slow([](const httplib::Request&, httplib::Response& response, LoopbackServer& self) {
    self.Stall(10s);
    response.set_content("late", "text/plain");
  });
  // Declared outside the block so that the request outlives its manager, whose destructor runs at
  // the closing brace. The state read after that has to be Aborted already.
  std::unique_ptr<WebRequest> orphan;
  {
    WebRequestManager manager;
    orphan = manager.PostForm(slow.Origin() + "/Develop/x.php", "", {});
    manager.Perform();
  }
  EXPECT_EQ(orphan->GetState(), WebRequest::State::Aborted);
  orphan->Abort();  // harmless once the manager is gone
}

}  // namespace
}  // namespace vk::engine

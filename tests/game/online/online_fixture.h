#pragma once
// What the online tests share: a runtime with a WebServer driven frame by frame, recorders for the
// callbacks and the status display, small loopback HTTP servers, the real vellimorsk-server, and
// temporary folders. Nothing here touches the network beyond loopback or the player's own folders.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "game/online/i_connection_controller.h"
#include "game/online/request.h"
#include "game/online/web_server.h"
#include "server/testkit/server_process.h"

namespace vk::game::testing {

// The 12-character secret shared by the test servers and the client.
inline constexpr const char* testSecret = "test-secret!";

// A fresh folder under the system temporary folder, removed with its contents at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path; }

 private:
  std::filesystem::path path;
};

// The callbacks of one request, in the order they came: "fail", "abort", "error:<message>",
// "complete:<payload>".
struct Outcome {
  std::vector<std::string> events;
  std::vector<std::string> payloads;

  // Fills the callbacks of `request` (an onError already given is wrapped, so it still runs).
  Request Attach(Request request);
  bool Ended() const;
  std::string Joined() const;
};

// A status display that writes down what it was told.
class RecordingController : public IConnectionController {
 public:
  void CloseConnectionStatus() override { calls.push_back("close"); }
  void ThrowConnectionError(const std::string& error) override { calls.push_back("error:" + error); }
  void UpdateConnectionStatus(float progress) override { this->progress.push_back(progress); }

  Request::StatusOpener Opener() {
    return [this] {
      ++opened;
      return engine::WeakHandle<IConnectionController>(this, token);
    };
  }
  // Stands for the screen closing while the request runs.
  void Close() { token.reset(); }

  int opened = 0;
  std::vector<std::string> calls;
  std::vector<float> progress;

 private:
  engine::LifetimeToken token = engine::MakeLifetimeToken();
};

// A runtime with one object carrying the WebServer; the settings point at `origin`.
class OnlineWorld {
 public:
  explicit OnlineWorld(const std::string& origin, float timeout = 12.0f, const std::string& caFile = {});
  ~OnlineWorld();

  // Runs frames of 0.02 s (sleeping a little between them, so loopback servers get time) until `done`
  // holds or `seconds` of real time pass; returns whether it held.
  bool RunUntil(const std::function<bool()>& done, double seconds = 15.0);
  bool RunUntilEnded(const Outcome& outcome, double seconds = 15.0) {
    return RunUntil([&] { return outcome.Ended(); }, seconds);
  }

  engine::Runtime runtime;
  WebServer* server = nullptr;
};

// An HTTP server on a free loopback port that answers every POST under /Develop/ with `handler` and
// keeps what it received. Handlers that stall should wait with Stall, which ends when the server goes.
class LoopbackServer {
 public:
  struct Received {
    std::string path;
    std::string contentType;
    std::string body;
  };
  using Handler = std::function<void(const httplib::Request&, httplib::Response&, LoopbackServer&)>;

  explicit LoopbackServer(Handler handler);
  // Answers every POST with this page.
  static std::unique_ptr<LoopbackServer> Answering(std::string page);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port); }
  std::vector<Received> Requests();
  void Stall(std::chrono::milliseconds at_most);

 private:
  httplib::Server http;
  std::thread thread;
  int port = 0;
  std::mutex mutex;
  std::condition_variable released;
  bool stopping = false;
  std::vector<Received> received;
};

// A loopback port nothing listens on.
int UnusedPort();

// The real game server on a temporary SQLite database, with the game's nick word list.
class RealServer {
 public:
  explicit RealServer(const std::vector<std::string>& extra = {});
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(process->Port()); }

 private:
  TempFolder folder;
  std::unique_ptr<server::testkit::ServerProcess> process;
};

// A P-256 key and a self-signed certificate for 127.0.0.1, both PEM; the certificate is its own CA.
void WriteTestCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key);

std::filesystem::path SourceDir();

}  // namespace vk::game::testing

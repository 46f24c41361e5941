#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vk::server {

class Logger;

// HTTP/1.1 (and HTTPS) on an event loop: an open connection costs memory and a socket, never a
// thread, so idle or slow clients cannot take the server off the air. One loop thread reads and
// writes every connection; answers are computed on a pool of worker threads (database and
// password work blocks) and handed back to the loop.
//
// What a client can hold is bounded:
//   - reading one request, from its first byte to its last, has a total deadline that does not
//     restart with each byte; a keep-alive connection that sends nothing is closed after it too;
//   - the request line and headers together have a byte limit and a field count limit (431);
//   - the body has the byte limit of the settings (413);
//   - connections in total and per client address have a limit; one past it is answered 503
//     at once and closed.
// Stop ends serving within the stop grace whatever clients do: the listener closes, idle and
// half-read connections are closed, requests whose work has not started are answered 503 (also
// those the handler gives up on with StoppingError), answers being computed are still written,
// and whatever is still open when the grace ends is cut.
class HttpServer {
public:
  struct Limits {
    std::chrono::milliseconds requestDeadline{10000};
    std::chrono::milliseconds writeDeadline{10000};
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxHeaderFields = 100;
    std::size_t maxBodyBytes = 16 * 1024;
    int maxConnections = 10000;
    int maxConnectionsPerAddress = 256;
    int workers = 16;
    std::chrono::milliseconds stopGrace{1500};
  };

  struct Request {
    std::string method;  // as sent, e.g. "POST"
    std::string path;    // the target up to '?', still %-encoded
    std::string contentType;
    std::string remoteAddress;
    std::string body;
  };

  struct Answer {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
  };

  // Runs on a worker thread; a StoppingError becomes a 503 answer, any other exception an empty
  // 500 answer and a log line.
  using Handler = std::function<Answer(const Request&)>;

  // With a certificate and key (PEM files) it serves HTTPS; throws std::runtime_error when they
  // cannot be loaded.
  HttpServer(Limits limits, Handler handler, Logger& logger, const std::string& tlsCertificate = "",
             const std::string& tlsKey = "");
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens; returns the port (the chosen one for port 0). Throws std::runtime_error.
  int Bind(const std::string& host, int port);
  // Serves until Stop; returns when every connection is gone and every worker is idle.
  void Run();
  // Safe from any thread and from a signal-waiting thread, also before Run (Run then returns at once).
  void Stop();

  // Reads one request from bytes the way a connection reads it, with the same limits and
  // refusals: the request, or nothing with the refusal's status (400, 413, 431) in `refusal`,
  // or 0 there when the bytes end before the request does. For fuzzing.
  static std::optional<Request> ReadOne(std::string_view bytes, const Limits& limits, int& refusal);

private:
  class Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace vk::server

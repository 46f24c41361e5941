#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vk::server::testkit {

// A small HTTP/1.1 load generator: one thread, epoll, a fixed number of keep-alive
// connections, each with one request in flight. Bounded by a request count and a deadline,
// and it only ever connects to the address it is given (tests pass loopback).
class LoadClient {
public:
  struct Report {
    std::size_t completed = 0;  // answered and accepted by the check
    std::size_t failed = 0;     // refused by the check, or the connection broke
    double seconds = 0;
    std::vector<double> latenciesMs;  // of every answered request, sorted

    double RequestsPerSecond() const { return seconds > 0 ? static_cast<double>(completed + failed) / seconds : 0; }
    double PercentileMs(double fraction) const;
  };

  // Request i's bytes on the wire.
  using MakeRequest = std::function<std::string(std::size_t index)>;
  // Whether the answer to request i is what was expected.
  using Check = std::function<bool(std::size_t index, int status, const std::string& body)>;

  LoadClient(std::string host, int port, int connections);

  Report Run(std::size_t requests, const MakeRequest& makeRequest, const Check& check,
             std::chrono::seconds deadline = std::chrono::seconds(120));

  // A POST of a form body with the headers a game client sends.
  static std::string FormRequest(const std::string& host, int port, const std::string& path, const std::string& body);

private:
  struct Connection;

  int Connect() const;

  std::string host;
  int port;
  int connections;
};

}  // namespace vk::server::testkit

/*
 * Keeps a fixed pool of connections busy from a single thread and measures how long each answer
 * takes. Run opens every slot and gives it a request; the epoll loop then writes, reads and
 * judges, and each finished slot takes the next index. The slot number travels in the epoll event,
 * which leads back to the connection's state. Answers can finish in a different order than they
 * were started, so the check receives the request's index. Requests unanswered at the deadline
 * count as neither completed nor failed.
 */
#include "server/testkit/load_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace vk::server::testkit {

namespace {

using Clock = std::chrono::steady_clock;

// HTTP header names ignore case, so the head is lowered before searching. The unsigned cast is
// needed because tolower is undefined for negative values.
std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// State of one slot. A negative fd means closed, and busy means a request is in flight; sent
// counts how much of out is written, and in gathers bytes until the answer is complete.
struct LoadClient::Connection {
  int fd = -1;
  bool busy = false;
  std::size_t index = 0;
  std::string out;
  std::size_t sent = 0;
  std::string in;
  Clock::time_point started;
};

// Nearest-rank percentile over the sorted latencies: with 5 samples and 0.5, ceil(2.5) = 3 picks
// the third. The clamp makes 0 give the smallest sample and values above 1 the largest.
double LoadClient::Report::PercentileMs(double fraction) const {
  if (latenciesMs.empty()) return 0;
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(latenciesMs.size())));
  return latenciesMs[std::clamp<std::size_t>(rank, 1, latenciesMs.size()) - 1];
}

LoadClient::LoadClient(std::string host, int port, int connections)
    : host(std::move(host)), port(port), connections(connections) {}

// Sends no Connection header, since HTTP/1.1 keeps connections open by default and Run reuses
// them.
std::string LoadClient::FormRequest(const std::string& host, int port, const std::string& path,
                                    const std::string& body) {
  return "POST " + path + " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port) +
         "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// The socket stays in blocking mode, so connecting waits here; Run passes MSG_DONTWAIT on each
// send and recv instead.
int LoadClient::Connect() const {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  // inet_pton accepts numeric addresses only, so a host name such as "localhost" ends up in this
  // exception.
  if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
    close(fd);
    throw std::runtime_error("LoadClient needs an IPv4 address, got " + host);
  }
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    throw std::runtime_error(std::string("cannot connect: ") + std::strerror(errno));
  }
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

LoadClient::Report LoadClient::Run(std::size_t requests, const MakeRequest& makeRequest, const Check& check,
                                   std::chrono::seconds deadline) {
  Report report;
  report.latenciesMs.reserve(requests);
  const int poller = epoll_create1(EPOLL_CLOEXEC);
  std::vector<Connection> pool(static_cast<std::size_t>(connections));
  std::size_t next = 0;

  const auto open = [&](std::size_t slot) {
    Connection& c = pool[slot];
    c.fd = Connect();
    c.in.clear();
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = slot;
    epoll_ctl(poller, EPOLL_CTL_ADD, c.fd, &event);
  };
  // The negative fd tells startNext to reconnect before it sends anything more on this slot.
  const auto drop = [&](std::size_t slot) {
    Connection& c = pool[slot];
    epoll_ctl(poller, EPOLL_CTL_DEL, c.fd, nullptr);
    close(c.fd);
    c.fd = -1;
  };
  const auto startNext = [&](std::size_t slot) {
    Connection& c = pool[slot];
    c.busy = false;
    // Once all indices are handed out the slot stays idle, and a dropped connection is not opened
    // again.
    if (next >= requests) return;
    if (c.fd < 0) open(slot);
    c.index = next++;
    c.out = makeRequest(c.index);
    c.sent = 0;
    c.busy = true;
    // The clock starts after any reconnect and after the request is built, so latencies contain
    // neither.
    c.started = Clock::now();
    epoll_event event{};
    event.events = EPOLLIN | EPOLLOUT;
    event.data.u64 = slot;
    epoll_ctl(poller, EPOLL_CTL_MOD, c.fd, &event);
  };

  const auto begin = Clock::now();
  for (std::size_t slot = 0; slot < pool.size(); ++slot) {
    open(slot);
    startNext(slot);
  }
  std::vector<epoll_event> events(pool.size());
  char buffer[16384];
  while (report.completed + report.failed < requests && Clock::now() - begin < deadline) {
    // Waking at least every 100 ms lets the loop notice the deadline even when the server is
    // silent.
    const int ready = epoll_wait(poller, events.data(), static_cast<int>(events.size()), 100);
    for (int e = 0; e < ready; ++e) {
      const std::size_t slot = events[static_cast<std::size_t>(e)].data.u64;
      Connection& c = pool[slot];
      if (c.fd < 0 || !c.busy) continue;
      bool broken = (events[static_cast<std::size_t>(e)].events & (EPOLLERR | EPOLLHUP)) != 0;
      if (!broken && (events[static_cast<std::size_t>(e)].events & EPOLLOUT) && c.sent < c.out.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would kill the test. A short write leaves the rest for the next event.
        const ssize_t wrote = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (wrote > 0) c.sent += static_cast<std::size_t>(wrote);
        else if (errno != EAGAIN) broken = true;
        if (c.sent == c.out.size()) {
          // Stop asking for writability once everything is sent; an idle socket is nearly always
          // writable and would wake the loop continuously.
          epoll_event event{};
          event.events = EPOLLIN;
          event.data.u64 = slot;
          epoll_ctl(poller, EPOLL_CTL_MOD, c.fd, &event);
        }
      }
      if (!broken && (events[static_cast<std::size_t>(e)].events & EPOLLIN)) {
        const ssize_t got = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) c.in.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EAGAIN) broken = true;
      }
      if (!broken) {
        const std::size_t headerEnd = c.in.find("\r\n\r\n");
        if (headerEnd == std::string::npos) continue;
        // The two extra bytes keep the last header's line ending. Searching with a leading "\r\n"
        // matches only at the start of a header line, and 17 is the length of the searched text,
        // so the number starts right after the colon.
        const std::string head = Lowered(std::string_view(c.in).substr(0, headerEnd + 2));
        const std::size_t lengthAt = head.find("\r\ncontent-length:");
        const std::size_t length = lengthAt == std::string::npos ? 0 : std::strtoul(head.c_str() + lengthAt + 17, nullptr, 10);
        // With the header end at 60 and a length of 5, the answer is complete at 60 + 4 + 5 = 69
        // bytes; until then wait for more.
        if (c.in.size() < headerEnd + 4 + length) continue;
        // The code follows the nine characters of "HTTP/1.1 ".
        const int status = c.in.size() > 12 ? std::atoi(c.in.c_str() + 9) : 0;
        const std::string body = c.in.substr(headerEnd + 4, length);
        // Taken before the check runs, so its cost is not measured. Answers the check refuses are
        // recorded too; broken connections are not.
        report.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - c.started).count());
        if (check(c.index, status, body)) ++report.completed;
        else ++report.failed;
        c.in.erase(0, headerEnd + 4 + length);
        if (head.find("\r\nconnection: close") != std::string::npos) drop(slot);
        startNext(slot);
        continue;
      }
      // A broken request is counted and not retried; the slot goes on with the next index over a
      // new connection.
      ++report.failed;
      drop(slot);
      startNext(slot);
    }
  }
  report.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  for (std::size_t slot = 0; slot < pool.size(); ++slot)
    if (pool[slot].fd >= 0) drop(slot);
  close(poller);
  std::sort(report.latenciesMs.begin(), report.latenciesMs.end());
  return report;
}

}  // namespace vk::server::testkit

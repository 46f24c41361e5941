#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace vk::server::test {

// One TCP connection to a loopback server that sends exactly the bytes it is given, as slowly
// or as badly as a test wants. It can connect from any address of 127.0.0.0/8, which lets a test
// play many client addresses on one machine. Closed when destroyed.
class RawConnection {
public:
  // Connects to 127.0.0.1:port from `source` (port chosen by the kernel). Throws
  // std::runtime_error when the connection cannot be made.
  explicit RawConnection(int port, const std::string& source = "127.0.0.1");
  ~RawConnection();
  RawConnection(RawConnection&& other) noexcept;
  RawConnection& operator=(RawConnection&&) = delete;
  RawConnection(const RawConnection&) = delete;

  // False once the server has closed or reset the connection.
  bool Send(std::string_view bytes);
  // Whatever arrives until the server closes the connection or the time is up.
  std::string ReadUntilClosed(std::chrono::milliseconds timeout);
  // True when the server closed the connection (or reset it) within the time.
  bool ClosedWithin(std::chrono::milliseconds timeout);
  // Bytes that have arrived so far, without waiting.
  std::string ReadAvailable();

  // "NNN" of an HTTP answer's status line, or "" when the bytes are no answer.
  static std::string Status(const std::string& answer);

private:
  int socket = -1;
  bool closed = false;
};

}  // namespace vk::server::test

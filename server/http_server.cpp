// Beast 1.74 asserts that a chunk header arrives with at least five bytes, which a client that
// splits "0\r\n\r\n" across reads violates; the code after the assertion handles it (later
// Beast versions corrected the assertion). Only this file includes Boost, so turning Boost's
// assertions off here keeps a debug build from being stopped by such a client.
#define BOOST_DISABLE_ASSERTS 1
#include "server/http_server.h"

#include <sys/resource.h>

#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "server/logger.h"
#include "server/stopping_error.h"

namespace vk::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// What a client past a connection limit reads before the socket closes. Written with one
// non-blocking send on a fresh socket, whose buffer is empty, so it never waits.
constexpr std::string_view busyAnswer =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 40\r\n"
    "Connection: close\r\nRetry-After: 5\r\n\r\nToo many connections, please try again.\n";
static_assert(busyAnswer.size() - busyAnswer.find("\r\n\r\n") - 4 == 40);

using RequestParser = http::request_parser<http::string_body>;

void Configure(RequestParser& parser, const HttpServer::Limits& limits) {
  parser.header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
  parser.body_limit(limits.maxBodyBytes);
}

// The answer to a request that could not be read: 431, 413 or 400 with its reason, or 0 when
// the connection just closes (the client went, or its deadline passed).
std::pair<int, const char*> Refusal(const boost::system::error_code& error) {
  if (error == http::error::header_limit || error == http::error::buffer_overflow)
    return {431, "Request header too large"};
  if (error == http::error::body_limit) return {413, "Request body too large"};
  if (error.category() == http::make_error_code(http::error::bad_target).category() &&
      error != http::error::end_of_stream && error != http::error::partial_message)
    return {400, "Malformed request"};
  return {0, ""};
}

// The request of a parsed message, or a 431 refusal when it has too many fields.
std::optional<HttpServer::Request> MakeRequest(RequestParser& parser, const HttpServer::Limits& limits,
                                               const std::string& address) {
  auto& message = parser.get();
  if (static_cast<std::size_t>(std::distance(message.begin(), message.end())) > limits.maxHeaderFields)
    return std::nullopt;
  HttpServer::Request request;
  request.method = std::string(message.method_string());
  const auto target = message.target();
  request.path = std::string(target.substr(0, target.find('?')));
  request.contentType = std::string(message[http::field::content_type]);
  request.remoteAddress = address;
  request.body = std::move(message.body());
  return request;
}

}  // namespace

// Everything below runs on the loop thread unless it says otherwise.
class HttpServer::Impl {
public:
  class Session;
  template <class Stream>
  class StreamSession;

  Impl(Limits limits, Handler handler, Logger& logger) : limits(limits), handler(std::move(handler)), logger(logger) {}

  void Accept();
  void OnAccept(const boost::system::error_code& error, tcp::socket socket);
  void BeginStop();
  void Forget(Session* session, const std::string& address);
  void Refuse(tcp::socket& socket, const char* why);

  // Declared first so that they outlive the loop and the pool, whose queued handlers may
  // still hold sessions when they go.
  Limits limits;
  Handler handler;
  Logger& logger;
  std::unordered_set<Session*> sessions;
  std::unordered_map<std::string, int> perAddress;
  std::atomic<bool> stopRequested{false};
  bool stopping = false;
  std::chrono::steady_clock::time_point lastRefusalLog{};

  asio::io_context loop{1};
  std::optional<asio::ssl::context> tls;
  tcp::acceptor acceptor{loop};
  asio::steady_timer retryTimer{loop};
  asio::steady_timer graceTimer{loop};
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
  std::optional<asio::thread_pool> pool;
};

class HttpServer::Impl::Session {
public:
  virtual ~Session() = default;
  // The server stops: close unless an answer is being computed or written.
  virtual void Shutdown() = 0;
  // The stop grace is over: close whatever state the connection is in.
  virtual void Cut() = 0;
};

template <class Stream>
class HttpServer::Impl::StreamSession : public Session, public std::enable_shared_from_this<StreamSession<Stream>> {
public:
  template <class... Args>
  StreamSession(Impl& server, std::string address, Args&&... args)
      : server(server), address(std::move(address)), stream(std::forward<Args>(args)...) {
    server.sessions.insert(this);
  }

  ~StreamSession() override { server.Forget(this, address); }

  void Start() {
    if constexpr (isTls) {
      // The handshake counts towards the first request's deadline.
      Socket().expires_after(server.limits.requestDeadline);
      deadlineRunning = true;
      state = State::Reading;
      stream.async_handshake(asio::ssl::stream_base::server,
                             [self = this->shared_from_this()](const boost::system::error_code& error) {
                               if (self->closed) return;
                               if (error) return self->Close();
                               self->ReadRequest();
                             });
    } else {
      ReadRequest();
    }
  }

  void Shutdown() override {
    if (state == State::Reading) Close();
  }

  void Cut() override { Close(); }

private:
  static constexpr bool isTls = !std::is_same_v<Stream, beast::tcp_stream>;
  enum class State { Reading, Busy, Writing };

  beast::tcp_stream& Socket() { return beast::get_lowest_layer(stream); }

  void ReadRequest() {
    if (server.stopping) return Close();
    state = State::Reading;
    parser.emplace();
    Configure(*parser, server.limits);
    // One deadline for the whole request, however slowly its bytes come: the stream's timer is
    // set once here and not restarted by each read.
    if (!deadlineRunning) Socket().expires_after(server.limits.requestDeadline);
    deadlineRunning = false;
    http::async_read(stream, buffer, *parser,
                     [self = this->shared_from_this()](const boost::system::error_code& error, std::size_t) {
                       self->OnRead(error);
                     });
  }

  void OnRead(const boost::system::error_code& error) {
    if (closed) return;
    if (error == beast::error::timeout) {
      server.logger.Debug("closed a connection from " + address + " that did not send its request in time");
      return Close();
    }
    if (error) {
      const auto [status, why] = Refusal(error);
      return status != 0 ? Refuse(status, why) : Close();
    }
    keepAlive = parser->get().keep_alive();
    version = parser->get().version();
    auto request = MakeRequest(*parser, server.limits, address);
    if (!request) return Refuse(431, "Too many request header fields");
    state = State::Busy;
    Socket().expires_never();

    asio::post(*server.pool, [self = this->shared_from_this(), request = std::move(*request)]() mutable {
      // On a worker thread: only the handler and the stop flag are touched here.
      Answer answer;
      const Answer stoppingAnswer{503, "text/plain; charset=utf-8", "The server is stopping, please try again.\n", {}};
      if (self->server.stopRequested) {
        answer = stoppingAnswer;
      } else {
        try {
          answer = self->server.handler(request);
        } catch (const StoppingError&) {
          // The handler's work had not started when the stop came: nothing was done for it.
          answer = stoppingAnswer;
        } catch (const std::exception& failure) {
          self->server.logger.Error(std::string("unexpected failure while answering a request: ") + failure.what());
          answer = Answer{500, "text/plain; charset=utf-8", "", {}};
        }
      }
      const std::string line = request.method + " " + request.path + " " + std::to_string(answer.status) + " from " +
                               request.remoteAddress;
      auto& loop = self->server.loop;
      asio::post(loop, [self = std::move(self), answer = std::move(answer), line]() mutable {
        self->server.logger.Debug(line);
        self->Write(std::move(answer));
      });
    });
  }

  // Answers a request that cannot be read further, then closes.
  void Refuse(int status, const char* why) {
    keepAlive = false;
    refused = true;
    version = 11;
    server.logger.Debug(std::string("refused a request from ") + address + ": " + why);
    Write(Answer{status, "text/plain; charset=utf-8", std::string(why) + "\n", {}});
  }

  void Write(Answer answer) {
    if (closed) return;
    response.emplace(static_cast<http::status>(answer.status), version);
    response->set(http::field::content_type, answer.contentType);
    for (const auto& [name, value] : answer.headers) response->set(name, value);
    response->body() = std::move(answer.body);
    response->keep_alive(keepAlive && !server.stopping);
    response->prepare_payload();
    state = State::Writing;
    Socket().expires_after(server.limits.writeDeadline);
    http::async_write(stream, *response,
                      [self = this->shared_from_this()](const boost::system::error_code& error, std::size_t) {
                        if (self->closed) return;
                        if (!error && self->refused) return self->Drain(0);
                        if (error || !self->response->keep_alive() || self->server.stopping) return self->Close();
                        self->response.reset();
                        self->ReadRequest();
                      });
  }

  // After a refusal the client may still be sending: closing with its bytes unread would reset
  // the connection and could throw away the answer before the client reads it. Read and drop
  // what comes for a short while (bounded in time and bytes), then close.
  void Drain(std::size_t dropped) {
    if (dropped == 0) {
      state = State::Reading;  // a stop closes it at once
      boost::system::error_code ignored;
      Socket().socket().shutdown(tcp::socket::shutdown_send, ignored);
      Socket().expires_after(std::chrono::seconds(1));
    }
    if (dropped > 1024 * 1024 || server.stopping) return Close();
    Socket().async_read_some(asio::buffer(discard),
                             [self = this->shared_from_this(), dropped](const boost::system::error_code& error,
                                                                        std::size_t got) {
                               if (self->closed) return;
                               if (error) return self->Close();
                               self->Drain(dropped + got);
                             });
  }

  void Close() {
    if (closed) return;
    closed = true;
    boost::system::error_code ignored;
    Socket().socket().shutdown(tcp::socket::shutdown_both, ignored);
    Socket().close();
  }

  Impl& server;
  std::string address;
  Stream stream;
  // Holds what the parser has not consumed yet: at most a header block, a chunk header or a read's
  // worth of body. Bounded so that an endless chunk-size line cannot grow it.
  beast::flat_buffer buffer{server.limits.maxHeaderBytes + server.limits.maxBodyBytes + 64 * 1024};
  std::optional<http::request_parser<http::string_body>> parser;
  std::optional<http::response<http::string_body>> response;
  State state = State::Reading;
  bool keepAlive = false;
  unsigned version = 11;
  bool deadlineRunning = false;
  bool closed = false;
  bool refused = false;
  std::array<char, 4096> discard{};
};

void HttpServer::Impl::Accept() {
  acceptor.async_accept(loop, [this](const boost::system::error_code& error, tcp::socket socket) {
    OnAccept(error, std::move(socket));
  });
}

void HttpServer::Impl::OnAccept(const boost::system::error_code& error, tcp::socket socket) {
  if (stopping || error == asio::error::operation_aborted) return;
  if (error) {
    // Out of descriptors or memory: wait a little instead of spinning on the same failure.
    logger.Warning("cannot accept a connection: " + error.message());
    retryTimer.expires_after(std::chrono::milliseconds(100));
    retryTimer.async_wait([this](const boost::system::error_code& waited) {
      if (!waited) Accept();
    });
    return;
  }
  boost::system::error_code ignored;
  const auto remote = socket.remote_endpoint(ignored);
  std::string address = ignored ? std::string("?") : remote.address().to_string();
  int& fromAddress = perAddress[address];
  if (static_cast<int>(sessions.size()) >= limits.maxConnections) {
    Refuse(socket, "the server holds its most connections");
  } else if (fromAddress >= limits.maxConnectionsPerAddress) {
    Refuse(socket, ("address " + address + " holds its most connections").c_str());
  } else {
    ++fromAddress;
    socket.set_option(tcp::no_delay(true), ignored);
    if (tls) {
      auto session = std::make_shared<StreamSession<beast::ssl_stream<beast::tcp_stream>>>(*this, address,
                                                                                          std::move(socket), *tls);
      session->Start();
    } else {
      auto session = std::make_shared<StreamSession<beast::tcp_stream>>(*this, address, std::move(socket));
      session->Start();
    }
  }
  if (fromAddress == 0) perAddress.erase(address);
  Accept();
}

void HttpServer::Impl::Refuse(tcp::socket& socket, const char* why) {
  boost::system::error_code ignored;
  if (!tls) {
    socket.non_blocking(true, ignored);
    socket.write_some(asio::buffer(busyAnswer.data(), busyAnswer.size()), ignored);
  }
  socket.shutdown(tcp::socket::shutdown_both, ignored);
  socket.close(ignored);
  // A flood of refusals would flood the log too: one line a second says enough.
  const auto now = std::chrono::steady_clock::now();
  if (now - lastRefusalLog >= std::chrono::seconds(1)) {
    lastRefusalLog = now;
    logger.Warning(std::string("refused a connection: ") + why);
  }
}

void HttpServer::Impl::Forget(Session* session, const std::string& address) {
  sessions.erase(session);
  if (auto it = perAddress.find(address); it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
  if (stopping && sessions.empty()) {
    graceTimer.cancel();
    keepRunning.reset();
  }
}

void HttpServer::Impl::BeginStop() {
  if (stopping) return;
  stopping = true;
  boost::system::error_code ignored;
  acceptor.close(ignored);
  retryTimer.cancel();
  // Shutdown may destroy sessions (and so change the set): walk a copy.
  const std::vector<Session*> open(sessions.begin(), sessions.end());
  for (Session* session : open)
    if (sessions.contains(session)) session->Shutdown();
  if (sessions.empty()) {
    keepRunning.reset();
    return;
  }
  graceTimer.expires_after(limits.stopGrace);
  graceTimer.async_wait([this](const boost::system::error_code& waited) {
    if (waited) return;
    const std::vector<Session*> left(sessions.begin(), sessions.end());
    if (!left.empty()) logger.Warning("stop: cut " + std::to_string(left.size()) + " connections still open");
    for (Session* session : left)
      if (sessions.contains(session)) session->Cut();
    keepRunning.reset();
  });
}

HttpServer::HttpServer(Limits limits, Handler handler, Logger& logger, const std::string& tlsCertificate,
                       const std::string& tlsKey)
    : impl(std::make_unique<Impl>(limits, std::move(handler), logger)) {
  impl->pool.emplace(static_cast<std::size_t>(std::max(limits.workers, 1)));
  if (!tlsCertificate.empty()) {
    impl->tls.emplace(asio::ssl::context::tls_server);
    boost::system::error_code error;
    impl->tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                               asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                               asio::ssl::context::no_tlsv1_1,
                           error);
    impl->tls->use_certificate_chain_file(tlsCertificate, error);
    if (!error) impl->tls->use_private_key_file(tlsKey, asio::ssl::context::pem, error);
    if (error)
      throw std::runtime_error("Cannot load the TLS certificate " + tlsCertificate + " and key " + tlsKey + ": " +
                               error.message());
  }
}

HttpServer::~HttpServer() {
  if (impl->pool) impl->pool->join();
}

int HttpServer::Bind(const std::string& host, int port) {
  // Every connection is a descriptor: take what the system allows, and keep the connection
  // limit below it so that refusals, the database and log files always find one.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
    const auto usable = static_cast<long long>(files.rlim_cur) - 128;
    if (usable < impl->limits.maxConnections) {
      impl->limits.maxConnections = static_cast<int>(std::max(usable, 16LL));
      impl->logger.Warning("at most " + std::to_string(impl->limits.maxConnections) +
                           " connections: the process may open only " + std::to_string(files.rlim_cur) + " files");
    }
  }
  boost::system::error_code error;
  const auto address = asio::ip::make_address(host, error);
  if (error) throw std::runtime_error("not an IP address: " + host);
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
  impl->acceptor.open(endpoint.protocol(), error);
  // No SO_REUSEPORT: a second server on the same port must fail to start, not take half of the
  // connections.
  if (!error) impl->acceptor.set_option(tcp::acceptor::reuse_address(true), error);
  if (!error) impl->acceptor.bind(endpoint, error);
  if (!error) impl->acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) throw std::runtime_error(error.message());
  return impl->acceptor.local_endpoint().port();
}

void HttpServer::Run() {
  impl->keepRunning.emplace(impl->loop.get_executor());
  if (!impl->stopRequested) impl->Accept();
  else asio::post(impl->loop, [this] { impl->BeginStop(); });
  impl->loop.run();
  // Answers still being computed when the grace ended finish here; nothing is written for them.
  impl->pool->join();
  // Their hand-backs to the loop run now, against connections already cut, so that the last
  // references to those connections go while everything they point at is still there.
  impl->loop.restart();
  impl->loop.poll();
}

std::optional<HttpServer::Request> HttpServer::ReadOne(std::string_view bytes, const Limits& limits, int& refusal) {
  refusal = 0;
  RequestParser parser;
  Configure(parser, limits);
  parser.eager(true);
  boost::system::error_code error;
  // Fed in small pieces, as bytes come from a socket.
  std::string pending;
  for (std::size_t at = 0; at < bytes.size() && !parser.is_done();) {
    const std::size_t piece = std::min<std::size_t>(512, bytes.size() - at);
    pending.append(bytes.substr(at, piece));
    at += piece;
    const std::size_t used = parser.put(asio::buffer(pending), error);
    if (error == http::error::need_more) error = {};
    if (error) break;
    pending.erase(0, used);
    if (pending.size() > limits.maxHeaderBytes + limits.maxBodyBytes + 64 * 1024) {
      refusal = 431;  // as the connection's bounded buffer would
      return std::nullopt;
    }
  }
  while (!error && !parser.is_done() && !pending.empty()) {
    const std::size_t used = parser.put(asio::buffer(pending), error);
    if (error == http::error::need_more || used == 0) {
      error = {};
      break;
    }
    pending.erase(0, used);
  }
  if (!error && !parser.is_done()) {
    if (!parser.got_some()) return std::nullopt;
    parser.put_eof(error);
    if (!error && !parser.is_done()) return std::nullopt;
  }
  if (error) {
    refusal = Refusal(error).first;
    return std::nullopt;
  }
  auto request = MakeRequest(parser, limits, "fuzz");
  if (!request) refusal = 431;
  return request;
}

void HttpServer::Stop() {
  impl->stopRequested = true;
  asio::post(impl->loop, [this] { impl->BeginStop(); });
}

}  // namespace vk::server

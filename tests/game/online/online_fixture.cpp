/*
 * Gives the online tests their surroundings: settings and a frame loop for the client, HTTP
 * servers on loopback, and throwaway folders and certificates. A test starts a server, hands its
 * origin to OnlineWorld, attaches an Outcome to a request and runs frames until the outcome has
 * ended. Client callbacks only append to the Outcome, while LoopbackServer answers on other
 * threads and guards its shared state with a mutex. Setup failures throw std::runtime_error.
 */
#include "tests/game/online/online_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "game/online/online_settings.h"
#include "game/online/response.h"

namespace vk::game::testing {

// VK_SOURCE_DIR wins when set; otherwise the root is found by going three folders up from
// tests/game/online, where this source was compiled.
std::filesystem::path SourceDir() {
  const char* dir = std::getenv("VK_SOURCE_DIR");
  return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path() / "../../..";
}

// ---- TempFolder --------------------------------------------------------------------------------

TempFolder::TempFolder() {
  // mkdtemp overwrites the six X characters in place, so it needs this writable string, and `path`
  // is taken from it only afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "vk-online-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  path = pattern;
}

TempFolder::~TempFolder() {
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code error;
  std::filesystem::remove_all(path, error);
}

// ---- Outcome -----------------------------------------------------------------------------------

Request Outcome::Attach(Request request) {
  // The earlier onError is moved out before its slot is overwritten, and runs after the event is
  // noted. The other three callbacks are replaced outright. All of them capture `this`, so the
  // Outcome must stay in place and outlive the request.
  Request::ErrorHandler given = std::move(request.onError);
  request.onError = [this, given](const std::string& message) {
    events.push_back("error:" + message);
    if (given) given(message);
  };
  request.onFail = [this] { events.push_back("fail"); };
  request.onAbort = [this] { events.push_back("abort"); };
  request.onComplete = [this](const Response& response) {
    events.push_back("complete");
    payloads.push_back(response.Text());
  };
  return request;
}

// A "fail" alone does not end a request: {"fail"} gives false, {"fail", "complete"} gives true,
// and no events at all gives false.
bool Outcome::Ended() const {
  for (const std::string& event : events)
    if (event != "fail") return true;
  return false;
}

std::string Outcome::Joined() const {
  std::string out;
  for (const std::string& event : events) out += (out.empty() ? "" : " ") + event;
  return out;
}

// ---- OnlineWorld -------------------------------------------------------------------------------

OnlineWorld::OnlineWorld(const std::string& origin, float timeout, const std::string& caFile) {
  // Loopback only, whatever proxy the machine is set up with; and a network to be "reachable".
  ::setenv("NO_PROXY", "127.0.0.1,localhost,::1", 1);
  ::setenv("no_proxy", "127.0.0.1,localhost,::1", 1);
  ::setenv("VK_NETWORK_REACHABLE", "1", 1);
  WebServer::Configure(OnlineSettings::Make(origin, testSecret, timeout, caFile));
  engine::GameObject& object = engine::GameObject::Create("Online");
  server = &object.AddComponent<WebServer>();
  WebServer::main = server;
}

// The settings are shared by the whole process, so defaults are put back for whatever runs next.
OnlineWorld::~OnlineWorld() { WebServer::Configure(OnlineSettings()); }

// `done` is tested before the first frame, so a condition that already holds costs nothing. Frame
// time outruns real time: 600 frames add up to 12 s for the runtime but sleep only about 1.2 s.
// The deadline is checked between frames, so a slow frame can overrun it.
bool OnlineWorld::RunUntil(const std::function<bool()>& done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    runtime.Frame(0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// ---- LoopbackServer ----------------------------------------------------------------------------

LoopbackServer::LoopbackServer(Handler handler) {
  http.Post(R"(/Develop/.*)", [this, handler](const httplib::Request& request, httplib::Response& response) {
    {
      // The lock ends before the handler runs, because Stall takes the same non-recursive mutex.
      // Recording first also means that a test holding the reply will find its request in
      // Requests().
      std::lock_guard lock(mutex);
      received.push_back({request.path, request.get_header_value("Content-Type"), request.body});
    }
    handler(request, response, *this);
  });
  http.set_payload_max_length(16u << 20);
  // One request per connection: an idle kept-alive connection would hold stop() up for seconds.
  http.set_keep_alive_max_count(1);
  // Binding happens before the thread starts, so the port is known once the constructor returns,
  // and a failure throws while there is no thread to join.
  port = http.bind_to_any_port("127.0.0.1");
  if (port <= 0) throw std::runtime_error("the loopback server cannot listen");
  thread = std::thread([this] { http.listen_after_bind(); });
  // stop() before the loop runs would be lost and the join below would wait for ever.
  while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::unique_ptr<LoopbackServer> LoopbackServer::Answering(std::string page) {
  return std::make_unique<LoopbackServer>(
      [page](const httplib::Request&, httplib::Response& response, LoopbackServer&) {
        response.set_content(page, "text/html; charset=utf-8");
      });
}

LoopbackServer::~LoopbackServer() {
  {
    // `stopping` is set under the mutex so that a handler about to wait in Stall cannot miss the
    // wake-up. Handlers must be released before the join, since the listening thread finishes only
    // after its workers do.
    std::lock_guard lock(mutex);
    stopping = true;
  }
  released.notify_all();
  http.stop();
  thread.join();
}

std::vector<LoopbackServer::Received> LoopbackServer::Requests() {
  std::lock_guard lock(mutex);
  return received;
}

void LoopbackServer::Stall(std::chrono::milliseconds atMost) {
  std::unique_lock lock(mutex);
  // The predicate ignores spurious wake-ups and returns at once if the server is already stopping.
  released.wait_for(lock, atMost, [this] { return stopping; });
}

int UnusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname then reads back.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot find a free loopback port");
  }
  ::close(fd);  // bound but never listening, and now released: connecting is refused
  return ntohs(address.sin_port);
}

// ---- RealServer --------------------------------------------------------------------------------

RealServer::RealServer(const std::vector<std::string>& extra) {
  std::vector<std::string> arguments = {
      "--database", "sqlite:" + (folder.Path() / "server.sqlite").string(),
      "--password-cost", "min",
      "--nick-words", (SourceDir() / "data/words/nick_words.txt").string(),
      // Every test signs in from 127.0.0.1; the attempt limits have their own server tests.
      "--limit-per-address", "100000", "--limit-per-email", "1000"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  // The server gets the same secret that OnlineWorld gives the client. `process` is declared after
  // `folder`, so it is destroyed before the database and log are deleted.
  process = std::make_unique<server::testkit::ServerProcess>(
      arguments, server::testkit::ChildProcess::Environment{{"VELLIMORSK_SERVER_SECRET", testSecret}},
      (folder.Path() / "server.log").string());
}

// ---- Certificates ------------------------------------------------------------------------------

namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("making the test certificate failed: ") + what);
}

void WritePem(const std::filesystem::path& path, const std::function<int(std::FILE*)>& write) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  Check(file != nullptr, "open");
  // The result is checked only after fclose, so a failed write does not leak the file.
  const int ok = write(file);
  std::fclose(file);
  Check(ok == 1, "write");
}

}  // namespace

void WriteTestCertificate(const std::filesystem::path& certificatePath, const std::filesystem::path& keyPath) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  Check(key != nullptr, "key");
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  Check(cert != nullptr, "certificate");
  // Versions count from zero, so 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 7);
  // Validity starts an hour ago, so a slightly slow clock still accepts it, and ends a day from
  // now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  // This name belongs to the certificate and is edited in place, so it is not freed here. Using it
  // as issuer too makes the certificate self-issued.
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("vellimorsk test"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
  // Clients connecting by address match the IP entry, not the common name; CA:TRUE lets the
  // certificate serve as its own trust root.
  for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                   std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr, "extension");
    X509_add_ext(cert.get(), extension, -1);
    // X509_add_ext stores a copy, so the original is still ours to free.
    X509_EXTENSION_free(extension);
  }
  // Signing comes last because the signature covers every field set above; it returns the
  // signature's size, or 0 on failure.
  Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "sign");
  WritePem(certificatePath, [&](std::FILE* file) { return PEM_write_X509(file, cert.get()); });
  WritePem(keyPath, [&](std::FILE* file) {
    // No cipher is given, so the key is written unencrypted and loads without a passphrase.
    return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
}

}  // namespace vk::game::testing

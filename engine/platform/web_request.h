#pragma once
// One HTTP POST in flight, run by a WebRequestManager (libcurl's multi interface). Nothing here waits:
// the manager's Perform moves every transfer on as far as it can without blocking, and a request is
// read after that. Certificates are always verified; only http and https are spoken; redirects are not
// followed (a form post that is redirected is a failure, never a re-post somewhere else).
//
// Outcomes: Finished (an answer with an HTTP status below 400 arrived in full), Failed (no connection,
// a TLS or transfer error, an HTTP error status, an answer over the size limit) or Aborted.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace vk::engine {

class WebRequestManager;

// A request that cannot even be started (a URL of another scheme, libcurl failing to set up).
class WebRequestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class WebRequest {
 public:
  enum class State { Running, Finished, Failed, Aborted };

  struct Options {
    // PEM file of the certificate authorities to trust instead of the system's; empty: the system's.
    std::string caFile;
    // An answer longer than this fails the request, so a hostile server cannot fill memory.
    size_t maxAnswerBytes = 1u << 20;
  };

  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  // Aborts the transfer when it is still running.
  ~WebRequest();

  State GetState() const { return state; }
  bool IsDone() const { return state != State::Running; }
  bool Succeeded() const { return state == State::Finished; }
  // The HTTP status of the answer; 0 when none arrived.
  long StatusCode() const { return statusCode; }
  // The answer body as received (also for an HTTP error status).
  const std::string& Text() const { return text; }
  // Why the request failed, for logs; empty unless Failed or Aborted.
  const std::string& ErrorText() const { return errorText; }
  // 0 to 1 each; both are 1 once the request is done.
  float UploadProgress() const;
  float DownloadProgress() const;

  // Stops the transfer; a done request stays as it was.
  void Abort();

 private:
  friend class WebRequestManager;
  WebRequest(WebRequestManager& manager, std::string url, std::string body, const Options& options);
  void Finish(int curlCode);
  void Detach(const char* why);

  static size_t OnWrite(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, int64_t downloadTotal, int64_t downloadNow, int64_t uploadTotal,
                        int64_t uploadNow);

  WebRequestManager* manager;
  void* easy = nullptr;     // CURL*
  void* headers = nullptr;  // curl_slist*
  std::string url;
  std::string body;  // curl reads the form from here while the request runs
  std::string text;
  std::string errorText;
  size_t maxAnswerBytes;
  bool tooLarge = false;
  State state = State::Running;
  long statusCode = 0;
  int64_t uploadNow = 0, uploadTotal = 0, downloadNow = 0, downloadTotal = 0;
  char curlError[256] = {};
};

}  // namespace vk::engine

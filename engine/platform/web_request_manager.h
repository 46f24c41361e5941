#pragma once
// The owner of libcurl's multi handle. Every WebRequest it starts stays in it until done; Perform
// advances them all without waiting (DNS runs on libcurl's resolver threads, TLS and transfers on
// non-blocking sockets), so it may be called once per frame on the main thread.
//
//   WebRequestManager web;
//   auto request = web.PostForm("https://example.org/page", "a=1&b=2", {});
//   while (!request->IsDone()) { web.Perform(); ...next frame... }
//
// One manager per owner (the game's web server object holds one); requests must not outlive it, and
// any that do are aborted when it goes.

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/web_request.h"

namespace vk::engine {

class WebRequestManager {
 public:
  // Throws WebRequestError when libcurl cannot be set up.
  WebRequestManager();
  WebRequestManager(const WebRequestManager&) = delete;
  WebRequestManager& operator=(const WebRequestManager&) = delete;
  ~WebRequestManager();

  // Starts a POST of a URL-encoded form; returns at once. Throws WebRequestError for a URL that is not
  // http:// or https:// or when libcurl refuses the request.
  std::unique_ptr<WebRequest> PostForm(const std::string& url, std::string body, const WebRequest::Options& options);

  // Moves every running transfer on and completes those that ended. Never blocks.
  void Perform();

  // Requests still running.
  size_t RunningCount() const { return running.size(); }

 private:
  friend class WebRequest;
  void Remove(WebRequest& request);

  void* multi = nullptr;  // CURLM*
  std::vector<WebRequest*> running;
};

}  // namespace vk::engine

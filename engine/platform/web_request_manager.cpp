/*
 * Runs a set of web requests on one libcurl multi handle. PostForm creates a request and adds it
 * to the set, Perform advances the set and hands each ended transfer's result to its request, and
 * Remove serves a request that aborts. The running list holds plain pointers, since the caller
 * owns the requests, so a request has to leave the list before it is destroyed.
 */
#include "engine/platform/web_request_manager.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace vk::engine {

namespace {

void InitialiseCurlOnce() {
  // curl_global_init is not thread-safe; the first manager of the process does it, once.
  static std::once_flag once;
  // Kept for the whole process: if the first start fails, it is not tried again and later managers
  // throw the same error.
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (result != CURLE_OK) throw WebRequestError(std::string("libcurl cannot start: ") + curl_easy_strerror(result));
}

}  // namespace

WebRequestManager::WebRequestManager() {
  InitialiseCurlOnce();
  multi = curl_multi_init();
  if (multi == nullptr) throw WebRequestError("libcurl cannot create its transfer set");
}

WebRequestManager::~WebRequestManager() {
  // libcurl wants the easy handles out before the multi handle is cleaned up. Detach clears each
  // request's manager pointer, so a request destroyed later does not call into this object; it
  // still frees its own easy handle.
  for (WebRequest* request : running) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi), static_cast<CURL*>(request->easy));
    request->Detach("the web request manager went away");
  }
  running.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi));
}

std::unique_ptr<WebRequest> WebRequestManager::PostForm(const std::string& url, std::string body,
                                                        const WebRequest::Options& options) {
  std::unique_ptr<WebRequest> request(new WebRequest(*this, url, std::move(body), options));
  CURLMcode added = curl_multi_add_handle(static_cast<CURLM*>(multi), static_cast<CURL*>(request->easy));
  if (added != CURLM_OK) {
    // The request dies with this throw; without a manager its destructor skips Remove.
    request->manager = nullptr;
    throw WebRequestError(std::string("libcurl cannot start a request: ") + curl_multi_strerror(added));
  }
  running.push_back(request.get());
  return request;
}

void WebRequestManager::Perform() {
  if (running.empty()) return;
  int stillRunning = 0;
  curl_multi_perform(static_cast<CURLM*>(multi), &stillRunning);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(multi), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    WebRequest* request = nullptr;
    // Gets back the request pointer that the WebRequest constructor stored with CURLOPT_PRIVATE.
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
    const CURLcode code = message->data.result;
    // Removing the handle makes `message` stale, so everything needed is read above.
    curl_multi_remove_handle(static_cast<CURLM*>(multi), message->easy_handle);
    // The request leaves the list before Finish marks it done, so RunningCount no longer includes
    // it.
    running.erase(std::remove(running.begin(), running.end(), request), running.end());
    if (request != nullptr) request->Finish(code);
  }
}

void WebRequestManager::Remove(WebRequest& request) {
  auto it = std::find(running.begin(), running.end(), &request);
  if (it == running.end()) return;
  running.erase(it);
  curl_multi_remove_handle(static_cast<CURLM*>(multi), static_cast<CURL*>(request.easy));
}

}  // namespace vk::engine

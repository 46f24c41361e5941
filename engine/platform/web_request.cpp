/*
 * Wraps one libcurl easy handle that posts a form and gathers the answer in memory. The
 * constructor only prepares the handle; the manager then adds it to its set and drives it, and
 * meanwhile libcurl calls OnWrite and OnProgress, which fill the answer text and the counters. The
 * manager ends a transfer through Finish, or through Detach when it goes away itself, while Abort
 * starts from the request's side. Each of these three clears the manager pointer and leaves
 * Running.
 */
#include "engine/platform/web_request.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/platform/web_request_manager.h"

namespace vk::engine {

namespace {

bool HasScheme(const std::string& url, const char* scheme) {
  const std::string prefix = std::string(scheme) + "://";
  if (url.size() <= prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// A total of 0, as libcurl reports while a size is unknown, reads as no progress; 300 of 1200
// bytes gives 0.25.
float Ratio(int64_t now, int64_t total) {
  if (total <= 0) return 0.0f;
  return std::clamp(static_cast<float>(static_cast<double>(now) / static_cast<double>(total)), 0.0f, 1.0f);
}

}  // namespace

WebRequest::WebRequest(WebRequestManager& owner, std::string address, std::string form, const Options& options)
    : manager(&owner), url(std::move(address)), body(std::move(form)), maxAnswerBytes(options.maxAnswerBytes) {
  // Checked before the handle exists, so this throw leaves nothing to free.
  if (!HasScheme(url, "https") && !HasScheme(url, "http"))
    throw WebRequestError("Only http:// and https:// addresses can be requested, not \"" + url + "\"");
  CURL* handle = curl_easy_init();
  if (handle == nullptr) throw WebRequestError("libcurl cannot create a request");
  easy = handle;

  auto* list = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  // The form is small; waiting for "100 Continue" would only cost a round trip.
  if (list != nullptr) list = curl_slist_append(static_cast<curl_slist*>(list), "Expect:");
  headers = list;

  // libcurl keeps pointers to the list, the form bytes, the error buffer and this object, not
  // copies, so they must stay in place while the handle is in use.
  bool ok = list != nullptr;
  // One refused option makes ok false for good; the result is checked once after the last option.
  auto set = [&](CURLcode code) { ok = ok && code == CURLE_OK; };
  set(curl_easy_setopt(handle, CURLOPT_URL, url.c_str()));
  set(curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L));
  set(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L));
  if (!options.caFile.empty()) set(curl_easy_setopt(handle, CURLOPT_CAINFO, options.caFile.c_str()));
  set(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(handle, CURLOPT_POST, 1L));
  set(curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data()));
  set(curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())));
  set(curl_easy_setopt(handle, CURLOPT_HTTPHEADER, list));
  set(curl_easy_setopt(handle, CURLOPT_USERAGENT, "Vellimorsk"));
  set(curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, curlError));
  set(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WebRequest::OnWrite));
  set(curl_easy_setopt(handle, CURLOPT_WRITEDATA, this));
  set(curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L));
  set(curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &WebRequest::OnProgress));
  set(curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this));
  set(curl_easy_setopt(handle, CURLOPT_PRIVATE, this));
  // The destructor does not run when a constructor throws, so both resources are released by hand
  // here.
  if (!ok) {
    curl_slist_free_all(static_cast<curl_slist*>(headers));
    curl_easy_cleanup(handle);
    throw WebRequestError("libcurl refuses the settings of a request to " + url);
  }
}

WebRequest::~WebRequest() {
  // A running handle must leave the manager's set before it is cleaned up, so this comes first.
  Abort();
  curl_slist_free_all(static_cast<curl_slist*>(headers));
  if (easy != nullptr) curl_easy_cleanup(static_cast<CURL*>(easy));
}

float WebRequest::UploadProgress() const { return IsDone() ? 1.0f : Ratio(uploadNow, uploadTotal); }

float WebRequest::DownloadProgress() const { return IsDone() ? 1.0f : Ratio(downloadNow, downloadTotal); }

void WebRequest::Abort() {
  if (state != State::Running) return;
  if (manager != nullptr) manager->Remove(*this);
  manager = nullptr;
  state = State::Aborted;
  errorText = "aborted";
}

// Called by the manager's destructor, which has already taken the handle out of its set; calling
// back into the manager is therefore not needed.
void WebRequest::Detach(const char* why) {
  manager = nullptr;
  state = State::Aborted;
  errorText = why;
}

void WebRequest::Finish(int code) {
  manager = nullptr;
  // Read before the transfer result is looked at, so a transfer that broke off after the headers
  // still reports its status.
  curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_RESPONSE_CODE, &statusCode);
  if (code != CURLE_OK) {
    state = State::Failed;
    // The size limit is tested first because libcurl itself would only report a write error.
    if (tooLarge)
      errorText = "the answer is longer than " + std::to_string(maxAnswerBytes) + " bytes";
    else
      errorText = curlError[0] != '\0' ? curlError : curl_easy_strerror(static_cast<CURLcode>(code));
  } else if (statusCode >= 400 || statusCode < 100) {
    state = State::Failed;
    errorText = "HTTP status " + std::to_string(statusCode);
  } else {
    state = State::Finished;
  }
}

size_t WebRequest::OnWrite(char* data, size_t size, size_t count, void* self) {
  auto& request = *static_cast<WebRequest*>(self);
  const size_t bytes = size * count;
  // The limit is inclusive: with 1048576 bytes allowed, an answer of exactly that length passes
  // and one more byte fails. The chunk that crosses it is dropped whole, while earlier chunks stay
  // in the text.
  if (request.text.size() + bytes > request.maxAnswerBytes) {
    request.tooLarge = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  request.text.append(data, bytes);
  return bytes;
}

int WebRequest::OnProgress(void* self, int64_t downloadTotal, int64_t downloadNow, int64_t uploadTotal,
                           int64_t uploadNow) {
  auto& request = *static_cast<WebRequest*>(self);
  request.downloadTotal = downloadTotal;
  request.downloadNow = downloadNow;
  request.uploadTotal = uploadTotal;
  request.uploadNow = uploadNow;
  // Any other value would make libcurl abort the transfer.
  return 0;
}

}  // namespace vk::engine

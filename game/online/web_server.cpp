/*
 * Turns a page name and a list of arguments into an encoded POST, then carries the answer back to
 * the callbacks of the request. CreateConnection builds the form and starts Follow, the routine
 * that owns the connection; Follow hands it to Send, polls the transfer once per frame and cuts
 * the payload from the answer. Configure must have supplied usable settings before Send will pass
 * anything to the transfer manager. The connections list holds plain pointers into objects owned
 * by the routines, so a connection leaves the list before its callbacks run and before its routine
 * ends.
 */
#include "game/online/web_server.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/md5.h"
#include "engine/platform/web_request_manager.h"
#include "game/config/device.h"

namespace vk::game {

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '*';
}

// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes. '&' is 0x26: the
// high half picks '2' and the low half '6', giving "%26". The cast to unsigned keeps bytes from
// 0x80 up from turning into negative indexes into the hex table.
void AppendEncoded(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 0x0F]);
    }
  }
}

}  // namespace

// ---- Form and arguments ------------------------------------------------------------------------

std::string WebServer::Form::Encode() const {
  // Names are escaped too: the "::" in a field name goes out as "%3A%3A". The '=' is written even
  // for an empty value, so out is non-empty after the first field and each later one gets its '&'.
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out.push_back('&');
    AppendEncoded(out, name);
    out.push_back('=');
    AppendEncoded(out, value);
  }
  return out;
}

// An argument built from an empty text alone is sent as "0", because i keeps its default.
void WebServer::Argument::Write(Form& form) const { form.AddField(name, !s.empty() ? s : std::to_string(i)); }

WebServer::Arguments& WebServer::Arguments::Append(Arguments&& other) {
  for (auto& argument : other.list) list.push_back(std::move(argument));
  other.list.clear();
  return *this;
}

// ---- Settings ----------------------------------------------------------------------------------

OnlineSettings WebServer::NotConfigured() {
  OnlineSettings none;
  none.problems.push_back("the online settings were never loaded");
  return none;
}

void WebServer::Configure(OnlineSettings given) {
  settings = std::move(given);
  // The digest is computed once here and sent as the first field of each form; without a secret it
  // stays empty.
  hash = settings.secret.empty() ? std::string() : engine::Md5::HexDigest(settings.secret);
  if (settings.notSetUp) {
    engine::Log::Info("Online requests are off: online play is not set up (no server origin or secret)");
  } else {
    for (const std::string& problem : settings.problems) engine::Log::Warning("Online requests are off: ", problem);
  }
}

std::string WebServer::PageUrl(std::string_view page) const {
  return settings.origin + "/Develop/" + std::string(page) + ".php";
}

// ---- Answers -----------------------------------------------------------------------------------

std::string WebServer::CutPayload(std::string_view answer) {
  const size_t start = answer.find(startMarker);
  const size_t end = answer.find(endMarker);
  if (start == std::string_view::npos || end == std::string_view::npos) return std::string(errorMarker);
  const size_t from = start + startMarker.size();
  // An end marker that begins inside or before the start marker leaves nothing to cut.
  if (end < from) return std::string(errorMarker);
  // With "x<!--START-->ab<!--END-->" start is 1, from is 13 and end is 15, so "ab" is returned.
  // Adjacent markers give an empty payload, which differs from errorMarker and so counts as an
  // answer.
  return std::string(answer.substr(from, end - from));
}

std::string WebServer::AbortReasonText(AbortReason reason) {
  const char* name = reason == AbortReason::InternetConnectionError ? "InternetConnectionError"
                     : reason == AbortReason::ConnectionTimeout     ? "ConnectionTimeout"
                                                                    : "Cancelation";
  std::string text;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c >= 'A' && *c <= 'Z' && !text.empty() && text.back() != ' ') text.push_back(' ');
    text.push_back(*c);
  }
  return text;
}

// ---- Lifecycle ---------------------------------------------------------------------------------

WebServer::~WebServer() {
  if (main == this) main = nullptr;
}

void WebServer::Awake() {
  try {
    web = std::make_unique<engine::WebRequestManager>();
  } catch (const engine::WebRequestError& error) {
    // web stays null after this; Send then marks each connection as not sent, and it ends through
    // the usual failure path.
    engine::Log::Error("Online requests are off: ", error.what());
  }
}

void WebServer::OnDestroy() {
  // The routines (and their connections) go with this component; nobody is called back.
  connections.clear();
  if (main == this) main = nullptr;
}

// ---- Connections -------------------------------------------------------------------------------

void WebServer::CreateConnection(std::string_view page, Request request, const Arguments& arguments) {
  Form form;
  form.AddField("hash", hash);
  for (const auto& argument : arguments.List()) argument->Write(form);
  auto connection = std::make_unique<Connection>(*this, std::move(request), std::move(form));
  connection->url = PageUrl(page);
  // The pointer is taken before ownership moves into the routine; moving the unique_ptr leaves the
  // Connection at the same address.
  connections.push_back(connection.get());
  StartRoutine(Follow(std::move(connection)));
}

void WebServer::AbortAllConnections() {
  std::vector<Connection*> cancelled;
  // Swapping first matters because each Abort calls Forget, which would otherwise erase from the
  // vector being walked. A connection started by a callback during the loop lands in the fresh
  // list and is not cancelled with the others.
  cancelled.swap(connections);
  for (Connection* connection : cancelled) connection->Abort(AbortReason::Cancelation);
}

void WebServer::Forget(Connection& connection) {
  std::erase(connections, &connection);
}

void WebServer::Pump() {
  // Several connections share one transfer set; it moves on once per frame.
  const int64_t frame = engine::Time::FrameCount();
  // Each running routine calls this every frame; only the first call in a frame gets past the
  // check.
  if (frame == pumpedFrame || web == nullptr) return;
  pumpedFrame = frame;
  web->Perform();
}

void WebServer::Send(Connection& connection) {
  if (!settings.Usable()) {
    // Settings never filled in are unusable without a problem listed.
    const char* why = settings.problems.empty() ? "no server is set up" : settings.problems.front().c_str();
    engine::Log::Warning("Request to ", connection.url, " not sent: ", why);
    connection.notSent = true;
    return;
  }
  if (web == nullptr) {
    connection.notSent = true;
    return;
  }
  engine::WebRequest::Options options;
  options.caFile = settings.caFile;
  try {
    connection.webRequest = web->PostForm(connection.url, connection.form.Encode(), options);
  } catch (const engine::WebRequestError& error) {
    engine::Log::Warning("Request to ", connection.url, " not sent: ", error.what());
    connection.notSent = true;
  }
}

void WebServer::Connection::Abort(AbortReason reason) {
  // A request is abandoned once; later calls leave its callbacks and the status display alone.
  if (request.aborted) return;
  if (reason != AbortReason::Cancelation) {
    if (IConnectionController* shown = controller.Get()) {
      shown->CloseConnectionStatus();
      shown->ThrowConnectionError(AbortReasonText(reason));
    }
  }
  server->Forget(*this);
  request.Abort();
  if (webRequest) webRequest->Abort();
}

engine::Routine WebServer::Follow(std::unique_ptr<Connection> owned) {
  Connection& connection = *owned;
  // The status display opens before the network check so that the connection error has somewhere
  // to appear.
  if (connection.request.openConnectionStatus) connection.controller = connection.request.openConnectionStatus();
  if (!Device::InternetConnection()) {
    connection.Abort(AbortReason::InternetConnectionError);
    co_return;
  }
  Send(connection);
  const auto sent = std::chrono::steady_clock::now();
  const std::chrono::duration<double> timeout(settings.connectionTimeout);

  for (;;) {
    Pump();
    engine::WebRequest* transfer = connection.webRequest.get();
    const bool finished = connection.notSent || (transfer != nullptr && transfer->IsDone());
    if (finished || connection.request.aborted) {
      // Leaving the list before the callbacks means that one which calls AbortAllConnections no
      // longer reaches this connection.
      Forget(connection);
      if (!connection.request.aborted) {
        if (IConnectionController* shown = connection.controller.Get()) shown->CloseConnectionStatus();
        const bool answered = transfer != nullptr && transfer->Succeeded();
        std::string answer;
        if (answered) {
          answer = transfer->Text();
        } else if (transfer != nullptr) {
          // Lost connections and HTTP errors carry no payload; the log says why.
          engine::Log::Warning("Request to ", connection.url, " failed: ", transfer->ErrorText());
        }
        // From here transfer dangles; the text and the answered flag were taken beforehand, and
        // the code below uses only those.
        connection.webRequest.reset();
        // A failed transfer leaves answer empty, which has no markers, so it takes the same branch
        // as a page without them; answered only decides whether the missing markers are logged.
        const std::string payload = CutPayload(answer);
        if (payload == errorMarker) {
          if (answered) engine::Log::Warning("The answer of ", connection.url, " holds no payload markers");
          connection.request.Abort();
        } else {
          connection.request.Complete(payload);
        }
      }
      co_return;
    }
    // transfer is non-null here: Send either sets webRequest or sets notSent, and notSent has
    // already ended the loop. Upload and download weigh the same, so 1.0 and 0.5 show as 0.75.
    if (IConnectionController* shown = connection.controller.Get())
      shown->UpdateConnectionStatus((transfer->UploadProgress() + transfer->DownloadProgress()) / 2.0f);
    // Abort does not leave the loop; the next pass sees the aborted request and ends the routine,
    // which destroys the connection.
    if (std::chrono::steady_clock::now() - sent > timeout) connection.Abort(AbortReason::ConnectionTimeout);
    co_await engine::WaitForEndOfFrame{};
  }
}

}  // namespace vk::game

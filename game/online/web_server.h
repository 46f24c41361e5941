#pragma once
// The game's one way to talk to its web server. A request is a POST of a small URL-encoded form to
// origin + "/Develop/" + page + ".php"; the answer page carries the payload between "<!--START-->" and
// "<!--END-->". Each connection is followed by its own routine on this component, one step at the end
// of every frame, and never blocks a frame: libcurl's multi interface is advanced once per frame.
//
// Outcomes of a connection (the Request callbacks are in request.h):
//   no network reachable at start    controller: Internet Connection Error   onFail, onAbort
//   no answer within the timeout     controller: Connection Timeout          onFail, onAbort
//   answer without both markers,     status closes, no text                  onFail, onAbort
//     transport failure, HTTP error
//   payload starting with '\n'       status closes, message to onError       onFail, onError
//   other payload (also empty)       status closes                           onComplete
//   AbortAllConnections (quit)       nothing                                 onFail, onAbort
// The timeout is real (wall-clock) time from sending, whatever the game's time scale.
//
// One instance lives on the application object for the whole run (WebServer::main). Settings come
// from Configure (the composition root loads them, see online_settings.h).

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/web_request.h"
#include "engine/platform/web_request_manager.h"
#include "engine/scene/component.h"
#include "game/online/online_settings.h"
#include "game/online/request.h"

namespace vk::game {

class WebServer : public engine::Behaviour<WebServer> {
 public:
  static constexpr float connectionTimeout = OnlineSettings::defaultTimeout;
  static constexpr std::string_view startMarker = "<!--START-->";
  static constexpr std::string_view endMarker = "<!--END-->";
  // The payload of an answer that cannot be cut; it abandons the request.
  static constexpr std::string_view errorMarker = "B\xC5\x82\xC4\x85" "d";  // "Błąd" in UTF-8

  enum class AbortReason { InternetConnectionError = 0, ConnectionTimeout = 1, Cancelation = 2 };

  // The fields of one request, in the order they were added.
  class Form {
   public:
    void AddField(std::string name, std::string value) { fields.emplace_back(std::move(name), std::move(value)); }
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields; }
    // application/x-www-form-urlencoded: letters, digits and "-._*" stay, a blank becomes '+',
    // every other byte %XX.
    std::string Encode() const;

   private:
    std::vector<std::pair<std::string, std::string>> fields;
  };

  // One contribution to a form.
  class IArgument {
   public:
    virtual ~IArgument() = default;
    virtual void Write(Form& form) const = 0;
  };

  // One field: its value is the text when that is non-empty, otherwise the decimal integer.
  class Argument final : public IArgument {
   public:
    Argument(std::string name, std::string s) : name(std::move(name)), s(std::move(s)) {}
    Argument(std::string name, int32_t i) : name(std::move(name)), i(i) {}
    Argument(std::string name, std::string s, int32_t i) : name(std::move(name)), s(std::move(s)), i(i) {}
    void Write(Form& form) const override;

    std::string name;
    std::string s;
    int32_t i = 0;
  };

  // An ordered list of arguments, built by the services and handed to CreateConnection.
  class Arguments {
   public:
    Arguments& Add(std::string name, std::string s) { return Add(std::make_unique<Argument>(std::move(name), std::move(s))); }
    Arguments& Add(std::string name, int32_t i) { return Add(std::make_unique<Argument>(std::move(name), i)); }
    Arguments& Add(std::unique_ptr<IArgument> argument) {
      list.push_back(std::move(argument));
      return *this;
    }
    Arguments& Append(Arguments&& other);
    const std::vector<std::unique_ptr<IArgument>>& List() const { return list; }

   private:
    std::vector<std::unique_ptr<IArgument>> list;
  };

  // One request in flight. Owned by the routine that follows it.
  class Connection {
   public:
    Connection(WebServer& server, Request request, Form form) : server(&server), request(std::move(request)), form(std::move(form)) {}
    // Abandons the connection: except for Cancelation the status display closes and shows the reason.
    void Abort(AbortReason reason);

    WebServer* server;
    Request request;
    engine::WeakHandle<IConnectionController> controller;
    Form form;
    std::string url;
    std::unique_ptr<engine::WebRequest> webRequest;
    // Nothing could be sent (settings unusable, libcurl refused); ends like a transport failure.
    bool notSent = false;
  };

  // The application object's server, set by whoever makes that object (GameApp; tests' own objects); a
  // server clears it when it goes. A server never puts itself here.
  static inline WebServer* main = nullptr;

  WebServer() = default;
  // A copy (Instantiate) carries no connections.
  WebServer(const WebServer& other) : Behaviour(other) {}
  ~WebServer() override;

  // Process-wide settings; the composition root calls this once, tests as they need.
  static void Configure(OnlineSettings settings);
  static const OnlineSettings& Settings() { return settings; }

  // Starts a request to `page` with "hash" and then the arguments in order; returns at once.
  void CreateConnection(std::string_view page, Request request, const Arguments& arguments);
  // Cancels every running connection (each gets onFail and onAbort; nothing is shown).
  void AbortAllConnections();
  size_t ConnectionCount() const { return connections.size(); }

  std::string PageUrl(std::string_view page) const;
  // The payload between the first start marker and the first end marker, or errorMarker.
  static std::string CutPayload(std::string_view answer);
  // "InternetConnectionError" -> "Internet Connection Error".
  static std::string AbortReasonText(AbortReason reason);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine Follow(std::unique_ptr<Connection> connection);
  void Send(Connection& connection);
  void Forget(Connection& connection);
  void Pump();

  static OnlineSettings NotConfigured();
  static inline OnlineSettings settings = NotConfigured();
  static inline std::string hash;

  std::unique_ptr<engine::WebRequestManager> web;
  // Every running connection, so that AbortAllConnections reaches them all.
  std::vector<Connection*> connections;
  int64_t pumpedFrame = -1;
};

}  // namespace vk::game

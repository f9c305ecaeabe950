// The view's HTTP server.
#include "view_server.h"

#include <httplib.h>

#include <chrono>
#include <exception>
#include <mutex>
#include <thread>

#include "cli_error.h"
#include "live_file.h"
#include "view_page.h"
#include "view_query.h"
#include "view_series.h"
#include "view_token.h"
#include "view_tree.h"

namespace {

// Serves the page and its JSON requests over HTTP. Route() installs the handlers at construction;
// after that the order is Bind(), which settles the port that Url() and the Host check use, then
// Serve(), which blocks until another thread calls Stop(). A request first passes the Host and
// token checks, then reaches its handler, which takes what it needs from the shared LiveFile;
// exceptions that leave a handler become JSON errors.
constexpr int kForbidden = 403;
constexpr int kServerError = 500;
constexpr int kUnavailable = 503;
// With kStartTick this bounds the wait in Stop() at 200 * 10 ms, about two seconds.
constexpr int kStartTries = 200;
constexpr auto kStartTick = std::chrono::milliseconds(10);
constexpr auto kLongestWait = std::chrono::milliseconds(5000);
// Requests are GETs with a short query: anything with a body is refused.
constexpr size_t kMaxPayloadBytes = 1024;

// Nothing but the page itself and its own requests: it works offline and
// cannot be made to load anything else.
const char kContentPolicy[] =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; connect-src 'self'; "
    "img-src data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

std::string JsonText(const nlohmann::json& json) {
  // Strings from a data file need not be valid UTF-8, on which dump() would throw by default; the
  // replace handler puts U+FFFD in place of the bad bytes.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void SendJson(httplib::Response& response, const nlohmann::json& json, int status = 200) {
  response.status = status;
  response.set_content(JsonText(json), "application/json");
}

void SendError(httplib::Response& response, int status, const std::string& message) {
  SendJson(response, {{"error", message}}, status);
}

nlohmann::json StateJson(const LiveState& state) {
  return {{"generation", state.generation}, {"open", state.open},     {"writing", state.writing},
          {"size", state.size},             {"modified", state.modified}, {"rate", state.rate},
          {"problem", state.problem},       {"notice", state.notice}};
}

// The answer to a request that reads the file, or 503 while it is not open.
void WithFile(LiveFile& file, httplib::Response& response,
              const std::function<nlohmann::json(const ReadOnlyFile&)>& answer) {
  nlohmann::json json;
  // The callback only fills in the JSON; the response is built after Use() has returned. A false
  // result means that the callback did not supply an answer.
  if (!file.Use([&](const ReadOnlyFile& open) { json = answer(open); })) {
    SendError(response, kUnavailable, "the file is not open: " + file.State().problem);
    return;
  }
  SendJson(response, json);
}

}  // namespace

ViewServer::ViewServer(LiveFile& file, std::string token)
    : file_(file), token_(std::move(token)), server_(std::make_unique<httplib::Server>()) {
  // The handlers capture this, so the object must stay in place while the server runs; copying is
  // deleted in the class.
  Route();
}

// Defined here because the header only declares httplib::Server, and unique_ptr needs the complete
// type to delete it.
ViewServer::~ViewServer() = default;

void ViewServer::Bind(const std::string& host, int port) {
  host_ = host;
  // Both branches yield -1 on failure, and a port of 0 is replaced by the one the system chose.
  port_ = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
  if (port_ <= 0) throw CliError("cannot listen on " + host + (port == 0 ? "" : ":" + std::to_string(port)));
}

std::string ViewServer::Url() const {
  // An IPv6 address needs brackets to keep its colons apart from the port: ::1 with port 8080
  // becomes [::1]:8080. The token goes in unescaped, which suits hexadecimal digits.
  const std::string host = host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_;
  return "http://" + host + ":" + std::to_string(port_) + "/?token=" + token_;
}

void ViewServer::Serve() { server_->listen_after_bind(); }

void ViewServer::Stop() {
  file_.Stop();
  // A stop before the server runs would be lost, and Serve() would not end.
  for (int tries = 0; tries < kStartTries && !server_->is_running(); ++tries) {
    std::this_thread::sleep_for(kStartTick);
  }
  server_->stop();
}

bool ViewServer::AllowedHost(const std::string& host) const {
  const std::string port = ":" + std::to_string(port_);
  const std::string bound = host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_;
  for (const std::string& name : {std::string("127.0.0.1"), std::string("localhost"), std::string("[::1]"), bound}) {
    // The comparison is exact and includes the port: with port 8080, localhost:8080 passes and
    // localhost:8081 does not.
    if (host == name + port) return true;
  }
  return false;
}

void ViewServer::Route() {
  httplib::Server& server = *server_;
  server.set_payload_max_length(kMaxPayloadBytes);
  // Headers and body go out in separate writes: without this, delayed
  // acknowledgements hold every answer back by tens of milliseconds.
  server.set_tcp_nodelay(true);
  server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    // Set before the checks, so that refusals carry these headers too.
    response.set_header("Cache-Control", "no-store");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
    // A page of another site that reaches this port through a name of its
    // own (DNS rebinding) sends that name.
    if (!AllowedHost(request.get_header_value("Host"))) {
      SendError(response, kForbidden, "foreign Host header");
      return httplib::Server::HandlerResponse::Handled;
    }
    // Exactly one token is accepted; a repeated parameter is refused even if one of its values is
    // right.
    if (request.get_param_value_count("token") != 1 || !SameToken(request.get_param_value("token"), token_)) {
      SendError(response, kForbidden, "missing or wrong token");
      return httplib::Server::HandlerResponse::Handled;
    }
    // Unhandled lets the request go on to the routes below, while Handled ends it with the
    // response already filled in.
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr thrown) {
    try {
      std::rethrow_exception(thrown);
    } catch (const RequestError& error) {
      SendError(response, error.status, error.what());
    } catch (const std::exception& error) {
      SendError(response, kServerError, error.what());
    } catch (...) {
      SendError(response, kServerError, "unknown failure");
    }
  });

  server.Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Content-Security-Policy", kContentPolicy);
    // The size is passed along, so the page's bytes need no terminating zero.
    response.set_content(reinterpret_cast<const char*>(kViewPage), kViewPageSize, "text/html; charset=utf-8");
  });
  server.Get("/api/state", [this](const httplib::Request& request, httplib::Response& response) {
    const uint64_t since = CountParam(request.params, "since", 0, UINT64_MAX);
    // With "since" the request may be held for up to five seconds, which spares the page from
    // polling rapidly; without it the state is returned at once. The state is read after the wait,
    // so it is current either way.
    file_.WaitForChange(since, request.has_param("since") ? kLongestWait : std::chrono::milliseconds(0));
    SendJson(response, StateJson(file_.State()));
  });
  server.Get("/api/tree", [this](const httplib::Request&, httplib::Response& response) {
    // Taken before the tree, so a change between the two calls leaves an older state beside a
    // newer tree, not the reverse.
    const LiveState state = file_.State();
    nlohmann::json tree;
    // The result is not checked: when the callback does not run, the tree stays null and the state
    // still goes out, where a series request would get a 503.
    file_.Use([&](const ReadOnlyFile& open) { tree = TreeAnswer(open); });
    SendJson(response, {{"file", file_.Path()}, {"state", StateJson(state)}, {"tree", tree}});
  });
  server.Get("/api/series", [this](const httplib::Request& request, httplib::Response& response) {
    // Parsed before the file is touched, so a malformed request gets its 400 even while the file
    // is not open.
    const SeriesQuery query = ParseSeriesQuery(request.params);
    WithFile(file_, response, [&](const ReadOnlyFile& open) { return SeriesAnswer(open, query); });
  });
}

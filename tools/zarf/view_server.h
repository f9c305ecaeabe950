#pragma once

#include <memory>
#include <string>

class LiveFile;
namespace httplib {
class Server;
}

// The HTTP server of `zarf view`: the page and the JSON it asks for. Every
// request must carry the token (?token=...) and name this server in its
// Host header (127.0.0.1, localhost or [::1], or the host it was bound to,
// with its port); others get 403. It only reads the file.
class ViewServer {
 public:
  ViewServer(LiveFile& file, std::string token);
  ~ViewServer();
  ViewServer(const ViewServer&) = delete;
  ViewServer& operator=(const ViewServer&) = delete;

  // Binds the address; port 0 takes a free one. Throws a CliError when it
  // cannot.
  void Bind(const std::string& host, int port);
  int Port() const { return port_; }
  // The address of the page, token included.
  std::string Url() const;

  // Serves until Stop() is called (from another thread).
  void Serve();
  void Stop();

 private:
  void Route();
  bool AllowedHost(const std::string& host) const;

  LiveFile& file_;
  std::string token_;
  std::string host_;
  int port_ = 0;
  std::unique_ptr<httplib::Server> server_;
};

#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: one connection at a time, fixed answers per path.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavrin::test {

struct HttpAnswer {
  int status = 200;
  std::string body = {};
  std::string location = {};  // sent as "Location" when not empty
  bool stall = false;  // send the headers and the body's start, then wait for the client to leave
};

class LocalHttpServer {
 public:
  explicit LocalHttpServer(std::map<std::string, HttpAnswer> answers);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  std::string URL(const std::string& path) const;
  int RequestCount() const;
  // Request line and headers of every request received, in order.
  std::vector<std::string> RequestHeads() const;

  // An address on which nothing listens.
  static std::string UnreachableURL();

 private:
  void serve();
  void answer(int client);

  std::map<std::string, HttpAnswer> answers_;
  int port_ = 0;  // set while the listener is made, so declared before it
  int listener_ = -1;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mu_;
  std::vector<std::string> heads_;
  std::thread thread_;
};

}  // namespace tavrin::test

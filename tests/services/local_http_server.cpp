/*
 * Runs a loopback HTTP server on its own thread and answers from a fixed table. The constructor
 * opens the listener and starts serve(), which accepts a client, lets answer() read, record and
 * reply, then closes it. Recorded heads are shared with the test's thread under the mutex, and an
 * atomic flag tells the loops to stop.
 */
#include "local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace tavrin::test {
namespace {

// Counts over the server's whole life, not at one time: after 64 accepted clients serve() returns
// and later ones get no answer.
constexpr int kMaxConnections = 64;
constexpr auto kMaxStall = std::chrono::seconds(15);
constexpr size_t kMaxHeadBytes = 64 * 1024;

// The port is left at zero, so the system picks a free one, and getsockname then reads it back.
// The caller owns the returned descriptor; on failure it is closed before the throw.
int listenOnLoopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    throw std::runtime_error("bind");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

// send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a departed client into a
// false result instead of a SIGPIPE that would end the test process.
bool sendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Reads until the blank line that ends the headers and drops anything after it. A silent client, a
// closed connection or the size cap ends the loop early, and whatever arrived is returned. The 5
// seconds bound each wait, not the whole read.
std::string readHead(int fd) {
  std::string head;
  char buf[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHeadBytes) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    head.append(buf, static_cast<size_t>(n));
  }
  return head.substr(0, head.find("\r\n\r\n"));
}

// For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving the 2 characters "/a". Without a second
// space the rest of the head is returned.
std::string requestPath(const std::string& head) {
  const size_t start = head.find(' ');
  if (start == std::string::npos) return {};
  const size_t end = head.find(' ', start + 1);
  return head.substr(start + 1, end - start - 1);
}

}  // namespace

LocalHttpServer::LocalHttpServer(std::map<std::string, HttpAnswer> answers)
    : answers_(std::move(answers)), listener_(listenOnLoopback(port_)) {
  // Started last, once the listener and the other members are ready for serve() to use.
  thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  stopping_ = true;
  // The thread must end before the listener is closed, or it could poll a descriptor number
  // already reused elsewhere.
  thread_.join();
  close(listener_);
}

std::string LocalHttpServer::URL(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LocalHttpServer::RequestCount() const {
  std::lock_guard lock(mu_);
  return static_cast<int>(heads_.size());
}

std::vector<std::string> LocalHttpServer::RequestHeads() const {
  std::lock_guard lock(mu_);
  return heads_;
}

std::string LocalHttpServer::UnreachableURL() {
  int port = 0;
  close(listenOnLoopback(port));  // the port was free a moment ago and nobody listens now
  return "http://127.0.0.1:" + std::to_string(port) + "/tavrin/version.json";
}

void LocalHttpServer::serve() {
  for (int served = 0; served < kMaxConnections && !stopping_;) {
    pollfd p{listener_, POLLIN, 0};
    // The short timeout lets an idle loop notice the stop flag within about 20 ms.
    if (poll(&p, 1, 20) <= 0) continue;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ++served;
    // Handled on the same thread, so a stalled answer keeps later clients waiting.
    answer(client);
    close(client);
  }
}

void LocalHttpServer::answer(int client) {
  const std::string head = readHead(client);
  {
    // Recorded before replying, so a test that has its answer already finds the request counted.
    // The lock is released before any sending.
    std::lock_guard lock(mu_);
    heads_.push_back(head);
  }
  const auto found = answers_.find(requestPath(head));
  const HttpAnswer reply =
      found != answers_.end() ? found->second : HttpAnswer{.status = 404, .body = "not found"};
  // A stalled reply announces 1000 bytes more than it sends, so the client keeps waiting for the
  // rest.
  const size_t announced = reply.body.size() + (reply.stall ? 1000 : 0);
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Answer\r\n" +
                    "Content-Type: application/json\r\nConnection: close\r\n" +
                    "Content-Length: " + std::to_string(announced) + "\r\n";
  if (!reply.location.empty()) out += "Location: " + reply.location + "\r\n";
  out += "\r\n" + reply.body;
  if (!sendAll(client, out) || !reply.stall) return;
  // Hold the connection until the client gives up, the stall bound passes or the server stops.
  const auto until = std::chrono::steady_clock::now() + kMaxStall;
  char buf[256];
  while (!stopping_ && std::chrono::steady_clock::now() < until) {
    pollfd p{client, POLLIN, 0};
    // Input from the client is discarded; a result of zero or less means it has left.
    if (poll(&p, 1, 20) > 0 && recv(client, buf, sizeof buf, 0) <= 0) return;
  }
}

}  // namespace tavrin::test

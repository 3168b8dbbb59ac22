/*
 * Accepts connections on a port picked by the system and passes each one to a worker, which reads
 * a request up to its blank line, asks the responder for the complete raw reply, sends it and
 * closes. Workers note the requested paths under the mutex, and the test reads these and the
 * connection count from its own thread. One stop flag ends all the loops; they wait in steps of 10
 * ms or less so that they notice it soon. A separate helper supplies a port for testing refused
 * connections.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for the HTTP tests: one thread accepts, one
// thread per connection answers. The answer for a path comes from a function;
// nullopt means "accept, read the request and never answer".
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vex::testing {

// The responder is called from the worker threads without a lock, so it must cope with several
// calls at once.
class LoopbackServer {
 public:
  using Responder = std::function<std::optional<std::string>(const std::string& path)>;

  explicit LoopbackServer(Responder responder) : responder_(std::move(responder)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so test runs side by side do not collide;
    // getsockname() below reads back which it was.
    addr.sin_port = 0;
    // On failure the port stays 0 and no thread is started, which is why the destructor asks
    // joinable() first.
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0) {
      return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }

  // The order matters: the acceptor is joined first, so no worker can be added once the list is
  // taken, and the listening socket is closed after the last poll on it.
  ~LoopbackServer() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    // Joined outside the lock, because a worker still has to take the same mutex to note its path;
    // holding it here would deadlock.
    std::vector<std::thread> workers;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      workers.swap(workers_);
    }
    for (std::thread& t : workers) t.join();
    if (listenFd_ >= 0) ::close(listenFd_);
  }

  // The threads hold a pointer to this object, so it must not be copied.
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int connections() const { return connections_; }
  std::vector<std::string> paths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
  }

  /// A plain reply with a length header.
  static std::string reply(int status, const std::string& reason, const std::string& body,
                           const std::string& extraHeaders = "") {
    // The extra headers go straight in front of the blank line, so each must bring its own line
    // end, as in "Location: /hello\r\n".
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           extraHeaders + "\r\n" + body;
  }
  /// A reply whose end is only known when the connection closes.
  static std::string replyWithoutLength(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n" + body;
  }

 private:
  void acceptLoop() {
    while (!stop_) {
      pollfd p{listenFd_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      const int fd = ::accept(listenFd_, nullptr, nullptr);
      if (fd < 0) continue;
      // Counted before the worker has read anything, so connections() can be ahead of the number
      // of paths.
      ++connections_;
      std::lock_guard<std::mutex> lock(mutex_);
      workers_.emplace_back([this, fd] { serve(fd); });
    }
  }

  void serve(int fd) {
    // Without a limit, a client that stops reading could block send() and with it the join in the
    // destructor.
    timeval sendTimeout{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    std::string request;
    // Ends the wait for a client that connects but does not send a full request.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Searches everything received so far, so a header end split over two reads is still found.
    while (!stop_ && request.find("\r\n\r\n") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      char buf[2048];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const auto first = request.find(' ');
    // For "GET /hello HTTP/1.1" the spaces are at 3 and 10, giving six characters from 4:
    // "/hello". With no space at all, first + 1 wraps to 0, this search finds nothing either, and
    // the path is empty.
    const auto second = request.find(' ', first + 1);
    const std::string path = first == std::string::npos || second == std::string::npos
                                 ? std::string()
                                 : request.substr(first + 1, second - first - 1);
    {
      // The lock covers just this push, so a stalled worker does not hold up paths() or the
      // acceptor.
      std::lock_guard<std::mutex> lock(mutex_);
      paths_.push_back(path);
    }
    const std::optional<std::string> answer = responder_(path);
    // With no answer the socket is kept open and silent until the server stops, so the client sees
    // a stall and not a hang-up.
    if (!answer) {
      while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } else {
      std::size_t sent = 0;
      while (sent < answer->size()) {
        // send() may take only part of the data, hence the offset. MSG_NOSIGNAL turns a closed
        // connection into an error return; otherwise SIGPIPE could end the whole test program.
        const ssize_t n = ::send(fd, answer->data() + sent, answer->size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the client hung up, as it does on an oversized reply
        sent += static_cast<std::size_t>(n);
      }
      ::shutdown(fd, SHUT_WR);
    }
    ::close(fd);
  }

  Responder responder_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread acceptor_;
  // Guards workers_ and paths_; mutable so that the const paths() can lock it.
  mutable std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::vector<std::string> paths_;
};

/// A loopback port nobody listens on: bound, then closed again.
inline int closedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // The port must be read while the socket is open. The socket never listens, so there is nothing
  // to accept a connection even before it is closed.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace vex::testing

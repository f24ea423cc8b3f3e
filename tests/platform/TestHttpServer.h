#pragma once
// A one-connection-at-a-time HTTP server on 127.0.0.1 for tests: records each request and
// answers with scripted status codes.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace dt {

class TestHttpServer {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::string headers;  // as received, lower-cased
    std::string body;
  };

  // Replies with statuses in turn, repeating the last. A status of 0 never replies: the
  // connection is held open until the server stops.
  explicit TestHttpServer(std::vector<int> statuses = {200});
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  [[nodiscard]] int Port() const { return port_; }
  [[nodiscard]] std::string Url(std::string_view path) const;
  // True once at least count requests have arrived; false if timeout passes first.
  [[nodiscard]] bool WaitForRequests(std::size_t count,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(20));
  [[nodiscard]] std::vector<Request> Requests() const;

  // A local port nothing listens on (connections to it are refused).
  [[nodiscard]] static int UnusedPort();

 private:
  void Run();
  bool ReadRequest(int fd, Request* request);

  std::vector<int> statuses_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace dt

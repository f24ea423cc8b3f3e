#include "platform/TestHttpServer.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdlib>

namespace dt {
namespace {

constexpr int kPollSliceMs = 20;

// A listening socket on 127.0.0.1 and an ephemeral port; returns the fd and sets *port.
int Listen(int* port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  assert(fd >= 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  int rc = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  assert(rc == 0);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  (void)rc;
  return fd;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

TestHttpServer::TestHttpServer(std::vector<int> statuses) : statuses_(std::move(statuses)) {
  assert(!statuses_.empty());
  listenFd_ = Listen(&port_);
  listen(listenFd_, 8);
  thread_ = std::thread([this] { Run(); });
}

TestHttpServer::~TestHttpServer() {
  stop_ = true;
  thread_.join();
  close(listenFd_);
}

std::string TestHttpServer::Url(std::string_view path) const {
  return fmt::format("http://127.0.0.1:{}{}", port_, path);
}

bool TestHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

std::vector<TestHttpServer::Request> TestHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

int TestHttpServer::UnusedPort() {
  int port = 0;
  close(Listen(&port));
  return port;
}

void TestHttpServer::Run() {
  std::size_t served = 0;
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (poll(&p, 1, kPollSliceMs) <= 0) continue;
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Request request;
    if (ReadRequest(fd, &request)) {
      int status = statuses_[std::min(served, statuses_.size() - 1)];
      ++served;
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
      }
      arrived_.notify_all();
      if (status == 0) {
        while (!stop_) poll(nullptr, 0, kPollSliceMs);
      } else {
        std::string reply = fmt::format(
            "HTTP/1.1 {} Scripted\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok", status);
        send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      }
    }
    close(fd);
  }
}

bool TestHttpServer::ReadRequest(int fd, Request* request) {
  std::string data;
  char buffer[4096];
  while (!stop_) {
    std::size_t headerEnd = data.find("\r\n\r\n");
    if (headerEnd != std::string::npos) {
      std::string headers = Lower(data.substr(0, headerEnd + 2));
      std::size_t length = 0;
      std::size_t at = headers.find("\r\ncontent-length:");
      if (at != std::string::npos) {
        length = std::strtoul(headers.c_str() + at + 17, nullptr, 10);
      }
      if (data.size() >= headerEnd + 4 + length) {
        std::string line = data.substr(0, data.find("\r\n"));
        std::size_t space = line.find(' ');
        request->method = line.substr(0, space);
        request->path = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
        request->headers = headers;
        request->body = data.substr(headerEnd + 4, length);
        return true;
      }
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kPollSliceMs) <= 0) continue;
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return false;
}

}  // namespace dt

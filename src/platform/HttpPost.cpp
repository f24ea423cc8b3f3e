/*
 * Sends one HTTP POST and reports the reply's status code. ParseUrl splits the address into host,
 * port and path; Send then connects, writes the whole request, reads the reply and parses its
 * first line. The socket is non-blocking, so connecting, sending and receiving all wait in
 * WaitFor, which is where the timeout and the cancel flag take effect. Failures travel back as
 * text in an error string, and the first one ends the request.
 */
#include "platform/HttpPost.h"

#include <fmt/format.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace dt {
namespace {

using Clock = std::chrono::steady_clock;

// Replies are only read for their status; anything past this size is ignored.
constexpr std::size_t kMaxReplyBytes = 64 * 1024;
// Bounds how long a cancel request can go unnoticed during a wait.
constexpr std::chrono::milliseconds kCancelPollSlice{50};

// Owns the descriptor so that each return path in Send closes it. A negative fd, as a failed
// Connect gives, is held but not closed. Copying is off because two owners would close the same
// descriptor twice.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

enum class Wait { kReady, kTimeout, kCancelled, kError };

// Waits until fd is ready for events, in short slices so a cancel request is seen promptly.
Wait WaitFor(int fd, short events, std::chrono::milliseconds timeout,
             const std::atomic<bool>* cancel) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (true) {
    if (cancel && cancel->load()) return Wait::kCancelled;
    // Truncates to whole milliseconds, so less than 1 ms left counts as a timeout, and a zero
    // timeout returns without polling.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return Wait::kTimeout;
    pollfd p{fd, events, 0};
    int n = poll(&p, 1, static_cast<int>(std::min(left, kCancelPollSlice).count()));
    // Errors and hang-ups also make poll return a positive count, so ready does not mean success;
    // the caller learns the outcome from getsockopt, send or recv.
    if (n > 0) return Wait::kReady;
    // An interrupted poll just goes round again; the deadline is fixed, so signals cannot stretch
    // the wait.
    if (n < 0 && errno != EINTR) return Wait::kError;
  }
}

std::string WaitError(Wait wait, std::string_view what) {
  switch (wait) {
    case Wait::kTimeout:
      return fmt::format("timed out {}", what);
    case Wait::kCancelled:
      return "cancelled";
    default:
      return fmt::format("poll failed {}: {}", what, std::strerror(errno));
  }
}

// Connects to the first address of host:port that answers; returns -1 and sets *error if none.
int Connect(const HttpUrl& url, std::chrono::milliseconds timeout, const std::atomic<bool>* cancel,
            std::string* error) {
  addrinfo hints{};
  // Accepts both IPv4 and IPv6 addresses.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* addresses = nullptr;
  std::string port = std::to_string(url.port);
  int rc = getaddrinfo(url.host.c_str(), port.c_str(), &hints, &addresses);
  if (rc != 0) {
    *error = fmt::format("cannot resolve {}: {}", url.host, gai_strerror(rc));
    return -1;
  }
  *error = fmt::format("cannot connect to {}:{}", url.host, url.port);
  int result = -1;
  for (addrinfo* a = addresses; a && result < 0; a = a->ai_next) {
    // Non-blocking, so connect returns at once and the wait for it can time out or be cancelled.
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      result = fd;
      break;
    }
    // The connection is still being made. The socket turns writable when the attempt ends either
    // way, and SO_ERROR tells success (0) from failure.
    if (errno == EINPROGRESS) {
      Wait wait = WaitFor(fd, POLLOUT, timeout, cancel);
      int soError = 0;
      socklen_t length = sizeof soError;
      if (wait == Wait::kReady && getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) == 0 &&
          soError == 0) {
        result = fd;
        break;
      }
      if (wait != Wait::kReady) {
        *error = WaitError(wait, fmt::format("connecting to {}:{}", url.host, url.port));
      } else if (soError != 0) {
        *error =
            fmt::format("cannot connect to {}:{}: {}", url.host, url.port, std::strerror(soError));
      }
      // Cancelling gives up on the remaining addresses, while a timeout or refusal moves on to the
      // next one with a full timeout of its own.
      if (wait == Wait::kCancelled) {
        // The break skips the close at the end of the loop body, so this path needs its own.
        close(fd);
        break;
      }
    } else {
      *error = fmt::format("cannot connect to {}:{}: {}", url.host, url.port, std::strerror(errno));
    }
    close(fd);
  }
  freeaddrinfo(addresses);
  return result;
}

// Loops because send may take only part of the data: if 4096 of 10000 bytes go out, the view
// shrinks to the remaining 5904. The timeout applies to each wait for buffer space, not to the
// whole transfer.
bool SendAll(int fd, std::string_view data, std::chrono::milliseconds timeout,
             const std::atomic<bool>* cancel, std::string* error) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE,
    // which by default ends the process.
    ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      Wait wait = WaitFor(fd, POLLOUT, timeout, cancel);
      if (wait != Wait::kReady) {
        *error = WaitError(wait, "sending the request");
        return false;
      }
      continue;
    }
    *error = fmt::format("send failed: {}", std::strerror(errno));
    return false;
  }
  return true;
}

// "HTTP/1.1 204 No Content" -> 204; 0 if the line is not a status line.
int ParseStatus(std::string_view reply) {
  std::string_view line = reply.substr(0, reply.find("\r\n"));
  // "HTTP/1.1 204" is exactly 12 characters: the minor version at index 7 may be anything, the
  // space is at 8 and the code at 9 to 11.
  if (line.size() < 12 || line.substr(0, 7) != "HTTP/1." || line[8] != ' ') return 0;
  int status = 0;
  for (std::size_t i = 9; i < 12; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return 0;
    status = status * 10 + (line[i] - '0');
  }
  return status;
}

// The Content-Length header value, or nothing if absent or unreadable.
std::optional<std::size_t> ContentLength(std::string_view headers) {
  std::string lower(headers);
  // Header names are case-insensitive, so the search runs on a lower-case copy.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The leading line break ties the match to the start of a header line, so "X-Content-Length:"
  // does not match. The first header has one too, from the end of the status line.
  std::size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return std::nullopt;
  at += std::strlen("\r\ncontent-length:");
  while (at < lower.size() && lower[at] == ' ') ++at;
  std::size_t value = 0;
  bool any = false;
  for (; at < lower.size() && std::isdigit(static_cast<unsigned char>(lower[at])); ++at) {
    value = value * 10 + static_cast<std::size_t>(lower[at] - '0');
    any = true;
  }
  // Tells a header without digits from a real length of 0.
  if (!any) return std::nullopt;
  return value;
}

// Reads until the whole reply is in (Content-Length, or the server closing) and returns it.
bool ReadReply(int fd, std::chrono::milliseconds timeout, const std::atomic<bool>* cancel,
               std::string* reply, std::string* error) {
  char buffer[4096];
  while (reply->size() < kMaxReplyBytes) {
    std::size_t headerEnd = reply->find("\r\n\r\n");
    if (headerEnd != std::string::npos) {
      std::optional<std::size_t> length = ContentLength(reply->substr(0, headerEnd + 2));
      // The 4 is the blank-line separator: with headerEnd at 50 and a length of 10, the reply is
      // complete at 64 bytes.
      if (length && reply->size() >= headerEnd + 4 + *length) return true;
    }
    Wait wait = WaitFor(fd, POLLIN, timeout, cancel);
    // A server that keeps the connection open after a reply without Content-Length has
    // still answered.
    if (wait == Wait::kTimeout && headerEnd != std::string::npos) return true;
    if (wait != Wait::kReady) {
      *error = WaitError(wait, "waiting for the reply");
      return false;
    }
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    // The server closed the connection, the normal end after "Connection: close". An empty or
    // cut-off reply also returns true here, and ParseStatus then judges what arrived.
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      *error = fmt::format("receive failed: {}", std::strerror(errno));
      return false;
    }
    reply->append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// Only text is lowered, so prefix must already be in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<HttpUrl> HttpPost::ParseUrl(std::string_view url, std::string* error) {
  if (StartsWithNoCase(url, "https://")) {
    *error = "https URLs are not supported (no TLS library); use an http:// URL";
    return std::nullopt;
  }
  if (!StartsWithNoCase(url, "http://")) {
    *error = "not an http:// URL";
    return std::nullopt;
  }
  std::string_view rest = url.substr(std::strlen("http://"));
  // A fragment is for the client alone and is not part of a request.
  rest = rest.substr(0, rest.find('#'));
  std::size_t authorityEnd = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, authorityEnd);
  HttpUrl result;
  if (authorityEnd != std::string_view::npos) {
    // A query right after the host still needs the root path in front of it.
    const std::string_view tail = rest.substr(authorityEnd);
    result.path.clear();
    if (tail.front() == '?') result.path.push_back('/');
    result.path.append(tail);
  }
  // Looks at the authority only, so an @ in the path or query is accepted.
  if (authority.find('@') != std::string_view::npos) {
    *error = "credentials in the URL are not supported";
    return std::nullopt;
  }
  // Unset means no colon, which keeps the default port; "host:" sets it to empty text, which is
  // refused below.
  std::optional<std::string_view> portText;
  // Brackets are handled first because the address's own colons would otherwise be taken for the
  // port separator.
  if (!authority.empty() && authority.front() == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      *error = "unterminated [ in the host";
      return std::nullopt;
    }
    result.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') {
      *error = "unexpected text after the host";
      return std::nullopt;
    }
    if (!after.empty()) portText = after.substr(1);
  } else {
    std::size_t colon = authority.find(':');
    result.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
  }
  if (result.host.empty()) {
    *error = "the URL has no host";
    return std::nullopt;
  }
  if (portText) {
    int port = 0;
    // Five digits at most keep the sum at 99999 or less, so it cannot overflow before the range
    // check.
    bool valid = !portText->empty() && portText->size() <= 5;
    for (char c : *portText) {
      valid = valid && std::isdigit(static_cast<unsigned char>(c));
      if (valid) port = port * 10 + (c - '0');
    }
    if (!valid || port < 1 || port > 65535) {
      *error = fmt::format("bad port '{}'", *portText);
      return std::nullopt;
    }
    result.port = port;
  }
  return result;
}

HttpPost::Result HttpPost::Send(const HttpUrl& url, std::string_view contentType,
                                std::string_view body, std::chrono::milliseconds timeout,
                                const std::atomic<bool>* cancel) {
  Result result;
  Socket socket(Connect(url, timeout, cancel, &result.error));
  if (socket.fd() < 0) return result;
  // Connect leaves a message behind even when it succeeds, so it is cleared here.
  result.error.clear();

  // ParseUrl removed the brackets, but the Host header needs them to separate an IPv6 address from
  // the port.
  bool ipv6Literal = url.host.find(':') != std::string::npos;
  std::string host = ipv6Literal ? fmt::format("[{}]", url.host) : url.host;
  if (url.port != 80) host += fmt::format(":{}", url.port);
  std::string request = fmt::format(
      "POST {} HTTP/1.1\r\nHost: {}\r\nContent-Type: {}\r\nContent-Length: {}\r\n"
      "Connection: close\r\n\r\n",
      url.path, host, contentType, body.size());
  request += body;
  if (!SendAll(socket.fd(), request, timeout, cancel, &result.error)) return result;

  std::string reply;
  if (!ReadReply(socket.fd(), timeout, cancel, &reply, &result.error)) return result;
  result.status = ParseStatus(reply);
  // A valid status outside 200 to 299 leaves error empty, so callers must check Ok() and not just
  // the text.
  if (result.status == 0) result.error = "the reply is not an HTTP status line";
  return result;
}

}  // namespace dt

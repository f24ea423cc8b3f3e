/*
 * Runs a scripted HTTP or HTTPS server on a background thread, and makes the certificates for it
 * with the openssl command. The constructor opens the socket and loads any TLS context before it
 * starts the thread, which accepts one connection at a time, completes the handshake and then
 * reads, records and answers requests until the connection ends. The position in the reply script
 * carries on across connections. Recorded requests are shared with the test thread under mutex_,
 * and arrived_ wakes a waiting test. Socket waits last one short poll slice before stop_ is looked
 * at again, which lets the destructor join the thread.
 */
#include "platform/TestHttpServer.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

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
  // Port 0 lets the kernel pick a free port; getsockname below then reads back which one it chose.
  address.sin_port = 0;
  int rc = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  assert(rc == 0);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  (void)rc;
  return fd;
}

// Takes unsigned char in the lambda because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Inflates in 16 KB steps until zlib reports something other than Z_OK. Truncated or empty input
// ends in an error code, not Z_STREAM_END, and so yields the marker text instead of a partial
// body.
std::string Gunzip(std::string_view data) {
  z_stream stream{};
  // 15 selects the largest window and the added 16 makes zlib accept a gzip wrapper only, not a
  // zlib one.
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return {};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char buffer[16384];
  int rc;
  do {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    rc = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
  } while (rc == Z_OK);
  inflateEnd(&stream);
  return rc == Z_STREAM_END ? out : std::string("<bad gzip>");
}

}  // namespace

// One accepted connection, plain or TLS, non-blocking underneath; every wait is cut into short
// slices so the server stops promptly.
class TestHttpServer::Connection {
 public:
  // Takes ownership of fd. A null context means plain http: ssl_ then stays null, and the other
  // methods branch on that.
  Connection(int fd, SSL_CTX* context, const std::atomic<bool>& stop) : fd_(fd), stop_(stop) {
    if (context) {
      ssl_ = SSL_new(context);
      SSL_set_fd(ssl_, fd_);
    }
  }
  ~Connection() {
    if (ssl_) SSL_free(ssl_);
    // SSL_set_fd leaves the descriptor with the caller, so SSL_free does not close it and this
    // line must.
    close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Handshake() {
    if (!ssl_) return true;
    while (!stop_) {
      int rc = SSL_accept(ssl_);
      if (rc == 1) return true;
      if (!Await(SSL_get_error(ssl_, rc))) return false;
    }
    return false;
  }

  // Bytes read into buffer; 0 when the peer closed, failed or the server stops.
  std::size_t Read(char* buffer, std::size_t size) {
    while (!stop_) {
      if (ssl_) {
        int n = SSL_read(ssl_, buffer, static_cast<int>(size));
        if (n > 0) return static_cast<std::size_t>(n);
        if (!Await(SSL_get_error(ssl_, n))) return 0;
      } else {
        ssize_t n = recv(fd_, buffer, size, MSG_DONTWAIT);
        if (n > 0) return static_cast<std::size_t>(n);
        // Zero is an orderly close by the peer. The three errno values only mean "nothing yet" or
        // "interrupted", so they lead to another try; other errors end the connection.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return 0;
        Poll(POLLIN);
      }
    }
    return 0;
  }

  // Sends all of data, however many partial writes that takes. False means the connection failed
  // or the server stopped with bytes left over. data moves on only after a successful write, so a
  // retried SSL_write gets the same pointer and length, as OpenSSL requires by default.
  bool Write(std::string_view data) {
    while (!data.empty() && !stop_) {
      if (ssl_) {
        int n = SSL_write(ssl_, data.data(), static_cast<int>(data.size()));
        if (n > 0) {
          data.remove_prefix(static_cast<std::size_t>(n));
        } else if (!Await(SSL_get_error(ssl_, n))) {
          return false;
        }
      } else {
        // MSG_NOSIGNAL covers this path only; SSL_write has no such flag and relies on the
        // constructor ignoring SIGPIPE.
        ssize_t n = send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
          data.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
          Poll(POLLOUT);
        } else {
          return false;
        }
      }
    }
    return data.empty();
  }

  // Waits until the peer closes the connection (or the server stops), discarding its data.
  void WaitForClose() {
    char buffer[4096];
    while (Read(buffer, sizeof buffer) > 0) {
    }
  }

 private:
  // True means "try the call again", not that the socket is ready: the poll may just have timed
  // out, and the caller's loop then rechecks stop_.
  bool Await(int sslError) {
    if (sslError == SSL_ERROR_WANT_READ) return Poll(POLLIN), true;
    if (sslError == SSL_ERROR_WANT_WRITE) return Poll(POLLOUT), true;
    // OpenSSL's error queue belongs to the thread, which goes on to serve other connections.
    // Entries left here could make a later SSL_get_error misjudge its call.
    ERR_clear_error();
    return false;
  }
  void Poll(short events) {
    pollfd p{fd_, events, 0};
    poll(&p, 1, kPollSliceMs);
  }

  int fd_;
  const std::atomic<bool>& stop_;
  SSL* ssl_ = nullptr;
};

TestHttpServer::TestHttpServer(std::vector<int> statuses)
    : TestHttpServer([&] {
        Config config;
        // A default Config already holds one 200 reply, which would otherwise be served ahead of
        // the given statuses.
        config.replies.clear();
        for (int status : statuses) {
          config.replies.push_back(status == 0 ? Reply{0, Fault::kHang} : Reply{status});
        }
        return config;
      }()) {}

TestHttpServer::TestHttpServer(Config config) : config_(std::move(config)) {
  assert(!config_.replies.empty());
  // Writing to a client that went away must fail, not end the test process.
  signal(SIGPIPE, SIG_IGN);
  if (config_.tls) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    bool loaded =
        SSL_CTX_use_certificate_chain_file(context, config_.tls->certificateFile.c_str()) == 1 &&
        SSL_CTX_use_PrivateKey_file(context, config_.tls->keyFile.c_str(), SSL_FILETYPE_PEM) == 1;
    assert(loaded && "the test certificate loads");
    (void)loaded;
    tlsContext_ = context;
  }
  listenFd_ = Listen(&port_);
  listen(listenFd_, 8);
  // Started last, because Run uses the listening socket and the TLS context straight away.
  thread_ = std::thread([this] { Run(); });
}

TestHttpServer::~TestHttpServer() {
  stop_ = true;
  // The thread must have ended before the socket is closed and the context freed, since it uses
  // both.
  thread_.join();
  close(listenFd_);
  if (tlsContext_) SSL_CTX_free(static_cast<SSL_CTX*>(tlsContext_));
}

std::string TestHttpServer::Url(std::string_view path) const {
  // Nothing is inserted between port and path, so path has to bring its own leading slash.
  return fmt::format("{}://127.0.0.1:{}{}", config_.tls ? "https" : "http", port_, path);
}

bool TestHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate is tested before waiting, so requests that arrived earlier count as well.
  return arrived_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

std::vector<TestHttpServer::Request> TestHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

int TestHttpServer::UnusedPort() {
  int port = 0;
  // The socket is bound but never put into listening state, and nothing holds the port once it is
  // closed.
  close(Listen(&port));
  return port;
}

void TestHttpServer::Run() {
  std::size_t served = 0;
  int connections = 0;
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // A timeout and a poll error are treated alike: go round and check stop_ again.
    if (poll(&p, 1, kPollSliceMs) <= 0) continue;
    // SOCK_NONBLOCK makes the OpenSSL calls return "want read" or "want write" instead of blocking
    // past a stop.
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) continue;
    Connection connection(fd, static_cast<SSL_CTX*>(tlsContext_), stop_);
    if (!connection.Handshake()) {
      ++failedHandshakes_;
      continue;
    }
    // The number rises only after a successful handshake, so refused connections leave no gap in
    // Request::connection.
    Serve(connection, ++connections, &served);
  }
}

// Answers requests until the peer leaves, a write fails or a fault ends the connection. A break
// below keeps the connection for another request; a return lets Run close it. buffer lives outside
// the loop because a read may already hold the start of the next request.
void TestHttpServer::Serve(Connection& connection, int number, std::size_t* served) {
  std::string buffer;
  Request request;
  while (ReadRequest(connection, &buffer, &request)) {
    request.connection = number;
    // Clamps to the last entry: with replies 500 and 200, the first request gets 500 and all later
    // ones 200. The constructor's assert on an empty list keeps size() - 1 from wrapping.
    const Reply reply = config_.replies[std::min(*served, config_.replies.size() - 1)];
    ++*served;
    {
      // Recorded before any reply is sent, so a client that has its answer finds the request in
      // Requests(), and a hanging request is recorded too.
      std::lock_guard lock(mutex_);
      requests_.push_back(std::move(request));
    }
    arrived_.notify_all();
    request = Request();

    std::string head = fmt::format("HTTP/1.1 {} Scripted\r\n", reply.status);
    if (config_.acceptGzip) head += "Accept-Encoding: gzip\r\n";
    if (!reply.location.empty()) head += fmt::format("Location: {}\r\n", reply.location);
    switch (reply.fault) {
      case Fault::kNone:
        if (!connection.Write(head + "Content-Length: 2\r\n\r\nok")) return;
        break;
      case Fault::kHang:
        connection.WaitForClose();
        return;
      case Fault::kCutOff:
        // Announces 100 bytes but sends 12, then returns so that the connection closes in
        // mid-body.
        connection.Write(head + "Content-Length: 100\r\n\r\nok, and then");
        return;
      case Fault::kSlow:
        for (char c : head + "Content-Length: 2\r\n\r\nok") {
          if (!connection.Write(std::string_view(&c, 1))) return;
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        break;
      case Fault::kHugeBody: {
        connection.Write(head + "Content-Length: 1000000000\r\n\r\n");
        const std::string chunk(64 * 1024, 'x');
        // 16000 chunks of 65,536 bytes make 1,048,576,000, enough to cover the announced length if
        // the client never stops reading.
        for (int sent = 0; sent < 16000 && connection.Write(chunk); ++sent) {
        }
        return;
      }
    }
  }
}

// Appends to data until it holds one whole request, then fills request and removes just those
// bytes. For "POST /a HTTP/1.1", "Content-Length: 5" and the body "hello", headerEnd is 35, so 35
// + 4 + 5 = 44 bytes are needed. False means the peer left or the server stopped first.
bool TestHttpServer::ReadRequest(Connection& connection, std::string* data, Request* request) {
  char buffer[4096];
  while (!stop_) {
    std::size_t headerEnd = data->find("\r\n\r\n");
    if (headerEnd != std::string::npos) {
      // The extra 2 keeps the line end of the last header, so the searches for a complete header
      // line also match there.
      std::string headers = Lower(data->substr(0, headerEnd + 2));
      std::size_t length = 0;
      std::size_t at = headers.find("\r\ncontent-length:");
      if (at != std::string::npos) {
        // 17 is the length of the search text, line break and colon included; strtoul skips the
        // space that follows.
        length = std::strtoul(headers.c_str() + at + 17, nullptr, 10);
      }
      if (data->size() >= headerEnd + 4 + length) {
        std::string line = data->substr(0, data->find("\r\n"));
        std::size_t space = line.find(' ');
        request->method = line.substr(0, space);
        // For "POST /a HTTP/1.1" the spaces are at 4 and 7, so this takes 7 - 4 - 1 = 2
        // characters, "/a".
        request->path = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
        request->headers = headers;
        request->body = data->substr(headerEnd + 4, length);
        request->gzipped = headers.find("\r\ncontent-encoding: gzip\r\n") != std::string::npos;
        if (request->gzipped) request->body = Gunzip(request->body);
        // Uses the length as sent, not the size of the unpacked body, because data holds the raw
        // bytes.
        data->erase(0, headerEnd + 4 + length);
        return true;
      }
    }
    std::size_t n = connection.Read(buffer, sizeof buffer);
    if (n == 0) return false;
    data->append(buffer, n);
  }
  return false;
}

const TestCertificates* TestCertificates::Get(std::string* error) {
  static std::string failure;
  // A function-local static, so the commands run once, on the first call. A failure is kept as
  // well: later calls return null with the same message.
  static const std::optional<TestCertificates> made = []() -> std::optional<TestCertificates> {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run side by side out of each other's folder.
    const fs::path dir = fs::path(::testing::TempDir()) / fmt::format("dicetrail_tls_{}", getpid());
    fs::create_directories(dir);
    // Static because an atexit handler cannot capture. It is constructed before the handler is
    // registered, so it is destroyed only after the handler has run.
    static std::string made;
    made = dir.string();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    auto file = [&](std::string_view name) { return (dir / name).string(); };
    auto run = [&](const std::string& command) {
      if (std::system((command + " >/dev/null 2>&1").c_str()) == 0) return true;
      failure = "failed: " + command;
      return false;
    };
    const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    auto makeCa = [&](std::string_view name) {
      return run(fmt::format(
          "openssl req -x509 {} -keyout {} -out {} -days 2 -subj '/CN=dicetrail test {}' "
          "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign",
          key, file(fmt::format("{}.key", name)), file(fmt::format("{}.pem", name)), name));
    };
    // Creates a key and signing request, then has the named CA sign it, so that CA must exist
    // already. The temporary stream closes at the end of its statement, which puts the extension
    // file on disk before openssl reads it.
    auto makeLeaf = [&](std::string_view name, std::string_view ca, std::string_view names) {
      std::ofstream(file(fmt::format("{}.ext", name)))
          << "subjectAltName=" << names << "\nextendedKeyUsage=serverAuth\n";
      return run(fmt::format("openssl req {} -keyout {} -out {} -subj '/CN={}'", key,
                             file(fmt::format("{}.key", name)), file(fmt::format("{}.csr", name)),
                             name)) &&
             run(fmt::format("openssl x509 -req -in {} -CA {} -CAkey {} -CAcreateserial -out {} "
                             "-days 2 -extfile {}",
                             file(fmt::format("{}.csr", name)), file(fmt::format("{}.pem", ca)),
                             file(fmt::format("{}.key", ca)), file(fmt::format("{}.pem", name)),
                             file(fmt::format("{}.ext", name))));
    };
    // Stops at the first failing command, so failure names that one.
    if (!makeCa("ca") || !makeCa("rogue-ca") ||
        !makeLeaf("server", "ca", "IP:127.0.0.1,DNS:localhost") ||
        !makeLeaf("other-host", "ca", "DNS:collector.example") ||
        !makeLeaf("untrusted", "rogue-ca", "IP:127.0.0.1,DNS:localhost")) {
      return std::nullopt;
    }
    auto tls = [&](std::string_view name) {
      return TestHttpServer::Tls{file(fmt::format("{}.pem", name)),
                                 file(fmt::format("{}.key", name))};
    };
    // other-host differs from server in the names it covers, untrusted in its issuer, so a test
    // can provoke either refusal separately.
    return TestCertificates{file("ca.pem"), tls("server"), tls("other-host"), tls("untrusted")};
  }();
  if (!made) *error = failure;
  return made ? &*made : nullptr;
}

}  // namespace dt

#pragma once
// A one-connection-at-a-time HTTP or HTTPS collector on 127.0.0.1 for tests: records each
// request (a gzip body unpacked) and answers with scripted replies, faults included.
// Connections are kept alive between requests.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace dt {

class TestHttpServer {
 public:
  enum class Fault {
    kNone,
    kHang,      // reads the request and never replies, until the client goes away
    kCutOff,    // the reply stops in the middle of its body and the connection closes
    kSlow,      // the reply comes a byte at a time, a few milliseconds apart
    kHugeBody,  // the reply announces 1 GB of body and sends until the client stops reading
  };
  struct Reply {
    Reply(int status = 200, Fault fault = Fault::kNone, std::string location = {})
        : status(status), fault(fault), location(std::move(location)) {}
    int status;
    Fault fault;
    std::string location;  // a Location header, when not empty
  };
  struct Tls {
    std::string certificateFile;  // PEM, the chain the server presents
    std::string keyFile;
  };
  struct Config {
    std::vector<Reply> replies{Reply{}};  // in turn, repeating the last
    std::optional<Tls> tls;               // https when set
    bool acceptGzip = false;              // replies say "Accept-Encoding: gzip"
  };
  struct Request {
    std::string method;
    std::string path;
    std::string headers;  // as received, lower-cased
    std::string body;     // unpacked when it came gzip-encoded
    bool gzipped = false;
    int connection = 0;  // which connection brought it, counting from 1
  };

  // Plain http replying with statuses in turn; a status of 0 never replies (Fault::kHang).
  explicit TestHttpServer(std::vector<int> statuses = {200});
  explicit TestHttpServer(Config config);
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  [[nodiscard]] int Port() const { return port_; }
  // http:// or https://127.0.0.1:port followed by path.
  [[nodiscard]] std::string Url(std::string_view path) const;
  // True once at least count requests have arrived; false if timeout passes first.
  [[nodiscard]] bool WaitForRequests(std::size_t count,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(20));
  [[nodiscard]] std::vector<Request> Requests() const;
  // TLS handshakes that failed (the client refused the certificate, say).
  [[nodiscard]] int FailedHandshakes() const { return failedHandshakes_; }

  // A local port nothing listens on (connections to it are refused).
  [[nodiscard]] static int UnusedPort();

 private:
  class Connection;
  void Run();
  void Serve(Connection& connection, int number, std::size_t* served);
  bool ReadRequest(Connection& connection, std::string* buffer, Request* request);

  Config config_;
  void* tlsContext_ = nullptr;  // SSL_CTX
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> failedHandshakes_{0};
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Request> requests_;
  std::thread thread_;
};

// Certificates made for the test run with the openssl command (once per process, in the test
// temporary folder): a test CA, a server certificate for 127.0.0.1 signed by it, one for
// another host signed by it, and one for 127.0.0.1 signed by a CA that nobody trusts.
struct TestCertificates {
  std::string caFile;          // trust this to accept `server`
  TestHttpServer::Tls server;  // 127.0.0.1 and localhost
  TestHttpServer::Tls otherHost;
  TestHttpServer::Tls untrusted;
  // Nothing when the openssl command failed; *error then says why.
  [[nodiscard]] static const TestCertificates* Get(std::string* error);
};

}  // namespace dt

#pragma once
// A minimal blocking HTTP/1.1 POST over a plain TCP socket, for the analytics uploader.
// Only http:// URLs: there is no TLS library in the engine.

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace dt {

struct HttpUrl {
  std::string host;
  int port = 80;
  std::string path = "/";
};

class HttpPost {
 public:
  struct Result {
    int status = 0;     // HTTP status code; 0 when no reply was read
    std::string error;  // why there is no reply, or the reply could not be read
    [[nodiscard]] bool Ok() const { return status >= 200 && status < 300; }
  };

  // Parses "http://host[:port][/path]" (host may be a bracketed IPv6 literal). On failure
  // returns nothing and says why in *error; https:// is refused.
  [[nodiscard]] static std::optional<HttpUrl> ParseUrl(std::string_view url, std::string* error);

  // Posts body and reads the reply status. timeout bounds the connect and each wait for
  // data. When *cancel becomes true the request is abandoned within about 50 ms.
  [[nodiscard]] static Result Send(const HttpUrl& url, std::string_view contentType,
                                   std::string_view body, std::chrono::milliseconds timeout,
                                   const std::atomic<bool>* cancel = nullptr);
};

}  // namespace dt

#pragma once
// Posts analytics batches to the collector with libcurl, on the uploader's own thread. One
// connection is kept alive between posts; a post in flight can be abandoned at once from any
// thread, whatever the network is doing (name lookup included).

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dt {

class AnalyticsUploader {
 public:
  struct Options {
    std::string url;
    std::string testCaFile;  // trusted besides the system's CA store; empty: the store alone
    std::chrono::milliseconds resolveTimeout{5000};
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds requestTimeout{15000};
  };

  struct Result {
    int status = 0;     // HTTP status code; 0 when no reply was read
    std::string error;  // why there is no usable reply
    [[nodiscard]] bool Ok() const { return status >= 200 && status < 300 && error.empty(); }
  };

  // Why url cannot be posted to, or nothing: only http:// and https:// URLs with a host and
  // without credentials, spaces or control characters (curl's own URL parser decides).
  [[nodiscard]] static std::optional<std::string> CheckUrl(std::string_view url);

  explicit AnalyticsUploader(Options options);
  ~AnalyticsUploader();
  AnalyticsUploader(const AnalyticsUploader&) = delete;
  AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

  // Posts a JSON body and waits for the reply's status. The body goes gzip-compressed once the
  // collector has said, with an Accept-Encoding reply header, that it takes gzip (a 415 reply
  // to a compressed body turns compression off again).
  [[nodiscard]] Result Post(std::string_view json);
  // Any thread: makes the post in flight, and every later one, return "cancelled" at once.
  void Cancel();
  [[nodiscard]] bool Compressing() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dt

/*
 * Sends JSON bodies by HTTP POST, one at a time, over a curl easy handle driven by a multi handle,
 * whose poll another thread can interrupt. The constructor sets the options that last; Post adds
 * the body and headers, clears the state of the previous reply and lets Perform run the transfer.
 * Curl's callbacks note in Impl what Perform needs for the lookup deadline and what Post needs to
 * judge the reply. Two flags outlive a post: cancelled, which stays set for good, and compress,
 * which carries what one reply said over to the next body.
 */
#include "platform/AnalyticsUploader.h"

#include <curl/curl.h>
#include <fmt/format.h>
#include <sys/socket.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cctype>
#include <mutex>

namespace dt {
namespace {

using Clock = std::chrono::steady_clock;

// Replies are only read for their status; a longer body ends the transfer (the status stands).
constexpr std::size_t kMaxReplyBytes = 64 * 1024;
// The longest wait in curl's poll: a Cancel wakes it anyway, this only bounds a missed wake-up.
constexpr std::chrono::milliseconds kMaxPollWait{1000};

// Both the constructor and the static CheckUrl come through here, so curl is initialised once
// whichever runs first, even on different threads.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool ContainsGzipToken(std::string_view value) {
  std::string lower(value);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("gzip") != std::string::npos;
}

std::string Gzip(std::string_view data) {
  z_stream stream{};
  // 15 window bits plus 16: a gzip wrapper instead of zlib's.
  int rc = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  assert(rc == Z_OK);
  (void)rc;
  // deflateBound gives room for the worst case, so the single deflate call below can finish the
  // stream without a loop.
  std::string out(deflateBound(&stream, data.size()), '\0');
  // zlib's input pointer is not const in its default declaration, but deflate only reads through
  // it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  rc = deflate(&stream, Z_FINISH);
  assert(rc == Z_STREAM_END);
  // Cuts the buffer from the worst-case size to the bytes actually written.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

// Curl holds raw pointers to this object and to errorText, so it must stay at one address for as
// long as the easy handle exists.
struct AnalyticsUploader::Impl {
  Options options;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  std::atomic<bool> cancelled{false};
  std::atomic<bool> compress{false};

  // The post in flight, touched only by curl's callbacks on the posting thread.
  bool resolved = false;  // a socket was opened or a kept-alive one reused
  // Post resets these fields before each transfer; the callbacks only add to them or set them.
  std::size_t replyBytes = 0;
  bool replyTooLong = false;
  bool replyAcceptsGzip = false;

  // Curl asks for a socket only once it has an address, so this call shows that the name lookup is
  // over. Replacing curl's default means creating the socket here; SOCK_CLOEXEC keeps it from
  // being inherited by programs the process starts.
  static curl_socket_t OpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
    static_cast<Impl*>(self)->resolved = true;
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  }
  // A reused connection opens no socket, so OpenSocket is not called for it. Curl calls this one
  // when the connection is ready and the request is about to go out, which covers that case.
  static int ConnectionReady(void* self, char*, char*, int, int) {
    static_cast<Impl*>(self)->resolved = true;
    return CURL_PREREQFUNC_OK;
  }
  static std::size_t Write(char*, std::size_t size, std::size_t count, void* self) {
    Impl& impl = *static_cast<Impl*>(self);
    impl.replyBytes += size * count;
    // The limit applies to the sum over all calls: 65536 bytes pass, one more ends the transfer.
    // Returning fewer bytes than were given makes curl report CURLE_WRITE_ERROR, and replyTooLong
    // tells Post that this was the cause.
    if (impl.replyBytes <= kMaxReplyBytes) return size * count;
    impl.replyTooLong = true;
    return 0;  // ends the transfer
  }
  // Curl passes one header line per call, without a terminating NUL. Header names are
  // case-insensitive, hence the lowering. The full size has to be returned even for lines of no
  // interest, or curl aborts the transfer.
  static std::size_t Header(char* data, std::size_t size, std::size_t count, void* self) {
    std::string_view line(data, size * count);
    constexpr std::string_view kName = "accept-encoding:";
    if (line.size() > kName.size()) {
      std::string name(line.substr(0, kName.size()));
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (name == kName && ContainsGzipToken(line.substr(kName.size()))) {
        static_cast<Impl*>(self)->replyAcceptsGzip = true;
      }
    }
    return size * count;
  }

  void SetUp() {
    InitCurlOnce();
    multi = curl_multi_init();
    easy = curl_easy_init();
    assert(multi && easy);
    curl_easy_setopt(easy, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirected POST would be re-sent somewhere else, perhaps as a GET: a 3xx is a failure.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // The first option checks the certificate chain, the second that the certificate was issued
    // for this host.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.testCaFile.empty())
      curl_easy_setopt(easy, CURLOPT_CAINFO, options.testCaFile.c_str());
    // Keeps curl from using signals for timeouts, which does not suit a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Leave a name lookup that is still running behind instead of waiting for it on cleanup.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(options.connectTimeout.count()));
    // Covers the whole transfer, from lookup to the end of the reply. The separate limit on the
    // lookup is kept by Perform.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.requestTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "dicetrail");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Impl::OpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Impl::ConnectionReady);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    // Proxies come from the usual environment variables (http_proxy, https_proxy, no_proxy),
    // which curl reads when no proxy is set here.
  }

  // Runs the transfer that was added to multi to its end; returns curl's result, or sets
  // *error when it was abandoned.
  CURLcode Perform(std::string* error) {
    const Clock::time_point start = Clock::now();
    while (true) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      // Only one easy handle is ever added, so the first finished message belongs to this post.
      // Reading it before the cancelled check lets a transfer that has just completed keep its
      // result.
      while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) return message->data.result;
      }
      if (cancelled) {
        *error = "cancelled";
        return CURLE_ABORTED_BY_CALLBACK;
      }
      std::chrono::milliseconds wait = kMaxPollWait;
      // Once a callback has set resolved, the lookup deadline no longer applies and curl's own
      // timeouts take over.
      if (!resolved) {
        auto left = options.resolveTimeout -
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (left.count() <= 0) {
          *error = fmt::format("name lookup timed out after {} ms", options.resolveTimeout.count());
          return CURLE_OPERATION_TIMEDOUT;
        }
        wait = std::min(wait, left);
      }
      // The poll lasts for the shortest of the limits: with 300 ms left for the lookup and a curl
      // timer due in 200 ms, it waits 200 ms. Curl gives -1 when it has no timer, which must not
      // be taken as a wait.
      long curlWait = -1;
      curl_multi_timeout(multi, &curlWait);
      if (curlWait >= 0) wait = std::min(wait, std::chrono::milliseconds(curlWait));
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
  }
};

std::optional<std::string> AnalyticsUploader::CheckUrl(std::string_view url) {
  InitCurlOnce();
  CURLU* parsed = curl_url();
  std::string text(url);
  std::optional<std::string> problem;
  // Rebuilding from c_str stops at the first NUL, so a difference in length reveals one. Curl
  // would read only the text before it and check a shorter URL than the caller gave.
  if (text.size() != std::string(text.c_str()).size()) {
    problem = "the URL holds a NUL character";
  } else if (CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, text.c_str(), 0); rc != CURLUE_OK) {
    problem = fmt::format("not a usable URL ({})", curl_url_strerror(rc));
  } else {
    // A part that is absent makes curl_url_get fail and comes back empty. The string belongs to
    // curl and is released with curl_free, which accepts null.
    auto part = [&](CURLUPart which) {
      char* value = nullptr;
      std::string result;
      if (curl_url_get(parsed, which, &value, 0) == CURLUE_OK && value) result = value;
      curl_free(value);
      return result;
    };
    const std::string scheme = part(CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https") {
      problem = "only http:// and https:// URLs are supported";
    } else if (part(CURLUPART_HOST).empty()) {
      problem = "the URL has no host";
    } else if (!part(CURLUPART_USER).empty() || !part(CURLUPART_PASSWORD).empty()) {
      problem = "credentials in the URL are not supported";
    }
  }
  curl_url_cleanup(parsed);
  return problem;
}

AnalyticsUploader::AnalyticsUploader(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  // SetUp reads the URL and the timeouts from options, so they must be in place first. The URL is
  // not checked here; CheckUrl is a separate call.
  impl_->SetUp();
}

AnalyticsUploader::~AnalyticsUploader() {
  curl_easy_cleanup(impl_->easy);
  curl_multi_cleanup(impl_->multi);
}

void AnalyticsUploader::Cancel() {
  // The flag is set before the wake-up, so a poll that returns because of it finds the flag. A
  // wake-up sent just before the poll starts is kept and ends that poll at once.
  impl_->cancelled = true;
  curl_multi_wakeup(impl_->multi);
}

bool AnalyticsUploader::Compressing() const {
  // Tells how the next post would be sent, not how the last one was.
  return impl_->compress;
}

AnalyticsUploader::Result AnalyticsUploader::Post(std::string_view json) {
  Impl& impl = *impl_;
  Result result;
  if (impl.cancelled) {
    result.error = "cancelled";
    return result;
  }
  // Read once, so that the body, its Content-Encoding header and the 415 check below agree.
  const bool compressed = impl.compress;
  const std::string body = compressed ? Gzip(json) : std::string(json);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  // No "Expect: 100-continue" round trip before a large body.
  headers = curl_slist_append(headers, "Expect:");
  if (compressed) headers = curl_slist_append(headers, "Content-Encoding: gzip");
  curl_easy_setopt(impl.easy, CURLOPT_HTTPHEADER, headers);
  // Curl keeps the pointer and does not copy, so body must live until the transfer is over. The
  // explicit size is needed because gzip data can contain NUL bytes.
  curl_easy_setopt(impl.easy, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(impl.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  // Without this reset a second post would count as resolved from the start and its lookup would
  // have no deadline.
  impl.resolved = false;
  impl.replyBytes = 0;
  impl.replyTooLong = false;
  impl.replyAcceptsGzip = false;
  impl.errorText[0] = '\0';

  curl_multi_add_handle(impl.multi, impl.easy);
  CURLcode code = impl.Perform(&result.error);
  // Removing the handle also stops a transfer that Perform abandoned. It comes before the headers
  // are freed, since curl may use them until then; the connection can stay in the multi handle for
  // the next post.
  curl_multi_remove_handle(impl.multi, impl.easy);
  curl_easy_setopt(impl.easy, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);
  // Perform fills the error only when it gave up by itself; failures found by curl arrive in code.
  if (!result.error.empty()) return result;

  long status = 0;
  curl_easy_getinfo(impl.easy, CURLINFO_RESPONSE_CODE, &status);
  // A 200 reply with a 100 KB body ends in a write error but still counts as 200. A connection
  // lost halfway through the body gives an error and leaves status at 0. HTTP failures such as 404
  // are returned as a status, with no error text.
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && impl.replyTooLong && status != 0)) {
    result.status = static_cast<int>(status);
  } else {
    result.error =
        impl.errorText[0] != '\0' ? std::string(impl.errorText) : curl_easy_strerror(code);
  }
  if (impl.replyAcceptsGzip) impl.compress = true;
  // Comes last so that it wins: a 415 to a compressed body turns compression off even if the same
  // reply lists gzip.
  if (compressed && status == 415) impl.compress = false;
  return result;
}

}  // namespace dt

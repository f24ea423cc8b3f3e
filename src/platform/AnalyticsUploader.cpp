/*
 * Posts JSON bodies to one HTTP endpoint through a libcurl that is opened at run time. CheckUrl
 * has to succeed before an uploader is made, because it loads the function table that the other
 * code reaches through Curl(). Each uploader owns one easy and one multi handle, set up once and
 * used again for each Post, so a connection can be kept alive between posts. Post fills in the
 * request, lets Perform drive it, and turns what the callbacks noted in Impl into a status or an
 * error. Whether bodies are gzipped is learnt from the replies and remembered for later posts.
 * Cancel sets a flag and wakes the poll, ending the post in flight and refusing later ones.
 */
#include "platform/AnalyticsUploader.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <fmt/format.h>
#include <sys/socket.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cctype>
#include <mutex>
#include <type_traits>

namespace dt {
namespace {

using Clock = std::chrono::steady_clock;

// Replies are only read for their status; a longer body ends the transfer (the status stands).
constexpr std::size_t kMaxReplyBytes = 64 * 1024;
// The longest wait in curl's poll: a Cancel wakes it anyway, this only bounds a missed wake-up.
constexpr std::chrono::milliseconds kMaxPollWait{1000};

// libcurl is opened when an analytics endpoint is first used, not linked: a run without one
// never maps it, nor the TLS and other libraries it brings with it.
struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_free) free = nullptr;
  decltype(&curl_url_get) url_get = nullptr;
  decltype(&curl_url_strerror) url_strerror = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_timeout) multi_timeout = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;

  // Null where libcurl cannot be opened or lacks a function; *error then says why.
  static const CurlLibrary* Load(std::string* error) {
    // Declared before loaded, whose initialiser writes to it. The text stays for later calls, so
    // each caller that passes an error pointer gets the same reason.
    static std::string problem;
    // A static local initialiser runs once, even when several threads call at the same time. A
    // failure is therefore remembered too: the library is not tried again in this process.
    static const CurlLibrary* loaded = []() -> const CurlLibrary* {
      // RTLD_NOW makes unresolved symbols fail here, where the reason can be reported, and not at
      // a later call. RTLD_LOCAL keeps curl's symbols out of later lookups by other libraries. The
      // handle stays open, since the table's pointers lead into the library.
      void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        const char* reason = dlerror();
        problem = reason ? reason : "libcurl.so.4 cannot be opened";
        return nullptr;
      }
      static CurlLibrary library;
      bool complete = true;
      // Takes the member by reference, so that dlsym's untyped result is cast to that member's own
      // function type. The search goes on after a miss; with several missing, problem names the
      // last one.
      auto find = [&](auto& function, const char* name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (!function) {
          problem = std::string("libcurl has no ") + name;
          complete = false;
        }
      };
      find(library.global_init, "curl_global_init");
      find(library.easy_strerror, "curl_easy_strerror");
      find(library.easy_getinfo, "curl_easy_getinfo");
      find(library.slist_free_all, "curl_slist_free_all");
      find(library.easy_setopt, "curl_easy_setopt");
      find(library.multi_remove_handle, "curl_multi_remove_handle");
      find(library.multi_add_handle, "curl_multi_add_handle");
      find(library.slist_append, "curl_slist_append");
      find(library.multi_wakeup, "curl_multi_wakeup");
      find(library.multi_cleanup, "curl_multi_cleanup");
      find(library.easy_cleanup, "curl_easy_cleanup");
      find(library.url_cleanup, "curl_url_cleanup");
      find(library.free, "curl_free");
      find(library.url_get, "curl_url_get");
      find(library.url_strerror, "curl_url_strerror");
      find(library.url_set, "curl_url_set");
      find(library.url, "curl_url");
      find(library.multi_poll, "curl_multi_poll");
      find(library.multi_timeout, "curl_multi_timeout");
      find(library.multi_info_read, "curl_multi_info_read");
      find(library.multi_perform, "curl_multi_perform");
      find(library.easy_init, "curl_easy_init");
      find(library.multi_init, "curl_multi_init");
      if (!complete) return nullptr;
      // Reached once per process at most, and before Load has handed the table to any caller, so
      // no handle can be made ahead of it.
      library.global_init(CURL_GLOBAL_DEFAULT);
      return &library;
    }();
    if (!loaded && error) *error = problem;
    return loaded;
  }
};

// The library once CheckUrl has found it; every uploader is made after that check.
const CurlLibrary& Curl() {
  const CurlLibrary* library = CurlLibrary::Load(nullptr);
  assert(library);
  return *library;
}

// Matches in any letter case and anywhere in the value, so "br, GZIP" counts.
bool ContainsGzipToken(std::string_view value) {
  std::string lower(value);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("gzip") != std::string::npos;
}

// Compresses in a single deflate call. deflateBound gives the largest size the result can have, so
// Z_FINISH reaches the end of the stream without a loop to grow the buffer; the string is then cut
// to the bytes really written.
std::string Gzip(std::string_view data) {
  z_stream stream{};
  // 15 window bits plus 16: a gzip wrapper instead of zlib's.
  int rc = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  assert(rc == Z_OK);
  (void)rc;
  std::string out(deflateBound(&stream, data.size()), '\0');
  // zlib's next_in is not const by default, but deflate only reads through it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  rc = deflate(&stream, Z_FINISH);
  assert(rc == Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

// Lives on the heap behind impl_, so its address stays the same. curl depends on that: it keeps
// this as the callbacks' argument and writes into errorText.
struct AnalyticsUploader::Impl {
  Options options;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  // Set from Cancel while Perform may be running on another thread. Nothing sets it back, so a
  // cancelled uploader stays cancelled.
  std::atomic<bool> cancelled{false};
  // Starts false, so the first body goes out plain. It outlives the single post, unlike the reply
  // fields below.
  std::atomic<bool> compress{false};

  // The post in flight, touched only by curl's callbacks on the posting thread.
  bool resolved = false;  // a socket was opened or a kept-alive one reused
  std::size_t replyBytes = 0;
  bool replyTooLong = false;
  bool replyAcceptsGzip = false;

  // curl asks for a socket once it has an address to connect to, which shows that the name lookup
  // is over. SOCK_CLOEXEC keeps the socket from programs this process may start.
  static curl_socket_t OpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
    static_cast<Impl*>(self)->resolved = true;
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  }
  // Runs when a connection is ready to carry the request, a reused one included. OpenSocket is not
  // called for a reused connection, so without this the lookup limit would go on running against a
  // post that needs no lookup.
  static int ConnectionReady(void* self, char*, char*, int, int) {
    static_cast<Impl*>(self)->resolved = true;
    return CURL_PREREQFUNC_OK;
  }
  // Counts the body and throws it away. A total of exactly 65536 bytes passes; one more byte sets
  // replyTooLong and returns 0, which curl reports as CURLE_WRITE_ERROR. Post uses the flag to
  // tell this from a real failure.
  static std::size_t Write(char*, std::size_t size, std::size_t count, void* self) {
    Impl& impl = *static_cast<Impl*>(self);
    impl.replyBytes += size * count;
    if (impl.replyBytes <= kMaxReplyBytes) return size * count;
    impl.replyTooLong = true;
    return 0;  // ends the transfer
  }
  // Gets one header line at a time, not NUL-terminated, hence the explicit length. Any return
  // value other than the full size would end the transfer, so lines of no interest return it too.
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
    multi = Curl().multi_init();
    easy = Curl().easy_init();
    assert(multi && easy);
    Curl().easy_setopt(easy, CURLOPT_URL, options.url.c_str());
    Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirected POST would be re-sent somewhere else, perhaps as a GET: a 3xx is a failure.
    Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.testCaFile.empty())
      Curl().easy_setopt(easy, CURLOPT_CAINFO, options.testCaFile.c_str());
    // Stops curl from using signals for its timeouts, which could hit other threads.
    Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Leave a name lookup that is still running behind instead of waiting for it on cleanup.
    Curl().easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    Curl().easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                       static_cast<long>(options.connectTimeout.count()));
    Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.requestTimeout.count()));
    Curl().easy_setopt(easy, CURLOPT_USERAGENT, "dicetrail");
    Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    Curl().easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Impl::OpenSocket);
    Curl().easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    Curl().easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Impl::ConnectionReady);
    Curl().easy_setopt(easy, CURLOPT_PREREQDATA, this);
    Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::Write);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, this);
    Curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::Header);
    Curl().easy_setopt(easy, CURLOPT_HEADERDATA, this);
    // Proxies come from the usual environment variables (http_proxy, https_proxy, no_proxy),
    // which curl reads when no proxy is set here.
  }

  // Runs the transfer that was added to multi to its end; returns curl's result, or sets
  // *error when it was abandoned.
  CURLcode Perform(std::string* error) {
    const Clock::time_point start = Clock::now();
    while (true) {
      int running = 0;
      Curl().multi_perform(multi, &running);
      int left = 0;
      // A finished transfer is looked for before cancellation and the lookup limit, so a reply
      // that is already complete still counts. Only one easy handle is ever added, so a DONE
      // message is about this post.
      while (CURLMsg* message = Curl().multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) return message->data.result;
      }
      if (cancelled) {
        *error = "cancelled";
        return CURLE_ABORTED_BY_CALLBACK;
      }
      // The wait is the smallest of three limits. With a resolveTimeout of 5000 ms, 4700 ms gone
      // and no socket yet, 1000 drops to 300; if curl wants to run again in 200 ms, the poll lasts
      // at most 200.
      std::chrono::milliseconds wait = kMaxPollWait;
      if (!resolved) {
        auto left = options.resolveTimeout -
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (left.count() <= 0) {
          *error = fmt::format("name lookup timed out after {} ms", options.resolveTimeout.count());
          return CURLE_OPERATION_TIMEDOUT;
        }
        wait = std::min(wait, left);
      }
      // curl leaves -1 here when it has no timer pending; 0 means it wants to run at once, and the
      // poll then returns without waiting.
      long curlWait = -1;
      Curl().multi_timeout(multi, &curlWait);
      if (curlWait >= 0) wait = std::min(wait, std::chrono::milliseconds(curlWait));
      Curl().multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
  }
};

// Returns nothing for a usable URL, otherwise the reason. Loading comes first because Curl()
// asserts that the library is there.
std::optional<std::string> AnalyticsUploader::CheckUrl(std::string_view url) {
  std::string unavailable;
  if (!CurlLibrary::Load(&unavailable)) return "libcurl cannot be loaded (" + unavailable + ")";
  CURLU* parsed = Curl().url();
  std::string text(url);
  std::optional<std::string> problem;
  if (text.size() != std::string(text.c_str()).size()) {
    problem = "the URL holds a NUL character";
  } else if (CURLUcode rc = Curl().url_set(parsed, CURLUPART_URL, text.c_str(), 0);
             rc != CURLUE_OK) {
    problem = fmt::format("not a usable URL ({})", Curl().url_strerror(rc));
  } else {
    // A part that the URL lacks comes back as an empty string. curl allocates the value, so curl's
    // own free has to release it.
    auto part = [&](CURLUPart which) {
      char* value = nullptr;
      std::string result;
      if (Curl().url_get(parsed, which, &value, 0) == CURLUE_OK && value) result = value;
      Curl().free(value);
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
  Curl().url_cleanup(parsed);
  return problem;
}

AnalyticsUploader::AnalyticsUploader(Options options) : impl_(std::make_unique<Impl>()) {
  // SetUp reads the URL and timeouts from options, so they must be in place first.
  impl_->options = std::move(options);
  impl_->SetUp();
}

AnalyticsUploader::~AnalyticsUploader() {
  Curl().easy_cleanup(impl_->easy);
  Curl().multi_cleanup(impl_->multi);
}

void AnalyticsUploader::Cancel() {
  // The flag goes first: a Perform woken by the next line must find it set, or it would go back to
  // polling.
  impl_->cancelled = true;
  Curl().multi_wakeup(impl_->multi);
}

bool AnalyticsUploader::Compressing() const {
  return impl_->compress;
}

AnalyticsUploader::Result AnalyticsUploader::Post(std::string_view json) {
  Impl& impl = *impl_;
  Result result;
  if (impl.cancelled) {
    result.error = "cancelled";
    return result;
  }
  // Read once, so that the body, the Content-Encoding header and the 415 check below agree on how
  // this post was sent.
  const bool compressed = impl.compress;
  const std::string body = compressed ? Gzip(json) : std::string(json);
  curl_slist* headers = Curl().slist_append(nullptr, "Content-Type: application/json");
  // No "Expect: 100-continue" round trip before a large body.
  headers = Curl().slist_append(headers, "Expect:");
  if (compressed) headers = Curl().slist_append(headers, "Content-Encoding: gzip");
  Curl().easy_setopt(impl.easy, CURLOPT_HTTPHEADER, headers);
  // curl keeps this pointer without copying, so body has to live until the transfer is over. The
  // size is given separately because gzip data may contain zero bytes.
  Curl().easy_setopt(impl.easy, CURLOPT_POSTFIELDS, body.data());
  Curl().easy_setopt(impl.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  impl.resolved = false;
  impl.replyBytes = 0;
  impl.replyTooLong = false;
  impl.replyAcceptsGzip = false;
  impl.errorText[0] = '\0';

  Curl().multi_add_handle(impl.multi, impl.easy);
  CURLcode code = impl.Perform(&result.error);
  // Also drops a transfer that Perform abandoned, and leaves the easy handle free to be added
  // again by the next post.
  Curl().multi_remove_handle(impl.multi, impl.easy);
  // The easy handle still points at the list, so it is detached before the list is freed.
  Curl().easy_setopt(impl.easy, CURLOPT_HTTPHEADER, nullptr);
  Curl().slist_free_all(headers);
  if (!result.error.empty()) return result;

  long status = 0;
  Curl().easy_getinfo(impl.easy, CURLINFO_RESPONSE_CODE, &status);
  // Any HTTP status counts as a result here, 500 as much as 200; error is for posts that brought
  // no usable reply. An overlong body keeps its status, provided one had arrived.
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && impl.replyTooLong && status != 0)) {
    result.status = static_cast<int>(status);
  } else {
    result.error =
        impl.errorText[0] != '\0' ? std::string(impl.errorText) : Curl().easy_strerror(code);
  }
  if (impl.replyAcceptsGzip) impl.compress = true;
  // Comes after the line above so that a 415 wins: a server may refuse a gzipped body and still
  // list gzip in the same reply. A 415 to a plain body says nothing about gzip and changes nothing
  // here.
  if (compressed && status == 415) impl.compress = false;
  return result;
}

}  // namespace dt

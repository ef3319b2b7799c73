// Fetching the feed over HTTP(S) with libcurl, bounded in time and size and cancellable.

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "services/updater.h"

namespace tavrin {
namespace {

// These two values choose the download for every check made through CheckForUpdatesFromURLs: with
// "linux" and "amd64" the first key tried is "linux-x86_64". The User-Agent header uses them too,
// even when fetchUpdateFeed is called with another system.
constexpr std::string_view kOperatingSystem = "linux";
constexpr std::string_view kArchitecture = "amd64";
// The type must be long, because curl_easy_setopt is variadic and reads numeric options as long.
constexpr long kMaxRedirects = 10;

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
  void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

// The first words of the errors UpdateProblemOf tells apart.
constexpr std::string_view kCancelled = "update check cancelled";
constexpr std::string_view kTransportPrefix = "GET ";
constexpr std::string_view kStatusPrefix = "HTTP ";

Error cancelled() {
  return Fail(std::string(kCancelled));
}

// Global setup has to come before other libcurl use. call_once makes checks starting together on
// several threads wait until it is done.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Collects the body up to the limit; a longer body is cut there and the transfer stopped.
struct BodySink {
  std::string bytes;
  bool cut = false;

  // libcurl calls this through a C function pointer, so it is static and gets its sink through
  // `self`. Returning less than was offered makes libcurl stop with CURLE_WRITE_ERROR, and `cut`
  // lets fetchUpdateFeed recognise that this stop was intended.
  static size_t write(char* data, size_t size, size_t count, void* self) {
    auto& sink = *static_cast<BodySink*>(self);
    const size_t offered = size * count;
    // The subtraction cannot wrap, since the sink never holds more than the limit. With 1040000
    // bytes held and 16384 offered, room is 8576: that much is kept and the transfer ends. A body
    // of exactly the limit fits and is not marked as cut.
    const size_t room = kUpdateBodyLimit - sink.bytes.size();
    if (offered > room) {
      sink.bytes.append(data, room);
      sink.cut = true;
      return 0;  // anything beyond the limit is not read
    }
    sink.bytes.append(data, offered);
    return offered;
  }
};

// With no flags set, libcurl rejects an address without a scheme instead of guessing one. Checking
// before the request gives such an address its own message, which UpdateProblemOf does not take
// for a missing connection.
Status checkAddress(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed) return Fail("out of memory");
  const CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0);
  if (rc != CURLUE_OK) {
    return Fail("invalid feed address \"" + url + "\": " + curl_url_strerror(rc));
  }
  return {};
}

// curl_slist_append copies each line, so `agent` may go out of scope. When it fails it returns
// null and leaves the old list alone, which is why the list is freed by hand there. A null result
// means out of memory.
HeaderList requestHeaders() {
  const std::string agent =
      "User-Agent: Tavrin-" + std::string(kOperatingSystem) + "/" + std::string(AppVersion());
  curl_slist* list = nullptr;
  for (const char* line : {agent.c_str(), "Accept: application/json", "Cache-Control: no-cache"}) {
    curl_slist* grown = curl_slist_append(list, line);
    if (!grown) {
      curl_slist_free_all(list);
      return nullptr;
    }
    list = grown;
  }
  return HeaderList(list);
}

// Redirects may not leave HTTPS once a request started on it, so a checked peer
// cannot hand the answer over to an unchecked one.
const char* allowedRedirectProtocols(const std::string& url) {
  return url.starts_with("https://") ? "https" : "http,https";
}

// libcurl copies the address but keeps only pointers to the headers, the sink and errorText, so
// the caller must keep those alive during the transfer. CURLOPT_NOSIGNAL stops timeouts from using
// signals, which do not mix with threads.
Status configure(CURL* easy, const UpdateHttpClient& client, const std::string& url,
                 const curl_slist* headers, BodySink& sink, char* errorText) {
  bool ok = true;
  auto set = [&](CURLoption option, auto value) {
    // After the first failure the remaining options are not set, and the single check at the end
    // reports it.
    ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_HTTPGET, 1L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, allowedRedirectProtocols(url));
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, kMaxRedirects);
  set(CURLOPT_HTTPHEADER, headers);
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(client.Timeout.count()));
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_WRITEFUNCTION, &BodySink::write);
  set(CURLOPT_WRITEDATA, &sink);
  set(CURLOPT_ERRORBUFFER, errorText);
  if (!ok) return Fail("cannot set up the request for " + url);
  return {};
}

// Runs the transfer until it ends or the token is cancelled; a cancel wakes the wait at once.
Result<CURLcode> perform(CURLM* multi, CURL* easy, const std::stop_token& token) {
  // The callback may run on the thread that asks for the stop; curl_multi_wakeup is made to be
  // called from another thread. Its destructor waits for a callback in progress, so `multi` is not
  // used after this function returns.
  std::stop_callback wake(token, [multi] { curl_multi_wakeup(multi); });
  while (true) {
    if (token.stop_requested()) return cancelled();
    int running = 0;
    CURLMcode mc = curl_multi_perform(multi, &running);
    if (mc != CURLM_OK) return Fail(curl_multi_strerror(mc));
    int queued = 0;
    // Finished transfers are looked for before waiting, so a result is returned without another
    // poll. The code is copied out because the message is no longer valid once the handle is
    // removed.
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) return msg->data.result;
    }
    // Waits up to a second for network activity. A wake-up sent after the stop check but before
    // this call is not lost: it makes the poll return at once.
    mc = curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    if (mc != CURLM_OK) return Fail(curl_multi_strerror(mc));
  }
}

}  // namespace

Result<UpdateInfo> fetchUpdateFeed(std::stop_token token, const UpdateHttpClient& client,
                                   const std::string& url, std::string_view os,
                                   std::string_view arch) {
  initCurlOnce();
  if (Status valid = checkAddress(url); !valid) return valid.error();
  EasyHandle easy(curl_easy_init());
  MultiHandle multi(curl_multi_init());
  HeaderList headers = requestHeaders();
  if (!easy || !multi || !headers) return Fail("cannot create an HTTP request");

  BodySink sink;
  char errorText[CURL_ERROR_SIZE] = {};
  if (Status s = configure(easy.get(), client, url, headers.get(), sink, errorText); !s) {
    return s.error();
  }
  if (curl_multi_add_handle(multi.get(), easy.get()) != CURLM_OK) {
    return Fail("cannot start the request for " + url);
  }
  Result<CURLcode> done = perform(multi.get(), easy.get(), token);
  // The handle is taken out on every outcome, cancelling included, before either handle is
  // destroyed.
  curl_multi_remove_handle(multi.get(), easy.get());
  if (!done) return done.error();

  // A stop caused by BodySink reaching its limit is not a transport failure; the bytes kept go on
  // to the status check and the parser.
  const bool cutAtLimit = *done == CURLE_WRITE_ERROR && sink.cut;
  if (*done != CURLE_OK && !cutAtLimit) {
    const std::string detail = errorText[0] ? errorText : curl_easy_strerror(*done);
    return Fail(std::string(kTransportPrefix) + url + ": " + detail);
  }
  long status = 0;
  curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
  // libcurl reports a 404 as a completed transfer here, so the status needs its own test. After
  // redirects it is that of the last response.
  if (status < 200 || status > 299) {
    return Fail(std::string(kStatusPrefix) + std::to_string(status) + " from " + url);
  }
  return ParseUpdateFeed(sink.bytes, os, arch);
}

// Addresses are tried in order until one gives a usable feed; if none does, the last error is
// returned. The timeout applies to each address, so three silent ones at the default 12000 ms take
// about 36 seconds.
Result<UpdateInfo> CheckForUpdatesFromURLs(std::stop_token token, const UpdateHttpClient* client,
                                           const std::vector<std::string>& urls) {
  const UpdateHttpClient defaults;
  if (!client) client = &defaults;
  if (urls.empty()) return Fail("no update feed URLs configured");
  Error last = Fail("no update feed URLs configured");
  for (const std::string& url : urls) {
    // A cancelled fetch returns an ordinary error, so without this test the loop would start on
    // the next address.
    if (token.stop_requested()) return cancelled();
    Result<UpdateInfo> info = fetchUpdateFeed(token, *client, url, kOperatingSystem, kArchitecture);
    if (info) return info;
    last = info.error();
  }
  return last;
}

// The kind is read from the message text, so the wording of the errors above is part of the
// contract. "HTTP 503 from ..." gives ServerError, while timeouts and TLS failures start with "GET
// " and give NoConnection. Anything unrecognised, a failed request setup included, becomes
// BadAnswer.
UpdateProblem UpdateProblemOf(const Error& error) {
  const std::string_view message = error.message;
  if (message == kCancelled || message.starts_with(kTransportPrefix))
    return UpdateProblem::NoConnection;
  if (message.starts_with(kStatusPrefix)) return UpdateProblem::ServerError;
  return UpdateProblem::BadAnswer;
}

Result<UpdateInfo> CheckForUpdates(std::stop_token token) {
  const UpdateHttpClient client;
  return CheckForUpdatesFromURLs(token, &client, UpdateFeedURLs());
}

}  // namespace tavrin

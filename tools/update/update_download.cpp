/*
 * Fetches one URL into one local file through libcurl and builds the escaped URLs of listed paths.
 * Download blocks in curl_easy_perform, which hands body bytes and progress back to a Sink on
 * Download's stack; the Sink counts what it writes and notes why it stopped. Each call has its own
 * handle, Sink and descriptor. The outcome is judged in order: transfer code, HTTP status, then
 * the result of closing the file.
 */
#include "tools/update/update_download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "base/text/encoding.h"
#include "tools/update/curl_http_client.h"

namespace update {

namespace {

struct Sink {
  int fd = -1;
  uint64_t written = 0;
  uint64_t cap = 0;
  bool too_long = false;
  bool write_failed = false;
  // Borrowed from Download's arguments, as is `cancel`; both stay valid because the transfer ends
  // before Download returns.
  const PercentSink* percent = nullptr;
  const std::atomic<bool>* cancel = nullptr;

  // Returning less than n makes libcurl end the transfer. The cap is tested before writing: with
  // cap 100 and 90 written, a block of 10 still fits, while one of 20 writes nothing and sets
  // too_long.
  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* s = static_cast<Sink*>(self);
    const size_t n = size * count;
    if (s->written + n > s->cap) {
      s->too_long = true;
      return 0;
    }
    size_t done = 0;
    // write() may take only part of the block, so the rest is offered again.
    while (done < n) {
      const ssize_t w = ::write(s->fd, data + done, n - done);
      if (w <= 0) {
        s->write_failed = true;
        return 0;
      }
      done += static_cast<size_t>(w);
    }
    s->written += n;
    return n;
  }

  static int OnProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* s = static_cast<Sink*>(self);
    // Called at least once a second, also while no byte arrives.
    if (s->cancel != nullptr && s->cancel->load()) return 1;
    // The total is 0 while the length is unknown, which would divide by zero. 999 of 1000 bytes
    // reports 99, as the share is cut, not rounded.
    if (total > 0 && s->percent != nullptr && *s->percent) {
      const float share = static_cast<float>(now) / static_cast<float>(total) * 100.0f;
      (*s->percent)(share >= 100.0f ? 100u : static_cast<unsigned>(share));
    }
    return 0;
  }
};

bool UrlSafe(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string::npos;
}

}  // namespace

CurlDownloader::CurlDownloader() { curl_global_init(CURL_GLOBAL_DEFAULT); }

CurlDownloader& CurlDownloader::GetInstance() {
  // A function-local static is initialised once even with concurrent first callers, so
  // curl_global_init runs once here.
  static CurlDownloader* instance = new CurlDownloader();  // lives to the process's end
  return *instance;
}

std::string ListPathUrl(const std::wstring& folder_url, const std::wstring& path) {
  std::string out = WideToUtf8(folder_url);
  static const char kHex[] = "0123456789ABCDEF";
  // Bytes must be unsigned: a negative value shifted right would index before kHex. "\a b" becomes
  // "/a%20b", the space 0x20 giving digits 2 and 0.
  for (unsigned char c : WideToAnsi(path)) {
    if (c == '\\') c = '/';
    if (UrlSafe(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool CurlDownloader::Download(const std::string& url, const std::string& native_path, uint64_t max_bytes,
                              const DownloadLimits& limits, const PercentSink& percent, std::string* error,
                              const std::atomic<bool>* cancel) {
  if (!IsTrustedUrl(url)) {
    *error = "untrusted URL";
    return false;
  }
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    *error = "no transfer handle";
    return false;
  }
  Sink sink;
  sink.cap = max_bytes;
  sink.percent = &percent;
  sink.cancel = cancel;
  sink.fd = ::open(native_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (sink.fd < 0) {
    curl_easy_cleanup(curl);
    *error = "cannot write the file";
    return false;
  }
  char error_text[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.low_speed_bytes);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.low_speed_seconds);
  // Refuses an announced length above the cap early; OnBody's count also covers a body without
  // one.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Sink::OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Sink::OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  // The status lives in the handle, so it is read before the cleanup.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  const bool closed = ::close(sink.fd) == 0;
  if (code != CURLE_OK) {
    *error = sink.too_long || code == CURLE_FILESIZE_EXCEEDED ? "longer than listed" : (error_text[0] ? error_text : curl_easy_strerror(code));
    return false;
  }
  // libcurl reports an error page or an unfollowed redirect as a completed transfer, so the status
  // needs its own test.
  if (status != 200 && status != 304) {
    *error = "status " + std::to_string(status);
    return false;
  }
  if (!closed) {
    *error = "cannot write the file";
    return false;
  }
  return true;
}

}  // namespace update

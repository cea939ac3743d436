// The release's transfers: CurlDownloader fetches one file into the cache, capped at its
// listed size, with a connect time-out and a lowest speed, and reports its percentage;
// FetchUpdateFile and DownloadPass are the steps of the download job (UpdateManager).
//
// Only trusted URLs are fetched (https with a verified host, or http to this machine); no
// redirect is followed. A transfer is good when it completed with status 200 or 304; what it
// wrote stays in the cache either way and is only used after its size and MD5 are checked.
//
// Thread safety: a CurlDownloader may be used from any thread, one transfer per call.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "tools/update/update_list.h"

namespace update {

struct DownloadLimits {
  long connect_timeout_ms = 10000;
  long low_speed_bytes = 32;    // a transfer slower than this over ...
  long low_speed_seconds = 30;  // ... this many seconds is ended
};

// md5.txt has no listed size; this caps it.
constexpr uint64_t kMaxListBytes = 16u << 20;

using PercentSink = std::function<void(unsigned percent)>;

class CurlDownloader {
 public:
  static CurlDownloader& GetInstance();

  // Fetches `url` (UTF-8) into `native_path` (created or truncated, a link in its place is not
  // followed), at most `max_bytes`: a longer body ends the transfer and fails. `percent` hears
  // the progress when the server announced the length. A set `cancel` ends the transfer
  // within about a second. False, with the reason in `error`, when the transfer failed or the
  // status was neither 200 nor 304.
  bool Download(const std::string& url, const std::string& native_path, uint64_t max_bytes,
                const DownloadLimits& limits, const PercentSink& percent, std::string* error,
                const std::atomic<bool>* cancel = nullptr);

 private:
  CurlDownloader();
};

// The URL of a listed path below the release folder: backslashes become '/', and each byte of
// the path's ANSI form that a URL cannot carry as it stands is %-escaped (a space as "%20").
std::string ListPathUrl(const std::wstring& folder_url, const std::wstring& path);

}  // namespace update

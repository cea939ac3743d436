#pragma once
// One synchronous file download over libcurl. A header-only probe learns the size (and whether
// the server serves byte ranges, and its ETag); the body is then fetched in up to 10 parallel
// ranges, each on a thread of its own, written in place into "<target>.dl", which replaces the
// target only when every part succeeded.
//
// Limits: a file larger than the cap (kDefaultMaxFileBytes unless set: the installer of a new
// version, the largest file the program downloads, is far below it) is refused with
// CURLE_FILESIZE_EXCEEDED (63) and a log line, whether the probe announces it or a part's
// server sends more than the probe announced. Each part has the low-speed limit of
// http_time_limits.h. A failed download leaves nothing behind.
//
// Thread safety: one object serves one download, driven from one thread; the parts it starts
// share its state under an internal mutex. The progress callback runs on the part threads,
// the finish callback on the thread that called Download.

#include <functional>
#include <memory>
#include <string>

namespace netfw::http {

// Default cap of a downloaded file in bytes.
constexpr long long kDefaultMaxFileBytes = 1024LL * 1024 * 1024;

// (total, downloaded, user) -> non-zero aborts the part. An exception aborts it too.
using ProgressCallback = std::function<int(double, double, void*)>;
// (request_id, success, error text).
using FinishCallback = std::function<void(int, bool, const std::string&)>;

// Number of parts for a file of `size` bytes, before the caller's own cap.
int PartCountForSize(double size);
// The value of the first "ETag: " header line in `headers` (quotes kept), or empty.
std::string ETagOfHeaders(const std::string& headers);

class HttpDownloader {
 public:
  HttpDownloader();
  ~HttpDownloader();

  int SetUrl(const std::string& url);
  // Target path in the ANSI code page.
  int SetFilePath(const std::string& path);
  // The ETag of the copy already held; a probe that reports the same ETag ends the download
  // with status 304 and touches nothing.
  int SetETag(const std::string& etag);
  // Total time limit of each part in seconds (0: none).
  int SetTimeout(int seconds);
  int SetTimeoutMs(long milliseconds);
  int SetThreadNum(int count);
  // Shortens the probe limit and the low-speed window (tests).
  int SetProbeTimeoutMs(long milliseconds);
  int SetLowSpeedTime(long seconds);
  // Cap of the file in bytes (> 0).
  int SetMaxFileBytes(long long bytes);
  int SetProgressCallback(ProgressCallback callback);
  int SetFinishCallback(FinishCallback callback);

  void Reset();
  // 0 success (also 304), 2 no usable size, 3 temporary file not created, 63 larger than the
  // cap, else the first failing part's libcurl result; 4 when the object holds no helper.
  int Download();

  std::string GetETag() const;
  int GetHttpCode() const;
  // Number of parts the last Download used.
  int GetThreadNum() const;
  std::string GetError() const;

  class DownloadHelper;

 private:
  std::shared_ptr<DownloadHelper> helper_;
};

}  // namespace netfw::http

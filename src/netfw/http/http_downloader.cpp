#include "src/netfw/http/http_downloader.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <regex>
#include <system_error>
#include <thread>
#include <vector>

#include "base/text/encoding.h"
#include "base/util/native_path.h"
#include "src/netfw/http/curl_global.h"
#include "src/netfw/http/http_request.h"
#include "src/netfw/http/http_time_limits.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/util/netfw_log.h"

namespace netfw::http {
namespace {

constexpr double kTwoMiB = 2097152.0;
constexpr double kTenMiB = 10485760.0;
constexpr double kFiftyMiB = 52428800.0;
constexpr int kMaxParts = 10;
constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 5.1; rv:5.0) Gecko/20100101 Firefox/5.0";

// The target arrives in the ANSI code page and may use either separator; the file system wants
// UTF-8 with '/'. (Building the path from the wide text would go through the C locale, which
// cannot express non-ASCII names and throws.)
std::filesystem::path PathOfAnsi(const std::string& ansi) {
  return std::filesystem::u8path(ToNativePath(AnsiToWide(ansi)));
}

}  // namespace

int PartCountForSize(double size) {
  if (size <= kTwoMiB) return 1;
  if (size <= kTenMiB) return static_cast<int>(size / kTwoMiB);
  if (size <= kFiftyMiB) return 5;
  int n = static_cast<int>(size / kTenMiB);
  return n > kMaxParts ? kMaxParts : n;
}

std::string ETagOfHeaders(const std::string& headers) {
  static const std::string kName = "ETag: ";
  size_t at = headers.find(kName);
  if (at == std::string::npos) return std::string();
  at += kName.size();
  size_t end = headers.find("\r\n", at);
  return headers.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// State of one download, shared by its parts.
class HttpDownloader::DownloadHelper {
 public:
  struct Part {
    DownloadHelper* helper;
    FILE* file;
    long long offset;
    long long end;  // 0 whole file, -1 open end
    std::string headers;
    bool over_size = false;
  };

  DownloadHelper() {
    request_id_ = CurlGlobal::Instance().request_counter();
    progress_callback_ = [](double, double, void*) { return 0; };
    finish_callback_ = [](int, bool, const std::string&) {};
  }

  void Reset() {
    accept_ranges_ = false;
    failed_ = true;
    http_code_ = 0;
    file_size_ = 0;
    downloaded_ = 0;
    header_.clear();
    error_.clear();
    response_etag_.clear();
  }

  CURL* NewHandle() {
    CURL* curl = curl_easy_init();
    if (!curl) return nullptr;
    CurlGlobal& global = CurlGlobal::Instance();
    global.ApplyShareOptions(curl);
    global.ApplyCertificateOptions(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    return curl;
  }

  double GetDownloadFileSize() {
    if (url_.empty()) return -1;
    try {
      CURL* curl = NewHandle();
      if (!curl) return -1;
      curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
      curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, probe_timeout_ms_);
      curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &AppendToString);
      curl_easy_setopt(curl, CURLOPT_HEADERDATA, &header_);
      const int result = curl_easy_perform(curl);
      long code = 0;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
      http_code_ = static_cast<int>(code);
      double size = -1;
      if (result != 0) {
        error_ += curl_easy_strerror(static_cast<CURLcode>(result));
      } else {
        curl_off_t length = -1;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length >= 0) {
          size = static_cast<double>(length);
        }
        static const std::regex kRanges("Accept-Ranges\\s*:\\s*bytes",
                                        std::regex::ECMAScript | std::regex::icase);
        accept_ranges_ = std::regex_search(header_, kRanges);
        if (!etag_.empty() && ETagOfHeaders(header_) == etag_) http_code_ = 304;
      }
      curl_easy_cleanup(curl);
      return size;
    } catch (...) {
      NETFW_LOG(kError, "HttpDownloader::DownloadHelper::GetDownloadFileSize",
                " | exception " << fw::log::RedactUrl(url_));
      return -1;
    }
  }

  int Download() {
    file_size_ = GetDownloadFileSize();
    if (!etag_.empty() && http_code_ == 304) return 0;
    if (file_size_ < 0) return 2;
    if (file_size_ > static_cast<double>(max_file_bytes_)) {
      NETFW_LOG(kError, "HttpDownloader::DownloadHelper::Download",
                "|file of " << static_cast<long long>(file_size_) << " bytes over the cap of "
                            << max_file_bytes_ << " bytes");
      error_ = curl_easy_strerror(CURLE_FILESIZE_EXCEEDED);
      finish_callback_(request_id_, false, error_);
      return CURLE_FILESIZE_EXCEEDED;
    }

    const std::filesystem::path target = PathOfAnsi(file_path_);
    std::filesystem::path temp = target;
    temp += ".dl";
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return 3;

    int n = PartCountForSize(file_size_);
    if (thread_num_ < n) n = thread_num_ < 1 ? 1 : thread_num_;
    thread_num_ = n;

    int result = 0;
    if (accept_ranges_ && n > 1) {
      long long length = static_cast<long long>(file_size_) / n;
      std::vector<int> results(n, 0);
      std::vector<std::thread> threads;
      threads.reserve(n);
      for (int i = 0; i < n; ++i) {
        auto* part = new Part{this, file, i * length, i == n - 1 ? -1 : i * length + length - 1, {}};
        threads.emplace_back([this, part, &results, i] { results[i] = RunPart(part); });
      }
      for (auto& t : threads) t.join();
      for (int r : results) {
        if (r != 0) {
          result = r;
          break;
        }
      }
    } else {
      result = RunPart(new Part{this, file, 0, 0, {}});
    }

    // Every part may end well and still leave the file short (a server that stops early while
    // announcing less than it promised); only a file of the probed size is kept.
    if (!failed_ && downloaded_ != file_size_) {
      failed_ = true;
      error_ = curl_easy_strerror(CURLE_PARTIAL_FILE);
      if (result == 0) result = CURLE_PARTIAL_FILE;
    }
    std::fclose(file);
    if (failed_) {
      std::filesystem::remove(temp, ec);
    } else {
      std::filesystem::rename(temp, target, ec);
    }
    finish_callback_(request_id_, !failed_, error_);
    return result;
  }

  int RunPart(Part* part) {
    std::unique_ptr<Part> owned(part);
    try {
      CURL* curl = NewHandle();
      if (!curl) {
        MarkFailed(2, 0);
        return 2;
      }
      curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
      curl_easy_setopt(curl, CURLOPT_POST, 0L);
      curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 0L);
      curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms_);
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &DownloadHelper::WritePart);
      curl_easy_setopt(curl, CURLOPT_WRITEDATA, part);
      curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &AppendToString);
      curl_easy_setopt(curl, CURLOPT_HEADERDATA, &part->headers);
      curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &DownloadHelper::Progress);
      curl_easy_setopt(curl, CURLOPT_XFERINFODATA, part);
      curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, GetHttpTimeLimits().low_speed_bytes);
      curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, low_speed_time_);
      curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_file_bytes_));
      std::string range;
      if (part->end != 0) {
        range = std::to_string(part->offset) + "-";
        if (part->end >= 1) range += std::to_string(part->end);
        curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
      }
      int result = curl_easy_perform(curl);
      if (part->over_size) {
        result = CURLE_FILESIZE_EXCEEDED;
        NETFW_LOG(kError, "HttpDownloader::DownloadHelper::RunPart",
                  "|server sent more than the " << static_cast<long long>(file_size_)
                                                << " bytes it announced");
      }
      long code = 0;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
      {
        std::lock_guard<std::mutex> lock(write_mutex_);
        if (result != 0 || code < 200 || code > 300) {
          error_ = curl_easy_strerror(static_cast<CURLcode>(result));
          failed_ = true;
          any_part_failed_ = true;
        } else if (!any_part_failed_) {
          failed_ = false;
        }
        http_code_ = static_cast<int>(code);
        response_etag_ = ETagOfHeaders(part->headers);
      }
      curl_easy_cleanup(curl);
      return result;
    } catch (...) {
      MarkFailed(2, 0);
      return 2;
    }
  }

  void MarkFailed(int result, int code) {
    std::lock_guard<std::mutex> lock(write_mutex_);
    error_ = curl_easy_strerror(static_cast<CURLcode>(result));
    failed_ = true;
    any_part_failed_ = true;
    if (code) http_code_ = code;
  }

  static size_t WritePart(char* data, size_t size, size_t count, void* user) {
    // An exception must not unwind through libcurl's C frames.
    try {
      return WritePartInner(data, size, count, static_cast<Part*>(user));
    } catch (...) {
      return 0;
    }
  }

  static size_t WritePartInner(char* data, size_t size, size_t count, Part* part) {
    DownloadHelper* self = part->helper;
    size_t len = size * count;
    // A part without an upper bound ends at the probed size: more is a server that lied (or
    // never stops).
    if (part->end <= 0 && static_cast<double>(part->offset) + static_cast<double>(len) >
                              self->file_size_) {
      part->over_size = true;
      return 0;
    }
    if (part->end > 0 && part->offset <= part->end &&
        part->end < part->offset + static_cast<long long>(len)) {
      len = static_cast<size_t>(part->end - part->offset + 1);
    } else if (part->end > 0 && part->offset > part->end) {
      len = 0;  // the server sent more than the range asked for
    }
    std::lock_guard<std::mutex> lock(self->write_mutex_);
    if (fseeko(part->file, part->offset, SEEK_SET) != 0) {
      std::fprintf(stderr, "fseek: %s\n", std::strerror(errno));
      return 0;
    }
    size_t written = len ? std::fwrite(data, 1, len, part->file) : 0;
    self->downloaded_ += static_cast<double>(written);
    part->offset += static_cast<long long>(written);
    return written;
  }

  static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* part = static_cast<Part*>(user);
    DownloadHelper* self = part->helper;
    try {
      double total, done;
      {
        std::lock_guard<std::mutex> lock(self->write_mutex_);
        total = self->file_size_;
        done = self->downloaded_;
      }
      return self->progress_callback_(total, done, nullptr);
    } catch (...) {
      return 1;  // aborts the part
    }
  }

  int request_id_ = 0;
  int thread_num_ = 4;
  long timeout_ms_ = 0;
  long probe_timeout_ms_ = 5000;
  long low_speed_time_ = 5;
  long long max_file_bytes_ = kDefaultMaxFileBytes;
  std::string file_path_;
  std::string url_;
  std::string header_;
  std::string error_;
  std::string etag_;
  std::string response_etag_;
  bool accept_ranges_ = false;
  bool failed_ = true;
  bool any_part_failed_ = false;
  int http_code_ = 0;
  double file_size_ = 0;
  double downloaded_ = 0;
  std::mutex write_mutex_;
  ProgressCallback progress_callback_;
  FinishCallback finish_callback_;
};

HttpDownloader::HttpDownloader() {
  try {
    helper_ = std::make_shared<DownloadHelper>();
  } catch (const std::exception&) {
    helper_.reset();
  }
  CurlGlobal::Instance();
}

HttpDownloader::~HttpDownloader() = default;

#define QRVL_WITH_HELPER(stmt) \
  do {                         \
    if (!helper_) return 4;    \
    stmt;                      \
    return 0;                  \
  } while (0)

int HttpDownloader::SetUrl(const std::string& url) { QRVL_WITH_HELPER(helper_->url_ = url); }
int HttpDownloader::SetFilePath(const std::string& path) {
  QRVL_WITH_HELPER(helper_->file_path_ = path);
}
int HttpDownloader::SetETag(const std::string& etag) { QRVL_WITH_HELPER(helper_->etag_ = etag); }
int HttpDownloader::SetTimeout(int seconds) {
  QRVL_WITH_HELPER(helper_->timeout_ms_ = static_cast<long>(seconds) * 1000);
}
int HttpDownloader::SetTimeoutMs(long milliseconds) {
  QRVL_WITH_HELPER(helper_->timeout_ms_ = milliseconds);
}
int HttpDownloader::SetThreadNum(int count) { QRVL_WITH_HELPER(helper_->thread_num_ = count); }
int HttpDownloader::SetProbeTimeoutMs(long milliseconds) {
  QRVL_WITH_HELPER(helper_->probe_timeout_ms_ = milliseconds);
}
int HttpDownloader::SetLowSpeedTime(long seconds) {
  QRVL_WITH_HELPER(helper_->low_speed_time_ = seconds);
}
int HttpDownloader::SetMaxFileBytes(long long bytes) {
  QRVL_WITH_HELPER(if (bytes > 0) helper_->max_file_bytes_ = bytes);
}
int HttpDownloader::SetProgressCallback(ProgressCallback callback) {
  QRVL_WITH_HELPER(if (callback) helper_->progress_callback_ = std::move(callback));
}
int HttpDownloader::SetFinishCallback(FinishCallback callback) {
  QRVL_WITH_HELPER(if (callback) helper_->finish_callback_ = std::move(callback));
}

#undef QRVL_WITH_HELPER

void HttpDownloader::Reset() {
  if (helper_) {
    helper_->Reset();
    helper_->any_part_failed_ = false;
  }
}

int HttpDownloader::Download() { return helper_ ? helper_->Download() : 4; }

std::string HttpDownloader::GetETag() const {
  return helper_ ? helper_->response_etag_ : std::string();
}

int HttpDownloader::GetHttpCode() const { return helper_ ? helper_->http_code_ : 0; }

int HttpDownloader::GetThreadNum() const { return helper_ ? helper_->thread_num_ : 0; }

std::string HttpDownloader::GetError() const { return helper_ ? helper_->error_ : std::string(); }

}  // namespace netfw::http

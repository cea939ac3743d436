#pragma once
// The local update service: the version query "/client/queryClientVersion.htm" with its current
// release (or a scripted reply: wrong types, a missing member, gzip, a redirect, a slow or a
// failing server) and a release publisher that serves a release's files and its md5.txt below
// "/<channel>/<upgrade code>/" on the same listener.
//
// Thread safety: every method may be called from any thread while the listener runs.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing/http_server/http_test_server.h"

namespace qrvl_testing::web {

constexpr const char* kVersionQueryPath = "/client/queryClientVersion.htm";

// One release as the version service describes it.
struct ReleaseRecord {
  std::string description = "Fixes and improvements";  // UTF-8
  int64_t update_time = 1765929600000;
  std::string product_name = "QRVLSearch";
  std::string version_code = "1.0.0";
  std::string check_code = "3";
  int64_t upgrade_code = 0;  // 0: nothing newer than any installation
  int64_t is_upgrade = 0;    // above 0: a forced update
};

// The reply body for `release` ({"status":"1","data":{...}}).
std::string VersionReplyJson(const ReleaseRecord& release);

// Replies a test scripts for the version query.
enum class VersionScript {
  kNumberStatus,        // "status" as the number 1
  kMissingProductName,  // "data" without "productName"
  kGzip,                // the good reply, gzip-encoded
  kRedirect,            // 302 to `location`
  kSlow,                // the good reply after `delay`
  kServerError,         // 500
};
HttpReply ScriptedVersionReply(VersionScript script, const ReleaseRecord& release,
                               const std::string& location = std::string(),
                               std::chrono::milliseconds delay = std::chrono::milliseconds(0));

// One md5.txt line for a file: the MD5 as its four state words, the size as two 32-bit
// halves, and the backslash path ("\bin\QRVLSearch.exe").
std::string Md5ListLine(const std::string& backslash_path, const std::string& bytes);

// How the publisher serves one file of a release.
enum class FileFault {
  kNone,
  kNotFound,     // 404 with an error page
  kNotModified,  // 304, empty body
  kWrongBytes,   // the listed length, other bytes
  kCutShort,     // the connection closes half-way
  kStall,        // the header, then nothing for a minute
  kNoLength,     // no Content-Length; the body ends with the close
  kLonger,       // more bytes than listed
};

struct PublishedFile {
  std::string bytes;
  FileFault fault = FileFault::kNone;
};

// The path of a listed file below the release folder as a client requests it: backslashes
// become '/', bytes outside the URL's plain characters are %-escaped.
std::string ReleaseUrlPath(const std::string& backslash_path);

class UpdateService {
 public:
  // Routes the version query on `server` (which must outlive this object's use).
  explicit UpdateService(HttpTestServer* server);
  // Stops the server: its route calls into this object, and a request still being served on a
  // server thread would otherwise run on a destroyed service.
  ~UpdateService();
  UpdateService(const UpdateService&) = delete;
  UpdateService& operator=(const UpdateService&) = delete;

  void SetRelease(const ReleaseRecord& release);
  // Answers every query with `reply` until ClearScript.
  void Script(HttpReply reply);
  void ClearScript();

  // Serves `files` (backslash path -> bytes) and their md5.txt below
  // "/<channel>/<upgrade code>"; returns the md5.txt text.
  std::string PublishRelease(const std::string& channel, int64_t upgrade_code,
                             const std::map<std::string, std::string>& files);
  // The same with per-file faults; the list names each file's true bytes. Keys are the paths as
  // md5.txt holds them (GBK).
  std::string PublishRelease(const std::string& channel, int64_t upgrade_code,
                             const std::map<std::string, PublishedFile>& files);
  // Serves `text` as the release's md5.txt (a list the files do not back).
  void PublishList(const std::string& channel, int64_t upgrade_code, const std::string& text);
  // "<base>/<channel>/<upgrade code>".
  std::string ReleaseFolderUrl(const std::string& channel, int64_t upgrade_code) const;

  std::vector<RecordedRequest> Queries() const { return server_->RequestsTo(kVersionQueryPath); }

 private:
  HttpReply Answer();

  HttpTestServer* const server_;
  mutable std::mutex mutex_;
  ReleaseRecord release_;
  std::optional<HttpReply> script_;
};

}  // namespace qrvl_testing::web

#pragma once
// The two file hosts of the client: the CDN domain and the source domain, each a listener on
// 127.0.0.1. Files are published by path and served on both hosts, except that paths below
// /fund, /hero, /simu, /foreign, /manage and /trade are missing on the CDN (the client falls
// back to the source for those). Each file has a mode per host; every request is recorded, so
// Count() gives the requests per host and path.
//
// Thread safety: every method may be called from any thread while the hosts run.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "testing/http_server/http_test_server.h"

namespace qrvl_testing::web {

enum class FileMode {
  kGood,        // 200 with the bytes (ranges and ETag honoured)
  kWrongBytes,  // 200 with bytes of the same length that differ (an MD5 check fails)
  kNotFound,    // 404
  kCutShort,    // the announced length, then the connection closes half-way
  kPartial,     // 206 with a Content-Range that covers the whole file
};

enum class FileHost { kCdn, kSource };

class FileHosts {
 public:
  FileHosts();
  ~FileHosts();
  FileHosts(const FileHosts&) = delete;
  FileHosts& operator=(const FileHosts&) = delete;

  bool Start();
  void Stop();

  HttpTestServer& cdn() { return cdn_; }
  HttpTestServer& source() { return source_; }
  std::string BaseUrl(FileHost host) const;

  // True for the paths that only the source serves.
  static bool SourceOnlyPath(const std::string& path);

  // Serves |bytes| at |path| on both hosts in |mode| (the CDN answers 404 for source-only paths).
  void Publish(const std::string& path, std::string bytes, FileMode mode = FileMode::kGood);
  // Files below |prefix| that are not published are made on their first request: |make|
  // returns a path's bytes, or nullopt for a path it does not serve (a 404). What it made is
  // published good, so later requests and SetMode find it. |make| runs on a host's thread,
  // outside the lock.
  using FileMaker = std::function<std::optional<std::string>(const std::string& path)>;
  void MakeOnRequest(const std::string& prefix, FileMaker make);
  // Changes the mode of a published path on one host; false when the path is unknown.
  bool SetMode(const std::string& path, FileHost host, FileMode mode);
  // A data file of the updater: "/<date>/<name>" on the CDN and "/files/<name>" (the list
  // file's URL) on the source, both in |mode|.
  void PublishDataFile(int32_t date, const std::string& name, const std::string& bytes,
                       FileMode mode = FileMode::kGood);
  std::string DataFileSourceUrl(const std::string& name) const;

  // Fetches of |path| on |host| (the query is not part of the path; the HEAD probes of a
  // download do not count).
  size_t Count(FileHost host, const std::string& path) const;

 private:
  struct Entry {
    std::shared_ptr<const std::string> bytes;
    FileMode cdn_mode = FileMode::kGood;
    FileMode source_mode = FileMode::kGood;
  };
  HttpReply Serve(FileHost host, const RecordedRequest& request);

  HttpTestServer cdn_;
  HttpTestServer source_;
  mutable std::mutex mutex_;
  std::map<std::string, Entry> files_;
  std::map<std::string, FileMaker> makers_;  // by path prefix
};

}  // namespace qrvl_testing::web

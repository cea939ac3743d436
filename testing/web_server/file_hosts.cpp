/*
 * Answers requests on two listeners, CDN and source, from one table of published files. A
 * catch-all route on each listener leads to Serve, which takes the path's entry, or has a
 * registered maker create it, and then shapes the reply by the mode that entry has for the host
 * asked. The table and the makers are shared by test and listener threads under one mutex.
 */
#include "testing/web_server/file_hosts.h"

#include <utility>

namespace qrvl_testing::web {

FileHosts::FileHosts() {
  cdn_.RoutePrefix("/", [this](const RecordedRequest& r) { return Serve(FileHost::kCdn, r); });
  source_.RoutePrefix("/",
                      [this](const RecordedRequest& r) { return Serve(FileHost::kSource, r); });
}

FileHosts::~FileHosts() { Stop(); }

bool FileHosts::Start() { return cdn_.Start() && source_.Start(); }

void FileHosts::Stop() {
  cdn_.Stop();
  source_.Stop();
}

std::string FileHosts::BaseUrl(FileHost host) const {
  return host == FileHost::kCdn ? cdn_.BaseUrl() : source_.BaseUrl();
}

bool FileHosts::SourceOnlyPath(const std::string& path) {
  static const char* const kPrefixes[] = {"/fund", "/hero", "/simu", "/foreign", "/manage", "/trade"};
  for (const char* prefix : kPrefixes) {
    const std::string p = prefix;
    // The prefix must end at a slash or at the end of the path: "/fund" and "/fund/a.xml" match,
    // "/funds/a.xml" does not.
    if (path.compare(0, p.size(), p) == 0 && (path.size() == p.size() || path[p.size()] == '/'))
      return true;
  }
  return false;
}

// Publishing a path again replaces its bytes and resets both modes, dropping an earlier SetMode. A
// source-only path is 404 on the CDN whatever |mode| says; SetMode can change that afterwards.
void FileHosts::Publish(const std::string& path, std::string bytes, FileMode mode) {
  Entry entry;
  entry.bytes = std::make_shared<const std::string>(std::move(bytes));
  entry.cdn_mode = SourceOnlyPath(path) ? FileMode::kNotFound : mode;
  entry.source_mode = mode;
  std::lock_guard<std::mutex> lock(mutex_);
  files_[path] = std::move(entry);
}

// A second maker for the same prefix replaces the first; files already made stay published.
void FileHosts::MakeOnRequest(const std::string& prefix, FileMaker make) {
  std::lock_guard<std::mutex> lock(mutex_);
  makers_[prefix] = std::move(make);
}

bool FileHosts::SetMode(const std::string& path, FileHost host, FileMode mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = files_.find(path);
  if (it == files_.end()) return false;
  (host == FileHost::kCdn ? it->second.cdn_mode : it->second.source_mode) = mode;
  return true;
}

// The "/files/" path carries no date, so publishing the same name for a later date replaces what
// the source URL gives.
void FileHosts::PublishDataFile(int32_t date, const std::string& name, const std::string& bytes,
                                FileMode mode) {
  Publish("/" + std::to_string(date) + "/" + name, bytes, mode);
  Publish("/files/" + name, bytes, mode);
}

std::string FileHosts::DataFileSourceUrl(const std::string& name) const {
  return source_.BaseUrl() + "/files/" + name;
}

size_t FileHosts::Count(FileHost host, const std::string& path) const {
  size_t fetches = 0;
  for (const RecordedRequest& r : (host == FileHost::kCdn ? cdn_ : source_).RequestsTo(path))
    fetches += r.method != "HEAD";
  return fetches;
}

HttpReply FileHosts::Serve(FileHost host, const RecordedRequest& request) {
  Entry entry;
  FileMaker make;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = files_.find(request.path);
    if (it != files_.end()) {
      // The copy shares ownership of the bytes, so a Publish during the reply cannot free them.
      entry = it->second;
    } else {
      // No break, on purpose of the order: the map visits a shorter prefix before a longer one
      // that extends it, so the longest match wins, "/manage/20261201/" over "/manage/".
      for (const auto& [prefix, maker] : makers_) {
        if (request.path.compare(0, prefix.size(), prefix) == 0) make = maker;
      }
      if (!make) return HttpReply::Text("no such file", 404);
    }
  }
  // Run without the lock, so a slow maker does not block other requests and may itself call
  // Publish.
  if (make) {
    std::optional<std::string> made = make(request.path);
    if (!made) return HttpReply::Text("no such file", 404);
    Entry fresh;
    fresh.bytes = std::make_shared<const std::string>(std::move(*made));
    fresh.cdn_mode = SourceOnlyPath(request.path) ? FileMode::kNotFound : FileMode::kGood;
    std::lock_guard<std::mutex> lock(mutex_);
    // Another request may have made it meanwhile, or a test published it: that one stands.
    entry = files_.emplace(request.path, std::move(fresh)).first->second;
  }
  const std::string& bytes = *entry.bytes;
  switch (host == FileHost::kCdn ? entry.cdn_mode : entry.source_mode) {
    case FileMode::kGood:
      return HttpReply::File(entry.bytes);
    case FileMode::kWrongBytes: {
      std::string wrong = bytes;
      // XOR with a non-zero value changes every byte and keeps the length. An empty file has no
      // byte to change, so it becomes "x".
      for (char& c : wrong) c = static_cast<char>(c ^ 0x5a);
      if (wrong.empty()) wrong = "x";
      return HttpReply::File(std::move(wrong));
    }
    case FileMode::kNotFound:
      return HttpReply::Text("no such file", 404);
    case FileMode::kCutShort: {
      HttpReply reply = HttpReply::File(entry.bytes);
      reply.honour_range = false;
      // A file of 1001 bytes is cut after 500. Ranges are turned off so that the cut applies to
      // the whole body.
      reply.cut_body_at = bytes.size() / 2;
      return reply;
    }
    case FileMode::kPartial: {
      HttpReply reply;
      reply.status = 206;
      reply.shared_body = entry.bytes;
      reply.headers.emplace_back("Content-Type", "application/octet-stream");
      // Ten bytes give "bytes 0-9/10"; the test for empty keeps size() - 1 from wrapping round.
      reply.headers.emplace_back(
          "Content-Range", "bytes 0-" + std::to_string(bytes.empty() ? 0 : bytes.size() - 1) +
                               "/" + std::to_string(bytes.size()));
      return reply;
    }
  }
  return HttpReply::Text("no such file", 404);
}

}  // namespace qrvl_testing::web

/*
 * Builds the replies of a fake update server: JSON for the version query, and release files with a
 * checksum list. The version route calls back into the service for each request, so SetRelease and
 * Script take effect on the next query, with the mutex guarding both values. Published files work
 * differently: their replies, faults included, are built once at publishing time and handed to the
 * server as fixed routes.
 */
#include "testing/web_server/update_service.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "base/text/json_text.h"
#include "base/util/md5.h"

namespace qrvl_testing::web {

namespace {

// The version and check codes are quoted strings, while the time, upgrade code and forced flag are
// bare numbers. Text goes through JsonQuote, so quotes or backslashes in a description do not
// break the body.
std::string DataJson(const ReleaseRecord& r, bool with_product_name) {
  std::string data = "{\"description\":" + JsonQuote(r.description) +
                     ",\"updateTime\":" + std::to_string(r.update_time);
  if (with_product_name) data += ",\"productName\":" + JsonQuote(r.product_name);
  data += ",\"versionCode\":" + JsonQuote(r.version_code) + ",\"checkCode\":" + JsonQuote(r.check_code) +
          ",\"upgradeCode\":" + std::to_string(r.upgrade_code) + ",\"isUpgrade\":" + std::to_string(r.is_upgrade) +
          "}";
  return data;
}

HttpReply JsonReply(std::string body, int status = 200) {
  HttpReply reply = HttpReply::Text(std::move(body), status);
  reply.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
  return reply;
}

}  // namespace

std::string VersionReplyJson(const ReleaseRecord& release) {
  return "{\"status\":\"1\",\"message\":\"OK\",\"data\":" + DataJson(release, true) + "}";
}

HttpReply ScriptedVersionReply(VersionScript script, const ReleaseRecord& release, const std::string& location,
                               std::chrono::milliseconds delay) {
  switch (script) {
    case VersionScript::kNumberStatus:
      return JsonReply("{\"status\":1,\"data\":" + DataJson(release, true) + "}");
    case VersionScript::kMissingProductName:
      return JsonReply("{\"status\":\"1\",\"data\":" + DataJson(release, false) + "}");
    case VersionScript::kGzip: {
      HttpReply reply = JsonReply(VersionReplyJson(release));
      reply.gzip = true;
      return reply;
    }
    case VersionScript::kRedirect:
      return HttpReply::Redirect(location);
    case VersionScript::kSlow: {
      HttpReply reply = JsonReply(VersionReplyJson(release));
      reply.stall = delay;
      return reply;
    }
    case VersionScript::kServerError:
      return JsonReply("{\"status\":\"0\",\"message\":\"internal error\"}", 500);
  }
  // Reached only when script holds a value outside the enumerators, since each case above returns.
  return HttpReply::Text("", 500);
}

// Each 8-digit group of the digest has its byte pairs reversed, which turns the digest's byte
// order into little-endian words: a digest starting "01234567" gives a line starting "67452301".
// The size is printed high half first, so 4096 bytes become "0000000000001000". The 16 digits and
// the terminator fit in the 20-char buffer.
std::string Md5ListLine(const std::string& backslash_path, const std::string& bytes) {
  const std::string digest = Md5Hex(bytes);
  std::string words;
  for (size_t w = 0; w < 4; ++w)
    for (size_t b = 4; b-- > 0;) words += digest.substr(w * 8 + b * 2, 2);
  const uint64_t size = bytes.size();
  char sizes[20];
  std::snprintf(sizes, sizeof(sizes), "%08x%08x", static_cast<unsigned>(size >> 32),
                static_cast<unsigned>(size & 0xFFFFFFFFu));
  return words + "\t" + sizes + "\t" + backslash_path;
}

// The route captures this, which is why the destructor stops the server before the members go
// away.
UpdateService::UpdateService(HttpTestServer* server) : server_(server) {
  server_->Route(kVersionQueryPath, [this](const RecordedRequest&) { return Answer(); });
}

UpdateService::~UpdateService() { server_->Stop(); }

void UpdateService::SetRelease(const ReleaseRecord& release) {
  std::lock_guard<std::mutex> lock(mutex_);
  release_ = release;
}

void UpdateService::Script(HttpReply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_ = std::move(reply);
}

void UpdateService::ClearScript() {
  std::lock_guard<std::mutex> lock(mutex_);
  script_.reset();
}

// A script takes precedence over the release and is returned as a copy, so it keeps answering
// until ClearScript. SetRelease during that time is remembered and shows once the script is
// cleared.
HttpReply UpdateService::Answer() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (script_) return *script_;
  return JsonReply(VersionReplyJson(release_));
}

std::string UpdateService::ReleaseFolderUrl(const std::string& channel, int64_t upgrade_code) const {
  return server_->BaseUrl() + "/" + channel + "/" + std::to_string(upgrade_code);
}

// Works byte by byte, so a multi-byte character becomes several escapes. "\bin\a b.exe" becomes
// "/bin/a%20b.exe", and a literal '%' becomes "%25". The unsigned loop variable keeps bytes from
// 0x80 up valid for isalnum and for indexing kHex; the extra range test escapes them whatever the
// locale says.
std::string ReleaseUrlPath(const std::string& backslash_path) {
  static const char kHex[] = "0123456789ABCDEF";
  const std::string plain = "-._~/!$&'()*+,;=:@";
  std::string out;
  for (unsigned char c : backslash_path) {
    if (c == '\\') c = '/';
    if (std::isalnum(c) && c < 0x80) out += static_cast<char>(c);
    else if (plain.find(static_cast<char>(c)) != std::string::npos) out += static_cast<char>(c);
    else out += std::string("%") + kHex[c >> 4] + kHex[c & 15];
  }
  return out;
}

namespace {

HttpReply FaultyReply(const PublishedFile& file) {
  switch (file.fault) {
    case FileFault::kNone: break;
    case FileFault::kNotFound: return HttpReply::Text("<html><body>404 Not Found</body></html>", 404);
    case FileFault::kNotModified: return HttpReply::Text("", 304);
    // Flipping bits in the first byte keeps the length, so only the checksum can reveal the
    // change. An empty file has no byte to alter and is served as one byte instead.
    case FileFault::kWrongBytes: {
      std::string bytes = file.bytes;
      if (bytes.empty()) bytes = "x";
      else bytes[0] = static_cast<char>(bytes[0] ^ 0x5A);
      return HttpReply::File(bytes);
    }
    case FileFault::kCutShort: {
      HttpReply reply = HttpReply::File(file.bytes);
      reply.cut_body_at = file.bytes.size() / 2;
      return reply;
    }
    case FileFault::kStall: {
      HttpReply reply = HttpReply::File(file.bytes);
      reply.stall_body = std::chrono::minutes(1);
      return reply;
    }
    case FileFault::kNoLength: {
      HttpReply reply = HttpReply::File(file.bytes);
      reply.omit_length = true;
      return reply;
    }
    case FileFault::kLonger: return HttpReply::File(file.bytes + std::string(4096, 'z'));
  }
  return HttpReply::File(file.bytes);
}

}  // namespace

std::string UpdateService::PublishRelease(const std::string& channel, int64_t upgrade_code,
                                          const std::map<std::string, std::string>& files) {
  std::map<std::string, PublishedFile> plain;
  for (const auto& [path, bytes] : files) plain[path] = PublishedFile{bytes, FileFault::kNone};
  return PublishRelease(channel, upgrade_code, plain);
}

// The folder and the converted path are joined without a separator, so each key must begin with a
// backslash: "\bin\a.exe" under "/beta/7" is served at "/beta/7/bin/a.exe". Checksums and sizes
// come from file.bytes, not from the faulty reply, so a client sees the mismatch. The list follows
// the map's key order, and each line, the last included, ends in CRLF.
std::string UpdateService::PublishRelease(const std::string& channel, int64_t upgrade_code,
                                          const std::map<std::string, PublishedFile>& files) {
  const std::string folder = "/" + channel + "/" + std::to_string(upgrade_code);
  std::string list;
  for (const auto& [path, file] : files) {
    server_->Route(folder + ReleaseUrlPath(path), FaultyReply(file));
    list += Md5ListLine(path, file.bytes) + "\r\n";
  }
  server_->Route(folder + "/md5.txt", HttpReply::File(list));
  return list;
}

// Uses the same path as the list from PublishRelease, but routes no files and does not check the
// text.
void UpdateService::PublishList(const std::string& channel, int64_t upgrade_code, const std::string& text) {
  server_->Route("/" + channel + "/" + std::to_string(upgrade_code) + "/md5.txt", HttpReply::File(text));
}

}  // namespace qrvl_testing::web

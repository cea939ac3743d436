// SqliteOperator: runs one SQL statement that a web page of the program asks for on one of the
// user's local databases, and gives back a JSON answer. Pages are outside input, so it is
// fenced in:
//   - the caller checks the page's host against the allow-list (IsHostAllowed) before asking;
//   - a database is named, never given as a path: the name must be one of the configured names,
//     each mapped to a file inside the per-user work folder (no absolute path, no "..");
//   - the text must be exactly one statement (trailing text of any kind is refused);
//   - the statement compiles under an authorizer that denies ATTACH, DETACH, PRAGMA and every
//     schema change (CREATE, DROP, ALTER, REINDEX, ANALYZE, virtual tables);
//   - it runs for kTimeLimit at most, no text or blob in it may pass kMaxValueBytes, and the
//     answer's values together may not pass kMaxAnswerBytes: past a limit the answer is an
//     error ("time limit", "string or blob too big", "result too large").
//
// Settings (config/web_db.ini beside the endpoints file, UTF-8):
//   [hosts]      allow = host[:port],host[:port],...  default: the "web" endpoint's host
//   [databases]  <name> = <file under the work folder>  default: userinfo = userinfo/userinfo2.dat
//
// Thread safety: the object is immutable after construction; each call opens its own database
// connection, so any thread may call it.
#pragma once

#include <json/json.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct WebDbSettings {
  std::vector<std::string> allowedHosts;           // "host" or "host:port", lower case
  std::map<std::string, std::string> databases;    // name -> file relative to workDir
  std::string workDir;                             // UTF-8, ends in '/'

  // The settings file, or the defaults where it says nothing. |endpointsPath| gives the
  // folder of the file and the "web" endpoint; |workDir| the per-user work folder.
  static WebDbSettings Load(const std::string& endpointsPath, const std::string& workDir);
};

struct SqlResult {
  bool success = false;
  int32_t errcode = 0;
  std::string errmsg;
  // "rows": the rows a statement returned (at most 10000), each a list of its columns as text.
  Json::Value data = Json::Value(Json::objectValue);
};

class SqliteOperator {
 public:
  static constexpr std::chrono::milliseconds kTimeLimit{2000};
  static constexpr size_t kMaxValueBytes = size_t{1} << 20;
  static constexpr size_t kMaxAnswerBytes = size_t{4} << 20;

  explicit SqliteOperator(WebDbSettings settings);

  // The program's operator: settings from the installation, work folder under the per-user
  // application-data folder.
  static const SqliteOperator& Default();

  // True when |pageUrl| is an http(s) address whose host (with its port, when the allow-list
  // entry names one) is on the allow-list.
  bool IsHostAllowed(const std::string& pageUrl) const;
  // Runs |statement| (UTF-8) on the database named |dbName|; blocks for up to kTimeLimit, so
  // the UI thread calls it through a worker. A set |cancel| stops it early. Never throws.
  SqlResult ExcuteSqlStatement(const std::string& dbName, const std::string& statement,
                               const std::atomic<bool>* cancel = nullptr) const;

 private:
  WebDbSettings settings_;
};

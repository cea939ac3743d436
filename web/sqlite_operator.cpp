/*
 * Answers a page's SQL request on a named database with JSON. Load builds the settings from an INI
 * file or the defaults, and the const methods only read them, so concurrent calls share no
 * changing state. ExcuteSqlStatement checks the name, file and text before it opens a connection,
 * then installs the authorizer, length limit and progress handler, and compiles after that: SQLite
 * consults the authorizer while it compiles, so one set later would miss the statement.
 */
#include "web/sqlite_operator.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <memory>
#include <fstream>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "platform/respack/endpoints.h"
#include "web/own_web_hosts.h"

namespace {

// Reaching this count ends the loop without an error: the answer holds the first 10000 rows and
// still reports success.
constexpr int kMaxRows = 10000;

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// "[section]" -> key -> value of a small UTF-8 INI text.
std::map<std::string, std::map<std::string, std::string>> ReadIni(const std::string& path) {
  std::map<std::string, std::map<std::string, std::string>> out;
  std::ifstream in(path);
  std::string line, section;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      // Section names are lowered but keys keep their case, so "[Hosts]" is found as "hosts" while
      // a key "Allow" is not found as "allow".
      section = Lower(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The first '=' splits, so "a = b=c" gives key "a" and value "b=c". A repeated key keeps its
    // last value.
    out[section][Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
  return out;
}

// A file name that stays inside the work folder.
bool IsSafeRelativeFile(const std::string& file) {
  if (file.empty() || file[0] == '/' || file.find('\\') != std::string::npos) return false;
  for (const auto& part : std::filesystem::path(file)) {
    if (part == ".." || part == ".") return false;
  }
  return true;
}

// True when |sql| holds exactly one complete statement and nothing after it.
bool IsSingleStatement(const std::string& sql) {
  // A ';' inside a literal or comment completes nothing, so the search goes on to the next one. In
  // "SELECT ';'; x" the first ';' leaves the literal open, the second completes the statement, and
  // the "x" left over makes the result false.
  for (size_t i = sql.find(';'); i != std::string::npos; i = sql.find(';', i + 1)) {
    const std::string head = sql.substr(0, i + 1);
    if (sqlite3_complete(head.c_str())) return Trim(sql.substr(i + 1)).empty();
  }
  return !Trim(sql).empty();  // no terminating ';': one statement at most, compiled alone
}

// SQLITE_DENY makes the whole compile fail, where SQLITE_IGNORE would let it go on. Actions not
// listed, such as those of SELECT, INSERT, UPDATE and DELETE, pass, so a further one to refuse has
// to be named here.
int DenySchemaAndAttach(int action, const char*, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
      return SQLITE_DENY;
    default:
      return SQLITE_OK;
  }
}

SqlResult Failed(int32_t code, const std::string& message) {
  SqlResult r;
  r.errcode = code;
  r.errmsg = message;
  return r;
}

}  // namespace

WebDbSettings WebDbSettings::Load(const std::string& endpointsPath, const std::string& workDir) {
  WebDbSettings s;
  // An empty folder stays empty instead of becoming "/", which would point database paths at the
  // root; ExcuteSqlStatement then refuses to run.
  s.workDir = workDir.empty() || workDir.back() == '/' ? workDir : workDir + "/";
  const std::string folder = std::filesystem::path(endpointsPath).parent_path().string();
  auto ini = ReadIni(folder + "/web_db.ini");
  auto hosts = ini["hosts"].find("allow");
  // An "allow" key with an empty value still counts as present: the endpoint default is skipped
  // and IsHostAllowed refuses every page.
  if (hosts != ini["hosts"].end()) {
    for (const std::string& host : SplitString(hosts->second, ",", true)) {
      if (!Trim(host).empty()) s.allowedHosts.push_back(Lower(Trim(host)));
    }
  } else {
    std::map<std::wstring, std::wstring> endpoints;
    platform::respack::LoadEndpoints(endpointsPath, &endpoints);
    const std::string web = WebAuthority(WideToUtf8(endpoints[L"web"]));
    if (!web.empty()) s.allowedHosts.push_back(web);
  }
  // Configured databases replace the default instead of adding to it, so userinfo has to be listed
  // again beside other names.
  if (!ini["databases"].empty()) s.databases = ini["databases"];
  else s.databases = {{"userinfo", "userinfo/userinfo2.dat"}};
  return s;
}

SqliteOperator::SqliteOperator(WebDbSettings settings) : settings_(std::move(settings)) {}

const SqliteOperator& SqliteOperator::Default() {
  static const SqliteOperator instance(
      WebDbSettings::Load(platform::respack::EndpointsPath(), WideToUtf8(GetAppDataDir()) + "work/"));
  return instance;
}

bool SqliteOperator::IsHostAllowed(const std::string& pageUrl) const {
  const std::string authority = WebAuthority(pageUrl);
  if (authority.empty()) return false;
  const std::string host = authority.substr(0, authority.find(':'));
  for (const std::string& allowed : settings_.allowedHosts) {
    // For authority "a.example:8443", the entries "a.example:8443" and "a.example" both match, but
    // "a.example:80" does not.
    if (allowed == authority || (allowed.find(':') == std::string::npos && allowed == host)) return true;
  }
  return false;
}

SqlResult SqliteOperator::ExcuteSqlStatement(const std::string& dbName, const std::string& statement,
                                             const std::atomic<bool>* cancel) const {
  auto entry = settings_.databases.find(dbName);
  if (entry == settings_.databases.end() || !IsSafeRelativeFile(entry->second) || settings_.workDir.empty())
    return Failed(SQLITE_CANTOPEN, "unknown database");
  const std::string path = settings_.workDir + entry->second;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return Failed(SQLITE_CANTOPEN, "unknown database");
  if (!IsSingleStatement(statement)) return Failed(SQLITE_MISUSE, "one statement only");

  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  // Owned before the result is checked, because a failed open usually still hands back a handle
  // that must be closed.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, &sqlite3_close_v2);
  if (opened != SQLITE_OK) return Failed(opened, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
  sqlite3_busy_timeout(db.get(), 1000);
  sqlite3_set_authorizer(
      db.get(),
      [](void*, int action, const char* a, const char* b, const char* c, const char* d) {
        return DenySchemaAndAttach(action, a, b, c, d);
      },
      nullptr);
  // No text or blob larger than the answer may carry: randomblob(5e8) fails before it allocates.
  sqlite3_limit(db.get(), SQLITE_LIMIT_LENGTH, static_cast<int>(kMaxValueBytes));
  // The statement runs for the time limit at most (a recursive query never ends by itself), and
  // stops at once when its caller goes.
  struct Watch {
    std::chrono::steady_clock::time_point deadline;
    const std::atomic<bool>* cancel;
    bool expired = false;
  } watch{std::chrono::steady_clock::now() + kTimeLimit, cancel};
  sqlite3_progress_handler(
      db.get(), 1000,
      [](void* data) {
        auto* w = static_cast<Watch*>(data);
        if ((w->cancel && w->cancel->load()) || std::chrono::steady_clock::now() >= w->deadline) {
          // Set for a cancel as well as for the deadline, so both come back as "time limit".
          w->expired = true;
          return 1;
        }
        return 0;
      },
      &watch);

  sqlite3_stmt* compiled = nullptr;
  const int prepared = sqlite3_prepare_v2(db.get(), statement.c_str(), static_cast<int>(statement.size()), &compiled,
                                          nullptr);
  // Declared after |db|, so the statement is finalized before its connection closes, on the early
  // returns too.
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(compiled, &sqlite3_finalize);
  // A lone ";" compiles to no statement with SQLITE_OK, so this failure can carry errcode 0;
  // callers have to go by |success|.
  if (prepared != SQLITE_OK || !compiled) return Failed(prepared, sqlite3_errmsg(db.get()));

  Json::Value list(Json::arrayValue);
  size_t answer_bytes = 0;
  for (int n = 0; n < kMaxRows; ++n) {
    const int rc = sqlite3_step(compiled);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      if (watch.expired) return Failed(SQLITE_INTERRUPT, "time limit");
      return Failed(rc, sqlite3_errmsg(db.get()));
    }
    // A row is the list of its columns in the statement's order, each as text (null for NULL).
    Json::Value row(Json::arrayValue);
    for (int f = 0; f < sqlite3_column_count(compiled); ++f) {
      // The type is read before sqlite3_column_text, since a conversion leaves the column's type
      // undefined afterwards.
      if (sqlite3_column_type(compiled, f) == SQLITE_NULL) {
        row.append(Json::Value());
        continue;
      }
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(compiled, f));
      // Asked after the text call, so it counts the bytes of the converted UTF-8 text.
      const size_t length = static_cast<size_t>(sqlite3_column_bytes(compiled, f));
      answer_bytes += length;
      // The sum runs over all rows: four values of 1 MiB just fit, and one more byte drops the
      // rows gathered so far.
      if (answer_bytes > kMaxAnswerBytes) return Failed(SQLITE_TOOBIG, "result too large");
      row.append(Json::Value(text ? std::string(text, length) : std::string()));
    }
    list.append(row);
  }
  SqlResult result;
  result.success = true;
  result.data["rows"] = list;
  return result;
}

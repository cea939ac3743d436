#include "src/logmgr/fw_log.h"

#include "src/logmgr/log4cplus_narrow.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "base/logging/log.h"
#include "base/text/encoding.h"
#include "win32/clock.h"
#include "src/logmgr/log_core.h"

namespace fw {
namespace log {

namespace {

constexpr size_t kMaxChars = 1023;
constexpr const char* kSourceFile = "src\\logmgr\\logref";

uint32_t SteadyTicks() { return static_cast<uint32_t>(GetTickCount()); }

std::atomic<uint32_t (*)()> g_ticks{&SteadyTicks};

struct Stopwatches {
  std::mutex lock;
  std::unordered_map<std::string, uint32_t> starts;
};

Stopwatches& Watches() {
  static Stopwatches* watches = new Stopwatches();  // outlives every static that may log
  return *watches;
}

}  // namespace

namespace detail {

bool ClientEnabled(int level) { return ClientLogger().isEnabledFor(level); }

void WriteWide(int level, std::wstring text, const char* function, int line) {
  if (text.size() > kMaxChars) text.resize(kMaxChars);
  ClientLogger().forcedLog(level, WideToUtf8(text), kSourceFile, line, function);
}

void WriteNarrow(int level, std::string text, const char* function, int line) {
  if (text.size() > kMaxChars) text.resize(kMaxChars);
  ClientLogger().forcedLog(level, AnsiToUtf8(text), kSourceFile, line, function);
}

void SetTickSourceForTesting(uint32_t (*ticks)()) { g_ticks.store(ticks ? ticks : &SteadyTicks); }

}  // namespace detail

void InstallBaseSink() {
  static const base::logging::LogSink sink{&detail::ClientEnabled, &detail::WriteWide,
                                           &detail::WriteNarrow};
  base::logging::SetLogSink(&sink);
}

LogMessage::LogMessage(const char* file, int line, const char* function, int level_index)
    : file_(file ? file : ""), line_(line), function_(function ? function : ""),
      level_index_(level_index) {}

LogMessage::~LogMessage() {
  std::string text = function_ + "|" + stream_.str();
  switch (level_index_) {
    case 0: LogDebug("%s", text); break;
    case 1: LogInfo("%s", text); break;
    case 2: LogWarning("%s", text); break;
    case 3: LogError("%s", text); break;
    case 4: LogFatal("%s", text); break;
    default: break;
  }
}

namespace {

template <typename String>
String RedactUrlText(const String& url) {
  using Char = typename String::value_type;
  const Char kCut[] = {Char('?'), Char('#'), Char(0)};
  String out = url.substr(0, url.find_first_of(kCut));
  // The authority runs from after "//" (or the start, for "user:pass@host/...") to the first
  // '/'; credentials end at its last '@'.
  const Char kSlashes[] = {Char('/'), Char('/'), Char(0)};
  const typename String::size_type slashes = out.find(kSlashes);
  const typename String::size_type authority = slashes == String::npos ? 0 : slashes + 2;
  const typename String::size_type path = out.find(Char('/'), authority);
  const typename String::size_type at = out.rfind(Char('@'), path == String::npos ? String::npos : path);
  if (at != String::npos && at >= authority && (path == String::npos || at < path)) {
    out.erase(authority, at + 1 - authority);
  }
  return out;
}

template <class Char>
bool IsSecretField(const Char* name, size_t length) {
  static const char* const kSecret[] = {"token",     "centraltoken", "clientcentraltoken",
                                        "pwd",       "password",     "code",
                                        "smscode",   "authcode",     "verifycode",
                                        "piccode",   "phone",        "mobile",
                                        "accountname"};
  for (const char* secret : kSecret) {
    size_t i = 0;
    for (; i < length && secret[i]; ++i) {
      Char c = name[i];
      if (c >= Char('A') && c <= Char('Z')) c = Char(c - Char('A') + Char('a'));
      if (c != Char(secret[i])) break;
    }
    if (i == length && secret[i] == 0) return true;
  }
  return false;
}

template <class String>
String RedactBodyText(const String& body) {
  using Char = typename String::value_type;
  using size_type = typename String::size_type;
  const String kMask = {Char('*'), Char('*'), Char('*')};
  auto is_space = [](Char c) {
    return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\n');
  };
  String out = body;
  // JSON members: "name" : "value" or "name" : scalar.
  for (size_type pos = out.find(Char('"')); pos != String::npos;) {
    const size_type end = out.find(Char('"'), pos + 1);
    if (end == String::npos) break;
    size_type colon = end + 1;
    while (colon < out.size() && is_space(out[colon])) ++colon;
    if (colon >= out.size() || out[colon] != Char(':') ||
        !IsSecretField(out.data() + pos + 1, end - pos - 1)) {
      pos = out.find(Char('"'), end + 1);
      continue;
    }
    size_type value = colon + 1;
    while (value < out.size() && is_space(out[value])) ++value;
    size_type value_end = value;
    if (value < out.size() && out[value] == Char('"')) {
      ++value;
      value_end = value;
      while (value_end < out.size() && out[value_end] != Char('"')) {
        value_end += out[value_end] == Char('\\') ? 2 : 1;
      }
      if (value_end > out.size()) value_end = out.size();
    } else {
      while (value_end < out.size() && out[value_end] != Char(',') &&
             out[value_end] != Char('}') && out[value_end] != Char(']') &&
             !is_space(out[value_end])) {
        ++value_end;
      }
    }
    out.replace(value, value_end - value, kMask);
    pos = out.find(Char('"'), value + kMask.size() + 1);
  }
  // Form fields: name=value pieces between '&'.
  for (size_type start = 0; start <= out.size();) {
    size_type stop = out.find(Char('&'), start);
    if (stop == String::npos) stop = out.size();
    const size_type equals = out.find(Char('='), start);
    if (equals != String::npos && equals < stop && IsSecretField(out.data() + start, equals - start)) {
      out.replace(equals + 1, stop - equals - 1, kMask);
      stop = equals + 1 + kMask.size();
    }
    start = stop + 1;
  }
  return out;
}

}  // namespace

std::string RedactBody(const std::string& body) { return RedactBodyText(body); }
std::wstring RedactBody(const std::wstring& body) { return RedactBodyText(body); }

std::string RedactUrl(const std::string& url) { return RedactUrlText(url); }
std::wstring RedactUrl(const std::wstring& url) { return RedactUrlText(url); }

void PerfLogBegin(const char* name) {
  if (!name) return;
  uint32_t now = g_ticks.load()();
  Stopwatches& w = Watches();
  std::lock_guard<std::mutex> hold(w.lock);
  w.starts[name] = now;
}

void PerfLogEnd(const char* name) {
  if (!name) return;
  uint32_t now = g_ticks.load()();
  uint32_t start = 0;
  {
    Stopwatches& w = Watches();
    std::lock_guard<std::mutex> hold(w.lock);
    auto it = w.starts.find(name);
    if (it == w.starts.end()) return;
    start = it->second;
    w.starts.erase(it);
  }
  LogInfo("PerfLog|%s|cost = %u ms", name, static_cast<uint32_t>(now - start));
}

}  // namespace log
}  // namespace fw

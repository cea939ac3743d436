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
Char Lower(Char c) {
  return c >= Char('A') && c <= Char('Z') ? Char(c - Char('A') + Char('a')) : c;
}

template <class Char>
bool IsWordChar(Char c) {
  return (c >= Char('a') && c <= Char('z')) || (c >= Char('A') && c <= Char('Z')) || (c >= Char('0') && c <= Char('9')) ||
         c == Char('_') || c == Char('-');
}

// A name that says its value is a secret or personal: one of the code names whole, or any name
// holding a token, password, secret, phone or mobile stem ("phoneNumber", "userToken",
// "phoneAuthCode"). Case, '_' and '-' do not count. "stockCode" and "sign" are not secrets.
template <class Char>
bool IsSecretName(const Char* name, size_t length) {
  std::string folded;
  for (size_t i = 0; i < length; ++i) {
    const Char c = Lower(name[i]);
    if (c == Char('_') || c == Char('-')) continue;
    if (c < Char(0x20) || c > Char(0x7e)) return false;
    folded.push_back(static_cast<char>(c));
  }
  static const char* const kWhole[] = {"code", "vcode", "piccode", "captcha", "accountname", "account", "pin"};
  for (const char* whole : kWhole)
    if (folded == whole) return true;
  static const char* const kStems[] = {"token", "pwd", "passw", "secret", "phone", "mobile",
                                       "authcode", "smscode", "verifycode", "checkcode"};
  for (const char* stem : kStems)
    if (folded.find(stem) != std::string::npos) return true;
  return false;
}

// Masks the value after a separator at `value` (blanks skipped): a quoted string up to its
// closing quote, else up to the next delimiter. Returns where scanning goes on.
template <class String>
typename String::size_type MaskValueAt(String& out, typename String::size_type value) {
  using Char = typename String::value_type;
  const String kMask = {Char('*'), Char('*'), Char('*')};
  while (value < out.size() && (out[value] == Char(' ') || out[value] == Char('\t'))) ++value;
  typename String::size_type end = value;
  if (value < out.size() && out[value] == Char('"')) {
    end = ++value;
    while (end < out.size() && out[end] != Char('"')) end += out[end] == Char('\\') ? 2 : 1;
    if (end > out.size()) end = out.size();
  } else {
    while (end < out.size()) {
      const Char c = out[end];
      if (c == Char('&') || c == Char(',') || c == Char('}') || c == Char(']') || c == Char(';') || c == Char(' ') ||
          c == Char('\t') || c == Char('\r') || c == Char('\n') || c == Char('"'))
        break;
      ++end;
    }
  }
  out.replace(value, end - value, kMask);
  return value + kMask.size();
}

// Runs of characters that make up tokens (letters, digits and "+/_-.%"; a Base64 padding of
// '=' is taken in at the end, so "name=value" stays two runs).
template <class Char>
bool IsTokenChar(Char c) {
  return IsWordChar(c) || c == Char('+') || c == Char('/') || c == Char('.') || c == Char('%');
}

// A run that looks like a token (20 characters or more, letters and digits mixed) or a mobile
// number (11 digits, "1" then 3-9) is masked wherever it stands.
template <class String>
void MaskSecretLookingRuns(String& out) {
  using Char = typename String::value_type;
  using size_type = typename String::size_type;
  const String kMask = {Char('*'), Char('*'), Char('*')};
  constexpr size_type kTokenLength = 20;
  for (size_type start = 0; start < out.size();) {
    if (!IsTokenChar(out[start])) {
      ++start;
      continue;
    }
    size_type end = start;
    bool letter = false, digit = false;
    while (end < out.size() && IsTokenChar(out[end])) {
      const Char c = out[end];
      digit = digit || (c >= Char('0') && c <= Char('9'));
      letter = letter || (Lower(c) >= Char('a') && Lower(c) <= Char('z'));
      ++end;
    }
    if (end - start >= kTokenLength && letter && digit) {
      while (end < out.size() && out[end] == Char('=')) ++end;
      out.replace(start, end - start, kMask);
      start += kMask.size();
      continue;
    }
    // Digit runs inside the run: a mobile number stands alone among digits.
    for (size_type d = start; d < end;) {
      if (out[d] < Char('0') || out[d] > Char('9')) {
        ++d;
        continue;
      }
      size_type e = d;
      while (e < end && out[e] >= Char('0') && out[e] <= Char('9')) ++e;
      // The run is bounded by non-digits on both sides by construction.
      const bool mobile = e - d == 11 && out[d] == Char('1') && out[d + 1] >= Char('3') && out[d + 1] <= Char('9');
      if (mobile) {
        out.replace(d, e - d, kMask);
        const size_type shrink = (e - d) - kMask.size();
        end -= shrink;
        e = d + kMask.size();
      }
      d = e;
    }
    start = end;
  }
}

template <class String>
String RedactBodyText(const String& body) {
  using Char = typename String::value_type;
  using size_type = typename String::size_type;
  String out = body;
  // Named values: "name": value (JSON), name=value (forms) and name: value or name=value in
  // free text. The name is the quoted string or the word right before the separator.
  for (size_type pos = 0; pos < out.size(); ++pos) {
    const Char sep = out[pos];
    if (sep != Char('=') && sep != Char(':')) continue;
    size_type name_end = pos;
    while (name_end > 0 && (out[name_end - 1] == Char(' ') || out[name_end - 1] == Char('\t'))) --name_end;
    size_type name_start = name_end;
    if (name_end > 0 && out[name_end - 1] == Char('"')) {
      const size_type open = name_end >= 2 ? out.rfind(Char('"'), name_end - 2) : String::npos;
      if (open == String::npos) continue;
      name_start = open + 1;
      --name_end;
    } else {
      while (name_start > 0 && IsWordChar(out[name_start - 1])) --name_start;
    }
    if (name_start == name_end || !IsSecretName(out.data() + name_start, name_end - name_start)) continue;
    pos = MaskValueAt(out, pos + 1) - 1;
  }
  MaskSecretLookingRuns(out);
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

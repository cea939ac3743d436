// GetCommandLineW over /proc/self/cmdline, and the connection state from the interface list.
#include "win32/command_line.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/utf8.h"

namespace {

// mu guards all the other members. An empty optional means that no override is set and the real
// value applies.
struct CommandLineState {
  std::mutex mu;
  std::optional<std::wstring> override_text;
  std::wstring real;
  bool real_read = false;
  std::optional<bool> connected;
};

// Never deleted, so calls made during static destruction at exit still find a live mutex.
CommandLineState& State() {
  static CommandLineState* s = new CommandLineState;
  return *s;
}

// The kernel separates arguments with null bytes. Each is quoted again, so the arguments a and "b
// c" become a "b c". An unreadable file gives an empty string.
std::wstring ReadRealCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::wstring out;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    // QuoteArgument never returns an empty string, so out is empty only before the first argument
    // and no separator is lost.
    if (!out.empty()) out += L' ';
    out += platform::process::QuoteArgument(platform::kernel_text::FromUtf8(bytes.substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

}  // namespace

LPCWSTR WINAPI GetCommandLineW() {
  // Each thread keeps its own copy, so a pointer handed out stays valid on that thread until
  // its next call, whatever other threads do.
  thread_local std::wstring returned;
  CommandLineState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.override_text) {
    returned = *s.override_text;
  } else {
    // Read on first use and kept; the lock makes sure that only one thread does the reading.
    if (!s.real_read) {
      s.real = ReadRealCommandLine();
      s.real_read = true;
    }
    returned = s.real;
  }
  return returned.c_str();
}

// A set override wins; otherwise the interfaces are scanned on each call, outside the lock. If
// they can't be listed, the answer is "not connected".
BOOL WINAPI InternetGetConnectedState(LPDWORD flags, DWORD) {
  {
    CommandLineState& s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.connected) {
      if (flags) *flags = *s.connected ? INTERNET_CONNECTION_LAN : 0;
      return *s.connected ? TRUE : FALSE;
    }
  }
  bool up = false;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* a = list; a; a = a->ifa_next) {
      // Loopback is excluded because it is normally up even without a network. One other running
      // interface is enough, which doesn't prove that the internet is reachable.
      if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK)) {
        up = true;
        break;
      }
    }
    freeifaddrs(list);
  }
  if (flags) *flags = up ? INTERNET_CONNECTION_LAN : 0;
  return up ? TRUE : FALSE;
}

namespace platform::process {

// Quotes only where needed; an empty argument becomes "" because it would otherwise vanish from
// the command line.
std::wstring QuoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Backslashes are special only before a quote: there each is doubled and one more escapes the
    // quote, so \" becomes \\\". Elsewhere they are copied unchanged.
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, L'\\');
  return out + L"\"";
}


void SetCommandLineForTesting(std::optional<std::wstring> command_line) {
  CommandLineState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  s.override_text = std::move(command_line);
}

void SetConnectedStateForTesting(std::optional<bool> connected) {
  CommandLineState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  s.connected = connected;
}

}  // namespace platform::process

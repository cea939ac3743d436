/*
 * Decides whether an address belongs to the program's own hosts, in two ways that share the parser
 * WebAuthority. IsOwnWebHost compares host names with a list read from the endpoints file on first
 * use and kept under g_mutex. IsOwnWebOrigin compares scheme, host and port with origins built
 * anew from the text table on each call, so it follows changes there while the first check does
 * not. Text that is no http or https address yields an empty string in the parser and is refused
 * by both.
 */
#include "web/own_web_hosts.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "base/text/encoding.h"
#include "platform/respack/endpoints.h"
#include "platform/respack/text_table.h"
#include "platform/utf8.h"

namespace {

std::mutex g_mutex;
// Also guarded by g_mutex. While false, the next IsOwnWebHost call reads the endpoints file.
bool g_loaded = false;
std::vector<std::string> g_hosts;  // guarded by g_mutex

std::vector<std::string> EndpointHosts() {
  std::map<std::wstring, std::wstring> endpoints;
  platform::respack::LoadEndpoints(platform::respack::EndpointsPath(), &endpoints);
  std::vector<std::string> hosts;
  for (const auto& entry : endpoints) {
    const std::string authority = WebAuthority(WideToUtf8(entry.second));
    // Endpoint values that are not http or https addresses are left out, so no empty entry gets
    // into the list.
    if (!authority.empty()) hosts.push_back(authority);
  }
  return hosts;
}

bool IsHttps(const std::string& url) {
  const size_t first = url.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || url.size() - first < 8) return false;
  std::string head = url.substr(first, 8);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head == "https://";
}

}  // namespace

std::string WebAuthority(const std::string& url) {
  const size_t first = url.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  std::string lower = url.substr(first, url.find_last_not_of(" \t\r\n") - first + 1);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  size_t start = 0;
  if (lower.rfind("http://", 0) == 0) {
    start = 7;
  } else if (lower.rfind("https://", 0) == 0) {
    start = 8;
  } else {
    return std::string();
  }
  const size_t end = lower.find_first_of("/?#\\", start);
  std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  return authority;
}

bool IsOwnWebHost(const std::string& url) {
  const std::string authority = WebAuthority(url);
  if (authority.empty()) return false;
  // The colons inside a bracketed IPv6 address are not port separators, so such an authority is
  // kept whole. "host:8080" gives the host "host".
  const size_t colon = authority.find(']') == std::string::npos ? authority.rfind(':') : std::string::npos;
  const std::string host = authority.substr(0, colon);
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_loaded) {
    g_hosts = EndpointHosts();
    g_loaded = true;
  }
  for (const std::string& own : g_hosts) {
    const bool has_port = own.find(':') != std::string::npos && own.find(']') == std::string::npos;
    // The entry "host" matches "host:8080", while the entry "host:80" matches neither that nor a
    // bare "host".
    if (own == authority || (!has_port && own == host)) return true;
  }
  return false;
}

void SetOwnWebHostsForTesting(std::vector<std::string> hosts) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_loaded = !hosts.empty();
  // Passing through WebAuthority gives the entries the same lower-case form as the addresses they
  // are compared with.
  for (std::string& host : hosts) host = WebAuthority("http://" + host);
  g_hosts = std::move(hosts);
}

namespace web {

std::string WebOriginOf(const std::string& url) {
  const std::string authority = WebAuthority(url);
  if (authority.empty()) return std::string();
  const bool https = IsHttps(url);
  std::string host = authority;
  std::string port = https ? "443" : "80";
  const size_t close = authority.rfind(']');
  const size_t colon = authority.rfind(':');
  // A colon starts a port only when it follows the closing bracket: "[::1]" has none, "[::1]:8080"
  // has one.
  if (colon != std::string::npos && (close == std::string::npos || colon > close)) {
    host = authority.substr(0, colon);
    const std::string p = authority.substr(colon + 1);
    if (!p.empty()) {
      // At most five digits reach stoi, so it can neither throw nor overflow.
      if (!std::all_of(p.begin(), p.end(), [](unsigned char c) { return std::isdigit(c); }) || p.size() > 5)
        return std::string();
      // The round trip through a number drops leading zeros, so "host:0080" and "host:80" give the
      // same origin.
      port = std::to_string(std::stoi(p));
    }
  }
  if (host.empty()) return std::string();
  return (https ? "https://" : "http://") + host + ":" + port;
}

std::vector<std::string> OwnWebOrigins() {
  std::vector<std::string> out;
  for (const auto& [name, value] : platform::respack::TextTable::GetInstance().Variables()) {
    const std::string origin = WebOriginOf(platform::kernel_text::ToUtf8(value));
    // Values that are no web address give an empty origin and are skipped; repeats keep their
    // first place.
    if (!origin.empty() && std::find(out.begin(), out.end(), origin) == out.end()) out.push_back(origin);
  }
  return out;
}

bool IsOwnWebOrigin(const std::string& url) {
  const std::string origin = WebOriginOf(url);
  if (origin.empty()) return false;
  const std::vector<std::string> own = OwnWebOrigins();
  return std::find(own.begin(), own.end(), origin) != own.end();
}

}  // namespace web

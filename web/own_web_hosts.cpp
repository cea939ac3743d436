// The program's own web hosts (own_web_hosts.h).
#include "web/own_web_hosts.h"

#include <algorithm>
#include <cctype>

#include "platform/respack/text_table.h"
#include "platform/utf8.h"

namespace web {

std::string WebOriginOf(const std::string& url) {
  std::string lower = url;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string scheme, port;
  if (lower.rfind("http://", 0) == 0) {
    scheme = "http";
    port = "80";
  } else if (lower.rfind("https://", 0) == 0) {
    scheme = "https";
    port = "443";
  } else {
    return std::string();
  }
  const size_t start = scheme.size() + 3;
  size_t end = lower.find_first_of("/?#", start);
  if (end == std::string::npos) end = lower.size();
  std::string authority = lower.substr(start, end - start);
  // A user part ("a@b") names the host after the last '@'.
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  std::string host = authority;
  const size_t close = authority.rfind(']');
  const size_t colon = authority.rfind(':');
  if (colon != std::string::npos && (close == std::string::npos || colon > close)) {
    host = authority.substr(0, colon);
    const std::string p = authority.substr(colon + 1);
    if (!p.empty()) {
      if (!std::all_of(p.begin(), p.end(), [](unsigned char c) { return std::isdigit(c); }) || p.size() > 5)
        return std::string();
      port = std::to_string(std::stoi(p));
    }
  }
  if (host.empty()) return std::string();
  return scheme + "://" + host + ":" + port;
}

std::vector<std::string> OwnWebOrigins() {
  std::vector<std::string> out;
  for (const auto& [name, value] : platform::respack::TextTable::GetInstance().Variables()) {
    const std::string origin = WebOriginOf(platform::kernel_text::ToUtf8(value));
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

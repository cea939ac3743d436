/*
 * Splits an address at its colons, reads the second piece as the port and decides whether the pair
 * is acceptable. The host is compared with a dotted pattern by a small backtracking matcher, which
 * walks a list of number groups and separators. That match only matters for ports above 65535,
 * since smaller ones pass with any host. The tables are function-local statics that never change
 * after they are built.
 */
#include "src/netfw/util/address.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <vector>

#include "src/netfw/util/netfw_log.h"

namespace netfw::util {
namespace {

// One alternative of a group: a sequence of character sets, each matching one character.
using Alternative = std::vector<const char*>;
using Group = std::vector<Alternative>;

const Group& FirstGroup() {
  // 1..254 without a leading zero; the separator that follows is handled by the caller.
  static const Group g = {
      {"2", "5", "01234"}, {"2", "01234", "0123456789"}, {"1", "0123456789", "0123456789"},
      {"123456789", "0123456789"}, {"123456789"}};
  return g;
}

// The middle groups: numbers written with blanks around them; sets hold {low, blank, high}.
const Group& MiddleGroup(bool tab_in_fourth) {
  static const Group plain = {{"2", "5", "0 5", " "},
                              {" ", "2", "0 4", "0 9", " "},
                              {" ", "1", "0 9", "0 9", " "},
                              {" ", "1 9", "0 9", " "},
                              {" ", "0 9"}};
  static const Group tab = {{"2", "5", "0 5", " "},
                            {" ", "2", "0 4", "0 9", " "},
                            {" ", "1", "0 9", "0 9", " "},
                            {" ", "\t1 9", "0 9", " "},
                            {" ", "0 9"}};
  return tab_in_fourth ? tab : plain;
}

// Unlike the middle groups, the one-digit form here does not take '0', and the first form ends in
// "0 4" instead of "0 5".
const Group& LastGroup() {
  static const Group g = {{"2", "5", "0 4", " "},
                          {" ", "2", "0 4", "0 9", " "},
                          {" ", "1", "0 9", "0 9", " "},
                          {" ", "1 9", "0 9", " "},
                          {" ", "1 9"}};
  return g;
}

// Pieces of the host form, in order; a null group is a literal separator set.
struct Piece {
  const Group* group;
  const char* separator;
};

// Tries each alternative at pos and recurses for the rest, so a group that fits but leaves an
// unmatched remainder falls through to the next alternative. The whole text must be used up.
bool MatchFrom(const std::vector<Piece>& pieces, size_t piece, const std::string& s, size_t pos) {
  if (piece == pieces.size()) return pos == s.size();
  const Piece& p = pieces[piece];
  if (p.group == nullptr) {
    // strchr also finds the terminating NUL of the set, so a NUL inside the host has to be ruled
    // out separately.
    if (pos < s.size() && std::strchr(p.separator, s[pos]) != nullptr && s[pos] != '\0')
      return MatchFrom(pieces, piece + 1, s, pos + 1);
    return false;
  }
  for (const Alternative& alt : *p.group) {
    size_t i = pos;
    bool ok = true;
    for (const char* set : alt) {
      if (i >= s.size() || s[i] == '\0' || std::strchr(set, s[i]) == nullptr) {
        ok = false;
        break;
      }
      ++i;
    }
    if (ok && MatchFrom(pieces, piece + 1, s, i)) return true;
  }
  return false;
}

// Reads a decimal number the way atoi does, saturating instead of overflowing.
long long AtoiLike(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // Once the value reaches 100000000000, further digits are read but dropped. It therefore stays
    // below 10^12, which cannot overflow, yet still exceeds INT_MAX for the caller's clamp.
    if (value < 100000000000LL) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// Gives at least one piece, even for an empty text; a single piece means there was no colon.
std::vector<std::string> SplitAtColons(const std::string& addr) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t colon = addr.find(':', start);
    pieces.push_back(addr.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return pieces;
}

}  // namespace

bool HostMatchesLegacyDottedForm(const std::string& host) {
  static const std::vector<Piece> pieces = {
      {&FirstGroup(), nullptr}, {nullptr, ".\t"}, {&MiddleGroup(false), nullptr}, {nullptr, "."},
      {&MiddleGroup(true), nullptr}, {nullptr, "."}, {&LastGroup(), nullptr}};
  return MatchFrom(pieces, 0, host, 0);
}

bool GetIpPortFromAddr(const std::string& addr, std::string& ip, int& port) {
  std::vector<std::string> pieces = SplitAtColons(addr);
  if (pieces.size() < 2) {
    NETFW_LOG(kError, "netfw::util::GetIpPortFromAddr", "|wrong addr format. addr=" << addr);
    return false;
  }
  long long value = AtoiLike(pieces[1]);
  // "host:70000" is refused, but "10. 0. 0. 1:70000" passes. Negative ports pass with any host.
  if (!HostMatchesLegacyDottedForm(pieces[0]) && value > 65535) {
    NETFW_LOG(kError, "netfw::util::GetIpPortFromAddr", "|wrong addr format. addr=" << addr);
    return false;
  }
  // The outputs are written only on success, so a refused address leaves the caller's values as
  // they were.
  ip = pieces[0];
  port = static_cast<int>(value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : value));
  return true;
}

bool IsAddrValid(const std::string& addr) {
  if (addr.empty()) {
    NETFW_LOG(kError, "netfw::util::IsAddrValid", "|addr is empty");
    return false;
  }
  NETFW_LOG(kInfo, "netfw::util::IsAddrValid", "|addr=" << addr);
  std::string host;
  int port = 0;
  return GetIpPortFromAddr(addr, host, port);
}

}  // namespace netfw::util

/*
 * Packs a market number and a decimal code into one int32 id and unpacks it again, and hashes
 * codes without regard to case. ToSecurityID and SecurityIDToStock are inverses for the five known
 * markets and six-digit codes, so a change to the bases in one must be matched in the other. The
 * rest are independent helpers for text, folders, report values and compressed buffers. No
 * function keeps state between calls.
 */
#include "data_center/security_id.h"

#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace data_center {

int32_t MarketBase(int market) {
  switch (market) {
    case 0: return 200000000;
    case 1: return 100000000;
    case 3: return 300000000;
    case 8: return 800000000;
    case 9: return 900000000;
    default: return 0;
  }
}

int32_t ToSecurityID(std::string code, int16_t market) {
  const int32_t base = MarketBase(market);
  // MarketBase's 0 means an unknown market, which is why market 0 has a base of 200000000 and not
  // 0.
  if (base == 0) return 0;
  // atoi's reading, without its undefined overflow: leading blanks, a sign, digits.
  const char* p = code.c_str();
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  int64_t value = 0;
  // The bound is tested before each digit, so at most nine significant digits are taken; base plus
  // value then stays within int32 (900000000 + 999999999). Market 1 with "600000" gives 100600000.
  while (std::isdigit(static_cast<unsigned char>(*p)) && value < 100000000) {
    value = value * 10 + (*p++ - '0');
  }
  if (negative) value = -value;
  return static_cast<int32_t>(static_cast<uint32_t>(base) + static_cast<uint32_t>(value));
}

int32_t GetSecurityID(int16_t market, std::string code) { return ToSecurityID(std::move(code), market); }

structs::StkInfo SecurityIDToStock(int32_t id) {
  const int32_t m = id / 100000000;
  structs::StkInfo out;
  out.market = static_cast<int16_t>(m == 2 ? 0 : m);
  // Division truncates toward zero, so a negative id leaves a negative number here and takes the
  // snprintf path. For 200000001, m is 2, the market 0 and the number 1, written "000001".
  const int32_t number = id - m * 100000000;
  // The six-digit codes of every real security, written without printf (a full-market push
  // names thousands); any other number as "%06d" writes it.
  if (number >= 0 && number <= 999999) {
    char digits[6];
    int32_t rest = number;
    // Filling from the right leaves the leading zeros in place; the array has no terminator, hence
    // the explicit length in assign.
    for (int i = 5; i >= 0; --i) {
      digits[i] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    out.code.assign(digits, sizeof digits);
    return out;
  }
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%06d", number);
  out.code = buf;
  return out;
}

void SetStockFromSecurityID(structs::StkInfo& out, int32_t id) { out = SecurityIDToStock(id); }

namespace {
uint32_t HashOn(uint32_t h, const char* text) {
  // Null hashes like an empty string: the running value comes back unchanged.
  if (!text) return h;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    // Digits and capitals are their own upper case in every locale: a code's characters skip
    // the library call, which a merge pays for every row of a frame.
    const unsigned c = *p;
    const bool own_upper = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    h = h * 33u + static_cast<uint32_t>(own_upper ? static_cast<int>(c) : std::toupper(static_cast<int>(c)));
  }
  return h;
}
}  // namespace

int32_t StringHashNoCase(const char* text) { return static_cast<int32_t>(HashOn(5381u, text)); }

int32_t MarketCodeHash(unsigned market, const char* code) {
  // 177573 is 5381 * 33, the seed's first step already done. For markets 0 to 9 the result equals
  // StringHashNoCase of the digit and code joined: market 1 with "600000" hashes as "1600000".
  const uint32_t h = 177573u + static_cast<uint32_t>(std::toupper(static_cast<int>('0' + market)));
  return static_cast<int32_t>(HashOn(h, code));
}

std::vector<std::string> SplitText(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  // An empty separator would match at every position without advancing, so the loop below would
  // never end.
  if (separator.empty()) {
    if (!text.empty()) pieces.push_back(text);
    return pieces;
  }
  size_t pos = 0;
  while (true) {
    const size_t hit = text.find(separator, pos);
    if (hit == std::string::npos) {
      if (pos < text.size()) pieces.push_back(text.substr(pos));
      break;
    }
    pieces.push_back(text.substr(pos, hit - pos));
    pos = hit + separator.size();
  }
  return pieces;
}

char* TrimWhiteSpace(char* text) {
  if (!text || !*text) return text;
  size_t len = std::strlen(text);
  while (len > 0 && std::isspace(static_cast<unsigned char>(text[len - 1]))) --len;
  text[len] = '\0';
  if (len == 0) return text;
  // The tail is cut first, so a non-blank character remains and stops this scan. The move includes
  // the terminator: "  ab " has len 4 and start 2, so 3 bytes move.
  size_t start = 0;
  while (std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  if (start) std::memmove(text, text + start, len - start + 1);
  return text;
}

std::wstring RemoveBlanks(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text)
    if (c != L' ') out.push_back(c);
  return out;
}

bool MakeDirectories(const char* path) {
  if (!path) return false;
  std::string work(path);
  if (work.empty()) return false;
  // The closing separator makes the loop handle the last folder like the others: "a\b" yields "a/"
  // and then "a/b/".
  if (work.back() != '\\' && work.back() != '/') work.push_back('/');
  if (work.size() > 259) return false;  // the original's 260-byte work buffer
  for (size_t i = 0; i < work.size(); ++i) {
    if (work[i] != '\\' && work[i] != '/') continue;
    std::string prefix = work.substr(0, i + 1);
    for (char& c : prefix)
      if (c == '\\') c = '/';
    if (prefix == "/") continue;
    std::error_code ec;
    if (std::filesystem::is_directory(prefix, ec)) continue;
    // The second check accepts a folder that someone else created in the meantime. Folders made
    // before a failure stay.
    if (!std::filesystem::create_directory(prefix, ec) && !std::filesystem::is_directory(prefix, ec))
      return false;
  }
  return true;
}

void FormatReportValue(std::string& out, double value, int32_t month) {
  const char* mark = "";
  switch (month) {
    case 3: mark = "\xA2\xD9"; break;
    case 6: mark = "\xA2\xDA"; break;
    case 9: mark = "\xA2\xDB"; break;
    case 12: mark = "\xA2\xDC"; break;
    default: break;
  }
  char buf[24];
  std::snprintf(buf, sizeof(buf), "%.2f%s", value, mark);
  out = buf;
}

int32_t InflateChipData(const uint8_t* source, uint32_t source_length, uint8_t* target,
                        uint32_t* target_length) {
  if (!source || !target || !target_length) return -1;
  z_stream zs;
  std::memset(&zs, 0, sizeof(zs));
  // 47 is 15 window bits plus 32, which tells zlib to detect a zlib or gzip header by itself.
  if (inflateInit2(&zs, 47) != Z_OK) return -1;
  zs.next_in = const_cast<Bytef*>(source);
  zs.next_out = target;
  int result = Z_OK;
  // Offering one byte each way lets the totals enforce both buffer limits; an unconsumed input
  // byte is offered again. Input that runs out before the stream's end still returns 0, with the
  // smaller count stored.
  while (zs.total_in < source_length && zs.total_out < *target_length) {
    zs.avail_in = 1;
    zs.avail_out = 1;
    result = inflate(&zs, Z_NO_FLUSH);
    if (result == Z_STREAM_END) break;
    if (result != Z_OK) {
      inflateEnd(&zs);
      return -1;
    }
  }
  const uLong produced = zs.total_out;
  if (inflateEnd(&zs) != Z_OK) return -1;
  *target_length = static_cast<uint32_t>(produced);
  return 0;
}

}  // namespace data_center

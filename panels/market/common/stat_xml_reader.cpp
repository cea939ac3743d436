#include "panels/market/common/stat_xml_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sys/stat.h>

#include "base/text/encoding.h"
#include "base/util/native_path.h"
#include "data_center/blocks/xml_input.h"

namespace market_common {

StatXmlStatus ReadStatFileCapped(const std::wstring& path, size_t max_bytes, std::string& out) {
  out.clear();
  std::string native = ToNativePath(path);
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return StatXmlStatus::kMissing;
  if (static_cast<uint64_t>(st.st_size) > max_bytes) return StatXmlStatus::kTooLarge;
  FILE* f = std::fopen(native.c_str(), "rb");
  if (!f) return StatXmlStatus::kMissing;
  // Read to the end rather than trusting the size: the file may grow between stat and read.
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  size_t got = 0;
  bool too_large = false;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (out.size() + got > max_bytes) {
      too_large = true;
      break;
    }
    out.append(buf, got);
  }
  std::fclose(f);
  if (too_large) {
    out.clear();
    return StatXmlStatus::kTooLarge;
  }
  return StatXmlStatus::kOk;
}

StatXmlStatus StatXmlReader::Load(const std::wstring& path, size_t max_bytes) {
  parsed_ = false;
  doc_.clear();
  // Read straight into the copy that is parsed: a file of tens of megabytes is not copied twice.
  StatXmlStatus status = ReadStatFileCapped(path, max_bytes, copy_);
  if (status != StatXmlStatus::kOk) return status;
  return Parse(max_bytes);
}

StatXmlStatus StatXmlReader::LoadBytes(const char* data, size_t size, size_t max_bytes) {
  parsed_ = false;
  doc_.clear();
  if (size > max_bytes) return StatXmlStatus::kTooLarge;
  copy_.assign(data, size);
  return Parse(max_bytes);
}

StatXmlStatus StatXmlReader::Parse(size_t max_bytes) {
  if (copy_.size() > max_bytes) return StatXmlStatus::kTooLarge;
  // The string's own terminator ends the text for the parser.
  // The parser recurses once per level: a file nested past the block files' cap is refused
  // before it is parsed (the flags are ours).
  static_assert(kStatXmlParseFlags == rapidxml::parse_no_data_nodes, "xml_input parses with these flags");
  if (!data_center::xml_input::Parse(&copy_[0], &doc_)) {
    doc_.clear();
    return StatXmlStatus::kBadXml;
  }
  parsed_ = true;
  return StatXmlStatus::kOk;
}

const XmlNode* StatXmlReader::Root(const char* name) const {
  return parsed_ ? doc_.first_node(name) : nullptr;
}

std::string StatXmlReader::Text(const XmlNode& node) {
  return std::string(node.value(), node.value_size());
}

bool StatXmlReader::TextIs(const XmlNode& node, const char* text) {
  const size_t size = std::strlen(text);
  return node.value_size() == size && std::memcmp(node.value(), text, size) == 0;
}

namespace {

// A text of plain digits short enough not to overflow, the common case: strtoll's result
// without its locale and errno work. Anything else goes to strtoll.
bool PlainDigits(const char* text, int64_t& value) {
  int64_t v = 0;
  size_t i = 0;
  for (; text[i] >= '0' && text[i] <= '9'; ++i) {
    if (i == 18) return false;
    v = v * 10 + (text[i] - '0');
  }
  if (i == 0 || text[i] != '\0') return false;
  value = v;
  return true;
}

template <typename T>
T ToIntegral(const char* text) {
  int64_t plain = 0;
  long long v = 0;
  if (PlainDigits(text, plain)) {
    v = plain;
  } else {
    errno = 0;
    char* end = nullptr;
    v = std::strtoll(text, &end, 10);
    if (errno == ERANGE || end == text) return 0;
  }
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return 0;
  return static_cast<T>(v);
}

double ToDouble(const char* text) {
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text || errno == ERANGE || !std::isfinite(v)) return 0.0;
  return v;
}

// As the code-page conversion reads it: up to the first NUL, and plain ASCII is the same bytes
// in GBK.
std::string ToGbk(const char* utf8, size_t size) {
  size_t n = 0;
  bool ascii = true;
  for (; n < size && utf8[n] != '\0'; ++n) {
    if (static_cast<unsigned char>(utf8[n]) >= 0x80) ascii = false;
  }
  if (ascii) return std::string(utf8, n);
  return Utf8ToAnsi(std::string(utf8, n));
}

}  // namespace

int32_t StatTextToInt32(const std::string& text) { return ToIntegral<int32_t>(text.c_str()); }
int64_t StatTextToInt64(const std::string& text) { return ToIntegral<int64_t>(text.c_str()); }
double StatTextToDouble(const std::string& text) { return ToDouble(text.c_str()); }
std::string StatTextToGbk(const std::string& utf8) { return ToGbk(utf8.data(), utf8.size()); }

int32_t StatNodeToInt32(const XmlNode& node) { return ToIntegral<int32_t>(node.value()); }
int64_t StatNodeToInt64(const XmlNode& node) { return ToIntegral<int64_t>(node.value()); }
double StatNodeToDouble(const XmlNode& node) { return ToDouble(node.value()); }
std::string StatNodeToGbk(const XmlNode& node) { return ToGbk(node.value(), node.value_size()); }

}  // namespace market_common

#include "panels/market/common/stat_xml_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sys/stat.h>

#include "base/text/encoding.h"
#include "base/util/native_path.h"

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
  std::string bytes;
  StatXmlStatus status = ReadStatFileCapped(path, max_bytes, bytes);
  if (status != StatXmlStatus::kOk) return status;
  return LoadBytes(bytes.data(), bytes.size(), max_bytes);
}

StatXmlStatus StatXmlReader::LoadBytes(const char* data, size_t size, size_t max_bytes) {
  parsed_ = false;
  doc_.clear();
  if (size > max_bytes) return StatXmlStatus::kTooLarge;
  copy_.assign(data, data + size);
  copy_.push_back('\0');
  try {
    doc_.parse<0>(copy_.data());
  } catch (const rapidxml::parse_error&) {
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

namespace {

template <typename T>
T ToIntegral(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno == ERANGE || end == text.c_str()) return 0;
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return 0;
  return static_cast<T>(v);
}

}  // namespace

int32_t StatTextToInt32(const std::string& text) { return ToIntegral<int32_t>(text); }
int64_t StatTextToInt64(const std::string& text) { return ToIntegral<int64_t>(text); }

double StatTextToDouble(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || errno == ERANGE || !std::isfinite(v)) return 0.0;
  return v;
}

std::string StatTextToGbk(const std::string& utf8) { return Utf8ToAnsi(utf8); }

}  // namespace market_common

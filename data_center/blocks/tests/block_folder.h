#pragma once
// A home and a cache block folder under a fresh temporary folder, removed at the end, and the
// helpers that build block files as the downloads deliver them (GBK text, little-endian
// records).

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/blocks/block_records.h"
#include "data_center/structs/records.h"

namespace data_center_testing {

class BlockFolder {
 public:
  BlockFolder() {
    root_ = std::filesystem::temp_directory_path() /
            ("blocks_" + std::to_string(::getpid()) + "_" + std::to_string(++counter_));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "home");
    std::filesystem::create_directories(root_ / "cache");
  }
  ~BlockFolder() { std::filesystem::remove_all(root_); }

  // Windows-style folders with a trailing backslash, as the engine passes them.
  std::wstring HomeDir() const { return Utf8ToWide((root_ / "home").string()) + L"\\"; }
  std::wstring CacheDir() const { return Utf8ToWide((root_ / "cache").string()) + L"\\"; }
  std::filesystem::path HomePath(const std::string& name) const { return root_ / "home" / name; }
  std::filesystem::path CachePath(const std::string& name) const { return root_ / "cache" / name; }

  void WriteCache(const std::string& name, const std::string& bytes) const {
    Write(CachePath(name), bytes);
  }
  void WriteHome(const std::string& name, const std::string& bytes) const {
    Write(HomePath(name), bytes);
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  static void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  static inline int counter_ = 0;
  std::filesystem::path root_;
};

// GBK bytes of a wide text, as the files carry their names.
inline std::string Gbk(const wchar_t* text) { return WideToAnsi(text); }

// One 24-byte record: int32 words at offsets 0, 4, ..., 20.
inline std::string Record24(const std::vector<int32_t>& words) {
  std::string out(24, '\0');
  for (size_t i = 0; i < words.size() && i < 6; ++i) {
    const uint32_t v = static_cast<uint32_t>(words[i]);
    for (int b = 0; b < 4; ++b) out[i * 4 + b] = static_cast<char>((v >> (8 * b)) & 0xff);
  }
  return out;
}

// "sector_SecuritySample.xml" with blocks of every kind, blocks filed under two kinds, an
// unknown kind, an untyped block and members of markets 0, 1 and 3.
inline std::string SecuritySampleXml() {
  return Gbk(
      L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
      L"<SecurityBlocks>\n"
      L" <SecurityBlock BlockID=\"800880301\" BlockName=\"银行\" BlockTypeName=\"行业板块\">\n"
      L"  <Security>100600000</Security><Security>200000001</Security>\n"
      L"  <Security>300430047</Security>\n"
      L" </SecurityBlock>\n"
      L" <SecurityBlock BlockID=\"800880302\" BlockName=\"券商\" BlockTypeName=\"行业板块\">\n"
      L"  <Security>100600030</Security>\n"
      L" </SecurityBlock>\n"
      L" <SecurityBlock BlockID=\"800880311\" BlockName=\"新能源\" BlockTypeName=\"概念板块\">\n"
      L"  <Security>100600000</Security>\n"
      L" </SecurityBlock>\n"
      L" <SecurityBlock BlockID=\"800880308\" BlockName=\"芯片\" BlockTypeName=\"概念板块\">\n"
      L"  <Security>100600000</Security><Security>200000001</Security>\n"
      L" </SecurityBlock>\n"
      L" <SecurityBlock BlockID=\"800880400\" BlockName=\"大盘\" BlockTypeName=\"风格板块\"/>\n"
      L" <SecurityBlock BlockID=\"800880201\" BlockName=\"上海\" BlockTypeName=\"地区板块\">\n"
      L"  <Security>100600030</Security>\n"
      L" </SecurityBlock>\n"
      L" <SecurityBlock BlockID=\"800880400\" BlockName=\"深圳\" BlockTypeName=\"地区板块\"/>\n"
      L" <SecurityBlock BlockID=\"800880500\" BlockName=\"未知\" BlockTypeName=\"其他板块\">\n"
      L"  <Security>100600000</Security>\n"
      L" </SecurityBlock>\n"
      L" <SecurityBlock BlockID=\"800880319\" BlockName=\"融资融券\" BlockTypeName=\"\">\n"
      L"  <Security>200000001</Security>\n"
      L" </SecurityBlock>\n"
      L" <SecurityBlock BlockID=\"800801010\" BlockName=\"申万银行\" BlockTypeName=\"申万一级行业\"/>\n"
      L" <SecurityBlock BlockID=\"800801011\" BlockName=\"国有大行\" BlockTypeName=\"申万二级行业\"/>\n"
      L"</SecurityBlocks>\n");
}

// What the lookups hand back, as text that compares whole in one expectation: block codes, and
// stocks as "market:code".
inline std::vector<std::string> Codes(const std::vector<data_center::BlockInfo>& blocks) {
  std::vector<std::string> out;
  for (const data_center::BlockInfo& b : blocks) out.push_back(b.code);
  return out;
}

inline std::vector<std::string> Stocks(const std::vector<data_center::structs::StkInfo>& stocks) {
  std::vector<std::string> out;
  for (const data_center::structs::StkInfo& s : stocks)
    out.push_back(std::to_string(s.market) + ":" + s.code);
  return out;
}

}  // namespace data_center_testing

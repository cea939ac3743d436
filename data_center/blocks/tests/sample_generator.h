#pragma once
// A generated "sector_SecuritySample.xml" shaped like the real one: blocks of every kind
// named in GBK, each listing securities of both markets.

#include <cstdint>
#include <string>

#include "base/text/encoding.h"

namespace data_center_testing {

// |blocks| blocks of |members| securities each; securities are drawn from |universe| codes
// per market so that a security belongs to several blocks.
inline std::string GenerateSecuritySample(int blocks, int members, int universe) {
  static const wchar_t* const kTypes[] = {L"行业板块", L"概念板块", L"地区板块",
                                          L"风格板块", L"申万一级行业", L"申万二级行业"};
  std::wstring text = L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<SecurityBlocks>\n";
  uint32_t state = 12345;
  for (int b = 0; b < blocks; ++b) {
    text += L" <SecurityBlock BlockID=\"8008" + std::to_wstring(80000 + b) + L"\" BlockName=\"板块" +
            std::to_wstring(b) + L"\" BlockTypeName=\"" + kTypes[b % 6] + L"\">\n";
    for (int m = 0; m < members; ++m) {
      state = state * 1103515245u + 12345u;
      const uint32_t pick = (state >> 8) % static_cast<uint32_t>(universe);
      const bool shanghai = (state >> 4) & 1;
      const uint32_t id = shanghai ? 100600000u + pick : 200000001u + pick;
      text += L"  <Security>" + std::to_wstring(id) + L"</Security>\n";
    }
    text += L" </SecurityBlock>\n";
  }
  text += L"</SecurityBlocks>\n";
  return WideToAnsi(text);
}

}  // namespace data_center_testing

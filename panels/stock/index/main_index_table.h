// The eight main indexes of the Shanghai and Shenzhen markets, in their fixed order, with the
// text key of each display name. The index controller subscribes their quotes; the index
// panel's main-index list shows them.
#pragma once

#include <cstdint>

struct MainIndexEntry {
  int16_t setcode;
  const char* code;
  const wchar_t* nameKey;
};

inline constexpr MainIndexEntry kMainIndexes[] = {
    {1, "000001", L"IDR_TEXT_BIZ_ZHISHU_SZZS"},  {0, "399001", L"IDR_TEXT_BIZ_ZHISHU_SZCZ"},
    {0, "399006", L"IDR_TEXT_BIZ_ZHISHU_CYBZ"},  {0, "399005", L"IDR_TEXT_BIZ_ZHISHU_ZXBZ"},
    {1, "000300", L"IDR_TEXT_BIZ_ZHISHU_HS300"}, {1, "000016", L"IDR_TEXT_BIZ_ZHISHU_SZ50"},
    {1, "000905", L"IDR_TEXT_BIZ_ZHISHU_ZZ500"}, {1, "000688", L"IDR_TEXT_BIZ_ZHISHU_KC50"},
};

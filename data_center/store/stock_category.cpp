/*
 * Answers yes-or-no questions about a security by looking up its code-table entry and judging the
 * entry's numeric type. Each public test hands its own name, the market, the code and a type
 * predicate to TestCode, which does the lookup and the logging; a wide-character code is first
 * converted to ANSI and then takes the same path. The market serves the lookup alone, so the
 * answer rests on the stored type. A separate function turns a trade status number into a
 * string-bundle text.
 */
#include "data_center/store/stock_category.h"

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"

namespace stockcategory {

namespace {

// The set joins the types of the Shanghai test (2, 4) and the Shenzhen test (7, 9, 10) with an
// inclusive range of constants. A type admitted by that range alone passes Is_A_stock but neither
// exchange test, so those two together do not replace this one.
bool IsAShareType(int16_t t) {
  return t == 2 || t == 4 || t == 7 || t == 9 || t == 10 ||
         (t >= data_center::kTypeAShareKindFirst && t <= data_center::kTypeAShareKindLast);
}

// The shared steps of every test; `accept` judges the entry's type.
template <typename Accept>
bool TestCode(const char* test, int16_t market, const std::string& code, Accept accept) {
  // Comes before the engine is asked, so such input costs no lookup and writes no log line.
  if (market < 0 || code.empty()) return false;
  data_center::MarketCodeInfo entry;
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, entry)) {
    fw::log::LogWarning("[stockcategory] name[%s] failed to GetMarketCodeInfoByCode, setcode[%d], code[%s].",
                        test, market, code.c_str());
    return false;
  }
  // Reached only after a successful lookup, so the type of a default entry is never judged.
  return accept(entry.shtType);
}

template <typename Accept>
bool TestCode(const char* test, int16_t market, const std::wstring& code, Accept accept) {
  // Spares the conversion. The narrow overload checks again, so a code that converts to an empty
  // string is still refused quietly.
  if (market < 0 || code.empty()) return false;
  return TestCode(test, market, WideToAnsi(code), accept);
}

}  // namespace

bool IsShangHai_A_stock(int16_t market, const std::wstring& code) {
  return TestCode("stockcategory::IsShangHai_A_stock", market, code, [](int16_t t) { return t == 2 || t == 4; });
}

bool IsShenZhen_A_stock(int16_t market, const std::wstring& code) {
  return TestCode("stockcategory::IsShenZhen_A_stock", market, code,
                  [](int16_t t) { return t == 7 || t == 9 || t == 10; });
}

static bool IsSingleStockType(int16_t t) { return IsAShareType(t) || t == 3 || t == 8; }

bool IsShangHaiAndShenZhen_SingleStock(int16_t market, const std::wstring& code) {
  return TestCode("stockcategory::IsShangHaiAndShenZhen_SingleStock", market, code, IsSingleStockType);
}

bool IsShangHaiAndShenZhen_SingleStock_Ansi(int16_t market, const std::string& code) {
  return TestCode("stockcategory::IsShangHaiAndShenZhen_SingleStock_Ansi", market, code, IsSingleStockType);
}

bool IsHangYeBlock(int16_t market, const std::wstring& code) {
  return TestCode("stockcategory::IsHangYeBlock", market, code, [](int16_t t) { return t == 22; });
}

bool IsDiYuBlock(int16_t market, const std::wstring& code) {
  return TestCode("stockcategory::IsDiYuBlock", market, code, [](int16_t t) { return t == 23; });
}

bool IsGaiNianBlock(int16_t market, const std::wstring& code) {
  return TestCode("stockcategory::IsGaiNianBlock", market, code, [](int16_t t) { return t == 24; });
}

static bool IsIndexType(int16_t t) { return t == 1 || t == 6; }

bool IsZhiShu(int16_t market, const std::wstring& code) {
  return TestCode("stockcategory::IsZhiShu", market, code, IsIndexType);
}

bool IsZhiShu_Ansi(int16_t market, const std::string& code) {
  return TestCode("stockcategory::IsZhiShu_Ansi", market, code, IsIndexType);
}

bool IsShangHaiZhiShu_Ansi(int16_t market, const std::string& code) {
  return TestCode("stockcategory::IsShangHaiZhiShu_Ansi", market, code, [](int16_t t) { return t == 1; });
}

bool IsShenZhenZhiShu_Ansi(int16_t market, const std::string& code) {
  return TestCode("stockcategory::IsShenZhenZhiShu_Ansi", market, code, [](int16_t t) { return t == 6; });
}

bool Is_A_stock(int16_t market, const std::wstring& code) {
  return TestCode("stockcategory::Is_A_stock", market, code, IsAShareType);
}

bool Is_A_stock_Ansi(int16_t market, const std::string& code) {
  return TestCode("stockcategory::Is_A_stock_Ansi", market, code, IsAShareType);
}

static bool IsBShareType(int16_t t) { return t == 3 || t == 8; }

bool Is_B_stock(int16_t market, const std::wstring& code) {
  return TestCode("stockcategory::Is_B_stock", market, code, IsBShareType);
}

bool Is_B_stock_Ansi(int16_t market, const std::string& code) {
  return TestCode("stockcategory::Is_B_stock_Ansi", market, code, IsBShareType);
}

// Holds the types of the three narrower block tests (22, 23, 24) and also 25 to 31, which none of
// those three accepts.
static bool IsBlockType(int16_t t) { return t >= 22 && t <= 31; }

bool IsBlock(int16_t market, const std::wstring& code) {
  return TestCode("stockcategory::IsBlock", market, code, IsBlockType);
}

bool IsBlock_Ansi(int16_t market, const std::string& code) {
  return TestCode("stockcategory::IsBlock_Ansi", market, code, IsBlockType);
}

}  // namespace stockcategory

namespace data_center {

std::wstring GetTradeStatusText(int32_t status) {
  static const wchar_t* const kKeys[] = {
      L"IDR_TEXT_BIZ_TRADE_UNKNOWN",  L"IDR_TEXT_BIZ_TRADE_CLOSE",    L"IDR_TEXT_BIZ_TRADE_NOTOPEN",
      L"IDR_TEXT_BIZ_TRADE_JHJJ",     L"IDR_TEXT_BIZ_TRADE_UPCOMING", L"IDR_TEXT_BIZ_TRADE_TRADING",
      L"IDR_TEXT_BIZ_TRADE_AM_TRADE", L"IDR_TEXT_BIZ_TRADE_NOONBREAK", L"IDR_TEXT_BIZ_TRADE_PM_TRADE",
  };
  const wchar_t* key = nullptr;
  // The array has nine entries, so the range test must guard the index. Statuses 3 and 20 share
  // one key; 9 to 19 leave the key null and return empty without asking the bundle.
  if (status >= 0 && status <= 8) key = kKeys[status];
  if (status == 20) key = L"IDR_TEXT_BIZ_TRADE_JHJJ";
  if (!key) return std::wstring();
  return StringBundle::GetText(key);
}

}  // namespace data_center

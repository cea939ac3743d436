#pragma once
// The stock categories: what a security is, read from its code-table entry's security type,
// and the text of a market's trade status.
//
// Thread safety: the tests read the store engine under its guard, so any thread may ask;
// GetTradeStatusText reads the string bundle, which is loaded on the UI thread at start.

#include <cstdint>
#include <string>

namespace stockcategory {

// True when the code's entry exists and its type is in the test's set. A negative market or an
// empty code is false at once and quietly; an unknown code is false with a WARN line.
bool IsShangHai_A_stock(int16_t market, const std::wstring& code);
bool IsShenZhen_A_stock(int16_t market, const std::wstring& code);
bool IsShangHaiAndShenZhen_SingleStock(int16_t market, const std::wstring& code);
bool IsShangHaiAndShenZhen_SingleStock_Ansi(int16_t market, const std::string& code);
bool IsHangYeBlock(int16_t market, const std::wstring& code);
bool IsDiYuBlock(int16_t market, const std::wstring& code);
bool IsGaiNianBlock(int16_t market, const std::wstring& code);
bool IsZhiShu(int16_t market, const std::wstring& code);
bool IsZhiShu_Ansi(int16_t market, const std::string& code);
bool IsShangHaiZhiShu_Ansi(int16_t market, const std::string& code);
bool IsShenZhenZhiShu_Ansi(int16_t market, const std::string& code);
bool Is_A_stock(int16_t market, const std::wstring& code);
bool Is_A_stock_Ansi(int16_t market, const std::string& code);
bool Is_B_stock(int16_t market, const std::wstring& code);
bool Is_B_stock_Ansi(int16_t market, const std::string& code);
bool IsBlock(int16_t market, const std::wstring& code);
bool IsBlock_Ansi(int16_t market, const std::string& code);

}  // namespace stockcategory

namespace data_center {

// The string-bundle text of a trade status (0-8, and 20 as call auction); empty for any other.
std::wstring GetTradeStatusText(int32_t status);

}  // namespace data_center

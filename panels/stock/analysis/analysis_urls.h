// The addresses of the detail panels' web pages: each page's template comes from the URL
// bundle by key and its $NAME$ placeholders are filled for the bound security. Codes are
// percent-encoded wherever they are filled (in the code page the services expect), so a code
// can never add a parameter of its own. Each address is logged only through RedactUrl: the F10
// address carries the user's token.
//
// Thread safety: UI thread only (the bundle lookup and the date picker texts are the UI's).
#pragma once

#include <cstdint>
#include <string>

namespace analysis_url {

// URL keys of the pages.
inline constexpr const wchar_t* kStockNews = L"IDR_URL_ST_DLG_NEWS";
inline constexpr const wchar_t* kStockNotice = L"IDR_URL_ST_DLG_NOTICE";
inline constexpr const wchar_t* kStockReport = L"IDR_URL_ST_DLG_REPORT";
inline constexpr const wchar_t* kShanghaiF10 = L"IDR_URL_SHSTOCK_F10";
inline constexpr const wchar_t* kShenzhenF10 = L"IDR_URL_SZSTOCK_F10";
inline constexpr const wchar_t* kIndustryNews = L"IDR_URL_HANGYE_NEWS";
inline constexpr const wchar_t* kRegionNews = L"IDR_URL_DIYU_NEWS";
inline constexpr const wchar_t* kConceptNews = L"IDR_URL_TICAI_NEWS";
inline constexpr const wchar_t* kBigBoardNews = L"IDR_URL_BIG_BOARD_NEWS";

// The code in the ANSI code page, percent-encoded ("000001" stays "000001").
std::wstring EncodeCode(const std::wstring& code);

// The news date range as the pickers show it ("2024-01-05"); empty texts leave it out.
struct DateRange {
  std::wstring start;
  std::wstring end;
};

// A stock's news, notice or report page (MARKET, CODE, VERSIONCODE 3; STARTTIME and ENDTIME for
// the news key only, when |dates| is given). Empty for a key the bundle lacks. Logged as the
// single-stock panel's analysis address.
std::wstring StockPageUrl(const wchar_t* key, int32_t market, const std::wstring& code, const DateRange* dates);

// The stock's F10 page: the Shenzhen key for market 0, the Shanghai key otherwise, with CODE
// and TOKEN, and today's date added. Logged as the F10 address.
std::wstring F10Url(int32_t market, const std::wstring& code, const std::wstring& token);

// The URL key of a block's news page by its kind in the code table; null for a block of another
// kind (or an unknown code).
const wchar_t* BlockNewsKey(int32_t setcode, const std::wstring& code);
// A block's news page (CODE); empty when the block has no news page. Logged as the block
// panel's analysis address.
std::wstring BlockNewsUrl(int32_t setcode, const std::wstring& code);

// The big-board news page of an index (MARKET, CODE, VERSIONCODE 3) with today's date added.
std::wstring BigBoardNewsUrl(int32_t setcode, const std::wstring& code);

}  // namespace analysis_url

/*
 * Builds page addresses by filling a CParamTemplate with the security's values and expanding the
 * text that the string bundle holds under a key. A key without text gives an empty address, which
 * is passed through so that callers can test for it. The F10 and big-board addresses get their
 * date parameter here, while stock pages and block news are returned without one.
 */
#include "panels/stock/analysis/analysis_urls.h"

#include <cwchar>

#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "base/util/param_template.h"
#include "data_center/store/stock_category.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"

namespace analysis_url {

namespace analysis_urls_local {

// The version the pages are told, as the panels always send it.
constexpr const wchar_t* kVersionCode = L"3";

// Parameters have to be set before this call, because the expansion works with what params holds
// at that moment.
std::wstring ExpandUrlKey(const wchar_t* key, CParamTemplate& params) {
  const std::wstring text = StringBundle::GetText(key);
  if (text.empty()) return L"";
  params.Expand(text.c_str());
  return params.result();
}

void SetMarketParams(CParamTemplate& params, int32_t market, const std::wstring& code) {
  // Going through uint32_t prints a negative market as its unsigned 32-bit value: 1 stays 1, but
  // -1 becomes 4294967295.
  params.SetParam(L"MARKET", std::to_wstring(static_cast<unsigned long>(static_cast<uint32_t>(market))).c_str());
  params.SetParam(L"CODE", code.c_str());
  params.SetParam(L"VERSIONCODE", kVersionCode);
}

}  // namespace analysis_urls_local

using namespace analysis_urls_local;

// The code is narrowed first, so the percent escapes stand for the bytes of the ANSI code page.
// The encoded text is plain ASCII, and widening it again loses nothing.
std::wstring EncodeCode(const std::wstring& code) { return AnsiToWide(UrlEncodeUtf8(WideToAnsi(code))); }

std::wstring StockPageUrl(const wchar_t* key, int32_t market, const std::wstring& code, const DateRange* dates) {
  CParamTemplate params;
  SetMarketParams(params, market, EncodeCode(code));
  // The key is compared as text, not as a pointer, so an equal string from elsewhere also gets the
  // dates. Other keys ignore |dates|.
  if (dates && std::wcscmp(key, kStockNews) == 0) {
    params.SetParam(L"STARTTIME", dates->start.c_str());
    params.SetParam(L"ENDTIME", dates->end.c_str());
  }
  const std::wstring url = ExpandUrlKey(key, params);
  fw::log::LogInfo(L"[SingleStockPanel] [fordebug] 个股分析页面 WEB url [%s]", fw::log::RedactUrl(url));
  return url;
}

std::wstring F10Url(int32_t market, const std::wstring& code, const std::wstring& token) {
  CParamTemplate params;
  params.SetParam(L"CODE", EncodeCode(code).c_str());
  params.SetParam(L"TOKEN", token.c_str());
  std::wstring url = ExpandUrlKey(market != 0 ? kShanghaiF10 : kShenzhenF10, params);
  // An empty address is left alone so that it stays recognisable as a missing template.
  if (!url.empty()) url = AppendDateParam(url);
  fw::log::LogInfo(L"[SingleStockPanel] [fordebug] 个股F10 WEB url [%s]", fw::log::RedactUrl(url));
  return url;
}

const wchar_t* BlockNewsKey(int32_t setcode, const std::wstring& code) {
  // The category checks are given a 16-bit market, so setcode has to fit in int16_t. They run in
  // order, and the first kind that matches decides the key.
  const auto market = static_cast<int16_t>(setcode);
  if (stockcategory::IsHangYeBlock(market, code)) return kIndustryNews;
  if (stockcategory::IsDiYuBlock(market, code)) return kRegionNews;
  if (stockcategory::IsGaiNianBlock(market, code)) return kConceptNews;
  return nullptr;
}

std::wstring BlockNewsUrl(int32_t setcode, const std::wstring& code) {
  const wchar_t* key = BlockNewsKey(setcode, code);
  // Returns before the log line, so a block without a news page logs no address.
  if (!key) return L"";
  CParamTemplate params;
  params.SetParam(L"CODE", EncodeCode(code).c_str());
  const std::wstring url = ExpandUrlKey(key, params);
  fw::log::LogInfo(L"[BlockStockPanel] [fordebug] 个股分析页面 WEB url [%s]", fw::log::RedactUrl(url));
  return url;
}

std::wstring BigBoardNewsUrl(int32_t setcode, const std::wstring& code) {
  CParamTemplate params;
  SetMarketParams(params, setcode, code);
  const std::wstring url = ExpandUrlKey(kBigBoardNews, params);
  return url.empty() ? url : AppendDateParam(url);
}

}  // namespace analysis_url

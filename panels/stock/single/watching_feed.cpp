/*
 * Requests the event ticks, and turns the user data of an activated row back into a market and
 * code to show its stock. Opening a row parses the text first, then registers a paging command,
 * then shows the page with that command's id. No state is kept between calls.
 */
#include "panels/stock/single/watching_feed.h"

#include <cwchar>
#include <memory>

#include "data_center/hq_request.h"
#include "shell/page_tag_handler.h"
#include "ui/grid/controls/detail_paging.h"

namespace {

// The detail page keeps the chart period it shows.
constexpr uint16_t kRowStockPeriod = 18;

}  // namespace

bool ReqStockWatchingData() {
  data_center::structs::GetTickData_req request;
  request.market = kStockWatchingMarket;
  request.code = kStockWatchingCode;
  int32_t id = 0;
  return data_center::net::HQ_GetTickData(request, &id);
}

bool ParseWatchingRowStock(const std::wstring& userData, int16_t* market, std::wstring* code) {
  if (userData.empty()) return false;
  wchar_t* end = nullptr;
  const long long id = std::wcstoll(userData.c_str(), &end, 10);
  // Overflowing text saturates in wcstoll and fails the range check; the outputs are written only
  // on success.
  if (!end || *end != L'\0' || id <= 0 || id > INT32_MAX) return false;
  // "200000001" gives market 2, stored as 0, and code "000001", whose leading zeros come from the
  // padding.
  int16_t m = static_cast<int16_t>(id / 100000000);
  if (m == 2) m = 0;
  wchar_t text[16];
  std::swprintf(text, 16, L"%06lld", id % 100000000);
  *market = m;
  *code = text;
  return true;
}

bool OpenWatchingRowStock(const std::wstring& userData, global::IPageTagHandler* handler) {
  int16_t market = 0;
  std::wstring code;
  if (!handler || !ParseWatchingRowStock(userData, &market, &code)) return false;
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailJPJLEnterCommand(&command);
  const int32_t commandId = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
  handler->ShowSingleStock(market, code, L"", commandId, 0, kRowStockPeriod, global::ZBConfigs{});
  return true;
}

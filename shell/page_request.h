// global::PageRequest: one opening asked of a window's page-tag handler (page_tag_handler.h):
// which kind of page, and the few values that kind reads. A handler answers every kind in one
// place, so a new page family adds a kind here instead of an operation to every handler and
// every fake.
//
// Beside it, the records a detail-view request carries: the indicator request (ZBConfigs) and
// the option tab of the single-stock panel (PanelOptionType).
//
// Thread safety: a plain value; the handlers take it on the UI thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace data_center {
namespace structs {
struct StkInfo;
}  // namespace structs
}  // namespace data_center

namespace global {

// The two flags of one indicator in a request.
struct ZBConfigItem {
  bool show = false;
  bool addOnly = false;
};

// The indicator request passed with every stock-detail show. An empty map asks for no
// indicator change; switchStock makes a reused panel move to the requested security even when
// indicators are requested.
struct ZBConfigs {
  std::map<std::wstring, ZBConfigItem> items;  // formula name -> flags, in name order
  bool switchStock = false;
};

// The option tab of the single-stock detail panel. Values other than the one below are the
// detail panel's own tab numbers.
enum PanelOptionType : uint16_t {
  PanelOptionKeepCurrent = 18,  // leave the panel on the option it shows
};

// A fund category of the global market board; its values belong to the fund panel.
enum GlobalJijinType : int32_t {};

// A quote category of the Shanghai/Shenzhen quote board (32 bits); its values belong to that
// board.
using HushenHangqingBaojiaType = int32_t;

enum class PageKind : uint8_t {
  // Stock details of a security: setcode, code, name, enterCommandId, reserved, option, configs.
  kSingleStock,
  kBlockStock,
  kIndexStock,
  // The same from the mini window, which shows the main window first (no reserved, option).
  kSingleStockForMini,
  kBlockStockForMini,
  kIndexStockForMini,
  // An index opens its index page, a Shanghai or Shenzhen single stock its stock page (F10).
  kStockByCategory,
  // Only single stocks open (F1).
  kStockIfSingle,
  // A web page tag: webLayoutKind, webPageKind, title, url.
  kWebTag,
  // A page of the window's page-type table: value is the page type.
  kPageType,
  // Market pages; value is the category (kHushenQuote, kGlobalFund) or block kind (kBlockBoard).
  kZixuan,
  kHushenQuote,
  kGlobalFund,
  kBlockBoard,
  // Tool pages. kGeneResult: value the kind, name, code, start and end keys; kVisualPick: the
  // picked stocks and their narrow text; kSmHeroList: value the option.
  kStockWatching,
  kFundTrack,
  kGeneResult,
  kWatchList,
  kVisualPick,
  kShareholders,
  kExecLiked,
  kSmHeroList,
  kForeignFollowed,
};

struct PageRequest {
  PageKind kind = PageKind::kPageType;
  int32_t setcode = 0;
  std::wstring code;
  std::wstring name;
  // The paging command's id from UpdateShowSingleDetailEnterInfo (0 for none).
  int32_t enterCommandId = 0;
  // The first integer after the command id: ignored by the main window, "apply the option" in
  // a secondary window.
  int32_t reserved = 0;
  // The chart period or option tab (PanelOptionType) of a detail view.
  int32_t option = 0;
  ZBConfigs configs;
  uint16_t webLayoutKind = 0;
  uint16_t webPageKind = 0;
  std::wstring title;
  std::wstring url;
  int32_t value = 0;
  int64_t start = 0;
  int64_t end = 0;
  // Borrowed for the call: a handler that opens later copies them.
  const std::vector<data_center::structs::StkInfo>* stocks = nullptr;
  std::string text;

  static PageRequest Of(PageKind kind, int32_t value = 0) {
    PageRequest request;
    request.kind = kind;
    request.value = value;
    return request;
  }
  static PageRequest Stock(PageKind kind, int32_t setcode, std::wstring code, std::wstring name,
                           int32_t enterCommandId, int32_t reserved = 0, int32_t option = 0, ZBConfigs configs = {}) {
    PageRequest request = Of(kind);
    request.setcode = setcode;
    request.code = std::move(code);
    request.name = std::move(name);
    request.enterCommandId = enterCommandId;
    request.reserved = reserved;
    request.option = option;
    request.configs = std::move(configs);
    return request;
  }
};

}  // namespace global

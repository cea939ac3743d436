// The rows of a fund's trade lists and of its joint-operation list: the four trade types and how
// a fund's records fall into them, and how one row shows one record (texts, colours, the sort
// value of each cell, the follow buttons) and its stock's latest quote.
//
// A trade row's tag is the index of its record among the records of its trade type, so a row
// finds its own record whatever rows before it could not be built. Its user data is the stock's
// 32-bit security id as decimal text.
//
// Thread safety: UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "UIlib.h"
#include "data_center/store/quote_fields.h"
#include "data_center/structs/records.h"
#include "webapi/web_records.h"

class CListContainerElementExUI;

namespace private_equity {

using TradeRecord = data_web_signal::CirHolderHoldRecordItem;
using JointOperation = data_web_signal::CirHolderJointOperationItem;

// 0 every record, 1 new or added (status 1, 2), 2 unchanged (0), 3 reduced or sold out (3, 4).
inline constexpr int kTradeTypeCount = 4;
using TradeGroups = std::array<std::vector<TradeRecord>, kTradeTypeCount>;
// Records of any other status are only in type 0.
TradeGroups GroupTradeRecords(const std::vector<TradeRecord>& records);
// "全部作战记录", "新进增持", "持股不动", "减仓退出"; empty outside the four.
const wchar_t* TradeTypeName(int type);
// The item layouts of the four trade lists and of the joint list.
const wchar_t* TradeRowLayout(int type);
extern const wchar_t kJointRowLayout[];

// The attention id of a stock or holder the user does not follow.
inline constexpr int32_t kNotFollowed = -1;

// How one page shows its trade rows.
struct TradeRowForm {
  // The page's personal-fund option ("op_personal_smlj", "op_personal_sm"): while it is selected
  // the product name and its header are hidden. None: the name always shows, its header 250
  // pixels wide.
  const wchar_t* personal_option = nullptr;
  // The floating profit or loss shown again in "float_yk" (held) or "realrtn" (sold out).
  bool profit_labels = false;
  // A double click on a row opens the stock's detail page.
  bool opens_detail = true;
};

// Fills |row| (not yet in |list|) for |record|, the |index|-th record of its trade type.
// |personal| tells whether the form's personal-fund option is selected. A cell missing from the
// layout is skipped; the quote cells are filled too.
void FillTradeRow(DuiLib::CListUI* list, CListContainerElementExUI* row, const TradeRecord& record, int index,
                  const TradeRowForm& form, bool personal);
// "new_price" and "zdf" from the store's latest quote of the row's stock.
void FillQuoteColumns(CListContainerElementExUI* row);

// The quote cells of one row, found once, for a list whose cells are refilled on every answer.
struct QuoteCells {
  CListContainerElementExUI* row = nullptr;
  DuiLib::CLabelUI* price = nullptr;
  int price_key = -1;
  DuiLib::CLabelUI* change = nullptr;
  int change_key = -1;
  int16_t market = 0;
  std::string code;
  int decimals = 2;
};
QuoteCells QuoteCellsOf(CListContainerElementExUI* row);
// The figures of a quote that the cells show.
const data_center::QuoteFieldSet& QuoteCellFields();
// Fills the cells from |quote| (those figures of the row's stock), null when the store has none.
// Calls nothing of the store, so it may run under the store's guard.
void FillQuoteCells(const QuoteCells& cells, const data_center::structs::HStockHq* quote);
// Fills |row| (not yet in |list|) for |operation|, the |index|-th one.
void FillJointRow(DuiLib::CListUI* list, CListContainerElementExUI* row, const JointOperation& operation, int index);
// Shows the follow or the unfollow button of a trade row for |attention_id|.
void ShowFollowButtons(CListContainerElementExUI* row, int32_t stock_id, int32_t attention_id);
// The stock of a trade row (its user data), 0 for none.
int32_t RowStock(DuiLib::CControlUI* row);

}  // namespace private_equity

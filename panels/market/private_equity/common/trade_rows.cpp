/*
 * Sorts a fund's trade records into four type groups and writes single records into list rows
 * built elsewhere. FillTradeRow sets the record's texts, colours and sort values, then stores the
 * stock id in the row's user data, which the quote step reads back to find the stock. Quote cells
 * can be refilled without redoing the row: QuoteCellsOf looks up the labels once, and
 * FillQuoteCells rewrites them from each new quote. FillJointRow does the simpler job for joint
 * operations. Cells are looked up by name, and one the layout lacks is skipped.
 */
#include "panels/market/private_equity/common/trade_rows.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/text/encoding.h"
#include "base/text/fixed_decimal.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/quote_fields.h"
#include "panels/market/common/fixed_unit_format.h"
#include "panels/market/common/holding_status.h"
#include "panels/market/common/row_cells.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/grid/controls/grid_services.h"

namespace private_equity {

namespace {

using market_common::RowCells;
using market_common::SetCellText;

constexpr DWORD kGrey = 0xFFE6E6E6;
constexpr DWORD kQuoteGrey = 0xFF999999;
constexpr DWORD kRise = 0xFFEA2827;
constexpr DWORD kFall = 0xFF31ED24;
constexpr DWORD kNameColour = 0xFFF4F636;
constexpr DWORD kWatchedColour = 0xFF02E2F4;
// The price cell's background after an up or down tick: dark red, dark green.
constexpr DWORD kTickUpBackground = 0xFF390B08;
constexpr DWORD kTickDownBackground = 0xFF132D15;
constexpr int kProductHeaderWidth = 250;
// Serves two tests in FillQuoteCells: a price below it counts as no price, and a tick must exceed
// it in size to tint the background.
constexpr double kNoPrice = 1e-5;
constexpr int16_t kSuspended = 9;
constexpr const wchar_t* kNone = L"---";

// Indexed by trade type, so the order must match the group numbers in GroupTradeRecords and the
// layouts below.
const wchar_t* const kTypeNames[kTradeTypeCount] = {L"全部作战记录", L"新进增持", L"持股不动", L"减仓退出"};
const wchar_t* const kTypeLayouts[kTradeTypeCount] = {
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/pe_all_trade_record_Item.xml",
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/pe_add_trade_record_Item.xml",
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/pe_stay_trade_record_Item.xml",
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/pe_dec_trade_record_Item.xml",
};

// Splits the packed date by division: 20240315 gives 2024, then 202403 % 100 = 3, then 15, shown
// as "2024-03-15". Zero is not special and shows as "0000-00-00".
std::wstring DateText(int32_t yyyymmdd) {
  wchar_t text[32];
  swprintf(text, sizeof(text) / sizeof(text[0]), L"%04d-%02d-%02d", yyyymmdd / 10000, yyyymmdd / 100 % 100,
           yyyymmdd % 100);
  return text;
}

// Exactly zero stays grey, so an unchanged figure looks neither up nor down.
DWORD SignColour(double v) { return v > 0 ? kRise : (v < 0 ? kFall : kGrey); }

std::wstring PercentText(double v) { return FormatFixedWithUnit(v) + L"%"; }

// Sort values are single precision; the text is formatted from the double, so narrowing does not
// affect what the user reads.
VARIANT Float(double v) { return MakeFloatVariant(static_cast<FLOAT>(v)); }

// A label with its text, colour and sort value; nothing when the layout lacks it.
void Put(const RowCells& cells, const wchar_t* name, const std::wstring& text, DWORD colour, const VARIANT& value) {
  // Text and sort value are set together because many texts, such as "---" or a status word, could
  // not be ordered as numbers.
  DuiLib::CLabelUI* label = cells.Label(name);
  if (!label) return;
  SetCellText(label, text, colour);
  cells.Store(label, value);
}

// A quote cell's text, written in place: cells are rewritten for every row of every answer.
struct CellText {
  wchar_t text[64];
};

// The result points into |out|, so it holds only until that buffer is formatted again.
// FillQuoteCells shares one buffer and hands the price to its label before formatting the change.
const wchar_t* PriceText(double price, int decimals, CellText& out) {
  FormatFixedTo(price, decimals, out.text, sizeof out.text / sizeof out.text[0]);
  return out.text;
}

const wchar_t* ChangePercentText(double percent, CellText& out) {
  // The capacity is passed one short to leave room for the percent sign, written at the returned
  // length, and the new terminator after it.
  const size_t n = FormatFixedTo(percent, 2, out.text, sizeof out.text / sizeof out.text[0] - 1);
  out.text[n] = L'%';
  out.text[n + 1] = L'\0';
  return out.text;
}

// The product column's header item; searched among the header's items only, not the rows.
DuiLib::CControlUI* ProductHeader(DuiLib::CListUI* list) {
  DuiLib::CContainerUI* header = list ? list->GetHeader() : nullptr;
  for (int i = 0; header && i < header->GetCount(); ++i)
    if (header->GetItemAt(i)->HasName(L"sm_name_header")) return header->GetItemAt(i);
  return nullptr;
}

// Missing figures are marked by one exact sentinel value, so plain equality is right here and a
// tolerance is not needed.
bool Missing(double v) { return v == data_center::structs::kInvalidDouble; }

}  // namespace

const wchar_t kJointRowLayout[] =
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/pe_union_fight_item.xml";

// Each record is copied into group 0 and into at most one other, keeping the input order. Statuses
// 1, 0, 4, 2 give group sizes 4, 2, 1, 1. A position within a group is the index that FillTradeRow
// puts in the row's tag.
TradeGroups GroupTradeRecords(const std::vector<TradeRecord>& records) {
  TradeGroups groups;
  for (const TradeRecord& r : records) {
    groups[0].push_back(r);
    switch (r.holdingStatus) {
      case 1:
      case 2: groups[1].push_back(r); break;
      case 0: groups[2].push_back(r); break;
      case 3:
      case 4: groups[3].push_back(r); break;
      default: break;
    }
  }
  return groups;
}

const wchar_t* TradeTypeName(int type) { return type >= 0 && type < kTradeTypeCount ? kTypeNames[type] : L""; }

const wchar_t* TradeRowLayout(int type) { return type >= 0 && type < kTradeTypeCount ? kTypeLayouts[type] : L""; }

int32_t RowStock(DuiLib::CControlUI* row) {
  if (!row) return 0;
  return static_cast<int32_t>(std::wcstol(row->GetUserData().GetData(), nullptr, 10));
}

// Needs both buttons: if either is missing, neither is changed. Otherwise exactly one ends up
// visible, so calling it again after a follow or unfollow swaps them.
void ShowFollowButtons(CListContainerElementExUI* row, int32_t stock_id, int32_t attention_id) {
  const RowCells cells(row);
  DuiLib::CControlUI* follow = cells.Find(L"btn_listitem_add_attention");
  DuiLib::CControlUI* unfollow = cells.Find(L"btn_listitem_del_attention");
  if (!follow || !unfollow) return;
  follow->SetUserData(std::to_wstring(stock_id).c_str());
  // Going through uint32_t keeps a negative id from being sign-extended to 64 bits. An attention
  // id of -1 becomes tag 4294967295, and casting the tag back to int32_t gives -1 again.
  follow->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(stock_id)));
  follow->SetVisible(attention_id == kNotFollowed);
  unfollow->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(attention_id)));
  unfollow->SetVisible(attention_id != kNotFollowed);
}

void FillTradeRow(DuiLib::CListUI* list, CListContainerElementExUI* row, const TradeRecord& record, int index,
                  const TradeRowForm& form, bool personal) {
  if (!row) return;
  const RowCells cells(row);
  const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(record.stockId);
  data_center::structs::MarketCodeInfo info;
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(stock.market, stock.code, info);
  const std::wstring code = AnsiToWide(info.sCode);
  const std::wstring name = AnsiToWide(info.sName);
  IGridWatchList* watch = GetGridWatchList();
  // Without a watch list service, or when the store gave no code, the stock counts as not watched
  // and takes the ordinary name colour.
  const bool watched = watch && !info.sCode.empty() && watch->IsInZxg(stock.market, code, -1);

  // The shown number counts rows already in the list, so the row must be filled before it is
  // added. If record 3 could not be built, record 4 finds three rows and shows number 4, while its
  // tag stays 4 as a zero-based index.
  if (DuiLib::CLabelUI* number = cells.Label(L"index"))
    SetCellText(number, std::to_wstring((list ? list->GetCount() : 0) + 1), kGrey);
  row->SetTag(static_cast<UINT_PTR>(index));

  const DWORD name_colour = watched ? kWatchedColour : kNameColour;
  if (DuiLib::CLabelUI* label = cells.Label(L"code")) {
    SetCellText(label, code, name_colour);
    cells.StoreText(label, code);
  }
  if (DuiLib::CLabelUI* label = cells.Label(L"name")) {
    SetCellText(label, name, name_colour);
    cells.StoreText(label, name);
  }
  Put(cells, L"start_date", DateText(record.startEndDateInt), kGrey, MakeIntVariant(record.startEndDateInt));

  // A status without a look gives empty text in grey rather than failing the row; the raw status
  // is still stored for sorting.
  const market_common::HoldingStatusLook* look = market_common::LookOfHoldingStatus(record.holdingStatus);
  const std::wstring status_text = look ? look->text : L"";
  const DWORD status_colour = look ? look->colour : kGrey;
  Put(cells, L"holderorient", status_text, status_colour, MakeIntVariant(record.holdingStatus));
  // For these two statuses the change cell repeats the status word instead of a volume. The sort
  // value remains the volume, so the column still orders by number.
  const bool names_change = status_text == L"新进" || status_text == L"不变";
  Put(cells, L"change_num", names_change ? status_text : FormatFixedWithUnit(record.changeVolume), status_colour,
      MakeIntVariant(record.changeVolume));
  Put(cells, L"hold_num", FormatFixedWithUnit(record.holdingQuantity), kGrey, MakeIntVariant(record.holdingQuantity));
  Put(cells, L"hold_perid", std::to_wstring(record.holdingPeriod), kGrey, MakeIntVariant(record.holdingPeriod));
  const double profit = record.floatingProfitLoss;
  Put(cells, L"pay_back", PercentText(profit), SignColour(profit), Float(profit));

  // A sold-out record has an end date but no present cost or position, and a held one is the
  // reverse. The cells that do not apply show "---" with sort value 0, so a reused sort never sees
  // an old value.
  const bool sold_out = record.holdingStatus == market_common::kHoldingSoldOut;
  if (sold_out) {
    Put(cells, L"hold_cost", kNone, kGrey, Float(0));
    Put(cells, L"cur_holder_position", kNone, kGrey, Float(0));
    Put(cells, L"end_date", DateText(record.endDateInt), kGrey, MakeIntVariant(record.endDateInt));
  } else {
    Put(cells, L"hold_cost", FormatFixedWithUnit(record.holdingShareValue), kGrey, Float(record.holdingShareValue));
    Put(cells, L"cur_holder_position", FormatFixedWithUnit(record.currentValue), kGrey, Float(record.currentValue));
    Put(cells, L"end_date", kNone, kGrey, Float(0));
  }
  Put(cells, L"reportime", DateText(record.endDateInt), kGrey, MakeIntVariant(record.endDateInt));

  // The same profit goes to one of two columns and the other is blanked: a sold-out record with
  // 12.5 fills "realrtn" and puts "---" in "float_yk"; a held one does the opposite.
  if (form.profit_labels) {
    Put(cells, sold_out ? L"realrtn" : L"float_yk", PercentText(profit), SignColour(profit), Float(profit));
    Put(cells, sold_out ? L"float_yk" : L"realrtn", kNone, kGrey, Float(0));
  }

  // The product name: hidden with its header while the page shows personal funds only.
  const bool name_hidden = form.personal_option && personal;
  DuiLib::CControlUI* product = cells.Find(L"sm_name");
  DuiLib::CControlUI* header = ProductHeader(list);
  if (name_hidden) {
    if (product) product->SetVisible(false);
    // The header belongs to the whole list but is set on each row fill, so rows of one load should
    // all be given the same |personal| value.
    if (header) {
      header->SetFixedWidth(0);
      header->SetVisible(false);
    }
  } else {
    if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(product)) {
      label->SetVisible(true);
      SetCellText(label, record.productsName, kNameColour);
      label->SetToolTip(record.productsName.c_str());
      cells.StoreText(label, record.productsName);
    }
    if (header) {
      header->SetFixedWidth(kProductHeaderWidth);
      header->SetVisible(true);
    }
  }

  // Must come before FillQuoteColumns, which finds the stock through this user data; with it
  // unset, the quote cells would be looked up for stock 0.
  row->SetUserData(std::to_wstring(record.stockId).c_str());
  ShowFollowButtons(row, record.stockId, record.attentionId);
  FillQuoteColumns(row);
}

// The pointers are borrowed from the row, so the result must be dropped when the row is destroyed.
// A null row gives empty cells, which FillQuoteCells ignores.
QuoteCells QuoteCellsOf(CListContainerElementExUI* row) {
  QuoteCells cells;
  if (!row) return cells;
  cells.row = row;
  const RowCells found(row);
  cells.price = found.OwnLabel(L"new_price", &cells.price_key);
  cells.change = found.OwnLabel(L"zdf", &cells.change_key);
  const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(RowStock(row));
  cells.market = stock.market;
  cells.code = stock.code;
  data_center::structs::MarketCodeInfo info;
  // When the store does not know the stock, decimals keeps its default of 2.
  if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(stock.market, stock.code, info))
    cells.decimals = info.cDecimals;
  return cells;
}

const data_center::QuoteFieldSet& QuoteCellFields() {
  // Only the figures shown: a whole quote is a few kilobytes, copied for every row of every answer.
  using data_center::QuoteField;
  // FillQuoteCells reads exactly these six figures. A new figure shown there must be added here
  // too, or it will not be requested from the store.
  static const data_center::QuoteFieldSet kShown{QuoteField::kNowPrice, QuoteField::kPreClose, QuoteField::kChange,
                                                 QuoteField::kChangePercent, QuoteField::kTickChange,
                                                 QuoteField::kTradeStatus};
  return kShown;
}

void FillQuoteColumns(CListContainerElementExUI* row) {
  const QuoteCells cells = QuoteCellsOf(row);
  data_center::structs::HStockHq quote;
  const bool quoted =
      data_center::CPTDBEngine::GetInstance()->GetCurrStockFields(cells.market, cells.code, QuoteCellFields(), quote);
  FillQuoteCells(cells, quoted ? &quote : nullptr);
}

// Suspension is tested before price: a suspended stock shows its previous close in grey and no
// change. Otherwise a missing or near-zero price shows "---" in both cells. A quote of 12.34 with
// change -0.16 and -1.28 percent shows both figures in the fall colour.
void FillQuoteCells(const QuoteCells& cells, const data_center::structs::HStockHq* found) {
  if (!cells.price && !cells.change) return;
  const auto show = [&](DuiLib::CLabelUI* label, int key, const wchar_t* text, DWORD colour, double value) {
    label->SetText(text);  // an equal text changes and repaints nothing
    if (label->GetTextColor() != colour) label->SetTextColor(colour);
    cells.row->SetItemValue(key, Float(value));
  };
  // Lets |quote| be a valid reference when |found| is null; the |quoted| tests keep its figures
  // from being shown.
  static const data_center::structs::HStockHq kNone_;
  const bool quoted = found != nullptr;
  const data_center::structs::HStockHq& quote = found ? *found : kNone_;
  const bool suspended = quoted && quote.depth.shtTradeStatus == kSuspended;
  const bool priced = quoted && !Missing(quote.dNowPrice) && quote.dNowPrice >= kNoPrice;
  // Both cells take their colour from the change amount, so price and percentage agree. A missing
  // amount counts as 0 and gives grey.
  const double diff = quoted && !Missing(quote.dChange) ? quote.dChange : 0;
  CellText text;

  if (DuiLib::CLabelUI* price = cells.price) {
    // Starts at 0 so that a refill without a tick clears the tint left by an earlier one. A tick
    // of 0.01 gives dark red, -0.01 dark green.
    DWORD background = 0;
    if (suspended) {
      const bool closed = !Missing(quote.dPreClose) && quote.dPreClose >= kNoPrice;
      show(price, cells.price_key, closed ? PriceText(quote.dPreClose, cells.decimals, text) : kNone, kQuoteGrey,
           closed ? quote.dPreClose : 0);
    } else if (!priced) {
      show(price, cells.price_key, kNone, kQuoteGrey, 0);
    } else {
      show(price, cells.price_key, PriceText(quote.dNowPrice, cells.decimals, text), SignColour(diff), quote.dNowPrice);
      if (!Missing(quote.dTickChange)) {
        if (quote.dTickChange > kNoPrice) background = kTickUpBackground;
        else if (quote.dTickChange < -kNoPrice) background = kTickDownBackground;
      }
    }
    if (price->GetBkColor() != background) price->SetBkColor(background);
  }
  if (DuiLib::CLabelUI* change = cells.change) {
    if (!priced || suspended || Missing(quote.dChangePercent)) {
      show(change, cells.change_key, kNone, kQuoteGrey, 0);
    } else {
      show(change, cells.change_key, ChangePercentText(quote.dChangePercent, text), SignColour(diff), quote.dChangePercent);
    }
  }
}

void FillJointRow(DuiLib::CListUI* list, CListContainerElementExUI* row, const JointOperation& operation, int index) {
  if (!row) return;
  const RowCells cells(row);
  if (DuiLib::CLabelUI* number = cells.Label(L"index"))
    SetCellText(number, std::to_wstring((list ? list->GetCount() : 0) + 1), kGrey);
  row->SetTag(static_cast<UINT_PTR>(index));
  if (DuiLib::CLabelUI* name = cells.Label(L"name")) {
    SetCellText(name, operation.jointHolderName, kNameColour);
    cells.StoreText(name, operation.jointHolderName);
  }
  // The sort value is 1 or 0 rather than the attention id, so sorting this column groups followed
  // holders together.
  const bool followed = operation.attentionId != kNotFollowed;
  Put(cells, L"attention", followed ? L"√" : kNone, kGrey, MakeIntVariant(followed ? 1 : 0));
  Put(cells, L"investment_stock_num", std::to_wstring(operation.commonStockNum), kGrey,
      MakeIntVariant(operation.commonStockNum));
  // The button carries the same index as the row, so a click on it identifies the operation
  // without looking for the row.
  if (DuiLib::CControlUI* details = cells.Find(L"investment_detail_btn")) details->SetTag(static_cast<UINT_PTR>(index));
}

}  // namespace private_equity

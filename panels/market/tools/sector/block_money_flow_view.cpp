/*
 * Turns lists of sectors, stocks and big orders into a bar chart and four row lists, where only
 * the rows that fit exist as controls. A live sector or stock handler keeps a copy of its list,
 * stops there in history mode, and otherwise works out the rows and hands them to the shared fill
 * code; the history entry points take finished rows and join at that point. Wheel and scroll bar
 * moves only choose another first row of the stored rows. FindControls has to run before data
 * arrives, because a handler whose list or chart is missing returns without keeping anything.
 */
#include "panels/market/tools/sector/block_money_flow_view.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"
#include "charts/common/chart_draw.h"
#include "data_center/store/ptdb_engine.h"
#include "ui/controls/bar_chart_ex_ui.h"
#include "ui/controls/tick_list_ui.h"

namespace structs = data_center::structs;
namespace mf = money_flow;
using data_center::CPTDBEngine;

namespace {

constexpr DWORD kBigBuyColour = 0xFFEA2827;
constexpr DWORD kBigSellColour = 0xFF31ED24;
constexpr DWORD kTimeColour = 0xFFDEDEDE;
constexpr DWORD kGrey = 0xFFBCBFC4;
constexpr DWORD kRise = 0xFFEA2827;
constexpr DWORD kFall = 0xFF31ED24;
constexpr DWORD kFlat = 0xFFE6E6E6;
constexpr DWORD kStockName = 0xFFF4F636;
// A suspended stock's previous close: alpha 0 on purpose, the skin's dimmed grey.
constexpr DWORD kSuspendedGrey = 0x00999999;
constexpr DWORD kChartIn = 0xFFEF3F47;
constexpr DWORD kChartOut = 0xFF31AF55;
constexpr DWORD kStockBarIn = 0xFFBC2B27;
constexpr DWORD kSelectedIn = 0xFFEA2827;
constexpr DWORD kSelectedOut = 0xFF26DE5B;
constexpr DWORD kHeaderOn = 0xFFFF8A00;
constexpr int32_t kSuspended = 9;
// A price below this counts as no price, so a zero or negative quote is shown as dashes and not as
// a number.
constexpr double kNoPrice = 0.00001;
// The row with the largest magnitude fills about four fifths of its cell, which leaves the rest
// for the value text placed after the bar.
constexpr double kBarShare = 0.8;
const wchar_t* const kMissing = L"---";


// |format| must take exactly one double. A result longer than the buffer is cut, not written past
// its end.
std::wstring Utf(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return Utf8ToWide(text);
}

void SetText(DuiLib::CControlUI* c, const std::wstring& text) {
  if (c) c->SetText(text.c_str());
}

// A missing control and one that is not a label both end up as a null cast, so callers can pass
// the result of Sub unchecked.
void SetColour(DuiLib::CControlUI* c, DWORD colour) {
  if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(c)) label->SetTextColor(colour);
}

void SetCell(DuiLib::CControlUI* c, const std::wstring& text, DWORD colour) {
  SetText(c, text);
  SetColour(c, colour);
}

// The fixed width comes first because cells are filled before their row is added to the list; a
// control that has not been laid out yet has no useful actual width.
int WidthOf(const DuiLib::CControlUI* c) {
  const int fixed = c->GetFixedWidth();
  return fixed > 0 ? fixed : c->GetWidth();
}

// Moves only the left and right edges of a floating control: its top and bottom are read back and
// written unchanged into the "pos" attribute.
void SetFloatSpan(DuiLib::CControlUI* c, int left, int right) {
  const RECT r = c->GetRelativePos();
  const std::wstring pos = std::to_wstring(left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(right) +
                           L"," + std::to_wstring(r.bottom);
  c->SetAttribute(L"pos", pos.c_str());
}

// A bar over |share| of its cell from the left edge, its value text from the bar's end to the
// right edge. Returns the bar's width.
int PlaceBar(DuiLib::CControlUI* cell, DuiLib::CControlUI* bar, DuiLib::CControlUI* value, double magnitude,
             double scale, DWORD colour) {
  const int width = WidthOf(cell);
  // Example: a cell 200 wide, magnitude -50 and scale 100 give 0.8 * 50 / 100 * 200 = 80 pixels. A
  // scale of 0 (no row has a value, or all are zero) must not reach the division, and a missing
  // value gets no bar.
  const int bar_width =
      scale > 0 && mf::HasValue(magnitude) ? static_cast<int>(kBarShare * std::fabs(magnitude) / scale * width) : 0;
  SetFloatSpan(bar, 0, bar_width);
  bar->SetBkColor(colour);
  if (value) SetFloatSpan(value, bar_width, width);
  return bar_width;
}

}  // namespace

// Fill divides the list height by these row heights and the scroll handler divides the bar
// position by them, so they have to agree with the item layouts.
BlockMoneyFlowView::BlockMoneyFlowView(MarketBlockMoneyFlowController* controller) : m_pController(controller) {
  big_in_.row_height = big_out_.row_height = kBigRowHeight;
  stocks_.row_height = kStockRowHeight;
  swej_.row_height = kSwejRowHeight;
}

BlockMoneyFlowView::~BlockMoneyFlowView() = default;

void BlockMoneyFlowView::FindControls(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* root) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  manager_ = manager;
  const auto find = [&](const wchar_t* name) { return manager->FindSubControlByName(root, name); };
  m_pNetInflowTab = dynamic_cast<DuiLib::CTabLayoutUI*>(find(L"net_inflow_tab"));
  m_pBlockTab = dynamic_cast<DuiLib::CTabLayoutUI*>(find(L"block_tab"));
  m_pBlockStockTab = dynamic_cast<DuiLib::CTabLayoutUI*>(find(L"block_stock_tab"));
  m_pSwyjChart = dynamic_cast<CBarChartExUI*>(find(L"swyj_block_money_flow_bar"));
  m_pBlockNameLabel = find(L"block_name_label");
  const struct {
    ListParts* parts;
    const wchar_t* list;
  } lists[] = {{&big_in_, L"block_stock_big_in_list"},
               {&big_out_, L"block_stock_big_out_list"},
               {&stocks_, L"block_stock_money_netflow_rank_list"},
               {&swej_, L"swej_block_money_netflow_rank_list"}};
  // The bar and its container are found by names derived from the list's: "scrollbar_for_" in
  // front, "_scroll_container" behind. The container stays hidden until a fill knows whether the
  // rows overflow.
  for (const auto& l : lists) {
    const std::wstring name = l.list;
    l.parts->list = dynamic_cast<CTickListUI*>(find(l.list));
    l.parts->bar = dynamic_cast<DuiLib::CScrollBarUI*>(find((L"scrollbar_for_" + name).c_str()));
    l.parts->bar_box = find((name + L"_scroll_container").c_str());
    if (l.parts->bar_box) l.parts->bar_box->SetVisible(false);
  }
  m_pSortNetInFlow = find(L"sort_net_in_flow");
  m_pNetInflowText = find(L"net_inflow_text");
  m_pSortRatio = find(L"sort_ratio");
  m_pRatioText = find(L"ratio_text");
  m_pSortSwej = find(L"sort_swej_bk_net_in_flow");
  if (m_pSortSwej) m_pSortSwej->SetBkImage(kArrowDown);
  // Matches the initial sort key, value descending; the header would otherwise show an order the
  // rows do not have.
  SetStockArrows(true, false);
  if (m_pSwyjChart) m_pSwyjChart->ClearData();
}

DuiLib::CControlUI* BlockMoneyFlowView::NewRow(const wchar_t* xml) {
  // A reference into the map: on the first use of a layout it is an empty entry, and the
  // assignment below stores the builder there for later rows.
  auto& builder = builders_[xml];
  if (builder) return builder->Create(nullptr, manager_, nullptr);
  builder = std::make_unique<DuiLib::CDialogBuilder>();
  return builder->Create(xml, nullptr, nullptr, manager_, nullptr);
}

DuiLib::CControlUI* BlockMoneyFlowView::Sub(DuiLib::CControlUI* row, const wchar_t* name) const {
  return manager_ ? manager_->FindSubControlByName(row, name) : nullptr;
}

void BlockMoneyFlowView::ShowTab(DuiLib::CTabLayoutUI* tab, int page) const {
  if (tab) tab->SelectItem(page);
}

// Replaces a list's controls with the rows of one window: WindowOf turns the requested first row
// into a valid range, and |make| is called with indexes into the full row vector, not with
// positions on screen. Callers store the returned first row, since it can differ from the one
// asked for.
template <class Make>
int BlockMoneyFlowView::Fill(ListParts& parts, int rows, int asked, bool big_orders, Make make) {
  // Without a list nothing can be clamped; only the "newest rows" request of -1 is turned into a
  // usable index, 0.
  if (!parts.list) return std::max(asked, 0);
  // Read before RemoveAll, which drops the selection. It is a position among the visible rows, so
  // after scrolling the same place on screen is selected, not the same stock or order.
  const int selected = parts.list->GetCurSel();
  parts.list->RemoveAll();
  const int height = parts.list->GetHeight();
  // Whole rows only: a height of 300 with rows of 28 fits 10.
  const int fit = parts.row_height > 0 ? height / parts.row_height : 0;
  const mf::ListWindow w = mf::WindowOf(rows, fit, asked, big_orders, parts.row_height);
  for (int i = w.first; i < w.first + w.shown; ++i) {
    if (DuiLib::CControlUI* row = make(i)) parts.list->Add(row);
  }
  if (parts.bar && parts.bar_box) {
    // The range is set before the position, because the bar limits a position to the range it
    // currently has.
    parts.bar->SetScrollRange(w.range);
    parts.bar->SetScrollPos(w.position, false);
    parts.bar_box->SetVisible(w.bar);
  }
  // The level-2 list is left out because selecting there switches the sector: restoring by
  // position after a scroll would pick a different one. FillSwej selects by code instead.
  if (&parts != &swej_ && selected >= 0 && selected < parts.list->GetCount()) parts.list->SelectItem(selected);
  return w.first;
}

void BlockMoneyFlowView::SetBigCells(DuiLib::CControlUI* row, const TickRecord& tick, DWORD colour) const {
  // Without a price, volume and amount are shown as dashes too, even when the record holds numbers
  // for them.
  const bool priced = tick.dPrice >= kNoPrice;
  SetCell(Sub(row, L"time"), FormatMinSec(tick.shtMinute), kTimeColour);
  if (DuiLib::CControlUI* name = Sub(row, L"name")) {
    structs::MarketCodeInfo info;
    // When the code table has no entry, the name cell keeps what the item layout gave it.
    if (CPTDBEngine::GetInstance()->GetMarketCodeInfo(tick.shtMarket, tick.sCode, info)) {
      SetCell(name, AnsiToWide(info.sName), colour);
    }
  }
  SetCell(Sub(row, L"vol"),
          !priced || tick.lVolume == structs::kInvalidInt64 ? kMissing : FormatNumberWithUnit(tick.lVolume) + L"手",
          colour);
  SetCell(Sub(row, L"amount"),
          !priced || tick.dAmount == structs::kInvalidDouble ? kMissing : FormatNumberWithUnit(tick.dAmount), colour);
  // The row's identity is market times 100 followed by the code: market 1 and code 000001 give
  // "100000001".
  row->SetUserData((std::to_wstring(tick.shtMarket * 100) + AnsiToWide(tick.sCode)).c_str());
}

// The row record supplies name, net inflow and ratio; price, change and status are read from the
// store at each fill, so they are as fresh as the last fill of the list.
void BlockMoneyFlowView::SetStockCells(DuiLib::CControlUI* row, const StockFlowRow& stock) const {
  SetCell(Sub(row, L"name"), AnsiToWide(stock.name), kStockName);
  structs::HStockHq hq;
  CPTDBEngine* store = CPTDBEngine::GetInstance();
  store->GetCurrStockData(stock.market, stock.code, hq);
  int32_t status = 0;
  store->GetMarketStatus(stock.market, stock.code, status);
  // The quote carries no price precision: the code table's.
  structs::MarketCodeInfo info;
  const int decimals = store->GetMarketCodeInfo(stock.market, stock.code, info) ? info.cDecimals : 2;
  const bool priced = hq.dNowPrice >= kNoPrice && hq.dNowPrice != structs::kInvalidDouble;
  const bool change = hq.dChangePercent != structs::kInvalidDouble;
  if (DuiLib::CControlUI* price = Sub(row, L"price")) {
    // Suspension is tested before the current price: such a stock shows its previous close when
    // there is one, and dashes otherwise, whatever the quote holds.
    if (status == kSuspended && hq.dPreClose != structs::kInvalidDouble) {
      SetCell(price, FormatDecimal(decimals, hq.dPreClose), kSuspendedGrey);
    } else if (status == kSuspended || !priced) {
      SetCell(price, kMissing, status == kSuspended ? kSuspendedGrey : kGrey);
    } else {
      // An unknown change is coloured like an unchanged price, since the price itself is still
      // valid.
      const DWORD c = !change || hq.dChangePercent == 0 ? kFlat : hq.dChangePercent > 0 ? kRise : kFall;
      SetCell(price, FormatDecimal(decimals, hq.dNowPrice), c);
    }
  }
  if (DuiLib::CControlUI* rate = Sub(row, L"zdRate")) {
    if (!priced || !change || status == kSuspended) {
      SetCell(rate, kMissing, kGrey);
    } else {
      SetCell(rate, Utf("%.2f%%", hq.dChangePercent),
              hq.dChangePercent > 0 ? kRise : hq.dChangePercent < 0 ? kFall : kGrey);
    }
  }
  // A nonzero flag from the last live stock list turns the two value texts into dashes; the bars
  // are still placed from the row's figures.
  const bool no_data = m_sStockDataFlag != 0;
  DuiLib::CControlUI* fund = Sub(row, L"fund");
  DuiLib::CControlUI* fund_bar = Sub(row, L"fundBar");
  DuiLib::CControlUI* fund_val = Sub(row, L"fundVal");
  // Zero and a missing value take the outflow colour, but neither shows it as a bar because their
  // bar has no width.
  const DWORD fund_colour = mf::HasValue(stock.value) && stock.value > 0 ? kStockBarIn : kChartOut;
  if (fund && fund_bar) PlaceBar(fund, fund_bar, fund_val, stock.value, std::trunc(m_dStockMax), fund_colour);
  if (fund_val) {
    if (no_data || !mf::HasValue(stock.value)) {
      SetCell(fund_val, kMissing, kGrey);
    } else {
      SetCell(fund_val, FormatValueWithUnit(std::fabs(stock.value)), fund_colour);
    }
    // The text shows a rounded amount without its sign; the user data keeps the signed figure.
    fund_val->SetUserData(Utf("%f", stock.value).c_str());
  }
  DuiLib::CControlUI* ratio = Sub(row, L"ratio");
  DuiLib::CControlUI* ratio_bar = Sub(row, L"ratioBar");
  DuiLib::CControlUI* ratio_val = Sub(row, L"ratioVal");
  const DWORD ratio_colour = mf::HasValue(stock.cirShare) && stock.cirShare > 0 ? kStockBarIn : kChartOut;
  // The ratio maximum is not truncated as the inflow maximum is: with a largest ratio of 0.6
  // percent, truncation would make the scale 0 and remove every bar.
  if (ratio && ratio_bar) PlaceBar(ratio, ratio_bar, ratio_val, stock.cirShare, m_dRatioMax, ratio_colour);
  if (ratio_val) {
    if (no_data || !mf::HasValue(stock.cirShare)) {
      SetCell(ratio_val, kMissing, kGrey);
    } else {
      SetCell(ratio_val, Utf("%.2f%%", stock.cirShare), ratio_colour);
    }
    ratio_val->SetUserData(Utf("%f", stock.cirShare).c_str());
  }
  row->SetUserData((std::to_wstring(stock.market * 100) + AnsiToWide(stock.code)).c_str());
}

void BlockMoneyFlowView::SetSwejCells(DuiLib::CControlUI* row, const BlockFlowRow& block) const {
  SetText(Sub(row, L"blockName"), AnsiToWide(block.name));
  DuiLib::CControlUI* cell = Sub(row, L"blockFund");
  DuiLib::CControlUI* bar = Sub(row, L"blockFundBar");
  DuiLib::CControlUI* value = Sub(row, L"blockFundVal");
  const DWORD colour = mf::HasValue(block.value) && block.value > 0 ? kChartIn : kChartOut;
  if (cell && bar) PlaceBar(cell, bar, value, block.value, std::trunc(m_dSwejMax), colour);
  if (value) {
    SetCell(value, mf::HasValue(block.value) ? FormatValueWithUnit(std::fabs(block.value)) : kMissing,
            mf::HasValue(block.value) ? colour : kGrey);
    // OnSwejSelected reads this back to decide between the inflow and outflow colours, so it must
    // stay a plain signed number.
    value->SetUserData(Utf("%f", block.value).c_str());
  }
  // The code is what FillSwej compares to find the selected sector again, and what OnSwejSelected
  // passes to the controller.
  row->SetUserData(AnsiToWide(block.code).c_str());
}

void BlockMoneyFlowView::FillBig(ListParts& parts, const std::vector<TickRecord>& rows, DWORD colour, int asked,
                                 int* first) {
  *first = Fill(parts, static_cast<int>(rows.size()), asked, true, [&](int i) {
    DuiLib::CControlUI* row = NewRow(kBigItemXml);
    if (row) SetBigCells(row, rows[static_cast<size_t>(i)], colour);
    return row;
  });
}

void BlockMoneyFlowView::FillBigIn(int first) { FillBig(big_in_, m_vBigIn, kBigBuyColour, first, &m_nFirstBigIn); }
void BlockMoneyFlowView::FillBigOut(int first) {
  FillBig(big_out_, m_vBigOut, kBigSellColour, first, &m_nFirstBigOut);
}

// The stored first row is the one actually shown, so the next wheel step and RefillAll continue
// from a valid position.
void BlockMoneyFlowView::FillStocks(int first) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  m_nFirstStock = Fill(stocks_, static_cast<int>(m_vStockRows.size()), first, false, [&](int i) {
    DuiLib::CControlUI* row = NewRow(kStockItemXml);
    if (row) SetStockCells(row, m_vStockRows[static_cast<size_t>(i)]);
    return row;
  });
}

void BlockMoneyFlowView::FillSwej(int first) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  m_nFirstSwej = Fill(swej_, static_cast<int>(m_vSwejRows.size()), first, false, [&](int i) {
    DuiLib::CControlUI* row = NewRow(kSwejItemXml);
    if (row) SetSwejCells(row, m_vSwejRows[static_cast<size_t>(i)]);
    return row;
  });
  // With no rows there is nothing to select, and the stored sector code stays for the next fill.
  if (!swej_.list || swej_.list->GetCount() == 0) return;
  // The stored sector's row when it is shown, else the first row when none is stored; the
  // list's own notice then selects that sector.
  int select = m_strSwejCode.empty() ? 0 : -1;
  for (int i = 0; i < swej_.list->GetCount() && select < 0; ++i) {
    if (WideToAnsi(swej_.list->GetItemAt(i)->GetUserData().GetData()) == m_strSwejCode) select = i;
  }
  // When the stored sector is scrolled out of the window, |select| is still -1 and nothing is
  // selected, so scrolling alone does not change the sector.
  if (select >= 0) swej_.list->SelectItem(select);
}

void BlockMoneyFlowView::RefillAll() {
  FillBigIn(m_nFirstBigIn);
  FillBigOut(m_nFirstBigOut);
  FillStocks(m_nFirstStock);
  FillSwej(m_nFirstSwej);
}

void BlockMoneyFlowView::OnSwyjBlockData(const std::vector<BlockMoneyFlowItem>& items) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!m_pSwyjChart) return;
  m_vSwyjItems = items;
  // The copy above is taken in history mode too, so that Rebuild can draw the latest live list
  // once the page is back in real time.
  if (!m_bRealTime) return;
  ShowTab(m_pBlockTab, 0);
  ShowTab(m_pBlockStockTab, 0);
  std::vector<BlockFlowRow> bars;
  for (const BlockMoneyFlowItem& item : m_vSwyjItems) {
    BlockFlowRow bar;
    bar.code = item.code;
    bar.name = item.name;
    bar.value = mf::PeriodValue(item, m_nPeriod);
    bars.push_back(std::move(bar));
  }
  ShowBars(bars);
}

// Callers must have checked that the chart exists; it is used here without a test.
void BlockMoneyFlowView::ShowBars(const std::vector<BlockFlowRow>& rows) {
  charts::BarChartExData data;
  for (const BlockFlowRow& item : rows) {
    const double v = item.value;
    const bool known = mf::HasValue(v);
    charts::BarChartExItem bar;
    // Bars are drawn by magnitude, and the direction lies only in the colour and the rising flag.
    // An inflow of -300 gives a bar of 300 in the outflow colour, while the tip keeps the minus
    // sign.
    bar.value = known ? std::fabs(v) : 0;
    bar.valueText = known ? FormatValueWithUnit(std::fabs(v)) : kMissing;
    bar.kind = 2;
    bar.rising = known && v > 0;
    bar.color = known && v > 0 ? kChartIn : kChartOut;
    bar.contentText = AnsiToWide(item.name);
    bar.code = item.code;
    bar.tipText = bar.contentText + L"\r\n资金： " + (known ? FormatValueWithUnit(v) : std::wstring(kMissing));
    data.items.push_back(std::move(bar));
  }
  m_pSwyjChart->SetData(data);
  charts::BarChartExItem clicked;
  // The sector name and code follow the highlighted bar's position in the new data. If the chart
  // has no item there, or the label is missing, the previous code stays.
  if (m_pBlockNameLabel && m_pSwyjChart->GetItem(m_pSwyjChart->highlightIndex(), clicked)) {
    m_strSwyjCode = clicked.code;
    m_pBlockNameLabel->SetText(clicked.contentText.c_str());
  }
}

void BlockMoneyFlowView::ShowHistorySwyj(const std::vector<BlockFlowRow>& rows) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!m_pSwyjChart) return;
  ShowBars(rows);
}

void BlockMoneyFlowView::ShowHistorySwej(const std::vector<BlockFlowRow>& rows) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!swej_.list) return;
  // Only the rows are replaced; the live items remain untouched for a later Rebuild.
  m_vSwejRows = rows;
  std::vector<double> values;
  for (const BlockFlowRow& r : m_vSwejRows) values.push_back(r.value);
  m_dSwejMax = mf::LargestMagnitude(values);
  mf::SortSwejRows(m_vSwejRows, m_nSwejSortKey);
  FillSwej(0);
}

void BlockMoneyFlowView::ShowHistoryStocks(const std::vector<StockFlowRow>& rows) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!stocks_.list) return;
  // Unlike the level-2 rows, these are neither sorted nor filtered here: they keep the order in
  // which they were served, which the request determines.
  m_vStockRows = rows;
  std::vector<double> values, ratios;
  for (const StockFlowRow& r : m_vStockRows) {
    values.push_back(r.value);
    ratios.push_back(r.cirShare);
  }
  m_dStockMax = mf::LargestMagnitude(values);
  m_dRatioMax = mf::LargestMagnitude(ratios);
  FillStocks(0);
}

// Clears rows but not the copies of the controller's lists, so Rebuild can bring the live figures
// back.
void BlockMoneyFlowView::EmptyRows(bool chart, bool swej, bool stocks, bool big_orders) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (chart && m_pSwyjChart) m_pSwyjChart->ClearData();
  if (swej) {
    m_vSwejRows.clear();
    FillSwej(0);
  }
  if (stocks) {
    m_vStockRows.clear();
    FillStocks(0);
  }
  if (big_orders) {
    m_vBigIn.clear();
    m_vBigOut.clear();
    FillBigIn(0);
    FillBigOut(0);
  }
}

// Runs the stored lists through the live handlers again, which picks up the current period and
// filters. In history mode those handlers return before drawing, so real time must be set first.
void BlockMoneyFlowView::Rebuild(bool chart, bool swej, bool stocks) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (chart) {
    // A copy, because the handler assigns its argument to this same member.
    const std::vector<BlockMoneyFlowItem> items = m_vSwyjItems;
    OnSwyjBlockData(items);
  }
  if (swej) {
    const std::vector<BlockMoneyFlowItem> items = m_vSwejItems;
    OnSwejBlockData(items);
  }
  if (stocks) {
    const std::vector<BlockMoneyFlowItem> items = m_vStockItems;
    OnBlockStockData(items, m_sStockDataFlag);
  }
}

// Resets the key, flag and arrow only; rows already shown keep their order until they are sorted
// again.
void BlockMoneyFlowView::ResetSwejSort() {
  m_nSwejSortKey = mf::kValueDown;
  m_bSwejAscending = false;
  if (m_pSortSwej) m_pSortSwej->SetBkImage(kArrowDown);
}

void BlockMoneyFlowView::OnSwejBlockData(const std::vector<BlockMoneyFlowItem>& items) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!swej_.list) return;
  m_vSwejItems = items;
  if (!m_bRealTime) return;
  ShowTab(m_pBlockTab, 0);
  ShowTab(m_pBlockStockTab, 0);
  m_vSwejRows = mf::SwejRows(m_vSwejItems, m_nPeriod);
  std::vector<double> values;
  for (const BlockFlowRow& r : m_vSwejRows) values.push_back(r.value);
  m_dSwejMax = mf::LargestMagnitude(values);
  if (!m_vSwejRows.empty()) {
    mf::SortSwejRows(m_vSwejRows, m_nSwejSortKey);
    FillSwej(0);
  }
}

void BlockMoneyFlowView::OnBlockStockData(const std::vector<BlockMoneyFlowItem>& items, short flag) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!stocks_.list) return;
  // Stored before the fill, because SetStockCells reads it for each row.
  m_sStockDataFlag = flag;
  m_vStockItems = items;
  if (!m_bRealTime) return;
  ShowTab(m_pNetInflowTab, 0);
  mf::StockRows rows = mf::StockRowsOf(m_vStockItems, m_nPeriod, m_dNetInflowFilter, m_dRatioFilter);
  m_vStockRows = std::move(rows.rows);
  m_dStockMax = rows.max_value;
  m_dRatioMax = rows.max_ratio;
  if (m_vStockRows.empty()) {
    // Page 2 takes the place of the list page when there are no stocks or none passes the filter.
    // The fill still runs, to remove the old rows.
    ShowTab(m_pNetInflowTab, 2);
    FillStocks(0);
    return;
  }
  mf::SortStockRows(m_vStockRows, m_nStockSortKey);
  // Keeps the scroll position, so a live update does not throw the reader back to the top; the
  // initial -1 is clamped to the first row.
  FillStocks(m_nFirstStock);
}

void BlockMoneyFlowView::OnBigOrderData(std::map<short, std::vector<TickRecord>> groups) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!big_in_.list || !big_out_.list) return;
  // Key 1 holds the buys and -1 the sells. A missing key yields an empty vector, which empties
  // that list.
  m_vBigIn = std::move(groups[1]);
  m_vBigOut = std::move(groups[-1]);
  // Each delivery jumps to the newest rows: with 50 orders and room for 10, row index 40 comes
  // first.
  FillBigIn(-1);
  FillBigOut(-1);
}

void BlockMoneyFlowView::OnSwejSelected() {
  if (!swej_.list) return;
  const int selected = swej_.list->GetCurSel();
  for (int i = 0; i < swej_.list->GetCount(); ++i) {
    DuiLib::CControlUI* row = swej_.list->GetItemAt(i);
    DuiLib::CControlUI* value = Sub(row, L"blockFundVal");
    DuiLib::CControlUI* bar = Sub(row, L"blockFundBar");
    if (!value || !bar) continue;
    const double v = std::wcstod(value->GetUserData().GetData(), nullptr);
    const bool in = mf::HasValue(v) && v > 0;
    // Every visible row is recoloured, not just the selected one, so the previously selected row
    // loses its highlight.
    bar->SetBkColor(i == selected ? (in ? kSelectedIn : kSelectedOut) : (in ? kChartIn : kChartOut));
  }
  if (selected < 0 || selected >= swej_.list->GetCount()) return;
  DuiLib::CControlUI* row = swej_.list->GetItemAt(selected);
  // Kept as a code, not an index, because sorting and scrolling move the row.
  m_strSwejCode = WideToAnsi(row->GetUserData().GetData());
  if (m_pController) m_pController->SelectBlock(m_strSwejCode);
  if (DuiLib::CControlUI* name = Sub(row, L"blockName"); name && m_pBlockNameLabel) {
    m_pBlockNameLabel->SetText(name->GetText());
  }
}

// Marks one of the two stock columns as sorted and clears the other, so that both never appear
// active together.
void BlockMoneyFlowView::SetStockArrows(bool net_inflow, bool ascending) {
  DuiLib::CControlUI* on_arrow = net_inflow ? m_pSortNetInFlow : m_pSortRatio;
  DuiLib::CControlUI* off_arrow = net_inflow ? m_pSortRatio : m_pSortNetInFlow;
  DuiLib::CControlUI* on_text = net_inflow ? m_pNetInflowText : m_pRatioText;
  DuiLib::CControlUI* off_text = net_inflow ? m_pRatioText : m_pNetInflowText;
  if (on_arrow) {
    on_arrow->SetBkImage(ascending ? kArrowUp : kArrowDown);
    on_arrow->SetVisible(true);
  }
  SetColour(on_text, kHeaderOn);
  if (off_arrow) {
    off_arrow->SetBkImage(L"");
    off_arrow->SetVisible(false);
  }
  SetColour(off_text, kGrey);
}

void BlockMoneyFlowView::OnHeaderClick(const std::wstring& name) {
  const auto is = [&](const wchar_t* n) { return wcscasecmp(name.c_str(), n) == 0; };
  if (is(L"net_in_flow_header") || is(L"ratio_header")) {
    const bool net = is(L"net_in_flow_header");
    bool& flag = net ? m_bNetInflowAscending : m_bRatioAscending;
    // |d| is the column's direction before the click, and the click reverses it. Each column
    // remembers its own: after one click on net inflow (ascending) and one on ratio (ascending),
    // the next click on net inflow sorts descending.
    const bool d = flag;
    if (net) {
      m_nStockSortKey = d ? mf::kValueDown : mf::kValueUp;
    } else {
      m_nStockSortKey = d ? mf::kRatioDown : mf::kRatioUp;
    }
    // "2" stands for descending and "1" for ascending. Both strings must be set before the history
    // request below, which depends on them.
    m_strSortType = d ? "2" : "1";
    m_strOrderType = net ? "netTurnover" : "cirShare";
    if (m_bRealTime) {
      mf::SortStockRows(m_vStockRows, m_nStockSortKey);
      FillStocks(0);
    } else {
      // History mode: the page's request carries the new order.
      RequestBlockStockHisMFlow();
    }
    SetStockArrows(net, !d);
    flag = !d;
  } else if (is(L"swej_bk_net_in_flow_header")) {
    // The level-2 rows are sorted here in both modes, as no request is needed for their order.
    const bool d = m_bSwejAscending;
    m_nSwejSortKey = d ? mf::kValueDown : mf::kValueUp;
    mf::SortSwejRows(m_vSwejRows, m_nSwejSortKey);
    FillSwej(0);
    if (m_pSortSwej) m_pSortSwej->SetBkImage(d ? kArrowDown : kArrowUp);
    m_bSwejAscending = !d;
  }
}

bool BlockMoneyFlowView::OnNotify(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const std::wstring type = msg.sType.GetData();
  DuiLib::CControlUI* sender = msg.pSender;
  // Past this point a missing list or bar cannot match, because the sender is never null.
  if (!sender) return false;
  if (type == DUI_MSGTYPE_MOUSEWHEEL) {
    const int param = static_cast<int>(msg.wParam);
    if (sender == big_in_.list) FillBigIn(mf::WheelFirst(m_nFirstBigIn, param));
    else if (sender == big_out_.list) FillBigOut(mf::WheelFirst(m_nFirstBigOut, param));
    else if (sender == stocks_.list) FillStocks(mf::WheelFirst(m_nFirstStock, param));
    else if (sender == swej_.list) FillSwej(mf::WheelFirst(m_nFirstSwej, param));
    else return false;
    return true;
  }
  if (type == DUI_MSGTYPE_ITEMSELECT && sender == swej_.list) {
    OnSwejSelected();
    return true;
  }
  if (type == DUI_MSGTYPE_SCROLL) {
    for (ListParts* p : {&big_in_, &big_out_, &stocks_, &swej_}) {
      if (sender != p->bar || p->row_height <= 0) continue;
      // The bar counts in pixels, so the position is rounded down to a whole row: 100 with rows of
      // 28 gives first row 3. The fill then sets the bar from the row actually shown.
      const int first = p->bar->GetScrollPos() / p->row_height;
      if (p == &big_in_) FillBigIn(first);
      else if (p == &big_out_) FillBigOut(first);
      else if (p == &stocks_) FillStocks(first);
      else FillSwej(first);
      return true;
    }
    return false;
  }
  if (type == DUI_MSGTYPE_HEADERCLICK) {
    OnHeaderClick(sender->GetName().GetData());
    return true;
  }
  return false;
}

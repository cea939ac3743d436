/*
 * Fills one transaction row and, with restoration on, frames the sell and buy orders behind it.
 * ComputeOrderGroupFlags has to run down a column from its first row, because the label positions
 * set at a group's start are read by the rows after it. Its flags go to FillTransactionRow, which
 * takes the order sums from OrderTotals, sets the tag FillTransRow reads and draws each side
 * through ShowSide. The totals must already cover the records shown.
 */
#include "panels/stock/trade_lists/transaction_columns.h"

#include "ui/controls/tick_list_ui.h"

namespace structs = data_center::structs;

namespace trade_lists {

namespace {

constexpr DWORD kSellFrameColour = 0xFF0FBA0F;
constexpr DWORD kBuyFrameColour = 0xFFEA2827;
// The top byte is the alpha: 0x46 is 70 of 255, so the tint covers about 27 percent.
constexpr DWORD kSellLargeBk = 0x460FC351;
constexpr DWORD kBuyLargeBk = 0x46FF3D3D;
constexpr const wchar_t* kSellNumberColour = L"#0fc351";
constexpr const wchar_t* kBuyNumberColour = L"#ff3d3d";
constexpr const wchar_t* kRestoreSplitOn[2] = {L"0,0,0.56,1", L"0.56,0,1,1"};
constexpr const wchar_t* kRestoreSplitOff[2] = {L"0,0,1,1", L"0,0,0,0"};

// The records after |index| of the same order, up to the end of all records.
int RunAfter(const std::vector<structs::TransDataItem>& records, int index, bool sell) {
  const int64_t order = sell ? records[static_cast<size_t>(index)].lSellOrder : records[static_cast<size_t>(index)].lBuyOrder;
  int k = 0;
  for (size_t i = static_cast<size_t>(index) + 1; i < records.size(); ++i, ++k) {
    if ((sell ? records[i].lSellOrder : records[i].lBuyOrder) != order) break;
  }
  return k;
}

struct Side {
  DuiLib::CControlUI* container;
  DuiLib::CControlUI* number;
  int64_t total;
  bool start, end, top, show;
  DWORD frame, largeBk;
  const wchar_t* colour;
};

void ShowSide(const Side& side, const structs::TransDataItem& record) {
  // A total equal to this record's volume means the order has no other trade, and -1 means none is
  // held; both go unframed and show the record's own volume.
  const bool several = side.total >= 0 && side.total != record.lVolume;
  if (several) {
    side.container->SetBorderColor(side.frame);
    side.container->SetBorderSize(RECT{1, side.start && side.top ? 1 : 0, 1, side.end ? 1 : 0});
    // Both limits are exclusive, and the money uses this row's price for the whole order: 25,000
    // shares at 8.00 make 200,000 and are not large, at 8.01 they are. Rows of one order can
    // therefore differ in tint.
    const bool large = side.total > kLargeOrderShares || static_cast<double>(side.total) * record.dPrice > kLargeOrderMoney;
    side.container->SetBkColor(large ? side.largeBk : 0);
  } else {
    side.container->SetBorderSize(0);
    side.container->SetBkColor(0);
  }
  side.number->SetText(side.show ? HandsMarkup(several ? side.total : record.lVolume, side.colour).c_str() : L"");
}

}  // namespace

// |columnEnd| is inclusive. The column's edges cut a group: its first row counts as a start and
// its last as an end, whatever the neighbours hold. Testing |first| before records[i - 1] also
// keeps record 0 from reading in front of the vector.
OrderGroupFlags ComputeOrderGroupFlags(const std::vector<structs::TransDataItem>& records, int index, int columnFirst,
                                       int columnEnd, int* sellLabel, int* buyLabel) {
  OrderGroupFlags f;
  const size_t i = static_cast<size_t>(index);
  const bool first = index == columnFirst;
  const bool last = index == columnEnd || i + 1 == records.size();
  f.sellStart = first || records[i].lSellOrder != records[i - 1].lSellOrder;
  f.buyStart = first || records[i].lBuyOrder != records[i - 1].lBuyOrder;
  f.sellEnd = last || records[i].lSellOrder != records[i + 1].lSellOrder;
  f.buyEnd = last || records[i].lBuyOrder != records[i + 1].lBuyOrder;
  // A group starting at 10 with 4 more trades gets its label at 12, with 3 more at 11.
  if (f.sellStart) *sellLabel = index + RunAfter(records, index, true) / 2;
  if (f.buyStart) *buyLabel = index + RunAfter(records, index, false) / 2;
  // The second test serves a group cut to one row: if row 20 ends the column and its order runs to
  // 24, the label is 22, yet row 20 shows the number.
  f.showSellNumber = index == *sellLabel || (f.sellStart && f.sellEnd);
  f.showBuyNumber = index == *buyLabel || (f.buyStart && f.buyEnd);
  return f;
}

void SplitRestoration(DuiLib::CControlUI* normal, DuiLib::CControlUI* restore, bool restoration) {
  const wchar_t* const* split = restoration ? kRestoreSplitOn : kRestoreSplitOff;
  if (normal) normal->SetAttribute(L"floatpercent", split[0]);
  if (restore) {
    restore->SetAttribute(L"floatpercent", split[1]);
    restore->SetVisible(restoration);
  }
}

bool FillTransactionRow(DuiLib::CControlUI* row, const structs::TransDataItem& record, OrderGroupFlags& flags,
                        const TransRowContext& context, const OrderTotals& totals) {
  if (!row) return false;
  const int64_t sellTotal = totals.Sell(record.lSellOrder);
  const int64_t buyTotal = totals.Buy(record.lBuyOrder);
  // A group whose order has trades elsewhere is framed; its last row says so to the next row.
  if (flags.buyEnd && buyTotal != record.lVolume) row->SetAttribute(L"showbuytopborder", L"showbuytopborder");
  if (flags.sellEnd && sellTotal != record.lVolume) row->SetAttribute(L"showselltopborder", L"showselltopborder");
  if (context.firstOfColumn) {
    // The tag must be set before FillTransRow, which shows the time for 1 and the sequence number
    // for 0.
    row->SetTag(context.firstColumn || record.lSerial <= 0 ? 1 : 0);
  } else {
    row->SetTag(context.previous && TransTime(*context.previous) != TransTime(record) ? 1 : 0);
    // The previous row's bottom line already marks this edge; a top line would double it.
    if (context.previousBuyFrame && flags.buyStart) flags.buyTop = false;
    if (context.previousSellFrame && flags.sellStart) flags.sellTop = false;
  }
  // The code below uses these names by position, so a change of order must be made there too.
  static const wchar_t* const kParts[] = {L"tickTime",      L"tickPrice",     L"tickAccount",      L"tickIdentify",
                                          L"sellNum",       L"buyNum",        L"sell_container",   L"buy_container",
                                          L"normal_container", L"restore_trans_container"};
  DuiLib::CControlUI* parts[10];
  // All parts are looked up before any text is written, so a missing one leaves the row blank,
  // though its tag and border attributes may be set.
  for (size_t i = 0; i < 10; ++i) {
    parts[i] = Child(row, kParts[i]);
    if (!parts[i]) return false;
  }
  if (context.restoration) {
    ShowSide(Side{parts[6], parts[4], sellTotal, flags.sellStart, flags.sellEnd, flags.sellTop, flags.showSellNumber,
                  kSellFrameColour, kSellLargeBk, kSellNumberColour},
             record);
    ShowSide(Side{parts[7], parts[5], buyTotal, flags.buyStart, flags.buyEnd, flags.buyTop, flags.showBuyNumber,
                  kBuyFrameColour, kBuyLargeBk, kBuyNumberColour},
             record);
  }
  SplitRestoration(parts[8], parts[9], context.restoration);
  FillTransRow(row, record, context.firstOfColumn && context.firstColumn, context.look);
  return true;
}

}  // namespace trade_lists

/*
 * Turns today's record and the stored day records into one set of sums and draws it on the bound
 * controls. Every change of data or window ends in UpdateMoneyFlowDisplay, which lets ComputeSums
 * decide between DrawSums and DrawBlank. BindControls draws nothing itself, so controls bound
 * after data arrived stay as they are until the next update. The recent-days chart reads the
 * stored days directly and does not follow the window.
 */
#include "panels/stock/detail_host/money_flow_display.h"

#include <cmath>
#include <cstring>
#include <cwchar>
#include <vector>

#include "charts/common/chart_draw.h"
#include "win32/format.h"
#include "ui/controls/bar_chart_ex_ui.h"
#include "ui/controls/chart_pie_ui.h"

namespace structs = data_center::structs;

namespace {

// The order is a contract with DrawSums, which computes the slots: size i has its in amount at 2i
// and in share at 2i+1, with the out pair 8 further on. For medium orders, i = 2, that is slots 4,
// 5, 12 and 13.
constexpr const wchar_t* kLabelNames[19] = {
    L"superintotal",  L"superintrate",  L"bigintotal",    L"bigintrate",    L"midintotal",
    L"midinrate",     L"smallintotal",  L"smallinrate",   L"superouttotal", L"superoutrate",
    L"bigouttotal",   L"bigoutrate",    L"midouttotal",   L"midoutrate",    L"smallouttotal",
    L"smalloutrate",  L"totalmainin",   L"totalmainout",  L"totalmainnetin"};
constexpr size_t kMainIn = 16;
constexpr size_t kMainOut = 17;
constexpr size_t kMainNet = 18;

constexpr const wchar_t* kSizeNames[4] = {L"超大单", L"大单", L"中单", L"小单"};
// Pie colours of the in side (super-large first) and of the out side (small first, as the
// slices run round the pie).
constexpr DWORD kInSliceColours[4] = {0xFF860807, 0xFFAC141B, 0xFFE42E37, 0xFFFE4D4C};
constexpr DWORD kOutSliceColours[4] = {0xFF34E575, 0xFF02C559, 0xFF01A64B, 0xFF008F40};
// Net-flow bars by order size: above zero, otherwise.
constexpr DWORD kNetRiseColours[4] = {0xFFA20100, 0xFFC4171F, 0xFFFF333E, 0xFFFF7675};
constexpr DWORD kNetFallColours[4] = {0xFF017635, 0xFF009643, 0xFF01B753, 0xFF31D86E};
constexpr DWORD kRiseColour = 0xFFE42E37;
constexpr DWORD kFallColour = 0xFF01A64B;
constexpr DWORD kFlatColour = 0xFFBCBFC4;
constexpr int kBarKind = 2;
constexpr size_t kRecentDays = 5;

// Adds one record to the running sums; ComputeSums calls it once per record in the window, so the
// main-force fallback below is chosen for each record separately.
void AddInto(MoneyFlowSums& sums, const structs::GetStockMFlow_ans& r) {
  const double in[4] = {r.dIn1, r.dIn2, r.dIn3, r.dIn4};
  const double out[4] = {r.dOut1, r.dOut2, r.dOut3, r.dOut4};
  const double net[4] = {r.dNet1, r.dNet2, r.dNet3, r.dNet4};
  for (size_t i = 0; i < 4; ++i) {
    sums.in[i] += in[i];
    sums.out[i] += out[i];
    sums.net[i] += net[i];
  }
  // The ordinary pushes and day replies carry no main-force in and out (their slots keep the
  // no-value mark, which would read as 765.43万 on both): main force is the super-large and
  // large orders, as the main-force net of those forms is.
  sums.mainIn += r.dExt2 == structs::kInvalidDouble ? r.dIn1 + r.dIn2 : r.dExt2;
  sums.mainOut += r.dExt3 == structs::kInvalidDouble ? r.dOut1 + r.dOut2 : r.dExt3;
  sums.mainNet += r.dMainNet;
}

// The bar's value is the size of the flow without its sign; the direction survives only in the
// text, the rising flag and the colour. A net of exactly 0 is not rising and takes the other
// colour.
charts::BarChartExItem BarOf(double net, const std::wstring& name, DWORD riseColour, DWORD otherColour) {
  charts::BarChartExItem item;
  item.value = std::fabs(net);
  item.valueText = FormatValueWithUnit(net);
  item.kind = kBarKind;
  item.rising = net > 0;
  item.scaleText = name;
  item.color = net > 0 ? riseColour : otherColour;
  return item;
}

}  // namespace

// Starting from the no-data record keeps ComputeSums false, and the display blank, until a first
// record is pushed.
MoneyFlowDisplay::MoneyFlowDisplay(MoneyFlowPolicy policy) : policy_(policy), today_(NoDataRecord()) {}

structs::GetStockMFlow_ans MoneyFlowDisplay::NoDataRecord() {
  structs::GetStockMFlow_ans r;  // every value starts at the no-value sentinel
  r.iDate = structs::kInvalidInt32;
  r.iMarket = structs::kInvalidInt32;
  // The whole buffer is cleared because IsNoDataRecord compares all its bytes, not just the text
  // up to the terminator.
  std::memset(r.szCode, 0, sizeof(r.szCode));
  return r;
}

// A single field that differs from the no-data record makes the record count as data. The exact
// comparison of doubles works because the mark is assigned, not calculated.
bool MoneyFlowDisplay::IsNoDataRecord(const structs::GetStockMFlow_ans& r) {
  static const structs::GetStockMFlow_ans empty = NoDataRecord();
  const double values[] = {r.dIn1,  r.dOut1,   r.dIn2,   r.dOut2,   r.dIn3,   r.dOut3,   r.dIn4,   r.dOut4,
                           r.dExtra, r.dNet1,  r.dNet2,  r.dNet3,   r.dNet4,  r.dMainNet, r.dExt2, r.dExt3,
                           r.dSpare1, r.dSpare2, r.dSpare3, r.dSpare4, r.dSpare5, r.dSpare6};
  if (r.iDate != empty.iDate || r.iMarket != empty.iMarket) return false;
  if (std::memcmp(r.szCode, empty.szCode, sizeof(r.szCode)) != 0) return false;
  for (double v : values) {
    if (v != structs::kInvalidDouble) return false;
  }
  return true;
}

void MoneyFlowDisplay::BindControls(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* root) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  const auto find = [manager, root](const wchar_t* name) -> DuiLib::CControlUI* {
    return manager && root ? manager->FindSubControlByName(root, name) : nullptr;
  };
  // A dynamic_cast of null gives null, so a control that is missing and one of another class both
  // end up as a null pointer that the drawing code skips.
  pie_ = dynamic_cast<CChartPieUI*>(find(L"ChartView_Pie"));
  for (size_t i = 0; i < labels_.size(); ++i) labels_[i] = find(kLabelNames[i]);
  netBars_ = dynamic_cast<CBarChartExUI*>(find(L"mainfuncflow"));
  recentBars_ = dynamic_cast<CBarChartExUI*>(find(L"recentfivedayposchange"));
}

void MoneyFlowDisplay::PushToday(const structs::GetStockMFlow_ans& today) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // The record is stored even when it is the no-data one; the update then blanks the display.
  today_ = today;
  UpdateMoneyFlowDisplay();
}

bool MoneyFlowDisplay::PushDays(const structs::GetStockMFlowByDay_ans& days) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (days.empty()) return false;
  if (policy_.dayReplace == MoneyFlowPolicy::DayReplace::kWhenNewer && !days_.empty() &&
      !(days_.front().iDate < days.back().iDate)) {
    return false;
  }
  days_ = days;
  UpdateMoneyFlowDisplay();
  return true;
}

int32_t MoneyFlowDisplay::WindowOfButton(const std::wstring& name) const {
  for (size_t i = 0; i < 5; ++i) {
    if (wcscasecmp(name.c_str(), kDayButtons[i]) == 0)
      return kDayWindows[i] <= policy_.largestWindow ? kDayWindows[i] : 0;
  }
  return 0;
}

bool MoneyFlowDisplay::SelectWindow(int32_t days) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  bool known = false;
  for (int32_t w : kDayWindows) known |= w == days;
  // Both tests are needed: 7 is below the limit but is no button's window, and 20 is a button's
  // window but too large for the index policy.
  if (!known || days > policy_.largestWindow) return false;
  window_ = days;
  UpdateMoneyFlowDisplay();
  return true;
}

void MoneyFlowDisplay::Reset() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  today_ = NoDataRecord();
  days_.clear();
  UpdateMoneyFlowDisplay();
}

int32_t MoneyFlowDisplay::ShareOf(double amount, double sideTotal) {
  if (sideTotal == 0) return 0;
  // Each side fills half of the pie, hence the factor 0.5. Adding 0.5 before the cast rounds a
  // non-negative share: 30 of 100 gives 15.5 and becomes 15, 25 of 100 gives 13. Rounding is done
  // per slice, so four equal amounts make 13 each, 52 together and not 50.
  return static_cast<int32_t>(amount * 100 / sideTotal * 0.5 + 0.5);
}

std::wstring MoneyFlowDisplay::RateText(int32_t share) {
  // The share is a whole number, so the two decimals are zeros that the next step strips.
  std::wstring text = platform::FormatW(L"%0.2f", static_cast<double>(share));
  StripTrailingZeros(text);
  if (text.empty()) text = L"0";
  return text + L"%";
}

bool MoneyFlowDisplay::ComputeSums(MoneyFlowSums* sums) const {
  // Today's record is required for every window: stored days alone do not produce sums.
  if (IsNoDataRecord(today_)) return false;
  MoneyFlowSums s;
  if (window_ <= 1) {
    AddInto(s, today_);
  } else {
    if (policy_.blankWithoutDays && days_.empty()) return false;
    // The day records followed by today's; the newest |window_| of them.
    const size_t total = days_.size() + 1;
    const size_t take = std::min(total, static_cast<size_t>(window_));
    // Starting at total - take leaves room for today's record. With 10 stored days and a window of
    // 5, total is 11 and take is 5, so days 6 to 9 are added and today makes the fifth. With only
    // 2 stored days take falls to 3 and both are used.
    for (size_t i = total - take; i < days_.size(); ++i) AddInto(s, days_[i]);
    AddInto(s, today_);
  }
  double totalIn = 0;
  for (double v : s.in) totalIn += v;
  // A window with nothing on the in side counts as blank, even if it has out amounts.
  if (totalIn == 0) return false;
  // The caller may pass null to learn only whether there is something to draw.
  if (sums) *sums = s;
  return true;
}

void MoneyFlowDisplay::UpdateMoneyFlowDisplay() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  MoneyFlowSums sums;
  if (!ComputeSums(&sums)) {
    DrawBlank();
    return;
  }
  DrawSums(sums);
}

void MoneyFlowDisplay::SetLabel(size_t index, const std::wstring& text) {
  if (labels_[index]) labels_[index]->SetText(text.c_str());
}

void MoneyFlowDisplay::DrawBlank() {
  if (pie_) {
    pie_->ClearItems();
    // Eight equal slices of 12.5 make a full pie of 100.
    for (size_t i = 0; i < 4; ++i) pie_->AddItem(kBlankSlice, kSizeNames[i], kInSliceColours[i]);
    // The colours are stored small first already, so only the name index is reversed.
    for (size_t i = 0; i < 4; ++i) pie_->AddItem(kBlankSlice, kSizeNames[3 - i], kOutSliceColours[i]);
    pie_->Invalidate();
  }
  for (size_t i = 0; i < labels_.size(); ++i) SetLabel(i, kBlankText);
  // A missing value is grey, whatever sign the last net had.
  if (auto* net = dynamic_cast<DuiLib::CLabelUI*>(labels_[kMainNet])) net->SetTextColor(kFlatColour);
  if (netBars_) netBars_->ClearData();
  if (recentBars_) recentBars_->ClearData();
}

void MoneyFlowDisplay::DrawSums(const MoneyFlowSums& s) {
  double totalIn = 0;
  double totalOut = 0;
  for (size_t i = 0; i < 4; ++i) {
    totalIn += s.in[i];
    totalOut += s.out[i];
  }
  std::array<int32_t, 4> inShares{};
  std::array<int32_t, 4> outShares{};
  for (size_t i = 0; i < 4; ++i) {
    inShares[i] = ShareOf(s.in[i], totalIn);
    outShares[i] = ShareOf(s.out[i], totalOut);
  }

  if (pie_) {
    pie_->ClearItems();
    for (size_t i = 0; i < 4; ++i) pie_->AddItem(inShares[i], kSizeNames[i], kInSliceColours[i]);
    // The out side runs from the small orders round to the super-large ones.
    for (size_t i = 0; i < 4; ++i) {
      const size_t size = 3 - i;
      // An out side of 0 would give four slices of no size, so its half is drawn with blank
      // slices; the labels still read 0%.
      pie_->AddItem(totalOut == 0 ? kBlankSlice : outShares[size], kSizeNames[size], kOutSliceColours[i]);
    }
    pie_->Invalidate();
  }

  for (size_t i = 0; i < 4; ++i) {
    SetLabel(2 * i, FormatValueWithUnit(s.in[i]));
    SetLabel(2 * i + 1, RateText(inShares[i]));
    SetLabel(8 + 2 * i, FormatValueWithUnit(s.out[i]));
    SetLabel(8 + 2 * i + 1, RateText(outShares[i]));
  }
  SetLabel(kMainIn, FormatValueWithUnit(s.mainIn));
  SetLabel(kMainOut, FormatValueWithUnit(s.mainOut));
  SetLabel(kMainNet, FormatValueWithUnit(s.mainNet));
  // Any control can take the text, but the colour needs a label, so it is set only when the cast
  // succeeds.
  if (auto* net = dynamic_cast<DuiLib::CLabelUI*>(labels_[kMainNet])) {
    net->SetTextColor(s.mainNet > 0 ? kRiseColour : (s.mainNet < 0 ? kFallColour : kFlatColour));
  }

  if (netBars_) {
    charts::BarChartExData data;
    for (size_t i = 0; i < 4; ++i) data.items.push_back(BarOf(s.net[i], kSizeNames[i], kNetRiseColours[i], kNetFallColours[i]));
    netBars_->SetData(data);
  }
  DrawRecentDays();
}

void MoneyFlowDisplay::DrawRecentDays() {
  if (!recentBars_) return;
  charts::BarChartExData data;
  // The chart gets five positions however few days are stored; those without a day keep a default
  // item. With 2 days, the newest goes to position 4, the older to 3, and 0 to 2 stay default.
  data.items.resize(kRecentDays);
  // The last position holds the newest day record; today's record is not among them.
  for (size_t k = 0; k < kRecentDays && k < days_.size(); ++k) {
    const structs::GetStockMFlow_ans& day = days_[days_.size() - 1 - k];
    // The date is a decimal number ending in month and day: an ending of 0315 leaves 315, which
    // splits into 3 and 15 and reads "03-15".
    const std::wstring name = platform::FormatW(L"%02d-%02d", (day.iDate % 10000) / 100, day.iDate % 100);
    data.items[kRecentDays - 1 - k] = BarOf(day.dMainNet, name, kRiseColour, kFallColour);
  }
  recentBars_->SetData(data);
}

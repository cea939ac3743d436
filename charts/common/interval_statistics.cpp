/*
 * Shows the figures of a dragged chart interval in two popups and passes their button clicks back
 * to the chart. Each window class has its own global pointer, but both are created and replaced
 * through GetIntervalDlg and delete themselves in OnFinalMessage. InitWindow records whether the
 * shared controls exist, and SetData fills them only if that flag is set. In the K-line window
 * SetData also chooses the height, which takes effect when ShowMoneyFlow is called, so SetData has
 * to come first.
 */
#include "charts/common/interval_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "charts/common/chart_draw.h"
#include "charts/common/single_window.h"
#include "platform/respack/string_bundle.h"
#include "ui/controls/msg_box.h"

namespace {

CIntervalStatisticsDlg* g_klineDlg = nullptr;
FSIntervalStatisticsDlg* g_fsDlg = nullptr;

// These names must match the skin files letter for letter, including spellings such as beign_time.
// FillCommon and OnClick repeat some of them, so a rename has to be made in every place.
const wchar_t* const kCommonControls[] = {L"name", L"code", L"beign_time", L"end_time", L"cycle_num",
                                          L"qsj",  L"zzj",  L"zg",         L"zd",       L"jj",
                                          L"zdz",  L"zdf",  L"zf",         L"zs",       L"je"};

bool IsZero(double v) { return std::fabs(v) <= 1e-6; }

std::wstring Fixed2(double v) {
  wchar_t buf[64];
  swprintf(buf, 64, L"%0.2f", v);
  return buf;
}

// Takes a fraction: 0.0534 becomes "5.34%".
std::wstring Percent2(double fraction) { return Fixed2(fraction * 100) + L"%"; }

}  // namespace

template <class Dlg>
Dlg* GetIntervalDlg(Dlg*& current, HWND owner) {
  // A null owner only queries and never creates, which lets ResetIntervalSelect look for a window
  // without bringing one into being.
  if (owner == nullptr) return current;
  if (current != nullptr && current->m_owner == owner) return current;
  EndSingleWindow(current);
  auto* dlg = new Dlg();
  dlg->m_owner = owner;
  if (dlg->Create(owner, L"", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, IntervalStatDlgBase::kWidth, 30) == nullptr) {
    delete dlg;
    return nullptr;
  }
  // A window that could not be created is never stored here; the caller gets null instead.
  current = dlg;
  return dlg;
}

CIntervalStatisticsDlg* GetIntervalStatisticsDlg(HWND owner) { return GetIntervalDlg(g_klineDlg, owner); }

FSIntervalStatisticsDlg* GetFSIntervalStatisticsDlg(HWND owner) { return GetIntervalDlg(g_fsDlg, owner); }

void ResetIntervalSelect(IntervalSelection& selection, bool full_mode, HWND owner) {
  // The fresh record puts every coordinate back to INT_MAX and every flag to false, whatever the
  // mode; only hiding the window depends on full_mode.
  selection = IntervalSelection();
  if (!full_mode) return;
  CIntervalStatisticsDlg* dlg = GetIntervalStatisticsDlg(nullptr);
  // The window is shared, so it may belong to another chart by now; the owner check keeps one
  // chart's reset from hiding another's window.
  if (dlg != nullptr && dlg->owner() == owner && IsWindow(dlg->GetHWND())) ::ShowWindow(dlg->GetHWND(), SW_HIDE);
}

bool IsLeftDragging(const IntervalSelection& s, bool full_mode) {
  // Movement along one axis is enough: a press at (10, 10) with the mouse at (10, 12) is a drag,
  // while a plain click is not.
  return full_mode && s.press.x != INT_MAX && s.press.y != INT_MAX && s.mouse.x != INT_MAX && s.mouse.y != INT_MAX &&
         (s.press.x != s.mouse.x || s.press.y != s.mouse.y) && s.left_down;
}

bool HasIntervalRect(const IntervalSelection& s, bool full_mode) {
  return full_mode && s.rect.left != INT_MAX && s.rect.top != INT_MAX && s.rect.right != INT_MAX &&
         s.rect.bottom != INT_MAX && s.selecting;
}

const wchar_t* GetCompareColor(double value, double reference) {
  // The tolerance is tested first, so a difference left by floating-point rounding shows as
  // unchanged rather than as a rise or fall. The result points to a literal and must not be freed.
  if (std::fabs(value - reference) <= 1e-6) return L"#BCBFC4";
  return value < reference ? L"#0fba0f" : L"#ea2827";
}

void IntervalStatDlgBase::SetText(const wchar_t* name, const std::wstring& text, const wchar_t* colour) {
  DuiLib::CControlUI* c = m_PaintManager.FindControl(name);
  if (c == nullptr) return;
  c->SetText(text.c_str());
  // Without a colour the control keeps the one it has, so a "--" appears in whatever colour was
  // last set.
  if (colour != nullptr) c->SetAttribute(L"textcolor", colour);
}

bool IntervalStatDlgBase::FindCommonControls() {
  for (const wchar_t* name : kCommonControls) {
    if (m_PaintManager.FindControl(name) == nullptr) return false;
  }
  return true;
}

void IntervalStatDlgBase::FillCommon(const IntervalStatData& d, bool kline) {
  SetText(L"name", d.name);
  SetText(L"code", d.code);
  SetText(L"beign_time", d.begin_time);
  SetText(L"end_time", d.end_time);
  SetText(L"cycle_num", std::to_wstring(d.bar_count));
  SetText(L"qsj", Fixed2(d.start_price));
  SetText(L"zzj", Fixed2(d.end_price));
  SetText(L"zg", Fixed2(d.high));
  SetText(L"zd", Fixed2(d.low));
  // The average is coloured by the direction of the interval, not by its own value.
  SetText(L"jj", Fixed2(d.average), GetCompareColor(d.change_ratio, 0));
  SetText(L"zdz", Fixed2(d.change), GetCompareColor(d.change, 0));
  // A ratio against a start price of 0 or less has no meaning (in both windows).
  if (d.start_price <= 0 || (kline && d.end_price < 0)) {
    SetText(L"zdf", L"--");
  } else {
    SetText(L"zdf", Percent2(d.change_ratio), GetCompareColor(d.change_ratio, 0));
  }
  // The amplitude depends on the start price alone: a K-line interval with a negative end price
  // shows "--" for zdf but still a figure for zf.
  if (d.start_price <= 0) {
    SetText(L"zf", L"--");
  } else {
    SetText(L"zf", Percent2(d.amplitude), GetCompareColor(d.amplitude, 0));
  }
  SetText(L"zs", FormatValueWithUnit(static_cast<double>(d.volume)));
  SetText(L"je", FormatValueWithUnit(d.amount));
}

void IntervalStatDlgBase::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
  // The numbers are the kinds that IIntervalStatOwner::NudgeInterval expects; 0 means the click
  // came from some other control.
  const int kind = name == L"beign_time_pre_btn"    ? 1
                   : name == L"beign_time_next_btn" ? 2
                   : name == L"end_time_pre_btn"    ? 3
                   : name == L"end_time_next_btn"   ? 4
                                                    : 0;
  if (kind != 0) {
    // The chart moves the interval and sends new data; nothing in the window changes here. Without
    // a chart the click is swallowed.
    if (m_chart) m_chart->NudgeInterval(kind);
    return;
  }
  if (name == L"closebtn") {
    // Closing goes through the chart, so the selection is cleared along with the window instead of
    // staying behind on the chart.
    if (m_chart) m_chart->ResetIntervalSel();
    return;
  }
  // Other buttons keep the toolkit's handling.
  FrameBase::OnClick(msg);
}

void CIntervalStatisticsDlg::InitWindow() { m_hasCommon = FindCommonControls(); }

void CIntervalStatisticsDlg::OnFinalMessage(HWND hWnd) {
  FrameBase::OnFinalMessage(hWnd);
  // By the time this message arrives the pointer may already name a newer window, which must stay
  // registered.
  if (g_klineDlg == this) g_klineDlg = nullptr;
  delete this;
}

void CIntervalStatisticsDlg::SetData(const IntervalStatData& d) {
  // Kept for the range check when the gene button is clicked later.
  m_barCount = d.bar_count;
  // All four are looked up before anything is written, which is why the button can be used below
  // without a null check.
  if (m_hasCommon && m_PaintManager.FindControl(L"px") && m_PaintManager.FindControl(L"yang") &&
      m_PaintManager.FindControl(L"yin") && m_PaintManager.FindControl(L"btnExtractGene")) {
    FillCommon(d, true);
    SetText(L"px", std::to_wstring(d.flat));
    SetText(L"yang", std::to_wstring(d.rising));
    SetText(L"yin", std::to_wstring(d.falling));
    m_PaintManager.FindControl(L"btnExtractGene")->SetVisible(d.gene_allowed != 0);
  }
  // FillMoneyFlow must run before FillComparisons: it hides the comparison rows, and the second
  // call shows again those that have data.
  FillMoneyFlow(d);
  FillComparisons(d);
  if (IsWindow(m_hWnd)) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CIntervalStatisticsDlg::FillMoneyFlow(const IntervalStatData& d) {
  static const wchar_t* const kNames[] = {
      L"in_amount_ratio_label", L"out_amount_ratio_label", L"duo_amount_label", L"kong_amount_label",
      L"mf_hlayout", L"mf_in_vlayout", L"mf_out_vlayout", L"in_amount_bar", L"out_amount_bar",
      L"mf_main_retail_hlayout", L"main_in_bar", L"main_out_bar", L"retail_in_bar", L"retail_out_bar",
      L"main_buy_amount_label", L"main_sell_amount_label", L"net_main_amount_label", L"retail_buy_amount_label",
      L"retail_sell_amount_label", L"net_retail_amount_label"};
  // Every name is checked up front because the code below uses the results of find without testing
  // them. One missing control skips the whole section.
  for (const wchar_t* name : kNames) {
    if (m_PaintManager.FindControl(name) == nullptr) return;
  }
  auto find = [this](const wchar_t* name) { return m_PaintManager.FindControl(name); };
  if (IsZero(d.inflow + d.outflow)) {
    find(L"mf_hlayout")->SetVisible(false);
    SetText(L"duo_amount_label", L"---");
    SetText(L"kong_amount_label", L"---");
  } else {
    find(L"mf_hlayout")->SetVisible(true);
    DuiLib::CControlUI* in_bar = find(L"in_amount_bar");
    DuiLib::CControlUI* out_bar = find(L"out_amount_bar");
    // An earlier interval with a zero side may have hidden a bar, so both are shown again before
    // the zero tests.
    in_bar->SetVisible(true);
    out_bar->SetVisible(true);
    // The larger flow takes the full 69 pixels and the other is scaled to it: inflow 200 and
    // outflow 50 give 69 and 69 * 50 / 200 = 17. Results below 2 become 1, so a tiny flow still
    // leaves a visible bar, while a zero flow is hidden instead.
    auto width = [](double part, double whole) {
      const int w = static_cast<int>(kAmountBarWidth * part / whole);
      return w < 2 ? 1 : w;
    };
    const bool in_larger = d.inflow >= d.outflow;
    if (IsZero(d.inflow)) {
      in_bar->SetVisible(false);
    } else {
      in_bar->SetFixedWidth(in_larger ? kAmountBarWidth : width(d.inflow, d.outflow));
    }
    if (IsZero(d.outflow)) {
      out_bar->SetVisible(false);
    } else {
      out_bar->SetFixedWidth(in_larger ? width(d.outflow, d.inflow) : kAmountBarWidth);
    }
    SetText(L"in_amount_ratio_label", Percent2(d.inflow_ratio));
    SetText(L"out_amount_ratio_label", Percent2(d.outflow_ratio));
    SetText(L"duo_amount_label", FormatValueWithUnit(d.inflow));
    SetText(L"kong_amount_label", FormatValueWithUnit(d.outflow));
  }
  static const wchar_t* const kAmounts[] = {L"main_buy_amount_label",   L"main_sell_amount_label",
                                            L"net_main_amount_label",   L"retail_buy_amount_label",
                                            L"retail_sell_amount_label", L"net_retail_amount_label"};
  // Only the four gross amounts set the bar scale; the two net amounts appear as text alone.
  const double bars[4] = {d.main_buy, d.main_sell, d.retail_buy, d.retail_sell};
  if (IsZero(bars[0] + bars[1] + bars[2] + bars[3])) {
    find(L"mf_main_retail_hlayout")->SetVisible(false);
    for (const wchar_t* name : kAmounts) SetText(name, L"---");
  } else {
    find(L"mf_main_retail_hlayout")->SetVisible(true);
    const double values[6] = {d.main_buy, d.main_sell, d.net_main, d.retail_buy, d.retail_sell, d.net_retail};
    for (int i = 0; i < 6; ++i) SetText(kAmounts[i], FormatValueWithUnit(values[i]));
    const double largest = *std::max_element(bars, bars + 4);
    static const wchar_t* const kBars[] = {L"main_in_bar", L"main_out_bar", L"retail_in_bar", L"retail_out_bar"};
    for (int i = 0; i < 4; ++i) {
      // The bar fills its parent from this fraction down to the bottom. With a largest amount of
      // 80, an amount of 20 starts at 1 - 0.25 = 0.75 and fills the lowest quarter, and 80 itself
      // starts at 0.
      const double top = IsZero(largest) ? 1.0 : 1.0 - bars[i] / largest;
      find(kBars[i])->SetFloatPercent(DuiLib::TPercentInfo{0, top, 1, 1});
    }
  }
  for (int row = 1; row <= 3; ++row) {
    for (const wchar_t* prefix : {L"dj", L"dj_zdf"}) {
      DuiLib::CControlUI* c = find((prefix + std::to_wstring(row)).c_str());
      if (c) c->SetVisible(false);
    }
  }
}

void CIntervalStatisticsDlg::FillComparisons(const IntervalStatData& d) {
  DuiLib::CControlUI* top = m_PaintManager.FindControl(L"topFrame");
  if (d.comparisons.empty()) {
    m_height = kHeightNoComparison;
    // Both pairs of heights differ by the same 38 pixels (291 - 253 and 540 - 502), so the top
    // frame absorbs the whole change. Altering one pair means altering the other.
    if (top) top->SetFixedHeight(253);
    return;
  }
  m_height = kHeight;
  if (top) top->SetFixedHeight(291);
  int row = 1;
  // The map iterates by ascending key, so the entries with the three smallest keys are the ones
  // shown.
  for (const auto& entry : d.comparisons) {
    if (row > 3) break;
    // The row number advances before the controls are checked, so an entry whose labels are
    // missing is dropped rather than moved to the next row.
    const int n = row++;
    DuiLib::CControlUI* name = m_PaintManager.FindControl((L"dj" + std::to_wstring(n)).c_str());
    DuiLib::CControlUI* ratio = m_PaintManager.FindControl((L"dj_zdf" + std::to_wstring(n)).c_str());
    if (name == nullptr || ratio == nullptr) continue;
    name->SetVisible(true);
    name->SetText((entry.second.name + L":").c_str());
    ratio->SetVisible(true);
    // A ratio of exactly 0 is shown as having no value, not as 0.00%.
    if (entry.second.ratio == 0) {
      ratio->SetText(L"--");
    } else {
      ratio->SetText(Percent2(entry.second.ratio).c_str());
      ratio->SetAttribute(L"textcolor", GetCompareColor(entry.second.ratio, 0));
    }
  }
}

void CIntervalStatisticsDlg::ShowMoneyFlow(bool show) {
  if (!IsWindow(m_hWnd)) return;
  DuiLib::CControlUI* flow = m_PaintManager.FindControl(L"mflow_layout");
  DuiLib::CControlUI* line = m_PaintManager.FindControl(L"bottom_line");
  if (flow) flow->SetVisible(show);
  if (line) line->SetVisible(!show);
  // m_height comes from the last FillComparisons; before any data it is the full 540.
  SetWindowPos(m_hWnd, nullptr, 0, 0, kWidth, m_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(true, false);
}

void CIntervalStatisticsDlg::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
  if (name != L"btnExtractGene") {
    IntervalStatDlgBase::OnClick(msg);
    return;
  }
  if (m_chart == nullptr) return;
  // Both limits are allowed: 3 and 120 bars go on to ExtractGene, while 2 or 121 bring up the
  // message and clear the selection. The count is 0 until SetData runs, so a click before that is
  // refused too.
  if (m_barCount > 120 || m_barCount < 3) {
    const std::wstring caption = StringBundle::GetText(L"IDR_MSGBOX_CATION_STR");
    ShowMsgBox(m_hWnd, caption.c_str(), nullptr, m_barCount > 120 ? L"最多只能框选120根K线数据！" : L"至少框选3根K线数据！",
               0, 3);
    m_chart->ResetIntervalSel();
    return;
  }
  m_chart->ExtractGene();
}

void FSIntervalStatisticsDlg::InitWindow() { m_hasCommon = FindCommonControls(); }

void FSIntervalStatisticsDlg::OnFinalMessage(HWND hWnd) {
  FrameBase::OnFinalMessage(hWnd);
  if (g_fsDlg == this) g_fsDlg = nullptr;
  delete this;
}

void FSIntervalStatisticsDlg::SetData(const IntervalStatData& d) {
  // Unlike the K-line window, nothing at all is filled when a common control is missing.
  if (!m_hasCommon || !IsWindow(m_hWnd)) return;
  FillCommon(d, false);
  // The intraday charts move the window but never size it: it takes its layout's height here.
  RECT rc{};
  GetWindowRect(m_hWnd, &rc);
  // The window is created 30 pixels high, so the first fill grows it to 190; later fills find the
  // height right and skip the resize.
  if (rc.bottom - rc.top != kHeight) {
    SetWindowPos(m_hWnd, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(m_hWnd, nullptr, FALSE);
}

// The interval statistics popups: CIntervalStatisticsDlg for the K-line chart and
// FSIntervalStatisticsDlg for the intraday charts, one process-wide window of each class. The
// chart computes an IntervalStatData record and hands it over; the window shows it and sends
// its buttons back to the chart through IIntervalStatOwner, so this layer knows neither chart.
// IntervalSelection is the chart-side record of the dragged interval that the K-line chart
// embeds, with its reset and its two questions.
//
// Thread safety: UI thread only.
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <string>

#include "shell/frame_base.h"

// What a chart shows of an interval. The intraday chart fills the first part only.
struct IntervalStatData {
  struct Comparison {
    std::wstring name;
    float ratio = 0;  // change as a fraction
  };
  std::wstring name, code, begin_time, end_time;
  int32_t bar_count = 0;  // minutes for the intraday chart
  double start_price = 0, end_price = 0, high = 0, low = 0, average = 0, change = 0;
  double change_ratio = 0, amplitude = 0;  // fractions: 0.05 is 5 %
  double unused = 0;
  int64_t volume = 0;
  double amount = 0;
  // K-line only.
  int32_t rising = 0, falling = 0, flat = 0;
  uint8_t gene_allowed = 0;
  double inflow = 0, outflow = 0, inflow_ratio = 0, outflow_ratio = 0;
  double main_buy = 0, main_sell = 0, net_main = 0, retail_buy = 0, retail_sell = 0, net_retail = 0;
  std::map<int, Comparison> comparisons;
};

// The chart behind an interval window.
class IIntervalStatOwner {
 public:
  // Moves an end of the interval by one bar or minute: 1 first earlier, 2 first later,
  // 3 last earlier, 4 last later; the chart then refreshes the window.
  virtual void NudgeInterval(int kind) = 0;
  // Clears the interval (and hides the window).
  virtual void ResetIntervalSel() = 0;
  // Opens the gene extraction of the interval (K-line chart; 3 to 120 bars).
  virtual void ExtractGene() = 0;

 protected:
  ~IIntervalStatOwner() = default;
};

// The dragged interval of a chart. INT_MAX marks a coordinate that is not set.
struct IntervalSelection {
  bool selecting = false;        // an interval is selected
  RECT rect{INT_MAX, INT_MAX, INT_MAX, INT_MAX};  // the selection's corners
  bool adjusting = false;        // an edge of the selection is being dragged
  RECT handles{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
  int drag_anchor = 0;
  int first_index = 0;
  int last_index = 0;
  POINT press{INT_MAX, INT_MAX};  // where the left button went down
  POINT mouse{INT_MAX, INT_MAX};  // where it is now
  bool left_down = false;
};

// Clears the selection; a full-mode chart also hides the K-line interval window of `owner`.
void ResetIntervalSelect(IntervalSelection& selection, bool full_mode, HWND owner);
// A full chart whose left button is down and has moved from where it went down.
bool IsLeftDragging(const IntervalSelection& selection, bool full_mode);
// A full chart with a selected interval whose corners are all set.
bool HasIntervalRect(const IntervalSelection& selection, bool full_mode);

// "#0fba0f" below the reference, "#ea2827" above, "#BCBFC4" equal (within 1e-6).
const wchar_t* GetCompareColor(double value, double reference);

// What both windows share: the window class, the owner chart, the common value controls and
// their formats.
class IntervalStatDlgBase : public duilib_base::FrameBase {
 public:
  static constexpr int kWidth = 573;
  void SetOwnerChart(IIntervalStatOwner* chart) { m_chart = chart; }
  IIntervalStatOwner* chart() const { return m_chart; }
  HWND owner() const { return m_owner; }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"bjc"; }
  void OnClick(DuiLib::TNotifyUI& msg) override;
  // Finds the common controls; false when one is missing.
  bool FindCommonControls();
  // Fills the common controls; `kline` marks the K-line window's "--" rules.
  void FillCommon(const IntervalStatData& data, bool kline);
  void SetText(const wchar_t* name, const std::wstring& text, const wchar_t* colour = nullptr);

  HWND m_owner = nullptr;
  IIntervalStatOwner* m_chart = nullptr;
  bool m_hasCommon = false;
  template <class Dlg>
  friend Dlg* GetIntervalDlg(Dlg*& current, HWND owner);
};

class CIntervalStatisticsDlg : public IntervalStatDlgBase {
 public:
  static constexpr int kAmountBarWidth = 69;
  static constexpr int kHeight = 540;
  static constexpr int kHeightNoComparison = 502;

  void SetData(const IntervalStatData& data);
  // Shows the money flow (hiding the bottom line) or the reverse, sizes the window 573 wide at
  // its current height and shows it without activating it.
  void ShowMoneyFlow(bool show);
  int height() const { return m_height; }

 protected:
  friend CIntervalStatisticsDlg* GetIntervalStatisticsDlg(HWND owner);
  DuiLib::CDuiString GetSkinFile() override { return L"fxtinfo\\interval_statistics.xml"; }
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  void FillMoneyFlow(const IntervalStatData& data);
  void FillComparisons(const IntervalStatData& data);

  int m_barCount = 0;
  int m_height = kHeight;
};

class FSIntervalStatisticsDlg : public IntervalStatDlgBase {
 public:
  static constexpr int kHeight = 190;
  void SetData(const IntervalStatData& data);

 protected:
  friend FSIntervalStatisticsDlg* GetFSIntervalStatisticsDlg(HWND owner);
  DuiLib::CDuiString GetSkinFile() override { return L"fxtinfo\\interval_statistics_fs.xml"; }
  void InitWindow() override;
  void OnFinalMessage(HWND hWnd) override;
};

// The process-wide windows: null `owner` gives the existing one (or null); the existing
// owner's window as it is; another owner replaces it with a new hidden one (573 x 30).
CIntervalStatisticsDlg* GetIntervalStatisticsDlg(HWND owner);
FSIntervalStatisticsDlg* GetFSIntervalStatisticsDlg(HWND owner);

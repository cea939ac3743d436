// Indicator regions of a chart: ZBRegionList keeps the main price region and the sub-regions
// below it; each region (tagTREGION) holds indicator objects (ZBModul), each binding one formula
// to one calculation kernel with its copied outputs and value range. The list turns the chart's
// bars into kernel bar records, runs the kernels, lays the regions out and computes each
// region's range and scale.
//
// Thread safety: UI thread only (the kernels and the manager are), checked in debug builds.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"
#include "platform/threading/thread_checker.h"
#include "win32/types.h"

namespace DuiLib {
class CControlUI;
class CPaintManagerUI;
}  // namespace DuiLib
class EvntButton;

// An untouched range: the painters show 0 for it.
inline constexpr double kZBNoMax = -1e8;
inline constexpr double kZBNoMin = 999999995904.0;  // 1e12 as a 32-bit float
inline constexpr int32_t kZBMaxOutputs = 1000;
inline constexpr uint32_t kZBRangeFromOutput0 = 0x400;  // the object's mark for flag 0x20

// One formula on one chart.
struct ZBModul {
  ZBModul() = default;
  ~ZBModul();
  ZBModul(const ZBModul&) = delete;
  ZBModul& operator=(const ZBModul&) = delete;

  // The range of the outputs over bars [first, end); refused with an ERROR line outside the data.
  void UpdateMaxMin(int32_t first, int32_t end);
  void FreeOutputs() { outputs.clear(); }
  // The kernel's output records for a painter; when their count is no longer the one last
  // reported (the formula changed under the object), the kernel calculates again first.
  // Null when there is no kernel.
  const fc::OutputRecord* PaintedOutputs(int32_t* count);

  uint8_t group = 0;
  int32_t index = 0;            // in group 0
  std::string name;             // GBK
  int16_t period = 0;           // kernel period of the last calculation
  uint8_t ref_count = 0;        // regions of the list holding the object
  int32_t output_count = 0;     // as the kernel last reported
  int32_t data_length = 0;      // bars of the last calculation
  std::vector<std::vector<float>> outputs;  // one array per output, invalid where not computed
  double max_value = kZBNoMax, min_value = kZBNoMin;
  uint32_t flags = 0;           // the record's flag word, plus kZBRangeFromOutput0
  fc::ICalcKernel* kernel = nullptr;
  int32_t decimals = 2;         // 3 for MACD
};

// The ids the header buttons of region n carry, which "ZB_BTN_CLICK" reports as its wParam.
inline constexpr int32_t kZBSettingsButton = 0x10000;
inline constexpr int32_t kZBCloseButton = 0x80000;

// One region.
struct tagTREGION {
  tagTREGION();
  ~tagTREGION();
  tagTREGION(const tagTREGION&) = delete;
  tagTREGION& operator=(const tagTREGION&) = delete;

  // Left, top and right of the region; bottom = plot top (10 less for an intraday main region).
  RECT GetHeaderRect() const;
  ZBModul* GetZBAt(int32_t position) const;
  // Takes the rectangle and derives the plot rectangle.
  void SetRect(const RECT& rect, bool header, bool wide_left);

  // Painting (zb_paint.cpp), with the chart's device context.
  // The header strip: the first object's title and its output values at the cursor bar.
  void PaintHeader(HDC hdc) const;
  // The value grid and labels of a sub-region taller than 20 pixels.
  void PaintAxis(HDC hdc) const;
  // The cursor line in `colour` (0xRRGGBB) and, over the plot, the value label.
  void PaintCursor(HDC hdc, int colour, bool draw_lines) const;
  // The object's outputs: lines, sticks, dots and the drawing functions the painter supports.
  // A caller whose clip shows nothing of the bars before `from_bar`, nor of what a stroke
  // through them reaches, passes it so that their lines, sticks, dots and fills are not drawn;
  // texts and icons are drawn from the window's first bar still.
  void PaintOutputs(HDC hdc, ZBModul* object, int32_t from_bar = 0) const;
  // The header buttons, children of the paint window: the drop button and, unless the list's
  // mode is 1, the settings and close buttons. Once per region; nothing without a window.
  void CreateButtons(int32_t list_mode);
  // Gives the buttons the region's index (drop), index + kZBSettingsButton and + kZBCloseButton.
  void NumberButtons();
  // Places the buttons of a sub-region in its header strip (visible buttons only).
  void PlaceButtons();

  // x of bar i and y of value v; the step is 0 when the region has no days or no width.
  double BarStep() const;
  int BarX(int32_t i) const;
  int ValueY(double v) const;

  // The last bar the region's window can show for an object holding `data_length` bars:
  // the window's end, cut to the data; -1 when there is none.
  int32_t LastBar(int32_t data_length) const;

  RECT rect{}, plot{};
  double max_value = kZBNoMax, min_value = kZBNoMin, scale = 0, scale2 = 0;
  double price_max = 0, price_min = 0;
  bool is_main = false;
  int32_t index = 0;
  POINT mouse{};
  int32_t cursor_bar = INT_MAX;  // INT_MAX: follow the mouse
  bool cross_mode = true;
  int32_t day_offset = 0, day_count = 0, first_bar = 0, end_bar = 0;
  int32_t header_x = 0, header_y = 0;
  int32_t mode = 1;
  int32_t kind = 1;             // 1 K-line, 0 intraday
  HWND paint_window = nullptr;
  DuiLib::CPaintManagerUI* pm = nullptr;
  DuiLib::CControlUI* owner = nullptr;
  std::unique_ptr<EvntButton> drop_button, settings_button, close_button;
  std::vector<ZBModul*> objects;

 private:
  // The buttons' click: an asynchronous "ZB_BTN_CLICK" from the owner with the button's id.
  void OnButtonClick(INT_PTR id, INT_PTR caption);
};

// The chart's bars, oldest first, as the K-line chart keeps them.
struct ZBChartBar {
  int32_t date = 0;             // yyyymmdd
  int32_t minute = 0;           // minute of the day
  double open = 0, high = 0, low = 0, close = 0, amount = 0;
  int64_t volume_lots = 0;
};
// One trading day of minute records, as the intraday charts keep them.
struct ZBMinuteBar { uint8_t hour = 0, minute = 0; double price = 0; int64_t volume = 0; };
struct ZBIntradayDay { int32_t date = 0; std::vector<ZBMinuteBar> minutes; };

class ZBRegionList {
 public:
  enum AddResult : int32_t { kAddFailed = -1, kAddedToMain = 0, kMainEmptied = 2,
                             kMaximisedReplaced = 3, kAppended = 5, kRegionRemoved = 6 };

  ZBRegionList(DuiLib::CControlUI* owner, DuiLib::CPaintManagerUI* pm, int32_t kind);
  ~ZBRegionList();
  ZBRegionList(const ZBRegionList&) = delete;
  ZBRegionList& operator=(const ZBRegionList&) = delete;

  void Clear();
  void SetChartMode(int32_t mode);
  tagTREGION* AddRegion();
  bool DelRegion(int32_t n);
  tagTREGION* GetRegion(int32_t n) const;
  int32_t GetRegionCount() const { return static_cast<int32_t>(regions_.size()); }
  int32_t FindRegionOfZB(const std::string& name) const;
  // Finds or creates the object of a formula (a reference more either way); null with an ERROR
  // line for a name group 0 lacks.
  ZBModul* AddObject(const std::string& name);
  bool AddZBToRegion(int32_t n, const std::string& name);
  int32_t AddZB(const std::string& name, int32_t* out_index);
  bool ChangeZB(int32_t n, const std::string& name);
  std::wstring GetRegionZBName(int32_t n) const;
  void GetAllZBNames(std::vector<std::wstring>& names) const;

  // chart_period: the chart's period code (0 day, 1 one minute, 2..5 minutes, 7 week, ...).
  void SetKLineData(int32_t chart_period, int16_t market, const std::string& code,
                    const std::vector<ZBChartBar>& bars, uint8_t exrights);
  // The last `days` days of the list.
  void SetKLineData(int32_t chart_period, int16_t market, const std::string& code,
                    const std::vector<ZBIntradayDay>& days, int32_t count);
  void CalcRegion(int32_t n);
  void CalcRegionObjects(tagTREGION* region);
  void FreeAllOutputs();
  void Layout(int32_t x, int32_t y, const RECT& area, bool header, bool wide_left);
  void CalcRange(int32_t n, int32_t first, int32_t end, double price_max, double price_min);
  void CalcAllRanges(int32_t first, int32_t end, double price_max, double price_min);
  void SetCursorMode(bool cross);

  // For every region in order: its grid and axis, then the outputs of each of its objects.
  void PaintAll(HDC hdc);
  // The settings and close buttons of every sub-region, when the mode is not 1.
  void PaintButtons(HDC hdc);
  // A mouse message of the paint window to the sub-regions' drop buttons and, when the mode is
  // not 1, their settings and close buttons. Returns 1.
  int ForwardMsgToButtons(UINT message, WPARAM wparam, LPARAM lparam);

  // The chart that owns the list decides which region is maximised (-1: none).
  void SetMaximised(int32_t n) { maximised_index_ = n; maximised_ = n >= 0; }
  int32_t MaximisedIndex() const { return maximised_ ? maximised_index_ : -1; }
  int32_t mode() const { return mode_; }
  int32_t kind() const { return kind_; }
  int32_t data_length() const { return static_cast<int32_t>(bars_.size()); }
  int16_t period_code() const { return period_; }
  const std::vector<fc::BarRecord>& bars() const { return bars_; }

  static int16_t KernelPeriod(int32_t chart_period);

 private:
  void Release(ZBModul* object);
  void DestroyRegion(tagTREGION* region);
  void Renumber();
  void ClearMaximised() { maximised_ = false; maximised_index_ = -1; }
  void CalcAll();

  std::vector<fc::BarRecord> bars_;
  int16_t period_ = -1;
  uint8_t exrights_ = 0;
  int16_t market_ = 0;
  std::string code_;
  std::vector<tagTREGION*> regions_;
  int32_t kind_ = 1;
  int32_t mode_ = 1;
  DuiLib::CPaintManagerUI* pm_ = nullptr;
  DuiLib::CControlUI* owner_ = nullptr;
  bool maximised_ = false;
  int32_t maximised_index_ = -1;
  platform::ThreadChecker thread_checker_;
};

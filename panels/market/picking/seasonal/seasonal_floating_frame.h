// MarketSeasonalFloatingFrame: the small child window the seasonality page's day chart opens
// beside its month cursor: the month-to-date curve of every analysed year (one smoothed line
// per year, in the year's colour) over a percent grid. The chart makes it through its creator
// hook (MakeSeasonalFloatingWindow, installed at start-up) and owns what the hook returns; the
// frame paints only what it was last given.
//
// Thread safety: UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "panels/market/picking/seasonal/season_palette.h"
#include "shell/frame_base.h"
#include "ui/controls/chart_records.h"
#include "ui/controls/line_chart_ex_ui.h"

namespace seasonal {

// Where the frame puts its grid, labels and curve points for one set of curves.
struct CurveLayout {
  int rows = 0;            // grid rows; the grid has rows + 1 lines
  int row_height = 0;
  double step = 1;         // percent per row
  double top_value = 0;    // the label of the first line
  int bottom_y = 0;        // the last grid line
  int column_width = 0;    // x distance of neighbouring days
  std::vector<int> line_ys;
  std::vector<std::wstring> labels;            // one per grid line, top first
  std::vector<std::vector<POINT>> curves;      // per series in colour order, days with a value
};

// The frame's geometry: 484 x 254, margins 45 and 20, a plot of 391 x 208.
CurveLayout LayOutCurves(const charts::LineChartSeries& curves);

}  // namespace seasonal

class MarketSeasonalFloatingFrame : public duilib_base::FrameBase {
 public:
  static constexpr int kWidth = 484;
  static constexpr int kHeight = 254;

  // Creates the hidden child window of `parent`.
  explicit MarketSeasonalFloatingFrame(HWND parent);

  // Hides, moves to (x, y) of the parent's client area, takes a copy of the curves and shows
  // the window without activating it.
  void ShowData(int x, int y, const charts::LineChartSeries& curves);
  void Hide();
  bool IsShown() const;
  HWND parent() const { return parent_; }

 protected:
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  DuiLib::CDuiString GetSkinFile() override;

 private:
  void OnPaint();
  void DrawCurves(HDC dc);

  HWND parent_ = nullptr;
  charts::LineChartSeries curves_;
};

// What the chart holds: the frame lives as long as this object. When the parent window goes
// first, the frame's window goes with it and later calls do nothing; the object is deleted
// once, by its owner.
class SeasonalFloatingWindow : public ILineChartFloatingWindow {
 public:
  explicit SeasonalFloatingWindow(HWND parent);
  ~SeasonalFloatingWindow() override;
  void ShowData(int x, int y, const charts::LineChartSeries& values) override;
  void Hide() override;
  MarketSeasonalFloatingFrame* frame() const { return frame_.get(); }

 private:
  std::unique_ptr<MarketSeasonalFloatingFrame> frame_;
};

// The creator the start-up installs with CLineChartExUI::SetFloatingWindowCreator.
std::unique_ptr<ILineChartFloatingWindow> MakeSeasonalFloatingWindow(HWND parent);

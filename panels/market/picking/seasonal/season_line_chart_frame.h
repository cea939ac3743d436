// SeasonLineChartFrame: the day popup of the industry seasonality page. While the mouse moves
// over the page's day chart with its crosshair on, the page fills it with the hovered day, one
// row per shown year (colour key, year, that year's close) and three summaries (average,
// highest, lowest), then moves and shows it. The frame only lays out what it is given; it knows
// the page only as the page's chart, to which it hands on mouse moves so the crosshair keeps
// following the mouse over the popup.
//
// Thread safety: UI thread only.
#pragma once

#include <array>
#include <string>

#include "panels/market/picking/seasonal/season_palette.h"
#include "shell/frame_base.h"

class SeasonLineChartFrame : public duilib_base::FrameBase {
 public:
  // Year rows up to this many stand in the first column; the rest go to the second.
  static constexpr int kRowsPerColumn = 10;
  // A year without a close on the day; it reads "-".
  static constexpr double kNoClose = -1.0;

  // Creates the hidden window, owned by `parent`.
  explicit SeasonLineChartFrame(HWND parent);

  // The page's day chart, set once its controls exist; null before.
  void SetChart(DuiLib::CControlUI* chart) { chart_ = chart; }

  void ClearRows();
  // `month_day` is MMDD.
  void SetDate(int month_day);
  void AddYearRow(double value, int year, int color_index);
  void AddSummaryRow(double value, const std::wstring& label);
  int GetFrameWidth() const;
  int GetFrameHeight() const;
  int RowCount() const { return row_count_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override;
  void InitWindow() override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

 private:
  DuiLib::CContainerUI* BuildItem();
  LRESULT OnMouseMove(LPARAM lParam, bool& bHandled);

  DuiLib::CLabelUI* lbl_date_ = nullptr;
  DuiLib::CContainerUI* column_1_ = nullptr;
  DuiLib::CContainerUI* column_2_ = nullptr;
  DuiLib::CContainerUI* column_3_ = nullptr;
  DuiLib::CControlUI* chart_ = nullptr;
  int date_ = 0;
  int row_count_ = 0;
  std::array<uint32_t, 20> palette_ = seasonal::kSeasonPalette;
};

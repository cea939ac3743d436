// MarketThmrFloatingFrame: the detail window the sector star chart opens beside a hovered star:
// the sector's name, change, heat and stocks at the upper limit over a small chart of its heat
// and upper-limit count on the last 15 exchange trading days. A child window of the page's
// window that never takes the focus; it paints only what it was last given.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data_center/blocks/block_records.h"
#include "panels/market/picking/feeds/sector_star_item.h"
#include "shell/frame_base.h"

namespace starchart {

// The days the frame's chart spans.
constexpr size_t kRecentDays = 15;

// One day's point of a series: on the bottom line without a marker when the day has no value
// to show, else on its value with a square marker and the value as its label.
struct ThmrPoint {
  int32_t day = 0;
  POINT at{};
  bool marker = false;
  RECT box{};
  std::wstring label;
};

// Where the frame draws its two series and the labels of its axes.
struct ThmrFloatingLayout {
  int limit_step = 0;
  float limit_scale = 0;
  std::vector<ThmrPoint> heat;   // one per recent day, oldest first
  std::vector<ThmrPoint> limit;
  std::vector<std::wstring> date_labels;   // under every second vertical line, "MM-DD"
  std::vector<std::wstring> left_labels;   // heat axis, top line first
  std::vector<std::wstring> right_labels;  // upper-limit axis, top line first
};

// `history` holds {day, heat counted from 1, upper-limit count} per past day of the sector.
ThmrFloatingLayout LayOutThmrFloating(int32_t day, const std::vector<int32_t>& recent_days, const SectorStarItem& sector,
                                      const std::vector<data_center::StarChartPoint>& history);

}  // namespace starchart

class MarketThmrFloatingFrame : public duilib_base::FrameBase {
 public:
  static constexpr int kWidth = 542;
  static constexpr int kHeight = 323;
  static constexpr const wchar_t* kClassName = L"MarketThmrFloatingFrame";

  // Creates the hidden child window of `parent`.
  explicit MarketThmrFloatingFrame(HWND parent);

  // Takes copies of what it paints: the page's day, its recent days, the hovered sector and
  // that sector's history (heat counted from 1).
  void SetData(int32_t day, const std::vector<int32_t>& recent_days, const SectorStarItem& sector,
               const std::vector<data_center::StarChartPoint>& history);
  // Hides, moves to (x, y) of the parent's client area and shows without activating.
  void ShowAt(int x, int y);
  void Hide();
  bool IsShown() const;
  HWND parent() const { return parent_; }
  const starchart::ThmrFloatingLayout& layout() const { return layout_; }

 protected:
  LPCTSTR GetWindowClassName() const override { return kClassName; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  DuiLib::CDuiString GetSkinFile() override;

 private:
  void OnPaint();
  void DrawHeader(HDC dc);
  void DrawChart(HDC dc);

  HWND parent_ = nullptr;
  int32_t day_ = 0;
  std::vector<int32_t> recent_days_;
  SectorStarItem sector_;
  std::vector<data_center::StarChartPoint> history_;
  starchart::ThmrFloatingLayout layout_;
};

// IKLineChartPeers: what the K-line chart reaches in windows and stores that it does not own:
// the chip view's minute refresh, the event-mark downloads, the stock-compare window and the
// custom-overlay window. The chart routes its notifications and menu commands to them; the
// host that builds those parts installs one implementation (CKLineChartPanelUI::SetPeers).
// Without one every call is skipped.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

class CKLineChartPanelUI;

class IKLineChartPeers {
 public:
  // The minute timer: the chip view refreshes today's distribution.
  virtual void OnChipTimer(CKLineChartPanelUI& chart) = 0;
  // The refresh button of the event marks: fetch the marks' date files again.
  virtual void RefreshEventMarks(CKLineChartPanelUI& chart) = 0;
  // A left click (no drag) on the day chart at a chart-local point: the event marks open the
  // window of the mark under it. True when one opened.
  virtual bool OpenEventMark(CKLineChartPanelUI& chart, int x, int y) = 0;
  // The chip view follows the bar under the cursor (`force` for a fresh answer).
  virtual void OnChipCursor(CKLineChartPanelUI& chart, int bar, int y, bool force) = 0;
  // The custom overlay's security chooser.
  virtual void AddCustomOverlay(CKLineChartPanelUI& chart) = 0;

  // The stock-compare window for the selected interval, opened at `page`.
  virtual void OpenStockCompare(CKLineChartPanelUI& chart, int page) = 0;
  // Closes the window with `result`; false when it was not open.
  virtual bool CloseStockCompare(CKLineChartPanelUI& chart, int result) = 0;
  virtual bool IsStockCompareOpen(CKLineChartPanelUI& chart) = 0;
  // The security chosen in the window; false (and nothing written) when it is not open.
  virtual bool GetCompareStock(CKLineChartPanelUI& chart, int16_t* market, std::string* code,
                               std::wstring* name) = 0;
  virtual void SetCompareDates(CKLineChartPanelUI& chart, int32_t start, int32_t end) = 0;
  virtual void SetCompareChange(CKLineChartPanelUI& chart, float change) = 0;

 protected:
  ~IKLineChartPeers() = default;
};

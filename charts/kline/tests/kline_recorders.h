// Recording stand-ins for what the K-line chart reaches outside itself: the peers of later
// parts, the watch-list manager and the page-tag handler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/tests/null_page_tag_handler.h"
#include "charts/kline/kline_peers.h"
#include "ui/grid/controls/grid_services.h"

namespace kline_tests {

// Stands in for the chart's collaborators and keeps the calls a test wants to check. The chart
// under test calls the overrides, which bump counters or append arguments to public vectors, and
// the test reads those afterwards. Answers flow the other way: the test presets public fields such
// as compareOpen, held or plates, and the overrides return them. The three classes share no state,
// and calls append without clearing, so a test that reuses an object sees the earlier entries too.
class RecordingPeers : public IKLineChartPeers {
 public:
  void OnChipTimer(CKLineChartPanelUI&) override { ++chipTimers; }
  void RefreshEventMarks(CKLineChartPanelUI&) override { ++markRefreshes; }
  void AddCustomOverlay(CKLineChartPanelUI&) override { ++customOverlays; }
  bool OpenEventMark(CKLineChartPanelUI&, int, int) override { return ++markClicks, false; }
  void OnChipCursor(CKLineChartPanelUI&, int bar, int, bool) override { chipBars.push_back(bar); }
  void OpenStockCompare(CKLineChartPanelUI&, int page) override { comparePages.push_back(page); }
  // Returns whether the comparison was open before the call and clears the flag, so a second close
  // in a row returns false.
  bool CloseStockCompare(CKLineChartPanelUI&, int) override {
    const bool was = compareOpen;
    compareOpen = false;
    return was;
  }
  bool IsStockCompareOpen(CKLineChartPanelUI&) override { return compareOpen; }
  bool GetCompareStock(CKLineChartPanelUI&, int16_t* market, std::string* code, std::wstring* name) override {
    // While the comparison is closed the three outputs stay untouched, so a caller must check the
    // result before reading them.
    if (!compareOpen) return false;
    *market = compareMarket;
    *code = compareCode;
    *name = compareName;
    return true;
  }
  void SetCompareDates(CKLineChartPanelUI&, int32_t start, int32_t end) override { dates.push_back({start, end}); }
  void SetCompareChange(CKLineChartPanelUI&, float change) override { changes.push_back(change); }

  int chipTimers = 0, markRefreshes = 0, customOverlays = 0, markClicks = 0;
  std::vector<int> chipBars;
  std::vector<int> comparePages;
  // OpenStockCompare logs the page without setting this; a test that needs an open comparison sets
  // it itself.
  bool compareOpen = false;
  int16_t compareMarket = 0;
  std::string compareCode;
  std::wstring compareName;
  std::vector<std::pair<int32_t, int32_t>> dates;
  std::vector<float> changes;
};

class RecordingWatchList : public IGridWatchList {
 public:
  struct Call {
    std::string op;
    short market;
    std::wstring code;
    int plate;
  };
  // One answer for every stock, and adding or deleting does not change it.
  bool IsInZxg(short, const std::wstring&, int) override { return held; }
  int AddToZxg(short market, const std::wstring& code, int plate) override {
    calls.push_back({"add", market, code, plate});
    return 0;
  }
  int DelFromZxg(short market, const std::wstring& code, int plate) override {
    calls.push_back({"del", market, code, plate});
    return 0;
  }
  // Batch calls report 0 but leave no entry in calls.
  int AddToZxgBatchEx(const std::vector<ZxgStockItem>&, int) override { return 0; }
  int DelFromZxgBatchEx(const std::vector<ZxgStockItem>&) override { return 0; }
  std::vector<ZxgPlateInfo> GetPlateList() override { return plates; }

  bool held = false;
  std::vector<ZxgPlateInfo> plates;
  std::vector<Call> calls;
};

class RecordingPageHandler : public shell_test::NullPageTagHandler {
 public:
  struct Gene {
    uint16_t kind;
    std::wstring name, code;
    int64_t start, end;
  };
  void ShowGeneResult(uint16_t kind, const std::wstring& name, const std::wstring& code, int64_t start,
                      int64_t end) override {
    genes.push_back({kind, name, code, start, end});
  }
  std::vector<Gene> genes;
};

}  // namespace kline_tests

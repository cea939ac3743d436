// ZiXuanGuDataModel: the grid model of one watch-list plate, as the watch-list board, its
// multi-chart view and the dashboard list a plate. Rows are the plate's securities in plate
// order (plate -1: every plate's, each security once, in plate order then row order); columns
// are the quote list's (GridModelHSHQ::QuoteListColumns). While the grid shows it, it is
// active and its shown flag is on, it holds one quote registration over its rows through a
// StockHqFeed, which registers again by itself on a new connection.
//
// What it tells its page: the panel handler hears on every rebuild whether the plate is empty;
// the modal handler and the page's two charts (K-line, then intraday) hear the current row's
// security; the refresh callback hears each rebuild (the row count) and the right-click
// callback a right click on a row. The charts live on a higher floor, so the page hands them
// in as calls of their SetStock.
//
// Thread safety: UI thread only (checked in debug builds).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/threading/thread_checker.h"
#include "ui/grid_models/grid_model_hq_base.h"
#include "ui/grid_models/grid_quote_feed.h"
#include "watchlist/zxg_object.h"

class CGridCtrlUI;

class ZiXuanGuDataModel : public GridModelHQBase {
 public:
  // The page that shows the plate: told whether the plate is empty after every rebuild.
  class IZxgPanelHanlder {
   public:
    virtual void OnPlateEmpty(bool empty) = 0;

   protected:
    ~IZxgPanelHanlder() = default;
  };
  // The page's pop-up parts: the first operation hears the current row's security.
  class IModalForPanelHanlder {
   public:
    virtual void OnCurrStockChanged(int16_t market, const std::wstring& code) = 0;

   protected:
    ~IModalForPanelHanlder() = default;
  };
  // market, narrow code, narrow name, x, y, flags, the selected rows.
  using RightClick = std::function<void(int16_t, const std::string&, const std::string&, int, int, int,
                                        const std::vector<HQRowIndex>&)>;
  using Refresh = std::function<void(unsigned)>;
  // A chart's SetStock (market, code, connect, date, value).
  using ChartStock = std::function<void(int16_t, const std::wstring&, bool, int, int)>;

  static constexpr int kAllPlates = -1;

  ZiXuanGuDataModel(RightClick right_click, Refresh refresh);
  ~ZiXuanGuDataModel() override;

  void SetPanelHandler(IZxgPanelHanlder* handler) { panel_ = handler; }
  void SetModalHandler(IModalForPanelHanlder* handler) { modal_ = handler; }
  // The grid that shows the model; its window's page handler opens the rows. Not owned: the
  // grid owns the model and so outlives it.
  void SetGridControl(CGridCtrlUI* grid) { grid_ = grid; }
  // The charts that show the current row's security; either may be empty.
  void SetCharts(ChartStock kline, ChartStock intraday);

  // Lists |plate_id| (kAllPlates: every plate) afresh; a started model follows the new rows.
  // The first row then becomes the grid's current row, so that the handler and the charts
  // follow the new plate: at once while the shown flag is on, else as a pending reselection.
  void SwitchPlate(int plate_id);
  // The rows' securities in the order shown; returns their number.
  int GetSortedStockList(std::vector<ZxgStockInfo>& out) const;
  // The page's shown flag: off stops the quotes, on starts them again while visible and active
  // and carries out a pending reselection.
  void SetShowFlag(bool shown);
  // A pending reselection selects the grid's first row (forced, so its notices go out again)
  // when the shown flag next goes on.
  void SetPendingReselect(bool pending) { pending_reselect_ = pending; }
  bool pending_reselect() const { return pending_reselect_; }

  void StartGetData() override;
  void StopGetData() override;
  void OnSelect(int row, int column) override;
  // Enter on a row: its security opens in the grid's window, with paging over the rows as
  // shown and the opened-with-Enter request.
  void OnEnterKeyDown(int row);
  // A right click on |row|: the callback hears its security and the grid's selected rows (only
  // |row| when the selection does not hold it).
  void OnRightClick(int row, int displayed_column, int x, int y) override;
  // A row dragged onto another row: the plate takes the new order (sent to the server) and the
  // rows follow the plate. Nothing for the all-plates list, the header or a row onto itself.
  void OnSwapRow(int from, int to) override;
  // The restore button: back to the plate's own order after a column sort.
  void RestorePlateOrder();

  // Slot of the watch-list's stock-change and plate-change signals.
  void OnZxgChanged(int kind, int extra, int plate_id);

  int plate_id() const { return plate_id_; }
  bool show_flag() const { return shown_; }
  bool feeding() const { return feed_ != nullptr; }

 private:
  void Rebuild();
  void ReselectIfPending();
  std::vector<data_center::structs::StkInfo> RowStocks() const;

  RightClick right_click_;
  Refresh refresh_;
  IZxgPanelHanlder* panel_ = nullptr;
  IModalForPanelHanlder* modal_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  ChartStock kline_;
  ChartStock intraday_;
  int plate_id_ = 0;
  bool shown_ = true;
  bool pending_reselect_ = false;
  std::vector<ZxgStockInfo> stocks_;  // by row, beside m_vecRows
  std::unique_ptr<grid_models::StockHqFeed> feed_;
  platform::ThreadChecker thread_checker_;
};

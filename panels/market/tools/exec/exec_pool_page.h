// ExecPoolPage: what the executives' increase, decrease and monitoring pool pages share. The
// day picker, the periods, the options and the filter box over the pool's grid, and the
// selected stock's K-line chart, success pie, return-range bars and trade list; the follow menu
// on a row's right click and the export of the pool to the visual stock picking. What it does
// lives in ExecAddPool; the page binds its controls to it. A layout may leave out the options,
// the pie, the bars and any filter edit (the decrease pool has none of the options and charts).
// The monitoring pool's layout adds the terms, the day steps beside the picker and the
// explanation link.
//
// Shown again, the page gives the grid the focus (posted, once the show is done) and selects
// its row anew, which brings the charts and the trade list back to that row. The K-line chart
// holds its feed only while the page is shown and the main window neither minimised nor hidden.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "panels/market/tools/exec/exec_add_pool.h"
#include "platform/sigslot/sigslot.h"

class CBarChartUI;
class CChartPieUI;
class CGridCtrlUI;
class CKLineChartPanelUI;

namespace grid_models {
class ExecChangeListModel;
class ExecStatModel;
}  // namespace grid_models

namespace DuiLib {
class CDateTimeExUI;
}

namespace exec_pages {

class ExecPoolPage : public page_kit::KitPageWith<>, public sigslot::has_slots<> {
 public:
  ~ExecPoolPage() override;

  ExecAddPool& pool() { return *pool_; }
  grid_models::ExecStatModel* model() const { return model_; }
  grid_models::ExecChangeListModel* trades_model() const { return trades_model_; }
  CKLineChartPanelUI* kchart() const { return kchart_; }

 protected:
  // |kind|: the increase, the decrease or the monitoring pool.
  ExecPoolPage(const PageCreateContext& context, ExecPool kind, std::wstring layout);

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void OnNotify(DuiLib::TNotifyUI& msg);
  bool OnGridNotify(void* param);
  void ShowDays(const std::vector<int32_t>& days);
  // The monitoring pool's day steps: the stepped day on the picker, which chooses it.
  void StepDay(int n);
  void ShowRows(const ExecAddPool::Rows& rows);
  void ShowList(const std::vector<TopManagerTradeStockStat>& rows);
  // A new trade-list model of the pool's kind.
  grid_models::ExecChangeListModel* NewTradesModel() const;
  void SelectStock(int32_t security_id);
  void Search();
  void ClearSearch();
  void Export();
  void ShowBox(const std::wstring& text, int icon);
  // A watch-list refusal, shown once the menu has closed.
  void PostRefusal(int result);
  void ResetCharts();
  void OnShown();
  void OnHidden();
  // The posted focus: the grid's row selected again.
  void FocusGrid();
  void OnMainWndState(int state, HWND window);

  // What the page's show and hide reach; the page clears it when it goes.
  struct ShownHook {
    ExecPoolPage* page = nullptr;
  };

  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CDateTimeExUI* picker_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  CGridCtrlUI* exec_grid_ = nullptr;
  CChartPieUI* pie_ = nullptr;
  CBarChartUI* bars_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  bool shown_ = false;
  std::shared_ptr<ShownHook> hook_ = std::make_shared<ShownHook>();
  const ExecPool kind_;
  grid_models::ExecStatModel* model_ = nullptr;                 // the grid's
  grid_models::ExecChangeListModel* trades_model_ = nullptr;  // the trade grid's current one
  std::unique_ptr<ExecAddPool> pool_;                    // last: its replies stop first

  DUI_DECLARE_MESSAGE_MAP()
};

}  // namespace exec_pages

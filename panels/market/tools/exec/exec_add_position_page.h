// MarketHuShenToolExecAddPositionPanel: the executives' increase pool page, sub-page type 1 of
// the executives' container. The day picker, the periods, the two options and the filter box
// over the pool's grid, and the selected stock's success pie, return-range bars and trade list;
// the follow menu on a row's right click and the export of the pool to the visual stock
// picking. What it does lives in ExecAddPool; the page binds its controls to it.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "panels/market/kit/kit_page.h"
#include "panels/market/tools/exec/exec_add_pool.h"

class CBarChartUI;
class CChartPieUI;
class CGridCtrlUI;
class GridModelExecAddPositionChg;
class GridModelExecAddStock;

namespace DuiLib {
class CDateTimeExUI;
}

namespace exec_pages {

class MarketHuShenToolExecAddPositionPanel : public page_kit::KitPageWith<> {
 public:
  static constexpr int kSubPageType = 1;
  static constexpr wchar_t kLayout[] =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_exec_add_position_panel.xml";

  explicit MarketHuShenToolExecAddPositionPanel(const PageCreateContext& context);
  ~MarketHuShenToolExecAddPositionPanel() override;

  ExecAddPool& pool() { return *pool_; }
  GridModelExecAddStock* model() const { return model_; }
  GridModelExecAddPositionChg* trades_model() const { return trades_model_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void OnNotify(DuiLib::TNotifyUI& msg);
  bool OnGridNotify(void* param);
  void ShowDays(const std::vector<int32_t>& days);
  void ShowRows(const ExecAddPool::Rows& rows);
  void SelectStock(int32_t security_id);
  void Search();
  void ClearSearch();
  void Export();
  void ShowBox(const std::wstring& text, int icon);
  // A watch-list refusal, shown once the menu has closed.
  void PostRefusal(int result);
  void ResetCharts();

  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CDateTimeExUI* picker_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  CGridCtrlUI* exec_grid_ = nullptr;
  CChartPieUI* pie_ = nullptr;
  CBarChartUI* bars_ = nullptr;
  GridModelExecAddStock* model_ = nullptr;               // the grid's
  GridModelExecAddPositionChg* trades_model_ = nullptr;  // the trade grid's
  std::unique_ptr<ExecAddPool> pool_;                    // last: its replies stop first

  DUI_DECLARE_MESSAGE_MAP()
};

}  // namespace exec_pages

// MarketHuShenToolPioneerStrategyPanel: the pioneer strategy page. It shows the market's heat
// (the share of rising securities, as "%d分" and on a dial) and state from its own market
// controller, asks the strategy service which blocks lead for a day, a pioneer type, an open or
// add strategy, a period and a set of chart patterns, and lists the securities of the chosen
// block that carry the chosen buy and sell signals (or, with no signal chosen, the block's
// members from the block file). Its web pane hears of every chosen block, once the pane's own
// page has loaded.
//
// The chain runs day list -> picker's latest day -> block query -> first block row ->
// stock query -> stock grid. Each query keeps its id, so only the reply to the latest one of
// its kind is applied. The controller runs while the page is shown and the main window is
// neither minimised nor hidden.
//
// Not made by the page factory: the pioneer platform page creates it as its second tab.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "panels/market/picking/common/last_request.h"
#include "panels/market/picking/common/picker_days.h"
#include "panels/market/picking/common/picker_record.h"
#include "panels/market/picking/feeds/market_hs_tool_poineer_strategy_controller.h"
#include "panels/market/picking/pioneer/pioneer_query.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "ui/controls/panel_base.h"

namespace cefrel {
struct LoadStateRecord;
}  // namespace cefrel

class CCefWebUI;
class CCommonGridUI;
class CDashboardUI;
class CKLineChartPanelUI;

class MarketHuShenToolPioneerStrategyPanel : public duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>,
                                             public IHsToolPoineerStrategyHandle,
                                             public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_pioneer_strategy_panel.xml";
  static constexpr const wchar_t* kTileLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\poineer_shape_index_tile_item.xml";
  static const picker::PickerRecord kRecord;

  explicit MarketHuShenToolPioneerStrategyPanel(DuiLib::CPaintManagerUI* manager);
  ~MarketHuShenToolPioneerStrategyPanel() override;
  MarketHuShenToolPioneerStrategyPanel(const MarketHuShenToolPioneerStrategyPanel&) = delete;
  MarketHuShenToolPioneerStrategyPanel& operator=(const MarketHuShenToolPioneerStrategyPanel&) = delete;

  using duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>::Create;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  DuiLib::CControlUI* CreateControl(const wchar_t* class_name) override;

  void OnMainWndStateChanged(int state, HWND window);

  // Sends the block query of the current choices (the "click" of calc_shape_btn).
  void RequestPioneerBlock();
  // Sends the stock query of the chosen block, or shows its members when no signal is chosen
  // (the "click" of calc_index_btn).
  void RequestPioneerStock();

  CMarketHsToolPoineerStrategyController& controller() { return *controller_; }
  picker::PickerDays& days() { return days_; }
  const pioneer::PioneerQuery& query() const { return query_; }
  int32_t block_id() const { return block_id_; }
  const std::string& block_code() const { return block_code_; }
  // ANSI, as the code table holds it.
  const std::string& block_name() const { return block_name_; }
  int64_t block_request_id() const { return blocks_.id(); }
  int64_t stock_request_id() const { return stocks_.id(); }
  // The list last shown in the stock grid: what a hand-over passes on.
  const std::vector<data_center::structs::StkInfo>& last_stock_list() const { return last_stock_list_; }

  // IHsToolPoineerStrategyHandle.
  void OnMarketHeat(const data_center::structs::RegStockHq_ans& answer, int16_t value) override;
  void OnMarketStatus(int32_t state) override;
  bool IsVisible() override;
  // The control's own visibility stays callable beside the handler's.
  using duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>::IsVisible;

 private:
  DuiLib::CControlUI* Find(const wchar_t* name) const;
  template <class T>
  T* FindAs(const wchar_t* name) const {
    return dynamic_cast<T*>(Find(name));
  }
  void InitControls();
  void InitShapeTiles();
  void InitGrid(CCommonGridUI* grid, DuiLib::CControlUI* owner);
  std::vector<std::wstring> ChosenPatterns() const;
  std::vector<std::wstring> ChosenSignalTexts() const;
  void ResetStrategySelections();

  void OnOptionSelectChanged(DuiLib::TNotifyUI& msg);
  void OnPeriodSelect(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnPageNotify(DuiLib::TNotifyUI& msg);
  bool OnBlockOwnerNotify(void* param);
  bool OnOwnNotify(void* param);
  bool OnStatusLabelSize(void* param);
  void OnBlockSelected(int32_t security_id);
  void OnGetPoineerBlockRsp(bool ok, const data_web_signal::GetPoineerBlockRsp& rsp);
  void OnGetPoineerStockRsp(bool ok, const data_web_signal::GetPoineerStockRsp& rsp);
  void SetStockList(std::vector<data_center::structs::StkInfo> list);
  void SelectTab(DuiLib::CTabLayoutUI* tab, int page);
  void SetActive(bool active);
  void LoadWebPage();
  // True while the web pane shows the page it was given and that page has loaded.
  bool WebShowsOwnPage() const;
  // Tells the web page which block is chosen (block id 0 and no name before the first).
  void PushBlockToWeb();
  static void OnWebLoading(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);
  static void OnWebLoadEnd(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);
  static void OnWebLoadFailed(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);

  std::unique_ptr<CMarketHsToolPoineerStrategyController> controller_;
  picker::PickerDays days_{kRecord};
  picker::LastRequest<ui_data::web_answers::GetPoineerBlock> blocks_;
  picker::LastRequest<ui_data::web_answers::GetPoineerStock> stocks_;
  pioneer::PioneerQuery query_;
  int32_t block_id_ = 0;
  std::string block_code_;
  std::string block_name_;
  bool web_loaded_ = false;
  std::string web_page_;  // the address given to the web pane, UTF-8
  std::vector<data_center::structs::StkInfo> last_stock_list_;

  DuiLib::CDateTimeExUI* select_datetime_ = nullptr;
  DuiLib::CTabLayoutUI* tab_main_ = nullptr;
  DuiLib::CTabLayoutUI* tab_sub_ = nullptr;
  CCommonGridUI* grid_block_ = nullptr;
  CCommonGridUI* grid_stock_ = nullptr;
  DuiLib::CLabelUI* label_market_hot_value_ = nullptr;
  DuiLib::CLabelUI* label_market_status_ = nullptr;
  CDashboardUI* market_heat_db_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  DuiLib::CTileLayoutUI* tile_layout_shape_ = nullptr;
  CCefWebUI* web_ = nullptr;
  platform::ThreadChecker thread_checker_;

  DUI_DECLARE_MESSAGE_MAP()
};

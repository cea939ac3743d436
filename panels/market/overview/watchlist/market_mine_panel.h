// MarketMinePanel: the watch-list board. One group's stocks in a grid (ZiXuanGuDataModel) with
// the K-line and intraday charts of the selected stock, a folding monitor web area on the left,
// and under the grid a folding analysis area whose one web control moves between the news,
// notice and report pages of the current stock (market_mine_analysis.cpp).
//
// It is the first sub-page of the watch-list page (MarketOptionalStockPanel) and the page of
// type 2 in secondary windows. Its data follow its visibility and its window's state: a hidden
// board or a minimised window holds no quotes, and while hidden the watch-list manager's
// current plate is 0.
//
// The group tabs are one tab per plate, a click showing that plate, thinned to the row's width
// (the rest in the hidden-group menu), with a menu to rename or delete a user group, the add
// button and dragging (market_mine_groups.cpp). The grid's menu answers and its Delete key are
// bound here to members that are empty for now.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "charts/kline/kline_defs.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/overview/watchlist/market_mine_controller.h"
#include "platform/sigslot/sigslot.h"
#include "push/msg_center.h"
#include "ui/controls/control_holder.h"
#include "web/js_dialog_handler_base.h"
#include "webapi/web_records_fwd.h"
#include "watchlist/zixuangu_data_model.h"
#include "watchlist/zxg_tab_layout.h"

class CCefWebUI;
class CGridCtrlUI;
class CKLineChartPanelUI;
class IAnalysisWeb;
namespace ui_data {
class LinkStatusWatch;
}
namespace data_center {
namespace structs {
struct NetStatus;
}
}  // namespace data_center

class MarketMinePanel : public page_kit::KitPageWith<>,
                        public sigslot::has_slots<sigslot::multi_threaded_local>,
                        public ZiXuanGuDataModel::IModalForPanelHanlder,
                        public duilib_base::CtrlHolderHandler,
                        public CJsDialogHandlerBase,
                        public IPushMsgData,
                        public IChartInfoChangedInterface,
                        public ZiXuanGuDataModel::IZxgPanelHanlder {
 public:
  static constexpr uint16_t kSubPageType = 1;
  // The key the add-stock button sends the window: the frame opens its keyboard search.
  static constexpr WPARAM kAddStockKey = 0xE5;

  explicit MarketMinePanel(const PageCreateContext& context);
  ~MarketMinePanel() override;

  // The outer listener of the monitor and analysis pages' calls (the main window's page
  // controller); none in a secondary window.
  void SetJsListener(cefrel::IOnjsDialogHandler* listener) override { outer_js_ = listener; }
  cefrel::IOnjsDialogHandler* js_listener() const { return outer_js_; }

  // ---- page calls and pushes
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* web) override;
  // Pushes reach the board only once a page registered for them; none does yet.
  void OnPushMsg(const CStringA& text) override;
  bool push_registered() const { return push_registered_; }

  // ---- the grid model's handlers
  void OnCurrStockChanged(int16_t market, const std::wstring& code) override;
  void OnPlateEmpty(bool empty) override;
  HWND ModalParent() const;

  // ---- the charts
  void OnChartInfoChanged() override {}
  void OnChartPeriodChanged(int period) override { (void)period; }
  void OnChartPageScroll(bool forward) override;

  // ---- the analysis area
  DuiLib::CControlUI* CreateHeldControl() override;
  bool InitSimpleAnalysis();
  void OnAnalysisPanelSwitchClicked();
  void SwitchOnAnalysisPanel();
  bool OnNewsAreaSize(void* param);
  void OnNetStatusChanged(const data_center::structs::NetStatus& status);
  bool CreateWebPanelByName(DuiLib::CControlUI* page);
  std::wstring BuildAnalysisUrl(const std::wstring& name) const;

  // ---- state read by tests
  ZiXuanGuDataModel* model() const { return model_; }
  CGridCtrlUI* grid() const { return grid_; }
  bool shown() const { return shown_; }
  int current_group() const { return current_group_; }
  // Shows the plate |plate_id| in the grid, as a click on its group tab does.
  void SelectGroup(int plate_id);
  // The group tabs in their order (owned by the tab row), and the awaited delete request (0 none).
  const std::vector<CContainerzxgExUI*>& group_tabs() const { return tabs_; }
  int64_t awaited_delete() const { return delete_id_; }

  // The grid's right click (the model's callback): the grid menu over the shown group at the
  // window's client point (x, y), for the selected |rows|.
  void ShowGridMenu(int16_t market, const std::string& code, const std::string& name, int x, int y, int flags,
                    const std::vector<HQRowIndex>& rows);
  // The grid exists and shows (an empty group shows its notice instead).
  bool GridShown() const;

  // ---- the group tabs' flows (public for their events and replies)
  bool OnGroupRightClick(COptionExUI* option);
  void OnGroupDragged(int target, int source);
  void OnDeleteGroupReply(bool ok, const data_web_signal::EditZxgGroupRsp& reply);
  IAnalysisWeb* analysis_web() const;
  const std::wstring& current_page_name() const { return current_page_; }
  CCefWebUI* monitor_web() const { return monitor_web_; }
  MarketMineController* controller() const { return controller_.get(); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;

  DUI_DECLARE_MESSAGE_MAP()
  // The group menus' items: rename and delete of the right-clicked group, or a hidden group.
  void OnMenuItemClick(DuiLib::TNotifyUI& msg);
  // At the group limit a message says so; below it the name dialog.
  void OnAddGroupBtnClicked(DuiLib::TNotifyUI& msg);
  void ShowHiddenGroupsMenu(DuiLib::TNotifyUI& msg);
  // A tab's click selects its group (COptionExUI's click event).
  void OnGroupSelected(DuiLib::TNotifyUI& msg) { (void)msg; }
  // The grid menu's answer; false when it changed nothing.
  bool OnGridMenuAnswer(const DuiLib::TNotifyUI& msg);
  struct GroupReceivers;
  struct GroupReceiversDeleter {
    void operator()(GroupReceivers* receivers) const;
  };
  void InitGroupTabs();
  // One layout pass of the tab row: what fits its width shows, the current group always.
  bool LayoutGroupTabs();
  void ShowGroupLimit();
  void OnGroupAdded(const std::wstring& name, const std::string& group_id);
  void ReNameGroupOption();
  void DoReNameGroupOption(int plate_id, const std::wstring& name);
  void DeleteGroupOption();
  void RequestDeleteGroup(int plate_id);
  void DoDeleteGroupOption(int plate_id);
  void OnGroupDrop(CContainerzxgExUI* tab, POINT screen);
  // A change of the watch-list's plates or stocks: the tabs again, each with its count.
  void OnZxgPlateDateUpdate(int kind, int extra, int plate);
  // The Delete key: the whole selection leaves the group shown (never the watch-list).
  void OnGridDeleteKey();
  // A refusal of the watch-list manager, shown once the handler that met it has returned.
  void PostZxgRefusal(int code);

  void OnAnalysisTabSelect(DuiLib::TNotifyUI& msg);
  void OnAnalysisSwitchNotify(DuiLib::TNotifyUI& msg) { (void)msg, OnAnalysisPanelSwitchClicked(); }
  void OnAnalysisTabClicked(DuiLib::TNotifyUI& msg);
  void OnAddStockBtn(DuiLib::TNotifyUI& msg);
  void OnFoldWeb(DuiLib::TNotifyUI& msg);
  void OnUnfoldWeb(DuiLib::TNotifyUI& msg);
  void OnRefreshGroups(DuiLib::TNotifyUI& msg);

  void InitMonitorWeb();
  void BindChart(CKLineChartPanelUI* chart, int period);
  void InitGrid();
  void RefreshGrid(unsigned rows);
  void OnVisibleSet(bool shown);
  void OnMainWndState(int state, HWND window);
  bool OnNotifyThis(void* param);
  bool OnNotifyGrid(void* param);
  void OpenByKey(int row, bool f10);
  void ReselectIfPending();
  void ShowGroupTabs();
  // The tab of |plate_id| titled with its new stock count, its name cut to fit.
  void RetitleGroupTab(int plate_id);
  DuiLib::CControlUI* Find(const wchar_t* name) const;
  IAnalysisWeb* LoadAnalysisWeb(DuiLib::CContainerUI* page, const std::wstring& url);
  void ShowSwitch(bool unfolded, bool tooltip);

  // Layout controls; none owned, any may be missing.
  DuiLib::CContainerUI* web_unfold_ = nullptr;
  DuiLib::CContainerUI* web_fold_ = nullptr;
  DuiLib::CContainerUI* data_layout_ = nullptr;
  CCefWebUI* monitor_web_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  CKLineChartPanelUI* fchart_ = nullptr;
  DuiLib::CTabLayoutUI* status_tab_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  CZXGTabLayoutUI* group_tabs_ = nullptr;
  DuiLib::CControlUI* add_group_ = nullptr;
  DuiLib::CControlUI* hidden_groups_ = nullptr;
  DuiLib::CControlUI* news_area_ = nullptr;

  ZiXuanGuDataModel* model_ = nullptr;  // the grid's once set on it
  // The group tabs. A group is known by its plate id, never by a tab, which a rebuild frees.
  std::vector<CContainerzxgExUI*> tabs_;
  std::vector<std::pair<std::wstring, int>> hidden_items_;  // the hidden-group menu's items
  int menu_serial_ = 0;
  bool tabs_built_ = false;
  int right_clicked_plate_ = -1;  // -1 none
  int64_t delete_id_ = 0;
  std::unique_ptr<GroupReceivers, GroupReceiversDeleter> group_receivers_;
  int current_group_ = 0;
  bool shown_ = true;
  bool js_registered_ = false;
  bool push_registered_ = false;
  cefrel::IOnjsDialogHandler* outer_js_ = nullptr;

  // The analysis area.
  int16_t market_ = -1;
  std::wstring code_;
  std::wstring current_page_;
  std::unique_ptr<MarketMineController> controller_;
  std::unique_ptr<duilib_base::ControlHolder> web_holder_;
  std::unique_ptr<ui_data::LinkStatusWatch> net_status_;
  // The board while it lives, for the visibility feed, which outlives the members.
  std::shared_ptr<MarketMinePanel*> self_ = std::make_shared<MarketMinePanel*>(this);
  platform::ThreadChecker thread_checker_;
};

// MarketHuShenToolTHMRPanel: the sector star chart page (type 84). It draws one trading day's
// hot sectors as stars from the day's star-chart file: in real time the running day's file,
// fetched from the data server at creation and again every minute; in history the file of the
// day chosen in the picker, read from the local copy or fetched (CDN first) once per page life.
// The hottest sector is selected when the first running-day file comes; a click selects
// another. The selected sector's name, code and live quote (its own CMarketThmrController),
// its member stocks and its news web page follow the selection; a double click opens its
// detail view, paging over the chart's sectors.
//
// The minute refresh runs only in real time: a running-day reply that comes after the switch
// to history is still shown (it is matched by its id), but starts no refresh. Hidden, the page
// keeps its refresh and releases its sector's quote.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "panels/market/picking/common/last_request.h"
#include "panels/market/picking/common/picker_days.h"
#include "panels/market/picking/feeds/market_thmr_controller.h"
#include "panels/market/picking/feeds/sector_star_item.h"
#include "ui/controls/selfadapt_tile_layout_ui.h"
#include "panels/market/picking/starchart/market_thmr_floating_frame.h"
#include "panels/market/picking/starchart/thmr_setting_frame.h"
#include "panels/market/picking/starchart/thmr_tip_frame.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "web/cef_web_ui.h"
#include "web/js_dialog_handler_base.h"
#include "webapi/web_records.h"

class CCommonGridUI;
class CSearchEditUI;
class CSelfadaptTileLayoutUI;
class CSubjectStarPanelUI;
struct SubjectStarItem;

class MarketHuShenToolTHMRPanel : public page_kit::KitPageWith<>,
                                  public IThmrHandle,
                                  public IThmrSettingHandle,
                                  public CJsDialogHandlerBase,
                                  public cefrel::IOnBeforePopup,
                                  public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr uint16_t kType = 84;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_thmr_panel.xml";
  static constexpr const wchar_t* kMenuLayout = L"menu_layout/menu_star.xml";
  static constexpr UINT kRefreshTimerId = 21000;
  static constexpr UINT kRefreshMs = 60000;
  // The tab pages of star_tab and thmr_info_status_tab.
  static constexpr int kChartPage = 0;
  static constexpr int kWaitingPage = 1;
  static constexpr int kNoDataPage = 2;

  explicit MarketHuShenToolTHMRPanel(const PageCreateContext& context);
  ~MarketHuShenToolTHMRPanel() override;

  void SetJsListener(cefrel::IOnjsDialogHandler* listener) override { outer_listener_ = listener; }

  // What the page holds, for the tests.
  const std::vector<SectorStarItem>& sectors() const { return current_; }
  const std::string& selected_code() const { return selected_code_; }
  const std::wstring& selected_name() const { return selected_name_; }
  bool real_time() const { return real_time_; }
  bool refreshing() const { return refreshing_; }
  int32_t day() const { return day_; }
  CMarketThmrController& controller() { return *controller_; }
  int64_t realtime_request_id() const { return realtime_.id(); }
  int64_t history_request_id() const { return history_.id(); }
  const std::vector<int32_t>& recent_days() const { return recent_days_; }
  // The detail frame of the hovered star; null before the first hover.
  MarketThmrFloatingFrame* floating_frame() const { return floating_.get(); }
  // The help tip of tip_btn; null before the first hover.
  ThmrTipFrame* tip_frame() const { return tip_.get(); }
  // The overlap picker's candidates: the (at most) eleven hottest sectors of the day.
  const std::vector<CSelfadaptTileLayoutUI::Item>& candidates() const { return candidates_; }
  ThmrSettings settings() const { return ThmrSettings{time_axis_, heat_axis_, change_size_}; }
  // The refresh period (the fixture runs on the real clock: tests shorten it); a running
  // refresh starts again with it.
  void set_refresh_ms(UINT ms);
  // The folder of the local copies, ending with a separator.
  static std::wstring StarChartFolder();

  // IThmrHandle.
  void OnBlockHq(const data_center::structs::HStockHq& quote) override;
  bool IsVisible() override;
  // The control's own visibility stays callable beside the handler's.
  using page_kit::KitPageWith<>::IsVisible;
  // IThmrSettingHandle: the settings dialog's OK.
  void OnThmrSettingChanged(const ThmrSettings& settings) override;
  // Page commands of the news pane; every one goes to the window's listener when it has one.
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) override;
  bool OnBeforePopup(std::wstring, CCefWebUI*) override { return false; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  const wchar_t* CreateFailureText() const override;

  void InitGrid();
  void InitWeb();
  void ApplySettings();
  void RequestRealtimeStarChart();
  void RequestHistoryStarChart();
  void RequestFile(bool history);
  // Reads the local copy |file_name| into the current list.
  void ParseStarChartFile(const std::wstring& file_name);
  void LoadHistoryDay();
  void OnRealtimeFile(bool ok, const data_web_signal::HttpRequestFileCDNFirstRsp& rsp);
  void OnHistoryFile(bool ok, const data_web_signal::HttpRequestFileCDNFirstRsp& rsp);
  void StartRefresh();
  void StopRefresh();
  void ShowPages(int page);
  void ShowSectors();
  void ShowMembers();
  void ShowSelected();
  void SendSelectedToWeb();
  void OnShown();
  void OnHidden();

  void OnNotifyMsg(DuiLib::TNotifyUI& msg);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnDateChanged(DuiLib::TNotifyUI& msg);
  bool OnPageNotify(void* param);
  bool OnStarEvent(void* param);
  void OnStarClick(uint32_t code);
  void OnStarDoubleClick(uint32_t code);
  void ShowFloating(const SubjectStarItem* star);
  void HideFloating();
  void LoadRecentDays();
  void OnSettingBtnClick(DuiLib::TNotifyUI& msg);
  bool OnTipBtnEvent(void* param);
  // The overlap picker.
  void InitOverlapPicker();
  void FillTiles();
  void OnSectorClickedForOverlap();
  bool OnAddTileEvent(void* param);
  bool OnChosenTileEvent(void* param);
  void OnSearchSector(DuiLib::TNotifyUI& msg);
  void RefreshOverlap();
  CSelfadaptTileLayoutUI::Item SectorItem(const std::wstring& code) const;

  std::unique_ptr<CMarketThmrController> controller_;
  picker::PickerDays days_;
  picker::LastRequest<ui_data::web_answers::GetFileCdnFirst> realtime_;
  picker::LastRequest<ui_data::web_answers::GetFileCdnFirst> history_;
  std::string selected_code_;
  std::wstring selected_name_;
  std::map<int32_t, std::vector<SectorStarItem>> day_cache_;
  std::vector<SectorStarItem> current_;
  std::vector<int32_t> recent_days_;  // the last 15 exchange trading days, oldest first
  std::unique_ptr<MarketThmrFloatingFrame> floating_;
  std::unique_ptr<ThmrTipFrame> tip_;
  std::vector<CSelfadaptTileLayoutUI::Item> candidates_;
  std::vector<std::pair<std::string, std::string>> sector_list_;  // {code, name}, ANSI
  CSelfadaptTileLayoutUI* add_tiles_ = nullptr;
  CSelfadaptTileLayoutUI* chosen_tiles_ = nullptr;
  CCommonGridUI* grid_rddj_ = nullptr;
  CSearchEditUI* search_edit_ = nullptr;
  std::unique_ptr<DuiLib::CControlUI> search_pick_;  // the search drop-down's owner; a pick clicks it
  DuiLib::CControlUI* tip_btn_ = nullptr;
  bool first_load_ = true;
  bool real_time_ = true;
  bool refreshing_ = false;
  UINT refresh_ms_ = kRefreshMs;
  int32_t day_ = 0;
  uint64_t max_bytes_;
  bool time_axis_ = false;
  bool heat_axis_ = true;
  bool change_size_ = false;
  cefrel::IOnjsDialogHandler* outer_listener_ = nullptr;

  DuiLib::CDateTimeExUI* select_datetime_ = nullptr;
  DuiLib::CControlUI* date_layout_ = nullptr;
  DuiLib::CTabLayoutUI* star_tab_ = nullptr;
  DuiLib::CTabLayoutUI* info_tab_ = nullptr;
  DuiLib::CTabLayoutUI* thmr_tab_ = nullptr;
  DuiLib::CTabLayoutUI* header_tab_ = nullptr;
  CSubjectStarPanelUI* star_ = nullptr;
  CCommonGridUI* grid_cfg_ = nullptr;
  DuiLib::CLabelUI* bk_name_ = nullptr;
  DuiLib::CLabelUI* bk_code_ = nullptr;
  DuiLib::CLabelUI* bk_price_ = nullptr;
  DuiLib::CLabelUI* bk_zdf_ = nullptr;
  DuiLib::CLabelUI* bk_up_ = nullptr;
  DuiLib::CLabelUI* bk_down_ = nullptr;
  DuiLib::CLabelUI* bk_flat_ = nullptr;
  DuiLib::CLabelUI* horizontal_ = nullptr;
  DuiLib::CLabelUI* vertical_ = nullptr;
  DuiLib::CLabelUI* size_ = nullptr;
  CCefWebUI* zx_web_ = nullptr;
  std::shared_ptr<MarketHuShenToolTHMRPanel*> alive_;  // null once the page is going
  platform::ThreadChecker thread_checker_;

  DUI_DECLARE_MESSAGE_MAP()
};

namespace picking_starchart {
// Registers the page with the page kit; the count of pages registered.
int RegisterStarChartPage();
}  // namespace picking_starchart

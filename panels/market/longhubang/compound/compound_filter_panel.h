// MarketLongHuBangZxsbCompoundFilterPanel: sub-page 2 of the top-trader container. Every stock on
// the top-trader list of one trading day (the date picker's), narrowed by the filter bar's
// criteria (seats, stars, watch list, money flow, board kinds, limit-up and price position), in
// the compound-filter rows; the selected stock's buying and selling seats and its day K-line
// below. Quote cells stay live through the controller while the page is shown.
//
// Only the reply to the newest request of each kind (list, seats) counts. Showing the page again
// reloads the day, after the first load only. The shown spans are reported as the visible time
// of ("lhjj", "zxsb"); the quotes stop while the main window is minimised or hidden.
//
// Thread safety: UI thread only; the web replies arrive there.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "charts/kline/kline_defs.h"
#include "panels/market/common/duration_report.h"
#include "panels/market/common/function_explain.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/overview/stock_list_menu.h"
#include "panels/market/picking/seasonal/season_block_menu.h"
#include "panels/market/picking/feeds/sector_star_item.h"
#include "panels/market/longhubang/compound/buy_attention_seat_frame.h"
#include "panels/market/longhubang/compound/compound_filter_controller.h"
#include "panels/market/longhubang/compound/compound_rows.h"
#include "panels/market/longhubang/compound/popup_window_rmgn.h"
#include "panels/market/longhubang/compound/zxsb_filter_frame.h"
#include "panels/market/longhubang/compound/zxsb_criteria_set.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class CKLineChartPanelUI;
class CSearchEditUI;
namespace page_kit {
class VisibleTimer;
}
namespace DuiLib {
class CDateTimeExUI;
class CTabLayoutUI;
class CComboUI;
}  // namespace DuiLib

namespace longhubang {

// How the sort-conditions dialog is run once created; the default runs it modally. Tests install
// one that confirms or closes it instead. An empty runner restores the default.
using SortDialogRunner = std::function<void(ZxsbFilterFrame& frame)>;
void SetSortDialogRunner(SortDialogRunner runner);

class MarketLongHuBangZxsbCompoundFilterPanel : public page_kit::KitPageWith<>,
                                                public IZxsbCriteriaHandler,
                                                public IZxsbFilterHandle,
                                                public IHqZxsbCompoundFilterHandlder,
                                                public IChartInfoChangedInterface {
 public:
  static constexpr uint16_t kSubType = 2;
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_longhubang_panel/"
      L"market_hushen_longhubang_zxsb_compound_filter_panel.xml";
  static constexpr const wchar_t* kNoIndustry = L"行业名称";

  // |seams|: the clock and sender of its visible-time reports.
  explicit MarketLongHuBangZxsbCompoundFilterPanel(const PageCreateContext& context,
                                                   market_common::DurationSeams seams = market_common::DefaultDurationSeams());
  ~MarketLongHuBangZxsbCompoundFilterPanel() override;

  // Page states: 0 list, 1 loading, 2 the header with the no-data tip over the list, 3 failed.
  void SetPageState(int state);
  // Refills the rows from the day's stocks through the active criteria; with |quotes_only| only
  // the quote cells (nothing while a list is loading).
  void RefreshList(bool quotes_only);
  // Loads |day| unless it is the shown one.
  void LoadDay(int32_t day);
  // An industry (narrow block code, wide) chosen from the industry menu: added to the filter.
  void OnIndustryPicked(const std::wstring& code);

  int32_t current_day() const { return current_day_; }
  DateRelation relation() const { return relation_; }
  bool next_day_available() const { return next_day_available_; }
  const ZxsbRows& all_rows() const { return all_rows_; }
  const ZxsbRows& shown_rows() const { return shown_rows_; }
  const ZxsbCriteriaSet& criteria() const { return criteria_; }
  int64_t list_request_id() const { return list_request_; }
  // The selected stock's last seat request; 0 before.
  int64_t seat_request_id() const { return seat_request_; }
  // The last star-chart download asked (no longer awaited once a cached day is shown); 0 before.
  int64_t star_chart_request_id() const { return star_chart_request_; }
  int64_t explain_request_id() const { return explain_.request_id(); }
  // The hot concepts of the shown day, by rank, as the picker gets them.
  const std::vector<SectorStarItem>& hot_concepts() const { return hot_concepts_; }
  // The pop-up of a row's other followed seats; null before the page is created.
  ZxsbBuyAttentionSeatFrame* followed_seat_frame() const { return seat_frame_.get(); }
  // The hot-concept picker, made on first use; null before.
  PopupWindowRMGN* hot_concept_picker() const { return hot_picker_.get(); }
  const std::vector<data_web_signal::LhbBranch>& buy_seats() const { return buy_seats_; }
  const std::vector<data_web_signal::LhbBranch>& sell_seats() const { return sell_seats_; }
  MarketLongHuBangZxsbCompoundFilterController& controller() { return controller_; }

  // IZxsbCriteriaHandler: the page keeps no followed seats.
  void GetFollowedSeatNames(const std::vector<std::string>&, std::vector<std::wstring>&) override {}
  bool HasNextDayData() override { return next_day_available_ && relation_ == DateRelation::kEarlier; }
  bool IsSecondLatestDate() override { return relation_ == DateRelation::kSecondLatest; }
  double GetQuoteValue(int16_t market, const std::string& code) override;
  void OnQuotesUpdated() override { RefreshList(true); }
  // IChartInfoChangedInterface: the chart follows the rows; nothing follows the chart.
  void OnChartInfoChanged() override {}
  void OnChartPeriodChanged(int) override {}
  // IZxsbFilterHandle: the confirmed conditions of the sort dialog; they take effect on the
  // posted "updatecompoundfiltercondition".
  void OnFilterConditions(const std::vector<ZxsbSortRule>& conditions) override;
  bool compound_on() const { return compound_on_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void RequestList();
  void OnStockList(bool ok, const data_web_signal::GetLhbLastestOnListStockRsp& reply);
  // The day's concepts from the cache when it holds some (a download still on the way is then
  // dropped), else asked from the CDN.
  void FetchStarChart();
  void OnStarChartFile(bool ok, const data_web_signal::HttpRequestFileCDNFirstRsp& reply);
  // Hands |items| to the hot-concept picker, made on first use.
  void ShowHotConcepts(const std::vector<SectorStarItem>& items);
  bool MakeHotConceptPicker();
  // "rmgnbk" selected opens the picker below it; deselected, the choice filters.
  void OnHotConceptOption(bool selected);
  void OnSeats(bool ok, const data_web_signal::GetLhbLastestOnListStockBranchRsp& reply);
  void UpdateRelation();
  // Enabled while the day's next day has figures; else unchecked, disabled and its criterion off.
  void FollowRelationInNextDayOption();
  void ShowRow(int index);
  // Selects the first row the criteria let through, which shows its stock below.
  void SelectFirstShownRow();
  void FillSeats(DuiLib::CContainerUI* list, const std::vector<data_web_signal::LhbBranch>& seats);
  void SelectTab(DuiLib::CTabLayoutUI* tab, int page);
  void SwitchAndRefresh(bool on, int id);
  void OnShown();
  void OnHidden();

  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnItemSelect(DuiLib::TNotifyUI& msg);
  void OnDatePicked(DuiLib::TNotifyUI& msg);
  void OnRetry(DuiLib::TNotifyUI& msg);
  void OnResetAll(DuiLib::TNotifyUI& msg);
  void OnHeaderClick(DuiLib::TNotifyUI& msg);
  void OnSearchClick(DuiLib::TNotifyUI& msg);
  void OnCompoundButton(DuiLib::TNotifyUI& msg);
  void OnCompoundCancel(DuiLib::TNotifyUI& msg);
  void OnResetIndustry(DuiLib::TNotifyUI& msg);
  void OnTextChanged(DuiLib::TNotifyUI& msg);
  bool OnPageNotify(void* param);
  void OnItemRClick(DuiLib::TNotifyUI& msg);
  void OnWatchListChanged(int kind);
  // The main window minimised or hidden stops the quotes of a shown page; any other state
  // starts them again.
  void OnMainWndStateChanged(int state, HWND window);
  void OnIndustryButton(DuiLib::TNotifyUI& msg);
  void OnExplain(DuiLib::TNotifyUI& msg);
  void OnZoomIn(DuiLib::TNotifyUI& msg);
  // A row activated (double-click or Enter) opens its stock's detail page over the shown rows.
  void OnItemActivate(DuiLib::TNotifyUI& msg);
  void OnSetFocus(DuiLib::TNotifyUI& msg);
  // "op_bottom_switch": collapses the seats and the chart to their title bar, or opens them.
  void ToggleLowerArea();
  // A row's followed-seat button selected shows its other seats under the button's layout;
  // deselected, hides them.
  void OnFollowedSeatOption(DuiLib::COptionUI* option);
  void ShowThemes(int32_t security_id);
  void SetIndustryButton(const std::wstring& text);
  // The search edit's drop-down over |industries|, its picks searched as the search button does.
  void AttachIndustrySearch(const std::vector<data_center::BlockInfo>& industries);
  void HideIndustrySearch();

  struct Alive {
    MarketLongHuBangZxsbCompoundFilterPanel* page = nullptr;
  };

  DuiLib::CTabLayoutUI* main_tab_ = nullptr;
  DuiLib::CTabLayoutUI* seat_tab_ = nullptr;
  DuiLib::CListUI* list_ = nullptr;
  DuiLib::CControlUI* nodata_tip_ = nullptr;
  DuiLib::CDateTimeExUI* picker_ = nullptr;
  DuiLib::COptionUI* next_day_option_ = nullptr;
  DuiLib::COptionUI* all_stars_ = nullptr;
  DuiLib::CComboUI* limit_combo_ = nullptr;
  DuiLib::CComboUI* position_combo_ = nullptr;
  DuiLib::CControlUI* search_edit_ = nullptr;
  DuiLib::CControlUI* search_tip_ = nullptr;
  DuiLib::CControlUI* industry_btn_ = nullptr;
  DuiLib::CControlUI* compound_layout_ = nullptr;
  DuiLib::COptionUI* concept_option_ = nullptr;
  DuiLib::CContainerUI* buy_list_ = nullptr;
  DuiLib::CContainerUI* sell_list_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  DuiLib::CControlUI* lower_area_ = nullptr;
  DuiLib::CControlUI* lower_bar_ = nullptr;
  bool lower_shown_ = true;
  // The title bar's height in the layout, which it gets back when the area opens again.
  int lower_bar_height_ = 0;

  int32_t current_day_ = 0;
  int32_t second_latest_ = 0;
  DateRelation relation_ = DateRelation::kNoList;
  bool loading_ = false;
  bool first_load_ = true;
  bool next_day_available_ = false;
  bool compound_on_ = false;
  int64_t list_request_ = 0;
  int64_t seat_request_ = 0;
  int64_t star_chart_request_ = 0;
  std::map<int32_t, std::vector<SectorStarItem>> star_chart_cache_;
  std::vector<SectorStarItem> hot_concepts_;
  // The concept option's text when the picker was last opened.
  std::wstring concept_option_text_;
  ZxsbRows all_rows_;
  ZxsbRows shown_rows_;
  std::vector<data_web_signal::LhbBranch> buy_seats_, sell_seats_;
  ZxsbCriteriaSet criteria_{this};
  CompoundListSort sort_;
  MarketLongHuBangZxsbCompoundFilterController controller_;
  std::unique_ptr<DuiLib::CDialogBuilder> row_builder_;
  std::unique_ptr<DuiLib::CDialogBuilder> seat_builder_;
  std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
  ui_data::WebAnswerReceiver<data_web_signal::GetLhbLastestOnListStockRsp> list_replies_;
  ui_data::WebAnswerReceiver<data_web_signal::GetLhbLastestOnListStockBranchRsp> seat_replies_;
  ui_data::WebAnswerReceiver<data_web_signal::HttpRequestFileCDNFirstRsp> star_chart_replies_;
  // The rows' right-click menu: the watch list's add and delete, with their refusals.
  market_overview::StockListMenu menu_;
  // The page's explanation link, opened in the browser when it is a web link.
  market_common::FunctionExplainOpener explain_;
  // The industry menu by pinyin initial; none without an installed menu creator.
  std::unique_ptr<seasonal::SeasonBlockMenu> industry_menu_;
  // Outside the tree: the drop-down renames and retitles the control it reports a pick through,
  // which the search button of the layout must not suffer.
  std::unique_ptr<DuiLib::CControlUI> search_pick_;
  market_common::DurationSeams duration_seams_;
  std::shared_ptr<page_kit::VisibleTimer> visible_time_;
  bool shown_ = false;
  class SignalFollower;
  std::unique_ptr<SignalFollower> signal_follower_;
  // Last: their windows go before the page's controls, their anchors among them.
  std::unique_ptr<ZxsbBuyAttentionSeatFrame> seat_frame_;
  std::unique_ptr<PopupWindowRMGN> hot_picker_;
};

}  // namespace longhubang

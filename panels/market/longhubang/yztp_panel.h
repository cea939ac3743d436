// MarketLongHuBangYztpPanel: the famous seats of the top-trader list (龙虎榜-游资图谱), sub-page 4
// of the top-trader container. Three linked lists: the hot-money groups (all, or the followed
// ones, narrowed by a name filter), the selected group's description and seats (each seat
// followable), and the stocks the group traded over a period (sortable by header, with the
// watch-list menu and a double click into the stock's detail).
//
// The page reports how long it was seen (module "lhjj", page "yztp").
//
// Only the reply to the latest request of each kind is taken. A group's follow flag is kept by
// the group's id in both the full and the filtered list, so that clearing the filter loses
// nothing; a failed follow undoes the flag of the group it was asked for. A seat followed keeps
// the follow id the service answered, which its unfollow sends.
//
// Thread safety: UI thread only; the web replies arrive there.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/common/duration_report.h"
#include "panels/market/common/list_header_sort.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/visible_time.h"
#include "panels/market/overview/stock_list_menu.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class CGridCtrlUI;
class CListContainerElementExUI;
class GridModelYZTP;
namespace DuiLib {
class CListUI;
class CRichEditUI;
class CTabLayoutUI;
}  // namespace DuiLib

namespace longhubang {

class MarketLongHuBangYztpPanel : public page_kit::KitPageWith<> {
 public:
  static constexpr uint16_t kSubType = 4;
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_longhubang_panel/market_hushen_longhubang_yztp_panel.xml";
  static constexpr const wchar_t* kSeatItem =
      L"panel_layout/market_hushenpanel/market_hushen_longhubang_panel/market_hushen_longhubang_yztp_yyb_item_template.xml";
  static constexpr const wchar_t* kStockItem =
      L"panel_layout/market_hushenpanel/market_hushen_longhubang_panel/market_hushen_longhubang_yztp_stock_item_template.xml";
  // The pages of the three lists' tabs.
  static constexpr int kContentPage = 0;
  static constexpr int kLoadingPage = 1;
  static constexpr int kEmptyPage = 2;
  static constexpr int kFailedPage = 4;

  explicit MarketLongHuBangYztpPanel(const PageCreateContext& context,
                                     market_common::DurationSeams seams = market_common::DefaultDurationSeams());
  ~MarketLongHuBangYztpPanel() override;

  // The selected group's figures cleared: both lists empty, no group current.
  void ResetCapDetail();
  // The current group followed (or not), shown at once; the service is asked by the callers.
  void MarkCapFollowed() { SetCapFollowed(current_.refCapId, true); }
  void MarkCapUnfollowed() { SetCapFollowed(current_.refCapId, false); }
  // The service's day type of the period options (1 five days ... 4 three months).
  int DayType() const;

  const data_web_signal::Cap& current() const { return current_; }
  const std::vector<data_web_signal::Cap>& all_groups() const { return all_groups_; }
  const std::vector<data_web_signal::Cap>& filtered_groups() const { return filtered_groups_; }
  const std::vector<data_web_signal::CapSeatItem>& seats() const { return seats_; }
  const std::vector<data_web_signal::CapStockItem>& stocks() const { return stocks_; }
  bool followed_only() const { return followed_only_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void RequestGroups();
  void RequestSeats();
  void RequestStocks();
  void SelectGroup(const data_web_signal::Cap& group);
  void ShowGroups(const std::vector<data_web_signal::Cap>& groups);
  void EnableGroupControls(bool enabled);
  void SetCapFollowed(int32_t id, bool followed);
  void FillSeatList();
  void FillStockList();
  void SortStocks();
  CListContainerElementExUI* MakeRow(const wchar_t* layout);
  CListContainerElementExUI* RowOf(DuiLib::CControlUI* child) const;
  void OnFollowSeat(DuiLib::CControlUI* button);
  void OnUnfollowSeat(DuiLib::CControlUI* button);
  void OpenStock(int32_t stock_id);
  bool OnCapGridNotify(void* param);
  bool OnMenuNotify(void* param);

  void OnGroupsReply(bool ok, const data_web_signal::GetCapInfoListRsp& reply);
  void OnSeatsReply(bool ok, const data_web_signal::GetCapSeatListRsp& reply);
  void OnStocksReply(bool ok, const data_web_signal::GetCapStockListRsp& reply);
  void OnFollowCapReply(bool ok, const data_web_signal::AddFollowCapRsp& reply);
  void OnUnfollowCapReply(bool ok, const data_web_signal::CancelFollowCapRsp& reply);
  void OnFollowSeatReply(bool ok, const data_web_signal::AddFollowCapSeatRsp& reply);
  void OnUnfollowSeatReply(bool ok, const data_web_signal::CancelFollowCapSeatRsp& reply);

  DUI_DECLARE_MESSAGE_MAP()
  void OnStockHeaderClick(DuiLib::TNotifyUI& msg);
  void OnStockRightClick(DuiLib::TNotifyUI& msg);
  void OnStockActivate(DuiLib::TNotifyUI& msg);
  void OnFollowFilterClick(DuiLib::TNotifyUI& msg);
  void OnSearchClick(DuiLib::TNotifyUI& msg);
  void OnResetFilterClick(DuiLib::TNotifyUI& msg);
  void OnFollowCapClick(DuiLib::TNotifyUI& msg);
  void OnUnfollowCapClick(DuiLib::TNotifyUI& msg);
  void OnRetryClick(DuiLib::TNotifyUI& msg);
  void OnPeriodChanged(DuiLib::TNotifyUI& msg);
  void OnCapDescTextChanged(DuiLib::TNotifyUI& msg);

  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CTabLayoutUI* cap_tab_ = nullptr;
  DuiLib::CControlUI* search_edit_ = nullptr;
  DuiLib::CControlUI* name_label_ = nullptr;
  DuiLib::CRichEditUI* description_ = nullptr;
  DuiLib::CControlUI* add_like_ = nullptr;
  DuiLib::CControlUI* del_like_ = nullptr;
  DuiLib::CTabLayoutUI* seat_tab_ = nullptr;
  DuiLib::CControlUI* seat_title_ = nullptr;
  DuiLib::CListUI* seat_list_ = nullptr;
  DuiLib::CTabLayoutUI* stock_tab_ = nullptr;
  DuiLib::CListUI* stock_list_ = nullptr;
  DuiLib::COptionUI* periods_[4] = {};

  bool followed_only_ = false;
  bool filtered_ = false;  // the grid shows filtered_groups_
  data_web_signal::Cap current_;
  GridModelYZTP* model_ = nullptr;  // the grid owns it
  std::vector<data_web_signal::Cap> all_groups_;
  std::vector<data_web_signal::Cap> filtered_groups_;
  std::vector<data_web_signal::CapSeatItem> seats_;
  std::vector<data_web_signal::CapStockItem> stocks_;
  int32_t follow_cap_id_ = -1;    // the group of the follow request on its way
  int32_t unfollow_cap_id_ = -1;  // the group of the unfollow request on its way
  int32_t follow_seat_code_ = -1;
  int64_t groups_request_ = 0, seats_request_ = 0, stocks_request_ = 0;
  int64_t follow_cap_request_ = 0, unfollow_cap_request_ = 0, follow_seat_request_ = 0, unfollow_seat_request_ = 0;
  std::map<const wchar_t*, std::unique_ptr<DuiLib::CDialogBuilder>> builders_;
  market_common::ListHeaderSort sort_;
  std::unique_ptr<market_overview::StockListMenu> menu_;
  market_common::DurationSeams duration_seams_;
  std::shared_ptr<page_kit::VisibleTimer> visible_time_;
  ui_data::WebAnswerReceiver<data_web_signal::GetCapInfoListRsp> group_replies_;
  ui_data::WebAnswerReceiver<data_web_signal::GetCapSeatListRsp> seat_replies_;
  ui_data::WebAnswerReceiver<data_web_signal::GetCapStockListRsp> stock_replies_;
  ui_data::WebAnswerReceiver<data_web_signal::AddFollowCapRsp> follow_cap_replies_;
  ui_data::WebAnswerReceiver<data_web_signal::CancelFollowCapRsp> unfollow_cap_replies_;
  ui_data::WebAnswerReceiver<data_web_signal::AddFollowCapSeatRsp> follow_seat_replies_;
  ui_data::WebAnswerReceiver<data_web_signal::CancelFollowCapSeatRsp> unfollow_seat_replies_;
};

}  // namespace longhubang

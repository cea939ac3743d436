// MarketForeignBranchListPanel: the foreign-capital organisations of one statistics period (the
// container's sub-page 0), read from the period's file behind its md5 gate, with filters and a
// followed-only view, and beside it the detail pane of the organisation picked: its profit
// ratios, industry preference, profit distribution, latest positions and trade records (two
// paged grids), and the follow buttons.
//
// The user's followed organisations come first: no period is loaded before the like list has
// arrived, and a failed like list is what the retry button asks again. The follow buttons do
// nothing before an organisation is picked, and the organisation code reaches the service as one
// form field whatever it holds. Only the reply to the latest request of each kind is acted on.
//
// Thread safety: UI thread only; the web replies arrive there.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "panels/market/common/stat_file_gate.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/longhubang/foreign/followed_switch.h"
#include "panels/market/longhubang/foreign/holder_filter.h"
#include "panels/market/longhubang/shown_grid_model.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "ui/grid_models/tool_pages/tool_page_records.h"
#include "webapi/web_records.h"

class CBarChartUI;
class CChartPieUI;
class CGridCtrlUI;
class DataWeb;
namespace DuiLib {
class CComboUI;
class CTabLayoutUI;
}

namespace longhubang_foreign {

class MarketForeignBranchListPanel : public page_kit::KitPageWith<>, public ForeignFollowedSwitch {
 public:
  static constexpr uint16_t kSubType = 0;
  static constexpr int kPeriods = 4;
  static constexpr int32_t kLikeModule = 200;
  static constexpr int32_t kDetailPageSize = 20;
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_foreign_jgb_panel.xml";

  // |user_id| null: the logged-in user's. |web| null: the process's client.
  explicit MarketForeignBranchListPanel(const PageCreateContext& context, std::function<int32_t()> user_id = nullptr,
                                        DataWeb* web = nullptr);
  ~MarketForeignBranchListPanel() override;

  bool only_liked() const override { return only_liked_; }
  void SetOnlyLiked(bool only_liked) override { only_liked_ = only_liked; }
  // The current period's organisations that pass the filters, in file order.
  void ShowHolderList() override;

  // Period 0 to 3 becomes the current one and its files are checked; the current one again
  // asks nothing.
  void SelectPeriod(int period);
  void RequestLikeList();
  // The filter edits taken; all empty shows the whole list again.
  void Search();
  // Every filter unset and its edit emptied; nothing when none was set.
  void ClearSearch();
  void Retry();

  // The detail pane of |holder|: its name, the follow button that fits, and its three requests.
  void OnHolderSelected(const CirHolderHeroInfo& holder);
  void RequestBaseInfo(const std::string& code);
  void RequestPositions(const std::string& code, int32_t page, int32_t page_size);
  void RequestTrades(const std::string& code, int32_t page, int32_t page_size);
  // Follow and unfollow of |code|; an empty code sends nothing.
  void RequestAddLike(const std::string& code);
  void RequestDelLike(const std::string& code);

  int period() const { return period_; }
  bool likes_ready() const { return likes_ready_; }
  const std::vector<CirHolderHeroInfo>& holders(int period) const { return holders_[static_cast<size_t>(period)]; }
  // The organisations the list shows now.
  const std::vector<CirHolderHeroInfo>& shown() const { return shown_rows_; }
  const std::set<std::string>& likes() const { return likes_; }
  const std::string& cur_org_code() const { return cur_org_code_; }
  const data_web_signal::GetCirHolderBaseInfoRsp& base_info() const { return base_info_; }
  const data_web_signal::GetCirHolderLastPositionRsp& positions() const { return positions_; }
  const data_web_signal::GetCirHolderTradeRecordRsp& trades() const { return trades_; }
  market_common::StatFileGate* gate() const { return gate_.get(); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void InitDetailPane();
  void ShowPickers();
  void SelectTab(DuiLib::CTabLayoutUI* tab, int page) const;
  void ShowQuoteDate();
  HolderFilterTexts FilterTexts() const;

  void OnLikeListRsp(bool ok, const data_web_signal::GetLikeListRsp& reply);
  void OnBaseInfoRsp(bool ok, const data_web_signal::GetCirHolderBaseInfoRsp& reply);
  void OnPositionRsp(bool ok, const data_web_signal::GetCirHolderLastPositionRsp& reply);
  void OnTradeRsp(bool ok, const data_web_signal::GetCirHolderTradeRecordRsp& reply);
  void OnAddLikeRsp(bool ok, const data_web_signal::GetAddLikeRsp& reply);
  void OnDelLikeRsp(bool ok, const data_web_signal::GetDelLikeRsp& reply);
  void ShowHolderBaseInfo();
  void ShowPositions();
  void ShowTrades();
  void ShowFollowButtons();
  void ShowMessage(const wchar_t* text, int icon) const;
  bool OnHolderGridNotify(void* param);

  DUI_DECLARE_MESSAGE_MAP()
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnItemSelect(DuiLib::TNotifyUI& msg);

  struct Alive {
    MarketForeignBranchListPanel* page = nullptr;
  };

  std::function<int32_t()> user_id_;
  DataWeb* web_;

  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CControlUI* date_ = nullptr;
  DuiLib::CComboUI* period_combo_ = nullptr;
  DuiLib::CComboUI* dir_combo_ = nullptr;
  DuiLib::CControlUI* open_filter_ = nullptr;
  DuiLib::CControlUI* close_filter_ = nullptr;
  DuiLib::CControlUI* filter_bar_ = nullptr;
  DuiLib::CControlUI* name_edit_ = nullptr;
  DuiLib::CControlUI* stock_num_edit_ = nullptr;
  DuiLib::CControlUI* avg_profit_edit_ = nullptr;
  DuiLib::CControlUI* success_90_edit_ = nullptr;
  DuiLib::CControlUI* max_amount_edit_ = nullptr;
  DuiLib::CControlUI* year_profit_edit_ = nullptr;
  CGridCtrlUI* holder_grid_ = nullptr;
  DuiLib::CControlUI* holder_name_ = nullptr;
  DuiLib::CControlUI* add_like_ = nullptr;
  DuiLib::CControlUI* del_like_ = nullptr;
  DuiLib::CControlUI* avg_profit_ = nullptr;
  DuiLib::CControlUI* high_profit_ = nullptr;
  DuiLib::CControlUI* industry_1_ = nullptr;
  DuiLib::CControlUI* industry_2_ = nullptr;
  CChartPieUI* pie_ = nullptr;
  CBarChartUI* bars_ = nullptr;
  DuiLib::CTabLayoutUI* position_tab_ = nullptr;
  CGridCtrlUI* position_grid_ = nullptr;
  DuiLib::CControlUI* position_count_ = nullptr;
  DuiLib::CControlUI* position_pager_[4] = {};  // bar, label, up, down
  DuiLib::CTabLayoutUI* trade_tab_ = nullptr;
  CGridCtrlUI* trade_grid_ = nullptr;
  DuiLib::CControlUI* operate_count_ = nullptr;
  DuiLib::CControlUI* trade_count_ = nullptr;
  DuiLib::CControlUI* trade_pager_[4] = {};

  int period_ = 0;
  bool only_liked_ = false;
  bool likes_ready_ = false;
  bool like_list_failed_ = false;
  std::vector<std::vector<CirHolderHeroInfo>> holders_ = std::vector<std::vector<CirHolderHeroInfo>>(kPeriods);
  std::vector<CirHolderHeroInfo> shown_rows_;
  std::set<std::string> likes_;
  ForeignHolderFilter filter_;

  std::string cur_org_code_;
  data_web_signal::GetCirHolderBaseInfoRsp base_info_;
  data_web_signal::GetCirHolderLastPositionRsp positions_;
  data_web_signal::GetCirHolderTradeRecordRsp trades_;
  int64_t like_list_id_ = 0;
  int64_t base_info_id_ = 0;
  int64_t position_id_ = 0;
  int64_t trade_id_ = 0;
  int64_t add_like_id_ = 0;
  int64_t del_like_id_ = 0;

  longhubang::ShownGridModel holder_list_;
  longhubang::ShownGridModel position_list_;
  longhubang::ShownGridModel trade_list_;
  std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();

  ui_data::WebAnswerReceiver<data_web_signal::GetLikeListRsp> like_list_replies_;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderBaseInfoRsp> base_info_replies_;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderLastPositionRsp> position_replies_;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderTradeRecordRsp> trade_replies_;
  ui_data::WebAnswerReceiver<data_web_signal::GetAddLikeRsp> add_like_replies_;
  ui_data::WebAnswerReceiver<data_web_signal::GetDelLikeRsp> del_like_replies_;
  std::unique_ptr<market_common::StatFileGate> gate_;  // last: its replies stop first
};

}  // namespace longhubang_foreign

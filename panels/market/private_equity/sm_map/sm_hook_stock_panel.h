// MarketSmHookStockPanel: "私募被套股", sub-page 1 of the private-placement map. It lists the
// stocks private funds disclosed holding whose disclosure-day close lies above today's price,
// with how many funds hold each and how much, from the private-placement family's statistics
// file behind its md5 gate. The set of rows is chosen once per file read, against the store's
// quotes of the file's stocks (asked for first when the store lacks any, so that a store not yet
// fed lists nothing wrongly), and the quote columns then follow the live quotes while the page
// is shown. For the selected stock it
// asks the service for that report's ten largest holders and shows them split into private
// funds and others, with counts, volumes and a pie. A button hands every stock of the file to
// the visual stock picking.
//
// Only the reply to the latest holders request is shown: a slow reply of an earlier selection
// never replaces the current stock's holders. The load chain starts when the page is made;
// "retry_load" repeats the step that failed.
//
// Thread safety: UI thread only; the web replies arrive there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/common/stat_file_gate.h"
#include "panels/market/kit/kit_page.h"
#include "platform/threading/thread_checker.h"
#include "panels/market/longhubang/shown_grid_model.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "ui/grid_models/grid_quote_feed.h"
#include "ui/grid_models/tool_pages/tool_page_records.h"
#include "webapi/web_records.h"

class CChartPieUI;
class CGridCtrlUI;
namespace DuiLib {
class CTabLayoutUI;
class CListUI;
}  // namespace DuiLib

namespace private_equity {

class MarketSmHookStockPanel : public page_kit::KitPageWith<> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_sm_smbtg_panel.xml";
  static constexpr const wchar_t* kHolderItemLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/hook_stock_holder_item.xml";
  static constexpr const wchar_t* kFocusNotify = L"sethqbjgridfocus";
  // The grid's default sort column: the number of funds.
  static constexpr int kFundCountColumn = 4;
  // The pie's colours (ARGB).
  static constexpr DWORD kFundColour = 0xFF244C8A;
  static constexpr DWORD kOtherColour = 0xFFFCA423;

  explicit MarketSmHookStockPanel(const PageCreateContext& context);
  ~MarketSmHookStockPanel() override;

  // Shows the holders of the stock of (market, narrow code) at the report |end_date|: the view
  // is cleared and asked for anew.
  void ShowHoldersOf(int16_t market, const std::string& code, const std::string& end_date);
  // Hands every stock of the file to the visual stock picking; with none, says so in a box.
  void ImportToVisualPick();

  // Every record of the last file read, in file order.
  const std::vector<SmHookStockItem>& rows() const { return rows_; }
  int64_t holders_request_id() const { return holders_request_id_; }
  const std::string& selected_report_date() const { return selected_report_date_; }
  market_common::StatFileGate* gate() const { return gate_.get(); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  // The rows against the store's quotes, once the store holds them.
  void ShowGridWhenQuoted();
  void ShowGrid();
  void ShowQuoteDate();
  void ClearHolders();
  void OnHoldersReply(bool ok, const data_web_signal::GetStockTop10HoldersRsp& reply);
  void AddHolderItem(const data_web_signal::StockTop10Holder& holder);
  void SetPie(double funds, double others);
  void SetControlText(DuiLib::CControlUI* control, const std::wstring& text);
  void SelectTab(int page);
  bool OnPageNotify(void* param);
  bool OnGridNotify(void* param);

  DUI_DECLARE_MESSAGE_MAP()
  void OnImportClick(DuiLib::TNotifyUI& msg);
  void OnRetryLoad(DuiLib::TNotifyUI& msg);

  struct Shown {
    MarketSmHookStockPanel* page = nullptr;
  };

  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CControlUI* date_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CControlUI* title_ = nullptr;
  DuiLib::CListUI* list_ = nullptr;
  CChartPieUI* pie_ = nullptr;
  DuiLib::CControlUI* fund_count_ = nullptr;
  DuiLib::CControlUI* other_count_ = nullptr;
  DuiLib::CControlUI* fund_shares_ = nullptr;
  DuiLib::CControlUI* other_shares_ = nullptr;

  std::vector<SmHookStockItem> rows_;
  std::string selected_report_date_;
  int64_t holders_request_id_ = 0;
  longhubang::ShownGridModel shown_grid_;
  std::shared_ptr<Shown> shown_ = std::make_shared<Shown>();
  ui_data::WebAnswerReceiver<data_web_signal::GetStockTop10HoldersRsp> holders_replies_;
  // The file's stocks while the store lacks a price of one, asked for while the page is shown;
  // the first answer chooses the rows.
  std::vector<data_center::structs::StkInfo> waiting_stocks_;
  platform::ThreadChecker thread_checker_;
  grid_models::StockHqFeed quotes_;
  std::unique_ptr<market_common::StatFileGate> gate_;  // last: its replies stop first
};

}  // namespace private_equity

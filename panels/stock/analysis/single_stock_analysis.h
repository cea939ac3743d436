// SingleStockAnalysis: the analysis area below the single-stock panel's charts and the panel's
// web pages. The area folds to its tab bar (AnalysisFold) and has six pages: 0 money flow,
// 1 news, 2 notices, 3 research reports, 4 the blocks the stock belongs to, 5 block trades
// (its tab hidden until the chart's block-trade mark asks for it). The three web pages share
// one browser, which the area's control holder moves into the page opened; the F10 view has a
// browser of its own (`stockInfoWeb`). The area also fills the holder detail tab's top-holder
// list, the block-trade grid and the two industry buttons, and is the listener of the pages'
// commands: "open.zx-info-list" and "open.web" open the window's popup web window for an http
// or https address, every command then goes on to the default listener.
//
// The panel owns the area, forwards its notifications and steps here, and keeps the security.
// Every address is logged through RedactUrl (the F10 address carries the user's token).
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "panels/stock/analysis/analysis_fold.h"
#include "panels/stock/analysis/analysis_web.h"
#include "panels/stock/analysis/stock_holder_list.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "ui/controls/control_holder.h"
#include "ui/controls/date_time_ex_ui.h"
#include "web/js_dialog_handler_base.h"
#include "webapi/web_records.h"

class DataWeb;
class SingleStockPanel;

class SingleStockAnalysis : public CJsDialogHandlerBase,
                            public duilib_base::CtrlHolderHandler,
                            public sigslot::has_slots<> {
 public:
  // Pages of the area's tab layout.
  enum Page { kCostFund = 0, kNews = 1, kNotice = 2, kReport = 3, kOwnerBlock = 4, kBlockTrade = 5 };
  // The period code of the F10 view.
  static constexpr uint16_t kStockInfoPeriod = 13;

  // Connects the holder-list and block-trade replies of the web hub.
  explicit SingleStockAnalysis(SingleStockPanel* panel);
  ~SingleStockAnalysis() override;
  SingleStockAnalysis(const SingleStockAnalysis&) = delete;
  SingleStockAnalysis& operator=(const SingleStockAnalysis&) = delete;

  // ---- the area: prepared once after the layout is built; false when a control it needs is
  // missing (the panel logs it and works without the area).
  bool InitSimpleAnalysis();
  // Finds the news date pickers, the F10 browser and the holder controls (the panel's search
  // for its controls after Create).
  void LookupControls();
  void CollapseAnalysisPanel();
  void SwitchOnAnalysisPanel();
  void OnAnalysisPanelSwitchClicked();
  void OnCostFundTabClick();
  void OnNewsTabClick();
  void OnNoticeTabClick();
  void OnReportTabClick();
  void OnOwnerBlockTabClick();
  void OnBlockTradeTabClick();
  // The K-line chart's block-trade mark: the block-trade tab, area opened.
  void ShowBlockTradeTab();
  void OnSimpleAnalysisLayoutVisibleChanged(bool visible);

  // ---- web pages
  // The shared browser for the holder: created once, with the page listeners and error pages.
  DuiLib::CControlUI* CreateHeldControl() override;
  bool CreateWebPanelByName(DuiLib::CContainerUI* page);
  std::wstring BuildWebUrlByName(const std::wstring& name) const;
  std::wstring BuildAnalysisWebUrl(const wchar_t* key) const;
  std::wstring BuildF10Url() const;
  // "data_time_ex_notify_set_time" of a news date picker: reloads the page shown.
  void OnNewsDateChanged(DuiLib::TNotifyUI& msg);
  // Loads the F10 page unless it was loaded for this stock.
  void LoadF10IfNeeded();
  // The per-stock refresh: the F10 page again when its view is current (else marked as not
  // loaded) and the industry buttons.
  void RefreshStock(uint16_t period);
  // A rebind: the page the shared browser shows, for the new stock.
  void ReloadCurrentPage();
  // The quote link is back: the news, notice or report page shown is reloaded.
  void OnNetStatusChanged(bool connected);

  // ---- page commands
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) override;

  // ---- lists
  void OnStockHolderListRsp(int success, const data_web_signal::GetStockHolderListRsp& reply);
  void OnHolderDateSelected() { holders_.OnHolderDateSelected(); }
  // The holder tab became visible.
  void OnHoldersShown() { holders_.SelectFirstDateIfNone(); }
  void OnBlockTradeListRsp(int success, const data_web_signal::GetBlockTradeListRsp& reply);
  void ShowIndustryButton(const wchar_t* name);
  bool OnIndustryButtonNotify(void* param);

  // The holder tab's list and the block-trade grid of the bound stock, asked for at each
  // per-stock refresh; only the replies to the latest pair are taken.
  void RequestStockLists();
  // The web client the lists are asked from (not owned); null: the process-wide one.
  void SetWebClient(DataWeb* web) { web_ = web; }
  // The two integers a reply must carry to be this panel's.
  void SetHolderRequest(int32_t owner, int32_t serial) { holders_.SetRequest(owner, serial); }
  void SetBlockTradeRequest(int32_t owner, int32_t serial) {
    blockTradeOwner_ = owner;
    blockTradeSerial_ = serial;
  }

  // ---- read by tests
  AnalysisFold& Fold() { return fold_; }
  // The shared browser, or null before the area is prepared.
  IAnalysisWeb* SharedWeb() const;
  IAnalysisWeb* F10Web() const { return f10Web_; }
  bool IsF10Loaded() const { return f10Loaded_; }
  const StockHolderList& Holders() const { return holders_; }
  const std::vector<data_web_signal::BlockTradeItem>& BlockTrades() const { return blockTrades_; }
  // How many page commands went on to the default listener.
  int PassedOnCount() const { return passedOn_; }

 private:
  DuiLib::CControlUI* Find(const wchar_t* name) const;
  void OpenWebTab(Page page, const wchar_t* line);
  void ShowPopup(const std::wstring& title, const std::wstring& url);
  void RequestMFlowByDay();

  SingleStockPanel* panel_;
  AnalysisFold fold_{L"SingleStockPanel"};
  std::unique_ptr<duilib_base::ControlHolder> webHolder_;
  IAnalysisWeb* f10Web_ = nullptr;
  bool f10Loaded_ = false;
  DuiLib::CDateTimeExUI* newsStart_ = nullptr;
  DuiLib::CDateTimeExUI* newsEnd_ = nullptr;
  StockHolderList holders_;
  std::vector<data_web_signal::BlockTradeItem> blockTrades_;
  int32_t blockTradeOwner_ = 0;
  int32_t blockTradeSerial_ = 0;
  DataWeb* web_ = nullptr;
  const int32_t listOwner_;  // this area's own number among the requesters
  int32_t listSerial_ = 0;
  int passedOn_ = 0;
  platform::ThreadChecker threadChecker_;
  // The list replies, through the kit's web receivers; the area tells its own by the owner and
  // serial in their heads. Last: no reply reaches the area once it starts going.
  ui_data::WebAnswerReceiver<data_web_signal::GetStockHolderListRsp> holderReplies_;
  ui_data::WebAnswerReceiver<data_web_signal::GetBlockTradeListRsp> blockTradeReplies_;
};

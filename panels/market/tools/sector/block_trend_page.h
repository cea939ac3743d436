// MarketHushenToolBlockTrendPanel: the sector trend page (page type 56). From top to bottom: five
// style indexes with their live price, change and a bar of rising, unchanged and falling members
// ("dapan_trend_list", fed by the trend controller); twenty industry and twenty concept cells
// coloured by the web service's heat value, with a legend and, on hover, the sector's hottest
// members in a floating window; the styles' leading stocks ("single_stock_trend_list"),
// rebuilt on every full-market push; a market comment refreshed every sixty seconds with its
// countdown and a button that copies it.
//
// The four web requests go out once, at create; only the comment is asked again, by the
// countdown. The first comment reply (successful or not) is what lets the countdown run; a
// successful one also fills the cells and the leading stocks, and a sector or style reply that
// comes after it fills its part at once.
//
// Every control may be missing from a layout: whatever uses one checks it first.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "panels/market/tools/sector/block_trend_controller.h"
#include "panels/market/tools/sector/constituent_ranking_frame.h"
#include "panels/market/tools/sector/item_layout.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class MarketHushenToolBlockTrendPanel : public page_kit::KitPageWith<>,
                                        public IHqBlockTrendHanlder,
                                        public DuiLib::INotifyUI {
 public:
  static constexpr uint16_t kType = 56;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_block_trend_panel.xml";
  static constexpr int kCells = 20;
  static constexpr int kCountdownSeconds = 60;
  static constexpr UINT kCommentTimer = 1;
  static constexpr int kLeadingStocks = 10;

  struct StyleRow {
    int market = 0;
    std::string code;
    DuiLib::CDuiString indexName;
    DuiLib::CDuiString styleName;
  };

  explicit MarketHushenToolBlockTrendPanel(const PageCreateContext& context);
  ~MarketHushenToolBlockTrendPanel() override;

  void DoEvent(DuiLib::TEventUI& event) override;

  // IHqBlockTrendHanlder.
  void OnAllMarketQuote() override;
  void OnStyleIndexQuotes(const std::vector<data_center::structs::HStockHq>& quotes) override;

  // The reply slots.
  void OnLeadingBlock(bool ok, const data_web_signal::GetLeadingBlockRsp& reply);
  void OnBullStockStyle(bool ok, const data_web_signal::GetBullStockStyleRsp& reply);
  void OnComment(bool ok, const data_web_signal::GetBlockTrendCommentRsp& reply);

  // The sectors' notify delegate: a double click opens the sector, the mouse switches a border.
  bool OnCellNotify(void* param);
  bool OnCommentNotify(void* param);
  void OnMouseMove(POINT point);
  // The browse indicator's entry: the first colours the cells by heat, any other whitens them.
  void OnBrowseIndicatorSelect(int index);

  // State, for the tests.
  int countdown() const { return m_countdown; }
  bool first_comment_pending() const { return m_firstCommentPending; }
  bool comment_timer_running() const { return timer_running_; }
  int browse_index() const { return m_browseIndex; }
  MarketBlockConstituentStockRankingFrame* ranking_frame() const { return m_rankingFrame.get(); }
  MarketBlockTrendController& controller() { return *m_controller; }
  int64_t industry_request_id() const { return m_industryRequestId; }
  int64_t concept_request_id() const { return m_conceptRequestId; }
  const std::vector<data_web_signal::LeadingBlockItem>& industry_blocks() const { return m_industryBlocks; }
  const std::vector<data_web_signal::LeadingBlockItem>& concept_blocks() const { return m_conceptBlocks; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  void InitControls();
  void BuildStyleRows();

  void RequestLeadingBlocks(const std::wstring& type);
  void RequestBullStockStyle();
  void RequestComment();

  void FirstRefresh();
  void ShowComment();
  void StartCommentTimer();
  void StopCommentTimer();
  void OnCommentTimer(UINT id);
  void ShowCountdown();
  void OnCopyClick();
  void OnShown();
  void OnHidden();
  void OnItemActivate(DuiLib::TNotifyUI& msg);
  void OpenStock(int16_t market, const std::string& code);

  // The cells, the legend and the leading stocks.
  void FillIndustryCells();
  void FillConceptCells();
  void FillCells(std::vector<data_web_signal::LeadingBlockItem>& blocks, const wchar_t* pattern);
  void UpdateLegend();
  void FillLeadingStocks();
  void FillLeadingStockItem(double largest, DuiLib::CControlUI* item, const data_web_signal::BullStockStyleItem& entry);
  // The cell under |point| among the first |count| of |pattern|; null when none.
  DuiLib::CControlUI* CellAt(POINT point, const wchar_t* pattern, size_t count) const;
  void EnsureRankingFrame();

  template <class T = DuiLib::CControlUI>
  T* Find(const wchar_t* name) const {
    return dynamic_cast<T*>(FindNamed(name));
  }
  DuiLib::CControlUI* FindNamed(const wchar_t* name) const;
  DuiLib::CControlUI* Sub(DuiLib::CControlUI* parent, const wchar_t* name) const;

  DuiLib::CListUI* m_singleStockList = nullptr;
  DuiLib::CListUI* m_dapanList = nullptr;
  DuiLib::CControlUI* m_timeNum = nullptr;
  DuiLib::CControlUI* m_commentEdit = nullptr;
  DuiLib::CControlUI* m_commentLayout = nullptr;
  std::unique_ptr<MarketBlockConstituentStockRankingFrame> m_rankingFrame;
  std::unique_ptr<MarketBlockTrendController> m_controller;
  std::vector<data_web_signal::LeadingBlockItem> m_conceptBlocks;
  std::vector<data_web_signal::LeadingBlockItem> m_industryBlocks;
  std::vector<data_web_signal::BullStockStyleItem> m_leadingStocks;
  std::string m_comment;
  int m_countdown = kCountdownSeconds;
  DuiLib::CDuiString m_hoverBlockCode;
  int m_browseIndex = 0;
  std::map<std::string, StyleRow> m_styleRows;
  std::map<std::string, DuiLib::CControlUI*> m_rowControls;
  int64_t m_conceptRequestId = 0;
  int64_t m_industryRequestId = 0;
  bool m_firstCommentPending = true;
  bool notifying_ = false;
  bool timer_running_ = false;
  bool first_refresh_done_ = false;
  std::shared_ptr<MarketHushenToolBlockTrendPanel*> alive_;
  sector_tools::ItemLayout style_item_;
  sector_tools::ItemLayout stock_item_;

  ui_data::WebAnswerReceiver<data_web_signal::GetLeadingBlockRsp> blocks_;
  ui_data::WebAnswerReceiver<data_web_signal::GetBullStockStyleRsp> styles_;
  ui_data::WebAnswerReceiver<data_web_signal::GetBlockTrendCommentRsp> comments_;
};

// Gives page type 56 its page.
void RegisterBlockTrendPage();

// MarketHuShenToolBlockZhishuPanel: the sector index page (page type 55). The sectors the web
// service ranks hottest, as two boards of twenty labels (industry and concept) coloured by heat,
// each family's first five with their live change in a short list, and the bull-stock styles
// with a bar of each style's value. Hovering a label opens the hot-ranking window of its
// members; activating a row opens its security. The three requests go out once, at create;
// while shown, the page keeps the full-market quotes flowing and refreshes its live lists and
// a shown window's rows on every push.
//
// Every control may be missing from a layout: whatever uses one checks it first.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "panels/market/tools/sector/block_quote_controllers.h"
#include "panels/market/tools/sector/constituent_ranking_frame.h"
#include "panels/market/tools/sector/item_layout.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class MarketHuShenToolBlockZhishuPanel : public page_kit::KitPageWith<>,
                                         public IHqBlockZhishuHanlder,
                                         public DuiLib::INotifyUI {
 public:
  static constexpr uint16_t kType = 55;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_block_zhishu_panel.xml";
  static constexpr size_t kTopRows = 5;
  static constexpr size_t kStyles = 10;

  enum class Family { kIndustry, kConcept };

  explicit MarketHuShenToolBlockZhishuPanel(const PageCreateContext& context);
  ~MarketHuShenToolBlockZhishuPanel() override;

  void DoEvent(DuiLib::TEventUI& event) override;
  // IHqBlockZhishuHanlder: new full-market quotes are in the store.
  void OnHqDataUpdate() override;

  void OnGetLeadingBlock(bool ok, const data_web_signal::GetLeadingBlockRsp& reply);
  void OnGetBullStockStyle(bool ok, const data_web_signal::GetBullStockStyleRsp& reply);
  void OnIndicatorSelect(int index);
  void OnPageMouseMove(POINT point);

  // State, for the tests.
  int64_t industry_request_id() const { return m_industryReqId; }
  int64_t concept_request_id() const { return m_conceptReqId; }
  MarketBlockConstituentStockRankingFrame* ranking_frame() const { return m_rankingFrame.get(); }
  MarketBlockZhishuController& controller() { return *m_controller; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

  void RequestLeadingBlocks(const std::wstring& type);
  void RequestBullStockStyle();
  void FillSectorLabels(Family family);
  void FillTopList(Family family);
  void FillStyleList();
  void UpdateLegend();
  void OnItemActivate(DuiLib::TNotifyUI& msg);
  void OnShown();
  void OnHidden();
  void OpenStock(int16_t market, const std::string& code);
  void EnsureRankingFrame();
  DuiLib::CControlUI* Sub(DuiLib::CControlUI* parent, const wchar_t* name) const;

  DuiLib::CListUI* bull_stock_style_list = nullptr;
  DuiLib::CListUI* concept_block_list = nullptr;
  DuiLib::CListUI* industry_block_list = nullptr;
  std::unique_ptr<MarketBlockConstituentStockRankingFrame> m_rankingFrame;
  DuiLib::CDuiString m_hoverBlockCode;
  std::vector<data_web_signal::LeadingBlockItem> m_conceptBlocks;
  std::vector<data_web_signal::LeadingBlockItem> m_industryBlocks;
  std::vector<data_web_signal::BullStockStyleItem> m_styles;
  int64_t m_conceptReqId = 0;
  int64_t m_industryReqId = 0;
  std::unique_ptr<MarketBlockZhishuController> m_controller;
  int m_indicatorIndex = 0;
  bool notifying_ = false;
  std::shared_ptr<MarketHuShenToolBlockZhishuPanel*> alive_;
  sector_tools::ItemLayout block_item_;
  sector_tools::ItemLayout style_item_;
  ui_data::WebAnswerReceiver<data_web_signal::GetLeadingBlockRsp> blocks_;
  ui_data::WebAnswerReceiver<data_web_signal::GetBullStockStyleRsp> styles_;
};

// Gives page type 55 its page.
void RegisterBlockZhishuPage();

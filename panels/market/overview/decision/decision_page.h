// DecisionPoolPage: a decision page that pairs a web article with the stocks it recommends. The
// article's page sends its stock pool with "user.info" (pool_message.h); the page lists it
// itself, a page of rows at a time, with the watched stocks in the watch-list colour, a search
// box that asks the web service for a typed A share, one or two charts and the stock-list menu.
// Double-click, F1 (where the member has it) and the menu's view item open a stock.
//
// One class serves the four members; DecisionMember says where they differ. The four classes
// below only name a member.
//
// Thread safety: UI thread only (message map, notify delegates, the F1 callback, the search
// reply and the watch-list signal all run there).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/overview/decision/decision_member.h"
#include "panels/market/overview/decision/pool_message.h"
#include "panels/market/overview/stock_list_menu.h"
#include "panels/market/overview/webpages/web_page_base.h"
#include "shell/shortcut_handler.h"

class CKLineChartPanelUI;

namespace decision_pool {

// The text colours of a row's name and code: in a watch-list plate, and not.
inline constexpr DWORD kWatchedColour = 0xFF02E2F4;
inline constexpr DWORD kUnwatchedColour = 0xFFF4F636;
// The hot-spot page's chart shows its block in the sector market.
inline constexpr int16_t kBlockMarket = 8;
inline constexpr uint16_t kF1Shortcut = 4;
// The charts' periods: the daily K-line and the intraday chart.
inline constexpr int kDayPeriod = 0;
inline constexpr int kIntradayPeriod = 100;

class DecisionPoolPage : public page_kit::KitPageOn<webpages::WebPageBase>, public shortcut_rel::IShortCutHandler {
 public:
  DecisionPoolPage(const PageCreateContext& context, const DecisionMember& member);
  ~DecisionPoolPage() override;

  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override;

  const DecisionMember& member() const { return member_; }
  const std::vector<PoolItem>& shown_list() const { return shown_; }
  const std::vector<PoolItem>& full_list() const { return full_; }
  const PoolContent& content() const { return content_; }
  int start_index() const { return start_; }
  int64_t search_id() const { return search_id_; }

  // The stock a row of the list carries (its user data and tag, as the member writes them).
  bool StockOfRow(DuiLib::CControlUI* row, int16_t* market, std::wstring* code) const;
  void OpenStock(int16_t market, const std::wstring& code);

 protected:
  DUI_DECLARE_MESSAGE_MAP()
  void OnPageUp(DuiLib::TNotifyUI& msg);
  void OnPageDown(DuiLib::TNotifyUI& msg);
  void OnItemActivate(DuiLib::TNotifyUI& msg);
  void OnItemRClick(DuiLib::TNotifyUI& msg);
  void OnSearch(DuiLib::TNotifyUI& msg);
  void OnClearSearch(DuiLib::TNotifyUI& msg);

 private:
  struct Visit;
  struct Search;

  std::vector<page_kit::RoleBinding> PageRoles() override;
  bool InitPage() override;
  bool OwnCommand(const cefrel::JsonInfo& info, CCefWebUI* web) override;
  bool OnOwnNotify(void* param);
  bool OnListNotify(void* param);
  void OnSearchResult(bool ok, const data_web_signal::GetJueceStockSearchResultRsp& reply);
  void OnZxgStockChanged(int kind, int extra, int plate);

  void ShowStockList();
  void FillStockPage(int start, bool select_first);
  void FillStockItem(DuiLib::CControlUI* row, const PoolItem& item);
  void UpdatePageInfo();
  void RefreshStockPage();
  void SetChartStock(int16_t market, const std::wstring& code);
  void OpenSelectedStock();
  void SelectListTab(int page);
  bool NamesAStock(const std::wstring& typed) const;

  const DecisionMember& member_;
  DuiLib::CListUI* list_ = nullptr;
  DuiLib::CControlUI* page_label_ = nullptr;
  DuiLib::CControlUI* page_up_ = nullptr;
  DuiLib::CControlUI* page_down_ = nullptr;
  DuiLib::CEditUI* search_edit_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  CKLineChartPanelUI* fchart_ = nullptr;
  DuiLib::CTabLayoutUI* outer_tab_ = nullptr;
  DuiLib::CTabLayoutUI* list_tab_ = nullptr;
  DuiLib::CControlUI* paging_layout_ = nullptr;

  std::vector<PoolItem> shown_;
  std::vector<PoolItem> full_;
  PoolContent content_;
  int start_ = 0;
  int64_t search_id_ = 0;
  market_overview::StockListMenu menu_;
  std::unique_ptr<Search> search_;
  std::shared_ptr<Visit> visit_;
};

class MarketJueceJrfkPanel : public DecisionPoolPage {
 public:
  explicit MarketJueceJrfkPanel(const PageCreateContext& context);
};
class MarketJueceCbjjPanel : public DecisionPoolPage {
 public:
  explicit MarketJueceCbjjPanel(const PageCreateContext& context);
};
class MarketJueceGsxtPanel : public DecisionPoolPage {
 public:
  explicit MarketJueceGsxtPanel(const PageCreateContext& context);
};
class MarketJueceJzclPanel : public DecisionPoolPage {
 public:
  explicit MarketJueceJzclPanel(const PageCreateContext& context);
};

// Registers the four pages with the page kit; the number registered.
int RegisterDecisionPages();

}  // namespace decision_pool

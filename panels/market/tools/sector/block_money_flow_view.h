// BlockMoneyFlowView: what the sector money-flow page shows of its figures. It takes the
// controller's lists (it is the controller's handler until the page takes that role over and
// hands the calls on), turns them into the level-1 bars, the level-2 rows, the stock rows and
// the two big-order lists, and fills each list with only the rows that fit, built from the
// list's item layout (parsed once, cloned per row). It handles the lists' wheel, the level-2
// selection, the lists' scroll bars and the sortable headers. The page owns it, finds its
// controls in the page's container and hands it the notifications it names.
//
// Every control may be missing from a layout: whatever uses one checks it first.
//
// Thread safety: UI thread only (checked in debug builds).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "panels/market/tools/sector/block_money_flow_controller.h"
#include "panels/market/tools/sector/block_money_flow_rows.h"
#include "platform/threading/thread_checker.h"

class CBarChartExUI;
class CTickListUI;

class BlockMoneyFlowView : public IBlockMoneyFlowHandle {
 public:
  // Row heights of the lists' item layouts.
  static constexpr int kBigRowHeight = 28;
  static constexpr int kStockRowHeight = 60;
  static constexpr int kSwejRowHeight = 40;
  static constexpr const wchar_t* kBigItemXml =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\block_money_flow_big_list_item.xml";
  static constexpr const wchar_t* kStockItemXml =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\block_money_flow_rank_list_item.xml";
  static constexpr const wchar_t* kSwejItemXml =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\block_money_flow_bk_rank_list_item.xml";
  static constexpr const wchar_t* kArrowUp = L"file = 'common\\grid_arrow.png' source='0,0,7,9'";
  static constexpr const wchar_t* kArrowDown = L"file = 'common\\grid_arrow.png' source='7,0,14,9'";

  // |controller| (not owned) outlives the view.
  explicit BlockMoneyFlowView(MarketBlockMoneyFlowController* controller);
  ~BlockMoneyFlowView() override;
  BlockMoneyFlowView(const BlockMoneyFlowView&) = delete;
  BlockMoneyFlowView& operator=(const BlockMoneyFlowView&) = delete;

  // Finds the controls by name under |root| (the page's container in |manager|).
  void FindControls(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* root);

  // The controller's figures.
  void OnSwyjBlockData(const std::vector<BlockMoneyFlowItem>& items) override;
  void OnSwejBlockData(const std::vector<BlockMoneyFlowItem>& items) override;
  void OnBlockStockData(const std::vector<BlockMoneyFlowItem>& items, short flag) override;
  void OnBigOrderData(std::map<short, std::vector<TickRecord>> groups) override;
  // History mode: hands on to the page's request (set with SetHistoryRequest).
  void RequestBlockStockHisMFlow() override {
    if (history_request_) history_request_();
  }
  void SetHistoryRequest(std::function<void()> request) { history_request_ = std::move(request); }

  // History mode: the rows of the served day, shown by the same code as the live ones.
  void ShowHistorySwyj(const std::vector<BlockFlowRow>& rows);
  void ShowHistorySwej(const std::vector<BlockFlowRow>& rows);
  void ShowHistoryStocks(const std::vector<StockFlowRow>& rows);
  // Empties the chart and the chosen row lists, refilling those lists from their top.
  void EmptyRows(bool chart, bool swej, bool stocks, bool big_orders);
  // Rebuilds the chosen views from the copies of the controller's last lists (a period or
  // mode change).
  void Rebuild(bool chart, bool swej, bool stocks);
  // The level-2 list back to descending by value.
  void ResetSwejSort();
  void SetSwejCode(const std::string& code) { m_strSwejCode = code; }
  void SetSwyjCode(const std::string& code) { m_strSwyjCode = code; }
  const std::vector<BlockMoneyFlowItem>& swyj_items() const { return m_vSwyjItems; }

  // The lists refilled at their first rows (a resize).
  void RefillAll();
  void FillBigIn(int first);
  void FillBigOut(int first);
  void FillStocks(int first);
  void FillSwej(int first);

  // The list notices it handles ("mousewheel", "itemselect" of the level-2 list, "scroll" of
  // the four bars, "headerclick" of the three headers); false for any other.
  bool OnNotify(DuiLib::TNotifyUI& msg);

  // The page's settings the figures follow.
  void SetPeriod(int period) { m_nPeriod = period; }
  void SetRealTime(bool real_time) { m_bRealTime = real_time; }
  // Thresholds in 10,000 yuan and in percent; money_flow::kNoFilter for none.
  void SetFilters(double net_inflow, double ratio) {
    m_dNetInflowFilter = net_inflow;
    m_dRatioFilter = ratio;
  }

  const std::vector<BlockFlowRow>& swej_rows() const { return m_vSwejRows; }
  const std::vector<StockFlowRow>& stock_rows() const { return m_vStockRows; }
  const std::vector<TickRecord>& big_in() const { return m_vBigIn; }
  const std::vector<TickRecord>& big_out() const { return m_vBigOut; }
  int first_big_in() const { return m_nFirstBigIn; }
  int first_stock() const { return m_nFirstStock; }
  int first_swej() const { return m_nFirstSwej; }
  int stock_sort_key() const { return m_nStockSortKey; }
  int swej_sort_key() const { return m_nSwejSortKey; }
  const std::string& swyj_code() const { return m_strSwyjCode; }
  const std::string& swej_code() const { return m_strSwejCode; }
  const std::string& sort_type() const { return m_strSortType; }
  const std::string& order_type() const { return m_strOrderType; }

 private:
  struct ListParts {
    CTickListUI* list = nullptr;
    DuiLib::CScrollBarUI* bar = nullptr;
    DuiLib::CControlUI* bar_box = nullptr;
    int row_height = 0;
  };
  // Builds one row of an item layout; the layout is parsed on its first row only.
  DuiLib::CControlUI* NewRow(const wchar_t* xml);
  // Removes the rows, adds rows first..first+shown-1 through |make| and sets the bar; returns
  // the first row shown.
  template <class Make>
  int Fill(ListParts& parts, int rows, int asked, bool big_orders, Make make);
  void ShowBars(const std::vector<BlockFlowRow>& rows);
  void FillBig(ListParts& parts, const std::vector<TickRecord>& rows, DWORD colour, int asked, int* first);
  void SetBigCells(DuiLib::CControlUI* row, const TickRecord& tick, DWORD colour) const;
  void SetStockCells(DuiLib::CControlUI* row, const StockFlowRow& stock) const;
  void SetSwejCells(DuiLib::CControlUI* row, const BlockFlowRow& block) const;
  void OnSwejSelected();
  void OnHeaderClick(const std::wstring& name);
  void SetStockArrows(bool net_inflow, bool ascending);
  DuiLib::CControlUI* Sub(DuiLib::CControlUI* row, const wchar_t* name) const;
  void ShowTab(DuiLib::CTabLayoutUI* tab, int page) const;

  MarketBlockMoneyFlowController* m_pController;
  DuiLib::CPaintManagerUI* manager_ = nullptr;
  DuiLib::CTabLayoutUI* m_pNetInflowTab = nullptr;
  DuiLib::CTabLayoutUI* m_pBlockTab = nullptr;
  DuiLib::CTabLayoutUI* m_pBlockStockTab = nullptr;
  CBarChartExUI* m_pSwyjChart = nullptr;
  DuiLib::CControlUI* m_pBlockNameLabel = nullptr;
  ListParts big_in_, big_out_, stocks_, swej_;
  DuiLib::CControlUI* m_pSortNetInFlow = nullptr;
  DuiLib::CControlUI* m_pNetInflowText = nullptr;
  DuiLib::CControlUI* m_pSortRatio = nullptr;
  DuiLib::CControlUI* m_pRatioText = nullptr;
  DuiLib::CControlUI* m_pSortSwej = nullptr;

  std::vector<BlockMoneyFlowItem> m_vSwyjItems, m_vSwejItems, m_vStockItems;
  std::vector<BlockFlowRow> m_vSwejRows;
  std::vector<StockFlowRow> m_vStockRows;
  std::vector<TickRecord> m_vBigIn, m_vBigOut;
  double m_dSwejMax = 0, m_dStockMax = 0, m_dRatioMax = 0;
  int m_nFirstBigIn = -1, m_nFirstBigOut = -1, m_nFirstStock = -1, m_nFirstSwej = -1;
  int m_nPeriod = 1;
  int m_nSwejSortKey = money_flow::kValueDown;
  int m_nStockSortKey = money_flow::kValueDown;
  bool m_bSwejAscending = false, m_bNetInflowAscending = false, m_bRatioAscending = false;
  double m_dNetInflowFilter = money_flow::kNoFilter;
  double m_dRatioFilter = money_flow::kNoFilter;
  bool m_bRealTime = true;
  short m_sStockDataFlag = 0;
  std::string m_strSwyjCode, m_strSwejCode;
  std::string m_strSortType = "2";
  std::string m_strOrderType = "netTurnover";
  // One builder per item layout: the markup is parsed on the first row and each later row is
  // built again from the parsed tree.
  std::map<std::wstring, std::unique_ptr<DuiLib::CDialogBuilder>> builders_;
  std::function<void()> history_request_;
  platform::ThreadChecker thread_checker_;
};

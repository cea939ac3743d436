// MarketHuShenToolBlockHeatMapPanel: the sector heat map page (page type 54). The sectors of
// one block kind as tiles sized and coloured by their change; a click opens the sector's member
// map, a double click the sector's or the stock's detail page, and hovering a sector shows its
// members in the floating ranking window. A fold-out lists the leading concept sectors of the
// web service in a quote grid.
//
// The page holds no quote of its own: its controller keeps the full-market quotes flowing into
// the store while the page is shown (and its window is neither minimised nor hidden) and calls
// OnHqDataUpdate after each push; the page then rebuilds the map it shows from the store.
//
// Every control may be missing from a layout: whatever uses one checks it first.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data_center/blocks/block_records.h"
#include "data_center/store/market_code_info.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/tools/sector/block_quote_controllers.h"
#include "platform/sigslot/sigslot.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class CTreeMapUI;
class CGridCtrlUI;
class MarketBlockFloatingStockRankingFrame;

class MarketHuShenToolBlockHeatMapPanel : public page_kit::KitPageOn<page_kit::KitPage>,
                                          public sigslot::has_slots<sigslot::multi_threaded_local>,
                                          public IHqHeatMapHanlder,
                                          public DuiLib::INotifyUI {
 public:
  static constexpr uint16_t kType = 54;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_block_heatmap_panel.xml";
  // The block-kind words of the kind combo's entries, in entry order.
  static constexpr const char* kBlockKinds[] = {"SWYJHYBK", "HYBK", "CONCEPT", "DYBK", "FGBK"};
  // The leading sectors' category.
  static constexpr const wchar_t* kLeadingCategory = L"概念板块";

  explicit MarketHuShenToolBlockHeatMapPanel(const PageCreateContext& context);
  // |layout|: another layout (markup or a skin file) in place of the page's own, for tests.
  MarketHuShenToolBlockHeatMapPanel(const PageCreateContext& context, std::wstring layout);
  ~MarketHuShenToolBlockHeatMapPanel() override;

  // New full-market quotes are in the store.
  void OnHqDataUpdate() override;

  // Rebuilds the map that shows (sectors or members) from the store.
  void Refresh();
  void RequestLeadingBlocks();

  // State, for the tests.
  int block_type_index() const { return m_blockTypeIndex; }
  int indicator_index() const { return m_indicatorIndex; }
  int view_mode() const { return m_viewMode; }
  const std::string& current_block() const { return m_curBlockCode; }
  int64_t leading_request() const { return m_leadingBlockReqId; }
  MarketBlockHeatMapController& controller() { return *m_pController; }
  // Null until the first hover.
  MarketBlockFloatingStockRankingFrame* floating_window() const { return m_pFloatingFrame.get(); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override { return {}; }
  bool OnCreated() override;
  const wchar_t* CreateFailureText() const override { return L"[MarketBlockHeatMapPanel] 创建“板块热力”窗格失败！！！"; }
  void InitControls();
  void Notify(DuiLib::TNotifyUI& msg) override;

  void ShowSelections();
  void SetBlockType();
  void UpdateLegend();
  void BuildBlockHeatMap();
  void BuildStockHeatMap();
  void OnBlockTileClick(int id);
  void OnBlockTileDoubleClick(int id);
  void OnStockTileDoubleClick(int id);
  void OnBlockTileHover(const struct TreeMapSelection* hover);
  void OnButtonClick(const std::wstring& name);
  void OnGetLeadingBlock(bool ok, const data_web_signal::GetLeadingBlockRsp& rsp);
  void ShowLeadingBlocks();
  bool OnLeadingGridNotify(void* param);
  void OnMainWndState(int state, HWND window);
  void OpenTile(int id);
  void HideFloating();
  void ShowMapTab(int heat_item, int switch_item);

  template <class T = DuiLib::CControlUI>
  T* Find(const wchar_t* name) const;

  std::unique_ptr<MarketBlockFloatingStockRankingFrame> m_pFloatingFrame;
  DuiLib::CTabLayoutUI* m_pBlockStockSwitchTab = nullptr;
  DuiLib::CComboUI* m_pBlockTypeCombo = nullptr;
  DuiLib::CTabLayoutUI* m_pHeatmapTab = nullptr;
  CTreeMapUI* m_pBlockTreemap = nullptr;
  CTreeMapUI* m_pStockTreemap = nullptr;
  DuiLib::CControlUI* m_pBlockNameLabel = nullptr;
  DuiLib::CTabLayoutUI* m_pLeadingBlockTab = nullptr;
  CGridCtrlUI* m_pLeadingGrid = nullptr;
  std::unique_ptr<MarketBlockHeatMapController> m_pController;
  int m_blockTypeIndex = 0;
  int m_indicatorIndex = 1;
  int m_viewMode = 0;
  std::vector<data_center::BlockInfo> m_sectors;
  std::map<std::string, std::vector<data_center::BlockInfo>> m_subSectors;
  bool m_subSectorsLoaded = false;
  std::string m_curBlockCode;
  std::vector<data_center::StkNameInfo> m_members;
  int64_t m_leadingBlockReqId = 0;
  data_web_signal::GetLeadingBlockRsp m_leadingBlocks;
  bool m_notifying = false;
  // Cleared by the destructor: the kit stops the controller after this class's members are gone.
  std::shared_ptr<MarketHuShenToolBlockHeatMapPanel*> m_alive;
  ui_data::WebAnswerReceiver<data_web_signal::GetLeadingBlockRsp> m_leadingReceiver;
};

// Gives page type 54 its page.
void RegisterBlockHeatMapPage();

/*
 * Shows sectors as a heat map, switches to a map of one sector's members on a click, and opens a
 * ranking window for the tile under the mouse. SetBlockType loads the sector list, and Refresh
 * rebuilds whichever map m_viewMode names; data pushes, combo choices and tile clicks all end
 * there. The controller delivers those pushes between Start and Stop, which follow the page being
 * shown or hidden and the main window's state. Apart from this, a button sends a web request whose
 * reply fills a grid of leading sectors.
 */
#include "panels/market/tools/sector/block_heat_map_page.h"

#include <cwchar>
#include <utility>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/sector/block_floating_ranking_frame.h"
#include "panels/market/tools/sector/color_schemes.h"
#include "panels/market/tools/sector/heat_map_nodes.h"
#include "panels/market/tools/tool_stock_opener.h"
#include "shell/ui_signals.h"
#include "ui/controls/tree_map_ui.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/tool_pages/block_models.h"
#include "webapi/data_web.h"
#include "webapi/strategy_requests.h"
#include "win32/format.h"

namespace {

using data_web_signal::GetLeadingBlockRsp;

// heatmap_tab's items; block_stock_switch_tab's first two go with the first two.
constexpr int kHeatSectorMap = 0;
constexpr int kHeatMemberMap = 1;
constexpr int kHeatNothingToShow = 2;
// leading_block_tab's items.
constexpr int kHeatLeadingGrid = 0;
constexpr int kHeatLeadingWaiting = 1;
// The main window's states that stop the quotes: minimised, hidden.
constexpr int kHeatMinimised = 0;
constexpr int kHeatHidden = 3;
constexpr int kHeatLegendEntries = 9;

// Compares without regard to case; a null control matches nothing.
bool IsHeatControl(const DuiLib::CControlUI* control, const wchar_t* name) {
  return control && wcscasecmp(control->GetName().GetData(), name) == 0;
}

void SelectHeatTab(DuiLib::CTabLayoutUI* tab, int item) {
  if (tab) tab->SelectItem(item);
}

}  // namespace

MarketHuShenToolBlockHeatMapPanel::MarketHuShenToolBlockHeatMapPanel(const PageCreateContext& context)
    : MarketHuShenToolBlockHeatMapPanel(context, kLayout) {}

// The receiver's callback and the signal connection both hold this page, so they must not outlive
// it; the destructor disconnects the signals.
MarketHuShenToolBlockHeatMapPanel::MarketHuShenToolBlockHeatMapPanel(const PageCreateContext& context,
                                                                     std::wstring layout)
    : KitPageOn(context, std::move(layout)),
      m_pController(std::make_unique<MarketBlockHeatMapController>()),
      m_leadingReceiver(ui_data::web_answers::GetLeadingBlock{},
                        [this](bool ok, const GetLeadingBlockRsp& rsp) { OnGetLeadingBlock(ok, rsp); }) {
  GetMainWndStateSignal().connect(this, &MarketHuShenToolBlockHeatMapPanel::OnMainWndState);
}

MarketHuShenToolBlockHeatMapPanel::~MarketHuShenToolBlockHeatMapPanel() {
  // The order matters. Clearing the shared pointer first turns the show and hide callbacks into
  // no-ops, and taking the handler off before Stop keeps the controller from calling into a page
  // that is being torn down.
  if (m_alive) *m_alive = nullptr;
  if (m_notifying && GetManager()) GetManager()->RemoveNotifier(this);
  m_pFloatingFrame.reset();
  m_pController->SetHandler(nullptr);
  m_pController->Stop();
  disconnect_all();
}

// Searches below this page only, so a control of the same name elsewhere in the window is not
// picked up. Gives null without a manager, without a match, or when the control is of another
// type.
template <class T>
T* MarketHuShenToolBlockHeatMapPanel::Find(const wchar_t* name) const {
  DuiLib::CPaintManagerUI* manager = GetManager();
  return manager ? dynamic_cast<T*>(
                       manager->FindSubControlByName(const_cast<MarketHuShenToolBlockHeatMapPanel*>(this), name))
                 : nullptr;
}

bool MarketHuShenToolBlockHeatMapPanel::OnCreated() {
  InitControls();
  // Remembers whether the registration worked, so the destructor removes only a notifier that was
  // really added.
  if (GetManager()) m_notifying = GetManager()->AddNotifier(this);
  // The kit runs the hide after this class's members are gone when the page goes while shown;
  // the destructor has stopped the controller by then.
  m_alive = std::make_shared<MarketHuShenToolBlockHeatMapPanel*>(this);
  // The callbacks capture the shared pointer and not this, so they can still run after the
  // destructor has emptied it and then do nothing.
  Follow(
      [alive = m_alive] {
        if (MarketHuShenToolBlockHeatMapPanel* page = *alive) {
          page->ShowSelections();
          page->m_pController->Start();
        }
      },
      [alive = m_alive] {
        if (MarketHuShenToolBlockHeatMapPanel* page = *alive) {
          if (page->m_pBlockTreemap) page->m_pBlockTreemap->ResetHover();
          page->HideFloating();
          page->m_pController->Stop();
        }
      },
      m_alive);
  return true;
}

// The tree maps and tabs have to be found before the first Refresh, which writes to them.
// SetBlockType also comes before it, as the sector map is built from the list it loads. The
// leading-sector controls play no part in that first build, so they can follow.
void MarketHuShenToolBlockHeatMapPanel::InitControls() {
  m_pBlockStockSwitchTab = Find<DuiLib::CTabLayoutUI>(L"block_stock_switch_tab");
  m_pBlockTypeCombo = Find<DuiLib::CComboUI>(L"block_type_combo");
  m_pHeatmapTab = Find<DuiLib::CTabLayoutUI>(L"heatmap_tab");
  m_pBlockTreemap = Find<CTreeMapUI>(L"block_heat_treemap");
  m_pStockTreemap = Find<CTreeMapUI>(L"stock_heat_treemap");
  m_pBlockNameLabel = Find(L"label_block_name");
  m_pController->SetHandler(this);
  UpdateLegend();
  SetBlockType();
  Refresh();
  m_pLeadingBlockTab = Find<DuiLib::CTabLayoutUI>(L"leading_block_tab");
  m_pLeadingGrid = Find<CGridCtrlUI>(L"grid_leading_block");
  if (m_pLeadingGrid) {
    m_pLeadingGrid->OnNotify.Add(this, [this](void* param) { return OnLeadingGridNotify(param); });
    if (GridCtrl* inner = m_pLeadingGrid->GetGrid()) {
      inner->SetSortColumn(1, false);
      inner->SetDefaultSortColumn(1);
    }
  }
}

void MarketHuShenToolBlockHeatMapPanel::ShowSelections() {
  // A combo takes a selection only while its entries can show, so not before the first show.
  if (m_pBlockTypeCombo && m_pBlockTypeCombo->GetCurSel() != m_blockTypeIndex)
    m_pBlockTypeCombo->SelectItem(m_blockTypeIndex);
  auto* indicators = Find<DuiLib::CComboUI>(L"browse_indicators_combo");
  if (indicators && indicators->GetCurSel() != m_indicatorIndex) indicators->SelectItem(m_indicatorIndex);
}

void MarketHuShenToolBlockHeatMapPanel::OnHqDataUpdate() { Refresh(); }

void MarketHuShenToolBlockHeatMapPanel::Notify(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* sender = msg.pSender;
  bool ours = false;
  // A notifier hears from every control in the window, so the sender's parents are walked up to
  // see whether it lies in this page. A null sender ends the walk with ours still false, which is
  // why the code below can use sender without a test.
  for (DuiLib::CControlUI* c = sender; c && !ours; c = c->GetParent()) ours = c == this;
  if (!ours) return;
  const DuiLib::CDuiString& type = msg.sType;
  if (type == DUI_MSGTYPE_VISIBLESETED) {
    // Whatever showed or hid, the tile under the mouse is no longer known.
    if (m_pBlockTreemap) m_pBlockTreemap->ResetHover();
  } else if (type == DUI_MSGTYPE_ITEMSELECT && IsHeatControl(sender, L"block_type_combo")) {
    // For an item-select message wParam carries the index of the new entry.
    m_blockTypeIndex = static_cast<int>(msg.wParam);
    SetBlockType();
    Refresh();
  } else if (type == DUI_MSGTYPE_ITEMSELECT && IsHeatControl(sender, L"browse_indicators_combo")) {
    // The indicator changes how tiles are built but not which sectors there are, so the sector
    // list is not loaded again.
    m_indicatorIndex = static_cast<int>(msg.wParam);
    UpdateLegend();
    Refresh();
  } else if (type == DUI_MSGTYPE_CLICK && sender == m_pBlockTreemap) {
    OnBlockTileClick(static_cast<int>(msg.wParam));
  } else if (type == L"dbclick" && sender == m_pBlockTreemap) {
    OnBlockTileDoubleClick(static_cast<int>(msg.wParam));
  } else if (type == L"dbclick" && sender == m_pStockTreemap) {
    OnStockTileDoubleClick(static_cast<int>(msg.wParam));
  } else if (type == DUI_MSGTYPE_SELECTCHANGED && sender == m_pBlockTreemap) {
    OnBlockTileHover(reinterpret_cast<const TreeMapSelection*>(msg.wParam));
  } else if (type == DUI_MSGTYPE_CLICK) {
    // Clicks on the sector map were taken by their own branch above, since there wParam is a tile
    // id; what arrives here is told apart by the control's name.
    OnButtonClick(sender->GetName().GetData());
  }
}

void MarketHuShenToolBlockHeatMapPanel::SetBlockType() {
  // An index outside the table, such as -1 for no selection, leaves the previous sector list in
  // place.
  if (m_blockTypeIndex < 0 || m_blockTypeIndex >= static_cast<int>(std::size(kBlockKinds))) return;
  data_center::BlockFileData& files = data_center::CPTDBEngine::GetInstance()->Blocks();
  m_sectors.clear();
  files.GetBlks(kBlockKinds[m_blockTypeIndex], m_sectors);
  // Sub-sectors belong to the first kind alone and are read once; coming back to that kind later
  // reuses them.
  if (m_blockTypeIndex != 0 || m_subSectorsLoaded) return;
  for (const data_center::BlockInfo& sector : m_sectors) files.GetSWSubSectors(sector.code, m_subSectors[sector.code]);
  m_subSectorsLoaded = true;
}

// The numbers are the heatmap_tab items that ShowMapTab stores: 0 for the sector map, 1 for the
// member map. Any other mode builds nothing.
void MarketHuShenToolBlockHeatMapPanel::Refresh() {
  if (m_viewMode == 0) BuildBlockHeatMap();
  else if (m_viewMode == 1) BuildStockHeatMap();
}

void MarketHuShenToolBlockHeatMapPanel::ShowMapTab(int heat_item, int switch_item) {
  SelectHeatTab(m_pHeatmapTab, heat_item);
  // The empty item is not a mode. If 2 were stored, Refresh would build neither map and the page
  // would stay empty after data arrived.
  if (heat_item != kHeatNothingToShow) m_viewMode = heat_item;
  SelectHeatTab(m_pBlockStockSwitchTab, switch_item);
}

void MarketHuShenToolBlockHeatMapPanel::BuildBlockHeatMap() {
  // The sub-sector table is passed for the first kind only; it holds nothing about the sectors of
  // the others.
  std::vector<charts::TreeMapNode> nodes = heat_map::BuildSectorNodes(
      heat_map::StoreQuotes(), m_indicatorIndex, m_sectors, m_blockTypeIndex == 0 ? &m_subSectors : nullptr);
  if (nodes.empty()) {
    // The map keeps its old tiles behind the empty state.
    SelectHeatTab(m_pHeatmapTab, kHeatNothingToShow);
    // The tile that the ranking window belongs to is no longer in view.
    HideFloating();
    return;
  }
  // Selecting the tab on each successful build also brings the page back from the empty state once
  // there are nodes again.
  ShowMapTab(kHeatSectorMap, 0);
  if (m_pBlockTreemap) m_pBlockTreemap->SetNodes(nodes);
}

// Uses the members stored by the last tile click and leaves the tabs alone, as OnBlockTileClick
// has switched them already.
void MarketHuShenToolBlockHeatMapPanel::BuildStockHeatMap() {
  if (m_pStockTreemap) m_pStockTreemap->SetNodes(heat_map::BuildMemberNodes(heat_map::StoreQuotes(), m_indicatorIndex, m_members));
}

void MarketHuShenToolBlockHeatMapPanel::UpdateLegend() {
  // The legend describes the change indicator; with another one the labels stay as they are.
  if (m_indicatorIndex != heat_map::kChangeIndicator) return;
  // The labels take the entries from the largest fall to the largest rise.
  static const wchar_t* const kOrder[kHeatLegendEntries] = {L"-4%", L"-3%", L"-2%", L"-1%", L"0",
                                                         L"+1%", L"+2%", L"+3%", L"+4%"};
  const ColorLegend legend = HeatMapStockChgRateColorScheme::GetLegend();
  for (int i = 0; i < kHeatLegendEntries; ++i) {
    // These texts are the lookup keys, so they must equal the scheme's own entries exactly. Index
    // 0 pairs "-4%" with limit0_label and index 8 pairs "+4%" with limit8_label; a missing label
    // or entry is skipped.
    auto entry = legend.find(kOrder[i]);
    DuiLib::CControlUI* label = Find(platform::FormatW(L"limit%d_label", i).c_str());
    if (!label || entry == legend.end()) continue;
    label->SetText(entry->first.c_str());
    label->SetBkColor(entry->second);
  }
}

void MarketHuShenToolBlockHeatMapPanel::HideFloating() {
  if (m_pFloatingFrame) m_pFloatingFrame->Hide();
}

void MarketHuShenToolBlockHeatMapPanel::OnBlockTileClick(int id) {
  // This sets the view mode to the member map, so the Refresh at the end builds that map. The
  // members must be loaded before that Refresh for the same reason.
  ShowMapTab(kHeatMemberMap, 1);
  HideFloating();
  m_curBlockCode = data_center::SecurityIDToStock(id).code;
  m_members.clear();
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  store->GetBlockStockInfos(m_curBlockCode, m_members);
  data_center::structs::MarketCodeInfo info;
  if (m_pBlockNameLabel && store->GetMarketCodeInfo(heat_map::kSectorMarket, m_curBlockCode, info))
    m_pBlockNameLabel->SetText(AnsiToWide(info.sName).c_str());
  Refresh();
}

void MarketHuShenToolBlockHeatMapPanel::OpenTile(int id) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  // An id of 0 stands for no tile, as it does for hovering.
  if (!manager || id == 0) return;
  // The page's own window: a page in a secondary window opens the detail page there.
  HWND window = ::GetAncestor(manager->GetPaintWindow(), GA_ROOT);
  const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(id);
  market_tools::OpenToolStock(window ? FindPageTagHandler(window) : nullptr, market_tools::SectorPageOpenerRules(),
                              stock.market, stock.code);
}

void MarketHuShenToolBlockHeatMapPanel::OnBlockTileDoubleClick(int id) { OpenTile(id); }
void MarketHuShenToolBlockHeatMapPanel::OnStockTileDoubleClick(int id) { OpenTile(id); }

void MarketHuShenToolBlockHeatMapPanel::OnBlockTileHover(const TreeMapSelection* hover) {
  if (!hover) return;
  // The window is made at the first hover, when there is a paint window to parent it, and is then
  // kept for later tiles. Later hovers only move and refill it.
  if (!m_pFloatingFrame && GetManager())
    m_pFloatingFrame = std::make_unique<MarketBlockFloatingStockRankingFrame>(GetManager()->GetPaintWindow());
  if (!m_pFloatingFrame) return;
  // An id of 0 means the mouse is over no tile. The rectangle is passed on in the paint window's
  // client coordinates, which PlaceFor converts to screen ones.
  if (hover->id != 0) m_pFloatingFrame->ShowForBlock(hover->rect, hover->id);
  else m_pFloatingFrame->Hide();
}

void MarketHuShenToolBlockHeatMapPanel::OnButtonClick(const std::wstring& name) {
  if (name == L"lead_block_btn") {
    RequestLeadingBlocks();
  } else if (name == L"return_block_heat_btn") {
    // The sector map shows its last tiles until the next push rebuilds it.
    ShowMapTab(kHeatSectorMap, 0);
  } else if (name == L"unfold_lead_block_btn") {
    // Hiding the panel does not cancel a request; a reply that comes later still fills the grid,
    // ready for the next time the panel shows.
    if (DuiLib::CControlUI* layout = Find(L"lead_block_layout")) layout->SetVisible(false);
  }
}

void MarketHuShenToolBlockHeatMapPanel::RequestLeadingBlocks() {
  DuiLib::CControlUI* layout = Find(L"lead_block_layout");
  if (!layout) return;
  // Stays disabled until the matching reply comes, which keeps a second click from starting
  // another request meanwhile.
  if (DuiLib::CControlUI* button = Find(L"lead_block_btn")) button->SetEnabled(false);
  layout->SetVisible(true);
  SelectHeatTab(m_pLeadingBlockTab, kHeatLeadingWaiting);
  m_leadingBlocks.items.clear();
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  HttpRequestInfo request = strategy_requests::LeadingBlock(*web, kLeadingCategory);
  // Only the latest request's reply is taken.
  m_leadingBlockReqId = request.id;
  // Both ids are set before the request is sent, so even a reply that came at once would be
  // recognised.
  m_leadingReceiver.Expect(request.id);
  web->GetLeadingBlock(request);
}

void MarketHuShenToolBlockHeatMapPanel::OnGetLeadingBlock(bool ok, const GetLeadingBlockRsp& rsp) {
  // This test comes before the button is enabled, because an outdated reply says nothing about the
  // request still pending.
  if (rsp.id != m_leadingBlockReqId) return;
  if (DuiLib::CControlUI* button = Find(L"lead_block_btn")) button->SetEnabled(true);
  // A failure keeps the waiting item: the button asks again.
  if (!ok) return;
  SelectHeatTab(m_pLeadingBlockTab, kHeatLeadingGrid);
  m_leadingBlocks.extraText = rsp.extraText;
  m_leadingBlocks.items = rsp.items;
  ShowLeadingBlocks();
}

void MarketHuShenToolBlockHeatMapPanel::ShowLeadingBlocks() {
  if (!m_pLeadingGrid) return;
  // A new model is made for each reply and handed to the grid; the page keeps no pointer to it and
  // asks the grid for it when a row is opened.
  auto* model = new GridModelLeadingBlock;
  model->SetData(m_leadingBlocks.items);
  m_pLeadingGrid->SetDataModel(model, 1);
}

// Opens the stock of a row on a double click or the return key. Every path returns true, which
// lets other handlers of the same event run.
bool MarketHuShenToolBlockHeatMapPanel::OnLeadingGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !m_pLeadingGrid) return true;
  if (msg->sType != L"notify_grid_db_click" && msg->sType != L"notify_grid_vk_return") return true;
  // wParam is the row number; a row without user data, code or name is passed over.
  const auto row = std::static_pointer_cast<HQRowIndex>(m_pLeadingGrid->GetRowUserData(static_cast<int>(msg->wParam)));
  GridListDataModel* model = m_pLeadingGrid->GetDataModel();
  if (!row || row->code.empty() || row->name.empty() || !model) return true;
  std::vector<StockCodeItem> list;
  model->GetRowCodes(list, -1);
  const std::string code = WideToAnsi(row->code);
  // The stock is opened together with the grid's whole code list, so it has to be found in that
  // list first.
  if (GetStockIndexInList(row->market, code, list) < 0) return true;
  market_tools::OpenToolStock(GetDefaultPageTagHandler(), market_tools::SectorPageOpenerRules(), row->market, code,
                              &list);
  return true;
}

void MarketHuShenToolBlockHeatMapPanel::OnMainWndState(int state, HWND window) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager || !window) return;
  HWND paint = manager->GetPaintWindow();
  // The signal may concern another top-level window; only the one this page is painted in, or its
  // root, counts.
  if (paint != window && ::GetAncestor(paint, GA_ROOT) != window) return;
  // A hidden page was stopped by its hide callback and starts again when shown, so a window state
  // must not start it here.
  if (!IsVisible()) return;
  if (state == kHeatMinimised || state == kHeatHidden) {
    HideFloating();
    m_pController->Stop();
  } else {
    // Any other state leads here, so Start can be called while the controller is already running.
    m_pController->Start();
  }
}

// Links the page's type to its class, which lets the kit create the page from the type.
void RegisterBlockHeatMapPage() {
  page_kit::RegisterKitPage<MarketHuShenToolBlockHeatMapPanel>(MarketHuShenToolBlockHeatMapPanel::kType);
}

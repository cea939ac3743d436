/*
 * Shows which subgroups and board indexes rotate and lists the stocks of the checked ones. A
 * choice of date or period goes through Load to the controller, whose values come back in
 * OnKaWeiData; there the judge decides, the controls are coloured and rotating_ is filled. Checks
 * and the market filter ask for no new values: they only rebuild the list from the last rotating_
 * flags. OnCreated has to fill the id tables and set the handler before the first load.
 */
#include "panels/market/tools/rotation/kawei_page.h"

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/tool_pages/gene_position_models.h"

namespace {

// The two texts serve the index tiles and the foreign-capital subgroups alike; only the images
// differ, set 1 for tiles and set 2 for subgroups.
constexpr const wchar_t* kRotatingText = L"轮动中";
constexpr const wchar_t* kIdleText = L"轮空";
constexpr const wchar_t* kIndexRotatingImage = L"file='res/tool/kawei/block_rotation_bk_1.png' corner='10,1,1,1'";
constexpr const wchar_t* kIndexIdleImage = L"file='res/tool/kawei/block_bye_bk_1.png' corner='10,1,1,1'";
constexpr const wchar_t* kGroupRotatingImage = L"file='res/tool/kawei/block_rotation_bk_2.png' corner='2,2,2,2'";
constexpr const wchar_t* kGroupIdleImage = L"file='res/tool/kawei/block_bye_bk_2.png' corner='2,2,2,2'";
constexpr int kDateItemHeight = 30;
constexpr int kSortColumn = 2;

struct MarketOption {
  const wchar_t* name;
  int filter;
};
// Matched by control name in OnSelectChanged, so a new market needs an option of that name in the
// layout and a filter value.
constexpr MarketOption kMarketOptions[] = {
    {L"op_market_hushen_a", kawei::kFilterHuShenA}, {L"op_market_shanghai_a", kawei::kFilterShangHaiA},
    {L"op_market_shenzhen_a", kawei::kFilterShenZhenA}, {L"op_market_zxb", kawei::kFilterZxb},
    {L"op_market_cyb", kawei::kFilterCyb},           {L"op_market_kcb", kawei::kFilterKcb},
};

}  // namespace

const wchar_t MarketHuShenToolKaWeiPanel::kLayout[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_kawei_panel.xml";

DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolKaWeiPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(L"selectchanged", MarketHuShenToolKaWeiPanel::OnSelectChanged)
DUI_ON_MSGTYPE(L"itemselect", MarketHuShenToolKaWeiPanel::OnItemSelect)
DUI_ON_MSGTYPE(L"click", MarketHuShenToolKaWeiPanel::OnClick)
DUI_END_MESSAGE_MAP()

MarketHuShenToolKaWeiPanel::MarketHuShenToolKaWeiPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout), controller_(std::make_shared<CHsToolKaWeiController>()) {
  GetMainWndStateSignal().connect(this, &MarketHuShenToolKaWeiPanel::OnMainWndStateChanged);
}

// The controller is shared and may outlive the page, so its pointer back is cleared, and each
// listener or signal that would call into this object is removed first.
MarketHuShenToolKaWeiPanel::~MarketHuShenToolKaWeiPanel() {
  OnNotify.Remove(this);
  actions_.SetGrid(nullptr);
  disconnect_all();
  controller_->SetHandler(nullptr);
}

// All roles are optional: a layout without one of these controls leaves its pointer null, which is
// why each use tests it.
std::vector<page_kit::RoleBinding> MarketHuShenToolKaWeiPanel::Roles() {
  return {
      page_kit::OptionalRole("period", L"com_period", &com_period_),
      page_kit::OptionalRole("tab", L"tab_main", &tab_main_),
      page_kit::OptionalRole("grid", L"grid_stock", &grid_),
      page_kit::OptionalRole("time", L"layout_time", &layout_time_),
  };
}

// Searches below this page only, so equal names elsewhere in the window do not interfere. The cast
// is needed because DuiLib takes the parent as non-const.
DuiLib::CControlUI* MarketHuShenToolKaWeiPanel::ControlOf(const std::wstring& name) const {
  return m_pManager ? m_pManager->FindSubControlByName(const_cast<MarketHuShenToolKaWeiPanel*>(this), name.c_str())
                    : nullptr;
}

// Null both for a missing control and for one that is not an option.
DuiLib::COptionUI* MarketHuShenToolKaWeiPanel::OptionOf(const std::wstring& name) const {
  return dynamic_cast<DuiLib::COptionUI*>(ControlOf(name));
}

void MarketHuShenToolKaWeiPanel::FillIdTables() {
  const data_center::HotSectorGroupTables& tables = data_center::CPTDBEngine::GetInstance()->Blocks().hot_sector_groups();
  for (const kawei::SubgroupId& id : kawei::SubgroupIds()) {
    // Compared as the group file holds them: converted once here.
    const std::string name = WideToAnsi(id.subgroup);
    // Both tables are indexed by the id itself, so they need room up to index 46.
    subgroup_names_[id.id] = name;
    const auto sectors = tables.subgroups.find(name);
    // A subgroup the group file lacks gets an empty list, which OnKaWeiData later skips.
    subgroup_sectors_[id.id] =
        sectors == tables.subgroups.end() ? std::vector<data_center::structs::StkInfo>{} : sectors->second;
  }
}

bool MarketHuShenToolKaWeiPanel::OnCreated() {
  FillIdTables();
  controller_->SetHandler(this);
  actions_.SetGrid(grid_);
  OnNotify.Add(this, [this](void* param) {
    if (auto* msg = static_cast<DuiLib::TNotifyUI*>(param)) actions_.OnPageNotify(*msg);
    return true;
  });
  if (grid_ && GetManager()) {
    if (GridCtrl* inner = grid_->GetGrid()) {
      inner->SetDefaultSortColumn(kSortColumn);
      inner->SetSortColumn(kSortColumn, false);
    }
  }
  for (const kawei::SubgroupId& id : kawei::SubgroupIds()) {
    DuiLib::CControlUI* option = ControlOf(id.option);
    if (!option) {
      fw::log::LogWarning(L"[MarketHuShenToolKaWeiPanel] ctrl is null");
      continue;
    }
    // The tag carries the id to OnLayerOptionChanged, which reads it back instead of comparing 46
    // names.
    option->SetTag(static_cast<UINT_PTR>(id.id));
  }
  CHsToolKaWeiController* controller = controller_.get();
  Follow([controller] { controller->Start(); }, [controller] { controller->Stop(); }, controller_);
  // Set before the first load, because OnKaWeiData drops values that arrive while it is false.
  created_ = true;
  FillDateBox();
  return true;
}

void MarketHuShenToolKaWeiPanel::FillDateBox() {
  std::vector<std::vector<data_center::HotSectorRatio>> lists;
  data_center::CPTDBEngine::GetInstance()->Blocks().GetAllHotSectorRatioHis(lists);
  std::vector<int32_t> dates;
  for (const auto& list : lists) {
    // The list's first entry supplies the date for the whole list; an empty list has none and is
    // skipped.
    if (!list.empty()) dates.push_back(list.front().key);
  }
  if (!com_period_) {
    // DateBoxItems must give at least one item even for no dates, since its front is taken
    // unchecked here and below.
    date_ = kawei::DateBoxItems({}).front();
    Load();
    return;
  }
  // Emptied first, so that filling again does not double the dates.
  com_period_->RemoveAll();
  const std::vector<std::wstring> items = kawei::DateBoxItems(dates);
  for (const std::wstring& text : items) {
    auto* item = new DuiLib::CListLabelElementUI;
    item->SetText(text.c_str());
    item->SetFixedHeight(kDateItemHeight);
    // The box owns the item from here on and deletes it.
    com_period_->Add(item);
  }
  // The selection raises "itemselect", which loads; a box not shown yet refuses to select, so
  // the first load then takes the first item itself.
  if (!com_period_->SelectItem(0) || com_period_->GetCurSel() != 0) {
    date_ = items.front();
    Load();
  }
}

// Sends date and period together, so a caller updates the member it changes before calling.
void MarketHuShenToolKaWeiPanel::Load() { controller_->SetDateAndPeriod(date_, period_); }

void MarketHuShenToolKaWeiPanel::OnItemSelect(DuiLib::TNotifyUI& msg) {
  // The second test matters when the box is missing: a null sender would otherwise equal the null
  // box.
  if (msg.pSender == com_period_ && com_period_) OnDateSelected();
}

void MarketHuShenToolKaWeiPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"import_pick_visual_btn") return actions_.OnImportClick(list_.shown());
  for (const kawei::IndexTile& tile : kawei::IndexTiles()) {
    if (name == tile.label) return OnIndexLabelClick(tile);
  }
}

void MarketHuShenToolKaWeiPanel::OnIndexLabelClick(const kawei::IndexTile& tile) {
  data_center::structs::MarketCodeInfo info;
  // The tile holds only market and code; the name needed for opening comes from the store, and an
  // index unknown there opens nothing.
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(tile.market, tile.code, info)) return;
  // The five indexes of the tiles, in their order, are the paging list.
  std::vector<StockCodeItem> indexes;
  for (const kawei::IndexTile& each : kawei::IndexTiles()) {
    indexes.push_back(StockCodeItem{static_cast<uint16_t>(each.market), AnsiToWide(each.code)});
  }
  actions_.OpenStockFromList(tile.market, tile.code, info.sName, indexes, false, false, false);
}

void MarketHuShenToolKaWeiPanel::OnDateSelected() {
  // The selected item's own text: the box's may not follow it before the box is laid out.
  DuiLib::CControlUI* item = com_period_ ? com_period_->GetItemAt(com_period_->GetCurSel()) : nullptr;
  date_ = item ? item->GetText().GetData() : std::wstring();
  Load();
}

void MarketHuShenToolKaWeiPanel::OnOptionDay() {
  if (layout_time_) layout_time_->SetVisible(false);
  // The whole day is period 3, the same value the fourth time option gives.
  period_ = 3;
  Load();
}

void MarketHuShenToolKaWeiPanel::OnOptionHour() {
  if (layout_time_) layout_time_->SetVisible(true);
  std::vector<bool> selected;
  for (int i = 1; i <= 4; ++i) {
    DuiLib::COptionUI* option = OptionOf(L"option_time_" + std::to_wstring(i));
    selected.push_back(option && option->IsSelected());
  }
  const std::optional<int> period = kawei::HourPeriod(selected);
  // With no period to be had from the time options the previous one stays and nothing is loaded.
  if (!period) return;
  period_ = *period;
  Load();
}

void MarketHuShenToolKaWeiPanel::OnOptionTime(int period) {
  period_ = period;
  Load();
}

void MarketHuShenToolKaWeiPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  // Options can report changes while the layout is still being built, before the tables and tags
  // exist.
  if (!created_ || !msg.pSender) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  if (name == L"option_hour") return OnOptionHour();
  if (name == L"option_day") return OnOptionDay();
  for (int i = 1; i <= 4; ++i) {
    // Options are numbered from 1 and periods from 0: option_time_1 loads period 0, option_time_4
    // period 3.
    if (name == L"option_time_" + std::to_wstring(i)) {
      // Only the newly selected time of the group chooses.
      if (option && option->IsSelected()) OnOptionTime(i - 1);
      return;
    }
  }
  for (const kawei::ThemeOption& theme : kawei::ThemeOptions()) {
    if (name == theme.option) return OnThemeOption(theme, option);
  }
  for (const MarketOption& market : kMarketOptions) {
    if (name == market.name) {
      if (option && option->IsSelected()) OnMarketFilter(market.filter);
      return;
    }
  }
  // What no name matched is tried as a layer option, recognised by its tag.
  OnLayerOptionChanged(msg.pSender);
}

void MarketHuShenToolKaWeiPanel::OnThemeOption(const kawei::ThemeOption& theme, DuiLib::COptionUI* option) {
  if (!option) return;
  const bool selected = option->IsSelected();
  for (int id : checks_.OnThemeOption(theme, selected)) {
    // Ids start at 1 and the vector at 0, so id 8 is element 7.
    DuiLib::COptionUI* layer = OptionOf(kawei::SubgroupIds()[id - 1].option);
    // Selected raises the layer's own change here, which reaches OnLayerOptionChanged and
    // refreshes the list. Layers already in the wanted state are passed over.
    if (layer && layer->IsSelected() != selected) layer->Selected(selected);
  }
}

void MarketHuShenToolKaWeiPanel::OnLayerOptionChanged(DuiLib::CControlUI* sender) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(sender);
  if (!option) return;
  const int id = static_cast<int>(sender->GetTag());
  bool theme_selected = false;
  // False ends the handling before any refresh; otherwise theme_selected now holds the state the
  // theme option should show.
  if (!checks_.OnLayerOption(id, option->IsSelected(), theme_selected)) return;
  RefreshStockList();
  const kawei::ThemeOption* theme = kawei::ThemeOfId(id);
  DuiLib::COptionUI* theme_option = theme ? OptionOf(theme->option) : nullptr;
  // Set without its own change: that is the theme's answer to a user's choice, not one.
  if (theme_option && theme_option->IsSelected() != theme_selected) theme_option->Selected(theme_selected, false);
}

void MarketHuShenToolKaWeiPanel::OnMarketFilter(int filter) {
  market_filter_ = filter;
  RefreshStockList();
}

void MarketHuShenToolKaWeiPanel::OnKaWeiData(const std::vector<KaWeiValueItem>& values) {
  // Until a composite has been seen there is nothing to compare with, and the page keeps what it
  // shows.
  if (!created_ || !judge_.Take(values)) return;
  for (const KaWeiValueItem& item : values) {
    // The composite is the yardstick and has no tile. A missing value leaves its tile as it was
    // instead of showing it idle.
    if ((item.market == 1 && item.code == "000001") || item.value == kawei::kNoValue) continue;
    for (const kawei::IndexTile& tile : kawei::IndexTiles()) {
      // Tiles match on market and code, whereas the subgroups below are judged by code alone.
      if (tile.market != item.market || tile.code != item.code) continue;
      auto* status = dynamic_cast<DuiLib::CLabelUI*>(ControlOf(tile.status));
      if (!status) continue;
      // Equality counts as rotating: with the composite at 1.2, a tile at 1.2 rotates and one at
      // 1.1 is idle.
      const bool rotates = judge_.Rotates(item.value);
      status->SetText(rotates ? kRotatingText : kIdleText);
      status->SetBkImage(rotates ? kIndexRotatingImage : kIndexIdleImage);
    }
  }
  for (const kawei::SubgroupId& id : kawei::SubgroupIds()) {
    const auto& sectors = subgroup_sectors_[id.id];
    // Without sectors there is nothing to judge, so the flag and the colours keep their earlier
    // state.
    if (sectors.empty()) continue;
    const bool rotates = judge_.SubgroupRotates(sectors);
    // Stored before any control is looked up, so the stock list is right even where the layout
    // lacks the option.
    rotating_[id.id] = rotates;
    DuiLib::COptionUI* option = OptionOf(id.option);
    if (id.id <= 4) {
      if (auto* status = dynamic_cast<DuiLib::CLabelUI*>(ControlOf(id.status))) {
        status->SetText(rotates ? kRotatingText : kIdleText);
        status->SetBkImage(rotates ? kGroupRotatingImage : kGroupIdleImage);
      }
      if (option) {
        const DWORD colour = rotates ? kawei::kGroupRotatingBk : kawei::kGroupIdleBk;
        option->SetBkColor(colour);
        option->SetSelectedBkColor(colour);
      }
      continue;
    }
    kawei::LayerColours colours;
    // Names from id 5 on end in a layer name, such as 金融开放-核心层 for id 5, and that word selects the
    // colours.
    if (!kawei::ColoursOfLayer(id.subgroup, rotates, colours)) continue;
    if (option) {
      option->SetBkColor(colours.option_bk);
      option->SetSelectedBkColor(colours.option_selected_bk);
    }
    if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(ControlOf(id.label))) label->SetTextColor(colours.label_text);
  }
  // Runs once after the loop, when the flags of all subgroups belong to the same values set.
  RefreshStockList();
}

void MarketHuShenToolKaWeiPanel::RefreshStockList() {
  const kawei::StockList::Change change = list_.Refresh(rotating_, checks_.all(), market_filter_, subgroup_names_,
                                                        subgroup_sectors_, kawei::StoreStockListSources());
  // An unchanged list touches neither tab nor focus, so new values do not take the focus away from
  // the user.
  if (change == kawei::StockList::Change::kUnchanged) return;
  if (change == kawei::StockList::Change::kEmpty) {
    // Page 0 of the tab stands for an empty list, page 1 holds the grid.
    if (tab_main_) tab_main_->SelectItem(0);
    return;
  }
  if (tab_main_) tab_main_->SelectItem(1);
  if (!grid_) return;
  if (GetManager()) GetManager()->SetFocus(grid_);
  if (auto* model = dynamic_cast<GridModelKaWeiStock*>(grid_->GetDataModel())) {
    model->SetData(list_.rows());
    // The cells were cached for the previous rows, so the cache has to go before the grid
    // refreshes.
    model->ClearCache();
    if (GridCtrl* inner = grid_->GetGrid()) inner->Refresh();
    return;
  }
  // Reached when the grid has no model of this type yet; later lists reuse the one made here.
  auto* model = new GridModelKaWeiStock;
  fw::log::LogInfo(L"GridModelKaWeiStock::GridModelKaWeiStock|***GridModelStaffStock():%p", static_cast<void*>(model));
  model->SetData(list_.rows());
  grid_->SetDataModel(model, 1);
  // The model is made after the page was shown, so it is told the current visibility here.
  model->SetVisible(IsVisible());
}

void MarketHuShenToolKaWeiPanel::OnMainWndStateChanged(int state, HWND window) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  // The signal carries the window it concerns; a page in another window ignores it, and so does a
  // hidden page, whose quotes must not be started.
  if (!manager || manager->GetPaintWindow() != window || !IsVisible()) return;
  // States 0 and 3 stop the quotes and any other starts them; repeats do no harm, as the
  // controller registers and releases only once.
  if (state == 0 || state == 3) {
    controller_->Stop();
  } else {
    controller_->Start();
  }
}

void RegisterKaWeiPage() { page_kit::RegisterKitPage<MarketHuShenToolKaWeiPanel>(MarketHuShenToolKaWeiPanel::kType); }

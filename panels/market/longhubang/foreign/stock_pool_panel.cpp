/*
 * Shows one quarter's foreign-capital stocks in a grid, with charts and holders for the selected
 * row. The core handles the quarter and its files and works through three hooks, which empty
 * stocks_, fill it from the file's XML and rebuild the grid; choosing another pool rebuilds from
 * the same map without reading again. Grid notifications lead to the summary, the detail page, the
 * quote menu or the watch-list, and a menu choice comes back as a notification of the page itself.
 * Successful watch-list changes only redraw the rows.
 */
#include "panels/market/longhubang/foreign/stock_pool_panel.h"

#include <cstdio>
#include <utility>

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "panels/market/common/foreign_stat_files.h"
#include "panels/market/longhubang/foreign/pool_rows.h"
#include "platform/respack/string_bundle.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/controls/show_menu_hq.h"
#include "ui/grid/controls/stock_detail_opening.h"
#include "ui/grid/controls/zxg_refusal.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/tool_pages/fund_pool_models.h"

namespace longhubang_foreign {

namespace {

// The position in this array is the pool number given to SelectPool, so the order must stay
// holding, adding, entering.
constexpr const wchar_t* kPoolOptions[3] = {L"op_foreign_posotion_pool", L"op_foreign_add_pool",
                                            L"op_foreign_enter_pool"};
constexpr int kPoolSortColumn = 2;
constexpr int kPoolIconWarning = 3;
constexpr int kZxgFull = 5;
constexpr int kZxgFailed = 2;

// Slots count from 0 and the file names from 1: slot 0 reads foreign_s1_time.xml.
std::string TimeFileName(int slot) { return "foreign_s" + std::to_string(slot + 1) + "_time.xml"; }

}  // namespace

// The watch-list changes reach the page through this, so that the page's slots go with it.
class MarketHuShenToolForeignStockPoolPanel::Signals : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  explicit Signals(MarketHuShenToolForeignStockPoolPanel* page) : page_(page) {
    GetZxgStockChangedSignal().connect(this, &Signals::OnZxg);
  }
  // Disconnects before the object goes, so a later watch-list change cannot call through page_
  // into a destroyed page.
  ~Signals() override { disconnect_all(); }

 private:
  void OnZxg(int kind, int extra, int plate) { page_->OnZxgStockChanged(kind, extra, plate); }
  // Not owned: the page holds this object in signals_ and so outlives it.
  MarketHuShenToolForeignStockPoolPanel* page_;
};

DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolForeignStockPoolPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, MarketHuShenToolForeignStockPoolPanel::OnItemSelect)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketHuShenToolForeignStockPoolPanel::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketHuShenToolForeignStockPoolPanel::OnClick)
DUI_END_MESSAGE_MAP()

MarketHuShenToolForeignStockPoolPanel::MarketHuShenToolForeignStockPoolPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout),
      core_(season_pool::SeasonFiles{market_common::kForeignStatFamily, "Foreign_New_Query_Date.xml",
                                     L"MarketHuShenToolForeignStockPoolPanel", &DataFileName, &TimeFileName},
            season_pool::SeasonHooks{[this] { stocks_.clear(); },
                                     [this](int, const std::wstring& xml) {
                                       // The file is read straight into stocks_. That map is
                                       // declared before core_, so it still exists while core_ is
                                       // being destroyed.
                                       market_common::ReadCirStockStatFile(xml, stocks_);
                                     },
                                     [this] { ShowPoolGrid(); }}) {}

MarketHuShenToolForeignStockPoolPanel::~MarketHuShenToolForeignStockPoolPanel() = default;

// The three holder lists are named in the order of the pool numbers.
std::vector<page_kit::RoleBinding> MarketHuShenToolForeignStockPoolPanel::Roles() {
  return core_.Roles(
      {L"tab_foreign_summary", {L"list_foreign_position", L"list_foreign_add", L"list_foreign_enter"}});
}

// The notification handlers and the watch-list signal are attached before Start, so whatever Start
// sets off already finds them in place.
bool MarketHuShenToolForeignStockPoolPanel::OnCreated() {
  SetName(L"market_stock_pick_fund_container");
  if (CGridCtrlUI* grid = core_.grid())
    grid->OnNotify.Add(this, [this](void* param) { return OnGridNotify(param); });
  OnNotify.Add(this, [this](void* param) { return OnPageNotify(param); });
  signals_ = std::make_unique<Signals>(this);
  core_.Start(this, this, kPoolSortColumn);
  return true;
}

DuiLib::CControlUI* MarketHuShenToolForeignStockPoolPanel::CreateControl(const wchar_t* class_name) {
  return season_pool::SeasonPoolCore::CreateChart(class_name);
}

// Year 2024 and quarter 3 give foreign2024-S3.xml.gz. Two ints of the greatest length make 38
// characters, so the buffer of 64 is enough.
std::string MarketHuShenToolForeignStockPoolPanel::DataFileName(const data_web_signal::CirHolderSeason& season) {
  char name[64];
  std::snprintf(name, sizeof name, "foreign%d-S%d.xml.gz", season.year, season.quarter);
  return name;
}

void MarketHuShenToolForeignStockPoolPanel::SelectPool(int pool) {
  // The pool already shown is left alone, which spares a rebuild of the grid; a number outside 0
  // to 2 is ignored.
  if (pool < 0 || pool > 2 || pool == pool_) return;
  pool_ = pool;
  ShowPoolGrid();
}

// Makes a new model each time and hands it to the core, keeping no pointer to it. The rows are the
// whole quarter whichever pool is chosen; pool_ goes to the model with them, so the difference
// between the pools is made there. With stocks_ empty the model simply gets no rows.
void MarketHuShenToolForeignStockPoolPanel::ShowPoolGrid() {
  auto* model = new GridModelForeignPoolStock;
  model->SetData(ForeignPoolRows(stocks_), pool_);
  core_.ShowGrid(model, 2);
}

// Redraws the present rows without building a new model. The cache is dropped first, since
// repainting alone could show the old cell contents again.
void MarketHuShenToolForeignStockPoolPanel::RefreshGrid() {
  CGridCtrlUI* grid = core_.grid();
  if (!grid) return;
  if (GridListDataModel* model = grid->GetDataModel()) model->ClearCache();
  grid->Invalidate();
}

// The map is keyed by security id, so code and market are joined into one before the search. A
// stock that is not in the quarter still goes to the core, with null for its holders. The pointer
// passed for a found one aims into stocks_, which the next load of a quarter empties.
void MarketHuShenToolForeignStockPoolPanel::ShowStockSummary(int16_t market, const std::string& code) {
  const auto found = stocks_.find(data_center::ToSecurityID(code, market));
  core_.ShowHolders(market, code, found == stocks_.end() ? nullptr : &found->second.cirHolderTotal, pool_);
}

void MarketHuShenToolForeignStockPoolPanel::ImportToVisualPick() {
  // Every stock of the quarter, whichever pool is shown.
  std::vector<data_center::structs::StkInfo> stocks;
  stocks.reserve(stocks_.size());
  for (const auto& [id, stock] : stocks_) {
    (void)id;
    stocks.push_back({stock.market, stock.code});
  }
  core_.ImportToVisualPick(stocks);
}

// Asks first whether the stock is in any plate, for which -1 stands, and then acts on the result
// of the addition: 0 redraws the grid, a full list shows a message box and a failure is only
// logged. Other results change nothing on screen.
void MarketHuShenToolForeignStockPoolPanel::AddToWatchList(int16_t market, const std::string& code) {
  IGridWatchList* watch_list = GetGridWatchList();
  const std::wstring wide = AnsiToWide(code);
  if (!watch_list || watch_list->IsInZxg(market, wide, -1)) return;
  const int result = watch_list->AddToZxg(market, wide, 0);
  if (result == kZxgFull) {
    DuiLib::CPaintManagerUI* manager = GetManager();
    ShowMsgBox(manager ? manager->GetPaintWindow() : nullptr, StringBundle::GetText(L"IDR_MSGBOX_CATION_STR").c_str(),
               nullptr, StringBundle::GetText(L"IDR_TIP_ZXG_NUM_MAX").c_str(), 0, kPoolIconWarning);
  } else if (result == kZxgFailed) {
    fw::log::LogError(L"[MarketHuShenToolStockRadarPanel] AddStockByInsertKey添加自选失败... market[%d], code[%s].",
                      static_cast<int>(market), wide);
  } else if (result == 0) {
    RefreshGrid();
  }
}

// The counterpart of AddToWatchList: a stock in no plate is left alone, success redraws the grid
// and a failure is only logged, with no message box.
void MarketHuShenToolForeignStockPoolPanel::DelFromWatchList(int16_t market, const std::string& code) {
  IGridWatchList* watch_list = GetGridWatchList();
  const std::wstring wide = AnsiToWide(code);
  if (!watch_list || !watch_list->IsInZxg(market, wide, -1)) return;
  const int result = watch_list->DelFromZxg(market, wide, 0);
  if (result == kZxgFailed) {
    fw::log::LogError(L"[MarketHushenHangqingBaojiaPanel] DeleteStockByDeleteKey删除自选失败... market[%d], code[%s].",
                      static_cast<int>(market), wide);
  } else if (result == 0) {
    RefreshGrid();
  }
}

void MarketHuShenToolForeignStockPoolPanel::OpenStockDetail(const HQRowIndex& row, DetailKey key) {
  // A row needs both code and name to be opened, and the grid's model must exist because it is
  // passed on below.
  if (row.code.empty() || row.name.empty() || !grid() || !grid()->GetDataModel()) return;
  // GA_ROOT gives the top-level window above the page's own, and the handler is looked up by that
  // window. If none is found there, the default handler is used.
  HWND window = GetManager() ? ::GetAncestor(GetManager()->GetPaintWindow(), GA_ROOT) : nullptr;
  global::IPageTagHandler* handler = FindPageTagHandler(window);
  if (!handler) handler = GetDefaultPageTagHandler();
  OpenDetailOverRows(grid()->GetDataModel(), handler, row.market, WideToAnsi(row.code), WideToAnsi(row.name), key);
}

// Collects copies of the selected rows for the menu, while the clicked row supplies the stock the
// menu is opened for. Rows without user data are skipped.
void MarketHuShenToolForeignStockPoolPanel::ShowMenu(const HQRowIndex& row, POINT at) {
  std::vector<HQRowIndex> selected;
  if (GridCtrl* inner = grid()->GetGrid()) {
    std::vector<int> rows;
    inner->GetSelectRows(rows);
    for (int r : rows) {
      if (auto each = std::static_pointer_cast<HQRowIndex>(grid()->GetRowUserData(r))) selected.push_back(*each);
    }
  }
  IGridWatchList* watch_list = GetGridWatchList();
  std::vector<GridMenuPlate> groups;
  // Plates are offered only for a stock that is in none yet; otherwise the list of groups stays
  // empty.
  if (watch_list && !watch_list->IsInZxg(row.market, row.code, -1)) {
    // The default plate first, by its own name, then the user's plates.
    const std::vector<ZxgPlateInfo> plates = watch_list->GetPlateList();
    // Two passes put the default plate in front wherever the service lists it, and the break takes
    // only the first of kind 0. Plates A (kind 1), D (kind 0), B (kind 1) come out as 默认, A, B.
    for (const ZxgPlateInfo& plate : plates) {
      if (plate.kind == 0) {
        groups.push_back({L"默认", plate.plate_id});
        break;
      }
    }
    for (const ZxgPlateInfo& plate : plates) {
      if (plate.kind == 1) groups.push_back({plate.name, plate.plate_id});
    }
  }
  ShowMenuHQWithGroups(this, row.market, WideToAnsi(row.code), WideToAnsi(row.name), at.x, at.y, selected,
                       std::move(groups));
}

// Handles the command sent back by the quote menu: wParam points to the selected rows and lParam
// to the command. Opening the detail uses the single stock named in the command, while adding and
// removing apply to all the rows. Other commands are ignored.
void MarketHuShenToolForeignStockPoolPanel::OnMenuCommand(const DuiLib::TNotifyUI& msg) {
  const auto* rows = reinterpret_cast<const std::vector<HQRowIndex>*>(msg.wParam);
  const auto* command = reinterpret_cast<const GridMenuCommand*>(msg.lParam);
  if (!rows || !command) return;
  if (command->command == L"menu_check") {
    HQRowIndex row;
    row.market = static_cast<short>(command->market);
    row.code = AnsiToWide(command->code);
    row.name = AnsiToWide(command->name);
    OpenStockDetail(row, DetailKey::kNone);
    return;
  }
  const bool add = command->command == L"menu_add";
  if (!add && command->command != L"menu_delete") return;
  if (!grid()) {
    fw::log::LogInfo(add ? L"[MarketHushenHangqingBaojiaPanel] menu_add m_pGrid是空的"
                         : L"[MarketHushenHangqingBaojiaPanel] menu_delete m_pGrid是空的");
    return;
  }
  // A change is dropped with a log line, and no message to the user, when the grid is hidden, just
  // as when it is missing.
  if (!grid()->IsVisible()) {
    fw::log::LogInfo(add ? L"[MarketHushenHangqingBaojiaPanel] menu_add m_pGrid的IsVisible是false"
                         : L"[MarketHushenHangqingBaojiaPanel] menu_delete m_pGrid的IsVisible是false");
    return;
  }
  IGridWatchList* watch_list = GetGridWatchList();
  if (!watch_list) return;
  std::vector<ZxgStockItem> items;
  for (const HQRowIndex& row : *rows) items.push_back(ZxgStockItem{row.market, WideToAnsi(row.code)});
  // An addition goes to the plate chosen in the menu; a removal names no plate.
  const int result = add ? watch_list->AddToZxgBatchEx(items, command->plate_id) : watch_list->DelFromZxgBatchEx(items);
  if (result == 0) {
    RefreshGrid();
    return;
  }
  // A refusal says why, for an addition as for a removal.
  DuiLib::CPaintManagerUI* manager = GetManager();
  ShowZxgRefusal(result, manager ? manager->GetPaintWindow() : nullptr);
}

void MarketHuShenToolForeignStockPoolPanel::OnZxgStockChanged(int kind, int extra, int plate) {
  (void)extra;
  (void)plate;
  // Changes of other kinds leave the grid as it is.
  if (kind == 0) RefreshGrid();
}

void MarketHuShenToolForeignStockPoolPanel::OnItemSelect(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  // The index of the chosen entry is used directly as the quarter slot, so the entries of both
  // controls must follow the order of the slots.
  if (name == L"com_period" || name == L"com_dir") SelectSeason(static_cast<int>(msg.wParam));
}

void MarketHuShenToolForeignStockPoolPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  for (int pool = 0; pool < 3; ++pool) {
    if (name == kPoolOptions[pool]) {
      SelectPool(pool);
      return;
    }
  }
}

void MarketHuShenToolForeignStockPoolPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  if (name == L"import_pick_visual_btn") {
    ImportToVisualPick();
  } else if (name == L"retry_load") {
    Retry();
  }
}

// Takes only what the page itself sent and passes over notifications of its children. The result
// is true in every case, which in DuiLib lets the handlers attached after this one run.
bool MarketHuShenToolForeignStockPoolPanel::OnPageNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this) return true;
  if (msg->sType == L"gridlist_menu") {
    OnMenuCommand(*msg);
  } else if (msg->sType == season_pool::SeasonPoolCore::kFocusNotify) {
    core_.OnFocusNotify();
  }
  return true;
}

bool MarketHuShenToolForeignStockPoolPanel::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != grid()) return true;
  // wParam is the row number. The cast is not checked at run time and relies on the model keeping
  // HQRowIndex as its row data. The shared pointer holds the row until the end of this method,
  // even if a handler below changes the grid.
  const auto row = std::static_pointer_cast<HQRowIndex>(grid()->GetRowUserData(static_cast<int>(msg->wParam)));
  // A message whose row has no data or no code stops here, so the actions below can count on a
  // code.
  if (!row || row->code.empty()) return true;
  const std::wstring type = msg->sType.GetData();
  const std::string code = WideToAnsi(row->code);
  // Selecting a row only updates the charts and holders; a double click or Enter opens the stock,
  // and the function keys open it with their own DetailKey.
  if (type == L"notify_grid_select") {
    ShowStockSummary(row->market, code);
  } else if (type == L"notify_grid_db_click" || type == L"notify_grid_vk_return") {
    OpenStockDetail(*row, DetailKey::kNone);
  } else if (type == L"notify_grid_vk_f1") {
    OpenStockDetail(*row, DetailKey::kF1);
  } else if (type == L"notify_grid_vk_f10") {
    OpenStockDetail(*row, DetailKey::kF10);
  } else if (type == L"notify_grid_vk_f5") {
    OpenStockDetail(*row, DetailKey::kF5);
  } else if (type == L"notify_grid_right_click") {
    ShowMenu(*row, msg->ptMouse);
  } else if (type == L"notify_grid_vk_insert") {
    AddToWatchList(row->market, code);
  } else if (type == L"notify_grid_vk_delete") {
    DelFromWatchList(row->market, code);
  }
  return true;
}

}  // namespace longhubang_foreign

/*
 * Turns the stock list's grid events and the page's own notifications into opening stocks,
 * watch-list changes and message boxes. Grid events arrive through the listener SetGrid installs,
 * while the quote menu's answer comes back later as a page notification handled in OnPageNotify.
 * Both ways of opening end in OpenStockFromList, which chooses the detail page by the type the
 * store gives for the code. A successful add by key or a successful delete redraws the grid, since
 * its cells show watch-list membership.
 */
#include "panels/market/tools/rotation/kawei_list_actions.h"

#include <initializer_list>
#include <memory>
#include <utility>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/respack/string_bundle.h"
#include "shell/page_tag_handler.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/control_holder.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/controls/zxg_refusal.h"
#include "ui/grid_models/grid_model_hq_base.h"

namespace kawei {

namespace {

// What the detail page is told it was opened from: a tool page.
constexpr int kToolSource = 18;
// The plate that the Insert and Delete keys work on; the menu's add brings its own plate id
// instead.
constexpr int kKeyPlate = 0;
// Watch-list results as the key handlers read them: 5 shows the limit message, 2 is only logged, 0
// redraws the grid, and other codes pass silently.
constexpr int kPlateFull = 5;
constexpr int kAddFailed = 2;
constexpr int kWarningIcon = 3;
constexpr int kErrorIcon = 4;

// Both ends of a range count, so {1, 1} matches the single type 1.
bool In(int16_t type, std::initializer_list<std::pair<int16_t, int16_t>> ranges) {
  for (const auto& [first, last] : ranges) {
    if (type >= first && type <= last) return true;
  }
  return false;
}

}  // namespace

ListActions::ListActions(DuiLib::CControlUI* page)
    : page_(page),
      menu_(&ShowMenuHQ),
      box_([](HWND owner, const std::wstring& body, int icon) {
        const std::wstring title = StringBundle::GetText(L"IDR_MSGBOX_CATION_STR");
        ShowMsgBox(owner, title.c_str(), nullptr, body.c_str(), 0, icon);
      }) {}

// The listener captures this object, so it has to leave the grid first. The grid must still exist
// here unless SetGrid(nullptr) was called before, as the page's destructor does.
ListActions::~ListActions() { SetGrid(nullptr); }

void ListActions::SetGrid(CGridCtrlUI* grid) {
  // Leaving the old grid first also keeps a second call with the same grid from listening twice.
  if (grid_) grid_->OnNotify.Remove(this);
  grid_ = grid;
  if (grid_) grid_->OnNotify.Add(this, [this](void* param) { return OnGridNotify(param); });
}

std::vector<StockCodeItem> ListActions::ListedStocks() const {
  std::vector<StockCodeItem> list;
  if (GridListDataModel* model = grid_ ? grid_->GetDataModel() : nullptr) model->GetRowCodes(list, 0);
  return list;
}

std::vector<HQRowIndex> ListActions::SelectedRows() const {
  std::vector<HQRowIndex> rows;
  std::vector<int> selected;
  if (grid_ && grid_->GetGrid()) grid_->GetGrid()->GetSelectRows(selected);
  for (int index : selected) {
    // The grid hands out untyped row data and this cast checks nothing, so the grid's model must
    // store HQRowIndex. Rows without data are left out.
    if (const auto row = std::static_pointer_cast<HQRowIndex>(grid_->GetRowUserData(index))) rows.push_back(*row);
  }
  return rows;
}

void ListActions::RefreshGrid() {
  if (!grid_) return;
  // The watch-list colour of codes and names lives in the model's cells.
  if (GridListDataModel* model = grid_->GetDataModel()) model->ClearCache();
  grid_->Invalidate();
}

void ListActions::ShowBox(const std::wstring& body, int icon) {
  DuiLib::CPaintManagerUI* manager = page_ ? page_->GetManager() : nullptr;
  // Without a manager the box still opens, only without an owner window.
  if (box_) box_(manager ? manager->GetPaintWindow() : nullptr, body, icon);
}

bool ListActions::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // True is returned on every path: DuiLib stops calling an event's further listeners once one
  // returns false.
  if (!msg || !grid_ || msg->pSender != grid_) return true;
  const std::wstring type = msg->sType.GetData();
  const bool open = type == L"notify_grid_db_click" || type == L"notify_grid_vk_return";
  const bool f1 = type == L"notify_grid_vk_f1", f10 = type == L"notify_grid_vk_f10", f5 = type == L"notify_grid_vk_f5";
  const bool menu = type == L"notify_grid_right_click";
  const bool insert = type == L"notify_grid_vk_insert", remove = type == L"notify_grid_vk_delete";
  if (!open && !f1 && !f10 && !f5 && !menu && !insert && !remove) return true;
  // For all of these events wParam is taken as the row's index; a row without data, such as a
  // click beside the rows, ends here.
  const auto row = std::static_pointer_cast<HQRowIndex>(grid_->GetRowUserData(static_cast<int>(msg->wParam)));
  if (!row) return true;
  if (open || f1 || f10 || f5) {
    // A double click or Enter passes three false flags, which is the plain opening.
    OpenStockFromList(row->market, WideToAnsi(row->code), WideToAnsi(row->name), ListedStocks(), f1, f10, f5);
  } else if (menu) {
    if (menu_) {
      menu_(page_, row->market, WideToAnsi(row->code), WideToAnsi(row->name), msg->ptMouse.x, msg->ptMouse.y, 0,
            SelectedRows());
    }
  } else if (insert) {
    AddStockByInsertKey(row->market, row->code);
  } else {
    DeleteStockByDeleteKey(row->market, row->code);
  }
  return true;
}

// True means the notification was one of the page's own, even where a missing grid or watch-list
// left nothing to do.
bool ListActions::OnPageNotify(const DuiLib::TNotifyUI& msg) {
  if (msg.pSender != page_) return false;
  DuiLib::CPaintManagerUI* manager = page_->GetManager();
  if (msg.sType == kRefusalNotify) {
    // Codes without a message show nothing.
    const std::wstring text = ZxgRefusalText(static_cast<int>(msg.wParam));
    if (!text.empty()) ShowBox(text, kWarningIcon);
    return true;
  }
  if (msg.sType == DUI_MSGTYPE_VISIBLESETED) {
    // Posted rather than handled at once, so the grid takes the focus after the page has finished
    // being shown; the request comes back below as kFocusNotify.
    if (msg.wParam && manager) manager->SendNotify(page_, kFocusNotify, 0, 0, true);
    return true;
  }
  if (msg.sType == kFocusNotify) {
    if (manager && grid_) {
      manager->SetFocus(grid_);
      grid_->SeleteRowFocus(grid_->GetCurRow());
    }
    return true;
  }
  if (msg.sType != L"gridlist_menu") return false;
  // Both parameters are pointers lent by the sender. They are used only during this call, so the
  // menu must send this notification synchronously or keep them alive.
  const auto* rows = reinterpret_cast<const std::vector<HQRowIndex>*>(msg.wParam);
  const auto* command = reinterpret_cast<const GridMenuCommand*>(msg.lParam);
  if (!rows || !command) return true;
  if (command->command == L"menu_check") {
    // Opens the one stock named in the command, not the selection, and pages through the whole
    // list.
    OpenStockFromList(static_cast<int16_t>(command->market), command->code, command->name, ListedStocks(), false,
                      false, false);
    return true;
  }
  const bool add = command->command == L"menu_add";
  if (!add && command->command != L"menu_delete") return true;
  // Adding and deleting need a visible grid; opening above does not.
  if (!grid_ || !grid_->IsVisible()) {
    if (add) {
      fw::log::LogWarning(grid_ ? L"[MarketHushenHangqingBaojiaPanel] menu_add m_pGrid的IsVisible是false"
                                : L"[MarketHushenHangqingBaojiaPanel] menu_add m_pGrid是空的");
    }
    return true;
  }
  IGridWatchList* watch_list = GetGridWatchList();
  if (!watch_list) return true;
  std::vector<ZxgStockItem> items;
  // The menu gives wide codes while the batch calls take narrow ones.
  for (const HQRowIndex& row : *rows) items.push_back(ZxgStockItem{row.market, WideToAnsi(row.code)});
  if (add) {
    watch_list->AddToZxgBatchEx(items, command->plate_id);
    return true;
  }
  const int result = watch_list->DelFromZxgBatchEx(items);
  if (result == 0) {
    RefreshGrid();
  } else if (manager) {
    // Posted: the box opens once the menu has closed.
    manager->SendNotify(page_, kRefusalNotify, static_cast<WPARAM>(result), 0, true);
  }
  return true;
}

void ListActions::AddStockByInsertKey(int16_t market, const std::wstring& code) {
  IGridWatchList* watch_list = GetGridWatchList();
  // A stock already in the watch-list is left alone, so a repeated Insert neither adds again nor
  // shows a message.
  if (!watch_list || watch_list->IsInZxg(market, code, -1)) return;
  const int result = watch_list->AddToZxg(market, code, kKeyPlate);
  if (result == kPlateFull) {
    ShowBox(StringBundle::GetText(L"IDR_TIP_ZXG_NUM_MAX"), kWarningIcon);
  } else if (result == kAddFailed) {
    fw::log::LogWarning(L"[MarketHuShenToolStockRadarPanel] AddStockByInsertKey添加自选失败... market[%d], code[%s].",
                        static_cast<int>(market), code);
  } else if (result == 0) {
    RefreshGrid();
  }
}

void ListActions::DeleteStockByDeleteKey(int16_t market, const std::wstring& code) {
  IGridWatchList* watch_list = GetGridWatchList();
  // The reverse of the Insert test: a stock that is not in the watch-list has nothing to delete.
  if (!watch_list || !watch_list->IsInZxg(market, code, -1)) return;
  const int result = watch_list->DelFromZxg(market, code, kKeyPlate);
  if (result == kAddFailed) {
    fw::log::LogWarning(L"[MarketHushenHangqingBaojiaPanel] DeleteStockByDeleteKey删除自选失败... market[%d], code[%s].",
                        static_cast<int>(market), code);
  } else if (result == 0) {
    RefreshGrid();
  }
}

bool ListActions::OpenStockFromList(int16_t market, const std::string& code, const std::string& name,
                                    const std::vector<StockCodeItem>& list, bool f1, bool f10, bool f5) {
  if (code.empty() || name.empty()) return false;
  data_center::structs::MarketCodeInfo info;
  // The store must know the code, because its type decides below which page opens.
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, info)) return false;
  const int index = GetStockIndexInList(market, code, list);
  // The detail page starts paging at this index, so a stock outside |list| cannot be opened.
  if (index < 0) return false;
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailListEnterCommand(index, list, &command);
  // At most one flag is set, in the order of precedence F1, F10, F5.
  if (f1) {
    command->openTradeDetails = 1;
  } else if (f10) {
    command->openInformation = 1;
  } else if (f5) {
    command->openedWithEnter = 1;
  }
  global::IPageTagHandler* handler = duilib_base::GetControlHolder(page_);
  if (!handler) return false;
  // The handler takes over the command and returns the id by which the Show and Open calls below
  // refer to it.
  const int32_t id = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
  const std::wstring wide_code = AnsiToWide(code), wide_name = AnsiToWide(name);
  const int16_t type = info.shtType;
  // The type picks the page: 1 and 6 open as an index, 2 to 4, 7 to 10 and 70 to 75 as a stock, 22
  // to 31 as a block. F1 and F10 choose another call only for stocks; a type of 5, for example,
  // opens nothing.
  if (In(type, {{1, 1}, {6, 6}})) {
    handler->ShowIndexStock(market, wide_code, wide_name, id, 0, kToolSource, global::ZBConfigs());
  } else if (In(type, {{2, 4}, {7, 10}, {70, 75}})) {
    if (f1) {
      handler->OpenStockIfSingle(market, wide_code, wide_name, id);
    } else if (f10) {
      handler->OpenStockByCategory(market, wide_code, wide_name, id);
    } else {
      handler->ShowSingleStock(market, wide_code, wide_name, id, 0, kToolSource, global::ZBConfigs());
    }
  } else if (In(type, {{22, 31}})) {
    handler->ShowBlockStock(wide_code, wide_name, id, 0, kToolSource, global::ZBConfigs());
  } else {
    return false;
  }
  return true;
}

void ListActions::OnImportClick(const std::vector<data_center::structs::StkInfo>& shown) {
  if (shown.empty()) {
    ShowBox(kEmptyImportText, kErrorIcon);
    return;
  }
  if (global::IPageTagHandler* handler = duilib_base::GetControlHolder(page_)) handler->ShowOptionalStockPanel(shown, "");
}

}  // namespace kawei

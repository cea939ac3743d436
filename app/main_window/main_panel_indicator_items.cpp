// The indicator items of the navigation's indicator menu: each puts its indicator on a detail
// chart, on the kind of detail the indicator applies to, preferring the kind opened last.
#include <string>
#include <vector>

#include "app/main_window/main_panel.h"
#include "shell/ui_signals.h"
#include "base/userdata/user_data_mgr.h"
#include "charts/indicators/zb_explain_mgr.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/grid_data_model.h"

namespace {

std::unique_ptr<SingleDetailPanelEnterBase> NewIndicatorPagingCommand() {
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailJPJLEnterCommand(&command);
  return command;
}

// The index details page through these, in this order.
const std::vector<StockCodeItem>& IndicatorIndexPagingList() {
  static const std::vector<StockCodeItem> list = {{1, L"000001"}, {1, L"000016"}, {1, L"000905"}, {0, L"399001"},
                                                  {1, L"000300"}, {0, L"399005"}, {0, L"399006"}};
  return list;
}

int32_t ChooseIndicatorDetailKind(int32_t mask, int32_t lastKind) {
  // A detail kind and its mask bit share one value.
  static const int32_t kinds[] = {kZBApplyStock, kZBApplyIndex, kZBApplyBlock};
  for (int32_t kind : kinds) {
    if (kind == lastKind && (mask & kind)) return kind;
  }
  for (int32_t kind : kinds) {
    if (mask & kind) return kind;
  }
  return 0;
}

}  // namespace

void MainPanel::OnIndicatorItem(const std::wstring& itemText) {
  const bool guest = m_services.isGuest ? m_services.isGuest()
                                        : UserDataMgr::GetInstance().current_account_id == UserDataMgr::kGuestId;
  if (guest) return GuestLoginPrompt();
  // An item's text may be a bundle key or, once the toolkit has looked it up, the name itself.
  std::wstring name = StringBundle::GetText(itemText);
  if (name.empty()) name = itemText;
  const ZBExplainInfo info = m_services.explainInfo ? m_services.explainInfo(name)
                                                    : ZBExplainMgr::GetInstance().GetExplainInfo(name);
  global::ZBConfigs configs;
  global::ZBConfigItem& item = configs.items[info.text.empty() ? name : info.text];
  item.show = true;
  item.addOnly = true;
  configs.switchStock = false;

  const int32_t kind = ChooseIndicatorDetailKind(info.mask, m_detailKind);
  if (kind == 0) {
    fw::log::LogInfo(L"[MainPanel] indicator %s applies to no detail kind (mask %d)", name, info.mask);
    return;
  }
  if (kind == kZBApplyStock) {
    // A single-stock panel already showing a stock keeps it: only its indicators change.
    const int32_t id = UpdateShowSingleDetailEnterInfo(NewIndicatorPagingCommand());
    ShowSingleStock(0, L"000001", L"平安银行", id, 0, 2, configs);
    return;
  }
  HWND host = HostWindow();
  global::IPageTagHandler* handler = host ? FindPageTagHandler(host) : GetDefaultPageTagHandler();
  if (!handler) return;
  if (kind == kZBApplyIndex) {
    const std::vector<StockCodeItem>& list = IndicatorIndexPagingList();
    std::unique_ptr<SingleDetailPanelEnterBase> command;
    CreateSingleDetailListEnterCommand(GetStockIndexInList(1, "000001", list), list, &command);
    const int32_t id = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
    fw::log::LogInfo(L"[CJsDialogHandlerBase] OnjsCallback UpdateShowSingleDetailEnterInfo[%d]...", id);
    handler->ShowIndexStock(1, L"000001", L"", id, 0, 2, configs);
    return;
  }
  // The block panel keeps the block it shows.
  const int32_t id = handler->UpdateShowSingleDetailEnterInfo(NewIndicatorPagingCommand());
  handler->ShowBlockStock(L"", L"", id, 0, 2, configs);
}

/*
 * Opens a security's detail page in three steps: the code table supplies the type and the names,
 * the caller's rules turn the type into a show call, and the page-tag handler receives a paging
 * command and then the show call carrying that command's id. A failed lookup or a refused type
 * returns before the handler is called, so no paging command is left without a page.
 */
#include "panels/market/tools/tool_stock_opener.h"

#include <memory>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "shell/page_tag_handler.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/detail_paging.h"

namespace market_tools {

namespace {

// What the detail page is told it was opened from: a tool page.
constexpr int kToolSource = 18;

bool In(const std::vector<TypeRange>& ranges, int16_t type) {
  for (const TypeRange& r : ranges)
    if (type >= r.first && type <= r.last) return true;
  return false;
}

}  // namespace

const OpenerRules& SectorPageOpenerRules() {
  // refused_log is not listed and stays null, so a type refused under these rules is logged with
  // the keyboard search's line.
  static const OpenerRules kRules = {
      {{1, 1}, {6, 6}},
      {{22, 31}},
      {{2, 4}, {7, 10}, {70, 75}},
      "[MarketMinePanel] OnNotifyThis UpdateShowSingleDetailEnterInfo[%d]...",
      "[MarketMinePanel] OnNotifyThis ShowIndexStock[%d]...",
      "[MarketMinePanel] OnNotifyThis ShowSingleStock[%d]...",
  };
  return kRules;
}

ShowCall ShowCallFor(const OpenerRules& rules, int16_t type) {
  // The first list that holds the type wins, so index goes before block and block before single if
  // a page's ranges overlap. With the sector rules, type 8 misses {1, 1}, {6, 6} and {22, 31},
  // falls in {7, 10} and gives kSingle; type 5 is in no range and gives kNone.
  if (In(rules.index_types, type)) return ShowCall::kIndex;
  if (In(rules.block_types, type)) return ShowCall::kBlock;
  if (In(rules.single_types, type)) return ShowCall::kSingle;
  return ShowCall::kNone;
}

bool OpenToolStock(global::IPageTagHandler* handler, const OpenerRules& rules, int16_t market, const std::string& code,
                   const std::vector<StockCodeItem>* list) {
  if (!handler) return false;
  data_center::structs::MarketCodeInfo info;
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, info)) return false;
  const std::wstring wide_code = AnsiToWide(info.sCode);
  const std::wstring wide_name = AnsiToWide(info.sName);
  const ShowCall call = ShowCallFor(rules, info.shtType);
  if (call == ShowCall::kNone) {
    fw::log::LogWarning(rules.refused_log ? rules.refused_log
                                          : L"[KeyboardSearchFrame] OnJPJLSearchReturnNotify 无法打开不支持的股票类型... "
                                            L"type[%d], setcode[%d], code[%s], name[%s].",
                        static_cast<int>(info.shtType), static_cast<int>(market), wide_code, wide_name);
    return false;
  }
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  if (list && !list->empty()) {
    // The position is looked up by the code table's own spelling of the code, not by the caller's
    // text.
    CreateSingleDetailListEnterCommand(GetStockIndexInList(market, info.sCode, *list), *list, &command);
  } else {
    CreateSingleDetailJPJLEnterCommand(&command);
  }
  // Ownership of the command moves to the handler here, and the show call below needs the returned
  // id, so this has to come first.
  const int32_t id = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
  fw::log::LogInfo(rules.command_log, id);
  switch (call) {
    case ShowCall::kIndex:
      handler->ShowIndexStock(market, wide_code, wide_name, id, 0, kToolSource, global::ZBConfigs());
      fw::log::LogInfo(rules.index_log, id);
      break;
    case ShowCall::kBlock:
      // A sector is opened by code and name alone, without the market.
      handler->ShowBlockStock(wide_code, wide_name, id, 0, kToolSource, global::ZBConfigs());
      fw::log::LogInfo(rules.index_log, id);
      break;
    // kNone has already returned, so only kSingle arrives here.
    default:
      handler->ShowSingleStock(market, wide_code, wide_name, id, 0, kToolSource, global::ZBConfigs());
      fw::log::LogInfo(rules.single_log, id);
  }
  return true;
}

}  // namespace market_tools

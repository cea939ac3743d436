/*
 * Supplies the commands that move a detail view from one security to its neighbour, and the hook
 * through which grids create them. DetailPaging finds the start position, builds a list command,
 * sets its request flag and gives it to the page handler. Each later Step moves the position and
 * fills in the code-table entry of the security reached.
 */
#include "ui/grid/controls/detail_paging.h"

#include "shell/page_tag_handler.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"

using data_center::CPTDBEngine;
using data_center::structs::MarketCodeInfo;

bool SingleDetailPanelEnterBase::Step(int16_t&, std::wstring&, int32_t, MarketCodeInfo&) { return true; }

bool SingleDetailPanelListEnter::Step(int16_t& setcode, std::wstring& code, int32_t direction, MarketCodeInfo& info) {
  if (list_.empty()) return false;
  const auto size = static_cast<int32_t>(list_.size());
  if (direction == kPrevious) {
    // Moving to size first makes the decrement land on the last item: with 3 items, index 0
    // becomes 3, then 2. An index of 3, meaning not in the list, also gives 2.
    if (index_ <= 0) index_ = size;
    --index_;
  } else {
    ++index_;
    if (index_ >= size) index_ = 0;
  }
  // Catches a start index far outside the list, which the wrap does not bring back: -5 stepped
  // forward is -4.
  if (index_ < 0 || index_ >= size) return false;
  const StockCodeItem& item = list_[static_cast<size_t>(index_)];
  setcode = static_cast<int16_t>(item.market);
  code = item.code;
  // The market and code are already overwritten here, so they name the new security even when the
  // lookup fails.
  return CPTDBEngine::GetInstance()->GetMarketCodeInfo(setcode, WideToAnsi(code), info);
}

bool SingleDetailPanelJPJLEnter::Step(int16_t& setcode, std::wstring& code, int32_t direction, MarketCodeInfo& info) {
  const bool found =
      CPTDBEngine::GetInstance()->GetMarketCodeNextCodeInfo(setcode, WideToAnsi(code), direction == kNext, info);
  // The market is left unchanged; only the code moves.
  code = found ? AnsiToWide(info.sCode) : std::wstring();
  return found;
}

void CreateSingleDetailListEnterCommand(int32_t index, const std::vector<StockCodeItem>& list,
                                        std::unique_ptr<SingleDetailPanelEnterBase>* out) {
  if (out) *out = std::make_unique<SingleDetailPanelListEnter>(index, list);
}

void CreateSingleDetailJPJLEnterCommand(std::unique_ptr<SingleDetailPanelEnterBase>* out) {
  if (out) *out = std::make_unique<SingleDetailPanelJPJLEnter>();
}

int GetStockIndexInList(int16_t setcode, const std::string& code, const std::vector<StockCodeItem>& list) {
  if (code.empty() || list.empty()) return -1;
  const std::wstring wide = AnsiToWide(code);
  for (size_t i = 0; i < list.size(); ++i) {
    // The market is narrowed to 16 bits to match the type of setcode before comparing.
    if (static_cast<int16_t>(list[i].market) == setcode && list[i].code == wide) return static_cast<int>(i);
  }
  return static_cast<int>(list.size());
}

DetailPanelKind DetailPanelKindOfType(int16_t type) {
  // Types in the gaps between the ranges, such as 5 or 11, have no panel and give kNone.
  if (type == 1 || type == 6) return DetailPanelKind::kIndex;
  if ((type >= 2 && type <= 4) || (type >= 7 && type <= 10) || (type >= 70 && type <= 75))
    return DetailPanelKind::kSingleStock;
  if (type >= 22 && type <= 31) return DetailPanelKind::kBlock;
  return DetailPanelKind::kNone;
}

int DetailPaging::GetStockIndexInList(short market, const std::string& code, const std::vector<StockCodeItem>& list) {
  return ::GetStockIndexInList(market, code, list);
}

int32_t DetailPaging::CreateSingleDetailListEnterCommand(int start, const std::vector<StockCodeItem>& list,
                                                         DetailKey key, global::IPageTagHandler& handler) {
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  ::CreateSingleDetailListEnterCommand(start, list, &command);
  // Each flag tests for one key, so at most one is set, and none for kNone.
  command->openInformation = key == DetailKey::kF10;
  command->openTradeDetails = key == DetailKey::kF1;
  command->openedWithEnter = key == DetailKey::kF5;
  // The move gives the command away, so it cannot be changed here afterwards; only the id remains.
  return handler.UpdateShowSingleDetailEnterInfo(std::move(command));
}

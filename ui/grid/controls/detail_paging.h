// Paging commands: how the detail area steps to the next or previous security of the list a
// security was opened from. A list (grid, watch-list, keyboard search) makes a command, hands
// it to its window's page handler (UpdateShowSingleDetailEnterInfo, which passes it to the
// detail tab layout that owns it from then on) and shows the security under the returned id.
// Page Up, Page Down and the wheel over the detail area then call the command's Step.
//
// SingleDetailPanelListEnter steps through its own copy of a list, wrapping at both ends;
// SingleDetailPanelJPJLEnter steps through the market's keyboard-search code list and never
// leaves the market. Both read the code table of the market data store.
//
// The three request flags tell the detail area how the list wants the security shown: open its
// stock information (F10), its trade details (F1), or opened with Enter/F5. At most one is set,
// before the hand-over.
//
// DetailPaging fills the grids' paging hook with these commands.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data_center/structs/market_code_records.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/grid_data_model.h"

class SingleDetailPanelEnterBase {
 public:
  // Steps in the paging direction.
  enum Direction : int32_t { kNext = 0, kPrevious = 1 };

  virtual ~SingleDetailPanelEnterBase() = default;
  // Moves to the next (kNext) or previous (kPrevious) security and copies its code-table
  // entry into |info|. The base stays where it is and answers true.
  virtual bool Step(int16_t& setcode, std::wstring& code, int32_t direction,
                    data_center::structs::MarketCodeInfo& info);

  uint8_t openInformation = 0;   // F10: show the stock information
  uint8_t openTradeDetails = 0;  // F1: show the trade details
  uint8_t openedWithEnter = 0;   // Enter (or F5): show the intraday chart
};

class SingleDetailPanelListEnter : public SingleDetailPanelEnterBase {
 public:
  SingleDetailPanelListEnter(int32_t index, std::vector<StockCodeItem> list)
      : index_(index), list_(std::move(list)) {}
  // Ignores the incoming security: the position is the command's own. An index at the list's
  // end (the security was not in the list) steps to the first with kNext, the last with
  // kPrevious. False for an empty list or a security the code table lacks (the position has
  // moved then all the same).
  bool Step(int16_t& setcode, std::wstring& code, int32_t direction,
            data_center::structs::MarketCodeInfo& info) override;

  int32_t Index() const { return index_; }
  const std::vector<StockCodeItem>& List() const { return list_; }

 private:
  int32_t index_;
  std::vector<StockCodeItem> list_;
};

class SingleDetailPanelJPJLEnter : public SingleDetailPanelEnterBase {
 public:
  // The neighbour of |code| in |setcode|'s keyboard-search list, wrapping at both ends; |code|
  // becomes its code (empty when the lookup fails, which answers false).
  bool Step(int16_t& setcode, std::wstring& code, int32_t direction,
            data_center::structs::MarketCodeInfo& info) override;
};

// The caller owns the new command until it hands it over. The list is copied, the index kept
// as given.
void CreateSingleDetailListEnterCommand(int32_t index, const std::vector<StockCodeItem>& list,
                                        std::unique_ptr<SingleDetailPanelEnterBase>* out);
void CreateSingleDetailJPJLEnterCommand(std::unique_ptr<SingleDetailPanelEnterBase>* out);

// The position of (setcode, code) in |list| (codes compared exactly); -1 for an empty code or
// list; the list's size when the security is not in it.
int GetStockIndexInList(int16_t setcode, const std::string& code, const std::vector<StockCodeItem>& list);

// Which detail panel shows a security of a code-table type.
enum class DetailPanelKind { kNone, kSingleStock, kBlock, kIndex };
DetailPanelKind DetailPanelKindOfType(int16_t type);

// The grids' paging hook over these commands.
class DetailPaging : public IGridDetailPaging {
 public:
  int GetStockIndexInList(short market, const std::string& code, const std::vector<StockCodeItem>& list) override;
  // F10 sets the open-information flag, F1 the open-trade-details flag, F5 the opened-with-Enter
  // flag.
  int32_t CreateSingleDetailListEnterCommand(int start, const std::vector<StockCodeItem>& list, DetailKey key,
                                             global::IPageTagHandler& handler) override;
};

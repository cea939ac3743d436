// What the quote grids ask of layers above them: the watch-list (its plates, membership and
// changes) and the detail pages' paging commands. Those layers install their implementations
// at start-up; until then a grid acts as if there were no watch-list and no detail area.
// Tests install fakes that record the calls.
//
// Beside them, the records of the watch-list calls: a plate and an item of a batch change.
//
// Thread safety: UI thread only (install before the first grid exists, or on the UI thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sigslot/sigslot.h"
#include "ui/grid/grid_data_model.h"

namespace global {
class IPageTagHandler;
}  // namespace global

// One watch-list plate as the manager lists it.
struct ZxgPlateInfo {
  int plate_id = 0;
  std::wstring name;
  int kind = 1;  // 0 the default plate, 1 a user plate
};

// One security of a batch addition or removal; the code is narrow (GBK) text.
struct ZxgStockItem {
  short market = 0;
  std::string code;
};

// The watch-list operations the grids use. Plate -1 means any plate (0 to 14).
class IGridWatchList {
 public:
  // The most securities one addition and one removal may carry; the refusals' messages name
  // the same numbers.
  static constexpr size_t kAddLimitOneTime = 10;
  static constexpr size_t kDeleteLimitOneTime = 50;

  virtual bool IsInZxg(short market, const std::wstring& code, int plate_id) = 0;
  // 0 once the request is on its way; the local rows change when the server answers.
  virtual int AddToZxg(short market, const std::wstring& code, int plate_id) = 0;
  virtual int DelFromZxg(short market, const std::wstring& code, int plate_id) = 0;
  // 6 for more than kAddLimitOneTime new securities; other refusal codes are the manager's;
  // 0 once the addition is on its way.
  virtual int AddToZxgBatchEx(const std::vector<ZxgStockItem>& items, int plate_id) = 0;
  // 7 for more than kDeleteLimitOneTime securities, else 0.
  virtual int DelFromZxgBatchEx(const std::vector<ZxgStockItem>& items) = 0;
  // A copy of the user's plates in the manager's order.
  virtual std::vector<ZxgPlateInfo> GetPlateList() = 0;

 protected:
  ~IGridWatchList() = default;
};

// Which key opened a detail page; the page reads it from the paging command.
enum class DetailKey { kNone, kF1, kF10, kF5 };

// The detail pages' paging over a grid's rows.
class IGridDetailPaging {
 public:
  // The position of the security in `list`; -1 for an empty code or list; the list's length
  // when the security is not in it.
  virtual int GetStockIndexInList(short market, const std::string& code, const std::vector<StockCodeItem>& list) = 0;
  // Creates the paging command over a copy of `list` from `start` with the key's flag set and
  // hands it to `handler`'s UpdateShowSingleDetailEnterInfo, returning the enter id. The
  // command's type belongs to the detail pages, so the hand-over happens on their side.
  virtual int32_t CreateSingleDetailListEnterCommand(int start, const std::vector<StockCodeItem>& list, DetailKey key,
                                                     global::IPageTagHandler& handler) = 0;

 protected:
  ~IGridDetailPaging() = default;
};

// Installed services; null until installed (and after SetGrid...(nullptr)). Not owned.
void SetGridWatchList(IGridWatchList* watch_list);
IGridWatchList* GetGridWatchList();
void SetGridDetailPaging(IGridDetailPaging* paging);
IGridDetailPaging* GetGridDetailPaging();

// The watch-list change signal (change kind, extra, plate id), emitted on the UI thread after
// the local rows changed; kind 0 is a change of the securities held. The watch-list emits it.
sigslot::signal3<int, int, int>& GetZxgStockChangedSignal();

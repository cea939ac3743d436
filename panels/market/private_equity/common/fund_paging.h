// FundPaging: which rows of a server-paged fund grid to ask for next. A reload asks for the
// first two pages; scrolling asks for the block after the rows already asked for once the view
// comes within two pages of its end, never past the total, and never while a block is loading.
//
// Thread safety: UI thread only (a plain value owned by its page).
#pragma once

#include <cstdint>
#include <optional>

namespace private_equity {

// Rows first to last as the request's LIMITSTART and LIMITEND.
struct RowBlock {
  int32_t first = 0;
  int32_t last = 0;
  bool operator==(const RowBlock& other) const { return first == other.first && last == other.last; }
};

class FundPaging {
 public:
  // The page size grows to |rows| (the grid's visible rows) when that is larger; true when it
  // grew from nothing, the moment the first block can be asked for.
  bool SetVisibleRows(int32_t rows);
  int32_t page_size() const { return page_size_; }

  // Forgets what was loaded: the first block, rows 0 to two pages; it is loading from now.
  RowBlock Reload();
  // The view's first row is |top|: the next block when one is due, which is loading from then.
  std::optional<RowBlock> OnScroll(int32_t top);
  // A block arrived: the server's total, the next start at the block's end.
  void OnBlock(int32_t total, int32_t block_last);
  // A block failed: nothing is loading; the same block may be asked again.
  void OnFailed() { loading_ = false; }
  bool loading() const { return loading_; }

 private:
  int32_t page_size_ = 0;
  int32_t next_start_ = 0;
  int32_t total_ = 0;
  bool loading_ = false;
};

}  // namespace private_equity

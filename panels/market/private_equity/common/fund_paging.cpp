/*
 * Works out row ranges from the page size, the next start and the total. Reload and OnScroll mark
 * a block as loading, and OnBlock or OnFailed has to follow before OnScroll returns another.
 */
#include "panels/market/private_equity/common/fund_paging.h"

#include <algorithm>

namespace private_equity {

bool FundPaging::SetVisibleRows(int32_t rows) {
  if (rows <= page_size_) return false;
  const bool first = page_size_ <= 0;
  page_size_ = rows;
  return first;
}

RowBlock FundPaging::Reload() {
  next_start_ = 0;
  total_ = 0;
  loading_ = true;
  return {0, 2 * page_size_};
}

std::optional<RowBlock> FundPaging::OnScroll(int32_t top) {
  if (loading_ || next_start_ >= total_ || next_start_ >= top + 2 * page_size_) return std::nullopt;
  loading_ = true;
  // With 20 rows a page, 100 in total, next start 40 and top 10, 40 is below 10 + 40, so the block
  // is 40 to 80.
  return RowBlock{next_start_, std::min(total_, std::max(top, next_start_) + 2 * page_size_)};
}

void FundPaging::OnBlock(int32_t total, int32_t block_last) {
  total_ = total;
  next_start_ = block_last;
  loading_ = false;
}

}  // namespace private_equity

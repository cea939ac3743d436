/*
 * Derives the navigation state from a page, a row total and the two sizes set beforehand.
 */
#include "ui/controls/page_number_model.h"

void PageNumberModel::SetPage(int page, int total) {
  currentPage = page;
  totalCount = total;
  // A size below 1 would divide by zero: no rows fit, so there are no pages.
  pageCount = pageSize > 0 && total > 0 ? (total + pageSize - 1) / pageSize : 0;
  pageNumbers.clear();
  if (windowSize >= pageCount) {
    for (int p = 1; p <= pageCount; ++p) pageNumbers.push_back(p);
  } else {
    // The window starts half its size before the page and is shifted to stay within the pages: for
    // 10 numbers of 30 pages, page 5 gives 1 to 10, page 15 gives 10 to 19 and page 28 gives 21 to
    // 30.
    int start = currentPage - windowSize / 2;
    int first = start;
    if (start <= 0) first = 1;
    else if (pageCount < windowSize / 2 + currentPage) first = pageCount - windowSize + 1;
    for (int p = first; p < first + windowSize; ++p) pageNumbers.push_back(p);
  }
  if (!pageNumbers.empty()) {
    firstShown = pageNumbers.front();
    lastShown = pageNumbers.back();
  }
  if (page > 1) prevPage = page - 1;
  if (page < pageCount) nextPage = page + 1;
  isFirst = page == 1;
  isLast = page == pageCount || pageCount == 0;
  hasPrev = page > 1;
  hasNext = page < pageCount;
}

// PageNumberModel: the page navigation state of a paged list (the dynamic-selection and
// stock-radar pages): which page is shown, how many there are, the window of page numbers to
// show around the current one and the states of the first/previous/next/last buttons.
// A plain value; any thread may use its own copy.
#pragma once

#include <vector>

struct PageNumberModel {
  int currentPage = 0;  // counted from 1
  int pageSize = 200;   // rows per page
  int totalCount = 0;
  int pageCount = 0;
  int prevPage = 0;
  int nextPage = 0;
  bool isFirst = false;
  bool isLast = false;
  bool hasPrev = false;
  bool hasNext = false;
  int windowSize = 10;  // page numbers shown at once
  std::vector<int> pageNumbers;  // ascending
  int firstShown = 0;
  int lastShown = 0;

  // Shows `page` of `total` rows. prevPage and nextPage keep their former values at the ends.
  void SetPage(int page, int total);
};

// The detail pages' paging as the top-trader tests see it: the list each opening pages over and
// where it starts.
#pragma once

#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "ui/grid/controls/grid_services.h"

namespace longhubang_test {

class RecordingPaging : public IGridDetailPaging {
 public:
  int GetStockIndexInList(short market, const std::string& code, const std::vector<StockCodeItem>& list) override {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].market == static_cast<uint16_t>(market) && WideToAnsi(list[i].code) == code) return static_cast<int>(i);
    return static_cast<int>(list.size());
  }
  int32_t CreateSingleDetailListEnterCommand(int start, const std::vector<StockCodeItem>& list, DetailKey,
                                             global::IPageTagHandler&) override {
    starts.push_back(start);
    lists.push_back(list);
    return 1;
  }
  std::vector<int> starts;
  std::vector<std::vector<StockCodeItem>> lists;
};

// Installs a RecordingPaging for its lifetime.
class ScopedRecordingPaging : public RecordingPaging {
 public:
  ScopedRecordingPaging() { SetGridDetailPaging(this); }
  ~ScopedRecordingPaging() { SetGridDetailPaging(nullptr); }
  ScopedRecordingPaging(const ScopedRecordingPaging&) = delete;
  ScopedRecordingPaging& operator=(const ScopedRecordingPaging&) = delete;
};

}  // namespace longhubang_test

// Arbitrary date files through the four readers: reading ends cleanly, a document that is not
// read leaves the store as it was, and a read store never holds more items than the text has
// pieces (one per comma plus one per element).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "charts/kline/marks/date_file_readers.h"

namespace {

template <class Store, class Count>
void Check(kline_marks::ReadResult (*read)(std::string, Store*, std::string*), const std::string& text,
           Count count) {
  Store store;
  store[-1];  // a sentinel that only a read store loses
  std::string error;
  const kline_marks::ReadResult result = read(text, &store, &error);
  if (result != kline_marks::ReadResult::kRead) {
    if (store.size() != 1 || store.count(-1) != 1) std::abort();
    return;
  }
  // Only a code that reads as -1 ("-1", "-000001", ...) puts the sentinel's key back.
  if (store.count(-1) != 0 && text.find('-') == std::string::npos) std::abort();
  const size_t bound = static_cast<size_t>(std::count(text.begin(), text.end(), ',')) + text.size();
  size_t items = 0;
  for (const auto& entry : store) items += count(entry.second);
  if (items > bound) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto vectorSize = [](const auto& v) { return v.size(); };
  Check(&kline_marks::ReadTopTraderDates, text, vectorSize);
  Check(&kline_marks::ReadExecDates, text, [](const auto& p) { return p.first.size() + p.second.size(); });
  Check(&kline_marks::ReadPublicFundDates, text, vectorSize);
  Check(&kline_marks::ReadBlockTradeDates, text, vectorSize);
  return 0;
}

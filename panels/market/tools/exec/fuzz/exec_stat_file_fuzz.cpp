// Arbitrary bytes as an executives' statistics data file through the row reader: reading must
// end cleanly, every row kept must be of a stock the code table knows, and the rows by stock
// can be no more than the rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "panels/market/tools/exec/exec_stat_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string xml(reinterpret_cast<const char*>(data), size);
  // A code table of the Shanghai codes from 600000 and of 000001 in Shenzhen.
  auto known = [](int16_t market, const std::string& code) {
    return (market == 1 && code.size() == 6 && code.compare(0, 3, "600") == 0) || (market == 0 && code == "000001");
  };
  std::vector<TopManagerTradeStockStat> rows;
  const exec_pages::ExecStatReadResult result =
      exec_pages::ReadExecStatRows(xml, known, exec_pages::ExecStatFields::kAll, rows, 1u << 20);
  if (!result.ok && !rows.empty()) std::abort();
  for (const TopManagerTradeStockStat& row : rows) {
    if (!known(row.market, row.stockCode)) std::abort();
  }
  if (exec_pages::ExecStatByStock(rows).size() > rows.size()) std::abort();
  return 0;
}

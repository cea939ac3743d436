/*
 * Turns the rows into one store request, a stock per row in row order; callers use the index
 * passed to |each| as a row index, so that order must hold.
 */
#include "panels/market/longhubang/compound/zxsb_store_pass.h"

#include <vector>

#include "data_center/store/ptdb_engine.h"

namespace longhubang {

void ReadStoreRecords(const ZxsbRows& rows, data_center::QuoteFieldSet fields, bool with_type,
                      const std::function<void(size_t, const data_center::StockFilterRecord&)>& each) {
  if (rows.empty()) return;
  std::vector<data_center::structs::StkInfo> stocks(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    stocks[i].market = static_cast<int16_t>(rows[i].market);
    stocks[i].code = rows[i].code;
  }
  data_center::CPTDBEngine::GetInstance()->GetStocksFilterRecords(stocks, fields, with_type, false, each);
}

}  // namespace longhubang

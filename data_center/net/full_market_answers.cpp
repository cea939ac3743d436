#include "data_center/net/full_market_answers.h"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "base/latency/tick_probe.h"
#include "data_center/body_reader.h"
#include "data_center/market_store.h"
#include "data_center/net/answer_delivery.h"
#include "data_center/security_id.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/requests.h"
#include "data_center/wire_values.h"
#include "src/logmgr/fw_log.h"
#include "platform/singletons/singleton_resets.h"

namespace data_center {
namespace net {

namespace {

using structs::StockHqItem;

constexpr size_t kHeadLength = 24;

// Market base -> (data kind -> matrix); entries live as long as the process.
std::map<int32_t, std::map<int32_t, HqFullDataMatrix>>& Matrices() {
  static std::map<int32_t, std::map<int32_t, HqFullDataMatrix>> matrices;
  return matrices;
}

// The items of the last decoded matrix; kept to reuse their storage.
std::vector<StockHqItem>& Items() {
  static std::vector<StockHqItem> items;
  return items;
}

int MarketOfBase(int32_t base) {
  switch (base) {
    case 100000000: return 1;
    case 200000000: return 0;
    case 300000000: return 3;
    case 800000000: return 8;
    default: return -1;
  }
}

struct Row {
  const uint8_t* cells;
  int32_t I32(int c) const {
    int32_t v;
    std::memcpy(&v, cells + c * 4, 4);
    return v;
  }
  uint32_t U32(int c) const { return static_cast<uint32_t>(I32(c)); }
  // Two cells, low word first.
  int64_t I64(int c) const {
    int64_t v;
    std::memcpy(&v, cells + c * 4, 8);
    return v;
  }
  int16_t Low16(int c) const { return static_cast<int16_t>(U32(c) & 0xFFFFu); }
  int16_t High16(int c) const { return static_cast<int16_t>(U32(c) >> 16); }
};

// Writes the same fields of every item, whatever the row holds: an item made by the list's
// resize and only ever refilled here keeps every other field at its default, so it is not
// cleared first.
void FillItem(const Row& row, StockHqItem& item) {
  const structs::StkInfo stock = SecurityIDToStock(row.I32(0));
  item.shtKind = 2;
  item.shtMarket = stock.market;
  item.sCode = stock.code;
  structs::PriceBlock& p = item.price;
  p.dPreClose = WirePrice(row.U32(1));
  p.dOpen = WirePrice(row.U32(2));
  p.dHigh = WirePrice(row.U32(3));
  p.dLow = WirePrice(row.U32(4));
  p.dNowPrice = WirePrice(row.U32(5));
  p.lVolume = WireVolume(row.I64(8));
  p.dAmount = WireAmount(row.I64(10));
  for (int i = 0; i < 3; ++i) p.dExtPrice[i] = WireSignedPrice(row.I32(12 + i));
  item.valuation.dLiangBi = row.I32(16) * 0.01;
  item.depth.dTurnoverRate = row.I32(18) * 0.01;
  item.depth.lInside = WireVolume(row.I64(20));
  item.depth.lOutside = WireVolume(row.I64(22));
  item.valuation.dRatioExt = row.I32(25) * 0.01;
  p.dPeRatio = WireSignedPrice(row.I32(27));
  p.dPriceRatio = WireSignedPrice(row.I32(28));
  item.stat.dTotalMarketValue = WireAmount(row.I64(36));
  item.stat.dCirculateValue = WireAmount(row.I64(38));
  item.stat.iCount[3] = row.Low16(40);
  item.stat.iCount[4] = row.High16(40);
  item.stat.iCount[1] = row.Low16(41);
  // The inflows (even slots) and the outflows (odd slots) of four classes.
  for (int i = 0; i < 4; ++i) {
    item.mflow.dFlow[2 * i] = WireAmount(row.I64(42 + 2 * i));
    item.mflow.dFlow[2 * i + 1] = WireAmount(row.I64(50 + 2 * i));
  }
  item.dExtAmount = WireAmount(row.I64(58));
  item.mflow.dFlow[9] = WireAmount(row.I64(60));
  item.mflow.shtMarket = stock.market;
  item.mflow.sCode = stock.code;
}

void Drop(const char* why, int market, int32_t msg_type) {
  fw::log::LogWarning("[FULL_MARKET_DATA]%s, drop. Market:%d,type=%08x", why, market, msg_type);
}

// ALL: the whole matrix. Checked and inflated aside, so a bad one keeps the matrix it would
// have replaced.
bool TakeWhole(HqFullDataMatrix& matrix, int32_t rows, int32_t columns, const uint8_t* zipped,
               int32_t zipped_length, int market, int32_t msg_type) {
  if (rows < 0 || rows > kFullMarketMaxRows || columns < kFullMarketMinColumns ||
      columns > kFullMarketMaxColumns) {
    Drop("rows or columns out of range", market, msg_type);
    return false;
  }
  const int64_t bytes = static_cast<int64_t>(rows) * columns * 4;
  if (rows == 0) {
    InitFull(matrix, 0, columns);
    return true;
  }
  int32_t inflated = 0;
  if (!Unzip(zipped, zipped_length, matrix.tyZipMemFile, &inflated)) {
    Drop("inflate failed", market, msg_type);
    return false;
  }
  if (inflated != bytes) {
    Drop("inflated size is not rows x columns", market, msg_type);
    return false;
  }
  // The inflated cells become the matrix as they lie: the buffers trade places rather than
  // copying megabytes, and the old matrix's block is the next push's inflate buffer (grown once
  // if it is smaller).
  matrix.rows = rows;
  matrix.columns = columns;
  std::swap(matrix.AdmFullData, matrix.tyZipMemFile);
  matrix.AdmFullData.length = static_cast<int32_t>(bytes);
  return true;
}

// ADD: the changes against the last ALL of the key.
bool TakeChanges(HqFullDataMatrix& matrix, const uint8_t* zipped, int32_t zipped_length, int market,
                 int32_t msg_type, std::vector<int32_t>* changed_rows) {
  if (matrix.rows <= 0) return false;
  int32_t inflated = 0;
  if (!Unzip(zipped, zipped_length, matrix.tyZipMemFile, &inflated)) {
    Drop("inflate failed", market, msg_type);
    return false;
  }
  // An empty stream leaves the buffer's length at its sized value; the changes are what was
  // inflated, never what an earlier push left behind.
  matrix.tyZipMemFile.length = inflated;
  if (!ApplyChanges(matrix, changed_rows)) {
    Drop("change set ends early", market, msg_type);
    return false;
  }
  return true;
}

// |changed_rows| null: the whole matrix is new (an ALL); else the rows an ADD changed, whose
// securities the answer names (market and code only: the store holds the quotes) so that a
// list redraws only their rows. An answer that names none stands for the whole market.
void Publish(const HqFullDataMatrix& matrix, int market, const std::vector<int32_t>* changed_rows) {
  std::vector<StockHqItem>& items = Items();
  items.resize(static_cast<size_t>(matrix.rows));
  const size_t stride = static_cast<size_t>(matrix.columns) * 4;
  for (int32_t r = 0; r < matrix.rows; ++r)
    FillItem(Row{matrix.AdmFullData.data.get() + static_cast<size_t>(r) * stride}, items[static_cast<size_t>(r)]);
  if (MarketStore* store = InstalledMarketStore()) {
    structs::QuoteMergeInfo info;
    info.sName = "type2StockSimple";
    info.iQuoteType = 100;
    info.eStockHqData = 0;
    info.eStockDataEnv = 2;
    // The store merges every row of the matrix; the frame brought new quotes only for the rows
    // it changed (every row of an ALL), and only those are stamped for the tick probe.
    base::latency::OutsideFrame unstamped;
    store->UpdateType2StockSimple(items, info);
  }
  if (base::latency::TickProbeEnabled()) {
    if (changed_rows) {
      for (int32_t r : *changed_rows)
        if (r >= 0 && r < static_cast<int32_t>(items.size()))
          base::latency::Arrived(items[static_cast<size_t>(r)].shtMarket, items[static_cast<size_t>(r)].sCode);
    } else {
      for (const StockHqItem& item : items) base::latency::Arrived(item.shtMarket, item.sCode);
    }
  }
  structs::RegType2StockSimple_req req;
  req.market = static_cast<int16_t>(market);
  req.eStockHqData = 15;
  req.eStockDataEnv = 0;
  structs::RegType2StockSimple_ans changed;
  if (changed_rows) {
    changed.reserve(changed_rows->size());
    for (int32_t r : *changed_rows) {
      if (r < 0 || r >= static_cast<int32_t>(items.size())) continue;
      structs::HStockHq named;
      named.shtMarket = items[static_cast<size_t>(r)].shtMarket;
      named.sCode = items[static_cast<size_t>(r)].sCode;
      changed.push_back(std::move(named));
    }
  }
  DeliverAnswer<answers::Type2StockSimple>(changed, req, structs::ResultMsg());
}

}  // namespace

void HandleFullMarketData(const uint8_t* body, int32_t body_length, int32_t msg_type) {
  if (!body) return;
  BodyReader reader = BodyReader::ForBody(body, body_length);
  int32_t base = 0, kind = 0, form = 0, rows = 0, columns = 0, zipped_length = 0;
  reader.ReadInt32(&base);
  reader.ReadInt32(&kind);
  reader.ReadInt32(&form);
  reader.ReadInt32(&rows);
  reader.ReadInt32(&columns);
  reader.ReadInt32(&zipped_length);
  if (!reader.ok()) {
    DropShortBody("HandleFullMarketData", reader.length(), kHeadLength);
    return;
  }
  const int market = MarketOfBase(base);
  if (market < 0) return;
  // The compressed data must lie inside the body.
  if (zipped_length < 0 || static_cast<size_t>(zipped_length) > reader.remaining()) {
    DropShortBody("HandleFullMarketData", reader.length(),
                  kHeadLength + static_cast<size_t>(zipped_length < 0 ? 0 : zipped_length));
    return;
  }
  HqFullDataMatrix& matrix = Matrices()[base][kind];
  const uint8_t* zipped = reader.cursor();
  bool changed;
  std::vector<int32_t> changed_rows;
  if (form == 0) {
    fw::log::LogInfo("[FULL_MARKET_DATA]ALL DATA Market:%d,type=%08x,Count:%d,len:%d", market, msg_type, rows,
                     zipped_length);
    changed = TakeWhole(matrix, rows, columns, zipped, zipped_length, market, msg_type);
  } else {
    fw::log::LogInfo("[FULL_MARKET_DATA]ADD DATA Market:%d,type=%08x,LEN:%d", market, msg_type, zipped_length);
    changed = TakeChanges(matrix, zipped, zipped_length, market, msg_type, &changed_rows);
  }
  if (!changed || matrix.rows <= 0 || !matrix.AdmFullData.data) return;
  Publish(matrix, market, form == 0 ? nullptr : &changed_rows);
}

void HandleFullMarketShares(int32_t, int32_t, const uint8_t* body, int32_t body_length) {
  HandleFullMarketData(body, body_length, kFullMarketShares);
}

void HandleFullMarketBlocks(int32_t, int32_t, const uint8_t* body, int32_t body_length) {
  HandleFullMarketData(body, body_length, kFullMarketBlocks);
}

void HandleFullMarketIndices(int32_t, int32_t, const uint8_t* body, int32_t body_length) {
  HandleFullMarketData(body, body_length, kFullMarketIndices);
}

void HandleFullMarketMarket3(int32_t, int32_t, const uint8_t* body, int32_t body_length) {
  HandleFullMarketData(body, body_length, kFullMarketMarket3);
}

const HqFullDataMatrix* FullMarketMatrixForTesting(int32_t market_base, int32_t data_kind) {
  auto m = Matrices().find(market_base);
  if (m == Matrices().end()) return nullptr;
  auto k = m->second.find(data_kind);
  return k == m->second.end() ? nullptr : &k->second;
}

void ClearFullMarketMatricesForTesting() { Matrices().clear(); }

QRVL_SINGLETON_RESET("FullMarketMatrices", platform::ResetLayer::kService,
                     [] { ClearFullMarketMatricesForTesting(); });

}  // namespace net
}  // namespace data_center

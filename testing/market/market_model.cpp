/*
 * Builds the market once and then answers lookups by id. The constructor first settles the trade
 * date on a trading day, then makes securities, blocks, Shenwan sectors and indexes, and only
 * after them makes or reads the day. Shared returns one model to callers whose seed and settled
 * date agree. Lookups go through maps from id to vector position and give null or 0 for an unknown
 * id.
 */
#include "testing/market/market_model.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "testing/market/calendar.h"
#include "testing/run_cache/run_cache.h"

namespace qrvl_testing::market {

int MinuteOfTime(int32_t seconds) {
  if (seconds < kMorningOpen) return -1;
  if (seconds < kMorningClose) return (seconds - kMorningOpen) / 60;
  // 11:30:00 already falls here and gives 119; 13:00:00 falls through to 120.
  if (seconds < kAfternoonOpen) return 119;
  if (seconds < kAfternoonClose) return 120 + (seconds - kAfternoonOpen) / 60;
  return kMinutesPerDay - 1;
}

int32_t MinuteStart(int index) {
  return index < 120 ? kMorningOpen + index * 60 : kAfternoonOpen + (index - 120) * 60;
}

std::string Security::CodeText() const {
  char text[16];
  std::snprintf(text, sizeof(text), "%06d", code);
  return text;
}

namespace {

// With the eight hours added, dividing by 86400 gives the UTC+8 day and the remainder its time of
// day.
int64_t Utc8Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
             .count() +
         8 * 3600;
}

}  // namespace

int32_t MachineDateUtc8() { return CivilFromDays(Utc8Now() / 86400); }
int32_t MachineSecondsUtc8() { return static_cast<int32_t>(Utc8Now() % 86400); }

MarketModel::MarketModel(const MarketOptions& options) : MarketModel(options, RunCache::FromEnvironment()) {}

MarketModel::MarketModel(const MarketOptions& options, const RunCache& cache)
    : seed_(options.seed),
      trade_date_(TradingDayOnOrBefore(options.trade_date > 0 ? options.trade_date : MachineDateUtc8())) {
  MakeSecurities();
  MakeBlocks();
  MakeShenwanSectors();
  MakeIndexes();
  MakeOrReadDay(cache);
}

std::shared_ptr<const MarketModel> MarketModel::Shared(const MarketOptions& options) {
  static std::mutex mutex;
  // Weak pointers let a model go with its last user; the next call makes it again in the same
  // slot.
  static std::map<std::pair<uint64_t, int32_t>, std::weak_ptr<const MarketModel>> models;
  const int32_t date =
      TradingDayOnOrBefore(options.trade_date > 0 ? options.trade_date : MachineDateUtc8());
  // Held while the model is made, so a second caller waits for it instead of making its own.
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = models[std::make_pair(options.seed, date)];
  std::shared_ptr<const MarketModel> model = slot.lock();
  if (!model) {
    MarketOptions pinned = options;
    // Without this, a date of 0 would be resolved again and could pass midnight, leaving a model
    // of another day under this key.
    pinned.trade_date = date;
    model = std::make_shared<const MarketModel>(pinned);
    slot = model;
  }
  return model;
}

const Security* MarketModel::FindSecurity(int32_t id) const {
  auto it = security_at_.find(id);
  return it == security_at_.end() ? nullptr : &securities_[it->second];
}

const Index* MarketModel::FindIndex(int32_t id) const {
  auto it = index_at_.find(id);
  return it == index_at_.end() ? nullptr : &indexes_[it->second];
}

const Block* MarketModel::FindBlock(int32_t id) const {
  auto it = block_at_.find(id);
  return it == block_at_.end() ? nullptr : &blocks_[it->second];
}

bool MarketModel::Has(int32_t id) const { return minutes_.count(id) != 0; }

uint32_t MarketModel::PreClose(int32_t id) const {
  if (const Security* s = FindSecurity(id)) return s->pre_close;
  if (const Index* i = FindIndex(id)) return i->pre_close;
  if (const Block* b = FindBlock(id)) return b->pre_close;
  return 0;
}

}  // namespace qrvl_testing::market

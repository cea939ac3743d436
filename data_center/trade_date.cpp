/*
 * Keeps two process-wide dates as relaxed atomics: a reader gets a whole date, but no ordering of
 * other data.
 */
#include "data_center/trade_date.h"

#include <atomic>
#include <ctime>

namespace data_center {

namespace {

int32_t LocalDate() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // tm_year counts from 1900 and tm_mon from 0: 100, 2 and 5 give 20000305.
  return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

// The local date is taken once, on the first call, whether that reads or sets.
std::atomic<int32_t>& TradeDate() {
  static std::atomic<int32_t> date{LocalDate()};
  return date;
}

std::atomic<int32_t> g_startup_date{0};

}  // namespace

int32_t CurrentTradeDate() { return TradeDate().load(std::memory_order_relaxed); }

void SetCurrentTradeDate(int32_t yyyymmdd) { TradeDate().store(yyyymmdd, std::memory_order_relaxed); }

int32_t StartupDate() { return g_startup_date.load(std::memory_order_relaxed); }

void SetStartupDate(int32_t yyyymmdd) { g_startup_date.store(yyyymmdd, std::memory_order_relaxed); }

}  // namespace data_center

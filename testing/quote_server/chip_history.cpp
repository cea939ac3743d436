#include "testing/quote_server/chip_history.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace qrvl_testing::quote {

namespace {

// How far back before the year the distribution starts: chips that old have changed hands
// many times over, so what the year's records show no longer depends on it.
constexpr size_t kWarmUpDays = 500;
// The share of the chips that changes hands on a day of usual volume.
constexpr double kUsualTurnover = 0.02;
// Levels holding less than this share of the chips are left out of a record.
constexpr double kSmallestShare = 1e-4;
const double kStep = std::log(1.005);

int GridIndex(uint32_t price) { return static_cast<int>(std::lround(std::log(std::max<uint32_t>(price, 1)) / kStep)); }
uint32_t GridPrice(int index) { return static_cast<uint32_t>(std::lround(std::exp(index * kStep))); }

// Adds the day's volume between its low and high, peaking at its typical price.
void AddDay(const Bar& day, std::map<int, double>* chips) {
  const int low = GridIndex(day.low), high = std::max(low, GridIndex(day.high));
  const int peak = std::clamp(GridIndex((day.high + day.low + 2 * day.close) / 4), low, high);
  const int span = high - low + 1;
  double weights = 0.0;
  for (int i = low; i <= high; ++i) weights += 1.0 - std::abs(i - peak) / static_cast<double>(span);
  for (int i = low; i <= high; ++i)
    (*chips)[i] += day.volume * (1.0 - std::abs(i - peak) / static_cast<double>(span)) / weights;
}

Chip RecordOf(const std::map<int, double>& chips, const Bar& day) {
  Chip chip;
  chip.date = day.time;
  chip.base_price = day.close;
  double total = 0.0;
  for (const auto& entry : chips) total += entry.second;
  if (total <= 0.0) return chip;
  double cost = 0.0, profit = 0.0;
  const Level* support = nullptr;
  const Level* pressure = nullptr;
  for (const auto& [index, volume] : chips) {
    if (volume < total * kSmallestShare) continue;
    const uint32_t price = GridPrice(index);
    // Tiny prices may round two grid steps onto one price.
    if (!chip.levels.empty() && chip.levels.back().price == price) {
      chip.levels.back().volume += std::llround(volume);
    } else {
      chip.levels.push_back(Level{price, std::llround(volume)});
    }
    cost += price * volume;
    if (price <= day.close) profit += volume;
  }
  if (chip.levels.empty()) return chip;
  double kept = 0.0;
  for (const Level& level : chip.levels) {
    kept += static_cast<double>(level.volume);
    Level const*& heaviest = level.price <= day.close ? support : pressure;
    if (!heaviest || heaviest->volume < level.volume) heaviest = &level;
  }
  if (!support) support = &chip.levels.front();
  if (!pressure) pressure = &chip.levels.back();
  chip.support = support->price;
  chip.pressure = pressure->price;
  chip.avg_cost = static_cast<uint32_t>(std::lround(cost / kept));
  chip.profit_ratio = static_cast<int32_t>(std::lround(std::min(1.0, profit / kept) * 10000));
  double below = 0.0, above = 0.0;
  for (const Level& level : chip.levels) {
    if (level.price >= chip.support && level.price <= day.close) below += static_cast<double>(level.volume);
    if (level.price > day.close && level.price <= chip.pressure) above += static_cast<double>(level.volume);
  }
  chip.breakdown = static_cast<int32_t>(std::lround(below / kept * 100));
  chip.breakthrough = static_cast<int32_t>(std::lround(above / kept * 100));
  return chip;
}

}  // namespace

std::vector<Chip> ChipHistoryOfYear(const std::vector<Bar>& days, int32_t year) {
  const auto first = std::lower_bound(days.begin(), days.end(), year * 10000 + 101,
                                      [](const Bar& b, int32_t date) { return b.time < date; });
  if (first == days.end() || first->time / 10000 != year) return {};
  const size_t start = static_cast<size_t>(first - days.begin()) - std::min<size_t>(kWarmUpDays, first - days.begin());
  // The usual volume is the mean of the days so far, not of the whole span: a record then
  // depends on no later day, so the year's file read to a date agrees with the history carried
  // on to it, and the trade date's answer continues the file.
  double traded_volume = 0.0;
  size_t traded = 0;
  std::map<int, double> chips;
  std::vector<Chip> records;
  for (size_t i = start; i < days.size() && days[i].time / 10000 <= year; ++i) {
    const Bar& day = days[i];
    if (day.volume > 0 && day.high > 0) {
      traded_volume += static_cast<double>(day.volume);
      ++traded;
      const double usual = traded_volume / static_cast<double>(traded);
      const double turnover = std::min(1.0, kUsualTurnover * day.volume / usual);
      for (auto& entry : chips) entry.second *= 1.0 - turnover;
      AddDay(day, &chips);
    }
    if (day.time / 10000 == year) records.push_back(RecordOf(chips, day));
  }
  return records;
}

Chip ChipOnDate(const std::vector<Bar>& days, int32_t date) {
  const auto end = std::upper_bound(days.begin(), days.end(), date,
                                    [](int32_t d, const Bar& b) { return d < b.time; });
  Chip chip;
  if (end != days.begin()) {
    const std::vector<Bar> through(days.begin(), end);
    const std::vector<Chip> records = ChipHistoryOfYear(through, through.back().time / 10000);
    if (!records.empty()) chip = records.back();
  }
  chip.date = date;
  return chip;
}

std::string ChipFileBytes(const std::vector<Chip>& records) {
  std::string out;
  for (const Chip& chip : records) out += ChipRecordBytes(chip);
  return out;
}

}  // namespace qrvl_testing::quote

/*
 * Raw bars live in one CycleData per period, and current_ points at the one in use. From it and
 * the ex-rights records come a forward- and a backward-adjusted map, and SelectShown points shown_
 * at one of the three. Changing the period or the records does not move shown_ by itself, so
 * SelectShown has to follow SetPeriod, CreatePeriods and SetQXRecords. Pushed quotes and minutes
 * are only stored at first; UpdateLastBar turns them into raw bars, and MergeNewestAdjusted then
 * carries those into the adjusted maps.
 */
#include "charts/kline/bar_store.h"

#include <algorithm>
#include <cwctype>

#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"

using data_center::CPTDBEngine;

namespace kline {

// The cast to unsigned char keeps a byte above 127 from reaching towlower as a negative value
// where char is signed. The size test comes first because std::equal reads as many characters of b
// as a has.
bool SameCodeIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::towlower(static_cast<unsigned char>(x)) == std::towlower(static_cast<unsigned char>(y));
         });
}

BarStore::BarStore() = default;

void BarStore::Bind(int16_t market, const std::string& code) {
  market_ = market;
  code_ = code;
}

// current_ and shown_ point into the maps emptied here, so they are dropped first. Afterwards
// PeriodData answers null until CreatePeriods runs again.
void BarStore::Reset() {
  ForgetShownIndex();
  current_ = nullptr;
  shown_ = nullptr;
  periods_.clear();
  minutes_.clear();
  intraday_ = CycleData();
  dayRanges_ = DayBarCache();
  quote_ = BarQuote();
  lastMerged_ = KLineBar();
  qx_.clear();
  totalShares_.clear();
  tradableShares_.clear();
  qxFwd_.clear();
  qxBack_.clear();
}

// ---- periods ---------------------------------------------------------------------------------

void BarStore::SetPeriod(int period) {
  period_ = period;
  // Mode 0 makes UpdateLastBar refuse the longer periods until NoteLongPeriodAnswer has seen bars
  // of the new period.
  composeMode_ = 0;
  current_ = IsIntradayPeriod(period) ? &intraday_ : PeriodData(period);
}

void BarStore::CreatePeriods() {
  // Existing stores are left alone, so loaded bars and pointers to them survive a repeated call.
  if (periods_.empty()) {
    for (uint16_t p = 0; p <= 10; ++p) periods_[p] = CycleData();
  }
  if (IsIntradayPeriod(period_)) {
    current_ = &intraday_;
  } else if (CycleData* data = PeriodData(period_)) {
    current_ = data;
  }
}

CycleData* BarStore::PeriodData(int period) {
  const auto it = periods_.find(static_cast<uint16_t>(period));
  return it == periods_.end() ? nullptr : &it->second;
}

// The map is ordered by key, so erasing from the front drops the oldest bars. The adjusted maps
// keep theirs until SelectShown next needs them and finds the sizes different.
void BarStore::TrimCurrent() {
  if (!current_) return;
  KLineBarMap& bars = current_->bars;
  if (bars.size() <= static_cast<size_t>(kTrimKeep - 1)) return;
  ForgetShownIndex();
  while (bars.size() > static_cast<size_t>(kTrimKeep)) bars.erase(bars.begin());
}

void BarStore::ForgetPendingRequests() {
  for (auto& entry : periods_) {
    entry.second.nHisReqID = INT_MAX;
    entry.second.nSyncPushReqID = INT_MAX;
  }
}

void BarStore::ReplaceBars(int period, const KLineBarMap& bars) {
  CycleData* data = PeriodData(period);
  if (!data) return;
  ForgetShownIndex();
  data->bars = bars;
  // current_ has to move before ResetAdjusted, which reads its bars, and the adjusted maps have to
  // be filled before SelectShown, which may point at them.
  current_ = data;
  ResetAdjusted();
  SelectShown();
}

bool BarStore::MergeBars(int period, const KLineBarMap& bars) {
  ForgetShownIndex();
  CycleData* data = PeriodData(period);
  if (!data) return false;
  // A bar with a known key is overwritten in place. Only the raw map changes here; AddAdjusted is
  // the matching step for the adjusted maps.
  for (const auto& entry : bars) data->bars[entry.first] = entry.second;
  return true;
}

// ---- ex-rights -------------------------------------------------------------------------------

bool BarStore::SetQXType(int type) {
  if (type == qxType_) return false;
  qxType_ = type;
  SelectShown();
  return true;
}

bool BarStore::LoadQXRecords() {
  // The qualified name reaches the free function; unqualified, the lookup would find this member.
  qx_ = kline::LoadQXRecords(market_, code_);
  return !qx_.empty();
}

void BarStore::SetQXRecords(std::vector<QXRecord> records) {
  ForgetShownIndex();
  qx_ = std::move(records);
  // Once emptied, the maps no longer match a filled raw map in size, which is how SelectShown
  // knows to rebuild them.
  qxFwd_.clear();
  qxBack_.clear();
}

bool BarStore::LoadShareChanges() {
  // Cleared before the query, so that a failed one leaves no earlier share history behind.
  totalShares_.clear();
  tradableShares_.clear();
  data_center::ShareChgInfo info;
  if (!CPTDBEngine::GetInstance()->GetHistoryShareChgData(market_, code_, info)) {
    fw::log::LogWarning("CKLineChartPanelUI::GetShareChgData failed!");
    return false;
  }
  std::vector<ShareChgRecord> total, tradable;
  for (const auto& item : info.vFirst) total.push_back({item.iDate, item.lValue});
  for (const auto& item : info.vSecond) tradable.push_back({item.iDate, item.lValue});
  SetShareRecords(std::move(total), std::move(tradable));
  return true;
}

void BarStore::SetShareRecords(std::vector<ShareChgRecord> total, std::vector<ShareChgRecord> tradable) {
  auto byDate = [](const ShareChgRecord& a, const ShareChgRecord& b) { return a.date < b.date; };
  std::stable_sort(total.begin(), total.end(), byDate);
  std::stable_sort(tradable.begin(), tradable.end(), byDate);
  totalShares_ = std::move(total);
  tradableShares_ = std::move(tradable);
}

// The result points at `records` and at members instead of copying them, so it must not outlive
// either.
QXInputs BarStore::QXInputsFor(const std::vector<QXRecord>& records, bool withVolumes) const {
  QXInputs in;
  in.records = &records;
  in.totalShares = withVolumes ? &totalShares_ : nullptr;
  in.period = period_;
  if (IsBound(dayRanges_.market, dayRanges_.code)) in.days = &dayRanges_.days;
  return in;
}

void BarStore::ResetAdjusted() {
  ForgetShownIndex();
  // Emptied ahead of the early returns, so that without bars or records no outdated adjusted bars
  // remain.
  qxFwd_.clear();
  qxBack_.clear();
  if (!current_ || current_->bars.empty()) return;
  if (qx_.empty()) {
    fw::log::LogWarning(L"CKLineChartPanelUI::ResetQXData,权息数据 m_vecQXData is empty!");
    return;
  }
  const QXInputs in = QXInputsFor(qx_, true);
  RebuildAdjusted(in, kQXForward, current_->bars, &qxFwd_);
  RebuildAdjusted(in, kQXBackward, current_->bars, &qxBack_);
}

bool BarStore::AddAdjusted(const KLineBarMap& bars) {
  ForgetShownIndex();
  if (qx_.empty()) {
    fw::log::LogWarning(L"CKLineChartPanelUI::AddQXData,权息数据 m_vecQXData is empty!");
    return false;
  }
  if (!current_) return false;
  // Bars the raw map holds but the adjusted maps lack (a trimmed or switched period) are
  // adjusted along, so the adjusted maps always mirror the raw one.
  if (qxFwd_.size() + bars.size() < current_->bars.size()) {
    // For example, 200 adjusted and 50 new bars against 300 raw ones give 250 < 300, so some raw
    // bars were never adjusted. Against 250 raw bars the new ones are merged alone.
    ResetAdjusted();
    return true;
  }
  const QXInputs in = QXInputsFor(qx_, true);
  MergeAdjusted(in, kQXForward, current_->bars, bars, &qxFwd_);
  MergeAdjusted(in, kQXBackward, current_->bars, bars, &qxBack_);
  return true;
}

void BarStore::MergeNewestAdjusted() {
  ForgetShownIndex();
  if (!current_ || current_->bars.empty() || qx_.empty()) return;
  // The live bar rewrites today's bars (every minute bar of today, or the newest period bar).
  const KLineBarMap& raw = current_->bars;
  // For minute periods the start of today is the smaller key, so all of today's minutes are taken.
  // When the newest bar is older than today its own key is the smaller, and just that bar is
  // taken.
  const int64_t from = std::min(raw.rbegin()->first, DayKey(Today()));
  KLineBarMap fresh(raw.lower_bound(from), raw.end());
  AddAdjusted(fresh);
}

void BarStore::SelectShown() {
  if (!current_) {
    shown_ = nullptr;
  } else if (qx_.empty() || qxType_ == kQXNone || IsIntradayPeriod(period_)) {
    shown_ = &current_->bars;
  } else {
    // A differing size tells that raw bars were added or trimmed, or the records changed, since
    // the last adjustment. Values rewritten under existing keys go unnoticed here and need
    // AddAdjusted.
    if (qxFwd_.size() != current_->bars.size() || qxBack_.size() != current_->bars.size()) ResetAdjusted();
    shown_ = qxType_ == kQXForward ? &qxFwd_ : qxType_ == kQXBackward ? &qxBack_ : &current_->bars;
  }
}

void BarStore::RebuildShownIndex() const {
  const KLineBarMap* map = shown_;
  const size_t n = map ? map->size() : 0;
  const int64_t front = n ? map->begin()->first : 0, back = n ? map->rbegin()->first : 0;
  showKeys_.clear();
  showIndex_.clear();
  showKeys_.reserve(n);
  showIndex_.reserve(n);
  if (map) {
    for (const auto& entry : *map) {
      showKeys_.push_back(entry.first);
      showIndex_.push_back(&entry.second);
    }
  }
  // IndexShown compares these four values on the next read. Inserts and overwrites leave the
  // stored node pointers valid, as std::map does not move its nodes, and an insert shows in the
  // size.
  indexedMap_ = map;
  indexedSize_ = n;
  indexedFront_ = front;
  indexedBack_ = back;
}

// lower_bound gives the first key not below `key`, which counts only when equal: among keys 10, 20
// and 30, 20 gives position 1 and 25 gives -1.
int BarStore::ShownPosition(int64_t key) const {
  if (!shown_) return -1;
  IndexShown();
  const auto it = std::lower_bound(showKeys_.begin(), showKeys_.end(), key);
  return it != showKeys_.end() && *it == key ? static_cast<int>(it - showKeys_.begin()) : -1;
}

// ---- day ranges and the newest bar -----------------------------------------------------------

void BarStore::TakeDayRanges(int16_t market, const std::string& code,
                             const std::map<int32_t, data_center::structs::KLineDayRange>& days) {
  if (!IsBound(market, code)) return;
  dayRanges_.market = market;
  dayRanges_.code = code;
  dayRanges_.days = days;
}

void BarStore::NoteLongPeriodAnswer(int period, const KLineBarMap& bars) {
  if (composeMode_ == 0 && !bars.empty()) {
    const int newest = bars.rbegin()->second.iDate;
    // Mode 2 means the newest bar already covers today's bucket, so UpdateLastBar merges today
    // into it; mode 1 lets today be stored under its own key. A weekly bar of this week gives 2,
    // one of last week 1. An empty answer leaves the mode undecided.
    composeMode_ = BarBucketOf(period, newest) == BarBucketOf(period, Today()) ? 2 : 1;
  }
  lastMerged_.dAmount = 0;
  lastMerged_.lVolume = 0;
}

// The bars are rebuilt in a second map because a map's keys cannot be changed in place. If two
// bars end up with one key, the later one wins.
void BarStore::RekeyPeriodBars(KLineBarMap& bars) const {
  if (!IsLongPeriod(period_) || !IsBound(dayRanges_.market, dayRanges_.code)) return;
  KLineBarMap rekeyed;
  const auto& days = dayRanges_.days;
  for (const auto& entry : bars) {
    KLineBar bar = entry.second;
    int64_t key = entry.first;
    // A date that is no known trading day moves to the next one: with days 20240607 and 20240610,
    // 20240608 becomes 20240610. Past the last known day it stays.
    if (!days.count(static_cast<int32_t>(bar.lPeriodDate))) {
      const auto next = days.upper_bound(static_cast<int32_t>(bar.lPeriodDate));
      if (next != days.end()) bar.lPeriodDate = next->first;
    }
    if (!minutes_.empty()) {
      const int d = minutes_.begin()->second.iDate;
      // The bar whose bucket holds the minute list's day takes that day as its date and key, so
      // the live bar finds it there.
      if (BarBucketOf(period_, bar.iDate) == BarBucketOf(period_, d)) {
        bar.iDate = d;
        bar.lTime = bar.lTime2 = bar.lTime3 = d;
        key = DayKey(d);
      }
    }
    rekeyed[key] = bar;
  }
  bars.swap(rekeyed);
}

// A single minute is added to an existing list or overwrites its namesake. Anything else replaces
// the list, so an empty map clears it.
void BarStore::TakeMinutes(const KLineBarMap& minutes) {
  if (!minutes_.empty() && minutes.size() == 1) {
    minutes_[minutes.begin()->first] = minutes.begin()->second;
  } else {
    minutes_ = minutes;
  }
}

bool BarStore::UpdateLastBar(size_t* before, size_t* after) {
  if (!current_ || !IsKLinePeriod(period_)) return false;
  KLineBarMap& bars = current_->bars;
  const size_t n = bars.size();
  // A longer period waits for its first answer: until then it is not known whether today
  // opens a bar of its own or joins the newest one.
  if (IsLongPeriod(period_) && composeMode_ == 0) return false;
  if (IsDayLikePeriod(period_)) {
    KLineBar today;
    if (BarFromQuote(quote_, &today)) {
      const auto existing = bars.find(DayKey(today.iDate));
      // A quote without volume must not wipe out a day bar that already has some.
      const bool keep = existing != bars.end() && existing->second.lVolume != 0 && today.lVolume == 0;
      if (!keep) {
        dayRanges_.days[today.iDate] = data_center::structs::KLineDayRange{today.iDate, today.dHigh, today.dLow};
        if (period_ != kPeriodDay && composeMode_ == 2) {
          MergeIntoPeriodBar(period_, bars, today, &lastMerged_);
        } else {
          bars[DayKey(today.iDate)] = today;
        }
      }
    } else if (period_ == kPeriodDay) {
      // Without a usable quote only the day period gets a placeholder.
      data_center::CPTMinInfo previous, current;
      CPTDBEngine::GetInstance()->GetCPTMin(market_, previous, current);
      AddPlaceholderBar(bars, static_cast<int>(current.dwTradeSequence), &lastMerged_);
    }
  } else if (!minutes_.empty()) {
    BuildMinuteBars(period_, bars, minutes_);
  }
  if (before) *before = n;
  if (after) *after = bars.size();
  return true;
}

// The date test matters: a newest bar from an earlier day does not count, whatever its volume.
bool BarStore::KeepTodayBar() const {
  if (!current_ || current_->bars.empty()) return false;
  const auto& newest = *current_->bars.rbegin();
  return newest.first == DayKey(quote_.date) && newest.second.lVolume > 0 && quote_.volume == 0;
}

}  // namespace kline

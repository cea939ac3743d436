// kline::BarStore: the bars the K-line chart shows, without a window or a device context. It
// holds the bound security's bar store of every period with their pending request ids, the
// current period, the ex-rights records with the forward- and backward-adjusted copies of the
// current period's bars, the share-change history, the day ranges that week-to-year bars are
// rebuilt from, and the newest bar built from the pushed quote and today's minute list. The
// chart sends the requests and merges the answers here; the painters read the shown bars by
// position.
//
// The shown bars' positions point into the shown map's nodes: whatever erases or replaces
// nodes of a map that may be shown forgets them (ForgetShownIndex), as a new map can have the
// old one's address, size and end keys.
//
// Thread safety: UI thread only (the chart's).
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "charts/kline/kline_defs.h"
#include "charts/kline/kline_exrights.h"
#include "charts/kline/kline_live_bar.h"
#include "data_center/structs/kline_records.h"

namespace data_center::structs {
struct RegKLine_ans;
}

// The day bars' dates, highs and lows of the chart's security (from the last completed day
// answer and the live bar).
struct DayBarCache {
  int16_t market = -1;
  std::string code;
  std::map<int32_t, data_center::structs::KLineDayRange> days;
};

namespace kline {

// Codes compare without regard to letter case, as the quote service spells them either way.
bool SameCodeIgnoringCase(const std::string& a, const std::string& b);

class BarStore {
 public:
  BarStore();

  // ---- binding
  // The security whose ex-rights records, day ranges and placeholder bar the store takes.
  void Bind(int16_t market, const std::string& code);
  bool IsBound(int16_t market, const std::string& code) const {
    return market == market_ && SameCodeIgnoringCase(code, code_);
  }
  // Forgets every bar, record and quote of the binding (the period and the compose mode stay).
  void Reset();

  // ---- periods
  int Period() const { return period_; }
  // The period's store becomes the current one (the intraday store for 100 and 101); a period
  // without a store leaves none. A longer period waits for its first answer again.
  void SetPeriod(int period);
  // The stores of the periods 0-10, made once, and the current one picked for the period.
  void CreatePeriods();
  CycleData* PeriodData(int period);
  CycleData* Current() const { return current_; }
  bool IsCurrentIntraday() const { return current_ == &intraday_; }
  // Keeps the newest bars of the current period when it holds more than a page.
  void TrimCurrent();
  // Every period forgets its pending request ids (the connection that carried them is gone).
  void ForgetPendingRequests();
  // Replaces a period's bars and makes its store the current one, adjusted anew.
  void ReplaceBars(int period, const KLineBarMap& bars);
  // Merges an answer's bars into the period's store; the adjusted maps follow for the current
  // period. False when the period has no store.
  bool MergeBars(int period, const KLineBarMap& bars);

  // ---- ex-rights adjustment
  int QXType() const { return qxType_; }
  // False when the type is already set; the shown map follows.
  bool SetQXType(int type);
  // The store's records of the bound security; false when it has none.
  bool LoadQXRecords();
  bool LoadShareChanges();
  const std::vector<QXRecord>& QXRecords() const { return qx_; }
  // Records in ascending date order, as LoadQXRecords leaves them; the adjusted maps are
  // rebuilt by the next SelectShown.
  void SetQXRecords(std::vector<QXRecord> records);
  void SetShareRecords(std::vector<ShareChgRecord> total, std::vector<ShareChgRecord> tradable);
  const ShareChgRecord* FindTotalShares(int32_t date) const { return FindShareRecord(totalShares_, date); }
  const ShareChgRecord* FindTradableShares(int32_t date) const { return FindShareRecord(tradableShares_, date); }
  const std::vector<ShareChgRecord>& TotalShares() const { return totalShares_; }
  // The adjustment inputs for `records` at the current period: the share history when
  // `withVolumes`, the day ranges when they are the bound security's.
  QXInputs QXInputsFor(const std::vector<QXRecord>& records, bool withVolumes) const;
  // Both adjusted maps rebuilt from the current period's bars.
  void ResetAdjusted();
  // Newly merged raw bars adjusted into both maps (rebuilt when they lag behind the raw map).
  bool AddAdjusted(const KLineBarMap& bars);
  // The bars the live bar rewrote (today's) adjusted again.
  void MergeNewestAdjusted();
  const KLineBarMap& Adjusted(int type) const { return type == kQXBackward ? qxBack_ : qxFwd_; }
  // The map shown: the current period's raw or adjusted bars by the type; null without a store.
  void SelectShown();
  const KLineBarMap* Shown() const { return shown_; }

  // ---- bars by position in the shown map
  int ShownSize() const { return shown_ ? static_cast<int>(shown_->size()) : 0; }
  const KLineBar* ShownBar(int index) const {
    if (!shown_ || index < 0 || index >= static_cast<int>(shown_->size())) return nullptr;
    IndexShown();
    return showIndex_[static_cast<size_t>(index)];
  }
  int64_t ShownKey(int index) const {
    if (!shown_ || index < 0 || index >= static_cast<int>(shown_->size())) return 0;
    IndexShown();
    return showKeys_[static_cast<size_t>(index)];
  }
  // The keys of the shown bars in order (valid until the shown map changes).
  const std::vector<int64_t>& ShownKeys() const {
    IndexShown();
    return showKeys_;
  }
  const std::vector<const KLineBar*>& ShownIndex() const {
    IndexShown();
    return showIndex_;
  }
  // The position of the shown bar under `key`; -1 when no shown bar has that key.
  int ShownPosition(int64_t key) const;
  void ForgetShownIndex() const {
    indexedMap_ = nullptr;
    showKeys_.clear();
    showIndex_.clear();
  }

  // ---- day ranges and the newest bar
  const DayBarCache& DayRanges() const { return dayRanges_; }
  // The days of a completed day answer; taken only for the bound security.
  void TakeDayRanges(int16_t market, const std::string& code,
                     const std::map<int32_t, data_center::structs::KLineDayRange>& days);
  // A longer period's answer: the first decides whether today opens a bar of its own (2) or not
  // (1); every answer restarts the merge of today's volume.
  void NoteLongPeriodAnswer(int period, const KLineBarMap& bars);
  int ComposeMode() const { return composeMode_; }
  void ForgetComposeMode() { composeMode_ = 0; }
  // Week-to-year bars keyed by the day ranges' trading days and today's minute list's date.
  void RekeyPeriodBars(KLineBarMap& bars) const;
  void SetQuote(const BarQuote& quote) { quote_ = quote; }
  const BarQuote& Quote() const { return quote_; }
  // Today's minute list, or one more minute of it.
  void TakeMinutes(const KLineBarMap& minutes);
  const KLineBarMap& Minutes() const { return minutes_; }
  // Builds the newest bar of the current period from the quote or the minute list; false when
  // the period takes none (the shown window then stays), else the store's size before and
  // after.
  bool UpdateLastBar(size_t* before, size_t* after);
  // The newest bar of the current period is the quote's day with volume while the quote has
  // none yet.
  bool KeepTodayBar() const;

 private:
  // The painters read bars by position for every bar they walk: the check stays inline.
  void IndexShown() const {
    const size_t n = shown_ ? shown_->size() : 0;
    if (shown_ == indexedMap_ && n == indexedSize_ && showIndex_.size() == n &&
        (n == 0 || (shown_->begin()->first == indexedFront_ && shown_->rbegin()->first == indexedBack_))) {
      return;
    }
    RebuildShownIndex();
  }
  void RebuildShownIndex() const;

  int16_t market_ = -1;
  std::string code_;
  int period_ = kPeriodIntraday;
  int qxType_ = kQXForward;
  int composeMode_ = 0;
  std::map<uint16_t, CycleData> periods_;
  CycleData* current_ = nullptr;
  CycleData intraday_;  // the bar store of the periods 100 and 101
  const KLineBarMap* shown_ = nullptr;
  std::vector<QXRecord> qx_;
  std::vector<ShareChgRecord> totalShares_, tradableShares_;
  KLineBarMap qxFwd_, qxBack_;
  DayBarCache dayRanges_;
  KLineBarMap minutes_;  // today's minute bars
  BarQuote quote_;
  KLineBar lastMerged_;

  mutable std::vector<int64_t> showKeys_;
  mutable std::vector<const KLineBar*> showIndex_;
  mutable const KLineBarMap* indexedMap_ = nullptr;
  mutable size_t indexedSize_ = 0;
  mutable int64_t indexedFront_ = 0, indexedBack_ = 0;
};

}  // namespace kline

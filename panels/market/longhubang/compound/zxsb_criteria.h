// The criteria of the compound-filter page of the top-trader list: each turns a list of listed
// stocks into those that pass its rule, in input order (only the compound sort,
// LhbZxsbCriteriaCompoundFilter, reorders). The passing rows are taken out of the list given,
// which is left unspecified: a caller that needs it again passes a copy. The page owns its criteria, sets their selections
// and lists, and runs the active ones in turn, each on the one before's output.
//
// Selections follow the page's options: star 1..3 ("三星" meaning three or more), limit board
// 1 first board, 2 two boards, 3 three or more, position 1 high, 2 low, 3 other; 4 ("全部")
// passes every row for the limit-board and position criteria (the page switches them off there
// instead) and only grade 4 for the star criterion; any other selection passes nothing.
//
// Thread safety: UI thread only (the store, block and watch-list lookups are).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "webapi/web_records.h"

namespace longhubang {

using ZxsbRows = std::vector<data_web_signal::LhbOnListStock>;

// What the criteria ask of the page.
class IZxsbCriteriaHandler {
 public:
  virtual ~IZxsbCriteriaHandler() = default;
  // The followed seats' names among |seats| (the page's follow list).
  virtual void GetFollowedSeatNames(const std::vector<std::string>& seats, std::vector<std::wstring>& names) = 0;
  // The list's reply carried next-day values and its day is earlier than the second-latest
  // trading day.
  virtual bool HasNextDayData() = 0;
  // The list's day is the second-latest trading day: today is its next day.
  virtual bool IsSecondLatestDate() = 0;
  // The live figure the page shows for the stock; kMissingValue when it has none.
  virtual double GetQuoteValue(int16_t market, const std::string& code) = 0;
};

class LhbZxsbCriteria {
 public:
  virtual ~LhbZxsbCriteria() = default;
  virtual ZxsbRows Filter(ZxsbRows& rows) = 0;
};

// Some buying seat is other than "普通席位".
class LhbZxsbCriteriaBuySeat : public LhbZxsbCriteria {
 public:
  ZxsbRows Filter(ZxsbRows& rows) override;
};

// A followed seat is among the buyers: the reply names them, so the rule asks the page nothing.
class LhbZxsbCriteriaBuyAttentionSeat : public LhbZxsbCriteria {
 public:
  ZxsbRows Filter(ZxsbRows& rows) override;
};

// A criterion with the page's option as its selection (0 until the page sets one).
class LhbZxsbSelectionCriteria : public LhbZxsbCriteria {
 public:
  void SetSelection(int32_t selection) { selection_ = selection; }
  int32_t selection() const { return selection_; }

 protected:
  int32_t selection_ = 0;
};

class LhbZxsbCriteriaStarType : public LhbZxsbSelectionCriteria {
 public:
  ZxsbRows Filter(ZxsbRows& rows) override;
};

// In the user's watch list, in any plate.
class LhbZxsbCriteriaZxg : public LhbZxsbCriteria {
 public:
  ZxsbRows Filter(ZxsbRows& rows) override;
};

// In at least one of the listed blocks (narrow block codes).
class LhbZxsbCriteriaBlock : public LhbZxsbCriteria {
 public:
  void SetBlocks(std::vector<std::string> blocks) { blocks_ = std::move(blocks); }
  const std::vector<std::string>& blocks() const { return blocks_; }
  ZxsbRows Filter(ZxsbRows& rows) override;

 private:
  std::vector<std::string> blocks_;
};

// Main-force and all seats' net buys both positive on the list day.
class LhbZxsbCriteriaZj : public LhbZxsbCriteria {
 public:
  ZxsbRows Filter(ZxsbRows& rows) override;
};

// A positive main-force net buy on the list's next day: the live figure while today is that
// day, the reply's otherwise. Nothing passes without a handler.
class LhbZxsbCriteriaNextDayMainZj : public LhbZxsbCriteria {
 public:
  explicit LhbZxsbCriteriaNextDayMainZj(IZxsbCriteriaHandler* handler) : handler_(handler) {}
  ZxsbRows Filter(ZxsbRows& rows) override;

 private:
  IZxsbCriteriaHandler* handler_;
};

// Drops the STAR-market (security type 4) or the ChiNext (type 10) stocks, and every stock the
// code table lacks.
class LhbZxsbCriteriaRemoveType : public LhbZxsbCriteria {
 public:
  ZxsbRows Filter(ZxsbRows& rows) override;

 protected:
  explicit LhbZxsbCriteriaRemoveType(int16_t type) : type_(type) {}

 private:
  int16_t type_;
};
class LhbZxsbCriteriaRemoveKCB : public LhbZxsbCriteriaRemoveType {
 public:
  static constexpr int16_t kStarMarketType = 4;
  explicit LhbZxsbCriteriaRemoveKCB(IZxsbCriteriaHandler* handler = nullptr)
      : LhbZxsbCriteriaRemoveType(kStarMarketType) {
    (void)handler;
  }
};
class LhbZxsbCriteriaRemoveCYB : public LhbZxsbCriteriaRemoveType {
 public:
  static constexpr int16_t kChiNextType = 10;
  explicit LhbZxsbCriteriaRemoveCYB(IZxsbCriteriaHandler* handler = nullptr)
      : LhbZxsbCriteriaRemoveType(kChiNextType) {
    (void)handler;
  }
};

class LhbZxsbCriteriaLimitUpType : public LhbZxsbSelectionCriteria {
 public:
  ZxsbRows Filter(ZxsbRows& rows) override;
};

class LhbZxsbCriteriaHighLowType : public LhbZxsbSelectionCriteria {
 public:
  ZxsbRows Filter(ZxsbRows& rows) override;
};

}  // namespace longhubang

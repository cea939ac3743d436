// Row filters of the stock-pool lists: each criterion hides the visible list items whose row
// (the pool row at the item's tag) fails it and never shows an item, so criteria applied in turn
// narrow the list together; re-applying all of them after showing every item again undoes one
// that was removed.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "UIlib.h"
#include "webapi/web_records.h"

using PeRows = std::vector<data_web_signal::CirHolderPeriodStatsItem>;

class PeCriteria {
 public:
  virtual ~PeCriteria() = default;
  virtual int Kind() const = 0;
  // Hides each visible item of |list| whose row fails; an item whose tag is no row stays.
  void Filter(DuiLib::CListUI* list, const PeRows& rows) const;
  // Whether |row| passes: its item stays where Filter would leave it.
  bool Passes(const data_web_signal::CirHolderPeriodStatsItem& row) const { return !Hides(row); }

 protected:
  // Whether the row's item is to be hidden.
  virtual bool Hides(const data_web_signal::CirHolderPeriodStatsItem& row) const = 0;
};

// Mode 0 hides STAR-market shares, 1 ChiNext shares, 2 securities whose name holds "ST". An
// item whose security the code table does not know stays.
class PeCriteriabyStockType : public PeCriteria {
 public:
  explicit PeCriteriabyStockType(int32_t mode) : mode_(mode) {}
  int Kind() const override { return 0; }

 protected:
  bool Hides(const data_web_signal::CirHolderPeriodStatsItem& row) const override;

 private:
  int32_t mode_;
};

// Mode 0: the block name equals the pattern. Mode 1: the code holds the pattern when it has a
// digit, else the security's name does. Mode 2: "column=value" terms joined by "&", each a
// lower bound or a contained text.
class PeCriteriaByColumn : public PeCriteria {
 public:
  PeCriteriaByColumn(int32_t mode, std::wstring pattern) : mode_(mode) { SetPattern(pattern); }
  int Kind() const override { return 20; }
  void SetPattern(const std::wstring& pattern);
  const std::wstring& pattern() const { return pattern_; }

 protected:
  bool Hides(const data_web_signal::CirHolderPeriodStatsItem& row) const override;

 private:
  int32_t mode_;
  std::wstring pattern_;
  // What the pattern says, worked out once for every row it judges: mode 1's text as GBK (empty
  // when it does not convert both ways) and whether it is a code; mode 2's terms.
  std::string gbk_pattern_;
  bool code_pattern_ = false;
  // A mode 2 term: the record field it reads, its text and the text read as a whole number
  // (what a lower bound compares with).
  struct Term {
    int field;
    std::wstring value;
    long long bound;
  };
  std::vector<Term> terms_;
};

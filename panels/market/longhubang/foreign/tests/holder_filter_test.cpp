// The organisation list's filters over a small list: minimums keep equal values, the amount edit
// is in ten thousands, records without their 30-day change never show, the name matches as text.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/longhubang/foreign/holder_filter.h"

namespace longhubang_foreign {
namespace {

// The name goes in as ANSI bytes, the form the records carry, so the name filter has to convert
// before it compares. The investment is a plain amount, not ten thousands.
CirHolderHeroInfo Holder(const wchar_t* name, const char* code, int32_t stocks, double avg, double success90,
                         double max_investment, double year, double thirty) {
  CirHolderHeroInfo h;
  h.holderName = WideToAnsi(name);
  h.orgCode = code;
  h.stockNum = stocks;
  h.avgProfitRatio = avg;
  h.allStat.declareAvgNinetyRatio = success90;
  h.maxInvestment = max_investment;
  h.yearPeriodProfitRatio = year;
  h.allStat.declareAvgThirtyPriceChg = thirty;
  return h;
}

// One marker serves both sides: a record that lacks a value and a filter that is not set.
const double kMissing = ForeignHolderFilter::kUnsetValue;

// Each record has a part. A1 sits exactly on the minimums used below, and B2 falls under them, its
// amount by just 1. C3 would pass them all but lacks its 30-day change. D4 lacks everything else
// and still passes each minimum, since a missing value is not held against a record.
std::vector<CirHolderHeroInfo> Holders() {
  return {
      Holder(L"摩根士丹利国际", "A1", 10, 5.0, 60.0, 50000, 8.0, 1.0),
      Holder(L"高盛集团", "B2", 3, 2.0, 40.0, 49999, 3.0, 0.5),
      Holder(L"瑞银", "C3", 20, 9.0, 90.0, 900000, 20.0, kMissing),  // no 30-day change
      Holder(L"花旗", "D4", ForeignHolderFilter::kUnsetCount, kMissing, kMissing, kMissing, kMissing, 2.0),
  };
}

// The edits' texts in their order on the filter bar; the rest empty.
HolderFilterTexts Texts(const wchar_t* name = L"", const wchar_t* stocks = L"", const wchar_t* avg = L"",
                        const wchar_t* success90 = L"", const wchar_t* amount = L"", const wchar_t* year = L"") {
  // Filled by position, so the order here must stay that of the struct's fields.
  return HolderFilterTexts{name, stocks, avg, success90, amount, year};
}

// Joins the codes in the order given, so a comparison also checks that filtering keeps the
// records' order. No records give an empty string.
std::string CodesOf(const std::vector<CirHolderHeroInfo>& holders) {
  std::string codes;
  for (const CirHolderHeroInfo& h : holders) codes += (codes.empty() ? "" : ",") + h.orgCode;
  return codes;
}

TEST(HolderFilterTest, EachFilterKeepsWhatReachesItsMinimum) {
  struct Case {
    const char* name;
    HolderFilterTexts texts;
    bool only_liked;
    std::set<std::string> liked;
    const char* kept;
  };
  // The amount case traced: 5 typed means 5 x 10,000 = 50,000, which A1 equals and B2 misses with
  // 49,999. In the last row the minimum of 5 stocks drops B2 with its 3, and D4 passes that
  // minimum but is not among the liked codes, which leaves A1.
  const Case cases[] = {
      {"nothing set", Texts(), false, {}, "A1,B2,D4"},
      {"stock number equal kept", Texts(L"", L"10"), false, {}, "A1,D4"},
      {"average profit equal kept", Texts(L"", L"", L"5"), false, {}, "A1,D4"},
      {"90-day success equal kept", Texts(L"", L"", L"", L"60"), false, {}, "A1,D4"},
      {"5 ten thousands keeps 50,000", Texts(L"", L"", L"", L"", L"5"), false, {}, "A1,D4"},
      {"annualised equal kept", Texts(L"", L"", L"", L"", L"", L"8.0"), false, {}, "A1,D4"},
      {"no number reads 0", Texts(L"", L"abc"), false, {}, "A1,B2,D4"},
      {"name part", Texts(L"高盛"), false, {}, "B2"},
      {"name is case and space exact", Texts(L" 高盛"), false, {}, ""},
      // "康" is in the GBK bytes of "士丹" (second half of one, first of the other).
      {"query straddling two characters", Texts(L"康"), false, {}, ""},
      {"name of a record without its 30-day change", Texts(L"瑞银"), false, {}, ""},
      {"followed only", Texts(), true, {"B2", "C3"}, "B2"},
      {"followed only without likes", Texts(), true, {}, ""},
      {"filters and followed together", Texts(L"", L"5"), true, {"A1", "B2"}, "A1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new filter for each case, so that no minimum is left over from the one before.
    ForeignHolderFilter filter;
    filter.SetFromTexts(c.texts);
    EXPECT_EQ(c.kept, CodesOf(filter.Apply(Holders(), c.only_liked, c.liked)));
  }
}

TEST(HolderFilterTest, AllEditsEmptyOrAClearUnsetsEveryFilter) {
  ForeignHolderFilter filter;
  EXPECT_FALSE(filter.IsSet());
  // B2 reaches every minimum of 1, even the amount, where 49,999 is compared with 10,000, so the
  // name alone decides what is kept.
  filter.SetFromTexts(Texts(L"高盛", L"1", L"1", L"1", L"1", L"1"));
  EXPECT_TRUE(filter.IsSet());
  EXPECT_EQ("B2", CodesOf(filter.Apply(Holders(), false, {})));
  // Setting from texts replaces the whole filter: an empty edit unsets its part and does not keep
  // the earlier value.
  filter.SetFromTexts(Texts());
  EXPECT_FALSE(filter.IsSet());
  EXPECT_EQ("A1,B2,D4", CodesOf(filter.Apply(Holders(), false, {})));
  // A single edit is enough to count as set, even a typed 0, which is different from an empty
  // edit.
  for (const HolderFilterTexts& one : {Texts(L"x"), Texts(L"", L"", L"", L"", L"", L"0")}) {
    filter.SetFromTexts(one);
    EXPECT_TRUE(filter.IsSet());
    filter.Clear();
    EXPECT_FALSE(filter.IsSet());
  }
}

}  // namespace
}  // namespace longhubang_foreign

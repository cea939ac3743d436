#pragma once
// One seeded market that every simulator serves: about 5,000 A-share securities of Shanghai,
// Shenzhen and Beijing with names, pinyin initials, boards, industries, share capital, finance
// figures and ex-rights events; the indexes and about 350 blocks with their members (among them
// the Shenwan level-1 industries with their level-2 sub-sectors); every trade of the trade date
// from which minute bars, quotes and index and block values follow; and a daily history of 20
// years ending on the day before the trade date, with the minute bars of past days drawn inside
// their day bar. The same seed and trade date give the same market.
//
// Prices are in 1/10000, amounts in 1/100, volumes in shares, times of day in seconds since
// midnight, dates yyyymmdd; a security is one int32 id (market base + code).
//
// Thread safety: const after construction; the lazily made histories are guarded inside, so
// every const method may be called from any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qrvl_testing {
class RunCache;
}

namespace qrvl_testing::market {

constexpr int32_t kShanghaiBase = 100000000;  // market 1
constexpr int32_t kShenzhenBase = 200000000;  // market 0
constexpr int32_t kBlockBase = 800000000;     // market 8

constexpr int32_t kMorningOpen = 9 * 3600 + 30 * 60;
constexpr int32_t kMorningClose = 11 * 3600 + 30 * 60;
constexpr int32_t kAfternoonOpen = 13 * 3600;
constexpr int32_t kAfternoonClose = 15 * 3600;
constexpr int kMinutesPerDay = 240;
// Minute index (0 = 09:30, 120 = 13:00) that holds the time of day; -1 before the open, 239
// after the close, 119 over the lunch break.
int MinuteOfTime(int32_t seconds);
// Seconds since midnight at which minute `index` starts.
int32_t MinuteStart(int index);

enum class Board : uint8_t { kShanghaiMain, kStar, kShenzhenMain, kChiNext, kBeijing };
// The Shenwan kinds come last: level-1 industries, each made of its level-2 sub-sectors, every
// stock in exactly one sub-sector and so in one level-1 industry.
enum class BlockKind : uint8_t { kIndustry, kRegion, kConcept, kStyle, kSwLevel1, kSwLevel2 };

struct Finance {
  int32_t report_date = 0;
  int64_t total_assets = 0;    // 1/10000 yuan
  int64_t revenue = 0;         // 1/10000 yuan
  int64_t net_profit = 0;      // 1/10000 yuan
  int64_t oper_profit = 0;     // 1/10000 yuan
  int64_t total_profit = 0;    // 1/10000 yuan
  int64_t current_assets = 0;  // 1/10000 yuan
  int32_t eps = 0;             // 1/10000 yuan
  int32_t nav_per_share = 0;   // 1/10000 yuan
  int32_t current_ratio = 0;   // 1/10000
};

struct ExRights {
  int32_t date = 0;
  int32_t cash_per_10 = 0;      // 1/10000 yuan per 10 shares
  int32_t bonus_per_10 = 0;     // 1/10000 shares per 10 shares
  int32_t transfer_per_10 = 0;  // 1/10000 shares per 10 shares
};

struct Security {
  int32_t id = 0;
  // 1 Shanghai, 0 Shenzhen. Beijing stocks sit in market 0 beside Shenzhen's, told apart by
  // their board: the client keeps stores for markets 0, 1 and 8 only, and drops market 3.
  int market = 0;
  int32_t code = 0;
  Board board = Board::kShanghaiMain;
  std::string name;      // UTF-8, "ST" or "*ST" in front for the special-treatment ones
  std::string initials;  // upper-case pinyin initials of the name
  int industry = -1;     // index into blocks()
  int region = -1;
  int sw_level1 = -1;  // index into blocks(): the Shenwan level-1 industry and its sub-sector
  int sw_level2 = -1;
  std::vector<int> blocks;  // every block that lists it, ascending
  int32_t list_date = 0;
  int64_t total_shares = 0;
  int64_t float_shares = 0;
  uint32_t pre_close = 0;
  int32_t limit_bp = 1000;  // daily price limit in basis points
  bool st = false;
  bool suspended = false;  // no trade on the trade date
  bool new_listing = false;  // listed within the last five trading days
  Finance finance;
  std::vector<ExRights> ex_rights;  // oldest first, all before the trade date
  std::string CodeText() const;  // six digits
};

struct Index {
  int32_t id = 0;
  std::string name;
  std::vector<int32_t> members;  // ascending id
  std::vector<double> weights;   // float capital at the previous close, summing to 1
  uint32_t pre_close = 0;
};

struct Block {
  int32_t id = 0;
  std::string name;
  BlockKind kind = BlockKind::kConcept;
  std::vector<int32_t> members;  // ascending id
  std::vector<double> weights;
  uint32_t pre_close = 0;
  // A Shenwan level-1 industry's level-2 sub-sectors (indexes into blocks(), ascending), and a
  // sub-sector's level-1 industry; -1 and empty for every other block.
  std::vector<int> sub_sectors;
  int parent = -1;
};

struct Bar {
  int32_t time = 0;  // minute index, or the date of a day bar
  uint32_t pre_close = 0, open = 0, high = 0, low = 0, close = 0;
  int64_t volume = 0;
  int64_t amount = 0;
};

struct Trade {
  int32_t time = 0;  // seconds since midnight
  uint32_t price = 0;
  int64_t volume = 0;
  int64_t amount = 0;
  int32_t direction = 0;  // 0 neutral, 1 buyer's, 2 seller's
};

// The live figures of one security (or index or block) at a time of day.
struct Quote {
  uint32_t pre_close = 0, open = 0, high = 0, low = 0, last = 0;
  int64_t volume = 0, amount = 0;
  int64_t inside = 0, outside = 0;  // seller's and buyer's volume
  int32_t trades = 0;
  int32_t rising = 0, falling = 0, flat = 0;  // members, for indexes and blocks
};

// The day bar of |date| that a quote of the day's figures so far makes.
Bar DayBarOf(int32_t date, const Quote& quote);

struct MarketOptions {
  uint64_t seed = 1;
  // 0: the last trading day on or before the machine's date in UTC+8.
  int32_t trade_date = 0;
};

enum class Period { kDay, kWeek, kMonth, kQuarter, kYear };
// Day bars gathered into bars of `period` (weeks start on Monday); each carries the date of its
// last day, the first day's previous close and open, and the sums of volume and amount.
std::vector<Bar> PeriodBars(const std::vector<Bar>& days, Period period);

// The 240 minute bars of a past day drawn inside its day bar: every minute carries the day's
// previous close, the first opens at its open, the last closes at its close, and the day's high
// and low are each reached once. The same seed gives the same bars.
std::vector<Bar> MinutesInsideDay(const Bar& day, uint64_t seed);

// The machine's date and time of day in UTC+8.
int32_t MachineDateUtc8();
int32_t MachineSecondsUtc8();

// The money that went into and out of a stock on a day, by order size (largest first), in the
// wire's 1/100 units.
struct DayFlow {
  int64_t in[4] = {0, 0, 0, 0};
  int64_t out[4] = {0, 0, 0, 0};
};

class MarketModel {
 public:
  // Reads the trade date's day from this test run's cache when an earlier process of the run
  // made it (testing/run_cache), or makes it.
  explicit MarketModel(const MarketOptions& options);
  // The same through |cache|; one that holds nothing makes the day.
  MarketModel(const MarketOptions& options, const RunCache& cache);
  // One model per (seed, trade date) per process: both servers of one process share it.
  static std::shared_ptr<const MarketModel> Shared(const MarketOptions& options);

  // The run-cache key of the trade date's made day.
  std::string DayKey() const;

  uint64_t seed() const { return seed_; }
  int32_t trade_date() const { return trade_date_; }

  const std::vector<Security>& securities() const { return securities_; }  // ascending id
  const std::vector<Index>& indexes() const { return indexes_; }
  const std::vector<Block>& blocks() const { return blocks_; }
  const Security* FindSecurity(int32_t id) const;
  const Index* FindIndex(int32_t id) const;
  const Block* FindBlock(int32_t id) const;
  bool Has(int32_t id) const;
  // What a security, index or block was at its previous close.
  uint32_t PreClose(int32_t id) const;

  // ---- The trade date ----
  // The 240 minute bars of the whole day (time = minute index).
  const std::vector<Bar>& DayMinutes(int32_t id) const;
  // The trades of one minute of a stock; none for indexes, blocks and suspended stocks.
  std::vector<Trade> MinuteTrades(int32_t id, int minute) const;
  // The figures at `seconds` (trades at that second included).
  Quote QuoteAt(int32_t id, int32_t seconds) const;
  // The minute bars up to `seconds`, the current minute partial.
  std::vector<Bar> MinutesAt(int32_t id, int32_t seconds) const;
  std::vector<Trade> TradesAt(int32_t id, int32_t seconds) const;
  // Every stock's figures at `seconds`, in securities() order; an index's or block's figures
  // from them (what QuoteAt does for one, without working out every stock again).
  std::vector<Quote> StockQuotesAt(int32_t seconds) const;
  Quote CombinedQuoteAt(int32_t id, int32_t seconds, const std::vector<Quote>& stock_quotes) const;
  // The limit prices of a stock on the trade date.
  uint32_t LimitUp(const Security& s) const;
  uint32_t LimitDown(const Security& s) const;

  // ---- History ----
  // Day bars before the trade date, oldest first: 20 years, or since the listing. An index's or
  // block's last 250 days move by its members' weighted move of each day (the members listed
  // then), its days before by its 30 heaviest members'; days before any of those traded follow a
  // walk of its own that ends where they begin.
  const std::vector<Bar>& DailyHistory(int32_t id) const;
  // The newest `days` of DailyHistory, oldest first; a stock's are walked alone when its whole
  // history is not made yet (the same bars: the walk goes back from the trade date), an index's
  // or block's up to 249 days from its members' newest days.
  std::vector<Bar> RecentDays(int32_t id, size_t days) const;
  // Day bars up to the trade date at `seconds` (the trade date's bar from the day so far).
  std::vector<Bar> DailyBars(int32_t id, int32_t seconds) const;
  // A stock's money flow of the day of `day` (one of its day bars): the day's amount split
  // between buyers and sellers by how the day closed.
  DayFlow FlowOfDay(int32_t id, const Bar& day) const;
  // 240 minute bars of a past trading day, inside its day bar; the trade date gives MinutesAt.
  std::vector<Bar> PastDayMinutes(int32_t id, int32_t date) const;

 private:
  void MakeSecurities();
  void MakeBlocks();
  void MakeShenwanSectors();
  void MakeIndexes();
  void MakeDay();
  // The made day through |cache|: read back when a whole entry of this market's day is there,
  // else made and stored.
  void MakeOrReadDay(const RunCache& cache);
  std::string DayBytes() const;
  // False, and nothing changed, unless the bytes are one whole day of this market.
  bool ReadDay(const uint8_t* data, size_t size);
  struct StockDay {
    uint32_t open = 0;
    double drift_bp = 0;  // per trade
    int liquidity = 1;
    std::vector<int64_t> outside, inside;  // per minute
  };
  std::vector<Trade> MakeMinute(size_t at, int minute, uint32_t start_price) const;
  void CombineDay(const std::vector<int32_t>& members, const std::vector<double>& weights,
                  uint32_t pre_close, std::vector<Bar>* minutes) const;
  Quote StockQuoteAt(size_t at, int32_t seconds) const;
  Quote CombineQuotes(const std::vector<int32_t>& members, const std::vector<double>& weights,
                      uint32_t pre_close, const std::vector<Bar>& minutes, int32_t seconds,
                      const std::vector<Quote>& stock_quotes) const;
  std::vector<Bar> MakeDailyHistory(int32_t id) const;
  // The walk of one security's days back from its previous close, the newest `max_days` of them.
  std::vector<Bar> WalkedHistory(int32_t id, size_t max_days) const;
  // The whole history (`newest` SIZE_MAX) or its newest `newest` days.
  std::vector<Bar> MakeCombinedHistory(int32_t id, const std::vector<int32_t>& members,
                                       const std::vector<double>& weights, uint32_t pre_close, size_t newest) const;

  uint64_t seed_;
  int32_t trade_date_;
  std::vector<Security> securities_;
  std::map<int32_t, size_t> security_at_;
  std::vector<Index> indexes_;
  std::vector<Block> blocks_;
  std::map<int32_t, size_t> index_at_, block_at_;
  std::vector<StockDay> day_;                    // per security
  std::map<int32_t, std::vector<Bar>> minutes_;  // the trade date's minute bars of everything
  mutable std::mutex history_mutex_;
  mutable std::map<int32_t, std::vector<Bar>> daily_;
};

}  // namespace qrvl_testing::market

// How the market is made up: which securities exist, what they are called, what they own and
// earn, and which blocks and indexes list them.

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "testing/market/calendar.h"
#include "testing/market/market_model.h"
#include "testing/market/name_tables.h"
#include "testing/market/random.h"

namespace qrvl_testing::market {

namespace {

// One span of codes on a board and how many of its codes become stocks. MakeSecurities walks the
// spans in table order and seeds each one's picks from its position, so a row inserted in the
// middle changes which codes the later rows pick.
struct BoardRange {
  Board board;
  int market;
  int32_t first, last;
  // Must not exceed last - first + 1, or the picking runs out of codes before it reaches the
  // number.
  int count;
  int32_t earliest_listing;
};

// About 5,000 stocks over the code ranges of the three exchanges.
const BoardRange kRanges[] = {
    {Board::kShanghaiMain, 1, 600000, 600999, 900, 19901219},
    {Board::kShanghaiMain, 1, 601000, 601999, 200, 20000101},
    {Board::kShanghaiMain, 1, 603000, 603999, 500, 20110101},
    {Board::kShanghaiMain, 1, 605000, 605599, 80, 20200101},
    {Board::kStar, 1, 688000, 688799, 500, 20190722},
    {Board::kShenzhenMain, 0, 1, 999, 420, 19910403},
    {Board::kShenzhenMain, 0, 1000, 1999, 60, 20180101},
    {Board::kShenzhenMain, 0, 2000, 2999, 880, 20040625},
    {Board::kChiNext, 0, 300000, 300999, 850, 20091030},
    {Board::kChiNext, 0, 301000, 301599, 200, 20200824},
    {Board::kBeijing, 0, 830000, 873999, 200, 20211115},
    {Board::kBeijing, 0, 430000, 430999, 50, 20130101},
};

// Well-known codes keep their own names, so that a user finds what they expect.
struct KnownName {
  // The full id, market base included, so that it compares directly with the ids MakeSecurities
  // builds.
  int32_t id;
  const char* name;
  const char* initials;
  double yuan;  // about the price a user knows it by
};
// An entry takes effect only if its code lies inside one of kRanges, since the ids are met only
// while walking those. Entries are also kept out of the ST, suspended and new-listing draws.
const KnownName kKnown[] = {
    {100600000, "浦发银行", "PFYH", 10.2},  {100600036, "招商银行", "ZSYH", 38.5},  {100600519, "贵州茅台", "GZMT", 1480.0},
    {100601318, "中国平安", "ZGPA", 52.0},  {100601398, "工商银行", "GSYH", 6.9},   {100688981, "中芯国际", "ZXGJ", 88.0},
    {200000001, "平安银行", "PAYH", 11.3},  {200000002, "万科A", "WKA", 6.8},       {200000858, "五粮液", "WLY", 128.0},
    {200002594, "比亚迪", "BYD", 310.0},    {200300750, "宁德时代", "NDSD", 260.0}, {200430047, "诺思兰德", "NSLD", 8.5},
    {200830799, "艾融软件", "ARRJ", 27.0},
};

// Beijing stocks carry market 0 and so share the Shenzhen base.
int32_t BaseOf(int market) { return market == 1 ? kShanghaiBase : kShenzhenBase; }

// Yuan to the stored unit of 1/10000 yuan, in whole hundredths of a yuan: 13.416 becomes 1342
// hundredths, stored as 134200. The floor of one hundredth keeps a price from being zero, which
// later divisions by pre_close rely on.
uint32_t RoundPrice(double yuan) {
  return static_cast<uint32_t>(std::max<int64_t>(1, std::llround(yuan * 100.0))) * 100u;
}

// In 1/10000 yuan, not yuan; good for ranking, while the code that needs yuan divides the price by
// 10000 first. Computed in double because the product is only compared.
double Cap(const Security& s) { return static_cast<double>(s.pre_close) * static_cast<double>(s.total_shares); }
double FloatCap(const Security& s) { return static_cast<double>(s.pre_close) * static_cast<double>(s.float_shares); }

// Shares of the members' total float capital, in the order of the members given, so a caller must
// store ids and weights in the same order. They add up to about 1; a total of zero gives zeros
// instead of a division by zero.
std::vector<double> FloatWeights(const std::vector<const Security*>& members) {
  double sum = 0;
  for (const Security* s : members) sum += FloatCap(*s);
  std::vector<double> weights;
  for (const Security* s : members) weights.push_back(sum > 0 ? FloatCap(*s) / sum : 0.0);
  return weights;
}

}  // namespace

// Fills securities_ in three passes: pick and describe the stocks, turn a few into new listings,
// then sort, index and derive the finances. MakeBlocks, MakeShenwanSectors and MakeIndexes read
// the result, so this has to run before them.
void MarketModel::MakeSecurities() {
  std::set<int32_t> known;
  for (const KnownName& k : kKnown) known.insert(k.id);
  std::set<std::string> names;
  for (const KnownName& k : kKnown) names.insert(k.name);
  const int64_t trade_day = DaysFromCivil(trade_date_);
  int range_no = 0;
  for (const BoardRange& range : kRanges) {
    uint64_t pick = SeedFor(seed_, 77, range_no++);
    int64_t left = range.last - range.first + 1;
    int64_t need = range.count;
    for (int32_t code = range.first; code <= range.last; ++code, --left) {
      const int32_t id = BaseOf(range.market) + code;
      // Selection sampling: a code is taken with chance need / left, so the first of 900 wanted
      // from 1000 has a chance of 900/1000, and once need equals left the rest are all taken. A
      // known code is taken without a draw.
      const bool chosen = known.count(id) != 0 || Range(&pick, 0, left - 1) < need;
      if (!chosen) continue;
      // A known code uses up one place of the count. If the count is already met it is still
      // added, one over, and the test keeps need from going negative.
      if (need > 0) --need;
      Security s;
      s.id = id;
      s.market = range.market;
      s.code = code;
      s.board = range.board;
      s.limit_bp = range.board == Board::kStar || range.board == Board::kChiNext ? 2000
                   : range.board == Board::kBeijing                              ? 3000
                                                                                 : 1000;
      // A stream per stock, so one stock's draws do not shift another's. Within the stock the
      // order of the draws matters: a new draw in the middle changes every value drawn after it.
      uint64_t rng = SeedFor(seed_, id, 3);
      // Price: mostly 3 to 60 yuan, a few dearer ones.
      const double yuan = Unit(&rng) < 0.03 ? 100.0 + Unit(&rng) * 1600.0
                                             : std::exp(std::log(3.0) + Unit(&rng) * std::log(20.0));
      // The usual price is even on a log scale: a draw of 0.5 gives 3 * sqrt(20), about 13.42
      // yuan, so cheap stocks outnumber dear ones.
      s.pre_close = RoundPrice(yuan);
      for (const KnownName& k : kKnown) {
        // Replaces the drawn price by the known one within 10 percent either way: 1480 yuan
        // becomes 1332 to 1628.
        if (k.id == id) s.pre_close = RoundPrice(k.yuan * (0.9 + 0.2 * Unit(&rng)));
      }
      const bool small_board = range.board == Board::kBeijing;
      // Log scale again: 150 million to 12 billion shares, or 30 to 600 million for Beijing.
      const double shares = std::exp(std::log(small_board ? 3e7 : 1.5e8) + Unit(&rng) * std::log(small_board ? 20.0 : 80.0));
      s.total_shares = static_cast<int64_t>(shares / 100) * 100;
      // Between 35 and 100 percent of the same unrounded share count, so the float does not exceed
      // the total.
      s.float_shares = static_cast<int64_t>(shares * (0.35 + 0.65 * Unit(&rng)) / 100) * 100;
      const int64_t earliest = DaysFromCivil(std::max(range.earliest_listing, 19901219));
      // Ordinary listings stay at least 40 calendar days before the trade date; only the
      // new-listing pass below sets dates in the last few trading days.
      const int64_t latest = trade_day - 40;
      s.list_date = TradingDayOnOrBefore(
          CivilFromDays(earliest + static_cast<int64_t>(Unit(&rng) * static_cast<double>(std::max<int64_t>(1, latest - earliest)))));
      // Stepping back to a trading day can cross the start of the range: 20000101 was a Saturday,
      // so a draw on it lands in 1999 and is moved forward again.
      if (s.list_date < range.earliest_listing) s.list_date = NextTradingDay(range.earliest_listing);
      // One draw decides both flags from opposite ends of its span, so a stock cannot be both ST
      // and suspended.
      const double special = Unit(&rng);
      s.st = special < 0.02 && range.board != Board::kBeijing && known.count(id) == 0;
      s.suspended = special > 0.995 && known.count(id) == 0;
      // Has to follow the board's limit, which it replaces: an ST stock moves at most 5 percent a
      // day, even on a board that allows 20.
      if (s.st) s.limit_bp = 500;
      // Names: two lead syllables and a tail word, unique in the market.
      for (const KnownName& k : kKnown) {
        if (k.id == id) {
          s.name = k.name;
          s.initials = k.initials;
        }
      }
      // Known stocks already have a name and skip this. The others redraw on a repeated syllable
      // or a taken name, so the tables must offer more combinations than there are stocks, or the
      // loop would not end.
      while (s.name.empty()) {
        const size_t a = static_cast<size_t>(Range(&rng, 0, static_cast<int64_t>(kLeadSyllableCount) - 1));
        const size_t b = static_cast<size_t>(Range(&rng, 0, static_cast<int64_t>(kLeadSyllableCount) - 1));
        const size_t t = static_cast<size_t>(Range(&rng, 0, static_cast<int64_t>(kTailWordCount) - 1));
        if (a == b) continue;
        std::string name = std::string(kLeadSyllables[a].text) + kLeadSyllables[b].text + kTailWords[t].text;
        if (!names.insert(name).second) continue;
        s.name = name;
        s.initials = std::string(kLeadSyllables[a].initials) + kLeadSyllables[b].initials + kTailWords[t].initials;
      }
      // Added after the uniqueness check, so the set holds the bare names and two stocks cannot
      // differ by the prefix alone.
      if (s.st) {
        const bool star = Unit(&rng) < 0.5;
        s.name = (star ? "*ST" : "ST") + s.name;
        s.initials = (star ? "*ST" : "ST") + s.initials;
      }
      securities_.push_back(std::move(s));
    }
  }
  // A few new listings of the last five trading days: they have hardly any history.
  const std::vector<int32_t> recent = TradingDaysEndingAt(trade_date_, 5);
  uint64_t fresh = SeedFor(seed_, 78);
  // Twelve tries, not twelve listings: a known, ST or suspended pick is dropped, and a stock
  // picked twice just gets its date drawn again.
  for (int i = 0; i < 12; ++i) {
    Security& s = securities_[static_cast<size_t>(Range(&fresh, 0, static_cast<int64_t>(securities_.size()) - 1))];
    if (known.count(s.id) != 0 || s.st || s.suspended) continue;
    s.new_listing = true;
    s.list_date = recent[static_cast<size_t>(Range(&fresh, 0, 4))];
  }
  // kRanges is not in id order. MakeBlocks and MakeShenwanSectors append members in this order and
  // so get ascending member lists without sorting them.
  std::sort(securities_.begin(), securities_.end(), [](const Security& a, const Security& b) { return a.id < b.id; });
  // Positions are recorded only after the sort; any later reordering of securities_ would make
  // them stale.
  for (size_t i = 0; i < securities_.size(); ++i) security_at_[securities_[i].id] = i;

  // Finance and dividends follow price and capital: a plausible PE and PB per stock.
  const int32_t quarter_ends[] = {331, 630, 930, 1231};
  for (Security& s : securities_) {
    uint64_t rng = SeedFor(seed_, s.id, 4);
    const double cap_yuan = static_cast<double>(s.pre_close) / 10000.0 * static_cast<double>(s.total_shares);
    // One stock in ten makes a loss, shown by a negative PE of -10 to -100; the others get 6 to
    // 80.
    const double pe = Unit(&rng) < 0.1 ? -(10.0 + Unit(&rng) * 90.0) : 6.0 + Unit(&rng) * 74.0;
    const double pb = 0.6 + Unit(&rng) * 7.0;
    Finance& f = s.finance;
    // Profit is in 1/10000 yuan, which puts eps in the unit of the price: at 10 yuan (100000) and
    // a PE of 20, eps comes out as 5000, or 0.5 yuan.
    f.net_profit = static_cast<int64_t>(cap_yuan / pe * 10000.0);
    f.eps = static_cast<int32_t>(static_cast<double>(f.net_profit) / static_cast<double>(s.total_shares));
    // A pb below 1 puts the net assets per share above the price, which is what one of the style
    // rules in MakeBlocks looks for.
    f.nav_per_share = static_cast<int32_t>(static_cast<double>(s.pre_close) / pb);
    f.total_assets = static_cast<int64_t>(static_cast<double>(f.nav_per_share) * static_cast<double>(s.total_shares) * (1.5 + 2.5 * Unit(&rng)));
    // The absolute value keeps the revenue of a loss-making stock positive.
    f.revenue = static_cast<int64_t>(std::fabs(static_cast<double>(f.net_profit)) * (4.0 + 16.0 * Unit(&rng)));
    f.oper_profit = f.net_profit / 10 * 12;
    f.total_profit = f.net_profit / 100 * 125;
    f.current_assets = f.total_assets / 5 * 2;
    f.current_ratio = static_cast<int32_t>(Range(&rng, 8000, 30000));
    // The latest quarter reported: the one that ended at least 45 days before the trade date.
    const int32_t reported = CivilFromDays(DaysFromCivil(trade_date_) - 45);
    // Starts from last year's end, for dates before the first quarter end: trade date 20240510
    // less 45 days is 20240326, so the report is 20231231. The loop goes through the quarter ends
    // in ascending order and the last one that fits wins.
    f.report_date = (reported / 10000 - 1) * 10000 + 1231;
    for (int32_t q : quarter_ends) {
      if (reported / 10000 * 10000 + q <= reported) f.report_date = reported / 10000 * 10000 + q;
    }
    // A dividend each summer of the last years since the listing.
    if (f.eps > 0) {
      // At most five summers, the first no earlier than the year after the listing.
      const int first_year = std::max(s.list_date / 10000 + 1, trade_date_ / 10000 - 4);
      for (int year = first_year; year <= trade_date_ / 10000; ++year) {
        if (Unit(&rng) < 0.25) continue;
        const int32_t date = NextTradingDay(year * 10000 + 600 + static_cast<int32_t>(Range(&rng, 1, 28)));
        // Only events between the listing and the trade date count; this summer's may still lie
        // ahead.
        if (date >= trade_date_ || date <= s.list_date) continue;
        ExRights e;
        e.date = date;
        // Cash for ten shares, 20 to 50 percent of their earnings, cut to whole hundredths of a
        // yuan: eps 5000 at 0.3 gives 15000, or 1.5 yuan for ten shares.
        e.cash_per_10 = static_cast<int32_t>(static_cast<double>(f.eps) * 10.0 * (0.2 + 0.3 * Unit(&rng))) / 100 * 100;
        // Shares per ten, times 10000: a draw of 3 is stored as 30000, which WalkedHistory divides
        // by 100000 to get 0.3 new shares per share held.
        if (Unit(&rng) < 0.15) e.transfer_per_10 = static_cast<int32_t>(Range(&rng, 2, 5)) * 10000;
        if (Unit(&rng) < 0.05) e.bonus_per_10 = static_cast<int32_t>(Range(&rng, 1, 3)) * 10000;
        // A tiny eps can round the cash down to zero, and an event without cash or shares is
        // dropped. The years ascend, so the list does too: WalkedHistory takes events off its back
        // and MakeBlocks reads the back as the latest.
        if (e.cash_per_10 > 0 || e.transfer_per_10 > 0 || e.bonus_per_10 > 0) s.ex_rights.push_back(e);
      }
    }
  }
  (void)Cap;
}

// Creates the blocks first, then assigns each stock, tops up the small blocks, and computes
// weights last, when membership is final. It needs the finished prices, finances and dividends of
// MakeSecurities.
void MarketModel::MakeBlocks() {
  // Returns the position in blocks_, not the id. Stocks store these positions, so blocks_ may be
  // appended to but not reordered.
  auto add = [this](int32_t code, const std::string& name, BlockKind kind) {
    Block b;
    b.id = kBlockBase + code;
    b.name = name;
    b.kind = kind;
    uint64_t rng = SeedFor(seed_, b.id, 5);
    b.pre_close = RoundPrice(600.0 + Unit(&rng) * 2400.0);
    blocks_.push_back(std::move(b));
    return static_cast<int>(blocks_.size() - 1);
  };
  std::vector<int> regions, industries, styles, concepts;
  for (size_t i = 0; i < kRegionCount; ++i) regions.push_back(add(880201 + static_cast<int32_t>(i), kRegionNames[i], BlockKind::kRegion));
  for (size_t i = 0; i < kIndustryCount; ++i) industries.push_back(add(880301 + static_cast<int32_t>(i), kIndustryNames[i], BlockKind::kIndustry));
  for (size_t i = 0; i < kStyleCount; ++i) styles.push_back(add(880401 + static_cast<int32_t>(i), kStyleNames[i], BlockKind::kStyle));
  int32_t concept_code = 880501;
  for (size_t i = 0; i < kConceptThemeCount; ++i) concepts.push_back(add(concept_code++, kConceptThemes[i], BlockKind::kConcept));
  for (size_t i = 0; i < kConceptThemeCount; ++i) concepts.push_back(add(concept_code++, std::string(kConceptThemes[i]) + "概念", BlockKind::kConcept));
  for (size_t i = 0; i < 40 && i < kConceptThemeCount; ++i) concepts.push_back(add(concept_code++, std::string(kConceptThemes[i]) + "龙头", BlockKind::kConcept));
  for (size_t i = 0; i < blocks_.size(); ++i) block_at_[blocks_[i].id] = i;

  const int64_t trade_day = DaysFromCivil(trade_date_);
  for (Security& s : securities_) {
    uint64_t rng = SeedFor(seed_, s.id, 6);
    // The big provinces list most companies.
    const double r = Unit(&rng);
    // Half the stocks go to the first eight regions; the other half are spread over all of them,
    // those eight included. The table must therefore start with the big provinces.
    const size_t region = r < 0.5 ? static_cast<size_t>(Range(&rng, 0, 7)) : static_cast<size_t>(Range(&rng, 0, static_cast<int64_t>(regions.size()) - 1));
    s.region = regions[region];
    s.industry = industries[static_cast<size_t>(Range(&rng, 0, static_cast<int64_t>(industries.size()) - 1))];
    // The set drops a concept drawn twice, so one to four draws may give fewer concepts, and it
    // yields the positions in ascending order.
    std::set<int> mine = {s.region, s.industry};
    for (int64_t n = Range(&rng, 1, 4); n > 0; --n) {
      mine.insert(concepts[static_cast<size_t>(Range(&rng, 0, static_cast<int64_t>(concepts.size()) - 1))]);
    }
    const double price = s.pre_close / 10000.0;
    const double cap = price * static_cast<double>(s.total_shares);
    // Price and eps share a unit, so the ratio is the PE. Zero stands for no earnings, and the
    // low-PE rule asks for a positive value to leave out that case and losses.
    const double pe = s.finance.eps != 0 ? s.pre_close / static_cast<double>(s.finance.eps) : 0;
    // From the latest event's cash alone: 15000 for ten shares at a price of 100000 is a yield of
    // 0.015.
    const double yield = s.ex_rights.empty() ? 0 : s.ex_rights.back().cash_per_10 / 10.0 / s.pre_close;
    // Matched to the style names by position: these nine must stay in the order of the first nine
    // entries of kStyleNames. Later styles are matched by name or, failing that, given to about 4
    // percent of the stocks.
    const bool rules[] = {
        s.st,
        trade_day - DaysFromCivil(s.list_date) < 365,
        yield > 0.03,
        pe > 0 && pe < 12,
        s.pre_close < static_cast<uint32_t>(std::max(0, s.finance.nav_per_share)),
        cap < 5e9,
        cap > 5e10,
        cap >= 2e10 && cap <= 5e10,
        s.finance.eps > 10000,
    };
    for (size_t i = 0; i < kStyleCount; ++i) {
      const bool member = i < sizeof(rules) / sizeof(rules[0]) ? rules[i]
                          : kStyleNames[i] == std::string("百元股") ? price >= 100
                          : kStyleNames[i] == std::string("低价股") ? price < 3
                                                                     : Unit(&rng) < 0.04;
      if (member) mine.insert(styles[i]);
    }
    s.blocks.assign(mine.begin(), mine.end());
    for (int b : s.blocks) blocks_[static_cast<size_t>(b)].members.push_back(s.id);
  }
  // A rule that picks nobody in this market still leaves its block a few members.
  uint64_t fill = SeedFor(seed_, 79);
  for (size_t i = 0; i < blocks_.size(); ++i) {
    // Ends only if the market has at least five stocks, since a stock already in the block is
    // passed over.
    while (blocks_[i].members.size() < 5) {
      Security& s = securities_[static_cast<size_t>(Range(&fill, 0, static_cast<int64_t>(securities_.size()) - 1))];
      if (std::find(s.blocks.begin(), s.blocks.end(), static_cast<int>(i)) != s.blocks.end()) continue;
      // Inserted in place because both lists are kept ascending. Only the lists change: a stock
      // added to a region or industry block here keeps its own region and industry fields.
      s.blocks.insert(std::upper_bound(s.blocks.begin(), s.blocks.end(), static_cast<int>(i)), static_cast<int>(i));
      auto& members = blocks_[i].members;
      members.insert(std::upper_bound(members.begin(), members.end(), s.id), s.id);
    }
  }
  for (Block& b : blocks_) {
    std::vector<const Security*> members;
    for (int32_t id : b.members) members.push_back(FindSecurity(id));
    // Same order as b.members; MakeCombinedHistory pairs the two by position.
    b.weights = FloatWeights(members);
  }
}

// Appends two-level industry blocks and puts each stock in one of each level. It must follow
// MakeBlocks, whose positions it leaves untouched.
void MarketModel::MakeShenwanSectors() {
  // Made after every other block, from a seed stream of their own, so that the blocks before
  // them keep their places, members and moves.
  std::vector<std::vector<int>> subs_of(kShenwanSectorCount);
  for (size_t i = 0; i < kShenwanSectorCount; ++i) {
    const ShenwanSector& sector = kShenwanSectors[i];
    Block level1;
    level1.id = kBlockBase + sector.code;
    level1.name = sector.name;
    level1.kind = BlockKind::kSwLevel1;
    uint64_t rng = SeedFor(seed_, level1.id, 5);
    level1.pre_close = RoundPrice(600.0 + Unit(&rng) * 2400.0);
    blocks_.push_back(std::move(level1));
    // Kept as a position because the push_backs below may move the blocks in memory, which would
    // leave a reference dangling.
    const int parent = static_cast<int>(blocks_.size() - 1);
    // The sub-sector names end with a null pointer. Their codes follow the sector's own, so the
    // codes of two sectors must lie further apart than the first one has sub-sectors.
    for (int32_t n = 0; sector.sub_sectors[n] != nullptr; ++n) {
      Block level2;
      level2.id = kBlockBase + sector.code + 1 + n;
      level2.name = sector.sub_sectors[n];
      level2.kind = BlockKind::kSwLevel2;
      level2.parent = parent;
      uint64_t sub_rng = SeedFor(seed_, level2.id, 5);
      level2.pre_close = RoundPrice(600.0 + Unit(&sub_rng) * 2400.0);
      blocks_.push_back(std::move(level2));
      subs_of[i].push_back(static_cast<int>(blocks_.size() - 1));
    }
    blocks_[static_cast<size_t>(parent)].sub_sectors = subs_of[i];
  }
  for (size_t i = 0; i < blocks_.size(); ++i) block_at_[blocks_[i].id] = i;

  // Every stock in one sub-sector; a level-1 industry lists the members of its sub-sectors.
  for (Security& s : securities_) {
    uint64_t rng = SeedFor(seed_, s.id, 10);
    const size_t sector = static_cast<size_t>(Range(&rng, 0, static_cast<int64_t>(kShenwanSectorCount) - 1));
    const std::vector<int>& subs = subs_of[sector];
    // Every sector needs at least one sub-sector, or there would be nothing to index here.
    s.sw_level2 = subs[static_cast<size_t>(Range(&rng, 0, static_cast<int64_t>(subs.size()) - 1))];
    s.sw_level1 = blocks_[static_cast<size_t>(s.sw_level2)].parent;
    // Both come after every earlier block, so the list stays ascending.
    s.blocks.push_back(s.sw_level1);
    // The sub-sector goes second because its block was created after its parent's and has the
    // higher position.
    s.blocks.push_back(s.sw_level2);
    blocks_[static_cast<size_t>(s.sw_level1)].members.push_back(s.id);
    blocks_[static_cast<size_t>(s.sw_level2)].members.push_back(s.id);
  }
  for (Block& b : blocks_) {
    // The other blocks got their weights in MakeBlocks and their members have not changed since.
    if (b.kind != BlockKind::kSwLevel1 && b.kind != BlockKind::kSwLevel2) continue;
    std::vector<const Security*> members;
    for (int32_t id : b.members) members.push_back(FindSecurity(id));
    b.weights = FloatWeights(members);
  }
}

// Builds each index from a rule over the stocks, ranked by total capital but weighted by float
// capital. The pointers taken here point into securities_, which must not grow or be reordered
// meanwhile.
void MarketModel::MakeIndexes() {
  std::vector<const Security*> by_cap;
  for (const Security& s : securities_) by_cap.push_back(&s);
  std::stable_sort(by_cap.begin(), by_cap.end(), [](const Security* a, const Security* b) { return Cap(*a) > Cap(*b); });
  using Pick = std::function<bool(const Security&)>;
  // Takes the matching stocks ranked from + 1 to from + count, fewer if the market runs out. With
  // one rule, 0/300, 300/500 and 800/1000 give ranks 1-300, 301-800 and 801-1800, so those three
  // indexes share no stock.
  auto top = [&by_cap](const Pick& pick, size_t from, size_t count) {
    std::vector<const Security*> out;
    size_t seen = 0;
    for (const Security* s : by_cap) {
      // Skipped before the count, so a suspended or newly listed stock takes up no rank.
      if (s->suspended || s->new_listing || !pick(*s)) continue;
      if (seen++ >= from) out.push_back(s);
      if (out.size() == count) break;
    }
    return out;
  };
  // Unlike top, keeps suspended and new stocks, for the indexes that cover a whole market.
  auto all = [this](const Pick& pick) {
    std::vector<const Security*> out;
    for (const Security& s : securities_) {
      if (pick(s)) out.push_back(&s);
    }
    return out;
  };
  auto add = [this](int32_t id, const char* name, double level, std::vector<const Security*> members) {
    // top returns members by capital; sorting by id first puts the ids and the weights below in
    // the same order.
    std::sort(members.begin(), members.end(), [](const Security* a, const Security* b) { return a->id < b->id; });
    Index index;
    index.id = id;
    index.name = name;
    uint64_t rng = SeedFor(seed_, id, 7);
    index.pre_close = RoundPrice(level * (0.9 + 0.2 * Unit(&rng)));
    for (const Security* s : members) index.members.push_back(s->id);
    index.weights = FloatWeights(members);
    indexes_.push_back(std::move(index));
  };
  const Pick shanghai = [](const Security& s) { return s.market == 1; };
  const Pick shenzhen = [](const Security& s) { return s.market == 0 && s.board != Board::kBeijing; };
  const Pick a_share = [](const Security& s) { return s.board != Board::kBeijing; };
  // Index codes can equal Shenzhen stock codes, such as 1; the Shanghai base keeps the ids apart,
  // as the Shanghai stock ranges begin at 600000.
  add(kShanghaiBase + 1, "上证指数", 3300, all(shanghai));
  add(kShanghaiBase + 10, "上证180", 9000, top(shanghai, 0, 180));
  add(kShanghaiBase + 16, "上证50", 2700, top(shanghai, 0, 50));
  add(kShanghaiBase + 300, "沪深300", 3900, top(a_share, 0, 300));
  add(kShanghaiBase + 688, "科创50", 1000, top([](const Security& s) { return s.board == Board::kStar; }, 0, 50));
  add(kShanghaiBase + 852, "中证1000", 6200, top(a_share, 800, 1000));
  add(kShanghaiBase + 905, "中证500", 5800, top(a_share, 300, 500));
  add(kShenzhenBase + 399001, "深证成指", 10500, top(shenzhen, 0, 500));
  // Integer division picks codes 2000 to 2999: 2594 / 1000 is 2, while 300750 / 1000 is 300.
  add(kShenzhenBase + 399005, "中小100", 6500, top([](const Security& s) { return s.market == 0 && s.code / 1000 == 2; }, 0, 100));
  add(kShenzhenBase + 399006, "创业板指", 2100, top([](const Security& s) { return s.board == Board::kChiNext; }, 0, 100));
  add(kShenzhenBase + 399106, "深证综指", 2000, all(shenzhen));
  {
    // The newest listings of Shenzhen.
    std::vector<const Security*> newest = all(shenzhen);
    // Built from all rather than top, which would leave out the very new listings wanted here.
    // Equal dates stay in id order, so the cut at 100 is repeatable.
    std::stable_sort(newest.begin(), newest.end(), [](const Security* a, const Security* b) { return a->list_date > b->list_date; });
    if (newest.size() > 100) newest.resize(100);
    add(kShenzhenBase + 399678, "深证次新", 2600, newest);
  }
  add(kShenzhenBase + 899050, "北证50", 1100, top([](const Security& s) { return s.board == Board::kBeijing; }, 0, 50));
  std::sort(indexes_.begin(), indexes_.end(), [](const Index& a, const Index& b) { return a.id < b.id; });
  // Recorded after the sort, since the indexes were not added in id order.
  for (size_t i = 0; i < indexes_.size(); ++i) index_at_[indexes_[i].id] = i;
}

}  // namespace qrvl_testing::market

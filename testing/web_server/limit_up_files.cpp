/*
 * Makes the texts of the limit-up lists by walking the trading days oldest first, each day's board
 * being carried into the next so that a stock's run of days can grow. Bars are gathered first,
 * then each day draws its board and its opened stocks and turns them into rows. Generators are
 * seeded from the model, the date and the stock, so the same market gives the same texts. The
 * kind, 0 to 2, picks the file word, the header and the text alike.
 */
#include "testing/web_server/limit_up_files.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "testing/market/calendar.h"
#include "testing/market/random.h"
#include "testing/web_server/files_made_once.h"
#include "testing/web_server/ranking_files.h"

namespace qrvl_testing::web {
namespace {

constexpr const char* kWords[3] = {"up_lmt_moni_normal", "up_lmt_moni_continue", "up_lmt_moni_break"};
// In the order of kWords. The rows in MakeLimitUpFiles push their fields in these column orders,
// so a column added here needs its field there too.
constexpr const char* kHeaders[3] = {
    "id\tname\tchg\tprice\tdays\tsealvol\tsealamt\tvol\tamt\tfirst\tlast\tchange\tturnover\n",
    "id\tname\tchg\tprice\tdays\tsealvol\tsealamt\tvol\tamt\tlast\tchange\tturnover\n",
    "id\tname\tchg\tprice\tvol\tamt\tfirst\topen\tchange\tturnover\n",
};

// A time of the session HHMMSSmmm, |seconds| after 09:30 (the lunch break skipped).
int32_t SessionTime(int64_t seconds) {
  int64_t t = market::kMorningOpen + seconds;
  // The morning's closing second already counts as the afternoon's first, so no time falls inside
  // the break.
  if (t >= market::kMorningClose) t += market::kAfternoonOpen - market::kMorningClose;
  t = std::min<int64_t>(t, market::kAfternoonClose - 1);
  // The milliseconds are only digits taken from the offset: 3661 seconds after 09:30 is 10:31:01
  // and gives 103101661.
  return static_cast<int32_t>((t / 3600 * 10000 + t % 3600 / 60 * 100 + t % 60) * 1000 + seconds % 1000);
}

struct DayRow {
  size_t stock = 0;
  market::Bar bar;
  int run = 1;
};

std::string Line(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + fields[i];
  return line + "\n";
}

std::string N(int64_t v) { return std::to_string(v); }

std::map<std::string, std::string> MakeLimitUpFiles(const market::MarketModel& model) {
  const std::vector<int32_t> dates = market::TradingDaysEndingAt(model.trade_date(), kRankingFileDays);
  const auto& securities = model.securities();
  const std::vector<market::Quote> closing = model.StockQuotesAt(market::kAfternoonClose);
  // Each stock's bars of the listed days (the trade date's from its close), by date.
  std::vector<std::map<int32_t, market::Bar>> bars(securities.size());
  // The trade date's bar is written last and replaces any other of that date. A suspended stock
  // gets none from its closing quote.
  for (size_t s = 0; s < securities.size(); ++s) {
    for (const market::Bar& bar : model.RecentDays(securities[s].id, dates.size())) bars[s][bar.time] = bar;
    if (!securities[s].suspended) bars[s][model.trade_date()] = market::DayBarOf(model.trade_date(), closing[s]);
  }
  std::map<std::string, std::string> files;
  std::map<size_t, int> runs;  // yesterday's board: stock -> days on it
  for (const int32_t date : dates) {
    // One generator per day. The board still depends on the days before through the runs, so the
    // dates must be walked in order.
    uint64_t rng = market::SeedFor(model.seed(), date, 31);
    std::vector<size_t> traded;
    for (size_t s = 0; s < securities.size(); ++s) {
      // The previous close divides the change below, so a stock without one is not drawn.
      if (bars[s].count(date) && bars[s][date].pre_close > 0) traded.push_back(s);
    }
    // A day without traded stocks gets no files and leaves the runs as they were. The draws below
    // need at least one stock to choose from.
    if (traded.empty()) continue;
    std::map<size_t, int> board;
    for (const auto& [stock, days] : runs) {
      if (bars[stock].count(date) && market::Range(&rng, 0, 2) == 0) board[stock] = days + 1;
    }
    // The wanted size includes the stocks that stayed. The limit on tries ends the loop in a
    // market too small to fill the board.
    const size_t want = static_cast<size_t>(market::Range(&rng, 20, 34));
    for (int tries = 0; board.size() < want && tries < 1000; ++tries) {
      const size_t stock = traded[static_cast<size_t>(market::Range(&rng, 0, static_cast<int64_t>(traded.size()) - 1))];
      // One of the day before's board that did not stay has broken its run: not on it today.
      if (!runs.count(stock)) board.emplace(stock, 1);
    }
    std::set<size_t> opened;
    const size_t want_opened = static_cast<size_t>(market::Range(&rng, 5, 12));
    for (int tries = 0; opened.size() < want_opened && tries < 1000; ++tries) {
      const size_t stock = traded[static_cast<size_t>(market::Range(&rng, 0, static_cast<int64_t>(traded.size()) - 1))];
      // A stock still on the board is not also listed as opened, and the set drops a stock drawn
      // twice.
      if (!board.count(stock)) opened.insert(stock);
    }
    std::string text[3] = {kHeaders[0], kHeaders[1], kHeaders[2]};
    for (const auto& [stock, days] : board) {
      const market::Security& s = securities[stock];
      const market::Bar& bar = bars[stock][date];
      uint64_t r = market::SeedFor(model.seed(), s.id, date);
      const int64_t change = static_cast<int64_t>(bar.close) - bar.pre_close;           // 1/10000
      // A close of 110000 after 100000 is a change of 10000, which gives 1000, that is 10.00 %.
      const int64_t change_pct = change * 10000 / static_cast<int64_t>(bar.pre_close);  // 1/100 %
      // Between 2 and 30 % of the day's volume, cut to whole hundreds and at least 100: a volume
      // of 1234567 at 10 % gives 123400.
      const int64_t seal_volume = std::max<int64_t>(100, bar.volume / 100 * market::Range(&r, 2, 30) / 100 * 100);
      const int64_t seal_amount = seal_volume * bar.close / 100;  // 1/100 yuan
      const int64_t turnover = s.float_shares > 0 ? bar.volume * 10000 / s.float_shares : 0;
      const int32_t first = SessionTime(market::Range(&r, 0, 3 * 3600));
      // The maximum keeps the last sealing from coming before the first.
      const int32_t last = std::max(first, SessionTime(market::Range(&r, 3 * 3600, 4 * 3600 - 1)));
      const std::string name = Utf8ToAnsi(s.name);
      const std::vector<std::string> head = {N(s.id), name, N(change_pct), N(bar.close), N(days),
                                             N(seal_volume), N(seal_amount), N(bar.volume), N(bar.amount)};
      std::vector<std::string> normal = head;
      for (int64_t v : {int64_t{first}, int64_t{last}, change, turnover}) normal.push_back(N(v));
      text[0] += Line(normal);
      // Only a stock on its second day or later belongs to the consecutive list, whose rows leave
      // out the first sealing time.
      if (days >= 2) {
        std::vector<std::string> cont = head;
        for (int64_t v : {int64_t{last}, change, turnover}) cont.push_back(N(v));
        text[1] += Line(cont);
      }
    }
    for (const size_t stock : opened) {
      const market::Security& s = securities[stock];
      const market::Bar& bar = bars[stock][date];
      // The shifted date gives other draws than a board row of the same stock and day would have.
      uint64_t r = market::SeedFor(model.seed(), s.id, date + 1);
      const int64_t change = static_cast<int64_t>(bar.close) - bar.pre_close;
      const int64_t turnover = s.float_shares > 0 ? bar.volume * 10000 / s.float_shares : 0;
      const int32_t first = SessionTime(market::Range(&r, 0, 2 * 3600));
      const int32_t open = std::max(first, SessionTime(market::Range(&r, 2 * 3600, 4 * 3600 - 1)));
      text[2] += Line({N(s.id), Utf8ToAnsi(s.name), N(change * 10000 / static_cast<int64_t>(bar.pre_close)),
                       N(bar.close), N(bar.volume), N(bar.amount), N(first), N(open), N(change), N(turnover)});
    }
    for (int kind = 0; kind < 3; ++kind) {
      files[LimitUpFilePath(kind, date)] = text[kind];
      if (date == model.trade_date()) files[LimitUpLiveFilePath(kind)] = text[kind];
    }
    // Opened stocks are not carried over, so one of them that is drawn tomorrow starts at day 1.
    runs = std::move(board);
  }
  return files;
}

}  // namespace

// |kind| must be 0 to 2, as it indexes kWords unchecked.
std::string LimitUpFilePath(int kind, int32_t date) {
  return std::string("/KData/up_lmt_moni/") + kWords[kind] + "_" + std::to_string(date) + ".txt";
}

std::string LimitUpLiveFilePath(int kind) { return std::string("/DataFile/") + kWords[kind] + ".txt"; }

std::map<std::string, std::string> EmptyLiveLimitUpFiles() {
  std::map<std::string, std::string> files;
  for (int kind = 0; kind < 3; ++kind) files[LimitUpLiveFilePath(kind)] = kHeaders[kind];
  return files;
}

std::map<std::string, std::string> LimitUpFilesToPublish(const market::MarketModel& model) {
  return FilesMadeOnce("limit-up files", model, [&] { return MakeLimitUpFiles(model); });
}

}  // namespace qrvl_testing::web

// The query commands answered from the simulated market and the file service, driven over a
// socket the way the client drives them (paging by the first date, tick pages of 500, file
// pieces of 20480 bytes).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "testing/market/calendar.h"
#include "testing/market/market_model.h"
#include "testing/quote_server/quote_server.h"
#include "testing/quote_server/quote_test_client.h"
#include "testing/quote_server/tests/wire_reader.h"

namespace qrvl_testing::quote {
namespace {

using Frame = QuoteTestClient::Frame;

constexpr int32_t kStockA = 100600000;

QuoteServerOptions Options(const std::string& data_dir = std::string()) {
  QuoteServerOptions options;
  options.simulator.seed = 7;
  options.simulator.trade_date = 20240105;
  options.simulator.history_days = 2500;
  options.data_dir = data_dir;
  return options;
}

class QuoteCommandsTest : public ::testing::Test {
 protected:
  void Start(QuoteServerOptions options = Options()) {
    server_ = std::make_unique<QuoteServer>(std::move(options));
    ASSERT_TRUE(server_->Start());
    ASSERT_TRUE(client_.Connect(server_->port()));
  }
  void TearDown() override {
    client_.Close();
    if (server_) server_->Stop();
  }

  // Sends a command and waits for its reply (matched by command and request id).
  Frame Ask(int32_t command, const std::string& text, int32_t sub_kind = 0) {
    const int32_t req_id = ++req_id_;
    EXPECT_TRUE(client_.Send(kMsgCommand, req_id, sub_kind, command, text));
    const auto reply = client_.WaitForReply(command, req_id);
    EXPECT_TRUE(reply.has_value()) << text;
    return reply.value_or(Frame());
  }

  std::unique_ptr<QuoteServer> server_;
  QuoteTestClient client_;
  int32_t req_id_ = 100;
};

TEST_F(QuoteCommandsTest, DailyHistoryPagesBackwardsByTheFirstDate) {
  Start();
  std::map<int32_t, std::pair<uint32_t, uint32_t>> days;  // date -> (pre close, close)
  std::vector<int32_t> page_sizes;
  int32_t date = 20240105;
  while (true) {
    const Frame page = Ask(kCmdKLineDay, "100600000=" + std::to_string(date) + ",1000");
    ASSERT_EQ(page.Int(16), kStockA);
    const int32_t n = page.Int(20);
    ASSERT_EQ(page.body.size(), 28u + 44u * static_cast<size_t>(n));
    page_sizes.push_back(n);
    for (int32_t i = 0; i < n; ++i) {
      const size_t r = 28 + 44 * static_cast<size_t>(i);
      const int32_t bar_date = page.Int(r);
      ASSERT_LE(bar_date, date);
      if (i > 0) {
        ASSERT_GT(bar_date, page.Int(r - 44));
      }
      ASSERT_NE(page.Int(r + 8), 0);  // open, high, low are never 0
      ASSERT_NE(page.Int(r + 12), 0);
      ASSERT_NE(page.Int(r + 16), 0);
      days[bar_date] = {static_cast<uint32_t>(page.Int(r + 4)), static_cast<uint32_t>(page.Int(r + 20))};
    }
    if (n < 1000) break;
    date = page.Int(28);
    ASSERT_LE(page_sizes.size(), 5u);
  }
  EXPECT_EQ(page_sizes, (std::vector<int32_t>{1000, 1000, 502}));
  ASSERT_EQ(days.size(), 2500u);
  EXPECT_EQ(days.rbegin()->first, 20240104);  // the day before the trade date
  // One walk: each day opens from the close before it.
  for (auto it = std::next(days.begin()); it != days.end(); ++it) {
    ASSERT_EQ(it->second.first, std::prev(it)->second.second) << it->first;
  }
}

TEST_F(QuoteCommandsTest, PeriodBarsAndMinuteForms) {
  Start();
  // Week bars: one per week, each dated on a weekday, oldest first.
  const Frame weeks = Ask(91, "100600000=20240105,10");
  ASSERT_EQ(weeks.Int(20), 10);
  for (int i = 0; i < 10; ++i) {
    const int32_t d = weeks.Int(28 + 44 * static_cast<size_t>(i));
    EXPECT_TRUE(IsWeekday(d)) << d;
    if (i > 0) {
      EXPECT_GE(DaysFromCivil(d) - DaysFromCivil(weeks.Int(28 + 44 * static_cast<size_t>(i - 1))), 3);
    }
  }
  EXPECT_EQ(weeks.Int(28 + 44 * 9), 20240104);

  // One-minute bars of one day: time_t of 09:31 .. 11:30, 13:01 .. 15:00 written as UTC.
  const Frame minutes = Ask(kCmdKLineMin1, "100600000=20240104,240");
  ASSERT_EQ(minutes.Int(4), 0);
  ASSERT_EQ(minutes.Int(20), 240);
  const int64_t midnight = DaysFromCivil(20240104) * 86400;
  auto minute_of = [&](int i) { return (minutes.Int(28 + 44 * static_cast<size_t>(i)) - midnight) / 60; };
  EXPECT_EQ(minute_of(0), 9 * 60 + 31);
  EXPECT_EQ(minute_of(119), 11 * 60 + 30);
  EXPECT_EQ(minute_of(120), 13 * 60 + 1);
  EXPECT_EQ(minute_of(239), 15 * 60);
  const Frame sixty = Ask(kCmdKLineMin60, "100600000=20240104,4");
  ASSERT_EQ(sixty.Int(20), 4);
  EXPECT_EQ((sixty.Int(28 + 44 * 3) - midnight) / 60, 15 * 60);

  // The batch historical minute query: sub-kind 3 comes back in the result word.
  const Frame batch = Ask(kCmdKLineMin1, "100600000=20240104,2", 3);
  EXPECT_EQ(batch.Int(4), 3);
  ASSERT_EQ(batch.Int(20), 480);
  EXPECT_EQ((batch.Int(28) - DaysFromCivil(20240103) * 86400) / 60, 9 * 60 + 31);
  EXPECT_EQ((batch.Int(28 + 44 * 479) - midnight) / 60, 15 * 60);

  // An unknown security gets an empty page, not silence.
  const Frame unknown = Ask(kCmdKLineDay, "100999999=20240105,1000");
  EXPECT_EQ(unknown.Int(20), 0);
  EXPECT_EQ(unknown.body.size(), 28u);
}

TEST_F(QuoteCommandsTest, PastDayMinutesLieInsideTheirDayBars) {
  // The multi-day chart draws each past day against its previous close: the minutes of a day
  // carry the day bar's previous close, open at its open, close at its close and stay in its
  // range, in the small table and in the whole market alike.
  QuoteServerOptions whole = Options();
  whole.market = market::MarketModel::Shared(market::MarketOptions{7, 20261217});
  whole.clock.start_seconds = market::kAfternoonClose;
  const struct {
    const char* name;
    QuoteServerOptions options;
    int32_t trade_date;
  } kTables[] = {{"small table", Options(), 20240105}, {"whole market", whole, 20261217}};
  constexpr int kDays = 5;
  for (const auto& table : kTables) {
    SCOPED_TRACE(table.name);
    QuoteServer server(table.options);
    ASSERT_TRUE(server.Start());
    QuoteTestClient client;
    ASSERT_TRUE(client.Connect(server.port()));
    auto ask = [&](int32_t command, const std::string& text, int32_t sub_kind) {
      const int32_t req_id = ++req_id_;
      EXPECT_TRUE(client.Send(kMsgCommand, req_id, sub_kind, command, text));
      return client.WaitForReply(command, req_id).value_or(Frame());
    };
    const std::string last_past = std::to_string(market::PreviousTradingDay(table.trade_date));
    const Frame days = ask(kCmdKLineDay, "100600000=" + last_past + "," + std::to_string(kDays), 0);
    const Frame minutes = ask(kCmdKLineMin1, "100600000=" + last_past + "," + std::to_string(kDays), 3);
    ASSERT_EQ(days.Int(20), kDays);
    ASSERT_EQ(minutes.Int(20), kDays * 240);
    for (size_t d = 0; d < kDays; ++d) {
      const size_t day = 28 + 44 * d;
      SCOPED_TRACE(days.Int(day));
      uint32_t high = 0, low = UINT32_MAX;
      for (size_t m = 0; m < 240; ++m) {
        const size_t at = 28 + 44 * (d * 240 + m);
        ASSERT_EQ(DaysFromCivil(days.Int(day)), (minutes.Int(at) - 60) / 86400) << m;
        ASSERT_EQ(minutes.Int(at + 4), days.Int(day + 4)) << m;  // the previous close
        high = std::max(high, static_cast<uint32_t>(minutes.Int(at + 12)));
        low = std::min(low, static_cast<uint32_t>(minutes.Int(at + 16)));
      }
      EXPECT_EQ(minutes.Int(28 + 44 * d * 240 + 8), days.Int(day + 8));            // the open
      EXPECT_EQ(minutes.Int(28 + 44 * (d * 240 + 239) + 20), days.Int(day + 20));  // the close
      EXPECT_EQ(high, static_cast<uint32_t>(days.Int(day + 12)));
      EXPECT_EQ(low, static_cast<uint32_t>(days.Int(day + 16)));
    }
    client.Close();
    server.Stop();
  }
}

TEST_F(QuoteCommandsTest, TickPagesOfFiveHundred) {
  Start();
  for (int i = 0; i < 1234; ++i) server_->Tick();
  struct Case {
    std::string range;
    int32_t first;
    int32_t count;
  } cases[] = {{"0-499", 0, 500}, {"500-999", 500, 500}, {"1000-1499", 1000, 234}, {"1500-1999", 1500, 0}};
  for (const Case& c : cases) {
    const Frame page = Ask(kCmdTick, "100600000=" + c.range);
    ASSERT_EQ(page.Int(20), c.first);
    ASSERT_EQ(page.Int(24), c.count);
    ASSERT_EQ(page.body.size(), 28u + 48u * static_cast<size_t>(c.count));
    for (int32_t i = 0; i < c.count; ++i) {
      const size_t r = 28 + 48 * static_cast<size_t>(i);
      ASSERT_EQ(page.Int(r), kStockA);
      ASSERT_EQ(page.Int(r + 8), c.first + i);  // serial
      ASSERT_GE(page.Int(r + 36), 0);
      ASSERT_LE(page.Int(r + 36), 2);
    }
  }
}

TEST_F(QuoteCommandsTest, OversizedCountIsOneShot) {
  Start();
  server_->InjectFault(QuoteServer::Fault::kOversizedCount);
  const Frame lying = Ask(kCmdKLineDay, "100600000=20240105,3");
  EXPECT_EQ(lying.Int(20), QuoteServer::kOversizedCountValue);
  EXPECT_EQ(lying.body.size(), 28u + 3 * 44);
  const Frame honest = Ask(kCmdKLineDay, "100600000=20240105,3");
  EXPECT_EQ(honest.Int(20), 3);
}

TEST_F(QuoteCommandsTest, MoneyFlowRankChipAndNxm) {
  Start();
  for (int i = 0; i < 30; ++i) server_->Tick();
  const Frame flow = Ask(kCmdMoneyFlowByDay, "100600000=20240105,3");
  ASSERT_EQ(flow.Int(16), kStockA);
  ASSERT_EQ(flow.Int(20), 3);
  ASSERT_EQ(flow.body.size(), 24u + 3 * 144);
  EXPECT_EQ(flow.Int(24 + 4), 20240103);
  EXPECT_EQ(flow.Int(24 + 144 * 2 + 4), 20240105);
  const Frame flow_ex = Ask(kCmdMoneyFlowByDayEx, "100600000=20240105,2");
  ASSERT_EQ(flow_ex.body.size(), 24u + 2 * 160);
  // E1 is the main-force total of the first two classes.
  const int64_t main_net = (flow_ex.Int64(24 + 72) - flow_ex.Int64(24 + 104)) +
                           (flow_ex.Int64(24 + 80) - flow_ex.Int64(24 + 112));
  EXPECT_EQ(flow_ex.Int64(24 + 136), main_net);

  for (int32_t rank_class : {2007, 2016}) {
    const Frame rank = Ask(kCmdRank, "5=-" + std::to_string(rank_class) + ";0-4;100,102");
    ASSERT_EQ(rank.Int(16), 5);
    ASSERT_EQ(rank.Int(20), rank_class);
    ASSERT_EQ(rank.Int(36), 5);
    const int32_t length = rank.Int(40);
    ASSERT_EQ(rank.body.size(), 44u + 5u * static_cast<size_t>(length));
    const size_t value_at = rank_class == 2007 ? 60 : 108;
    for (int i = 1; i < 5; ++i) {
      EXPECT_GE(rank.Int(44 + static_cast<size_t>(length) * (i - 1) + value_at),
                rank.Int(44 + static_cast<size_t>(length) * i + value_at));
    }
  }

  const Frame chip = Ask(kCmdChip, "100600000=CMFB;20230301,10");
  const std::string plain = test::Inflate(chip.body.substr(16));
  ASSERT_GE(plain.size(), 36u);
  const int32_t levels = netfw::frame::GetInt32Le(&plain[32]);
  EXPECT_EQ(netfw::frame::GetInt32Le(&plain[0]), 20240105);
  EXPECT_EQ(plain.size(), 36u + 12u * static_cast<size_t>(levels));

  const Frame nxm = Ask(kCmdNxm, "100000300=NXM;0,1");
  EXPECT_EQ(nxm.Int(16), kNxmSecurity);
  EXPECT_EQ(nxm.Int(20), 1);
}

// The trade date's chip answer is the published history carried on by today's trading: chips
// priced outside today's range only change hands (each level keeps one same share of what the
// file's last day held there), and the head reads today's close.
TEST_F(QuoteCommandsTest, TheTradeDatesChipAnswerCarriesThePublishedHistoryOn) {
  Start();
  for (int i = 0; i < 600; ++i) server_->Tick();
  const Frame today = Ask(kCmdKLineDay, "100600000=20240105,1");
  ASSERT_EQ(today.Int(20), 1);
  ASSERT_EQ(today.Int(28), 20240105);
  const uint32_t high = static_cast<uint32_t>(today.Int(28 + 12)), low = static_cast<uint32_t>(today.Int(28 + 16));
  const uint32_t close = static_cast<uint32_t>(today.Int(28 + 20));
  ASSERT_GT(today.Int64(28 + 24), 0);

  const Frame answer = Ask(kCmdChip, "100600000=CMFB;20230301,10");
  test::WireFrame plain;
  plain.body = test::Inflate(answer.body.substr(16));
  ASSERT_GE(plain.body.size(), 36u);
  EXPECT_EQ(plain.I32(0), 20240105);
  EXPECT_EQ(plain.U32(20), close);
  std::map<uint32_t, int64_t> now;
  double total = 0.0, at_or_below = 0.0;
  for (int32_t i = 0; i < plain.I32(32); ++i) {
    const uint32_t price = plain.U32(36 + 12 * static_cast<size_t>(i));
    const int64_t volume = plain.I64(40 + 12 * static_cast<size_t>(i));
    now[price] = volume;
    total += static_cast<double>(volume);
    if (price <= close) at_or_below += static_cast<double>(volume);
  }
  ASSERT_GT(total, 0.0);
  EXPECT_NEAR(plain.I32(12) / 10000.0, at_or_below / total, 1e-3);

  const std::optional<std::vector<Chip>> year = server_->ChipYear(kStockA, 2024);
  ASSERT_TRUE(year && !year->empty());
  const Chip& yesterday = year->back();
  ASSERT_EQ(yesterday.date, 20240104);
  std::vector<double> kept;
  for (const Level& level : yesterday.levels) {
    // A grid step of margin: today's volume lands on the grid prices nearest its low and high.
    const bool traded_today = level.price * 1.01 >= low && level.price <= high * 1.01;
    auto it = now.find(level.price);
    if (traded_today || level.volume < 100000 || it == now.end()) continue;
    kept.push_back(static_cast<double>(it->second) / static_cast<double>(level.volume));
  }
  ASSERT_GE(kept.size(), 5u);
  for (double share : kept) {
    EXPECT_NEAR(share, kept.front(), 2e-5);
    EXPECT_LE(share, 1.0);
    EXPECT_GT(share, 0.5);
  }
}

class FileServiceTest : public QuoteCommandsTest {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "quote_server_files_XXXXXX";
    ASSERT_NE(mkdtemp(&dir_[0]), nullptr);
    content_.resize(20481);
    for (size_t i = 0; i < content_.size(); ++i) content_[i] = static_cast<char>(i * 31 + 7);
    std::ofstream(dir_ + "/data_file_list.xml", std::ios::binary) << content_;
  }
  void TearDown() override {
    QuoteCommandsTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  // Fetches a file as the client does: the size, then reads of 20480 from where the last
  // piece ended. Returns the joined bytes.
  std::string Fetch(const std::string& name) {
    const Frame info = Ask(kCmdFileInfo, name + "=?");
    const int32_t size = info.Int(80);
    std::string joined;
    while (static_cast<int32_t>(joined.size()) < size) {
      const int32_t first = static_cast<int32_t>(joined.size());
      const Frame piece = Ask(kCmdFilePiece, name + "=" + std::to_string(first) + "-" +
                                                 std::to_string(first + 20480 - 1));
      EXPECT_EQ(piece.Int(80), first);
      const int32_t n = piece.Int(84);
      if (n <= 0) break;
      joined += piece.body.substr(88, static_cast<size_t>(n));
    }
    return joined;
  }

  std::string dir_;
  std::string content_;
};

TEST_F(FileServiceTest, FilesComeFromTheDataFolderInPieces) {
  Start(Options(dir_));
  EXPECT_EQ(Fetch("data_file_list.xml"), content_);
  std::vector<std::string> reads;
  for (const ClientMessage& m : server_->Frames()) {
    if (m.command == kCmdFilePiece) reads.push_back(m.text);
  }
  EXPECT_EQ(reads, (std::vector<std::string>{"data_file_list.xml=0-20479",
                                             "data_file_list.xml=20480-40959"}));

  // Short pieces: the next read starts where the last piece ended.
  server_->SetFilePieceLimit(10000);
  EXPECT_EQ(Fetch("data_file_list.xml"), content_);
  EXPECT_TRUE(server_->WaitForFrame({-1, kCmdFilePiece, "=20000-40479$"}).has_value());

  // No such file, or a name that leaves the folder: size 0.
  const std::string outside = "../" + std::filesystem::path(dir_).filename().string() + "/data_file_list.xml";
  for (const std::string& name : {std::string("missing.dat"), outside}) {
    const Frame info = Ask(kCmdFileInfo, name + "=?");
    EXPECT_EQ(info.Int(80), 0) << name;
  }
}

TEST_F(FileServiceTest, GlobalInfoCarriesTheTradeDate) {
  Start(Options(dir_));
  const std::string made = Fetch("GlobalInfo.dat");
  ASSERT_GE(made.size(), 8u);
  EXPECT_EQ(netfw::frame::GetInt32Le(&made[4]), 20240105);
  // A file of the data folder, or one set by the test, takes its place.
  std::string own(12, '\0');
  netfw::frame::PutInt32Le(&own[4], 20231229);
  std::ofstream(dir_ + "/GlobalInfo.dat", std::ios::binary) << own;
  EXPECT_EQ(Fetch("GlobalInfo.dat"), own);
  server_->SetFile("GlobalInfo.dat", "abcdefgh");
  EXPECT_EQ(Fetch("GlobalInfo.dat"), "abcdefgh");
}

TEST_F(FileServiceTest, WrongOffsetFaultShiftsOnePiece) {
  Start(Options(dir_));
  server_->InjectFault(QuoteServer::Fault::kFilePieceWrongOffset);
  const Frame shifted = Ask(kCmdFilePiece, "data_file_list.xml=0-20479");
  EXPECT_EQ(shifted.Int(80), 1);
  EXPECT_EQ(shifted.Int(84), 20480);
  EXPECT_EQ(shifted.body.substr(88), content_.substr(0, 20480));
  const Frame next = Ask(kCmdFilePiece, "data_file_list.xml=20480-40959");
  EXPECT_EQ(next.Int(80), 20480);
}

}  // namespace
}  // namespace qrvl_testing::quote

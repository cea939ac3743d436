// The CDN and source hosts as the client's downloads see them, and the files they carry read
// back with small reference readers of the file forms.

#include <json/json.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "base/util/md5.h"
#include "charts/chip/chip_data_mgr.h"
#include "testing/market/calendar.h"
#include "testing/market/market_model.h"
#include "testing/quote_server/chip_history.h"
#include "testing/web_server/chip_files.h"
#include "testing/web_server/data_files.h"
#include "testing/web_server/sample_files.h"
#include "testing/web_server/stat_publish.h"
#include "testing/web_server/tests/web_fixture.h"

namespace qrvl_testing::web {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

template <typename T>
T At(const std::string& b, size_t offset) {
  T v{};
  std::memcpy(&v, b.data() + offset, sizeof(T));
  return v;
}

// Reference reader of the indicator file: the items by key (a later item of a key wins), the
// part count and the part list. False for a file whose header or areas do not fit.
struct IndicatorRead {
  std::map<int32_t, std::pair<int64_t, int32_t>> items;
  int32_t part_count = 0;
  std::string part_list;
};
bool ReadIndicator(const std::string& f, IndicatorRead* out) {
  if (f.size() <= 28) return false;
  const int32_t data_offset = At<int32_t>(f, 0), count = At<int32_t>(f, 4);
  const int64_t data_size = At<int64_t>(f, 8);
  const int32_t stride = At<int32_t>(f, 20), part_offset = At<int32_t>(f, 24);
  if (data_offset < 0 || data_offset + data_size > static_cast<int64_t>(f.size()) ||
      static_cast<int64_t>(count) * stride > data_size) {
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(data_offset) + static_cast<size_t>(i) * stride;
    out->items[At<int32_t>(f, at + 8)] = {At<int64_t>(f, at + 16), At<int32_t>(f, at + 24)};
  }
  const size_t section = 28 + static_cast<size_t>(part_offset);
  if (section + 8 > f.size()) return false;
  out->part_count = At<int32_t>(f, section);
  const int32_t length = At<int32_t>(f, section + 4);
  if (section + 8 + static_cast<size_t>(length) > f.size()) return false;
  out->part_list = f.substr(section + 8, static_cast<size_t>(length));
  return true;
}

class FileHostsTest : public WebServiceTest {
 protected:
  // Downloads |url| with the client's file download; the bytes, or nullopt when it failed.
  std::optional<std::string> Download(const std::string& url) {
    const std::string local = (dir_ / "download.bin").string();
    std::filesystem::remove(local);
    if (!AUtil::Net::DownloadFile(DuiLib::Utf8ToWide(url), DuiLib::Utf8ToWide(local)))
      return std::nullopt;
    return ReadAll(local);
  }
  // A download that falls back from the CDN to the source host, as the client's does.
  std::optional<std::string> DownloadWithFallback(const std::string& url) {
    if (auto bytes = Download(url)) return bytes;
    std::string source = url;
    const std::string cdn = files().BaseUrl(FileHost::kCdn);
    if (source.find(cdn) != 0) return std::nullopt;
    source.replace(0, cdn.size(), files().BaseUrl(FileHost::kSource));
    return Download(source);
  }
  FileHosts& files() { return service_->files(); }
};

TEST_F(FileHostsTest, EachModeAnswersTheDownloadAsItSaysAndRequestsAreCounted) {
  const std::string bytes = GzipForTest(std::string(40000, 'q') + "end");
  const std::string path = "/20261217/SecurityInfo.dat.gz";
  files().PublishDataFile(20261217, "SecurityInfo.dat.gz", bytes);
  struct Case {
    FileMode mode;
    bool downloaded;
    bool same_bytes;
  } cases[] = {{FileMode::kGood, true, true},       {FileMode::kWrongBytes, true, false},
               {FileMode::kNotFound, false, false}, {FileMode::kCutShort, false, false},
               {FileMode::kPartial, true, true}};
  size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    ASSERT_TRUE(files().SetMode(path, FileHost::kCdn, c.mode));
    const auto got = Download(files().BaseUrl(FileHost::kCdn) + path);
    EXPECT_EQ(c.downloaded, got.has_value());
    if (got) {
      EXPECT_EQ(c.same_bytes, Md5Hex(*got) == Md5Hex(bytes));
      EXPECT_EQ(bytes.size(), got->size());
    }
    EXPECT_EQ(++n, files().Count(FileHost::kCdn, path));
  }
  // The list file's URL on the source is untouched by the CDN's mode.
  EXPECT_EQ(bytes, Download(files().DataFileSourceUrl("SecurityInfo.dat.gz")).value_or(""));
  EXPECT_EQ(0u, files().Count(FileHost::kSource, path));
  EXPECT_EQ(1u, files().Count(FileHost::kSource, "/files/SecurityInfo.dat.gz"));
  EXPECT_FALSE(files().SetMode("/not/published", FileHost::kCdn, FileMode::kGood));
}

TEST_F(FileHostsTest, FallbackPathsAreMissingOnTheCdnOnly) {
  struct Case {
    const char* path;
    bool on_cdn;
  } cases[] = {{"/fund/a.gz", false},    {"/hero/b.xml.gz", false}, {"/simu/c.gz", false},
               {"/foreign/d.gz", false}, {"/manage/e.gz", false},   {"/trade/f.gz", false},
               {"/funds/g.gz", true},    {"/zb/1/h.gz", true},      {"/x/fund/i.gz", true}};
  for (const Case& c : cases) {
    files().Publish(c.path, std::string("bytes of ") + c.path);
    EXPECT_EQ(c.on_cdn, Download(files().BaseUrl(FileHost::kCdn) + c.path).has_value()) << c.path;
    EXPECT_TRUE(Download(files().BaseUrl(FileHost::kSource) + c.path).has_value()) << c.path;
    EXPECT_EQ(1u, files().Count(FileHost::kCdn, c.path));
    EXPECT_EQ(1u, files().Count(FileHost::kSource, c.path));
  }
}

TEST_F(FileHostsTest, ListFileNamesEachDataFileWithItsMd5AndSourceUrl) {
  const auto data = MakeMarketDataFiles();
  const std::string list = PublishSampleFiles(files(), 20261217, data);
  static const std::regex kEntry(
      "<FileInfo><ID>([0-9a-f]{32})</ID><Name>([^<]+)</Name><URL>([^<]+)</URL></FileInfo>");
  size_t entries = 0;
  for (std::sregex_iterator it(list.begin(), list.end(), kEntry), end; it != end; ++it, ++entries) {
    const std::string name = (*it)[2];
    ASSERT_EQ(1u, data.count(name)) << name;
    const auto got = Download((*it)[3]);
    ASSERT_TRUE(got.has_value()) << name;
    EXPECT_EQ((*it)[1], Md5Hex(*got)) << name;
    // The importer's record sizes: 300-byte security records, 36-byte ex-rights records.
    const size_t record = name == "SecurityInfo.dat.gz" ? 300 : name == "dired_right_factor.dat.gz" ? 36 : 1;
    EXPECT_EQ(0u, GunzipForTest(*got).size() % record) << name;
    EXPECT_FALSE(GunzipForTest(*got).empty()) << name;
  }
  EXPECT_EQ(data.size(), entries);
}

TEST_F(FileHostsTest, TwoPartIndicatorFileAndChangeDateFileReadBack) {
  const int32_t date = 20261217;
  PublishSampleFiles(files(), date, {});
  const int32_t id = kSampleStockIds[0];
  const std::string cdn = files().BaseUrl(FileHost::kCdn);

  // The first file names part 1, fetched from the URL whose last '0' becomes the part number.
  const std::string first_url = cdn + IndicatorFilePath(id, 0);
  IndicatorRead read;
  ASSERT_TRUE(ReadIndicator(GunzipForTest(DownloadWithFallback(first_url).value_or("")), &read));
  EXPECT_EQ(2, read.part_count);
  EXPECT_EQ("0,1", read.part_list);
  std::string part_url = first_url;
  part_url.replace(part_url.rfind('0'), std::string::npos, "1.dat.gz");
  EXPECT_EQ(cdn + IndicatorFilePath(id, 1), part_url);
  IndicatorRead part;
  ASSERT_TRUE(ReadIndicator(GunzipForTest(DownloadWithFallback(part_url).value_or("")), &part));
  EXPECT_EQ(1, part.part_count);
  for (const auto& [key, value] : part.items) read.items[key] = value;
  const std::map<int32_t, std::pair<int64_t, int32_t>> expected = {
      {1, {id * 10LL, 11}}, {2, {-5, 222}}, {3, {7, 33}}};
  EXPECT_EQ(expected, read.items);
  IndicatorRead single;
  ASSERT_TRUE(ReadIndicator(
      GunzipForTest(DownloadWithFallback(cdn + IndicatorFilePath(kSampleStockIds[1], 0)).value_or("")),
      &single));
  EXPECT_EQ(1, single.part_count);

  // The change-date file sits below /simu: the CDN refuses it, the source serves it.
  const std::string change_url = cdn + ChangeDateFilePath(id);
  const std::string json = GunzipForTest(DownloadWithFallback(change_url).value_or(""));
  EXPECT_EQ(1u, files().Count(FileHost::kCdn, ChangeDateFilePath(id)));
  EXPECT_EQ(1u, files().Count(FileHost::kSource, ChangeDateFilePath(id)));
  Json::Value root;
  std::istringstream in(json);
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr)) << json;
  struct Mark {
    int flags = 0, add_value = 0, decr_value = 0, bull = 0, add_param = 0;
    bool operator==(const Mark& o) const {
      return flags == o.flags && add_value == o.add_value && decr_value == o.decr_value &&
             bull == o.bull && add_param == o.add_param;
    }
  };
  std::map<int, Mark> marks;
  for (const auto& [member, bit] : {std::make_pair("newAndAdd", 1), std::make_pair("decrAndQuit", 2)}) {
    std::stringstream pieces(root[member].asString());
    for (std::string piece; std::getline(pieces, piece, ',');) {
      std::vector<std::string> parts;
      std::stringstream ps(piece);
      for (std::string p; std::getline(ps, p, '-');) parts.push_back(p);
      if (parts.size() < 3) continue;
      Mark& m = marks[std::stoi(parts[0])];
      m.flags |= bit;
      (bit == 1 ? m.add_value : m.decr_value) = std::stoi(parts[1]);
      if (m.bull == 0) m.bull = std::stoi(parts[2]);
      if (bit == 1 && parts.size() == 4 && parts[3] != "null") m.add_param = std::stoi(parts[3]);
    }
  }
  const std::map<int, Mark> want = {{date, {1, 3, 0, 1, date}}, {20261201, {3, 2, 1, 0, 0}}};
  EXPECT_TRUE(want == marks);
}

// The private funds' season pools as the source serves them: each stock's fund counts add up to
// the funds it lists and its holding to theirs, and both the added and the newly entered pools
// have stocks to show.
TEST_F(FileHostsTest, PlacementSeasonPoolsAddUpTheirFunds) {
  static const std::regex kStock("<cirStockStatVO>(.*?)</cirStockStatVO>");
  static const std::regex kFund("<holdNum>(\\d+)</holdNum><addNum>");
  for (const auto& [year, quarter] : StatSeasons()) {
    const std::string path = "/simu/" + StatTradeDate(nullptr) + "/dynamicCondition" + std::to_string(year) + "-S" +
                             std::to_string(quarter) + ".xml.gz";
    SCOPED_TRACE(path);
    const std::string xml = GunzipForTest(DownloadWithFallback(files().BaseUrl(FileHost::kCdn) + path).value_or(""));
    int stocks = 0, added = 0, entered = 0;
    for (std::sregex_iterator it(xml.begin(), xml.end(), kStock), end; it != end; ++it, ++stocks) {
      const std::string stock = (*it)[1];
      auto field = [&](const std::string& name) {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(stock, m, std::regex("<" + name + ">([0-9.e+-]+)</" + name + ">"))) << name;
        return m.empty() ? -1.0 : std::stod(m[1]);
      };
      double funds = 0, held = 0;
      for (std::sregex_iterator f(stock.begin(), stock.end(), kFund); f != end; ++f, ++funds) held += std::stod((*f)[1]);
      const double total = field("totalRetailNum");
      EXPECT_GT(total, 0);
      EXPECT_EQ(total, funds);
      EXPECT_EQ(total, field("retailAddHolderNum") + field("retailNewHolderNum") + field("retailReduceHolderNum"));
      EXPECT_EQ(field("holderNum"), field("holderRetailOrgNum") + field("holderRetailPersonalNum"));
      EXPECT_EQ(held, field("retailHoldNum"));
      EXPECT_GT(field("retailHoldPct"), 0);
      EXPECT_GT(field("totalRetailInputCapital"), 0);
      added += field("retailAddHolderNum") > 0;
      entered += field("retailNewHolderNum") > 0;
    }
    EXPECT_GE(stocks, 2);
    EXPECT_GT(added, 0);
    EXPECT_GT(entered, 0);
  }
}


namespace chip_files_test {

// Trading days (weekdays) from `from` to `to`, priced `price` (1/10000) until `jump` and
// `jumped` from it on, a 1 % range around the close and a steady volume.
std::vector<quote::Bar> Days(int32_t from, int32_t to, int32_t jump, uint32_t price, uint32_t jumped) {
  std::vector<quote::Bar> days;
  for (int32_t date = market::TradingDayOnOrBefore(from); date <= to; date = market::NextTradingDay(date)) {
    if (date < from) continue;
    quote::Bar bar;
    bar.time = date;
    bar.close = bar.open = date < jump ? price : jumped;
    bar.high = bar.close + bar.close / 100;
    bar.low = bar.close - bar.close / 100;
    bar.volume = 1000000;
    bar.amount = bar.volume * bar.close / 100;
    days.push_back(bar);
  }
  return days;
}

}  // namespace chip_files_test

// A year's chip file read by the chart's own reader: one sound record per trading day of that
// year only, each head agreeing with its levels (the share at or below the close, the average
// cost, support below and pressure above the close), every level inside the prices traded, and
// the chips following the price: a jump from 10 to 20 leaves them all in profit, and months
// later most of them have changed hands near 20.
TEST(ChipHistoryTest, TheChartsReaderReadsEachDayOfTheYearWithHeadsThatAgreeWithTheirLevels) {
  const std::vector<quote::Bar> days = chip_files_test::Days(20240102, 20251231, 20250601, 100000, 200000);
  EXPECT_TRUE(quote::ChipHistoryOfYear(days, 2026).empty());
  const std::string bytes = quote::ChipFileBytes(quote::ChipHistoryOfYear(days, 2025));
  CChipDataMgr reader;
  ASSERT_TRUE(reader.LoadChipBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  const size_t days2025 = static_cast<size_t>(
      std::count_if(days.begin(), days.end(), [](const quote::Bar& b) { return b.time / 10000 == 2025; }));
  ASSERT_EQ(days2025, reader.HistorySize());
  EXPECT_EQ(days.end()[-static_cast<ptrdiff_t>(days2025)].time, reader.History().begin()->first);

  for (const auto& [date, record] : reader.History()) {
    SCOPED_TRACE(date);
    ASSERT_FALSE(record->levels.empty());
    double below = 0.0, cost = 0.0;
    for (size_t i = 0; i < record->levels.size(); ++i) {
      const ChipLevel& level = record->levels[i];
      if (i > 0) {
        EXPECT_LT(record->levels[i - 1].price, level.price);
      }
      EXPECT_GE(level.price, 9.85);
      EXPECT_LE(level.price, 20.25);
      if (level.price <= record->close) below += level.volume;
      cost += level.price * level.volume;
    }
    EXPECT_NEAR(below / record->TotalVolume(), record->profitRatio, 1e-4);
    EXPECT_NEAR(cost / record->TotalVolume(), record->avgCost, 1e-3);
    EXPECT_LE(record->support, record->close);
    if (record->levels.back().price > record->close) {
      EXPECT_GT(record->pressure, record->close);
    }
    EXPECT_GE(record->breakdownProb + record->breakoutProb, 0.0);
    EXPECT_LE(record->breakdownProb + record->breakoutProb, 1.0);
  }
  const int32_t lastBefore = market::TradingDayOnOrBefore(20250531);
  const ChipRecord* before = reader.GetChip(lastBefore);
  const ChipRecord* after = reader.GetChip(market::NextTradingDay(lastBefore));
  const ChipRecord* later = reader.GetChip(reader.History().rbegin()->first);
  ASSERT_TRUE(before && after && later);
  EXPECT_NEAR(10.0, before->avgCost, 0.1);
  EXPECT_GT(after->profitRatio, 0.9);
  EXPECT_GT(later->avgCost, 19.0);
}

// The seeded market's file of a year: a record for each of the stock's days of that year, its
// levels inside the prices the stock traded at; none for an id the market lacks.
TEST(ChipHistoryTest, TheSeededMarketsYearHasARecordPerDayWithinThePricesTraded) {
  const auto model = market::MarketModel::Shared(market::MarketOptions{7, 20261217});
  const ChipYearSource source = SeededMarketChipYears(model);
  EXPECT_FALSE(source(100999999, 2025));
  const std::optional<std::string> bytes = source(100600000, 2025);
  ASSERT_TRUE(bytes);
  CChipDataMgr reader;
  ASSERT_TRUE(reader.LoadChipBytes(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
  std::set<int32_t> days;
  double low = 1e18, high = 0;
  for (const market::Bar& day : model->DailyHistory(100600000)) {
    if (day.time / 10000 == 2025) days.insert(day.time);
    low = std::min(low, day.low / 10000.0);
    high = std::max(high, day.high / 10000.0);
  }
  std::set<int32_t> read;
  for (const auto& [date, record] : reader.History()) {
    read.insert(date);
    EXPECT_GE(record->levels.front().price, low * 0.995) << date;
    EXPECT_LE(record->levels.back().price, high * 1.005) << date;
  }
  EXPECT_EQ(days, read);
}

// The hosts make a chip file on its first request from the year source, gzip-packed, and
// serve what they made afterwards; a security the source lacks and any other name are 404s.
TEST_F(FileHostsTest, ChipFilesAreMadeOnTheirFirstRequestFromTheYearSource) {
  std::atomic<int> made{0};
  PublishChipFiles(files(), [&made](int32_t security, int32_t year) -> std::optional<std::string> {
    ++made;
    if (security != 100600000) return std::nullopt;
    return "year " + std::to_string(year);
  });
  const std::string cdn = files().BaseUrl(FileHost::kCdn);
  EXPECT_EQ("/tdata/cost_dist/2025/cost_100600000.dat.gz", ChipFilePath(100600000, 2025));
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ("year 2025", GunzipForTest(Download(cdn + ChipFilePath(100600000, 2025)).value_or("")));
  }
  EXPECT_EQ(1, made.load());
  EXPECT_EQ(2u, files().Count(FileHost::kCdn, ChipFilePath(100600000, 2025)));
  EXPECT_FALSE(Download(cdn + ChipFilePath(200000001, 2025)));
  // Names that are not a chip file's never reach the source.
  const int asked = made.load();
  for (const char* path : {"/tdata/cost_dist/2025/cost_100600000.dat", "/tdata/cost_dist/2025/cost_+100600000.dat.gz",
                           "/tdata/cost_dist/02025/cost_100600000.dat.gz", "/tdata/cost_dist/cost_100600000.dat.gz",
                           "/tdata/cost_dist/2025/cost_100600000.dat.gz.bak"}) {
    EXPECT_FALSE(Download(cdn + path)) << path;
  }
  EXPECT_EQ(asked, made.load());
}

// Any security's first indicator part is made on request, empty; other names are 404s, and
// the sample securities keep their own files.
TEST_F(FileHostsTest, EveryOtherSecurityGetsAnEmptyIndicatorFile) {
  PublishSampleFiles(files(), 20260105, {});
  PublishEmptyIndicatorFiles(files());
  const std::string cdn = files().BaseUrl(FileHost::kCdn);
  EXPECT_EQ(IndicatorFile({}, 1, "0"), GunzipForTest(Download(cdn + IndicatorFilePath(800880301, 0)).value_or("")));
  const std::vector<IndicatorItem> sample = {{1, 100600519 * 10LL, 11}, {2, 100600519 * 20LL, 22}};
  EXPECT_EQ(IndicatorFile(sample, 1, "0"), GunzipForTest(Download(cdn + IndicatorFilePath(100600519, 0)).value_or("")));
  for (const char* path : {"/zb/800880301/shx_800880301_1.dat.gz", "/zb/800880301/shx_800880302_0.dat.gz",
                           "/zb/800880301/shx_+800880301_0.dat.gz", "/zb/800880301/shx_800880301_0.dat"}) {
    EXPECT_FALSE(Download(cdn + path)) << path;
  }
}

}  // namespace
}  // namespace qrvl_testing::web

// The executives' statistics files of a pool page on the md5 gate, against the local file
// hosts: what is fetched from which host for each state of the date folder and of the server,
// what "md5config.ini" holds afterwards, which rows the page gets, and what it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "panels/market/common/stat_time_file.h"
#include "panels/market/tools/exec/exec_stat_files.h"
#include "panels/market/tools/tool_tab_items.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "shell/ui_data/web_kinds.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/data_files/data_file_writer.h"
#include "testing/web_server/exec_stat_files.h"
#include "testing/web_server/file_hosts.h"
#include "testing/web_server/stat_files.h"

namespace exec_pages {
namespace {

namespace fs = std::filesystem;
using qrvl_testing::web::FileHost;
using qrvl_testing::web::FileMode;

constexpr int32_t kDate = 20261217;

// The code table these tests give the files: market 1 with codes starting with 600. The codes
// served below all fit it.
bool Known(int16_t market, const std::string& code) { return market == 1 && code.compare(0, 3, "600") == 0; }

// Writes the XML of a data file, one row per code in the given order, with ids counted from 1.
// Market type 2 in the file is market 1 in the rows, the one Known accepts.
std::string Xml(const std::vector<std::string>& codes) {
  std::vector<qrvl_testing::web::StatExecStock> rows;
  for (const std::string& code : codes) {
    qrvl_testing::web::StatExecStock r;
    r.id = static_cast<int32_t>(rows.size() + 1);
    r.market_type = 2;
    r.code = code;
    rows.push_back(r);
  }
  return qrvl_testing::web::ExecStatFileText(rows);
}

// A missing file reads as an empty string, so before and after can be compared even when there was
// no file.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The time file is one per date and serves all pools, while the data file's name depends on the
// pool and, for the monitoring pool, on its term.
std::string TimePath(int32_t date) { return "/manage/" + std::to_string(date) + "/Top_Manage_Trade_Date.xml"; }
std::string DataPath(int32_t date, const std::string& name = "TopManagerTrade_Incr.xml.gz") {
  return "/manage/" + std::to_string(date) + "/" + name;
}

class ExecStatFilesTest : public qrvl_testing::AppFixture {
 protected:
  // The files go first: they hold a pointer to the fixture's web client and a callback into this
  // object, which must both outlive them.
  void TearDown() override {
    files_.reset();
    AppFixture::TearDown();
  }
  // The date's folder holds the unpacked XML, the saved time file and md5config.ini.
  fs::path Folder(int32_t date = kDate) const {
    return fs::path(WideToUtf8(GetAppDataDir())) / "work" / "exec" / std::to_string(date);
  }
  // The result must not outlive the fixture, because its callback captures this. A smaller cap
  // lets a test refuse a data file that is otherwise good.
  std::unique_ptr<ExecStatFiles> Make(ExecPool pool = ExecPool::kIncrease, size_t cap = kExecStatMaxBytes) {
    return std::make_unique<ExecStatFiles>(pool, [this] { ++changes_; }, Known, &web_client(), cap);
  }
  // Runs until the files show something other than their loading item.
  bool Settle(ExecStatFiles& files) {
    // This works right after ChooseDate or Retry because those switch to the loading item at once;
    // otherwise the old state would end the wait too early.
    return RunUntil([&] { return files.tab_item() != market_tools::kTabLoading; });
  }
  // The counts add up over the whole test, so a loop over cases must compare them with the values
  // taken before its step.
  size_t Fetches(const std::string& path, FileHost host = FileHost::kSource) {
    return web_service().files().Count(host, path);
  }
  // Reads both containers, since a pool fills just one of them: the decrease pool its list in file
  // order, the others their map by stock.
  static std::vector<std::string> Codes(const ExecStatFiles& files) {
    std::vector<std::string> codes;
    for (const auto& [id, row] : files.by_stock()) codes.push_back(row.stockCode);
    for (const TopManagerTradeStockStat& row : files.in_file_order()) codes.push_back(row.stockCode);
    return codes;
  }
  // Reads the record from disk, independently of what the object under test reports.
  std::string Recorded(const std::string& data_file, int32_t date = kDate) const {
    return market_common::ReadFileMd5(Utf8ToWide(Folder(date).string() + "/"), data_file);
  }

  std::unique_ptr<ExecStatFiles> files_;
  int changes_ = 0;
};

// One row gives the folder's state before, what the server answers, and the fetches, record, rows
// and tab expected after one check.
struct GateCase {
  const char* what;
  std::string recorded;  // in md5config.ini before ("" none)
  const char* cached;    // the XML in the date folder before (null none)
  std::string time_file;
  FileMode time_mode;
  std::string data;
  FileMode data_mode;
  // The limit applies to the unpacked XML: one case sets it a single byte below that size and
  // expects the data file to be refused.
  size_t cap;
  size_t time_fetches, data_fetches;
  std::string recorded_after;
  std::vector<std::string> rows;
  int tab;
  int stage;
};

TEST_F(ExecStatFilesTest, FetchesTheDataFileOnlyForANewEditionAndKeepsTheRecordOnEveryFailure) {
  const std::string fresh = Xml({"600000", "600001"});
  // The cached copy has a code that the served file lacks, so the rows show which of the two was
  // read.
  const std::string old_xml = Xml({"600009"});
  const std::string gz = qrvl_testing::data_files::Gzip(fresh);
  auto time = [](const std::string& md5) { return qrvl_testing::web::StatTimeFileText("20261217", md5); };
  // A well-formed time file without an md5 cannot be matched with a record, so the data file is
  // fetched and the record stays empty.
  const std::string no_md5 = "<HeroTradeDate><newTradeDate>20261217</newTradeDate></HeroTradeDate>";
  const std::vector<std::string> kFresh = {"600000", "600001"}, kOld = {"600009"}, kNone;
  const FileMode kGood = FileMode::kGood;
  const size_t kCap = kExecStatMaxBytes;
  const int kContent = market_tools::kTabContent, kFailed = market_tools::kTabFailed;
  // With v1 recorded and v1 served, the data file is not fetched and the rows are the cached
  // 600009. With v2 served it is fetched once, the record becomes v2 and the rows are the fresh
  // ones. A matching record is not enough by itself: a cached XML that is gone or does not parse
  // is fetched again.
  const GateCase cases[] = {
      {"first visit", "", nullptr, time("v1"), kGood, gz, kGood, kCap, 1, 1, "v1", kFresh, kContent, kStageNone},
      {"second visit reads the time file only", "v1", old_xml.c_str(), time("v1"), kGood, gz, kGood, kCap, 1, 0, "v1",
       kOld, kContent, kStageNone},
      {"a new edition", "v1", old_xml.c_str(), time("v2"), kGood, gz, kGood, kCap, 1, 1, "v2", kFresh, kContent,
       kStageNone},
      {"a time file without md5 never matches", "", old_xml.c_str(), no_md5, kGood, gz, kGood, kCap, 1, 1, "", kFresh,
       kContent, kStageNone},
      {"the XML deleted while the record matches", "v1", nullptr, time("v1"), kGood, gz, kGood, kCap, 1, 1, "v1", kFresh,
       kContent, kStageNone},
      {"a cached XML that does not parse", "v1", "<list><Top", time("v1"), kGood, gz, kGood, kCap, 1, 1, "v1", kFresh,
       kContent, kStageNone},
      {"an edition of no rows", "", nullptr, time("v1"), kGood, qrvl_testing::data_files::Gzip("<list/>"), kGood, kCap, 1,
       1, "v1", kNone, market_tools::kTabEmpty, kStageNone},
      {"wrong bytes of the data file", "v0", old_xml.c_str(), time("v1"), kGood, gz, FileMode::kWrongBytes, kCap, 1, 1,
       "v0", kNone, kFailed, kStageDataFile},
      {"a data file without list", "v0", old_xml.c_str(), time("v1"), kGood,
       qrvl_testing::data_files::Gzip("<lists><TopManagerTradeStockStat/></lists>"), kGood, kCap, 1, 1, "v0", kNone,
       kFailed, kStageDataFile},
      {"a data file over the cap", "v0", old_xml.c_str(), time("v1"), kGood, gz, kGood, fresh.size() - 1, 1, 1, "v0",
       kNone, kFailed, kStageDataFile},
      {"the data file missing on both hosts", "v0", old_xml.c_str(), time("v1"), kGood, gz, FileMode::kNotFound, kCap, 1,
       1, "v0", kNone, kFailed, kStageDataFile},
      {"the time file missing", "v0", old_xml.c_str(), time("v1"), FileMode::kNotFound, gz, kGood, kCap, 1, 0, "v0",
       kNone, kFailed, kStageTimeFile},
      {"the time file cut short", "v0", old_xml.c_str(), time("v1"), FileMode::kCutShort, gz, kGood, kCap, 1, 0, "v0",
       kNone, kFailed, kStageTimeFile},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder, so no record or cached XML is left from the one
    // before.
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    if (!c.recorded.empty()) {
      ASSERT_TRUE(market_common::WriteFileMd5(Utf8ToWide(Folder().string() + "/"), "TopManagerTrade_Incr.xml.gz",
                                              c.recorded));
    }
    if (c.cached) std::ofstream(Folder() / "TopManagerTrade_Incr.xml", std::ios::binary) << c.cached;
    // Taken after the record is written and before the check, for the comparison in the failure
    // cases.
    const std::string ini_before = ReadAll(Folder() / "md5config.ini");
    web_service().files().Publish(TimePath(kDate), c.time_file, c.time_mode);
    web_service().files().Publish(DataPath(kDate), c.data, c.data_mode);
    const size_t times = Fetches(TimePath(kDate));
    const size_t datas = Fetches(DataPath(kDate));
    // A new object for each case, so no rows or record are carried over in memory.
    files_ = Make(ExecPool::kIncrease, c.cap);

    files_->ChooseDate(kDate);
    ASSERT_TRUE(Settle(*files_));
    EXPECT_EQ(times + c.time_fetches, Fetches(TimePath(kDate)));
    EXPECT_EQ(datas + c.data_fetches, Fetches(DataPath(kDate)));
    // The CDN serves no executives' files: every fetch there fell back to the source.
    EXPECT_EQ(Fetches(TimePath(kDate)), Fetches(TimePath(kDate), FileHost::kCdn));
    EXPECT_EQ(c.recorded_after, Recorded("TopManagerTrade_Incr.xml.gz"));
    // The object's own view of the record must agree with the file.
    EXPECT_EQ(c.recorded_after, files_->recorded_md5());
    EXPECT_EQ(c.rows, Codes(*files_));
    EXPECT_EQ(c.tab, files_->tab_item());
    EXPECT_EQ(c.stage, files_->failed_stage());
    // After a failure the record and the cached XML must both be byte for byte what they were, so
    // that the old md5 still describes the old copy. Recording the new md5 here would make the
    // next check take the old rows for the new edition.
    if (c.stage != kStageNone) {
      EXPECT_EQ(ini_before, ReadAll(Folder() / "md5config.ini"));
      EXPECT_EQ(c.cached ? std::string(c.cached) : std::string(), ReadAll(Folder() / "TopManagerTrade_Incr.xml"));
      // The retry repeats the step that failed, and only that one.
      files_->Retry();
      ASSERT_TRUE(Settle(*files_));
      // The comparison adds 1 for the step that failed. A failed data file thus ends at one time
      // fetch and two data fetches, a failed time file at two and none.
      EXPECT_EQ(times + c.time_fetches + (c.stage == kStageTimeFile), Fetches(TimePath(kDate)));
      EXPECT_EQ(datas + c.data_fetches + (c.stage == kStageDataFile), Fetches(DataPath(kDate)));
      EXPECT_EQ(c.stage, files_->failed_stage());
      EXPECT_EQ(ini_before, ReadAll(Folder() / "md5config.ini"));
    }
  }
}

TEST_F(ExecStatFilesTest, ARetryAfterTheServerMendedItsFileShowsTheRows) {
  web_service().files().Publish(TimePath(kDate), qrvl_testing::web::StatTimeFileText("20261217", "v1"));
  web_service().files().Publish(DataPath(kDate), qrvl_testing::data_files::Gzip(Xml({"600003"})), FileMode::kCutShort);
  files_ = Make();
  files_->ChooseDate(kDate);
  ASSERT_TRUE(Settle(*files_));
  ASSERT_EQ(kStageDataFile, files_->failed_stage());
  // Nothing is recorded for a file that came back cut short, which is why the retry fetches it
  // again.
  ASSERT_EQ("", Recorded("TopManagerTrade_Incr.xml.gz"));
  // Changes how the source host answers; the published content stays the same.
  ASSERT_TRUE(web_service().files().SetMode(DataPath(kDate), FileHost::kSource, FileMode::kGood));
  files_->Retry();
  ASSERT_TRUE(Settle(*files_));
  EXPECT_EQ(std::vector<std::string>{"600003"}, Codes(*files_));
  EXPECT_EQ(market_tools::kTabContent, files_->tab_item());
  EXPECT_EQ("v1", Recorded("TopManagerTrade_Incr.xml.gz"));
}

// Choosing a second date while the first is being checked must make the first one's reply count
// for nothing.
TEST_F(ExecStatFilesTest, OnlyTheLatestDateIsActedOn) {
  const int32_t kEarlier = 20261216;
  web_service().files().Publish(TimePath(kEarlier), qrvl_testing::web::StatTimeFileText("20261216", "a1"));
  web_service().files().Publish(DataPath(kEarlier), qrvl_testing::data_files::Gzip(Xml({"600001"})));
  web_service().files().Publish(TimePath(kDate), qrvl_testing::web::StatTimeFileText("20261217", "b1"));
  web_service().files().Publish(DataPath(kDate), qrvl_testing::data_files::Gzip(Xml({"600002"})));
  files_ = Make();
  // Every file reply, after the gate's own (connected later, so its copies run later).
  bool earlier_replied = false;
  ui_data::WebAnswerReceiver<data_web_signal::HttpRequestFileRsp> replies(
      ui_data::web_answers::GetSingleFile{}, [&](bool, const data_web_signal::HttpRequestFileRsp& reply) {
        // The reply is told by the date folder in its local path.
        if (WideToUtf8(reply.localPath).find("/20261216/") != std::string::npos) earlier_replied = true;
      });
  replies.TakeEveryRecord();
  files_->ChooseDate(kEarlier);
  files_->ChooseDate(kDate);  // before the earlier date's time file came back
  // Waits for the earlier date's reply as well. Without that the test could end before the late
  // reply arrived and pass without having tried it.
  ASSERT_TRUE(RunUntil([&] { return earlier_replied && files_->tab_item() != market_tools::kTabLoading; }));
  EXPECT_EQ(std::vector<std::string>{"600002"}, Codes(*files_));
  EXPECT_EQ(market_tools::kTabContent, files_->tab_item());
  // The earlier time file was answered but not followed up: no data file was asked for and no
  // record written.
  EXPECT_EQ(0u, Fetches(DataPath(kEarlier)));
  EXPECT_EQ("", Recorded("TopManagerTrade_Incr.xml.gz", kEarlier));
  EXPECT_EQ("b1", Recorded("TopManagerTrade_Incr.xml.gz"));
  EXPECT_EQ(kDate, files_->date());
}

// Two pools write to the same md5config.ini, so a write by one must keep the other's section.
TEST_F(ExecStatFilesTest, PoolsOfOneDateShareTheRecordFileEachWithItsOwnSection) {
  web_service().files().Publish(TimePath(kDate), qrvl_testing::web::StatTimeFileText("20261217", "v1"));
  web_service().files().Publish(DataPath(kDate), qrvl_testing::data_files::Gzip(Xml({"600001", "600002"})));
  web_service().files().Publish(DataPath(kDate, "TopManagerTrade_Decr.xml.gz"),
                                qrvl_testing::data_files::Gzip(Xml({"600005", "600004", "600005"})));
  std::unique_ptr<ExecStatFiles> increase = Make(ExecPool::kIncrease);
  std::unique_ptr<ExecStatFiles> decrease = Make(ExecPool::kDecrease);
  increase->ChooseDate(kDate);
  // Both checks run at the same time in one folder.
  decrease->ChooseDate(kDate);
  ASSERT_TRUE(Settle(*increase) && Settle(*decrease));
  EXPECT_EQ("v1", Recorded("TopManagerTrade_Incr.xml.gz"));
  EXPECT_EQ("v1", Recorded("TopManagerTrade_Decr.xml.gz"));
  // The decrease pool keeps its rows in file order, the repeated stock twice.
  EXPECT_EQ((std::vector<std::string>{"600005", "600004", "600005"}), Codes(*decrease));
  EXPECT_EQ((std::vector<std::string>{"600001", "600002"}), Codes(*increase));

  // A new edition fetched by the increase pool leaves the decrease pool's section alone.
  web_service().files().Publish(TimePath(kDate), qrvl_testing::web::StatTimeFileText("20261217", "v2"));
  // Choosing the same date again starts a new check, which is how the new edition is noticed.
  increase->ChooseDate(kDate);
  ASSERT_TRUE(Settle(*increase));
  EXPECT_EQ("v2", Recorded("TopManagerTrade_Incr.xml.gz"));
  EXPECT_EQ("v1", Recorded("TopManagerTrade_Decr.xml.gz"));
  // The increase file was fetched for v1 and again for v2, the decrease file just for v1.
  EXPECT_EQ(2u, Fetches(DataPath(kDate)));
  EXPECT_EQ(1u, Fetches(DataPath(kDate, "TopManagerTrade_Decr.xml.gz")));
  // Each page saved the server's time file under its own name.
  EXPECT_TRUE(fs::exists(Folder() / "exec_add_position_time.xml"));
  EXPECT_TRUE(fs::exists(Folder() / "exec_dec_position_time.xml"));
}

// The two terms have separate data files and records but share the date's time file.
TEST_F(ExecStatFilesTest, TheMonitoringPoolKeepsOneRecordPerTermAndStartsEachCheckWithNoRows) {
  web_service().files().Publish(TimePath(kDate), qrvl_testing::web::StatTimeFileText("20261217", "v1"));
  const std::string kShort = DataPath(kDate, "TopManagerTrade_Short.xml.gz");
  const std::string kLong = DataPath(kDate, "TopManagerTrade_Long.xml.gz");
  web_service().files().Publish(kShort, qrvl_testing::data_files::Gzip(Xml({"600001"})));
  web_service().files().Publish(kLong, qrvl_testing::data_files::Gzip(Xml({"600002", "600003"})));
  files_ = Make(ExecPool::kMonitor);

  // The term is remembered without a date, so the check started by ChooseDate below reads the long
  // file.
  files_->ChooseTerm(1);  // no date yet: nothing fetched
  EXPECT_EQ(0u, Fetches(TimePath(kDate)));
  EXPECT_EQ(market_tools::kTabEmpty, files_->tab_item());

  files_->ChooseDate(kDate);
  ASSERT_TRUE(Settle(*files_));
  EXPECT_EQ((std::vector<std::string>{"600002", "600003"}), Codes(*files_));
  files_->ChooseTerm(0);
  // The rows are gone as soon as the term changes, before any reply, so the page cannot show one
  // term's rows under the other.
  EXPECT_TRUE(Codes(*files_).empty());
  ASSERT_TRUE(Settle(*files_));
  EXPECT_EQ(std::vector<std::string>{"600001"}, Codes(*files_));
  // The argument is the term: 0 for the short file and 1 for the long one.
  EXPECT_EQ("v1", files_->recorded_md5(0));
  EXPECT_EQ("v1", files_->recorded_md5(1));

  // Back to the long term: its record matches, so its cached copy is read again.
  files_->ChooseTerm(1);
  ASSERT_TRUE(Settle(*files_));
  EXPECT_EQ((std::vector<std::string>{"600002", "600003"}), Codes(*files_));
  EXPECT_EQ(1u, Fetches(kShort));
  EXPECT_EQ(1u, Fetches(kLong));
  // Long, short and long again are three checks, each reading the time file once, while each data
  // file was fetched a single time.
  EXPECT_EQ(3u, Fetches(TimePath(kDate)));
}

}  // namespace
}  // namespace exec_pages

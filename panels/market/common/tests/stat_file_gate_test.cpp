// The statistics-file gate against the local CDN and source hosts: when a data file is fetched
// at all, what "md5config.ini" records, which rows a page is given, and that a failed check
// keeps the last good copy and its stamp byte for byte and retries the stage that failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "base/util/md5.h"
#include "panels/market/common/foreign_stat_files.h"
#include "panels/market/common/stat_file_gate.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "shell/ui_data/web_kinds.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/data_files/data_file_writer.h"
#include "testing/web_server/file_hosts.h"
#include "testing/web_server/stat_files.h"
#include "webapi/data_web.h"

namespace market_common {
namespace {

namespace fs = std::filesystem;
using qrvl_testing::web::FileHost;
using qrvl_testing::web::FileMode;

// The last part of this path must match remote_time_file in MakeGate, or the counts below would
// watch a path the gate does not ask for.
constexpr char kTimePath[] = "/foreign/FOREIGN_CIR_HOLDER_HERO.xml";
constexpr char kDate[] = "20261218";

// Gives an organisation file with one record per name. Only the names matter to these tests: the
// parser in MakeGate keeps them in rows_, so they tell which copy was read.
std::string OrgFile(const std::vector<std::string>& names) {
  std::vector<qrvl_testing::web::StatOrganisation> orgs;
  for (const std::string& n : names) orgs.push_back({n, "C" + n, 1, 3, 1.5, 2.5, false, 0.5});
  return qrvl_testing::web::OrganisationFileText(orgs);
}

// Binary mode keeps the comparison byte for byte. A file that does not exist reads as "", so a
// before-and-after comparison also works when there was no file to begin with.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs one gate against the test hosts. The gate's callbacks write into the counters and lists at
// the end of the class, and Check and RunRetry wait on those. A test publishes the hosts' files,
// plants an old copy if it needs one, and only then calls MakeGate.
class StatFileGateTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    folder_ = fs::path(WideToUtf8(GetAppDataDir())) / "work" / "foreign";
  }
  void TearDown() override {
    // The gate holds the web client's address and callbacks that capture this fixture, so it goes
    // before the base class takes the application down.
    gate_.reset();
    AppFixture::TearDown();
  }

  // Replaces the gate with a new one over the current folder. A test passes |cap| to lower the
  // limit on the inflated XML. The stamps are loaded from the folder at the end, so anything an
  // earlier visit should have recorded must be on disk before this call.
  void MakeGate(size_t cap = kStatXmlMaxBytes) {
    StatGateConfig config;
    config.family = kForeignStatFamily;
    config.remote_time_file = "FOREIGN_CIR_HOLDER_HERO.xml";
    // Selectors count from 0 but file names from 1: selector 0 stands for foreignorg-1.xml.gz and
    // selector 3 for foreignorg-4.xml.gz.
    for (int i = 1; i <= 4; ++i) {
      config.selectors.push_back({"foreignorg-" + std::to_string(i) + ".xml.gz",
                                  "foreignorg_time_" + std::to_string(i) + ".xml"});
    }
    config.page_name = L"ForeignOrgTestPage";
    config.max_xml_bytes = cap;
    StatFileGate::Callbacks callbacks;
    callbacks.loading = [this] { ++loading_; };
    callbacks.failed = [this](StatGateStage) { ++failures_; };
    callbacks.ready = [this](int selector) { shown_.push_back(selector); };
    gate_ = std::make_unique<StatFileGate>(
        std::move(config),
        [this](int, const std::wstring& xml) {
          ++parses_;
          std::vector<CirHolderHeroInfo> read;
          // The reader's result is not needed: a file that fails to read leaves |read| empty, and
          // returning false for no rows makes the gate treat the file as a failure.
          ReadCirHolderHeroFile(xml, read);
          rows_.clear();
          for (const CirHolderHeroInfo& r : read) rows_.push_back(r.holderName);
          return !rows_.empty();
        },
        std::move(callbacks), &web_client());
    gate_->LoadMd5Config();
  }
  // One check of |selector|, run until the gate has shown rows or failed.
  bool Check(int selector = 0) {
    // The counts are taken before Select, so an outcome left from an earlier check cannot end the
    // wait. Either callback ends it, and the test then looks at state() to see which one came.
    const size_t shown = shown_.size();
    const int failures = failures_;
    gate_->Select(selector);
    return RunUntil([&] { return shown_.size() > shown || failures_ > failures; });
  }
  // Waits the same way as Check, but lets the gate resume from the stage that failed instead of
  // selecting again.
  bool RunRetry() {
    const size_t shown = shown_.size();
    const int failures = failures_;
    gate_->Retry();
    return RunUntil([&] { return shown_.size() > shown || failures_ > failures; });
  }
  // The count covers the source host alone and grows for the whole life of the test, so callers
  // compare it with an earlier value.
  size_t Fetches(const std::string& path) { return web_service().files().Count(FileHost::kSource, path); }
  // |selector| is the number in the file name, counted from 1, unlike the argument of Check. An
  // empty date gives "/foreign//foreignorg-1.xml.gz", which is the path the cases without a usable
  // date expect.
  static std::string DataPath(const std::string& date, int selector = 1) {
    return "/foreign/" + date + "/foreignorg-" + std::to_string(selector) + ".xml.gz";
  }
  // The last good copy of selector 0 and its recorded stamp, as an earlier visit left them.
  void PlantOldCopy(const std::string& stamp) {
    // An ofstream does not create folders. Each of the two streams below is a temporary that
    // closes at the end of its statement, so the files are complete before a gate looks at them.
    fs::create_directories(folder_);
    std::ofstream(folder_ / "foreignorg-1.xml", std::ios::binary) << OrgFile({"OldOrg"});
    std::ofstream(folder_ / "foreignorg-1.xml.gz", std::ios::binary) << "old gz";
    if (!stamp.empty()) {
      // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
      ASSERT_TRUE(market_common::WriteFileMd5(Utf8ToWide(folder_.string() + "/"), "foreignorg-1.xml.gz", stamp));
    }
  }

  fs::path folder_;
  std::unique_ptr<StatFileGate> gate_;
  std::vector<std::string> rows_;
  std::vector<int> shown_;
  int parses_ = 0, loading_ = 0, failures_ = 0;
};

// One row of the table: what an earlier visit left in the folder, what the hosts serve, and what
// must hold after a single check.
struct GateCase {
  const char* name;
  std::string recorded;   // the stamp an earlier visit recorded ("" none; then no old copy either,
                          // unless old_copy)
  bool old_copy;
  std::string time_file;  // served at the time-file path
  std::string data;       // served at the data path of fetch_date
  FileMode data_mode;
  size_t cap;
  std::string fetch_date;  // the DATE the data request must carry (a malformed time file gives
                           // none, and nothing is served there)
  size_t fetches;          // of the data file on the source
  std::string stamp_after;
  std::vector<std::string> rows;
  StatGateState state;
  StatGateStage stage;
};

// Each case runs one check in a clean folder and then a second step: a failed case is retried and
// must fail again without touching the old copy, and a shown case is checked again and must fetch
// no data.
TEST_F(StatFileGateTest, FetchesOnlyANewStampAndKeepsTheLastGoodCopyOnEveryFailure) {
  const std::string xml = OrgFile({"NewOrgA", "NewOrgB"});
  const std::string gz = qrvl_testing::data_files::Gzip(xml);
  // This is a sound gzip with a readable list inside, so only the digest in the time file can tell
  // that it is the wrong file.
  const std::string other = qrvl_testing::data_files::Gzip(OrgFile({"Other"}));
  auto time = [](const std::string& date, const std::string& md5) {
    return qrvl_testing::web::StatTimeFileText(date, md5);
  };
  const std::vector<std::string> kOld = {"OldOrg"}, kNew = {"NewOrgA", "NewOrgB"}, kNone;
  const auto kShown = StatGateState::kShown, kFailed = StatGateState::kFailed;
  const auto kNo = StatGateStage::kNone, kData = StatGateStage::kDataFile;
  const size_t kCap = kStatXmlMaxBytes;
  // The date and digest are correct and come first; the comment after them only adds length. A
  // reader that ignored the size limit would find a usable stamp here.
  const std::string big_time = "<HeroTradeDate><newTradeDate>20261218</newTradeDate><md5>" + Md5Hex(gz) +
                               "</md5></HeroTradeDate><!--" + std::string(kStatTimeFileMaxBytes, 'x') + "-->";
  // Two empty stamps count as equal, so "no md5, nothing recorded" shows the old copy without a
  // fetch. A time file that is malformed, too long, or holds a line break in the stamp or ".." in
  // the date counts as giving neither value: its empty stamp differs from "oldstamp", so the data
  // file is requested, with an empty date. The cap case allows xml.size() - 1 bytes, one fewer
  // than the inflated file needs.
  const GateCase kCases[] = {
      {"first run", "", false, time(kDate, Md5Hex(gz)), gz, FileMode::kGood, kCap, kDate, 1, Md5Hex(gz), kNew, kShown, kNo},
      {"stamp of the xml", "", false, time(kDate, Md5Hex(xml)), gz, FileMode::kGood, kCap, kDate, 1, Md5Hex(xml), kNew, kShown, kNo},
      {"same stamp", "oldstamp", true, time(kDate, "oldstamp"), gz, FileMode::kGood, kCap, kDate, 0, "oldstamp", kOld, kShown, kNo},
      {"no md5, nothing recorded", "", true, "<HeroTradeDate><newTradeDate>20261218</newTradeDate></HeroTradeDate>", gz,
       FileMode::kGood, kCap, kDate, 0, "", kOld, kShown, kNo},
      {"malformed time file, stamp recorded", "oldstamp", true, "<HeroTradeDate><newTradeDate>2026", gz,
       FileMode::kNotFound, kCap, "", 1, "oldstamp", kNone, kFailed, kData},
      {"time file over its cap", "oldstamp", true, big_time, gz, FileMode::kNotFound, kCap, "", 1, "oldstamp", kNone, kFailed, kData},
      {"404 on both hosts", "oldstamp", true, time(kDate, Md5Hex(gz)), gz, FileMode::kNotFound, kCap, kDate, 1, "oldstamp", kNone, kFailed, kData},
      {"cut short", "oldstamp", true, time(kDate, Md5Hex(gz)), gz, FileMode::kCutShort, kCap, kDate, 1, "oldstamp", kNone, kFailed, kData},
      {"wrong bytes", "oldstamp", true, time(kDate, Md5Hex(gz)), gz, FileMode::kWrongBytes, kCap, kDate, 1, "oldstamp", kNone, kFailed, kData},
      {"good gzip of other content", "oldstamp", true, time(kDate, Md5Hex(gz)), other, FileMode::kGood, kCap, kDate, 1, "oldstamp", kNone, kFailed, kData},
      {"stamp not hex is not checked", "oldstamp", true, time(kDate, "v2026-12-18"), gz, FileMode::kGood, kCap, kDate, 1, "v2026-12-18", kNew, kShown, kNo},
      {"xml without list", "oldstamp", true, time(kDate, "v2"), qrvl_testing::data_files::Gzip("<lists><x/></lists>"),
       FileMode::kGood, kCap, kDate, 1, "oldstamp", kNone, kFailed, kData},
      {"xml over the cap", "oldstamp", true, time(kDate, Md5Hex(gz)), gz, FileMode::kGood, xml.size() - 1, kDate, 1, "oldstamp", kNone, kFailed, kData},
      {"stamp with a line break", "oldstamp", true, time(kDate, "abc\n[foreignorg-2.xml.gz]\nmd5=x"), gz, FileMode::kNotFound, kCap, "", 1,
       "oldstamp", kNone, kFailed, kData},
      {"date climbing out", "oldstamp", true, time("../x", Md5Hex(gz)), gz, FileMode::kNotFound, kCap, "", 1, "oldstamp", kNone, kFailed, kData},
      {"date one step up", "oldstamp", true, time("..", Md5Hex(gz)), gz, FileMode::kNotFound, kCap, "", 1, "oldstamp", kNone, kFailed, kData},
  };
  for (const GateCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The cases share one application folder and one server. The folder is emptied here, while the
    // request counts run on, which is why they are read before the check and compared as
    // differences.
    fs::remove_all(folder_);
    if (c.old_copy) PlantOldCopy(c.recorded);
    // Both texts are taken after planting and before the gate exists, so they show the folder
    // exactly as the earlier visit left it.
    const std::string xml_before = ReadAll(folder_ / "foreignorg-1.xml");
    const std::string ini_before = ReadAll(folder_ / "md5config.ini");
    web_service().files().Publish(kTimePath, c.time_file);
    web_service().files().Publish(DataPath(c.fetch_date), c.data, c.data_mode);
    const size_t fetched = Fetches(DataPath(c.fetch_date));
    const size_t times = Fetches(kTimePath);
    rows_.clear();
    MakeGate(c.cap);

    ASSERT_TRUE(Check());
    EXPECT_EQ(Fetches(kTimePath), times + 1);
    EXPECT_EQ(Fetches(DataPath(c.fetch_date)), fetched + c.fetches);
    // The stamp on disk and the one the gate holds in memory have to agree. If only one moved, the
    // next check in this run and the next start of the program would decide differently.
    EXPECT_EQ(ReadFileMd5(Utf8ToWide(folder_.string() + "/"), "foreignorg-1.xml.gz"), c.stamp_after);
    EXPECT_EQ(gate_->recorded_md5(0), c.stamp_after);
    EXPECT_EQ(rows_, c.rows);
    EXPECT_EQ(gate_->state(), c.state);
    EXPECT_EQ(gate_->failed_stage(), c.stage);
    // Downloads pass through "incoming"; nothing may stay there after a check, whether it
    // succeeded or not. A check that fetched nothing may never have created the folder.
    EXPECT_TRUE(!fs::exists(folder_ / "incoming") || fs::is_empty(folder_ / "incoming"));
    if (c.state == kFailed) {
      EXPECT_EQ(ReadAll(folder_ / "foreignorg-1.xml"), xml_before);
      EXPECT_EQ(ReadAll(folder_ / "md5config.ini"), ini_before);
      // The retry fetches the data file again, not the time file.
      ASSERT_TRUE(RunRetry());
      EXPECT_EQ(Fetches(kTimePath), times + 1);
      // The server still serves the same bad answer, so the retry adds one data request and ends
      // at the same stage.
      EXPECT_EQ(Fetches(DataPath(c.fetch_date)), fetched + c.fetches + 1);
      EXPECT_EQ(gate_->failed_stage(), kData);
      EXPECT_EQ(ReadAll(folder_ / "foreignorg-1.xml"), xml_before);
      EXPECT_EQ(ReadAll(folder_ / "md5config.ini"), ini_before);
    } else {
      // A second check finds the stamps equal: no data fetch, and the rows are not parsed again.
      const int parses = parses_;
      ASSERT_TRUE(Check());
      EXPECT_EQ(Fetches(DataPath(c.fetch_date)), fetched + c.fetches);
      EXPECT_EQ(parses_, parses);
      EXPECT_EQ(rows_, c.rows);
    }
  }
}

// The failure comes before any date or stamp is known, so the retry has to start with the time
// file and go on to the data file in the same run.
TEST_F(StatFileGateTest, TimeFileFailureRetriesTheTimeFile) {
  web_service().files().Publish(kTimePath, "", FileMode::kNotFound);
  MakeGate();
  ASSERT_TRUE(Check());
  EXPECT_EQ(gate_->failed_stage(), StatGateStage::kTimeFile);
  const size_t times = Fetches(kTimePath);
  const std::string gz = qrvl_testing::data_files::Gzip(OrgFile({"Back"}));
  web_service().files().Publish(kTimePath, qrvl_testing::web::StatTimeFileText(kDate, Md5Hex(gz)));
  web_service().files().Publish(DataPath(kDate), gz);
  ASSERT_TRUE(RunRetry());
  EXPECT_EQ(Fetches(kTimePath), times + 1);
  EXPECT_EQ(gate_->state(), StatGateState::kShown);
  EXPECT_EQ(rows_, std::vector<std::string>{"Back"});
}

// Every page of the family hears every download: a reply to an id the gate did not keep, or to
// a request it has moved on from, changes nothing.
TEST_F(StatFileGateTest, OnlyTheLatestRequestOfTheLastSelectorIsActedOn) {
  std::vector<std::string> gz;
  web_service().files().Publish(kTimePath, "");  // replaced below
  for (int s = 1; s <= 4; ++s) {
    // Each file names its own organisation, so the row shown at the end tells which selector's
    // file was read.
    gz.push_back(qrvl_testing::data_files::Gzip(OrgFile({"Org" + std::to_string(s)})));
    web_service().files().Publish(DataPath(kDate, s), gz.back());
  }
  // All four selectors are given this one time file and so the same stamp. "v1" is not a digest,
  // so it is recorded without being compared with any of the four files.
  web_service().files().Publish(kTimePath, qrvl_testing::web::StatTimeFileText(kDate, "v1"));
  MakeGate();

  // The stray reply reports success and names a file the gate does handle. Only its id is foreign
  // to the gate, so the id alone has to be enough to ignore it.
  data_web_signal::HttpRequestFileRsp stray;
  stray.id = web_client().NextRequestId();
  stray.fileName = L"foreignorg-1.xml.gz";
  ui_data::AnnounceWeb<ui_data::web_answers::GetSingleFile>(1, stray);
  EXPECT_EQ(gate_->state(), StatGateState::kIdle);
  EXPECT_TRUE(shown_.empty());

  int replies = 0;
  ui_data::WebReceiverOf<ui_data::web_answers::GetSingleFile> all(ui_data::web_answers::GetSingleFile{},
                                                                  [&](bool, const auto&) { ++replies; });
  all.TakeEveryRecord();
  // No messages are processed between these calls, so the first two checks are replaced while
  // their time files are still on the way.
  gate_->Select(0);
  gate_->Select(1);
  gate_->Select(3);
  // Three time files and one data file: the abandoned checks' replies have come too.
  ASSERT_TRUE(RunUntil([&] { return replies >= 4 && !shown_.empty(); }));
  EXPECT_EQ(shown_, std::vector<int>{3});
  EXPECT_EQ(rows_, std::vector<std::string>{"Org4"});
  EXPECT_EQ(gate_->recorded_md5(3), "v1");
  // Selector 0 got a valid time file but was no longer current, so its stamp must not be recorded
  // in memory or on disk. Otherwise a later visit would find equal stamps and skip a file it never
  // fetched.
  EXPECT_EQ(gate_->recorded_md5(0), "");
  EXPECT_EQ(ReadFileMd5(Utf8ToWide(folder_.string() + "/"), "foreignorg-1.xml.gz"), "");
  EXPECT_EQ(ReadFileMd5(Utf8ToWide(folder_.string() + "/"), "foreignorg-4.xml.gz"), "v1");
}

}  // namespace
}  // namespace market_common

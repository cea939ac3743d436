// The request operations of the indicator-data and change-date files: what they ask the file
// hosts for, where they keep the file and the record they deliver, found or not.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/files/app_paths.h"
#include "testing/web_server/data_files.h"
#include "webapi/tests/capital_threestar_fixture.h"

namespace qrvl_testing::web {
namespace {

namespace fs = std::filesystem;
using namespace data_web_signal;

// Fixture that moves XDG_DATA_HOME to a share folder inside the test's own dir_ and afterwards
// puts back what the process had. Local paths are compared against GetAppDataDir(), so both tests
// depend on the variable staying in place until they have finished.
class FileRequestOpsTest : public WebStepTest {
 public:
  void SetUp() override {
    // dir_ belongs to the base fixture, so its SetUp has to run before a path is built from it.
    WebStepTest::SetUp();
    // The operations keep their files below the application-data folder.
    const char* previous = std::getenv("XDG_DATA_HOME");
    // The value is copied before setenv, which may invalidate the pointer getenv returned. A null
    // pointer cannot initialise a std::string, hence the test for it.
    previous_data_home_ = previous ? previous : "";
    // An unset variable and an empty one both leave an empty string above. This flag tells them
    // apart, so TearDown can unset the one and restore the other.
    had_data_home_ = previous != nullptr;
    ::setenv("XDG_DATA_HOME", (dir_ / "share").c_str(), 1);
  }
  void TearDown() override {
    if (had_data_home_) {
      ::setenv("XDG_DATA_HOME", previous_data_home_.c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    WebStepTest::TearDown();
  }

 private:
  std::string previous_data_home_;
  bool had_data_home_ = false;
};

// A failed download still delivers a full record: identifier, security, file name, URL and local
// path are checked in both rows, and only the flag, the table and the file on disk differ.
TEST_F(FileRequestOpsTest, IndicatorFileOfASecurity) {
  const struct {
    int32_t stock;
    bool published;
    int want_ok;
  } cases[] = {{100600519, true, 1}, {200000001, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stock);
    const std::string name = IndicatorFileName(c.stock, 0);
    const std::string path = "/zb/" + std::to_string(c.stock) + "/" + name;
    if (c.published) {
      // The triples are key, 64-bit value and 32-bit value: {7, 700, 70} is read back as
      // table.at(7).value64 == 700.
      service_->files().Publish(path, GzipForTest(IndicatorFile({{7, 700, 70}, {8, 800, 80}}, 1, "")));
    }
    // The catcher listens before the request goes out, so a quick answer cannot slip past it.
    RecordCatcher<GetZbDataShxRsp> catcher(GetDataSignalHub()->m_sigGetZbDataShx);
    const int64_t id = web_->GetZbDataShx(c.stock);
    const auto [ok, rsp] = catcher.Wait(id);
    EXPECT_EQ(c.want_ok, ok);
    EXPECT_EQ(id, rsp.id);
    EXPECT_EQ(c.stock, rsp.stockId);
    EXPECT_EQ(Utf8ToWide(name), rsp.fileName);
    EXPECT_EQ(UrlOf("IDR_URL_GET_ZB_DATA", {{"STOCKID", std::to_string(c.stock)}, {"FILENAME", name}}),
              rsp.url);
    EXPECT_EQ(GetAppDataDir() + L"work/zb/" + Utf8ToWide(name), rsp.localPath);
    // A failed download must leave nothing at the local path.
    EXPECT_EQ(c.published, fs::exists(WideToUtf8(rsp.localPath)));
    EXPECT_EQ(1u, service_->files().Count(FileHost::kCdn, path));
    if (c.published) {
      ASSERT_EQ(2u, rsp.table.size());
      EXPECT_EQ(700, rsp.table.at(7).value64);
      EXPECT_EQ(80, rsp.table.at(8).value32);
    } else {
      EXPECT_TRUE(rsp.table.empty());
    }
  }
}

TEST_F(FileRequestOpsTest, ChangeDateFileOfAFundComesFromTheSource) {
  const struct {
    int32_t number;
    bool published;
    int want_ok;
  } cases[] = {{100600000, true, 1}, {100600519, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const std::string name = ChangeDateFileName(c.number);
    const std::string path = "/simu/kline/" + name;
    if (c.published) {
      // The 3 of the first argument comes back as newAndAddValue of 20261201, the 5 of the second
      // as decrAndQuitValue of 20261202. The dates differ, so the table has two marks.
      service_->files().Publish(path, GzipForTest(ChangeDateJson("20261201-3-1", "20261202-5-2")));
    }
    RecordCatcher<GetSmChangeDateRsp> catcher(GetDataSignalHub()->m_sigGetSmChangeDate);
    const int64_t id = web_->GetSmChangeDate(c.number);
    const auto [ok, rsp] = catcher.Wait(id);
    EXPECT_EQ(c.want_ok, ok);
    EXPECT_EQ(id, rsp.id);
    EXPECT_EQ(c.number, rsp.securityId);
    EXPECT_EQ(Utf8ToWide(name), rsp.fileName);
    EXPECT_EQ(UrlOf("IDR_URL_SM_CHANGE_DATE", {{"FILENAME", name}}), rsp.url);
    EXPECT_EQ(GetAppDataDir() + L"work/sm/" + Utf8ToWide(name), rsp.localPath);
    // The CDN lacks the change files: one try there, then the source.
    EXPECT_EQ(1u, service_->files().Count(FileHost::kCdn, path));
    // The source is asked once in both rows; its refusal is final and is not retried.
    EXPECT_EQ(1u, service_->files().Count(FileHost::kSource, path));
    if (c.published) {
      ASSERT_EQ(2u, rsp.changeMarks.size());
      EXPECT_EQ(3, rsp.changeMarks.at(20261201).newAndAddValue);
      EXPECT_EQ(5, rsp.changeMarks.at(20261202).decrAndQuitValue);
    } else {
      EXPECT_TRUE(rsp.changeMarks.empty());
    }
  }
}

}  // namespace
}  // namespace qrvl_testing::web

// The web client's reference-data downloads against the local CDN and source host: MD5 checks,
// the source fall-back, the port rewrite, and what a failed download or import leaves behind.
#include "app/global_data_mgr/tests/signal_catcher.h"
#include "base/files/app_paths.h"
#include "base/files/file_ops.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "testing/data_files/data_file_writer.h"
#include "testing/web_server/data_files.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/static_file_settings.h"
#include "webapi/web_signal_hubs.h"

namespace qrvl_testing::web {
namespace {

namespace fs = std::filesystem;
// Also the folder name on the CDN, as in "/20260105/SecurityInfo.dat.gz".
constexpr int32_t kDate = 20260105;

using ResultCatcher =
    SignalCatcher<data_web_signal::FileResultMap, data_web_signal::FileResultMap>;

// Holds one connected catcher for the whole test and the generated files by name. Tests publish
// bytes from files_, describe them with Info() and fetch them with Download().
class StaticDownloadsTest : public WebServiceTest {
 protected:
  void SetUp() override {
    WebServiceTest::SetUp();
    ::setenv("XDG_DATA_HOME", (dir_ / "share").c_str(), 1);
    async_task::AppLoops::ResetForTesting();  // results are emitted on the worker
    // These settings are one shared object. They are put back to their defaults here and in
    // TearDown, so that a port rewrite set by one test does not reach another.
    MutableStaticFileSettings() = StaticFileSettings();
    data_center::CPTDBEngine::GetInstance()->CreatFileSys(GetAppDataDir(), GetAppDataDir());
    SetTradeDate(kDate);
    data_web_signal::GetFileResultSignalHub()->m_sigDownloadStaticFiles.connect(&catcher_,
                                                                              &ResultCatcher::On);
    files_ = MakeMarketDataFiles();
  }
  void TearDown() override {
    catcher_.disconnect_all();
    MutableStaticFileSettings() = StaticFileSettings();
    WebServiceTest::TearDown();
  }
  // Replaces the store's clock record with one that carries only this date. A date of 0 serves as
  // "no trade date" in the second test.
  static void SetTradeDate(uint32_t date) {
    data_center::CPTMinInfo clock;
    clock.dwTradeDate = date;
    data_center::CPTDBEngine::GetInstance()->UpdateCPTMin(1, clock);
  }
  fs::path Temp() const { return fs::path(WideToUtf8(GetAppDataDir())) / "data" / "TEMP"; }
  // FileMd5Hex takes a path, so the bytes go through a scratch file, which is closed at the end of
  // the writing statement and before the hash is taken. It lies outside Temp(), where it would
  // count as a leftover download.
  std::string Md5Of(const std::string& bytes) {
    const fs::path scratch = dir_ / "md5.tmp";
    std::ofstream(scratch, std::ios::binary) << bytes;
    return FileMd5Hex(Utf8ToWide(scratch.string()));
  }
  // The MD5 is taken from the bytes files_ holds at the time of the call, so a test that swaps
  // those bytes must do it first. An unknown name throws from at().
  FileInfo Info(const std::string& name, const std::string& url) {
    return FileInfo{Utf8ToWide(name), Utf8ToWide(Md5Of(files_.at(name))), Utf8ToWide(url)};
  }
  // Waits for a single emission, so the list passed in must lead to one result signal. The map
  // received is the catcher's own copy.
  std::pair<int, data_web_signal::FileResultMap> Download(const FileInfoList& list) {
    web_->DownloadStaticFiles(list);
    return catcher_.Wait();
  }
  static std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  DataWebHolder web_;
  ResultCatcher catcher_;
  std::map<std::string, std::string> files_;
};

// Each case starts with an empty import folder, publishes the same file anew, sets how each host
// serves it, and then checks the result, the number of source requests and the folder's content.
TEST_F(StaticDownloadsTest, FallBacksAndFailures) {
  const std::string name = "SecurityInfo.dat.gz";
  FileHosts& hosts = service_->files();
  const std::string source_url = hosts.DataFileSourceUrl(name);
  const std::string source_port = ":" + std::to_string(hosts.source().port());
  struct Case {
    const char* what;
    FileMode cdn, source;
    bool upper_case_id, port_8602, old_copy;
    bool want_result;
    size_t want_source_fetches;
  };
  const std::vector<Case> cases = {
      {"cdn good", FileMode::kGood, FileMode::kGood, false, false, false, true, 0},
      {"upper-case ID counts as equal", FileMode::kGood, FileMode::kGood, true, false, false, true, 0},
      {"cdn wrong bytes, source good", FileMode::kWrongBytes, FileMode::kGood, false, false, false, true, 1},
      {"cdn missing, list URL on :8602", FileMode::kNotFound, FileMode::kGood, false, true, false, true, 1},
      {"both bad, old copy kept", FileMode::kWrongBytes, FileMode::kCutShort, false, false, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Temp());
    fs::create_directories(Temp());
    hosts.PublishDataFile(kDate, name, files_.at(name));
    hosts.SetMode("/" + std::to_string(kDate) + "/" + name, FileHost::kCdn, c.cdn);
    hosts.SetMode("/files/" + name, FileHost::kSource, c.source);
    if (c.old_copy) std::ofstream(Temp() / name, std::ios::binary) << "last good copy";
    std::string url = source_url;
    if (c.port_8602) {
      // With a source port of 41000, ":41000" in the URL becomes ":8602" and the setting names
      // ":41000" as the target, so the file is reached only if the client rewrites the port. A URL
      // without the port would make replace() throw.
      url.replace(url.find(source_port), source_port.size(), ":8602");
      MutableStaticFileSettings().source_port_to = Utf8ToWide(source_port);
    }
    FileInfo info = Info(name, url);
    if (c.upper_case_id) {
      for (wchar_t& ch : info.ID) ch = static_cast<wchar_t>(std::towupper(ch));
    }
    // All cases request the same source path, so each is judged by the growth of the count and not
    // by its total.
    const size_t source_before = hosts.Count(FileHost::kSource, "/files/" + name);
    const auto got = Download({{info.Name, info}});
    EXPECT_EQ(c.want_result ? 1 : 0, got.first);
    EXPECT_EQ(c.want_result, got.second.count(info.Name) == 1);
    EXPECT_EQ(c.want_source_fetches, hosts.Count(FileHost::kSource, "/files/" + name) - source_before);
    if (c.want_result) {
      EXPECT_EQ(files_.at(name), ReadAll(Temp() / name));
    } else if (c.old_copy) {
      EXPECT_EQ("last good copy", ReadAll(Temp() / name));
    }
    // No temporary download is left beside the file.
    size_t entries = 0;
    // Adds 1 for each entry with another name. The kept old copy bears the file's own name and is
    // not counted.
    for (const auto& e : fs::directory_iterator(Temp())) entries += e.path().filename() != name;
    EXPECT_EQ(0u, entries);
    MutableStaticFileSettings() = StaticFileSettings();
  }
}

TEST_F(StaticDownloadsTest, ImportFailureAndMissingDateAreNotReported) {
  const std::string name = "SecurityInfo.dat.gz";
  FileHosts& hosts = service_->files();
  // Verified bytes of a cut gzip stream: downloaded, but the store cannot take them.
  files_[name] = files_.at(name).substr(0, files_.at(name).size() / 2);
  hosts.PublishDataFile(kDate, name, files_.at(name));
  // Built after the bytes were cut, so the MD5 matches the cut file. The download passes its check
  // and the failure is left to the import.
  const FileInfo bad = Info(name, hosts.DataFileSourceUrl(name));
  auto got = Download({{bad.Name, bad}});
  EXPECT_EQ(0, got.first);
  EXPECT_TRUE(got.second.empty());

  // The CDN path contains the trade date. Without one, neither host may be asked, which the two
  // request counts below confirm.
  SetTradeDate(0);
  // A file not used earlier in this test, so the source count can be compared with zero.
  const std::string other = "dired_right_factor.dat.gz";
  hosts.PublishDataFile(kDate, other, files_.at(other));
  const size_t cdn_before = hosts.Count(FileHost::kCdn, "/" + std::to_string(kDate) + "/" + other);
  const FileInfo info = Info(other, hosts.DataFileSourceUrl(other));
  got = Download({{info.Name, info}});
  EXPECT_EQ(0, got.first);
  EXPECT_TRUE(got.second.empty());
  EXPECT_EQ(cdn_before, hosts.Count(FileHost::kCdn, "/" + std::to_string(kDate) + "/" + other));
  EXPECT_EQ(0u, hosts.Count(FileHost::kSource, "/files/" + other));
  // The engine is a shared instance and TearDown does not touch its clock, so the date is put back
  // here.
  SetTradeDate(kDate);
}

}  // namespace
}  // namespace qrvl_testing::web

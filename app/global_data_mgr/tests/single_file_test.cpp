// Single data files against the local file hosts: which failures fall back to the source
// domain, the inflated copy beside a ".gz", and the CDN-first request without a quote host.
#include "base/files/app_paths.h"
#include "app/global_data_mgr/tests/signal_catcher.h"
#include "base/text/encoding.h"
#include "testing/data_files/data_file_writer.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/web_signal_hubs.h"

namespace qrvl_testing::web {
namespace {

namespace fs = std::filesystem;

template <class Record>
using Catcher = SignalCatcher<Record>;

class SingleFileTest : public WebServiceTest {
 protected:
  void SetUp() override {
    WebServiceTest::SetUp();
    ::setenv("XDG_DATA_HOME", (dir_ / "share").c_str(), 1);
    async_task::AppLoops::ResetForTesting();
  }
  fs::path Work() const { return fs::path(WideToUtf8(GetAppDataDir())) / "work"; }
  static std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  DataWebHolder web_;
};

TEST_F(SingleFileTest, SourceOnlyPathsFallBackAndGzIsInflated) {
  Catcher<data_web_signal::HttpRequestFileRsp> catcher;
  data_web_signal::GetDataSignalHub()->m_sigGetSingleFile.connect(
      &catcher, &Catcher<data_web_signal::HttpRequestFileRsp>::On);
  FileHosts& hosts = service_->files();
  const std::wstring cdn = UrlOf("IDR_URL_FILE_CDN_DOMAIN_NAME");
  struct Case {
    const char* path;
    FileMode cdn_mode;
    int want_ok;
  };
  const std::vector<Case> cases = {
      {"/hero/a.txt.gz", FileMode::kGood, 1},     // missing on the CDN, found on the source
      {"/other/b.txt.gz", FileMode::kNotFound, 0},  // not a source-only path: no second try
      {"/other/c.txt.gz", FileMode::kGood, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    hosts.Publish(c.path, data_files::Gzip(std::string("body of ") + c.path));
    hosts.SetMode(c.path, FileHost::kCdn, c.cdn_mode);
    HttpRequestFileInfo info;
    info.id = web_->NextRequestId();
    info.url = cdn + Utf8ToWide(c.path);
    info.fileName = Utf8ToWide(fs::path(c.path).filename().string());
    info.localPath = Utf8ToWide((Work() / fs::path(c.path).filename()).string());
    web_->GetSingleFile(info);
    const auto got = catcher.Wait();
    EXPECT_EQ(c.want_ok, got.first);
    EXPECT_EQ(info.id, got.second.id);
    EXPECT_EQ(info.localPath, got.second.localPath);
    const fs::path plain = Work() / fs::path(c.path).stem();
    EXPECT_EQ(c.want_ok == 1, fs::exists(Work() / fs::path(c.path).filename()));
    if (c.want_ok) EXPECT_EQ(std::string("body of ") + c.path, ReadAll(plain));
  }
  EXPECT_EQ(0u, hosts.Count(FileHost::kSource, "/other/b.txt.gz"));
  catcher.disconnect_all();
}

TEST_F(SingleFileTest, CdnFirstWithoutCdnAndWithoutQuoteHostFails) {
  Catcher<data_web_signal::HttpRequestFileCDNFirstRsp> catcher;
  data_web_signal::GetDataSignalHub()->m_sigGetFileCdnFirst.connect(
      &catcher, &Catcher<data_web_signal::HttpRequestFileCDNFirstRsp>::On);
  service_->files().Publish("/cdnfirst/d.txt", "cdn-first body");
  for (bool cdn_first : {false, true}) {
    SCOPED_TRACE(cdn_first);
    HttpRequestFileCDNFirstInfo info;
    info.id = web_->NextRequestId();
    info.path = L"/cdnfirst/d.txt";
    info.fileName = L"d.txt";
    info.localPath = Utf8ToWide((Work() / "d.txt").string());
    info.cdnFirst = cdn_first;
    web_->GetFileCdnFirst(info);
    const auto got = catcher.Wait();
    EXPECT_EQ(cdn_first ? 1 : 0, got.first);
    EXPECT_EQ(info.id, got.second.id);
    EXPECT_EQ(cdn_first, got.second.cdnFirst);
  }
  EXPECT_EQ("cdn-first body", ReadAll(Work() / "d.txt"));
  catcher.disconnect_all();
}

}  // namespace
}  // namespace qrvl_testing::web

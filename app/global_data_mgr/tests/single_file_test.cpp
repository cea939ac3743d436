// Single data files against the local file hosts: which failures fall back to the source
// domain, the inflated copy beside a ".gz" (and a ".gz" that cannot be unpacked), and the
// CDN-first request without a quote host.
#include "base/files/app_paths.h"
#include "app/global_data_mgr/tests/signal_catcher.h"
#include "base/text/encoding.h"
#include "data_center/tests/log_lines.h"
#include "testing/data_files/data_file_writer.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/web_signal_hubs.h"

namespace qrvl_testing::web {
namespace {

namespace fs = std::filesystem;

// Both hub records tested here arrive by const reference, so the catcher's default second argument
// fits them.
template <class Record>
using Catcher = SignalCatcher<Record>;

class SingleFileTest : public WebServiceTest {
 protected:
  // The base SetUp runs first because dir_ comes from the base fixture. The data folder and the
  // loops are then set up before the test body sends its first request.
  void SetUp() override {
    WebServiceTest::SetUp();
    ::setenv("XDG_DATA_HOME", (dir_ / "share").c_str(), 1);
    async_task::AppLoops::ResetForTesting();
  }
  // Asked for again on each call instead of being kept in a member, so that no path is worked out
  // before SetUp has set XDG_DATA_HOME.
  fs::path Work() const { return fs::path(WideToUtf8(GetAppDataDir())) / "work"; }
  // A file that cannot be opened reads as an empty string. Comparing the result with a non-empty
  // text therefore also proves that the file exists. Binary mode and the stream-buffer iterators
  // keep each byte, white space included.
  static std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  DataWebHolder web_;
};

// Sends one request at a time and waits for its answer, then compares the flag, the echoed request
// and the files on disk with the case. The catcher is connected before the first request, so an
// early answer is not lost.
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
  // The two /other/ cases differ only in the CDN mode, so the failure of b.txt.gz comes from the
  // CDN's miss and not from its folder.
  const std::vector<Case> cases = {
      {"/hero/a.txt.gz", FileMode::kGood, 1},     // missing on the CDN, found on the source
      {"/other/b.txt.gz", FileMode::kNotFound, 0},  // not a source-only path: no second try
      {"/other/c.txt.gz", FileMode::kGood, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The body names its own path, so bytes left by an earlier case cannot pass for this one.
    hosts.Publish(c.path, data_files::Gzip(std::string("body of ") + c.path));
    hosts.SetMode(c.path, FileHost::kCdn, c.cdn_mode);
    HttpRequestFileInfo info;
    info.id = web_->NextRequestId();
    info.url = cdn + Utf8ToWide(c.path);
    info.fileName = Utf8ToWide(fs::path(c.path).filename().string());
    // Only the last part of the served path is kept: "/hero/a.txt.gz" is stored as a.txt.gz
    // directly in Work().
    info.localPath = Utf8ToWide((Work() / fs::path(c.path).filename()).string());
    web_->GetSingleFile(info);
    // A timeout gives {0, Record()}, whose 0 equals the flag wanted for b.txt.gz. It still fails
    // the test, through the expectation inside Wait().
    const auto got = catcher.Wait();
    EXPECT_EQ(c.want_ok, got.first);
    EXPECT_EQ(info.id, got.second.id);
    EXPECT_EQ(info.localPath, got.second.localPath);
    // stem() drops just the last extension, so a.txt.gz gives a.txt, the name of the inflated
    // copy.
    const fs::path plain = Work() / fs::path(c.path).stem();
    // Checked in both directions: a failed request must not leave a ".gz" at the local path
    // either.
    EXPECT_EQ(c.want_ok == 1, fs::exists(Work() / fs::path(c.path).filename()));
    if (c.want_ok) {
      EXPECT_EQ(std::string("body of ") + c.path, ReadAll(plain));
    }
  }
  // Only the CDN's mode was changed for this path, so a second try would show up as a request
  // counted on the source host.
  EXPECT_EQ(0u, hosts.Count(FileHost::kSource, "/other/b.txt.gz"));
  // The catcher is a local variable, while the signal is reached through the hub and is used by
  // other tests too. It is taken off before it goes out of scope.
  catcher.disconnect_all();
}

// Sends the same request with the CDN skipped and then with the CDN first. Both rounds write to
// the same local path and the one expected to fail comes first, so the body read after the loop
// belongs to the second round.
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

// The data server's setting is where a file goes when the CDN lacks it or is skipped; the picked
// quote host (none here) is not asked then.
TEST_F(SingleFileTest, CdnFirstFallsBackToTheDataServerOfTheSetting) {
  // Points QRVL_HOME at a folder whose server.ini names the local source host, then downloads one
  // file the CDN lacks and one for which the CDN is skipped. Both must arrive from the source
  // host.
  Catcher<data_web_signal::HttpRequestFileCDNFirstRsp> catcher;
  data_web_signal::GetDataSignalHub()->m_sigGetFileCdnFirst.connect(
      &catcher, &Catcher<data_web_signal::HttpRequestFileCDNFirstRsp>::On);
  const fs::path home = dir_ / "install";
  fs::create_directories(home / "config");
  // The unnamed stream closes at the end of this statement, so the setting is fully on disk before
  // QRVL_HOME leads to it.
  std::ofstream(home / "config" / "server.ini")
      << "[dataserver]\nhttpbase=" << service_->files().BaseUrl(FileHost::kSource) << "/\n";
  const char* before = std::getenv("QRVL_HOME");
  // The text is copied because setenv may invalidate the pointer that getenv returned. After that,
  // the pointer serves only to tell whether the variable was set at all.
  const std::string old_home = before ? before : "";
  ::setenv("QRVL_HOME", home.c_str(), 1);
  FileHosts& hosts = service_->files();
  // Expected requests per case, CDN and then source: 1 and 1 when the CDN is asked and lacks the
  // file, 0 and 1 when it is skipped although it could serve it.
  const struct {
    const char* path;
    bool cdn_first;
    FileMode cdn_mode;
    size_t cdn_fetches;
  } cases[] = {
      {"/ds/missing-on-cdn.txt", true, FileMode::kNotFound, 1},
      {"/ds/cdn-skipped.txt", false, FileMode::kGood, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    hosts.Publish(c.path, std::string("served ") + c.path);
    hosts.SetMode(c.path, FileHost::kCdn, c.cdn_mode);
    HttpRequestFileCDNFirstInfo info;
    info.id = web_->NextRequestId();
    info.path = Utf8ToWide(c.path);
    info.localPath = Utf8ToWide((Work() / fs::path(c.path).filename()).string());
    info.cdnFirst = c.cdn_first;
    web_->GetFileCdnFirst(info);
    const auto got = catcher.Wait();
    EXPECT_EQ(1, got.first);
    EXPECT_EQ(std::string("served ") + c.path, ReadAll(Work() / fs::path(c.path).filename()));
    // Each path is requested by a single case, so the counts are compared directly, with no
    // starting value taken off.
    EXPECT_EQ(c.cdn_fetches, hosts.Count(FileHost::kCdn, c.path));
    EXPECT_EQ(1u, hosts.Count(FileHost::kSource, c.path));
  }
  // The environment belongs to the whole process, so later tests would see the change. A variable
  // that was unset is removed again, which is not the same as setting it to an empty string. The
  // checks above are EXPECTs, so a failed one does not skip this step.
  if (before) {
    ::setenv("QRVL_HOME", old_home.c_str(), 1);
  } else {
    ::unsetenv("QRVL_HOME");
  }
  catcher.disconnect_all();
}

// A page reads the unpacked copy once the flag is 1, so the flag must be 0 whenever that copy is
// not the one just fetched: a damaged ".gz", or a copy that cannot be written. An earlier copy is
// then left as it was. Both the single-file and the CDN-first download.
TEST_F(SingleFileTest, GzThatCannotBeUnpackedBesideItselfGivesFlagZero) {
  // Runs five cases through both kinds of download, ten requests in all. Each kind has its own
  // catcher because the two signals carry different record types.
  Catcher<data_web_signal::HttpRequestFileRsp> single;
  Catcher<data_web_signal::HttpRequestFileCDNFirstRsp> cdn_first;
  data_web_signal::GetDataSignalHub()->m_sigGetSingleFile.connect(
      &single, &Catcher<data_web_signal::HttpRequestFileRsp>::On);
  data_web_signal::GetDataSignalHub()->m_sigGetFileCdnFirst.connect(
      &cdn_first, &Catcher<data_web_signal::HttpRequestFileCDNFirstRsp>::On);
  const std::string fresh = "fresh unpacked bytes";
  const std::string good = data_files::Gzip(fresh);
  // The first half still begins like a gzip file but lacks the end of the data and the closing
  // checksum, so it can only be found bad while unpacking.
  const std::string cut = good.substr(0, good.size() / 2);
  // What stands at the copy's path before the download. A folder there keeps a file of that name
  // from being written, even though the ".gz" itself is good.
  enum class Before { kNothing, kEarlierCopy, kFolder };
  struct Case {
    const char* name;  // the served file; the copy is the name without ".gz"
    std::string bytes;
    Before before;
    int want_ok;
    const char* want_copy;  // null: no file there (nothing, or the folder)
  } cases[] = {
      {"good.txt.gz", good, Before::kEarlierCopy, 1, "fresh unpacked bytes"},
      {"cut.txt.gz", cut, Before::kEarlierCopy, 0, "earlier copy"},
      {"cut-first.txt.gz", cut, Before::kNothing, 0, nullptr},
      {"blocked.txt.gz", good, Before::kFolder, 0, nullptr},
      {"plain.txt", "not gzip at all", Before::kNothing, 1, nullptr},  // no ".gz": left alone
  };
  for (bool cdn_first_request : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (cdn_first_request ? " cdn-first" : " single"));
      const std::string dir = cdn_first_request ? "/cdnfirst/" : "/other/";
      // Each kind of request has its own folder, "s" or "c", so the second round does not meet the
      // files of the first.
      const fs::path gz = Work() / (cdn_first_request ? "c" : "s") / c.name;
      // For good.txt.gz this is good.txt. For plain.txt it is "plain", a name nothing is expected
      // to write, and the checks below leave it out.
      const fs::path copy = gz.parent_path() / gz.stem();
      fs::create_directories(gz.parent_path());
      if (c.before == Before::kEarlierCopy) std::ofstream(copy, std::ios::binary) << "earlier copy";
      if (c.before == Before::kFolder) {
        // The file inside makes the folder non-empty, so the later check can tell an untouched
        // folder from one that was removed and made again.
        fs::create_directories(copy);
        std::ofstream(copy / "inside") << "kept";
      }
      service_->files().Publish(dir + c.name, c.bytes);
      const data_center_testing::LogLines log;
      int ok = -1;
      if (cdn_first_request) {
        HttpRequestFileCDNFirstInfo info;
        info.id = web_->NextRequestId();
        info.path = Utf8ToWide(dir + c.name);
        info.localPath = Utf8ToWide(gz.string());
        info.cdnFirst = true;
        web_->GetFileCdnFirst(info);
        const auto got = cdn_first.Wait();
        EXPECT_EQ(info.id, got.second.id);
        ok = got.first;
      } else {
        HttpRequestFileInfo info;
        info.id = web_->NextRequestId();
        info.url = UrlOf("IDR_URL_FILE_CDN_DOMAIN_NAME") + Utf8ToWide(dir + c.name);
        info.localPath = Utf8ToWide(gz.string());
        web_->GetSingleFile(info);
        const auto got = single.Wait();
        EXPECT_EQ(info.id, got.second.id);
        ok = got.first;
      }
      EXPECT_EQ(c.want_ok, ok);
      // Holds for failures too: flag 0 speaks of the unpacked copy, and even the cut ".gz" must be
      // on disk exactly as served.
      EXPECT_EQ(c.bytes, ReadAll(gz));  // the download itself stays
      // The expected text names the method and the local file and stops at "url:", so the URL that
      // follows is not compared.
      const std::string line = std::string(cdn_first_request ? "DataWeb::DoGetFileCdnFirst"
                                                             : "DataWeb::DoGetSingleFile") +
                               " | error gzip extract:" + gz.string() + ", url:";
      EXPECT_EQ(c.want_ok ? 0u : 1u, log.Count(line));
      // A text means the copy must hold just that, fresh or earlier. Without one, the blocking
      // folder must be intact, or no copy may exist. plain.txt matches none of the branches, since
      // its name has no ".gz".
      if (c.want_copy) {
        EXPECT_EQ(c.want_copy, ReadAll(copy));
      } else if (c.before == Before::kFolder) {
        EXPECT_TRUE(fs::is_directory(copy));
        EXPECT_EQ("kept", ReadAll(copy / "inside"));
      } else if (std::string(c.name).find(".gz") != std::string::npos) {
        EXPECT_FALSE(fs::exists(copy));
      }
    }
  }
  single.disconnect_all();
  cdn_first.disconnect_all();
}

}  // namespace
}  // namespace qrvl_testing::web

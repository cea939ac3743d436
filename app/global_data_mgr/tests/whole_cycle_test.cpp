// Whole update cycles over real connections: the list file from the local quote server in
// pieces, through the quote connection and the adapter to the UI thread; the changed files from
// the local CDN through the web client, imported into the store; the MD5 records, the reload
// and the code-table notice.
#include <cctype>
#include <cwchar>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/data_center_adapter/data_center_adapter.h"
#include "app/global_data_mgr/global_data_mgr.h"
#include "base/files/app_paths.h"
#include "base/files/file_ops.h"
#include "base/task/app_loops.h"
#include "base/task/message_loop.h"
#include "base/task/thread.h"
#include "base/text/encoding.h"
#include "data_center/async_task_manager.h"
#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"
#include "data_center/net/file_answers.h"
#include "data_center/net/hq_connection.h"
#include "data_center/store/market_store_bridge.h"
#include "data_center/store/ptdb_engine.h"
#include "testing/data_files/data_file_writer.h"
#include "testing/quote_server/quote_server.h"
#include "testing/quote_server/quote_wire.h"
#include "testing/web_server/data_files.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/static_file_settings.h"
#include "webapi/web_signal_hubs.h"
#include "win32/profile.h"

namespace qrvl_testing::web {
namespace {

namespace fs = std::filesystem;
namespace quote = qrvl_testing::quote;
using namespace data_center::structs;

// The store as the updater reaches it through the quote service: only its reloads are seen.
struct ReloadRecorder : data_center::MarketStore {
  bool Init(const std::wstring&, const std::wstring&) override { return true; }
  bool Reload(const std::vector<std::wstring>& files) override {
    reloads.push_back(files);
    return true;
  }
  std::vector<std::vector<std::wstring>> reloads;
};

// Ends a cycle's UI loop: when the list has been checked and nothing is to be fetched, or when
// the download results have been taken. Connected after the updater, so it runs after it.
struct CycleEnd : sigslot::has_slots<sigslot::multi_threaded_local> {
  void OnFile(const GetFile_ans&, const GetFile_req&, const ResultMsg&) {
    ++list_answers;
    if (mgr->download_list().empty()) async_task::MessageLoop::Current()->Quit();
  }
  void OnResults(int, data_web_signal::FileResultMap) {
    ++results;
    async_task::MessageLoop::Current()->Quit();
  }
  void OnCodeTable(const RegCodes_ans& ans, const RegCodes_req& req, const ResultMsg&) {
    code_tables.push_back({ans.shtMarket, req.market});
  }
  GlobalDataMgr* mgr = nullptr;
  int list_answers = 0, results = 0;
  std::vector<std::pair<int, int>> code_tables;
};

class WholeCycleTest : public WebServiceTest {
 protected:
  void SetUp() override {
    WebServiceTest::SetUp();
    ::setenv("XDG_DATA_HOME", (dir_ / "share").c_str(), 1);
    async_task::AppLoops::ResetForTesting();
    data_center::DataCenterManager::GetInstance()->ResetForTesting();
    data_center::DataCenterAdapter::SetInstance(nullptr);
    data_center::DataCenterAdapter::GetInstance();
    data_center::net::ResetFileTransfersForTesting();
    ASSERT_TRUE(data_center::AsyncTaskManager::GetInstance()->Init());
    MutableStaticFileSettings() = StaticFileSettings();
    data_center::CPTDBEngine::GetInstance()->CreatFileSys(GetAppDataDir(), GetAppDataDir());
    // In place of the engine, which installed itself when first made.
    data_center::DataCenterManager::GetInstance()->SetMarketStore(&store_);
    ASSERT_TRUE(logic_.Start());
    async_task::AppLoops::Register(&ui_loop_, &logic_);

    GlobalDataMgr::Settings() = GlobalDataMgrSettings();
    GlobalDataMgr::Settings().cycle_delay_ms = 0;
    mgr_ = new GlobalDataMgr();
    mgr_->AddRef();
    mgr_->Init();
    end_.mgr = mgr_;
    data_center::GetFileSignal().connect(&end_, &CycleEnd::OnFile);
    data_center::GetMarketCodesSignal().connect(&end_, &CycleEnd::OnCodeTable);
    data_web_signal::GetFileResultSignalHub()->m_sigDownloadStaticFiles.connect(&end_,
                                                                              &CycleEnd::OnResults);

    ASSERT_TRUE(quote_.Start());
    const int32_t date = quote_.TradeDate();
    files_ = data_files::GzippedFiles(
        data_files::MakeDataFileSet(11, {100600000, 100600519, 200000001}, date));
    for (const auto& [name, bytes] : files_) service_->files().PublishDataFile(date, name, bytes);
    SetList(false);
  }
  void TearDown() override {
    data_center::net::HqConnection::GetInstance()->Stop();
    data_center::AsyncTaskManager::GetInstance()->UnInit();
    end_.disconnect_all();
    mgr_->disconnect_all();
    async_task::AppLoops::ClearLoops();
    logic_.Stop();
    mgr_->Release();
    data_center::DataCenterAdapter::SetInstance(nullptr);
    data_center::InstallMarketStore(data_center::CPTDBEngine::GetInstance());
    data_center::DataCenterManager::GetInstance()->ResetForTesting();
    data_center::net::ResetFileTransfersForTesting();
    async_task::AppLoops::ResetForTesting();
    quote_.Stop();
    WebServiceTest::TearDown();
  }

  // The list the quote server serves: every generated file, padded past one piece.
  void SetList(bool upper_case_ids) {
    std::string list = DataFileListXml(files_, service_->files().BaseUrl(FileHost::kSource));
    if (upper_case_ids) {
      for (size_t at = list.find("<ID>"); at != std::string::npos; at = list.find("<ID>", at + 1)) {
        for (size_t i = at + 4; list[i] != '<'; ++i) list[i] = static_cast<char>(std::toupper(list[i]));
      }
    }
    const std::string padding = "<Padding>" + std::string(GlobalDataMgr::kPieceLength, 'p') + "</Padding>";
    list.insert(list.rfind("</"), padding);
    quote_.SetFile(GlobalDataMgr::kListFileName, list);
  }
  // Runs the UI loop until the cycle under way ends; gives up after twenty seconds.
  void RunCycle() {
    ui_loop_.PostDelayedTask(std::make_unique<async_task::ThreadQuitTask>(), 20000);
    ui_loop_.Run();
  }
  void NextCycle() {
    NetStatus up;
    up.eNetStatusCode = kNetConnected;
    data_center::DataCenterSignal::GetInstance()->NetStatus.emit(up);
    RunCycle();
  }

  fs::path Temp() const { return fs::path(WideToUtf8(GetAppDataDir())) / "data" / "TEMP"; }
  std::string CdnPath(const std::string& name) const {
    return "/" + std::to_string(quote_.TradeDate()) + "/" + name;
  }
  // CDN fetches of each tracked file.
  std::map<std::string, size_t> CdnFetches() const {
    std::map<std::string, size_t> out;
    for (const std::string& name : Tracked()) out[name] = service_->files().Count(FileHost::kCdn, CdnPath(name));
    return out;
  }
  // The generated files that the updater keeps current.
  std::set<std::string> Tracked() const {
    std::set<std::string> out;
    for (const std::wstring& name : GlobalDataMgr::TrackedFiles()) {
      if (files_.count(WideToUtf8(name))) out.insert(WideToUtf8(name));
    }
    return out;
  }
  // md5config.ini, section by section.
  std::map<std::string, std::string> Recorded() const {
    std::vector<wchar_t> names(8192);
    const DWORD n = GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()),
                                                   mgr_->md5_file().c_str());
    std::map<std::string, std::string> out;
    for (const wchar_t* p = names.data(); p < names.data() + n && *p; p += wcslen(p) + 1) {
      wchar_t md5[260] = {0};
      GetPrivateProfileStringW(p, L"md5", L"", md5, 260, mgr_->md5_file().c_str());
      out[WideToUtf8(p)] = WideToUtf8(md5);
    }
    return out;
  }
  std::string Md5Of(const std::string& bytes) const {
    const fs::path scratch = dir_ / "md5.tmp";
    std::ofstream(scratch, std::ios::binary) << bytes;
    return FileMd5Hex(Utf8ToWide(scratch.string()));
  }
  size_t ListPieceReads() const {
    size_t n = 0;
    for (const quote::ClientMessage& m : quote_.Frames()) {
      n += m.command == quote::kCmdFilePiece && m.text.rfind(GlobalDataMgr::kListFileName, 0) == 0;
    }
    return n;
  }

  ReloadRecorder store_;
  async_task::Thread logic_{"logic_thread"};
  async_task::MessageLoop ui_loop_;
  GlobalDataMgr* mgr_ = nullptr;
  CycleEnd end_;
  quote::QuoteServer quote_;
  std::map<std::string, std::string> files_;
};

TEST_F(WholeCycleTest, FirstRunFetchesEverythingLaterCyclesOnlyWhatIsMissing) {
  const std::set<std::string> tracked = Tracked();
  ASSERT_GE(tracked.size(), 10u);
  ASSERT_LT(tracked.size(), files_.size());  // the list also names files nobody tracks
  ASSERT_TRUE(tracked.count("SecurityInfo.dat.gz"));

  // First run: the connect starts the cycle.
  ASSERT_TRUE(data_center::net::HqConnection::GetInstance()->Start(quote_.Address(), "BJ1", {}));
  RunCycle();
  ASSERT_EQ(1, end_.results);
  EXPECT_EQ(2u, ListPieceReads());
  std::map<std::string, std::string> want_md5s;
  std::set<std::wstring> want_reload;
  for (const std::string& name : tracked) {
    SCOPED_TRACE(name);
    want_md5s[name] = Md5Of(files_.at(name));
    want_reload.insert(Utf8ToWide(name));
    std::ifstream in(Temp() / name, std::ios::binary);
    EXPECT_EQ(files_.at(name),
              std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  EXPECT_EQ(want_md5s, Recorded());
  ASSERT_EQ(1u, store_.reloads.size());
  EXPECT_EQ(want_reload, std::set<std::wstring>(store_.reloads[0].begin(), store_.reloads[0].end()));
  EXPECT_EQ((std::vector<std::pair<int, int>>{{-1, -1}}), end_.code_tables);
  std::map<std::string, size_t> fetched = CdnFetches();
  for (const auto& [name, count] : fetched) EXPECT_EQ(1u, count) << name;

  // The same list, then the same MD5s in upper case: nothing to fetch.
  for (bool upper_case : {false, true}) {
    SCOPED_TRACE(upper_case ? "upper-case IDs" : "same list");
    SetList(upper_case);
    const int answers = end_.list_answers;
    NextCycle();
    EXPECT_EQ(answers + 1, end_.list_answers);
    EXPECT_EQ(1, end_.results);
    EXPECT_EQ(fetched, CdnFetches());
  }

  // A file gone from the import folder is fetched again, and only that one.
  fs::remove(Temp() / "SecurityInfo.dat.gz");
  NextCycle();
  ASSERT_EQ(2, end_.results);
  ++fetched["SecurityInfo.dat.gz"];
  EXPECT_EQ(fetched, CdnFetches());
  EXPECT_TRUE(fs::exists(Temp() / "SecurityInfo.dat.gz"));
  ASSERT_EQ(2u, store_.reloads.size());
  EXPECT_EQ(std::vector<std::wstring>{L"SecurityInfo.dat.gz"}, store_.reloads[1]);
  EXPECT_EQ(want_md5s, Recorded());
  EXPECT_EQ(2u, end_.code_tables.size());
}

}  // namespace
}  // namespace qrvl_testing::web

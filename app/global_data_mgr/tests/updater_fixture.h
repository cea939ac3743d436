/*
 * Drives an updater without a network by replacing its two outgoing calls with lambdas that store
 * what would have been sent. A test gets the list query's id from StartCycle() and passes it to
 * Answer(), which emits the reply on the shared file signal; Entry() and ListFile() build the XML
 * for such a reply. The folder helpers depend on the data folder chosen in SetUp, so they are
 * meant for use after it.
 */
#pragma once
// A data-file updater over a temporary application-data folder, with its file queries and its
// download lists caught instead of sent, and a UI loop for its delayed tasks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/global_data_mgr/global_data_mgr.h"
#include "data_center/datacenter_signal.h"
#include "base/files/app_paths.h"
#include "base/task/app_loops.h"
#include "base/task/message_loop.h"
#include "base/task/thread.h"
#include "base/text/encoding.h"

namespace global_data_mgr_testing {

namespace fs = std::filesystem;
using namespace data_center::structs;

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test runs apart, and the serial number keeps the tests of one
    // process apart.
    dir_ = fs::temp_directory_path() /
           ("qrvl_gdm_" + std::to_string(::getpid()) + "_" + std::to_string(++serial_));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ::setenv("XDG_DATA_HOME", dir_.string().c_str(), 1);
    async_task::AppLoops::ResetForTesting();
    GlobalDataMgr::Settings() = GlobalDataMgrSettings();
    GlobalDataMgr::Settings().cycle_delay_ms = 0;
    mgr_ = new GlobalDataMgr();
    // The fixture holds its own reference, which TearDown gives back with Release() instead of
    // deleting the object.
    mgr_->AddRef();
    // Both replacements are in place before Init(). Queries get ids from 100 upward, and the
    // current loop is told to quit when the count reaches quit_after_queries_ exactly; 0 turns
    // that off.
    mgr_->SetFileQuerySender([this](const GetFile_req& req, int32_t* id) {
      queries_.push_back(req);
      *id = next_id_++;
      ids_.push_back(*id);
      if (quit_after_queries_ && static_cast<int>(queries_.size()) == quit_after_queries_)
        async_task::MessageLoop::Current()->Quit();
      return true;
    });
    mgr_->SetFileDownloader([this](const FileInfoList& list) { downloads_.push_back(list); });
    mgr_->Init();
  }
  void TearDown() override {
    // Disconnected before the reference is given back, so a later emission does not reach a
    // released updater.
    mgr_->disconnect_all();
    mgr_->Release();
    async_task::AppLoops::ResetForTesting();
    fs::remove_all(dir_);
  }

  fs::path AppData() const { return fs::path(WideToUtf8(GetAppDataDir())); }
  fs::path Temp() const { return AppData() / "data" / "TEMP"; }
  fs::path Block() const { return AppData() / "data" / "BLOCK"; }
  static void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Starts a cycle at once (the connection is up) and returns the list query's id.
  int32_t StartCycle() {
    NetStatus up;
    up.eNetStatusCode = kNetConnected;
    mgr_->GetNetStatusHandleData(up);
    // Cleared before the start, so the list query does not quit a loop because of an earlier
    // setting.
    quit_after_queries_ = 0;
    mgr_->StartUpdating();
    EXPECT_FALSE(ids_.empty());
    return ids_.empty() ? -1 : ids_.back();
  }
  // The quote service's answer to query |id|.
  void Answer(int32_t id, const std::string& bytes, bool changed = true, bool more = false,
              int32_t code = 0) {
    GetFile_ans ans;
    ans.bChanged = changed;
    ans.bHasMore = more;
    ans.vBuf.assign(bytes.begin(), bytes.end());
    ResultMsg result;
    result.code = code;
    result.nReqId = id;
    // The request passed along is a blank one, so only nReqId ties the answer to its query.
    data_center::GetFileSignal().emit(ans, GetFile_req(), result);
  }

  fs::path dir_;
  static inline int serial_ = 0;
  GlobalDataMgr* mgr_ = nullptr;
  std::vector<GetFile_req> queries_;
  std::vector<int32_t> ids_;
  int32_t next_id_ = 100;
  int quit_after_queries_ = 0;
  std::vector<FileInfoList> downloads_;
};

// One FileInfo element of the list file.
inline std::string Entry(const std::string& name, const std::string& id,
                         const std::string& url = "http://127.0.0.1:8602/f") {
  // The parts are inserted without escaping, so they must not contain "&" or "<".
  return "<FileInfo><ID>" + id + "</ID><Name>" + name + "</Name><URL>" + url + "</URL></FileInfo>";
}
inline std::string ListFile(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DataFiles>" + entries + "</DataFiles>";
}

}  // namespace global_data_mgr_testing

// GlobalDataMgr keeps the downloadable reference data current. After every connect of the quote
// connection it waits, fetches the data-file list from the quote server in pieces, compares
// each tracked file's MD5 with the one recorded in md5config.ini, has the web client download
// the changed files (which verifies and imports them), records the new MD5s and reloads the
// store. It also relays the clock, trade periods, base information, finance, ex-rights and
// versions into the store and posts the delayed time-out answers of six web requests.
//
// Lifetime: one process-wide, reference-counted object made by GetInstance; delayed tasks are
// made by its task factory, so those still queued when it dies do nothing.
//
// Thread safety: UI thread (checked) for Init, every slot, StartUpdating and the file
// operations; the time-out operations may be called from any thread. The reference count is
// atomic.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/ui_data/web_answer_receiver.h"
#include "base/task/message_loop.h"
#include "base/task/ref_counted.h"
#include "base/task/runnable_method_factory.h"
#include "data_center/answers/answer_kinds.h"
#include "data_center/structs/file_records.h"
#include "data_center/structs/store_answer_records.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "webapi/http_request_info.h"
#include "webapi/static_file_info.h"
#include "webapi/web_records_fwd.h"

struct GlobalDataMgrSettings {
  int64_t cycle_delay_ms = 5000;         // from a connect to the start of a cycle
  int64_t banner_timeout_ms = 5000;      // login and exit banners
  int64_t simulated_timeout_ms = 3000;   // simulated-trading account
  int64_t login_timeout_ms = 10000;      // password login, SMS code and SMS-code login
  size_t max_received_file_bytes = 64u << 20;  // pieces of one file query, together
  uint64_t max_zip_total_bytes = 256u << 20;   // all entries of one archive, extracted
};

// One file query in flight: the request as sent, whether the file comes back LZMA-compressed,
// and the pieces received so far.
struct PendingFile {
  data_center::structs::GetFile_req req;
  bool lzma = false;
  std::vector<uint8_t> bytes;
};

class GlobalDataMgr : public sigslot::has_slots<sigslot::multi_threaded_local>,
                      public async_task::RefCountedThreadSafe<GlobalDataMgr> {
 public:
  static constexpr int32_t kPieceLength = 20480;
  static const char kListFileName[];
  // The files the updater keeps current, in the order md5config.ini is read.
  static const std::vector<std::wstring>& TrackedFiles();

  static GlobalDataMgr* GetInstance();
  static void SetInstance(GlobalDataMgr* p);

  GlobalDataMgr();
  ~GlobalDataMgr() override;
  GlobalDataMgr(const GlobalDataMgr&) = delete;
  GlobalDataMgr& operator=(const GlobalDataMgr&) = delete;

  void Init();
  // The shut-down's step: every hub connection is dropped and the delayed tasks still queued do
  // nothing, so no answer or cycle reaches the store while the quote service goes.
  void Stop();
  void StartUpdating();
  void SetServerNowTime(const std::string& text) { server_now_time_ = text; }

  // Slots on the data-center hub.
  void GetNetStatusHandleData(const data_center::structs::NetStatus& status);
  void RegCPTMinHandleData(const data_center::structs::RegCPTMin_ans& ans,
                           const data_center::structs::RegCPTMin_req& req,
                           const data_center::structs::ResultMsg& result);
  void GetTradePeriodHandleData(const data_center::structs::GetTradePeriod_ans& ans,
                                const data_center::structs::GetTradePeriod_req& req,
                                const data_center::structs::ResultMsg& result);
  void GetStockBaseBatchHandleData(const data_center::structs::GetStockBaseBatch_ans& ans,
                                   const data_center::structs::GetStockBaseBatch_req& req,
                                   const data_center::structs::ResultMsg& result);
  void GetCWDataHandleData(const data_center::structs::GetCWData_ans& ans,
                           const data_center::structs::GetCWData_req& req,
                           const data_center::structs::ResultMsg& result);
  // New versions of a market: stored, then the out-of-date data are asked for.
  void GetVerInfoHandleData(const data_center::structs::GetCWVer_ans& ans,
                            const data_center::structs::GetCWVer_req& req,
                            const data_center::structs::ResultMsg& result);
  void GetQXDataHandleData(const data_center::structs::GetQXData_ans& ans,
                           const data_center::structs::GetQXData_req& req,
                           const data_center::structs::ResultMsg& result);
  void GetFileHandleData(const data_center::structs::GetFile_ans& ans,
                         const data_center::structs::GetFile_req& req,
                         const data_center::structs::ResultMsg& result);
  // Slot on the file-result hub.
  void OnDownloadStaticFiles(int ok, data_web_signal::FileResultMap results);

  // Sends one file query for |pos| onwards; |id| is -1 when it could not be sent.
  bool GetFile(const std::string& name, const std::string& check, int32_t pos, int32_t& id,
               PendingFile& query);
  // Stores a received file whole: LZMA decoded into the block folder, a zip archive into the
  // block folder and extracted there, anything else into the temporary folder.
  bool UpdateFile(const std::wstring& name, bool compressed, const std::vector<uint8_t>& bytes);
  void CheckNeedUpdateFiles();

  // Ask the quote service for the finance, ex-rights and circulating-share data of the codes of
  // |market| that the store reports out of date; nothing is asked when none is.
  void GetCWData(int16_t market);
  void GetQXInfo(int16_t market);
  void GetLTGInfo(int16_t market);

  // Time-out answers, posted on the loop that delivers the server's reply.
  void PostGetLoginBannerTimeout(const HttpRequestInfo& request);
  void PostGetBannerTimeout(const HttpRequestInfo& request);
  void PostGetSimulatedTradeUserInfoTimeout();
  void PostPwdLoginTimeout(const HttpRequestInfo& request);
  void PostSendPhoneAuthCodeTimeout(const HttpRequestInfo& request);
  void PostPhoneAuthCodeLoginTimeout(const HttpRequestInfo& request);

  // Settings; set before Init.
  static GlobalDataMgrSettings& Settings();

  // Where the file query goes and where the download list goes; the quote service and the web
  // client unless replaced (tests replace them to see what would be sent).
  using FileQuerySender = std::function<bool(const data_center::structs::GetFile_req&, int32_t*)>;
  using FileDownloader = std::function<void(const FileInfoList&)>;
  void SetFileQuerySender(FileQuerySender sender) { send_query_ = std::move(sender); }
  void SetFileDownloader(FileDownloader downloader) { download_ = std::move(downloader); }

  // State, for the windows that show it and for tests. UI thread.
  const std::map<std::wstring, std::wstring>& recorded_md5s() const { return md5s_; }
  const FileInfoList& download_list() const { return download_list_; }
  const std::map<int32_t, PendingFile>& pending_files() const { return pending_; }
  const std::wstring& block_dir() const { return block_dir_; }
  const std::wstring& temp_dir() const { return temp_dir_; }
  const std::wstring& md5_file() const { return md5_file_; }

 private:
  template <class Kind, class Record>
  void EmitTimeout(Record record);
  template <class Kind, class Record>
  void PostTimeout(async_task::MessageLoop* loop, int64_t delay_ms, const Record& record);
  void RecordMd5(const std::wstring& name, const std::wstring& md5);

  std::string server_now_time_;
  std::map<int16_t, std::string> market_names_;
  std::wstring data_dir_, block_dir_, md5_file_, temp_dir_;
  std::map<int32_t, PendingFile> pending_;
  std::map<std::wstring, std::wstring> md5s_;
  FileInfoList download_list_;
  int32_t net_status_ = 1;
  FileQuerySender send_query_;
  FileDownloader download_;
  platform::ThreadChecker checker_;
  // The quote service's answers and the link's statuses, from Init to Stop.
  struct Feeds;
  std::unique_ptr<Feeds> feeds_;
  // The downloaded files' results, from Init to Stop.
  std::unique_ptr<ui_data::WebAnswerReceiver<data_web_signal::FileResultMap>> downloads_;
  async_task::ScopedRunnableMethodFactory<GlobalDataMgr> factory_{this};
};

/*
 * Runs the update cycle for the reference files and passes quote answers on to the store. A
 * connected status posts StartUpdating after a delay; it loads the recorded MD5s and asks for the
 * list file, whose pieces GetFileHandleData joins through pending_. UpdateFile stores the result,
 * CheckNeedUpdateFiles compares it with md5s_ and hands differing files to the downloader, and
 * OnDownloadStaticFiles records new MD5s and reloads the store. Init must come first, since it
 * makes the subscriptions and folder paths. The members have no lock and rely on the thread
 * checks.
 */
#include "app/global_data_mgr/global_data_mgr.h"

#include <cwctype>
#include <exception>
#include <filesystem>
#include <utility>

#include "app/global_data_mgr/safe_zip_extract.h"
#include "shell/ui_data/announce.h"
#include "shell/ui_data/link_watch.h"
#include "shell/ui_data/subscription.h"
#include "base/files/app_paths.h"
#include "base/files/atomic_file.h"
#include "base/files/file_ops.h"
#include "base/lzma/lzma_decompress.h"
#include "base/task/app_loops.h"
#include "base/text/encoding.h"
#include "base/util/native_path.h"
#include "base/xml/xml_doc.h"
#include "base/xml/xml_file.h"
#include "data_center/datacenter_manager.h"
#include "data_center/hq_request.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "win32/profile.h"
#include "platform/singletons/singleton_resets.h"

using namespace data_center::structs;
namespace answers = data_center::answers;

const char GlobalDataMgr::kListFileName[] = "data_file_list.xml";

namespace {

// Holds one counted reference; SetInstance is the place that changes it, so that the count stays
// right.
GlobalDataMgr* g_instance = nullptr;

// The error_code overload makes a missing or unreadable path give false instead of throwing; a
// folder of that name gives false too.
bool FileExists(const std::wstring& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(ToNativePath(path), error);
}

// A received name becomes a path in one of the updater's folders; nothing may leave it.
bool IsPlainFileName(const std::wstring& name) {
  // Refuses "a/b", "a\b", "C:x" and "..", but lets "a..b" through, because the dot names are
  // compared whole.
  return !name.empty() && name.find_first_of(L"/\\:") == std::wstring::npos && name != L"." &&
         name != L"..";
}

bool WriteWhole(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  return WriteFileBytesAtomic(path, bytes.data(), bytes.size());
}

// Used on MD5 texts, so that the recorded hex digits have one spelling.
std::wstring LowerCase(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

}  // namespace

const std::vector<std::wstring>& GlobalDataMgr::TrackedFiles() {
  // Each name is at once the key in md5s_ and the section in md5config.ini, so renaming one here
  // loses its recorded MD5.
  static const std::vector<std::wstring> files = {
      L"security_history_name.txt.gz",  L"SecurityInfo.dat.gz",
      L"dired_right_factor.dat.gz",     L"sector_SecuritySample.xml.gz",
      L"sector_sw_relation.xml.gz",     L"stat_summary.dat.gz",
      L"stat_ex_summary.dat.gz",        L"120_days_inst_stat.dat.gz",
      L"inst_stat_summary.dat.gz",      L"ude_percent_day_900888201.dat.gz",
      L"ude_percent_day_900888202.dat.gz", L"ude_percent_day_900888203.dat.gz",
      L"ude_day_900888002.dat.gz",      L"ude_day_900888003.dat.gz",
      L"sector_star_chart_his_data.txt.gz", L"ShareChgInfoHis.dat.gz",
      L"ShareChgInfo.dat.gz",           L"sh_index_sample.xml.gz",
      L"sz_index_sample.xml.gz"};
  return files;
}

GlobalDataMgrSettings& GlobalDataMgr::Settings() {
  static GlobalDataMgrSettings settings;
  return settings;
}

// Only constructs the object: the caller still has to run Init on the UI thread before the feeds
// and folders exist.
GlobalDataMgr* GlobalDataMgr::GetInstance() {
  if (!g_instance) SetInstance(new GlobalDataMgr());
  return g_instance;
}

// Drops the process's reference, so the next GetInstance makes a new manager that needs its own
// Init.
QRVL_SINGLETON_RESET("GlobalDataMgr", platform::ResetLayer::kApplication,
                     [] { GlobalDataMgr::SetInstance(nullptr); });

// The manager relays the market's shared records into the store and follows the updater's own
// requests, whichever window asked: every subscription takes every answer of its kind.
struct GlobalDataMgr::Feeds {
  // The handlers work on the manager that owns this object through feeds_; Stop or the manager's
  // destruction ends the subscriptions together with it.
  explicit Feeds(GlobalDataMgr* mgr)
      : link([mgr](const NetStatus& status) { mgr->GetNetStatusHandleData(status); }),
        clock(ui_data::DeliverTo<answers::RegCPTMin>(mgr, &GlobalDataMgr::RegCPTMinHandleData), nullptr),
        periods(ui_data::DeliverTo<answers::GetPeriod>(mgr, &GlobalDataMgr::GetTradePeriodHandleData), nullptr),
        finance(ui_data::DeliverTo<answers::GetCWData>(mgr, &GlobalDataMgr::GetCWDataHandleData), nullptr),
        bases(ui_data::DeliverTo<answers::StockBaseBatch>(mgr, &GlobalDataMgr::GetStockBaseBatchHandleData), nullptr),
        files(ui_data::DeliverTo<answers::GetFile>(mgr, &GlobalDataMgr::GetFileHandleData), nullptr),
        versions(ui_data::DeliverTo<answers::GetCWVer>(mgr, &GlobalDataMgr::GetVerInfoHandleData), nullptr),
        rights(ui_data::DeliverTo<answers::GetQXInfo>(mgr, &GlobalDataMgr::GetQXDataHandleData), nullptr) {
    clock.TakeEveryAnswer();
    periods.TakeEveryAnswer();
    finance.TakeEveryAnswer();
    bases.TakeEveryAnswer();
    files.TakeEveryAnswer();
    versions.TakeEveryAnswer();
    rights.TakeEveryAnswer();
  }

  ui_data::LinkStatusWatch link;
  ui_data::Subscription<answers::RegCPTMin> clock;
  ui_data::Subscription<answers::GetPeriod> periods;
  ui_data::Subscription<answers::GetCWData> finance;
  ui_data::Subscription<answers::StockBaseBatch> bases;
  ui_data::Subscription<answers::GetFile> files;
  ui_data::Subscription<answers::GetCWVer> versions;
  ui_data::Subscription<answers::GetQXInfo> rights;
};

// The new object gains its reference before the old one loses its own, so setting the current
// instance again does not destroy it. The pointer is swapped before Release, so a destructor that
// runs there no longer finds itself as the instance.
void GlobalDataMgr::SetInstance(GlobalDataMgr* p) {
  if (p) p->AddRef();
  GlobalDataMgr* previous = g_instance;
  g_instance = p;
  if (previous) previous->Release();
}

GlobalDataMgr::GlobalDataMgr() {
  // Made by whichever thread first asks; it belongs to the UI thread that initialises it.
  checker_.DetachFromThread();
}

// Tasks are revoked before the connections go, so a queued StartUpdating cannot begin a new cycle
// afterwards. Folder paths, pending_ and md5s_ keep their contents; a later Init would build both
// receivers anew.
void GlobalDataMgr::Stop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  factory_.RevokeAll();
  disconnect_all();
  feeds_.reset();
  downloads_.reset();
  fw::log::LogInfo("GlobalDataMgr::Stop");
}

// Repeats the revoking and disconnecting for a manager that was never stopped. Unlike Stop it
// makes no thread check, as the last reference may be dropped on another thread.
GlobalDataMgr::~GlobalDataMgr() {
  factory_.RevokeAll();
  disconnect_all();
}

void GlobalDataMgr::Init() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  feeds_ = std::make_unique<Feeds>(this);
  // Made here: the receiver belongs to the thread that initialises the manager.
  downloads_ = std::make_unique<ui_data::WebAnswerReceiver<data_web_signal::FileResultMap>>(
      ui_data::web_answers::GetFile{},
      [this](bool ok, const data_web_signal::FileResultMap& results) { OnDownloadStaticFiles(ok, results); });
  const std::wstring app_data = GetAppDataDir();
  // Later code appends bare file names to these folders, so each must end in '/', and
  // GetAppDataDir has to return a trailing separator as well.
  data_dir_ = app_data + L"data/";
  MakeSureDirExists(data_dir_.c_str());
  block_dir_ = app_data + L"data/BLOCK/";
  MakeSureDirExists(block_dir_.c_str());
  // The MD5 record lies in the block folder, although the tracked files it describes are looked
  // for in the temporary folder.
  md5_file_ = block_dir_ + L"md5config.ini";
  temp_dir_ = app_data + L"data/TEMP/";
  MakeSureDirExists(temp_dir_.c_str());
}

// Status codes other than connected and lost only change net_status_.
void GlobalDataMgr::GetNetStatusHandleData(const NetStatus& status) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  fw::log::LogInfo("[GlobalDataMgr::GetNetStatusHandleData] status:[%d]", status.eNetStatusCode);
  net_status_ = status.eNetStatusCode;
  if (net_status_ == kNetConnected) {
    async_task::MessageLoop* loop = async_task::AppLoops::ui_loop();
    if (loop) {
      // Each connect queues its own task. With the default 5000 ms, connects at 0 s and 3 s start
      // cycles at 5 s and 8 s if the link is up then, and the second cycle discards the queries of
      // the first.
      loop->PostDelayedTask(factory_.NewRunnableMethod(&GlobalDataMgr::StartUpdating),
                            Settings().cycle_delay_ms);
    }
  } else if (net_status_ == kNetLost) {
    // The updater's own pending_ is left alone here; StartUpdating empties it in the next cycle.
    data_center::DataCenterManager::GetInstance()->ClearAllReqInfo();
  }
}

void GlobalDataMgr::StartUpdating() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  fw::log::LogInfo("[GlobalDataMgr::StartUpdating] current_net_status_=%d", net_status_);
  // The link may have dropped during the delay, so the status is looked at again.
  if (net_status_ != kNetConnected) return;
  market_names_.clear();
  data_center::CPTDBEngine::GetInstance()->GetMarketNames(market_names_);
  for (const std::wstring& name : TrackedFiles()) {
    wchar_t buffer[260] = {0};
    // A file without an entry gets the empty default, so every tracked name has a key in md5s_
    // afterwards; CheckNeedUpdateFiles passes over listed names that have none.
    GetPrivateProfileStringW(name.c_str(), L"md5", L"", buffer, 260, md5_file_.c_str());
    md5s_[name] = buffer;
  }
  // Answers to queries of an earlier cycle find no entry after this and are ignored.
  pending_.clear();
  int32_t id = -1;
  PendingFile query;
  GetFile(kListFileName, std::string(), 0, id, query);
  pending_[id] = std::move(query);
}

// Fills the query and sends it, but does not file it: the caller puts it into pending_ under the
// returned id, or its answer will be ignored.
bool GlobalDataMgr::GetFile(const std::string& name, const std::string& check, int32_t pos,
                            int32_t& id, PendingFile& query) {
  id = -1;
  query.req.sFileName = name;
  query.req.sCheckSum = check;
  query.req.iPos = pos;
  query.req.iLen = kPieceLength;
  // Archives and the list file travel raw, and other names come back LZMA-compressed. The test
  // looks for the text anywhere in the name, so "x.gz.tmp" counts as raw too.
  query.lzma = !(name.find(".zip") != std::string::npos || name.find(".gz") != std::string::npos ||
                 name == kListFileName);
  query.req.bRawFile = !query.lzma;
  const bool sent = send_query_ ? send_query_(query.req, &id)
                                : data_center::net::HQ_GetFile(query.req, &id);
  if (sent) return true;
  // The sender may have written an id before it failed, so the value is set back.
  id = -1;
  fw::log::LogError(
      "[GlobalDataMgr::GetFile] HQ_GetFile fail,req.sFileName:%s,req.sCheckSum:%s,req.iPos:%d,"
      "req.iLen:%d",
      query.req.sFileName, query.req.sCheckSum, query.req.iPos, query.req.iLen);
  return false;
}

// Handles one piece of a file. A piece with more to follow sends the query for the next position
// and carries the bytes over; the last one stores the file and then either starts the list check
// or records the MD5.
void GlobalDataMgr::GetFileHandleData(const GetFile_ans& ans, const GetFile_req& req,
                                      const ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  (void)req;  // the pending entry holds the request as this cycle sent it
  if (result.code != 0) return;
  auto found = pending_.find(result.nReqId);
  // The subscription takes file answers whoever asked, so the id decides whether this one belongs
  // to the updater.
  if (found == pending_.end()) return;
  PendingFile entry = std::move(found->second);
  // Taking the entry out first means an answer is used once, and each early return below abandons
  // the file along with its collected pieces.
  pending_.erase(found);
  // This refers into the local entry, so it stays valid after the map entry is gone; later only
  // the bytes are moved out, not the request.
  const std::string& name = entry.req.sFileName;
  if (!ans.bChanged) {
    fw::log::LogInfo("[GlobalDataMgr::GetFileHandleData] GetBlockFile|no change|%s", name);
    return;
  }
  // Checked before appending, so the buffer never exceeds the limit. At the default 64 MiB, 3276
  // full pieces of 20480 bytes fit and one more full piece is refused.
  if (entry.bytes.size() + ans.vBuf.size() > Settings().max_received_file_bytes) {
    fw::log::LogError("[GlobalDataMgr::GetFileHandleData] file too large,filename:%s", name);
    return;
  }
  if (ans.bHasMore) {
    // The next position comes from the requested length, not from the bytes received: 0, 20480,
    // 40960. A short piece in the middle would therefore leave a gap in the joined file.
    if (ans.vBuf.size() != static_cast<size_t>(kPieceLength)) {
      fw::log::LogError(
          "[GlobalDataMgr::GetFileHandleData] GetFileHandleData fail,filename:%s,"
          "ans.vBuf.size():%d",
          name, static_cast<int>(ans.vBuf.size()));
      return;
    }
    int32_t id = -1;
    PendingFile next;
    if (!GetFile(name, entry.req.sCheckSum, entry.req.iPos + entry.req.iLen, id, next)) return;
    next.bytes = std::move(entry.bytes);
    next.bytes.insert(next.bytes.end(), ans.vBuf.begin(), ans.vBuf.end());
    pending_[id] = std::move(next);
    return;
  }
  // The last piece may have any length, as no position is computed from it.
  entry.bytes.insert(entry.bytes.end(), ans.vBuf.begin(), ans.vBuf.end());
  const std::wstring wide_name = AnsiToWide(name);
  const bool stored = UpdateFile(wide_name, entry.lzma, entry.bytes);
  if (!stored) fw::log::LogWarning("[GlobalDataMgr::GetFileHandleData] UpdateFile fail,filename:%s", name);
  if (name == kListFileName) {
    CheckNeedUpdateFiles();
    return;
  }
  // Only a file that was stored is current.
  auto listed = download_list_.find(wide_name);
  // The list's ID field is the file's MD5, which is why it is recorded here and compared in
  // CheckNeedUpdateFiles.
  if (stored && listed != download_list_.end()) RecordMd5(wide_name, listed->second.ID);
}

bool GlobalDataMgr::UpdateFile(const std::wstring& name, bool compressed,
                               const std::vector<uint8_t>& bytes) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  // Comes before any path is built, because the name is appended to a folder unchanged in all the
  // branches below.
  if (!IsPlainFileName(name)) return false;
  if (compressed) {
    std::vector<uint8_t> decoded;
    // Decoding finishes in memory first, so a broken stream leaves the stored file as it was.
    if (!DecompressLzmaToVector(bytes.data(), static_cast<int>(bytes.size()), decoded)) return false;
    return WriteWhole(block_dir_ + name, decoded);
  }
  if (name.find(L".zip") != std::wstring::npos) {
    const std::wstring archive = block_dir_ + name;
    if (!WriteWhole(archive, bytes)) return false;
    // The archive is stored first because extraction reads it from disk, and it stays in the block
    // folder afterwards. A false result here means that the archive was written but its extraction
    // failed.
    return ExtractZipSafely(archive, block_dir_, Settings().max_zip_total_bytes);
  }
  // Reached by .gz files, which are kept packed, and by the list file, which CheckNeedUpdateFiles
  // reads from this folder.
  return WriteWhole(temp_dir_ + name, bytes);
}

void GlobalDataMgr::CheckNeedUpdateFiles() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  // Emptied before anything can fail, so an early return leaves no files of the previous cycle
  // listed.
  download_list_.clear();
  // A file gone from the folder the store imports from is fetched again.
  for (auto& recorded : md5s_) {
    // Clears the copy in memory only; md5config.ini keeps the old text until RecordMd5 overwrites
    // it.
    if (!FileExists(temp_dir_ + recorded.first)) recorded.second.clear();
  }
  const std::wstring path = temp_dir_ + AnsiToWide(kListFileName);
  fw::log::LogInfo(L"[GlobalDataMgr::CheckNeedUpdateFiles] start parse xml,path:%s", path);
  std::wstring text;
  XmlDoc doc;
  if (!ReadTextFileUtf8(path, &text)) {
    fw::log::LogInfo("[GlobalDataMgr::CheckNeedUpdateFiles] load xml fail");
    return;
  }
  doc.SetDocText(std::move(text));
  if (!doc.ParseDocument()) {
    fw::log::LogInfo("[GlobalDataMgr::CheckNeedUpdateFiles] load xml fail");
    return;
  }
  try {
    doc.ResetPos();
    // The root element may have any name; only its FileInfo children are read.
    if (doc.FindElement() && doc.EnterElement()) {
      while (doc.FindElement(L"FileInfo")) {
        FileInfo info;
        doc.EnterElement();
        // Child elements may come in any order, and tags other than these three are skipped.
        while (doc.FindElement()) {
          const std::wstring tag = doc.GetNodeName();
          if (tag == L"ID") {
            info.ID = doc.GetData();
          } else if (tag == L"Name") {
            info.Name = doc.GetData();
          } else if (tag == L"URL") {
            info.URL = doc.GetData();
          }
        }
        // Must pair with EnterElement above, or the outer search would go on inside this entry
        // instead of with its siblings.
        doc.LeaveElement();
        auto recorded = md5s_.find(info.Name);
        // Only names with an entry in md5s_ and a differing MD5 are taken; if a name is taken
        // twice, the later entry replaces the earlier.
        if (recorded != md5s_.end() && !SameMd5Text(info.ID, recorded->second)) {
          download_list_[info.Name] = info;
        }
      }
    }
  } catch (const std::exception&) {
    // Entries collected before the exception stay in download_list_ and are still downloaded
    // below.
    fw::log::LogInfo("[GlobalDataMgr::CheckNeedUpdateFiles] parse xml fail");
  }
  if (download_list_.empty()) {
    fw::log::LogInfo("[GlobalDataMgr::CheckNeedUpdateFiles]no file need download");
    return;
  }
  fw::log::LogInfo("[GlobalDataMgr::CheckNeedUpdateFiles] start download file by http,file num:%d",
                   static_cast<int>(download_list_.size()));
  // The results of the web client come back later through downloads_, which calls
  // OnDownloadStaticFiles.
  if (download_) {
    download_(download_list_);
  } else {
    DataWeb::GetInstance()->DownloadStaticFiles(download_list_);
  }
}

// Updates memory and file together, so the next comparison agrees with what a restart would read.
// The file name is the section and md5 the key; "AB12" is written as "ab12".
void GlobalDataMgr::RecordMd5(const std::wstring& name, const std::wstring& md5) {
  const std::wstring value = LowerCase(md5);
  md5s_[name] = value;
  WritePrivateProfileStringW(name.c_str(), L"md5", value.c_str(), md5_file_.c_str());
}

void GlobalDataMgr::OnDownloadStaticFiles(int ok, data_web_signal::FileResultMap results) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  (void)ok;  // files that failed keep their old MD5 and are listed again next cycle
  std::vector<std::wstring> changed;
  // Each result maps a file name to its new MD5.
  for (const auto& result : results) {
    RecordMd5(result.first, result.second);
    changed.push_back(result.first);
  }
  if (changed.empty()) return;
  data_center::ReloadData(changed);
  // The announcement below is needed only when the security table itself was among the new files.
  if (results.count(L"SecurityInfo.dat.gz") == 0) return;
  RegCodes_ans ans;
  ans.shtMarket = -1;
  ans.shtFlag = 1;
  RegCodes_req req;
  req.market = -1;
  ResultMsg result;
  // No request was sent for this answer: it is built here so that subscribers to RegCodes answers
  // hear of the reloaded table.
  ui_data::Announce<answers::RegCodes>(ans, req, result);
}

void GlobalDataMgr::RegCPTMinHandleData(const RegCPTMin_ans& ans, const RegCPTMin_req& req,
                                        const ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  (void)result;
  fw::log::LogInfo("[GlobalDataMgr::RegCPTMinHandleData] market:%d,TradeDate:%d", req.market,
                   static_cast<int>(ans.dwTradeDate));
  // The clock values come from the answer, while the market they are stored under comes from the
  // request.
  data_center::CPTMinInfo clock;
  clock.dwTradeSequence = ans.dwTradeSequence;
  clock.dwTradeDate = ans.dwTradeDate;
  clock.dwTradeTime = ans.dwTradeTime;
  data_center::CPTDBEngine::GetInstance()->UpdateCPTMin(req.market, clock);
}

void GlobalDataMgr::GetTradePeriodHandleData(const GetTradePeriod_ans& ans,
                                             const GetTradePeriod_req& req,
                                             const ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  (void)req;
  (void)result;
  // The answer is handed over whole, so neither the request nor the result is needed.
  data_center::CPTDBEngine::GetInstance()->UpdateTradePeriod(ans);
}

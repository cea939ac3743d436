/*
 * Runs the check of a statistics file as a small state machine. Select sends the time-file
 * request, OnFileReply routes the answer by its id, and OnTimeFileReady either ends in ShowRows or
 * goes on to RequestDataFile, whose answer ends in ShowRows or Fail. Both requests leave through
 * Send, which keeps at most one of them awaited. Stamps, trade date and the rows flag live per
 * selector in states_. LoadMd5Config has to run before the first Select, and again after SetDate,
 * or the stamps on disk are not compared.
 */
#include "panels/market/common/stat_file_gate.h"

#include <cstdio>
#include <utility>

#include "base/files/app_paths.h"
#include "base/files/file_ops.h"
#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "base/util/native_path.h"
#include "base/util/param_template.h"
#include "panels/market/common/stat_file_install.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"
#include "webapi/request_building.h"

namespace market_common {

const StatFamily kLhbStatFamily = {L"work/lhb/", L"IDR_URL_GET_LHB_FILE_UPDATE_TIME", L"IDR_URL_GET_LHB_FILES"};
const StatFamily kSmStatFamily = {L"work/sm/", L"IDR_URL_GET_SM_TIME_FILES", L"IDR_URL_GET_SM_FILES"};
const StatFamily kForeignStatFamily = {L"work/foreign/", L"IDR_URL_GET_FOREIGN_TIME_FILES",
                                       L"IDR_URL_GET_FOREIGN_FILES"};
const StatFamily kExecStatFamily = {L"work/exec/", L"IDR_URL_GET_EXEC_FILES", L"IDR_URL_GET_EXEC_FILES"};

namespace {

// Returned by reference for an invalid selector, so it has to outlive the call.
const std::string kNoText;

void RemoveFile(const std::wstring& path) { std::remove(ToNativePath(path).c_str()); }

}  // namespace

// The config parameter has been moved from by the time states_ is sized, so the size comes from
// config_, which is declared earlier and therefore initialised first. One state per selector lets
// Valid guard both vectors.
StatFileGate::StatFileGate(StatGateConfig config, Parser parser, Callbacks callbacks, DataWeb* web)
    : config_(std::move(config)),
      parser_(std::move(parser)),
      callbacks_(std::move(callbacks)),
      web_(web ? web : DataWeb::GetInstance()),
      states_(config_.selectors.size()),
      replies_(ui_data::web_answers::GetSingleFile{},
               [this](bool ok, const data_web_signal::HttpRequestFileRsp& reply) { OnFileReply(ok, reply); }) {}

StatFileGate::~StatFileGate() = default;

bool StatFileGate::Valid(int selector) const {
  return selector >= 0 && static_cast<size_t>(selector) < states_.size();
}

// Until SetDate has run, date_ is 0 and the folder of a dated family ends in "0/".
std::wstring StatFileGate::Folder() const {
  std::wstring folder = GetAppDataDir() + config_.family.folder;
  if (config_.dated) folder += std::to_wstring(date_) + L"/";
  return folder;
}

void StatFileGate::SetDate(int32_t date) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (time_request_id_) replies_.Forget(time_request_id_);
  if (data_request_id_) replies_.Forget(data_request_id_);
  time_request_id_ = data_request_id_ = 0;
  date_ = date;
  // This clears the recorded stamps too. They belong to the earlier date's folder and would
  // otherwise be compared with the new date's time file.
  for (SelectorState& s : states_) s = SelectorState{};
  state_ = StatGateState::kIdle;
  failed_ = StatGateStage::kNone;
}

std::wstring StatFileGate::XmlPath(int selector) const {
  if (!Valid(selector)) return {};
  return Folder() + AnsiToWide(StatXmlName(config_.selectors[selector].data_file));
}

const std::string& StatFileGate::recorded_md5(int selector) const {
  return Valid(selector) ? states_[selector].recorded_md5 : kNoText;
}

const std::string& StatFileGate::trade_date(int selector) const {
  return Valid(selector) ? states_[selector].trade_date : kNoText;
}

void StatFileGate::LoadMd5Config() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  for (size_t i = 0; i < states_.size(); ++i) {
    states_[i].recorded_md5 = ReadFileMd5(Folder(), config_.selectors[i].data_file);
  }
}

void StatFileGate::Select(int selector) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!Valid(selector)) return;
  selector_ = selector;
  RequestTimeFile(selector);
}

// The failed data file is requested again without a new time file, since pending_md5 and
// trade_date are still held in the selector's state. Send sets failed_ back to kNone, which keeps
// the second test from matching after a repeated time-file request.
void StatFileGate::Retry() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (state_ != StatGateState::kFailed) return;
  if (failed_ == StatGateStage::kTimeFile) RequestTimeFile(selector_);
  if (failed_ == StatGateStage::kDataFile) RequestDataFile(selector_);
}

void StatFileGate::ForgetRows(int selector) {
  if (Valid(selector)) states_[selector].has_rows = false;
}

void StatFileGate::Send(int selector, const std::wstring& url, const std::string& file_name,
                        const std::wstring& local_path, int64_t* kept_id) {
  selector_ = selector;
  failed_ = StatGateStage::kNone;
  if (callbacks_.loading) callbacks_.loading();
  // Only the latest request is acted on: an earlier one, of either kind, is another selector's
  // or an abandoned check.
  if (time_request_id_) replies_.Forget(time_request_id_);
  if (data_request_id_) replies_.Forget(data_request_id_);
  // Zeroed before the new id is stored, because kept_id points at one of these two members.
  time_request_id_ = data_request_id_ = 0;
  HttpRequestFileInfo info;
  info.id = web_->NextRequestId();
  info.url = url;
  info.fileName = AnsiToWide(file_name);
  info.localPath = local_path;
  *kept_id = info.id;
  // Registered before the request is sent, so that the receiver already knows the id when the
  // reply comes.
  replies_.Expect(info.id);
  web_->GetSingleFile(info);
}

void StatFileGate::RequestTimeFile(int selector) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!Valid(selector)) return;
  // Set before Send, whose loading callback may already ask for state().
  state_ = StatGateState::kCheckingTimeFile;
  CParamTemplate params;
  params.SetParam(L"FILENAME", AnsiToWide(config_.remote_time_file).c_str());
  if (config_.dated) params.SetParam(L"DATE", std::to_wstring(date_).c_str());
  const std::wstring url = params.ExpandToStr(GetUrlTemplate(config_.family.time_key).c_str());
  const std::string& name = config_.selectors[selector].time_file;
  MakeSureDirExists(Folder().c_str());
  Send(selector, url, name, Folder() + AnsiToWide(name), &time_request_id_);
}

void StatFileGate::RequestDataFile(int selector) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!Valid(selector)) return;
  state_ = StatGateState::kDownloadingDataFile;
  const std::string& name = config_.selectors[selector].data_file;
  CParamTemplate params;
  // The date is the service's text; it is a token already, and encoded so that it stays one
  // path segment whatever the service sends.
  const std::string date = config_.dated ? std::to_string(date_) : states_[selector].trade_date;
  params.SetParam(L"DATE", AnsiToWide(UrlEncodeUtf8(date)).c_str());
  params.SetParam(L"FILENAME", AnsiToWide(name).c_str());
  const std::wstring url = params.ExpandToStr(GetUrlTemplate(config_.family.data_key).c_str());
  const std::wstring incoming = StatIncomingFolder(Folder());
  MakeSureDirExists(incoming.c_str());
  // Nothing of an earlier download may pass for this one.
  DropIncoming(selector);
  Send(selector, url, name, incoming + AnsiToWide(name), &data_request_id_);
}

// Removes the packed file and its unpacked XML, both before a download and after a failed one.
void StatFileGate::DropIncoming(int selector) const {
  const std::wstring incoming = StatIncomingFolder(Folder());
  const std::string& name = config_.selectors[selector].data_file;
  RemoveFile(incoming + AnsiToWide(name));
  RemoveFile(incoming + AnsiToWide(StatXmlName(name)));
}

void StatFileGate::OnFileReply(bool ok, const data_web_signal::HttpRequestFileRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // An id of 0 means no request is awaited; without the first test a reply with id 0 would match
  // an idle member.
  const bool time_reply = reply.id != 0 && reply.id == time_request_id_;
  const bool data_reply = reply.id != 0 && reply.id == data_request_id_;
  if (!time_reply && !data_reply) return;
  // The id is dropped before the handlers run, because they or the page's callbacks may send the
  // next request and store a new id. selector_ still names the selector of this reply, as Send set
  // both together.
  replies_.Forget(reply.id);
  (time_reply ? time_request_id_ : data_request_id_) = 0;
  if (!ok) {
    if (data_reply) DropIncoming(selector_);
    Fail(time_reply ? StatGateStage::kTimeFile : StatGateStage::kDataFile);
    return;
  }
  if (time_reply) {
    OnTimeFileReady(selector_);
  } else {
    OnDataFileReady(selector_);
  }
}

// Only a malformed file is logged; other results are left to the caller through the status.
TimeFileStatus StatFileGate::ParseFileUpdateTime(const std::string& time_file, std::string& date,
                                                 std::string& md5) const {
  const TimeFileStatus status = ReadStatTimeFile(Folder() + AnsiToWide(time_file), date, md5);
  if (status == TimeFileStatus::kMalformed) {
    fw::log::LogError(L"%s::ParseFileUpdateTime解析xml文件错误", config_.page_name);
  }
  return status;
}

// The qualified name is needed because the member hides the free function of the same name. Only
// the file is written; recorded_md5 in memory stays as it was.
bool StatFileGate::WriteFileMd5(const std::string& data_file, const std::string& md5) {
  return market_common::WriteFileMd5(Folder(), data_file, md5);
}

void StatFileGate::OnTimeFileReady(int selector) {
  SelectorState& s = states_[selector];
  // Both start empty and stay so when the time file cannot be read, which makes an unreadable file
  // look like one without a stamp.
  std::string date, md5;
  ParseFileUpdateTime(config_.selectors[selector].time_file, date, md5);
  s.trade_date = date;
  // With nothing recorded, an empty md5 is current if empty_stamp_is_current is set and leads to a
  // download if not. With "a1" recorded, an empty md5 differs and leads to a download either way.
  const bool current = md5 == s.recorded_md5 && (config_.empty_stamp_is_current || !md5.empty());
  if (current) {
    if (!config_.copy_must_read) {
      ShowRows(selector, !s.has_rows);
      return;
    }
    // Rows already held spare the parse. If the parser has to run, its success is noted here, and
    // ShowRows is then told not to parse a second time.
    if (s.has_rows || (parser_ && parser_(selector, XmlPath(selector)))) {
      s.has_rows = true;
      ShowRows(selector, false);
      return;
    }
  }
  // Kept apart from recorded_md5 until the install succeeds. After a failure the old stamp still
  // stands, so the next check sees a difference and downloads again.
  s.pending_md5 = md5;
  RequestDataFile(selector);
}

void StatFileGate::OnDataFileReady(int selector) {
  SelectorState& s = states_[selector];
  const std::string& name = config_.selectors[selector].data_file;
  const StatInstallResult result = InstallStatDataFile(Folder(), name, s.pending_md5, config_.max_xml_bytes);
  if (result != StatInstallResult::kInstalled) {
    fw::log::LogError(L"%s::OnDataFileReady %s not installed (%d)", config_.page_name, AnsiToWide(name),
                      static_cast<int>(result));
    Fail(StatGateStage::kDataFile);
    return;
  }
  s.recorded_md5 = s.pending_md5;
  // Parsed even when has_rows is set, since those rows came from the copy just replaced.
  ShowRows(selector, true);
}

void StatFileGate::ShowRows(int selector, bool parse) {
  SelectorState& s = states_[selector];
  // A failed parse leaves has_rows false, so the next check with an equal stamp tries the copy
  // again.
  if (parse) s.has_rows = parser_ && parser_(selector, XmlPath(selector));
  state_ = StatGateState::kShown;
  if (callbacks_.ready) callbacks_.ready(selector);
}

void StatFileGate::Fail(StatGateStage stage) {
  // Both members are set before the callback, so a page may call Retry from inside it.
  failed_ = stage;
  state_ = StatGateState::kFailed;
  if (callbacks_.failed) callbacks_.failed(stage);
}

}  // namespace market_common

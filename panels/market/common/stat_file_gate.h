#pragma once
// One page's gate in front of the statistics data files of its family: a small time file names
// the trade date and the stamp of the current data, and the data file is downloaded only when
// that stamp differs from the one recorded in the family folder's "md5config.ini"; otherwise
// the local copy is read. A page gives its names, its parser and its callbacks and owns one gate.
//
// A check: RequestTimeFile fetches the page's remote time file under the selector's local name;
// a stamp equal to the recorded one reads the local copy (parsed once while the page holds rows
// for the selector), a new one fetches the data file into the folder's "incoming/", where it is
// checked and only then moved over the last good copy with its stamp (InstallStatDataFile). A
// failed stage keeps copy and stamp and is what Retry repeats. Only the replies to the latest
// request are acted on: a new check forgets the earlier ones, so quick switches of selector show
// the last one only.
//
// Thread safety: UI thread only (checked in debug builds); the web replies arrive there.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "panels/market/common/foreign_stat_files.h"
#include "panels/market/common/stat_time_file.h"
#include "platform/threading/thread_checker.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class DataWeb;

namespace market_common {

// A family of statistics files: its folder below the application-data folder ("/"-terminated)
// and the URL keys of its time file and its data files.
struct StatFamily {
  const wchar_t* folder;
  const wchar_t* time_key;
  const wchar_t* data_key;
};
extern const StatFamily kLhbStatFamily;      // top-trader statistics
extern const StatFamily kSmStatFamily;       // private placement
extern const StatFamily kForeignStatFamily;  // foreign capital
// Executives' trades: one folder per trade date the page chose, both requests under that date.
extern const StatFamily kExecStatFamily;

// One selector of a page: its data file (".xml.gz") and the local name of its time file.
struct StatSelector {
  std::string data_file;
  std::string time_file;
};

struct StatGateConfig {
  StatFamily family;
  std::string remote_time_file;        // the FILENAME of the time-file request
  std::vector<StatSelector> selectors;
  std::wstring page_name;              // the class name in log lines
  size_t max_xml_bytes = kStatXmlMaxBytes;  // a larger data file is refused
  // The files are kept and fetched per trade date the page chooses (SetDate): the folder is the
  // family's plus "yyyymmdd/", and both requests carry that date.
  bool dated = false;
  // A time file without a stamp counts as current when nothing is recorded either. Off, a
  // missing stamp never matches, so the data file is fetched rather than nothing ever shown.
  bool empty_stamp_is_current = true;
  // An equal stamp counts only when the parser could read the local copy (it returns true for
  // a copy that exists and parses); otherwise the data file is fetched again.
  bool copy_must_read = false;
};

enum class StatGateStage { kNone, kTimeFile, kDataFile };
enum class StatGateState { kIdle, kCheckingTimeFile, kDownloadingDataFile, kFailed, kShown };

class StatFileGate {
 public:
  // Reads the selector's XML (full path) into the page's rows, replacing them; true when the
  // page now holds rows for the selector.
  using Parser = std::function<bool(int selector, const std::wstring& xml_path)>;
  struct Callbacks {
    std::function<void()> loading;
    std::function<void(StatGateStage failed)> failed;
    std::function<void(int selector)> ready;  // the rows of the selector are current
  };

  // |web| null: the process's client.
  StatFileGate(StatGateConfig config, Parser parser, Callbacks callbacks, DataWeb* web = nullptr);
  ~StatFileGate();
  StatFileGate(const StatFileGate&) = delete;
  StatFileGate& operator=(const StatFileGate&) = delete;

  // The trade date (yyyymmdd) of a dated family: its folder from now on. The rows held for the
  // earlier date no longer count and replies to its requests are ignored.
  void SetDate(int32_t date);
  int32_t date() const { return date_; }
  // The recorded stamp of every selector's data file.
  void LoadMd5Config();
  // A check of |selector|, which becomes the current one; earlier replies are forgotten.
  void Select(int selector);
  // Repeats the failed stage for the current selector; nothing when nothing failed.
  void Retry();

  void RequestTimeFile(int selector);
  void RequestDataFile(int selector);
  void OnFileReply(bool ok, const data_web_signal::HttpRequestFileRsp& reply);
  // The selector's local time file: a missing or malformed one leaves date and md5 as passed.
  TimeFileStatus ParseFileUpdateTime(const std::string& time_file, std::string& date, std::string& md5) const;
  bool WriteFileMd5(const std::string& data_file, const std::string& md5);
  // The page dropped its rows of |selector|: the next equal stamp parses the copy again.
  void ForgetRows(int selector);

  // The family folder (application data + family folder) and a selector's unpacked copy.
  std::wstring Folder() const;
  std::wstring XmlPath(int selector) const;
  int selector() const { return selector_; }
  StatGateState state() const { return state_; }
  StatGateStage failed_stage() const { return failed_; }
  const std::string& recorded_md5(int selector) const;
  const std::string& trade_date(int selector) const;

 private:
  struct SelectorState {
    std::string recorded_md5;
    std::string trade_date;
    std::string pending_md5;  // the stamp the data file in flight must match
    bool has_rows = false;
  };
  bool Valid(int selector) const;
  void OnTimeFileReady(int selector);
  void OnDataFileReady(int selector);
  void ShowRows(int selector, bool parse);
  void Fail(StatGateStage stage);
  void DropIncoming(int selector) const;
  void Send(int selector, const std::wstring& url, const std::string& file_name, const std::wstring& local_path,
            int64_t* kept_id);

  const StatGateConfig config_;
  const Parser parser_;
  const Callbacks callbacks_;
  DataWeb* const web_;
  std::vector<SelectorState> states_;
  int selector_ = 0;
  int32_t date_ = 0;
  int64_t time_request_id_ = 0;
  int64_t data_request_id_ = 0;
  StatGateState state_ = StatGateState::kIdle;
  StatGateStage failed_ = StatGateStage::kNone;
  platform::ThreadChecker thread_checker_;
  ui_data::WebAnswerReceiver<data_web_signal::HttpRequestFileRsp> replies_;  // last: stops first
};

}  // namespace market_common

// The four event-mark date files, each kept once for the whole process: every K-line chart reads
// the same store and forwards its web replies here, so one new MD5 gives one download however
// many charts are open.
//
// A file lives in its own folder under the per-user application-data folder, beside an
// "md5config.ini" that records the MD5 of the copy in place. A refresh compares the server's
// MD5 with it: equal, the local XML is read; different, the ".gz" is fetched into the folder's
// "incoming/" (where the download step unpacks it), checked against the announced MD5 and only
// then renamed over the last good copy and recorded. A mismatch or a file above kMaxFileBytes
// is dropped with a WARN line; the next refresh tries again.
//
// Thread safety: UI thread only (checked in debug builds): the web replies arrive there.
#pragma once

#include <cstdint>
#include <string>

#include "charts/kline/marks/event_mark_stores.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"

class DataWeb;
namespace data_web_signal {
struct HttpRequestFileRsp;
}

namespace kline_marks {

enum class DateFileKind { kTopTrader = 0, kExec = 1, kPublicFund = 2, kBlockTrade = 3 };
constexpr int kDateFileKinds = 4;

// What names one date file.
struct DateFileInfo {
  const wchar_t* folder;    // below the application-data folder, "/"-terminated
  const wchar_t* fileName;  // the ".gz" name
  const wchar_t* md5Key;    // URL key of its MD5 request
  const wchar_t* fileKey;   // URL key of the file; null: no download is known
  const wchar_t* parseName; // the reader's name in log lines
};
const DateFileInfo& InfoOf(DateFileKind kind);

class DateFileStore {
 public:
  // Larger date files are refused, packed or unpacked.
  static constexpr int64_t kMaxFileBytes = 64ll << 20;

  // The process's store of a file.
  static DateFileStore& Get(DateFileKind kind);
  // Every store back to empty, nothing in flight (tests).
  static void ResetAllForTesting();

  DateFileKind kind() const { return kind_; }
  // The server's MD5 of the file: equal to the recorded one, the local copy is read (once per
  // MD5); otherwise the download starts through |web| unless one is in flight or the file has
  // no download URL.
  void OnServerMd5(const std::wstring& md5, DataWeb* web);
  // A finished download; false when it is not this store's.
  bool OnDownloaded(int ok, const data_web_signal::HttpRequestFileRsp& rsp);
  // Reads the local XML into the store. False (store unchanged) when it is missing, too large,
  // without "list" or not well-formed (logged at ERROR).
  bool ReadLocalFile();

  // Paths of the current user's copy.
  std::wstring Folder() const;
  std::wstring XmlPath() const;
  std::wstring IncomingGzPath() const;
  std::wstring Md5IniPath() const;
  // The MD5 that "md5config.ini" records; empty when none.
  std::wstring RecordedMd5() const;

  int64_t downloadId() const { return download_id_; }
  const TopTraderStore& topTrader() const { return top_; }
  const ExecStore& exec() const { return exec_; }
  const PublicFundStore& publicFund() const { return fund_; }
  const BlockTradeStore& blockTrade() const { return block_; }

  // Raised with the kind after the store was read anew.
  sigslot::signal1<int> changed;

 private:
  explicit DateFileStore(DateFileKind kind) : kind_(kind) {}
  void Reset();
  void DropIncoming() const;

  const DateFileKind kind_;
  int64_t download_id_ = 0;    // 0: none in flight
  std::wstring pending_md5_;   // the MD5 the download in flight must have
  std::wstring read_md5_;      // the MD5 of the copy last read
  TopTraderStore top_;
  ExecStore exec_;
  PublicFundStore fund_;
  BlockTradeStore block_;
  platform::ThreadChecker thread_checker_;
};

}  // namespace kline_marks

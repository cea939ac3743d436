/*
 * Keeps the local copy of each date file in step with the server's MD5 and holds its parsed
 * contents in memory. OnServerMd5 either reads the copy in place or starts a download, and
 * OnDownloaded checks the result, moves it over the old copy, records the MD5 and reads it. Both
 * end in ReadLocalFile, which picks the reader for the kind and raises |changed| on success.
 * download_id_ and pending_md5_ tie a reply to its request, and read_md5_ avoids repeated parsing.
 */
#include "charts/kline/marks/date_files.h"

#include <windows.h>

#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "base/files/app_paths.h"
#include "base/files/file_ops.h"
#include "base/text/encoding.h"
#include "base/util/md5.h"
#include "base/util/param_template.h"
#include "platform/singletons/singleton_resets.h"
#include "charts/kline/marks/date_file_readers.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"
#include "webapi/request_building.h"
#include "webapi/web_records.h"

namespace kline_marks {

namespace {

// Indexed by the value of DateFileKind, so the rows must stay in the enum's order. The last two
// rows have no file key: those kinds are read from disk but not downloaded here.
const DateFileInfo kFiles[kDateFileKinds] = {
    {L"work/lhb/", L"Hero_Stock_Dates.xml.gz", L"IDR_URL_LHB_MD5OfDateFile", L"IDR_URL_LHB_DateFile",
     L"ParseLhbDateFile"},
    {L"work/exec/", L"Manage_Stock_Dates.xml.gz", L"IDR_URL_MANAGER_MD5OFDATEFILE", L"IDR_URL_MANAGER_DATEFILE",
     L"ParseManagerDateFile"},
    {L"work/public_offering/", L"Public_Fund_Dates.xml.gz", L"IDR_URL_PUBLIC_OFFERING_MD5OfDateFile", nullptr,
     L"ParsePublicOfferingDateFile"},
    {L"work/BlockTtrade/", L"Block_Trade_Dates.xml.gz", L"IDR_URL_BLOCKTRADE_MD5OFDATEFILE", nullptr,
     L"ParseBlockTradeDateFile"},
};

// Cuts three characters without looking at them, so the name must end in ".gz":
// "Hero_Stock_Dates.xml.gz" becomes "Hero_Stock_Dates.xml". It works on a full path as well.
std::wstring WithoutGz(const std::wstring& name) { return name.substr(0, name.size() - 3); }

// Hex digits may come in either case, so "AB" equals "ab". The length check first keeps b[i] in
// range.
bool SameMd5(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}

std::filesystem::path PathOf(const std::wstring& text) { return std::filesystem::path(WideToUtf8(text)); }

// The file's size, -1 when it cannot be read.
int64_t SizeOf(const std::wstring& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(PathOf(path), ec);
  return ec ? -1 : static_cast<int64_t>(size);
}

bool ReadWhole(const std::wstring& path, std::string* out) {
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

QRVL_SINGLETON_RESET("kline_marks::DateFileStore", platform::ResetLayer::kApplication,
                     [] { DateFileStore::ResetAllForTesting(); });

const DateFileInfo& InfoOf(DateFileKind kind) { return kFiles[static_cast<int>(kind)]; }

DateFileStore& DateFileStore::Get(DateFileKind kind) {
  // Never destroyed: charts may forward replies until the process ends.
  static DateFileStore* const stores[kDateFileKinds] = {
      new DateFileStore(DateFileKind::kTopTrader), new DateFileStore(DateFileKind::kExec),
      new DateFileStore(DateFileKind::kPublicFund), new DateFileStore(DateFileKind::kBlockTrade)};
  return *stores[static_cast<int>(kind)];
}

void DateFileStore::ResetAllForTesting() {
  for (int k = 0; k < kDateFileKinds; ++k) Get(static_cast<DateFileKind>(k)).Reset();
}

// Clears the state in memory only: the files on disk and the slots connected to |changed| stay.
void DateFileStore::Reset() {
  download_id_ = 0;
  pending_md5_.clear();
  read_md5_.clear();
  top_.clear();
  exec_.clear();
  fund_.clear();
  block_.clear();
  thread_checker_.DetachFromThread();
}

std::wstring DateFileStore::Folder() const { return GetAppDataDir() + InfoOf(kind_).folder; }
std::wstring DateFileStore::XmlPath() const { return Folder() + WithoutGz(InfoOf(kind_).fileName); }
std::wstring DateFileStore::IncomingGzPath() const { return Folder() + L"incoming/" + InfoOf(kind_).fileName; }
std::wstring DateFileStore::Md5IniPath() const { return Folder() + L"md5config.ini"; }

std::wstring DateFileStore::RecordedMd5() const {
  wchar_t buffer[260] = {};
  // The section is the XML's name, for example [Hero_Stock_Dates.xml], and the key is "md5". A
  // missing file, section or key gives the empty default.
  GetPrivateProfileStringW(WithoutGz(InfoOf(kind_).fileName).c_str(), L"md5", L"", buffer, 260,
                           Md5IniPath().c_str());
  return buffer;
}

void DateFileStore::OnServerMd5(const std::wstring& md5, DataWeb* web) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (RecordedMd5() == md5) {
    // Every chart forwards every reply: the copy is read once per MD5.
    if (read_md5_ != md5 || (top_.empty() && exec_.empty() && fund_.empty() && block_.empty())) {
      if (ReadLocalFile()) read_md5_ = md5;
    }
    return;
  }
  const DateFileInfo& file = InfoOf(kind_);
  // An MD5 that arrives during a download is not queued; a later reply is compared afresh once the
  // download has ended.
  if (download_id_ != 0 || !file.fileKey || !web) return;
  MakeSureDirExists((Folder() + L"incoming/").c_str());
  // A leftover XML could otherwise be taken for the new one, since the MD5 check covers only the
  // ".gz".
  DropIncoming();
  CParamTemplate params;
  HttpRequestFileInfo info;
  info.id = web->NextRequestId();
  info.url = params.ExpandToStr(GetUrlTemplate(file.fileKey).c_str());
  info.fileName = file.fileName;
  info.localPath = IncomingGzPath();
  // Both are set before the request goes out, so that OnDownloaded can match the reply whenever it
  // comes.
  pending_md5_ = md5;
  download_id_ = info.id;
  web->GetSingleFile(info);
}

void DateFileStore::DropIncoming() const {
  // With an error code remove does not throw; a file that is already gone is no problem, and other
  // failures are ignored.
  std::error_code ec;
  std::filesystem::remove(PathOf(IncomingGzPath()), ec);
  std::filesystem::remove(PathOf(WithoutGz(IncomingGzPath())), ec);
}

bool DateFileStore::OnDownloaded(int ok, const data_web_signal::HttpRequestFileRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The test for 0 keeps an idle store from claiming a reply whose id happens to be 0.
  if (download_id_ == 0 || rsp.id != download_id_) return false;
  // Cleared before the checks, so that whichever way this ends, the next differing MD5 can start a
  // new download.
  download_id_ = 0;
  const std::wstring md5 = pending_md5_;
  pending_md5_.clear();
  if (ok != 1) {
    DropIncoming();
    return true;
  }
  const std::wstring gz = IncomingGzPath(), xml = WithoutGz(gz);
  const int64_t gzSize = SizeOf(gz), xmlSize = SizeOf(xml);
  std::string bytes;
  // The sizes are tested before ReadWhole, so an oversized file is not loaded into memory. A file
  // of exactly kMaxFileBytes still passes.
  if (gzSize < 0 || xmlSize < 0 || gzSize > kMaxFileBytes || xmlSize > kMaxFileBytes || !ReadWhole(gz, &bytes)) {
    fw::log::LogWarning(L"[DateFileStore] %s: download missing or above %d bytes, dropped", InfoOf(kind_).fileName,
                        kMaxFileBytes);
    DropIncoming();
    return true;
  }
  // The announced MD5 is that of the packed bytes, so the ".gz" is hashed and not the XML.
  const std::wstring got = Utf8ToWide(Md5Hex(bytes));
  if (!SameMd5(got, md5)) {
    fw::log::LogWarning(L"[DateFileStore] %s: MD5 %s differs from the announced %s, dropped", InfoOf(kind_).fileName,
                        got, md5);
    DropIncoming();
    return true;
  }
  std::error_code ec;
  // The rename replaces an existing XML. If it fails, the previous copy and its recorded MD5 both
  // stay in force.
  std::filesystem::rename(PathOf(xml), PathOf(XmlPath()), ec);
  if (ec) {
    fw::log::LogWarning(L"[DateFileStore] %s: cannot take the download in: %s", InfoOf(kind_).fileName,
                        Utf8ToWide(ec.message()));
    DropIncoming();
    return true;
  }
  std::filesystem::rename(PathOf(gz), PathOf(Folder() + InfoOf(kind_).fileName), ec);
  // Recorded only once the new XML is in place: if the process ended in between, the old MD5 would
  // remain and the file would be fetched again. The server's own spelling is stored because
  // OnServerMd5 compares exactly.
  WritePrivateProfileStringW(WithoutGz(InfoOf(kind_).fileName).c_str(), L"md5", md5.c_str(), Md5IniPath().c_str());
  if (ReadLocalFile()) read_md5_ = md5;
  return true;
}

bool DateFileStore::ReadLocalFile() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const std::wstring path = XmlPath();
  const int64_t size = SizeOf(path);
  if (size < 0) return false;
  if (size > kMaxFileBytes) {
    fw::log::LogWarning(L"[DateFileStore] %s above %d bytes, not read", path, kMaxFileBytes);
    return false;
  }
  std::string text;
  if (!ReadWhole(path, &text)) return false;
  std::string error;
  ReadResult result = ReadResult::kNoList;
  // Each reader swaps its store only on kRead, so on any other result the earlier marks remain.
  switch (kind_) {
    case DateFileKind::kTopTrader:
      result = ReadTopTraderDates(std::move(text), &top_, &error);
      break;
    case DateFileKind::kExec:
      result = ReadExecDates(std::move(text), &exec_, &error);
      break;
    case DateFileKind::kPublicFund:
      result = ReadPublicFundDates(std::move(text), &fund_, &error);
      break;
    case DateFileKind::kBlockTrade:
      result = ReadBlockTradeDates(std::move(text), &block_, &error);
      break;
  }
  if (result == ReadResult::kSyntaxError) {
    const std::wstring name = InfoOf(kind_).parseName;
    if (kind_ == DateFileKind::kTopTrader || kind_ == DateFileKind::kExec) {
      fw::log::LogError(L"CKLineChartPanelUI::%s解析xml文件错误", name);
    } else {
      fw::log::LogError(L"CKLineChartPanelUI::%s解析xml文件错误：%s", name, AnsiToWide(error));
    }
    return false;
  }
  // A document without "list" ends here without a log line.
  if (result != ReadResult::kRead) return false;
  // Raised after the swap, so slots already see the new items.
  changed(static_cast<int>(kind_));
  return true;
}

}  // namespace kline_marks

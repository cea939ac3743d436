/*
 * Fetches files from the server one range at a time and hands over the joined bytes. A size answer
 * creates or restarts the table entry of its file name and asks for offset 0; each accepted piece
 * then either asks for the range after it or completes the file. Since the name is the key, there
 * is one transfer per name at a time, and a piece whose name has no running transfer is ignored.
 * The request id is not stored: it travels from each answer into the next range read.
 */
#include "data_center/net/file_answers.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "data_center/body_reader.h"
#include "data_center/net/answer_delivery.h"
#include "data_center/net/hq_connection.h"
#include "data_center/net/hq_frame_builder.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/structs/file_records.h"
#include "data_center/structs/records.h"
#include "data_center/structs/requests.h"
#include "data_center/trade_date.h"
#include "src/logmgr/fw_log.h"
#include "platform/singletons/singleton_resets.h"

namespace data_center {
namespace net {

namespace {

constexpr size_t kNameOffset = 16;
constexpr size_t kNameWidth = 64;
constexpr size_t kInfoLength = 84;   // head, name, size
constexpr size_t kPieceHead = 88;    // head, name, offset, length
constexpr int32_t kDefaultMaxFileSize = 64 * 1024 * 1024;
const char kGlobalInfoName[] = "GlobalInfo.dat";

// While a transfer runs, received_end equals data.size() and is both the only offset accepted next
// and the next one asked for. An ended transfer keeps its table entry, cleared.
struct HqFileTransfer {
  std::string file_name;  // empty once the transfer has ended
  int32_t total_size = 0;
  int32_t received_end = 0;
  std::vector<uint8_t> data;

  void Clear() {
    file_name.clear();
    total_size = 0;
    received_end = 0;
    // clear() alone would keep the capacity; the swap gives the memory back, which matters as the
    // entry itself stays in the table.
    std::vector<uint8_t>().swap(data);
  }
};

std::mutex g_table_mutex;
// Allocated once and never freed, so the map is not destroyed at process exit while something may
// still use it. Callers hold g_table_mutex.
std::map<std::string, HqFileTransfer>& Table() {
  static auto* table = new std::map<std::string, HqFileTransfer>;
  return *table;
}

std::atomic<int32_t> g_max_file_size{kDefaultMaxFileSize};
std::atomic<HqFrameBuilder*> g_test_builder{nullptr};

// Asks for a full piece even near the end of the file; the length field of the answer tells how
// many bytes really came.
void SendRangeRead(const std::string& name, int32_t first, int32_t req_id) {
  HqFrameBuilder* builder = g_test_builder.load(std::memory_order_acquire);
  if (!builder) builder = &HqConnection::GetInstance()->builder();
  if (!builder->GetFileData(name, first, kFilePieceLength, req_id))
    fw::log::LogWarning("[OnFileDataAns] range read not sent,file:%s,from:%d", name.c_str(),
                        static_cast<int64_t>(first));
}

// 20240229 splits into 2024, 2 and 29 and passes, as 2024 is a leap year; 19000229 fails, as 1900
// is not. The month is checked before it indexes kDays, and a negative number fails on the year.
bool IsCalendarDate(int32_t yyyymmdd) {
  const int32_t year = yyyymmdd / 10000, month = yyyymmdd / 100 % 100, day = yyyymmdd % 100;
  if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

// Relaxed order is enough: the limit is a lone number that publishes no other data. It is read
// when a size answer arrives, so running transfers keep going under a lowered limit.
void SetMaxFileSize(int32_t bytes) { g_max_file_size.store(bytes, std::memory_order_relaxed); }
int32_t MaxFileSize() { return g_max_file_size.load(std::memory_order_relaxed); }

// Only the pointer is stored, so the builder must outlive its use here. Release pairs with the
// acquire in SendRangeRead, which makes the builder's contents visible to the data worker thread.
void SetFileBuilderForTesting(HqFrameBuilder* builder) {
  g_test_builder.store(builder, std::memory_order_release);
}

// Also the action of the "FileTransfers" reset registered below. The size limit and the test
// builder keep their values.
void ResetFileTransfersForTesting() {
  std::lock_guard<std::mutex> lock(g_table_mutex);
  Table().clear();
}

QRVL_SINGLETON_RESET("FileTransfers", platform::ResetLayer::kService,
                     [] { ResetFileTransfersForTesting(); });

void OnFileInfoAns(const uint8_t* body, int32_t body_length) {
  if (!body) return;
  BodyReader reader = BodyReader::ForBody(body, body_length);
  int32_t req_id = 0, size = 0;
  std::string name;
  reader.ReadInt32(&req_id);
  reader.Seek(kNameOffset);
  reader.ReadFixedText(kNameWidth, &name);  // a field without a NUL ends at its width
  reader.ReadInt32(&size);
  if (!reader.ok()) {
    DropShortBody("OnFileInfoAns", reader.length(), kInfoLength);
    return;
  }
  // A refused size, here or below, leaves a running transfer of the same name untouched.
  if (size <= 0) return;
  if (size > MaxFileSize()) {
    fw::log::LogWarning("[OnFileInfoAns] file too large, refused,file:%s,size:%d,max:%d",
                        name.c_str(), static_cast<int64_t>(size),
                        static_cast<int64_t>(MaxFileSize()));
    return;
  }
  {
    std::lock_guard<std::mutex> lock(g_table_mutex);
    HqFileTransfer& entry = Table()[name];
    // The name may already have a half-joined transfer; its bytes must go, or the new file would
    // be appended to them.
    entry.Clear();
    entry.file_name = name;
    entry.total_size = size;
  }
  SendRangeRead(name, 0, req_id);
}

void OnFileDataAns(const uint8_t* body, int32_t body_length) {
  if (!body) return;
  BodyReader reader = BodyReader::ForBody(body, body_length);
  int32_t req_id = 0, result = 0, offset = 0, length = 0;
  std::string name;
  reader.ReadInt32(&req_id);
  reader.ReadInt32(&result);
  reader.Seek(kNameOffset);
  reader.ReadFixedText(kNameWidth, &name);
  reader.ReadInt32(&offset);
  reader.ReadInt32(&length);
  if (!reader.ok()) {
    DropShortBody("OnFileDataAns", reader.length(), kPieceHead);
    return;
  }
  if (length <= 0) return;
  // The insert below copies straight from the cursor without the reader's checks, so the length
  // must be proved here.
  if (static_cast<size_t>(length) > reader.remaining()) {
    DropShortBody("OnFileDataAns", reader.length(), kPieceHead + static_cast<size_t>(length));
    return;
  }
  std::vector<uint8_t> file;
  int32_t next = -1;
  {
    std::lock_guard<std::mutex> lock(g_table_mutex);
    auto it = Table().find(name);
    if (it == Table().end() || it->second.file_name.empty()) return;
    HqFileTransfer& entry = it->second;
    // Through uint32_t a negative offset becomes a value above any int32 size (-1 becomes
    // 4294967295), so the one test below refuses it too. The 64-bit sum cannot wrap, and once it
    // passes, offset + length fits int32.
    const uint64_t end = static_cast<uint64_t>(static_cast<uint32_t>(offset)) +
                         static_cast<uint32_t>(length);
    if (end > static_cast<uint64_t>(entry.total_size)) {
      fw::log::LogWarning("[OnFileDataAns] piece past the end, transfer dropped,file:%s,offset:%d,len:%d,size:%d",
                          name.c_str(), static_cast<int64_t>(offset), static_cast<int64_t>(length),
                          static_cast<int64_t>(entry.total_size));
      entry.Clear();
      return;
    }
    // Only the piece that continues the file is joined: a late piece of a transfer that a new
    // size answer restarted would otherwise be spliced in and delivered as a good file.
    if (offset != entry.received_end) {
      fw::log::LogWarning("[OnFileDataAns] piece out of place, drop,file:%s,offset:%d,expected:%d",
                          name.c_str(), static_cast<int64_t>(offset),
                          static_cast<int64_t>(entry.received_end));
      return;
    }
    entry.received_end = offset + length;
    entry.data.insert(entry.data.end(), reader.cursor(), reader.cursor() + length);
    // With full pieces, a file of 50000 bytes reaches 20480, then 40960, then 50000; the first two
    // ask for more and the third, of 9040 bytes, completes it.
    if (entry.received_end != entry.total_size) {
      next = entry.received_end;
    } else {
      // Moves the bytes out without a copy, so they can be handed over after the lock is released.
      file.swap(entry.data);
      entry.Clear();
    }
  }
  if (next >= 0) {
    SendRangeRead(name, next, req_id);
    return;
  }
  if (name == kGlobalInfoName) {
    ApplyGlobalInfo(file);
    return;
  }
  structs::GetFile_ans ans;
  ans.bChanged = true;
  ans.vBuf = std::move(file);
  structs::GetFile_req req;
  structs::ResultMsg msg;
  msg.code = result;
  msg.nReqId = req_id;
  msg.iVersion = 100;
  DeliverAnswer<answers::GetFile>(ans, req, msg);
}

void ApplyGlobalInfo(const std::vector<uint8_t>& file) {
  if (file.size() < 8) {
    fw::log::LogWarning("[ApplyGlobalInfo] file too short, drop,size:%d",
                        static_cast<int64_t>(file.size()));
    return;
  }
  int32_t date = 0;
  std::memcpy(&date, file.data() + 4, 4);  // little-endian on every supported host
  if (!IsCalendarDate(date)) {
    fw::log::LogWarning("[ApplyGlobalInfo] bad trade date, drop,date:%d", static_cast<int64_t>(date));
    return;
  }
  // Stored before the loop, so that a callback reading the current trade date already gets the new
  // one.
  SetCurrentTradeDate(date);
  for (int16_t market : {1, 0, 3, 8}) {
    structs::RegCPTMin_ans ans;
    ans.dwTradeSequence = static_cast<uint32_t>(date);
    ans.dwTradeDate = static_cast<uint32_t>(date);
    ans.dwTradeTime = 0;
    structs::RegCPTMin_req req;
    req.market = market;
    structs::ResultMsg msg;
    msg.nReqId = -1;
    // Looked up per call: a callback registered meanwhile still gets the later markets.
    DeliverAnswer<answers::RegCPTMin>(ans, req, msg);
  }
}

}  // namespace net
}  // namespace data_center

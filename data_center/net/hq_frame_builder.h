#pragma once
// HqFrameBuilder writes every frame the client sends to the quote server: the 16-byte body
// header (request id, sub-kind, time, command), the command text, the frame head and trailer.
// It owns the send buffers (allocated once), the per-security and per-full-market-kind
// subscription counts that decide when an unsubscribe goes out, and the login credentials.
// The finished bytes go to the sender it was made with (the connection's DirectSend).
//
// Counting rule: a stock registration always sends its subscribe frame and adds one reference
// per security and quote type; a release sends one unsubscribe frame per quote type naming the
// securities whose count reached zero. Full-market kinds send both frames only when their count
// crosses zero. The login frame empties both tables: each connection starts unsubscribed.
//
// Thread safety: every operation may be called from any thread (the caller's thread, the data
// worker, the network I/O thread). One recursive lock is held from the first write into the
// command body or the counts until the operation's last frame is handed to the sender; the
// sender only queues bytes, so the lock is never held across a network wait. The heartbeat
// uses its own body and takes the lock only while framing.

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "data_center/hq_settings.h"
#include "data_center/structs/records.h"
#include "data_center/structs/requests.h"

namespace data_center {
namespace net {

class HqFrameBuilder {
 public:
  static constexpr size_t kBodyCapacity = 1024 * 1024;
  static constexpr size_t kHeaderLength = 16;
  // The longest text one frame carries (the frame, text + 33 bytes, fits the frame buffer).
  static constexpr size_t kMaxTextLength = kBodyCapacity - 33;

  // Takes the whole frame; true when the bytes were accepted for sending.
  using Sender = std::function<bool(const char* bytes, unsigned length)>;
  // Local calendar time; injectable for tests.
  using LocalClock = std::function<std::tm()>;

  explicit HqFrameBuilder(Sender sender, LocalClock clock = {});
  HqFrameBuilder(const HqFrameBuilder&) = delete;
  HqFrameBuilder& operator=(const HqFrameBuilder&) = delete;

  void SetLoginCredentials(const std::string& user, const std::string& password);

  // ---- Subscriptions (counted) ----
  bool RegStockHq(const structs::RegStockHq_req& req, int32_t req_id);
  bool RegType2StockSimple(const structs::RegType2StockSimple_req& req);

  // ---- Commands ----
  bool GetMinData(const structs::GetMinData_req& req, int32_t req_id);
  bool RegKLine(const structs::RegKLine_req& req, int32_t req_id);
  bool GetTickData(const structs::GetTickData_req& req, int32_t req_id);
  bool GetTickPage(int32_t security_id, int32_t first, int32_t last, int32_t req_id);
  bool GetHisMinBatchData(const structs::GetHisMinBatchData_req& req, int32_t req_id);
  bool GetStockMFlowByDay(const structs::GetStockMFlowByDay_req& req, int32_t req_id);
  bool GetStockMFlowByDayEx(const structs::GetStockMFlowByDay_req& req, int32_t req_id);
  bool GetFile(const structs::GetFile_req& req, int32_t req_id);
  bool GetFileData(const std::string& name, int32_t first, int32_t length, int32_t req_id);
  bool GetZhRank(const structs::GetZhRank_req& req, int32_t req_id);
  bool GetMarketNMX(int16_t market, const std::string& code, int32_t req_id);
  bool GetChip(int16_t market, const std::string& code, int32_t req_id);

  // ---- Connection ----
  // Empties both count tables, then sends the login text with request id 1. True whatever the
  // send gave. An empty user name sends the configured credentials.
  bool GetHQLogin(const structs::GetUserLogin_req& req);
  // The "GlobalInfo.dat" size query (command 77, request id 0). True whatever the send gave.
  bool RequestGlobalInfo();
  bool SendHeartbeat(int32_t req_id);

  // Counts, for tests and diagnostics (0 when absent).
  int32_t HqRef(int32_t security_id, int32_t quote_type) const;
  int32_t FullMarketRef(int32_t kind) const;

 private:
  // Writes the header fields and the formatted text into cmdBody_; false when the text does
  // not fit.
  bool PrepareCommand(int32_t req_id, int32_t sub_kind, int32_t command, const std::string& text);
  bool SendCommand(int32_t msg_type, int32_t req_id, int32_t sub_kind, int32_t command,
                   const std::string& text);
  bool SendFrame(int32_t msg_type, std::vector<char>& body);
  int32_t TodayYyyymmdd() const;

  void AddHqRef(const std::vector<int32_t>& ids, int32_t quote_type);
  void ReleaseHqRef(const std::vector<int32_t>& ids, int32_t quote_type);
  void AddFullMarketTypeRef(int32_t kind);
  void ReleaseFullMarketTypeRef(int32_t kind);

  const Sender sender_;
  const LocalClock clock_;
  std::vector<char> cmdBody_;
  std::vector<char> heartbeatBody_;
  std::vector<char> frameBuf_;
  mutable std::recursive_mutex lock_;
  std::map<int32_t, std::map<int32_t, int32_t>> hqRefs_;
  std::map<int32_t, int32_t> fullMarketRefs_;
  std::string loginUser_ = kDefaultLoginUser;
  std::string loginPassword_ = kDefaultLoginPassword;
};

// The process-wide request-id counter: ids 1, 2, ... wrapping from 2147483647 to -2147483648
// without signed overflow. Safe from any thread.
int32_t NextRequestId();
// Sets the counter so that the next id is value + 1 (tests of the wrap).
void SetRequestIdCounterForTesting(int32_t value);

}  // namespace net
}  // namespace data_center

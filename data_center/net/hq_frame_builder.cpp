/*
 * Turns requests into text commands, wraps them in binary frames and passes these to the sender
 * given at construction. PrepareCommand fills a shared body buffer, and SendFrame adds the time,
 * copies the body into a shared frame buffer and sends it; one recursive lock must cover both
 * steps. Stock and full-market subscriptions are also counted, so that an unsubscribe goes out
 * only when the last user has released. A login clears these counts, so registrations have to be
 * made again after it.
 */
#include "data_center/net/hq_frame_builder.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data_center/net/quote_types.h"
#include "data_center/security_id.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/socket/frame_format.h"

namespace data_center {
namespace net {

namespace {

// Shared by all builders of the process. It is unsigned so that overflow wraps in a defined way.
std::atomic<uint32_t> g_request_ids{0};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into a stack buffer first and uses the heap only for longer results. For 300 characters
// the first pass returns 300, the string grows to 301 to make room for the terminator, and is then
// cut back to 300. A formatting error gives an empty string.
std::string Format(const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  // The first vsnprintf uses up args, so a second pass needs its own copy; va_end has to be called
  // on it on every way out.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof(small), format, args);
  va_end(args);
  std::string out;
  if (n < 0) {
    va_end(copy);
    return out;
  }
  // The returned length leaves out the terminator: 255 characters still fit in the buffer, 256 do
  // not.
  if (static_cast<size_t>(n) < sizeof(small)) {
    out.assign(small, static_cast<size_t>(n));
  } else {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(&out[0], out.size(), format, copy);
    out.resize(static_cast<size_t>(n));
  }
  va_end(copy);
  return out;
}

// Ids 7 and 8 become "7,8"; an empty list gives an empty string.
std::string JoinIds(const std::vector<int32_t>& ids) {
  std::string out;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) out.push_back(',');
    out += std::to_string(ids[i]);
  }
  return out;
}

// Keeps order and duplicates: a stock listed twice in a request is counted twice and needs two
// releases.
std::vector<int32_t> IdsOf(const std::vector<structs::StkInfo>& stocks) {
  std::vector<int32_t> ids;
  ids.reserve(stocks.size());
  for (const auto& s : stocks) ids.push_back(ToSecurityID(s.code, s.market));
  return ids;
}

// Uses localtime_r because it writes to the caller's struct and not to a static buffer that other
// threads may be using.
std::tm SystemLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm out{};
  localtime_r(&now, &out);
  return out;
}

}  // namespace

// The first id is 1, since the counter starts at 0 and the new value is returned. Relaxed order is
// enough: callers need distinct numbers, not ordering with other data.
int32_t NextRequestId() {
  return static_cast<int32_t>(g_request_ids.fetch_add(1, std::memory_order_relaxed) + 1u);
}

// Sets the last id handed out, so after a value of 41 the next request gets 42.
void SetRequestIdCounterForTesting(int32_t value) {
  g_request_ids.store(static_cast<uint32_t>(value), std::memory_order_relaxed);
}

// The buffers are allocated once and used again for each frame. The heartbeat has a body of its
// own whose zero fill serves as an empty text. Without a clock argument, the system's local time
// is used.
HqFrameBuilder::HqFrameBuilder(Sender sender, LocalClock clock)
    : sender_(std::move(sender)),
      clock_(clock ? std::move(clock) : LocalClock(&SystemLocalTime)),
      cmdBody_(kBodyCapacity, 0),
      heartbeatBody_(128, 0),
      frameBuf_(kBodyCapacity, 0) {}

// Only stores the values; they are used by the next login whose request has an empty user name.
void HqFrameBuilder::SetLoginCredentials(const std::string& user, const std::string& password) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  loginUser_ = user;
  loginPassword_ = password;
}

// tm_year counts from 1900 and tm_mon from 0: the values 100, 0 and 31 give 20000131.
int32_t HqFrameBuilder::TodayYyyymmdd() const {
  const std::tm t = clock_();
  return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

// Fills the shared command body; the caller must hold lock_ until SendFrame has sent it. Bytes 8
// to 11 are left for SendFrame, which writes the time there. A text that is too long is refused
// before the buffer is touched.
bool HqFrameBuilder::PrepareCommand(int32_t req_id, int32_t sub_kind, int32_t command,
                                    const std::string& text) {
  if (text.size() > kMaxTextLength) {
    fw::log::LogError("HqFrameBuilder|text too long, refused. length=%d",
                      static_cast<int64_t>(text.size()));
    return false;
  }
  char* body = cmdBody_.data();
  netfw::frame::PutInt32Le(body + 0, req_id);
  netfw::frame::PutInt32Le(body + 4, sub_kind);
  netfw::frame::PutInt32Le(body + 12, command);
  std::memcpy(body + kHeaderLength, text.data(), text.size());
  // The buffer still holds earlier commands and SendFrame finds the text length by its terminator.
  // Without this byte, a short text would be sent with the tail of a longer one.
  body[kHeaderLength + text.size()] = '\0';
  return true;
}

// Holds the lock over both steps, so another thread cannot overwrite the body between them.
// SendFrame takes the lock again, which is why it is recursive.
bool HqFrameBuilder::SendCommand(int32_t msg_type, int32_t req_id, int32_t sub_kind,
                                 int32_t command, const std::string& text) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!PrepareCommand(req_id, sub_kind, command, text)) return false;
  return SendFrame(msg_type, cmdBody_);
}

// Lays out a 12-byte head, the body header, the text with its terminator and a 4-byte trailer. For
// the 6-character text "7=+120" the body length is 27, the trailer starts at byte 35 and the whole
// frame has 39 bytes.
bool HqFrameBuilder::SendFrame(int32_t msg_type, std::vector<char>& body) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  const std::tm t = clock_();
  // The time is packed as decimal digits: 9:30:05 becomes 93005.
  netfw::frame::PutInt32Le(body.data() + 8, t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec);
  // The limit stops one byte before the end of the buffer, so the terminator copied with the text
  // still lies inside it.
  const size_t text_length = strnlen(body.data() + kHeaderLength, body.size() - kHeaderLength - 1);
  // The 21 is made up of 16 header bytes, the terminator and the 4-byte trailer.
  const int32_t body_length = static_cast<int32_t>(text_length + 21);
  char* frame = frameBuf_.data();
  netfw::frame::PutInt32Le(frame + 0, netfw::frame::kHeadFlag);
  netfw::frame::PutInt32Le(frame + 4, msg_type);
  netfw::frame::PutInt32Le(frame + 8, body_length);
  std::memcpy(frame + 12, body.data(), text_length + 17);
  netfw::frame::PutInt32Le(frame + 29 + text_length,
                           static_cast<int32_t>(netfw::frame::TrailerFor(body_length)));
  // Called with the lock held because the frame lies in the shared buffer: the sender must be done
  // with the bytes when it returns, since the next frame overwrites them. An empty sender counts
  // as a failed send.
  return sender_ && sender_(frame, static_cast<unsigned>(text_length + 33));
}

// ---- Counted subscriptions -----------------------------------------------------------------

bool HqFrameBuilder::RegStockHq(const structs::RegStockHq_req& req, int32_t req_id) {
  if (req.vStock.empty()) return false;
  std::lock_guard<std::recursive_mutex> lock(lock_);
  const QuoteTypeSet set = QuoteTypesFor(req.eStockDataEnv, req.eStockHqData);
  const std::vector<int32_t> ids = IdsOf(req.vStock);
  if (req.ePushFlag == structs::kPushRegister) {
    // An unknown combination is refused, while a known one without quote types succeeds with
    // nothing to send.
    if (!set.known) return false;
    if (set.types.empty()) return true;
    // Ids 7 and 8 with types 1 and 2 give "7,8=+1,+2". The frame names all ids and types, even
    // those whose count is already above zero.
    std::string text = JoinIds(ids) + "=";
    for (size_t i = 0; i < set.types.size(); ++i) {
      if (i) text.push_back(',');
      text += "+" + std::to_string(set.types[i]);
    }
    // The counts are raised only after the text was accepted, so a request that is too long leaves
    // them as they were. They are not taken back when the send itself fails.
    if (!PrepareCommand(req_id, 0, 0, text)) return false;
    for (int32_t t : set.types) AddHqRef(ids, t);
    return SendFrame(HQ_MSG_SUBSCRIBE, cmdBody_);
  }
  if (req.ePushFlag == structs::kPushCancel) {
    if (!set.known) return false;
    // Each type is released separately, because the securities that reach zero can differ from
    // type to type.
    for (int32_t t : set.types) ReleaseHqRef(ids, t);
    return true;
  }
  return true;
}

// The caller holds lock_. The map operators create a missing entry at 0, so a first registration
// counts 1.
void HqFrameBuilder::AddHqRef(const std::vector<int32_t>& ids, int32_t quote_type) {
  for (int32_t id : ids) {
    const int32_t count = ++hqRefs_[id][quote_type];
    fw::log::LogInfo("[AddHqRef]SecurityID:%d,Type:%s,Ref:%d", id, QuoteTypeName(quote_type), count);
  }
}

// Lowers the count of each security and sends one unsubscribe for those that reached zero. If ids
// 7 and 8 have counts 1 and 2 for type 5, the frame says "7=-5" and 8 stays subscribed with count
// 1. The caller holds lock_.
void HqFrameBuilder::ReleaseHqRef(const std::vector<int32_t>& ids, int32_t quote_type) {
  std::vector<int32_t> released;
  for (int32_t id : ids) {
    // A count that is already zero (a registration from before the last login, or a double
    // release) is skipped alone: the other securities of the call are still released.
    auto security = hqRefs_.find(id);
    int32_t* count = nullptr;
    if (security != hqRefs_.end()) {
      auto type = security->second.find(quote_type);
      if (type != security->second.end()) count = &type->second;
    }
    if (!count || *count <= 0) {
      if (count) *count = 0;
      fw::log::LogInfo("[ReleaseHqRef-]SecurityID:%d,Type:%s,Ref already <=0", id,
                       QuoteTypeName(quote_type));
      continue;
    }
    --*count;
    fw::log::LogInfo("[ReleaseHqRef-]SecurityID:%d,Type:%s,Ref:%d", id, QuoteTypeName(quote_type),
                     *count);
    if (*count == 0) released.push_back(id);
  }
  if (released.empty()) return;
  const std::string joined = JoinIds(released);
  if (!PrepareCommand(0, 0, 0, Format("%s=-%d", joined.c_str(), quote_type))) return;
  SendFrame(HQ_MSG_SUBSCRIBE, cmdBody_);
  fw::log::LogInfo("[UNREG STOCK HQ]SecurityID:%s,Type:%s", joined, QuoteTypeName(quote_type));
}

// One block type can stand for several kinds, and each is counted on its own. Only a block type
// without kinds gives false; a push flag other than register or cancel changes nothing and gives
// true.
bool HqFrameBuilder::RegType2StockSimple(const structs::RegType2StockSimple_req& req) {
  const std::vector<int32_t> kinds = FullMarketKindsOf(req.eBlockType);
  if (kinds.empty()) {
    fw::log::LogInfo("[HQ_RegType2StockSimple]Type Error");
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(lock_);
  for (int32_t kind : kinds) {
    if (req.ePushFlag == structs::kPushRegister) AddFullMarketTypeRef(kind);
    else if (req.ePushFlag == structs::kPushCancel) ReleaseFullMarketTypeRef(kind);
  }
  return true;
}

// Sends only when the count leaves zero, unlike the stock registration, which sends each time.
// With market base 5 and data kind 3 the text is "5=+3". The count rises whether or not the frame
// went out.
void HqFrameBuilder::AddFullMarketTypeRef(int32_t kind) {
  const FullMarketKind* k = FindFullMarketKind(kind);
  const char* name = k ? k->name : "";
  int32_t& count = fullMarketRefs_[kind];
  // Kinds without a defined market base (the B-share lists) are counted but send nothing.
  if (count == 0 && k && k->market_base != 0) {
    if (PrepareCommand(0, 0, 1, Format("%d=+%d", k->market_base, k->data_kind))) {
      fw::log::LogInfo("[SubscribeFullMarketData]Type:%s", name);
      SendFrame(HQ_MSG_SUBSCRIBE, cmdBody_);
    }
  }
  ++count;
  fw::log::LogInfo("[AddFullMarketTypeRef]Type:%s,Ref:%d", name, count);
}

void HqFrameBuilder::ReleaseFullMarketTypeRef(int32_t kind) {
  const FullMarketKind* k = FindFullMarketKind(kind);
  const char* name = k ? k->name : "";
  int32_t& count = fullMarketRefs_[kind];
  // A release without a registration takes the count to -1; it is put back to 0 and nothing is
  // sent. Only the step from 1 to 0 unsubscribes.
  if (--count < 0) {
    count = 0;
    return;
  }
  if (count == 0 && k && k->market_base != 0) {
    if (PrepareCommand(0, 0, 1, Format("%d=-%d", k->market_base, k->data_kind))) {
      fw::log::LogInfo("[UnSubscribeFullMarketData]Type:%s", name);
      SendFrame(HQ_MSG_SUBSCRIBE, cmdBody_);
    }
  }
  fw::log::LogInfo("[ReleaseFullMarketTypeRef]Type:%s,Ref:%d", name, count);
}

// Reads with find, so asking for a pair that was never registered returns 0 and leaves the map
// unchanged.
int32_t HqFrameBuilder::HqRef(int32_t security_id, int32_t quote_type) const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  auto s = hqRefs_.find(security_id);
  if (s == hqRefs_.end()) return 0;
  auto t = s->second.find(quote_type);
  return t == s->second.end() ? 0 : t->second;
}

int32_t HqFrameBuilder::FullMarketRef(int32_t kind) const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  auto it = fullMarketRefs_.find(kind);
  return it == fullMarketRefs_.end() ? 0 : it->second;
}

// ---- Commands ------------------------------------------------------------------------------

bool HqFrameBuilder::GetMinData(const structs::GetMinData_req& req, int32_t req_id) {
  // These subscriptions bypass the counts: each call sends its frame at once. For id 7, register
  // sends "7=+120" and cancel sends "7=" with nothing after the sign.
  const int32_t id = ToSecurityID(req.code, req.market);
  if (req.ePushFlag == structs::kPushRegister)
    return SendCommand(HQ_MSG_SUBSCRIBE, req_id, 0, 0, Format("%d=+%d", id, 120));
  if (req.ePushFlag == structs::kPushCancel)
    return SendCommand(HQ_MSG_SUBSCRIBE, req_id, 0, 0, Format("%d=", id));
  return false;
}

// A cancel and an unlisted line type return false without sending.
bool HqFrameBuilder::RegKLine(const structs::RegKLine_req& req, int32_t req_id) {
  if (req.ePushFlag == structs::kPushCancel) return false;
  int32_t command = 0;
  switch (req.eLineType) {
    case 0: command = 90; break;
    case 7: command = 91; break;
    case 8: command = 92; break;
    case 9: command = 93; break;
    case 10: command = 94; break;
    case 1: command = 300; break;
    case 2: command = 301; break;
    case 3: command = 302; break;
    case 4: command = 303; break;
    case 5: command = 304; break;
    default: return false;
  }
  const int32_t id = ToSecurityID(req.code, req.market);
  // Dividing by 10000 drops the last four digits, so 200001310930 becomes 20000131. A date of 0
  // means today by the builder's clock.
  const int32_t date = req.lDate != 0 ? static_cast<int32_t>(req.lDate / 10000) : TodayYyyymmdd();
  // Only the size of the number counts, so -240 asks for 240. It is widened before the sign change
  // because the negative of the smallest int32 does not fit in 32 bits.
  const int64_t want = req.iWantNum < 0 ? -static_cast<int64_t>(req.iWantNum) : req.iWantNum;
  return SendCommand(HQ_MSG_COMMAND, req_id, 0, command,
                     Format("%d=%d,%lld", id, date, static_cast<long long>(want)));
}

// Asks for the fixed range "0-499" and returns true whatever the send gave; GetTickPage takes
// other ranges and passes the result on.
bool HqFrameBuilder::GetTickData(const structs::GetTickData_req& req, int32_t req_id) {
  GetTickPage(ToSecurityID(req.code, req.market), 0, 499, req_id);
  return true;
}

bool HqFrameBuilder::GetTickPage(int32_t security_id, int32_t first, int32_t last, int32_t req_id) {
  return SendCommand(HQ_MSG_COMMAND, req_id, 0, 61, Format("%d=%d-%d", security_id, first, last));
}

// Shares command 300 with one line type of RegKLine; the sub kind 3 in the header tells the two
// requests apart. A date of 0 or less means today.
bool HqFrameBuilder::GetHisMinBatchData(const structs::GetHisMinBatchData_req& req, int32_t req_id) {
  const int32_t date = req.iDate > 0 ? req.iDate : TodayYyyymmdd();
  return SendCommand(HQ_MSG_COMMAND, req_id, 3, 300,
                     Format("%d=%d,%d", ToSecurityID(req.code, req.market), date, req.iNum));
}

bool HqFrameBuilder::GetStockMFlowByDay(const structs::GetStockMFlowByDay_req& req, int32_t req_id) {
  const int32_t date = req.iDate > 0 ? req.iDate : TodayYyyymmdd();
  return SendCommand(HQ_MSG_COMMAND, req_id, 0, 99,
                     Format("%d=%d,%d", ToSecurityID(req.code, req.market), date, int(req.shtNum)));
}

// Builds the same text as GetStockMFlowByDay and differs only in the command number, 380 instead
// of 99.
bool HqFrameBuilder::GetStockMFlowByDayEx(const structs::GetStockMFlowByDay_req& req,
                                          int32_t req_id) {
  const int32_t date = req.iDate > 0 ? req.iDate : TodayYyyymmdd();
  return SendCommand(HQ_MSG_COMMAND, req_id, 0, 380,
                     Format("%d=%d,%d", ToSecurityID(req.code, req.market), date, int(req.shtNum)));
}

// A position above 0 asks for a range of the file. Otherwise the request is the name followed by
// "=?", and iLen plays no part.
bool HqFrameBuilder::GetFile(const structs::GetFile_req& req, int32_t req_id) {
  // The caller learns whether the frame was written; a refused send must not look like a
  // request in flight.
  if (req.iPos > 0) return GetFileData(req.sFileName, req.iPos, req.iLen, req_id);
  return SendCommand(HQ_MSG_COMMAND, req_id, 0, 77, Format("%s=?", req.sFileName.c_str()));
}

bool HqFrameBuilder::GetFileData(const std::string& name, int32_t first, int32_t length,
                                 int32_t req_id) {
  // The last position is inclusive: first 1000 and length 500 give "1000-1499". The sum is done in
  // 64 bits so that a start near the int32 limit does not overflow.
  const int64_t last = static_cast<int64_t>(first) + length - 1;
  return SendCommand(HQ_MSG_COMMAND, req_id, 0, 76,
                     Format("%s=%d-%lld", name.c_str(), first, static_cast<long long>(last)));
}

// Translates the caller's sort and rank codes into those of the command. Sort type 2, rank kind 1
// and 20 rows give "6=-2007;0-20;100,102". Unlisted codes are not refused: the sort becomes 0 and
// the rank "+0".
bool HqFrameBuilder::GetZhRank(const structs::GetZhRank_req& req, int32_t req_id) {
  int32_t sort = 0;
  switch (req.eSortType) {
    case 0: sort = 5; break;
    case 2: sort = 6; break;
    case 6: sort = 2; break;
    case 30: sort = 13; break;
    case 31: sort = 134; break;
    case 32: sort = 131; break;
    case 33: sort = 132; break;
    default: sort = 0; break;
  }
  char sign = '+';
  int32_t rank_class = 0;
  switch (req.eRankKind) {
    case 1: sign = '-'; rank_class = 2007; break;
    case 2: rank_class = 2007; break;
    case 4: sign = '-'; rank_class = 2016; break;
    case 8: rank_class = 2016; break;
    default: break;
  }
  return SendCommand(HQ_MSG_COMMAND, req_id, 0, 71,
                     Format("%d=%c%d;%d-%d;%d,%d", sort, sign, rank_class, 0, req.iNum, 100, 102));
}

bool HqFrameBuilder::GetMarketNMX(int16_t market, const std::string& code, int32_t req_id) {
  return SendCommand(HQ_MSG_COMMAND, req_id, 0, 98,
                     Format("%d=NXM;%d,%d", ToSecurityID(code, market), 0, 1));
}

bool HqFrameBuilder::GetChip(int16_t market, const std::string& code, int32_t req_id) {
  return SendCommand(HQ_MSG_COMMAND, req_id, 0, 501,
                     Format("%d=CMFB;20230301,10", ToSecurityID(code, market)));
}

// ---- Connection ----------------------------------------------------------------------------

bool HqFrameBuilder::GetHQLogin(const structs::GetUserLogin_req& req) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // Cleared before the login is sent, and even if its text is refused. A release that belongs to
  // an earlier registration then finds no count and sends nothing.
  hqRefs_.clear();
  fullMarketRefs_.clear();
  // An empty user name selects the stored name and password together; a password in such a request
  // is ignored.
  const bool configured = req.sUserName.empty();
  const std::string& user = configured ? loginUser_ : req.sUserName;
  const std::string& password = configured ? loginPassword_ : req.sPassword;
  const std::string text = "Version=1.20\nUserName=" + user + "\nPassword=" + password;
  // A refused text or send is not reported to the caller. HqConnection notices it through its
  // login deadline, since no answer arrives.
  if (PrepareCommand(1, 0, 0, text)) SendFrame(HQ_MSG_LOGIN, cmdBody_);
  return true;
}

// Uses the same command as GetFile from the start of a file, with the fixed request id 0. The
// result of the send is not passed on.
bool HqFrameBuilder::RequestGlobalInfo() {
  SendCommand(HQ_MSG_COMMAND, 0, 0, 77, Format("%s=?", "GlobalInfo.dat"));
  return true;
}

// An empty text makes this the shortest frame: body length 21 and 33 bytes in all. The separate
// body leaves the command buffer untouched.
bool HqFrameBuilder::SendHeartbeat(int32_t req_id) {
  // The heartbeat body is written only here; the lock inside SendFrame orders it with the other
  // frames, and its text stays empty.
  std::lock_guard<std::recursive_mutex> lock(lock_);
  netfw::frame::PutInt32Le(heartbeatBody_.data() + 0, req_id);
  netfw::frame::PutInt32Le(heartbeatBody_.data() + 4, 0);
  netfw::frame::PutInt32Le(heartbeatBody_.data() + 12, 0);
  return SendFrame(HQ_MSG_HEARTBEAT, heartbeatBody_);
}

}  // namespace net
}  // namespace data_center

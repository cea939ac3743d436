/*
 * Decodes money-flow blocks into in, out and net amounts, for one pushed security or for a run of
 * daily records. Both paths check the body length first and then hand a reader and a block offset
 * to the same filling step, which does no checks itself. The extended flag and the template's
 * answer kind are passed separately, so a caller must keep the two in step.
 */
#include "data_center/net/money_flow_answers.h"

#include <cstring>

#include "data_center/body_reader.h"
#include "data_center/net/answer_delivery.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/security_id.h"
#include "data_center/structs/money_flow_records.h"
#include "data_center/trade_date.h"
#include "data_center/wire_values.h"

namespace data_center {
namespace net {

namespace {

using structs::GetStockMFlow_ans;

// The flows start at 72: eight 8-byte amounts end at 136, and three more end at 160. An ordinary
// day record is 144 long, so its last eight bytes go unread.
constexpr size_t kFlowOffset = 72;
constexpr size_t kBlockLength = 136;
constexpr size_t kExBlockLength = 160;
constexpr size_t kDayRecordLength = 144;
constexpr size_t kReplyHead = 24;

void SetSecurity(GetStockMFlow_ans& ans, const structs::StkInfo& stock) {
  ans.iMarket = stock.market;
  std::memset(ans.szCode, 0, sizeof ans.szCode);
  // Copies at most six characters over a zeroed field, so a shorter code leaves zeros behind it.
  std::memcpy(ans.szCode, stock.code.data(), stock.code.size() < 6 ? stock.code.size() : 6);
}

// Reads the flow classes of one block starting at `block`; the reader has been checked to hold
// the whole block, so the reads cannot fail.
void FillFlows(BodyReader& reader, size_t block, bool extended, GetStockMFlow_ans& ans) {
  int64_t in[4] = {}, out[4] = {}, ext[3] = {};
  reader.Seek(block + kFlowOffset);
  // The block holds the four in amounts first and then the four out amounts, so the pair of one
  // class lies 32 bytes apart.
  for (int64_t& v : in) reader.ReadInt64(&v);
  for (int64_t& v : out) reader.ReadInt64(&v);
  if (extended)
    for (int64_t& v : ext) reader.ReadInt64(&v);
  ans.dIn1 = WireAmount(in[0]);
  ans.dOut1 = WireAmount(out[0]);
  ans.dIn2 = WireAmount(in[1]);
  ans.dOut2 = WireAmount(out[1]);
  ans.dIn3 = WireAmount(in[2]);
  ans.dOut3 = WireAmount(out[2]);
  ans.dIn4 = WireAmount(in[3]);
  ans.dOut4 = WireAmount(out[3]);
  // Differences in integers first, so that 0.01 scales an exact value. Unsigned wrap keeps an
  // overflow on hostile values defined.
  auto net = [](int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
  };
  ans.dNet1 = WireAmount(net(in[0], out[0]));
  ans.dNet2 = WireAmount(net(in[1], out[1]));
  ans.dNet3 = WireAmount(net(in[2], out[2]));
  ans.dNet4 = WireAmount(net(in[3], out[3]));
  if (extended) {
    ans.dMainNet = WireAmount(ext[0]);
    ans.dExt2 = WireAmount(ext[1]);
    ans.dExt3 = WireAmount(ext[2]);
  } else {
    // With raw in amounts 500 and 300 and out amounts 200 and 400, the nets are 300 and -100, and
    // their sum 200 is scaled once.
    const int64_t main = static_cast<int64_t>(static_cast<uint64_t>(net(in[0], out[0])) +
                                              static_cast<uint64_t>(net(in[1], out[1])));
    ans.dMainNet = WireAmount(main);
  }
}

// Kind: the answer kind it is delivered as (the plain or the extended one).
template <class Kind>
void DecodePush(const uint8_t* body, int32_t body_length, bool extended, const char* decoder) {
  if (!body) return;
  BodyReader reader = BodyReader::ForBody(body, body_length);
  const size_t need = extended ? kExBlockLength : kBlockLength;
  int32_t id = 0;
  if (reader.length() < need || !reader.ReadInt32(&id)) {
    DropShortBody(decoder, reader.length(), need);
    return;
  }
  GetStockMFlow_ans ans;
  ans.iDate = CurrentTradeDate();
  SetSecurity(ans, SecurityIDToStock(id));
  FillFlows(reader, 0, extended, ans);
  structs::ResultMsg result;
  // A push answers no request, hence -1; the daily reply passes on the id read from its head.
  result.nReqId = -1;
  DeliverAnswer<Kind>(ans, structs::GetStockMFlow_req(), result);
}

template <class Kind>
void DecodeByDay(const uint8_t* body, int32_t body_length, bool extended, const char* decoder) {
  if (!body) return;
  BodyReader reader = BodyReader::ForBody(body, body_length);
  int32_t req_id = 0, id = 0, count = 0;
  reader.ReadInt32(&req_id);
  reader.Seek(16);
  reader.ReadInt32(&id);
  reader.ReadInt32(&count);
  // One test covers the reads and the seek above, so their values must not be used before it.
  if (!reader.ok()) {
    DropShortBody(decoder, reader.length(), kReplyHead);
    return;
  }
  // No records means no answer at all, not an empty list.
  if (count <= 0) return;
  const size_t record = extended ? kExBlockLength : kDayRecordLength;
  // Checked before the resize, so a stated count that the body cannot hold never sizes the vector.
  if (!reader.FitsRecords(count, record)) {
    DropShortBody(decoder, reader.length(), kReplyHead + static_cast<size_t>(count) * record);
    return;
  }
  const structs::StkInfo stock = SecurityIDToStock(id);
  structs::GetStockMFlowByDay_ans answer;
  answer.resize(static_cast<size_t>(count));
  for (size_t i = 0; i < answer.size(); ++i) {
    GetStockMFlow_ans& ans = answer[i];
    const size_t block = kReplyHead + i * record;
    // The date stands four bytes into the record; the four before it are skipped.
    reader.Seek(block + 4);
    reader.ReadInt32(&ans.iDate);
    SetSecurity(ans, stock);
    FillFlows(reader, block, extended, ans);
  }
  structs::ResultMsg result;
  result.nReqId = req_id;
  DeliverAnswer<Kind>(answer, structs::GetStockMFlowByDay_req(), result);
}

}  // namespace

void HandleMFlowPush(int32_t, int32_t, const uint8_t* body, int32_t body_length) {
  DecodePush<answers::StockMFlow>(body, body_length, false, "HandleMFlowPush");
}

void HandleMFlowExPush(int32_t, int32_t, const uint8_t* body, int32_t body_length) {
  DecodePush<answers::StockMFlowEx>(body, body_length, true, "HandleMFlowExPush");
}

void HandleMFlowByDayReply(const uint8_t* body, int32_t body_length) {
  DecodeByDay<answers::StockMFlowByDay>(body, body_length, false, "HandleMFlowByDayReply");
}

void HandleMFlowByDayExReply(const uint8_t* body, int32_t body_length) {
  DecodeByDay<answers::StockMFlowByDayEx>(body, body_length, true, "HandleMFlowByDayExReply");
}

}  // namespace net
}  // namespace data_center

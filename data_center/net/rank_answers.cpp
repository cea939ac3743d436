/*
 * Decodes one ranking reply and delivers it together with a request rebuilt from the reply's own
 * fields. OnZhRankAns reads a fixed head, checks the item count and item length against the body,
 * and only then walks the items. The ranking class decides both how long an item must be and where
 * its value lies, so MinItemLength and the item loop must change together.
 */
#include "data_center/net/rank_answers.h"

#include "data_center/body_reader.h"
#include "data_center/net/answer_delivery.h"
#include "data_center/security_id.h"
#include "data_center/structs/rank_records.h"
#include "data_center/structs/requests.h"
#include "data_center/wire_values.h"
#include "src/logmgr/fw_log.h"

namespace data_center {
namespace net {

namespace {

constexpr size_t kItemsOffset = 44;
constexpr int32_t kClassPercent = 2007;  // value at item offset 60
constexpr int32_t kClassAmount = 2016;   // value at item offset 108

// The smallest item that holds every field read for the class: the value word for the two
// known classes, the price for any other.
int64_t MinItemLength(int32_t rank_class) {
  // Each minimum is the offset of the last word read plus its 4 bytes: 60 + 4, 108 + 4, and 24 + 4
  // for the price.
  if (rank_class == kClassPercent) return 64;
  if (rank_class == kClassAmount) return 112;
  return 28;
}

}  // namespace

// 0 is a real result (server code 5), so callers must test for a negative value, not for zero.
int32_t ClientSortType(int32_t server_sort_code) {
  switch (server_sort_code) {
    case 2: return 6;
    case 5: return 0;
    case 6: return 2;
    case 13: return 30;
    case 131: return 32;
    case 132: return 33;
    case 134: return 31;
    default: return -1;
  }
}

void OnZhRankAns(const uint8_t* body, int32_t body_length) {
  if (!body) return;
  BodyReader reader = BodyReader::ForBody(body, body_length);
  fw::log::LogInfo("[VESKA_REQUEST_SORT]data length:%d", static_cast<int64_t>(body_length));
  int32_t req_id = 0, result_word = 0, sort_code = 0, rank_class = 0, count = 0, item_length = 0;
  reader.ReadInt32(&req_id);
  reader.ReadInt32(&result_word);
  reader.Seek(16);
  reader.ReadInt32(&sort_code);
  reader.ReadInt32(&rank_class);
  reader.Seek(36);
  reader.ReadInt32(&count);
  reader.ReadInt32(&item_length);
  // One check covers all the head reads above; none of the values is used before it.
  if (!reader.ok()) {
    DropShortBody("OnZhRankAns", reader.length(), kItemsOffset);
    return;
  }
  // The word packs two numbers: 10003 splits into code 1 and type 3. The code is only logged.
  const int32_t answer_type = result_word % 10000;
  fw::log::LogInfo("[VESKA_REQUEST_SORT]code:%d,type:%d", static_cast<int64_t>(result_word / 10000),
                   static_cast<int64_t>(answer_type));
  fw::log::LogInfo("[VESKA_REQUEST_SORT]item len:%d,item num:%d", static_cast<int64_t>(item_length),
                   static_cast<int64_t>(count));
  // The unsigned cast also rejects negative types, which turn into very large numbers.
  if (static_cast<uint32_t>(answer_type) > 8) return;
  const int32_t sort_type = ClientSortType(sort_code);
  if (sort_type < 0 || count < 0) return;
  // With no items the item length does not matter, and an empty answer still goes out.
  if (count > 0) {
    // 64-bit: n x L of two hostile int32 words must not wrap into a small size.
    const int64_t need = static_cast<int64_t>(kItemsOffset) + static_cast<int64_t>(count) * item_length;
    // For example, 10 items of 64 bytes need 44 + 640 = 684 bytes. Once this passes, the reads in
    // the loop stay inside the body and need no check of their own.
    if (item_length < MinItemLength(rank_class) || need > static_cast<int64_t>(reader.length())) {
      DropShortBody("OnZhRankAns", reader.length(),
                    static_cast<size_t>(item_length < 0 ? kItemsOffset : need));
      return;
    }
  }
  const int32_t rank_kind = rank_class == kClassPercent ? 1 : rank_class == kClassAmount ? 4 : 0;
  structs::GetZhRank_ans ans;
  ans.vItem.resize(static_cast<size_t>(count));
  for (size_t i = 0; i < ans.vItem.size(); ++i) {
    structs::ZhRankItem& item = ans.vItem[i];
    // The step is the length sent by the server, so items longer than the minimum are read
    // correctly and their extra bytes skipped.
    const size_t at = kItemsOffset + i * static_cast<size_t>(item_length);
    uint32_t price = 0;
    reader.Seek(at + 24);
    reader.ReadUint32(&price);
    item.dPrice = WirePrice(price);
    // For an unknown class the item carries a price and nothing else.
    if (rank_kind == 0) continue;
    int32_t id = 0, value = 0;
    reader.Seek(at);
    reader.ReadInt32(&id);
    reader.Seek(at + (rank_kind == 1 ? 60 : 108));
    reader.ReadInt32(&value);
    item.eRankKind = rank_kind;
    item.dValue = WireSignedPrice(value) * 100;
    const structs::StkInfo stock = SecurityIDToStock(id);
    item.shtMarket = stock.market;
    item.sCode = stock.code;
  }
  structs::GetZhRank_req req;
  req.eSortType = sort_type;
  // This is the number of items received, not the number once asked for.
  req.iNum = count;
  req.eRankKind = rank_kind;
  structs::ResultMsg result;
  result.nReqId = req_id;
  DeliverAnswer<answers::ZhRank>(ans, req, result);
}

}  // namespace net
}  // namespace data_center

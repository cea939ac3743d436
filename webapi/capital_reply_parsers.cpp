/*
 * Copies named members of a parsed JSON reply into typed records. Each decoder checks the shape of
 * "data" first and returns false before it touches the record; after that check it returns true.
 * List elements are appended, so entries already in the record stay in front of the new ones.
 */
#include "webapi/capital_reply_parsers.h"

#include "webapi/json_reader.h"

namespace capital_reply {
namespace {

using webjson::GetBool;
using webjson::GetDouble;
using webjson::GetInt;
using webjson::GetWString;
using webjson::Member;

// Looks only for the presence of the four members, not their types. "followFlag" and "followId"
// are not required, so a seat without them still counts as complete.
bool HasAllFigures(const rapidjson::Value& seat) {
  for (const char* name : {"branchCode", "seatType", "onlistCount", "strengthType"}) {
    if (!Member(seat, name)) return false;
  }
  return true;
}

}  // namespace

bool DecodeCapInfoList(const rapidjson::Value& root, data_web_signal::GetCapInfoListRsp& rsp) {
  const rapidjson::Value* data = Member(root, "data");
  if (!data || !data->IsArray()) return false;
  rsp.data.reserve(data->Size());
  for (const rapidjson::Value& e : data->GetArray()) {
    data_web_signal::Cap cap;
    cap.refCapId = GetInt(e, "refCapId");
    cap.refCapName = GetWString(e, "refCapName");
    cap.updateTime = GetWString(e, "updateTime");
    cap.followFlag = GetBool(e, "followFlag");
    rsp.data.push_back(std::move(cap));
  }
  return true;
}

bool DecodeCapSeatList(const rapidjson::Value& root, data_web_signal::GetCapSeatListRsp& rsp) {
  const rapidjson::Value* data = Member(root, "data");
  if (!data) return false;
  const rapidjson::Value* list = Member(*data, "list");
  // A missing or non-array "list" is no failure: the record gains no seats, the description is
  // still read and the result is true.
  if (list && list->IsArray()) {
    rsp.list.reserve(list->Size());
    for (const rapidjson::Value& e : list->GetArray()) {
      data_web_signal::CapSeatItem seat;
      seat.branchName = GetWString(e, "branchName");
      if (HasAllFigures(e)) {
        seat.branchCode = GetInt(e, "branchCode");
        seat.seatType = GetWString(e, "seatType");
        seat.onlistCount = GetInt(e, "onlistCount");
        seat.strengthType = GetWString(e, "strengthType");
        seat.followFlag = GetBool(e, "followFlag");
        seat.followId = GetInt(e, "followId", -1);
      } else {
        // One absent figure discards the other three: a seat with branchCode 12 but no
        // "strengthType" gets -1 in all four fields. It stays in the list under its branch name,
        // so the reply's order and count hold.
        seat.branchCode = -1;
        seat.seatType = L"-1";
        seat.onlistCount = -1;
        seat.strengthType = L"-1";
      }
      rsp.list.push_back(std::move(seat));
    }
  }
  rsp.refCapDec = GetWString(*data, "refCapDec");
  return true;
}

// An empty array succeeds and adds nothing, which lets the caller tell "no stocks" from an
// unusable reply.
bool DecodeCapStockList(const rapidjson::Value& root, data_web_signal::GetCapStockListRsp& rsp) {
  const rapidjson::Value* data = Member(root, "data");
  if (!data || !data->IsArray()) return false;
  rsp.data.reserve(data->Size());
  for (const rapidjson::Value& e : data->GetArray()) {
    data_web_signal::CapStockItem stock;
    stock.stockName = GetWString(e, "stockName");
    stock.stockCode = GetWString(e, "stockCode");
    stock.stockId = GetInt(e, "stockId");
    stock.tradeDate = GetInt(e, "tradeDate");
    stock.priceChg = GetDouble(e, "priceChg");
    stock.buyAllMoney = GetDouble(e, "buyAllMoney");
    stock.waveName = GetWString(e, "waveName");
    stock.blockName = GetWString(e, "blockName");
    rsp.data.push_back(std::move(stock));
  }
  return true;
}

bool DecodeAddFollowCapSeat(const rapidjson::Value& root,
                            data_web_signal::AddFollowCapSeatRsp& rsp) {
  const rapidjson::Value* data = Member(root, "data");
  // Any other value would hand the panel an identifier that a later unfollow sends back.
  if (!data || !data->IsInt()) return false;
  // Reached for 12, but not for "12", 12.5 or 3000000000; those return false and leave rsp.data as
  // it was.
  rsp.data = data->GetInt();
  return true;
}

}  // namespace capital_reply

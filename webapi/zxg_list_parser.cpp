/*
 * Turns the server's JSON reply into one flat stock list. The entry function converts the text to
 * UTF-8, checks "status" and hands each object in "data" to ReadGroup, which filters the items and
 * appends those it takes. One running number passes through all groups, so the order continues
 * from one group to the next.
 */
#include "webapi/zxg_list_parser.h"

#include <exception>

#include <rapidjson/document.h>

#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "data_center/store/ptdb_engine.h"
#include "webapi/json_reader.h"

namespace {

// The market of a key's suffix; -1 for any other suffix (the comparison is exact).
int32_t MarketOfSuffix(const std::wstring& suffix) {
  if (suffix == L"XSHE") return 0;
  if (suffix == L"XSHG") return 1;
  if (suffix == L"BLOCK") return 8;
  return -1;
}

void ReadGroup(const rapidjson::Value& group, int32_t& next,
               std::vector<data_web_signal::ZxgServerStock>& stocks) {
  const rapidjson::Value* list = webjson::Member(group, "list");
  if (!list || !list->IsArray()) return;
  for (const rapidjson::Value& item : list->GetArray()) {
    const rapidjson::Value* key = webjson::Member(item, "stockCode");
    if (!key || !key->IsString()) continue;
    const std::vector<std::wstring> pieces =
        SplitWString(webjson::GetWString(item, "stockCode"), L".", false);
    // Without a point there is no second piece to read below. "600000.XSHG" gives the code
    // "600000" and market 1; pieces after the second are ignored.
    if (pieces.size() < 2) continue;
    const int32_t market = MarketOfSuffix(pieces[1]);
    if (market < 0) continue;
    if (!data_center::CPTDBEngine::GetInstance()->IsStockCodeExist(
            static_cast<int16_t>(market), WideToAnsi(pieces[0]))) {
      continue;
    }
    if (!webjson::Member(item, "groupId")) continue;
    data_web_signal::ZxgServerStock stock;
    stock.order = next;
    stock.order2 = next;
    stock.groupId = webjson::GetInt(item, "groupId");
    stock.code = pieces[0];
    stock.market = market;
    stocks.push_back(std::move(stock));
    // Advances only for a stock that was taken: if the second of three items is skipped, the other
    // two get 1 and 2, without a gap.
    ++next;
  }
}

}  // namespace

bool ParseZxgListReply(const std::wstring& reply,
                       std::vector<data_web_signal::ZxgServerStock>& stocks,
                       std::wstring& status) {
  stocks.clear();
  status.clear();
  try {
    rapidjson::Document doc;
    const std::string text = WideToUtf8(reply);
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) return false;
    const rapidjson::Value* value = webjson::Member(doc, "status");
    if (!value || !value->IsString()) return false;
    status = webjson::GetWString(doc, "status");
    if (status != L"1") return true;
    const rapidjson::Value* data = webjson::Member(doc, "data");
    // Status "1" without a "data" array counts as an empty list, not as a failure.
    if (!data || !data->IsArray()) return true;
    int32_t next = 1;
    for (const rapidjson::Value& group : data->GetArray()) {
      if (group.IsObject()) ReadGroup(group, next, stocks);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

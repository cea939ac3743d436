/*
 * Turns the day-list, monthly-position and checksum replies into records. The JSON decoders look
 * up their array and append to the caller's reply record, leaving it as it was when the array is
 * missing; the day lists share one append helper and are then sorted where the caller needs order.
 * The checksum reader works on XML instead and reports through its result which element was
 * missing.
 */
#include "webapi/daylists_reply_parsers.h"

#include <algorithm>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "base/text/encoding.h"
#include "webapi/json_reader.h"

namespace daylists_replies {
namespace {

// A day given as a JSON integer; anything else reads 0.
int32_t DayOf(const rapidjson::Value& value) { return value.IsInt() ? value.GetInt() : 0; }

// Adds to the list without clearing it. An element that is no integer keeps its place as 0, so the
// list grows by exactly the array's size.
void AppendDays(const rapidjson::Value* days, data_web_signal::GetDayListRsp& rsp) {
  if (!days || !days->IsArray()) return;
  rsp.dateList.reserve(days->Size());
  for (const rapidjson::Value& day : days->GetArray()) rsp.dateList.push_back(DayOf(day));
}

}  // namespace

Md5Document ReadDateFileMd5(const std::wstring& reply, std::wstring* md5) {
  // A byte-order mark has no ANSI form; it would reach the parser as "?".
  const size_t start = !reply.empty() && reply[0] == L'\xFEFF' ? 1 : 0;
  const std::string text = WideToAnsi(reply.substr(start));
  // rapidxml parses in place: it writes into the text, needs a closing zero, and its nodes point
  // into this buffer. The buffer therefore has one extra byte and must live until the value has
  // been copied out.
  std::vector<char> buffer(text.size() + 1, '\0');
  std::copy(text.begin(), text.end(), buffer.begin());
  rapidxml::xml_document<char> doc;
  doc.parse<0>(buffer.data());
  const rapidxml::xml_node<char>* root = doc.first_node("HeroTradeDate");
  // In this case and the next |*md5| is left untouched, so the caller has to check the result
  // before using it.
  if (!root) return Md5Document::kOtherRoot;
  const rapidxml::xml_node<char>* node = root->first_node("md5");
  if (!node) return Md5Document::kNoMd5;
  *md5 = AnsiToWide(std::string(node->value(), node->value_size()));
  return Md5Document::kFound;
}

void DecodeExecDayList(const rapidjson::Value& root, data_web_signal::GetDayListRsp& rsp) {
  AppendDays(webjson::Member(root, "data"), rsp);
  // Sorting covers the whole list, and zeros from unreadable elements come first: [20240105, "x",
  // 20240102] ends as 0, 20240102, 20240105.
  std::sort(rsp.dateList.begin(), rsp.dateList.end());
}

void DecodeSearchServerDayList(const rapidjson::Value& root, bool sorted,
                               data_web_signal::GetDayListRsp& rsp) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  // The nested lookup dereferences |data|, so its absence has to be caught first.
  if (!data) return;
  AppendDays(webjson::Member(*data, "dateList"), rsp);
  if (sorted) std::sort(rsp.dateList.begin(), rsp.dateList.end());
}

void DecodeMFlowDayList(const rapidjson::Value& root, data_web_signal::GetDayListRsp& rsp) {
  AppendDays(webjson::Member(root, "data"), rsp);
  std::sort(rsp.dateList.begin(), rsp.dateList.end());
}

void DecodeExecPerMonthPosition(const rapidjson::Value& root,
                                data_web_signal::GetExecPerMonthPositionRsp& rsp) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  if (!data || !data->IsArray()) return;
  // Entries keep the reply's order; unlike the day lists they are not sorted by day.
  for (const rapidjson::Value& element : data->GetArray()) {
    data_web_signal::ExecPerMonthPositionItem item;
    item.incrNum = webjson::GetInt(element, "incrNum");
    item.decrNum = webjson::GetInt(element, "decrNum");
    item.incrRatio = webjson::GetDouble(element, "incrRatio");
    item.decrRatio = webjson::GetDouble(element, "decrRatio");
    item.lastTradeDay = webjson::GetInt(element, "lastTradeDay");
    rsp.data.push_back(item);
  }
}

}  // namespace daylists_replies

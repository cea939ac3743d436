/*
 * Decodes two private-fund replies. The change-date file holds two text lists that
 * AddSmChangeMarks merges into one map by date, so both end up in the same mark; the change-detail
 * reply is sorted into four lists by holding status. Both add to the record they are given.
 */
#include "webapi/smchange_reply_parsers.h"

#include <cstring>
#include <vector>

#include "base/text/string_util.h"
#include "webapi/json_reader.h"
#include "webapi/number_text.h"

namespace smchange_reply {

void AddSmChangeMarks(const std::string& list, int32_t flag,
                      std::map<int32_t, data_web_signal::SmChangeMark>& marks) {
  for (const std::string& piece : SplitString(list, ",", false)) {
    const std::vector<std::string> parts = SplitString(piece, "-", false);
    if (parts.size() < 3) continue;
    // Creates the mark on a date's first appearance and finds it again later. With flag 1,
    // "20240105-120-1-30" gives date 20240105, value 120, bull number 1 and parameter 30.
    data_web_signal::SmChangeMark& mark = marks[StoiNoThrow(parts[0])];
    // Combined with OR so that a date found in both lists ends with 3.
    mark.flags |= flag;
    const int32_t value = StoiNoThrow(parts[1]);
    // Once non-zero the number stays, so the list decoded first takes precedence.
    if (mark.bullFlag == 0) mark.bullFlag = StoiNoThrow(parts[2]);
    const bool has_param = parts.size() == 4 && parts[3] != "null";
    if (flag == 1) {
      mark.newAndAddValue = value;
      if (has_param) mark.newAndAddParam = StoiNoThrow(parts[3]);
    } else {
      mark.decrAndQuitValue = value;
      if (has_param) mark.decrAndQuitParam = StoiNoThrow(parts[3]);
    }
  }
}

void DecodeSmChangeMarks(const rapidjson::Value& root, data_web_signal::GetSmChangeDateRsp& rsp) {
  // An absent list is skipped, and the other one is still read.
  if (webjson::Member(root, "newAndAdd"))
    AddSmChangeMarks(webjson::GetAnsiString(root, "newAndAdd"), 1, rsp.changeMarks);
  if (webjson::Member(root, "decrAndQuit"))
    AddSmChangeMarks(webjson::GetAnsiString(root, "decrAndQuit"), 2, rsp.changeMarks);
}

void DecodeSmChangeDetail(const rapidjson::Value& root,
                          data_web_signal::GetSmChangeDetailRsp& rsp) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  if (!data || !data->IsArray()) return;
  for (const rapidjson::Value& e : data->GetArray()) {
    // The status must be JSON text: a number 1 is skipped, as is any text other than "1" to "4".
    const rapidjson::Value* status = webjson::Member(e, "holdingStatus");
    if (!status || !status->IsString()) continue;
    const char* text = status->GetString();
    std::vector<data_web_signal::SmChangeDetailItem>* list = nullptr;
    if (std::strcmp(text, "1") == 0) list = &rsp.status1;
    else if (std::strcmp(text, "2") == 0) list = &rsp.status2;
    else if (std::strcmp(text, "3") == 0) list = &rsp.status3;
    else if (std::strcmp(text, "4") == 0) list = &rsp.status4;
    if (!list) continue;
    data_web_signal::SmChangeDetailItem item;
    item.holderName = webjson::GetAnsiString(e, "holderName");
    // Read as a number and reduced to a flag, so any non-zero value counts as true.
    item.bullFlag = webjson::GetDouble(e, "bullFlag") != 0;
    item.changeVolume = webjson::GetDouble(e, "changeVolume");
    item.holdVolume = webjson::GetDouble(e, "holdVolume");
    item.declareDateInt = webjson::GetAnsiString(e, "declareDateInt");
    item.endDateInt = webjson::GetAnsiString(e, "endDateInt");
    item.holderId = webjson::GetWString(e, "holderId");
    list->push_back(std::move(item));
  }
}

}  // namespace smchange_reply

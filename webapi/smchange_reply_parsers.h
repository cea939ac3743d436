// Decoders of the private-fund change-date file and of the change-detail reply.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "webapi/web_records.h"

namespace smchange_reply {

// Adds the marks of |list| ("date-value-bull[-parameter]" pieces separated by ",") to |marks|:
// |flag| is 1 for the "newAndAdd" list and 2 for "decrAndQuit". Pieces of fewer than three
// parts are skipped; a parameter is read only from a piece of exactly four parts that is not
// "null"; a later piece of a date overwrites its value and parameter.
void AddSmChangeMarks(const std::string& list, int32_t flag,
                      std::map<int32_t, data_web_signal::SmChangeMark>& marks);

// Both lists of a parsed change-date file into |rsp|.changeMarks.
void DecodeSmChangeMarks(const rapidjson::Value& root, data_web_signal::GetSmChangeDateRsp& rsp);

// The elements of "data" (which the step checked to be an array) sorted into the four lists by
// their "holdingStatus" text, in reply order; any other status skips the element.
void DecodeSmChangeDetail(const rapidjson::Value& root, data_web_signal::GetSmChangeDetailRsp& rsp);

}  // namespace smchange_reply

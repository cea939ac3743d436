// The readers of the gene-extraction, chart-pattern, stock-pool and tactics replies: each fills
// the fields of its record from a reply the step frame has already accepted ("status" and
// "data" checked). A reader may throw on a malformed reply (the frame turns that into flag 0);
// entries read before the throw stay in the record.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <string>
#include <vector>

#include <json/value.h>
#include <rapidjson/document.h>

#include "data_center/structs/records.h"
#include "webapi/web_records.h"

namespace gene_patterns {

// Securities packed as identifiers separated by "," (ANSI text), each read as atoi reads it.
// Empty pieces name no security and are skipped, so a trailing "," adds nothing.
std::vector<data_center::structs::StkInfo> ReadSecurityIdList(const std::string& text);

// Replies in the ANSI form, read by jsoncpp.
void ReadGeneExtract(const Json::Value& root, data_web_signal::GetGeneExtractRsp& rsp);
void ReadPoineerBlock(const Json::Value& root, data_web_signal::GetPoineerBlockRsp& rsp);
void ReadPoineerStock(const Json::Value& root, data_web_signal::GetPoineerStockRsp& rsp);

// Replies read by RapidJSON.
void ReadShapeGroupStat(const rapidjson::Value& root, data_web_signal::GetShapeGroupStatRsp& rsp);
void ReadShapeStockList(const rapidjson::Value& root, data_web_signal::GetShapeStockListRsp& rsp);
void ReadMultiSignalStockList(const rapidjson::Value& root,
                              data_web_signal::GetMultiSignalStockListRsp& rsp);
void ReadStockShapeList(const rapidjson::Value& root, data_web_signal::GetStockShapeListRsp& rsp);
void ReadDynamicStock(const rapidjson::Value& root, data_web_signal::GetDynamicStockRsp& rsp);
void ReadMassStrategyCount(const rapidjson::Value& root,
                           data_web_signal::GetMassStrategyCountRsp& rsp);
void ReadMassStrategyStock(const rapidjson::Value& root,
                           data_web_signal::GetMassStrategyStockRsp& rsp);
void ReadThreeFlowersStock(const rapidjson::Value& root,
                           data_web_signal::GetThreeFlowersStockRsp& rsp);
void ReadIndexTactics(const rapidjson::Value& root, data_web_signal::GetIndexTacticsRsp& rsp);
void ReadTacticsSearch(const rapidjson::Value& root, data_web_signal::GetIndexTacticsRsp& rsp);
void ReadIndexSignalPool(const rapidjson::Value& root,
                         data_web_signal::GetIndexSignalPoolRsp& rsp);

}  // namespace gene_patterns

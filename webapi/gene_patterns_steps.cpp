// The worker steps of the gene-extraction, chart-pattern, stock-pool and tactics pages. All of
// them deliver every outcome, take the number 1 as "status" and drop caught exceptions without
// a log line.
#include "webapi/data_web.h"
#include "webapi/gene_patterns_reply_parsers.h"
#include "webapi/step_rules.h"
#include "webapi/worker_step.h"

namespace {

using webstep::DataRule;
using webstep::StepRule;
using namespace data_web_signal;

// Fixes the status rule for the whole page group, so a step chooses only its name, the post flag
// and the data rule. A step that names no data rule gets kPresent; those whose reader is handed an
// array pass kArray.
StepRule Rule(const char* name, bool post, DataRule data = DataRule::kPresent) {
  return webstep::MakeRule(name, webstep::StatusRule::kNumberOne, data, post);
}

}  // namespace

// Goes through RunAnsiStep because ReadGeneExtract takes a Json::Value. The RapidJSON readers go
// through RunStep, so moving a reader from one library to the other means changing the frame call
// here as well.
void DataWeb::DoGetGeneExtract(const HttpRequestInfo& request) {
  // Built on the first call and shared by every later one, so it may hold nothing that depends on
  // the request. C++ makes the first initialisation of a local static safe across threads.
  static const StepRule rule = Rule("DataWeb::DoGetGeneExtract", true);
  // The callback keeps a raw pointer to this DataWeb, which therefore has to stay alive until the
  // step has delivered.
  webstep::RunAnsiStep<GetGeneExtractRsp>(
      rule, request, &gene_patterns::ReadGeneExtract,
      [this](int ok, const GetGeneExtractRsp& rsp) { DeliverGetGeneExtract(ok, rsp); });
}

void DataWeb::DoGetShapeGroupStat(const HttpRequestInfo& request) {
  // This step and DoGetShapeStockList pass false for post; the other steps here pass true.
  static const StepRule rule = Rule("DataWeb::DoGetShapeGroupStat", false);
  webstep::RunStep<GetShapeGroupStatRsp>(
      rule, request, &gene_patterns::ReadShapeGroupStat,
      [this](int ok, const GetShapeGroupStatRsp& rsp) { DeliverGetShapeGroupStat(ok, rsp); });
}

void DataWeb::DoGetShapeStockList(const HttpRequestInfo& request) {
  static const StepRule rule = Rule("DataWeb::DoGetShapeStockList", false);
  webstep::RunStep<GetShapeStockListRsp>(
      rule, request, &gene_patterns::ReadShapeStockList,
      [this](int ok, const GetShapeStockListRsp& rsp) { DeliverGetShapeStockList(ok, rsp); });
}

void DataWeb::DoGetMultiSignalStockList(const HttpRequestInfo& request) {
  static const StepRule rule = Rule("DataWeb::DoGetMultiSignalStockList", true);
  webstep::RunStep<GetMultiSignalStockListRsp>(
      rule, request, &gene_patterns::ReadMultiSignalStockList,
      [this](int ok, const GetMultiSignalStockListRsp& rsp) {
        // With flag 0 the record may still hold the entries read before a reader threw, so a
        // receiver has to look at ok before it trusts the list to be whole.
        DeliverGetMultiSignalStockList(ok, rsp);
      });
}

void DataWeb::DoGetStockShapeList(const HttpRequestInfo& request) {
  static const StepRule rule = Rule("DataWeb::DoGetStockShapeList", true);
  webstep::RunStep<GetStockShapeListRsp>(
      rule, request, &gene_patterns::ReadStockShapeList,
      [this](int ok, const GetStockShapeListRsp& rsp) { DeliverGetStockShapeList(ok, rsp); });
}

void DataWeb::DoGetDynamicStock(const HttpRequestInfo& request) {
  static const StepRule rule = Rule("DataWeb::DoGetDynamicStock", true);
  webstep::RunStep<GetDynamicStockRsp>(
      rule, request, &gene_patterns::ReadDynamicStock,
      [this](int ok, const GetDynamicStockRsp& rsp) { DeliverGetDynamicStock(ok, rsp); });
}

void DataWeb::DoGetPoineerBlock(const HttpRequestInfo& request) {
  static const StepRule rule = Rule("DataWeb::DoGetPoineerBlock", true);
  // The block and stock readers of this pair both take jsoncpp values, hence the ANSI frame, as
  // for the gene extraction.
  webstep::RunAnsiStep<GetPoineerBlockRsp>(
      rule, request, &gene_patterns::ReadPoineerBlock,
      [this](int ok, const GetPoineerBlockRsp& rsp) { DeliverGetPoineerBlock(ok, rsp); });
}

void DataWeb::DoGetPoineerStock(const HttpRequestInfo& request) {
  static const StepRule rule = Rule("DataWeb::DoGetPoineerStock", true);
  webstep::RunAnsiStep<GetPoineerStockRsp>(
      rule, request, &gene_patterns::ReadPoineerStock,
      [this](int ok, const GetPoineerStockRsp& rsp) { DeliverGetPoineerStock(ok, rsp); });
}

void DataWeb::DoGetMassStrategyCount(const HttpRequestInfo& request) {
  // Asks for an array under "data", where the default rule asks only that "data" be there. The
  // matching stock step below keeps the default, so the two rules are not interchangeable.
  static const StepRule rule = Rule("DataWeb::DoGetMassStrategyCount", true, DataRule::kArray);
  webstep::RunStep<GetMassStrategyCountRsp>(
      rule, request, &gene_patterns::ReadMassStrategyCount,
      [this](int ok, const GetMassStrategyCountRsp& rsp) { DeliverGetMassStrategyCount(ok, rsp); });
}

void DataWeb::DoGetMassStrategyStock(const HttpRequestInfo& request) {
  static const StepRule rule = Rule("DataWeb::DoGetMassStrategyStock", true);
  webstep::RunStep<GetMassStrategyStockRsp>(
      rule, request, &gene_patterns::ReadMassStrategyStock,
      [this](int ok, const GetMassStrategyStockRsp& rsp) { DeliverGetMassStrategyStock(ok, rsp); });
}

void DataWeb::DoGetThreeFlowersStock(const HttpRequestInfo& request) {
  static const StepRule rule = Rule("DataWeb::DoGetThreeFlowersStock", true);
  webstep::RunStep<GetThreeFlowersStockRsp>(
      rule, request, &gene_patterns::ReadThreeFlowersStock,
      [this](int ok, const GetThreeFlowersStockRsp& rsp) { DeliverGetThreeFlowersStock(ok, rsp); });
}

void DataWeb::DoGetIndexTactics(const HttpRequestInfo& request) {
  static const StepRule rule = Rule("DataWeb::DoGetIndexTactics", true, DataRule::kArray);
  webstep::RunStep<GetIndexTacticsRsp>(
      rule, request, &gene_patterns::ReadIndexTactics,
      [this](int ok, const GetIndexTacticsRsp& rsp) { DeliverGetIndexTactics(ok, rsp); });
}

// The same record as the tactics list, on its own signal.
void DataWeb::DoGetTacticsSearch(const HttpRequestInfo& request) {
  static const StepRule rule = Rule("DataWeb::DoGetTacticsSearch", true, DataRule::kArray);
  // ReadTacticsSearch and ReadIndexTactics have the same signature and fill the same record type,
  // so the compiler would accept either one here. The reader and the Deliver call must both be the
  // search ones, or the result goes out on the wrong signal or is read by the wrong rules.
  webstep::RunStep<GetIndexTacticsRsp>(
      rule, request, &gene_patterns::ReadTacticsSearch,
      [this](int ok, const GetIndexTacticsRsp& rsp) { DeliverGetTacticsSearch(ok, rsp); });
}

void DataWeb::DoGetIndexSignalPool(const HttpRequestInfo& request) {
  // The array rule is checked by the frame before ReadIndexSignalPool runs, as it is for the
  // tactics list and search.
  static const StepRule rule = Rule("DataWeb::DoGetIndexSignalPool", true, DataRule::kArray);
  webstep::RunStep<GetIndexSignalPoolRsp>(
      rule, request, &gene_patterns::ReadIndexSignalPool,
      [this](int ok, const GetIndexSignalPoolRsp& rsp) { DeliverGetIndexSignalPool(ok, rsp); });
}

// libFuzzer entry for the web reply decoders, one table row per decoder. The first byte picks
// the row, the rest is the reply text. A row with a step rule decodes only a reply its step
// would hand on (parsed as JSON, accepted by the rule), as the worker step does; the text
// parsers (login phase, md5 XML) take the reply whole. Decoders may throw (the step catches
// that and delivers flag 0); nothing may read out of bounds or meet undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>
#include <rapidjson/document.h>

#include "base/text/encoding.h"
#include "webapi/capital_reply_parsers.h"
#include "webapi/daylists_reply_parsers.h"
#include "webapi/funds_compare_reply_parsers.h"
#include "webapi/gene_patterns_reply_parsers.h"
#include "webapi/holders_reply_parsers.h"
#include "webapi/lhb_reply_parsers.h"
#include "webapi/like_reply_parsers.h"
#include "webapi/login_reply_parsers.h"
#include "webapi/permissions_reply_parsers.h"
#include "webapi/smchange_reply_parsers.h"
#include "webapi/step_rules.h"
#include "webapi/stockconnect_reply_parsers.h"
#include "webapi/strategy_reply_parsers.h"
#include "webapi/threestar_reply_parsers.h"
#include "webapi/version_reply_parser.h"
#include "webapi/worker_step.h"

namespace {

using webstep::DataRule;
using webstep::MakeRule;
using webstep::StatusRule;
using webstep::StepRule;

// Pairs a step rule with a decoder whose record type is hidden inside the closure, so decoders for
// different records fit in one vector. Decode doesn't test the rule itself: the entry point must
// call webstep::Accepts first, or a decoder meets replies its step would have refused.
struct Row {
  StepRule rule;
  // Gets the parsed root and keeps the filled record to itself. The record is dropped on return,
  // so a row shows how a decoder behaves on an input, not whether the values it read are right.
  std::function<void(const rapidjson::Value&)> decode;
};

// Takes the rule from the holders form itself instead of repeating it here, so a rule changed in
// the form is followed by this table.
template <class Record>
Row Form(const holders::ReplyForm<Record>& form) {
  // The init-capture copies the decoder out of the form. The closure lives as long as the table,
  // so it must not hold a reference to the form it was built from.
  return {form.rule, [decode = form.decode](const rapidjson::Value& root) {
            // A fresh record for each input keeps one run from influencing the next, so a failing
            // input can be repeated on its own.
            Record rsp;
            decode(root, rsp);
          }};
}

// For decoders that return nothing. The caller names Record, and a decoder that takes another
// record type doesn't compile. Status and data have to repeat what the worker step uses: ReadSDCJG
// is listed with kTextOne and kObject, as in DataWeb::DoGetSDCJG. A looser rule here would report
// failures the step can't meet, and a stricter one would hide some it can.
template <class Record>
Row R(StatusRule status, DataRule data, void (*decode)(const rapidjson::Value&, Record&)) {
  return {MakeRule("fuzz", status, data), [decode](const rapidjson::Value& root) {
            Record rsp;
            decode(root, rsp);
          }};
}

// The same for decoders that return bool. It needs its own template because a pointer to a
// function returning bool doesn't convert to one returning void. The result is ignored, since both
// true and false are valid outcomes for arbitrary input.
template <class Record>
Row B(StatusRule status, DataRule data, bool (*decode)(const rapidjson::Value&, Record&)) {
  return {MakeRule("fuzz", status, data), [decode](const rapidjson::Value& root) {
            Record rsp;
            decode(root, rsp);
          }};
}

// A row is found by its position, so inserting or removing one changes which decoder a saved input
// reaches. The text rows are numbered after these and shift too.
const std::vector<Row>& JsonRows() {
  namespace s = data_web_signal;
  // Built on the first call and reused for later inputs, which spares rebuilding the closures on
  // every run.
  static const std::vector<Row> rows = {
      B<s::GetCapInfoListRsp>(StatusRule::kNumberOne, DataRule::kNone, &capital_reply::DecodeCapInfoList),
      B<s::GetCapSeatListRsp>(StatusRule::kNumberOne, DataRule::kNone, &capital_reply::DecodeCapSeatList),
      B<s::GetCapStockListRsp>(StatusRule::kNumberOne, DataRule::kNone, &capital_reply::DecodeCapStockList),
      B<s::AddFollowCapSeatRsp>(StatusRule::kNumberOne, DataRule::kNone, &capital_reply::DecodeAddFollowCapSeat),
      R<s::GetDayListRsp>(StatusRule::kTextOne, DataRule::kArray, &daylists_replies::DecodeExecDayList),
      R<s::GetDayListRsp>(StatusRule::kNumberOne, DataRule::kPresent, &daylists_replies::DecodeMFlowDayList),
      {MakeRule("fuzz", StatusRule::kNumberOne, DataRule::kPresent),
       [](const rapidjson::Value& root) {
         // This decoder takes an extra bool between root and record, which doesn't fit the pointer
         // type R accepts, so the row is written by hand. It always passes true.
         s::GetDayListRsp rsp;
         daylists_replies::DecodeSearchServerDayList(root, true, rsp);
       }},
      R<s::GetExecPerMonthPositionRsp>(StatusRule::kTextOne, DataRule::kArray,
                                       &daylists_replies::DecodeExecPerMonthPosition),
      R<s::GetNetValMinuteRsp>(StatusRule::kTextOne, DataRule::kNone, &funds_compare::ReadNetValMinute),
      R<s::GetSnFundSouthDataRsp>(StatusRule::kTextOne, DataRule::kNone, &funds_compare::ReadSnFundSouthInfo),
      R<s::GetSnFundDataRsp>(StatusRule::kTextOne, DataRule::kNone, &funds_compare::ReadSnFundDataInfo),
      R<s::GetSDCJGRsp>(StatusRule::kTextOne, DataRule::kObject, &funds_compare::ReadSDCJG),
      R<s::GetBlockConstituentStockHotRsp>(StatusRule::kAny, DataRule::kNone,
                                           &funds_compare::ReadBlockConstituentStockHot),
      R<s::GetBlockTrendCommentRsp>(StatusRule::kAny, DataRule::kNone, &funds_compare::ReadBlockTrendComment),
      {MakeRule("fuzz", StatusRule::kAny, DataRule::kNone),
       [](const rapidjson::Value& root) {
         // The two identifiers stand in for the pair a window would ask about. They are fixed, so
         // an input has to carry 100600000 or 200000001 as its "stockId" for its rows to be filed
         // under a security. The bool is dropped here, while DataWeb::DoGetStockCompare turns a
         // false into flag 0.
         s::GetStockCompareRsp rsp;
         funds_compare::ReadStockCompare(root, 100600000, 200000001, rsp);
       }},
      R<s::GetShapeGroupStatRsp>(StatusRule::kNumberOne, DataRule::kNone, &gene_patterns::ReadShapeGroupStat),
      R<s::GetShapeStockListRsp>(StatusRule::kNumberOne, DataRule::kNone, &gene_patterns::ReadShapeStockList),
      R<s::GetMultiSignalStockListRsp>(StatusRule::kNumberOne, DataRule::kNone,
                                       &gene_patterns::ReadMultiSignalStockList),
      R<s::GetStockShapeListRsp>(StatusRule::kNumberOne, DataRule::kNone, &gene_patterns::ReadStockShapeList),
      R<s::GetDynamicStockRsp>(StatusRule::kNumberOne, DataRule::kNone, &gene_patterns::ReadDynamicStock),
      R<s::GetMassStrategyCountRsp>(StatusRule::kNumberOne, DataRule::kArray, &gene_patterns::ReadMassStrategyCount),
      R<s::GetMassStrategyStockRsp>(StatusRule::kNumberOne, DataRule::kNone, &gene_patterns::ReadMassStrategyStock),
      R<s::GetThreeFlowersStockRsp>(StatusRule::kNumberOne, DataRule::kNone, &gene_patterns::ReadThreeFlowersStock),
      R<s::GetIndexTacticsRsp>(StatusRule::kNumberOne, DataRule::kArray, &gene_patterns::ReadIndexTactics),
      R<s::GetIndexTacticsRsp>(StatusRule::kNumberOne, DataRule::kArray, &gene_patterns::ReadTacticsSearch),
      R<s::GetIndexSignalPoolRsp>(StatusRule::kNumberOne, DataRule::kArray, &gene_patterns::ReadIndexSignalPool),
      R<s::GetLhbLastestOnListStockInfoRsp>(StatusRule::kTextOrNumberOne, DataRule::kNone, &lhb::DecodeStockInfo),
      R<s::GetLhbLastestOnListStockRsp>(StatusRule::kNumberOne, DataRule::kArray, &lhb::DecodeLatestStocks),
      R<s::GetLhbLastestOnListStockBranchRsp>(StatusRule::kNumberOne, DataRule::kNone, &lhb::DecodeStockBranches),
      R<s::GetLhbHeroBranchStatRsp>(StatusRule::kNumberOne, DataRule::kNone, &lhb::DecodeHeroBranchStat),
      R<s::GetLhbBranchSeatStockRsp>(StatusRule::kTextOne, DataRule::kNone, &lhb::DecodeBranchSummary),
      B<s::GetLhbStockSeatStockRsp>(StatusRule::kTextOne, DataRule::kNone, &lhb::DecodeStockSummary),
      R<s::GetAddLikeRsp>(StatusRule::kTextOne, DataRule::kNone, &like_replies::DecodeAddLike),
      R<s::GetDelLikeRsp>(StatusRule::kTextOne, DataRule::kNone, &like_replies::DecodeDelLike),
      R<s::GetLikeListRsp>(StatusRule::kTextOne, DataRule::kNone, &like_replies::DecodeLikeList),
      R<s::GetExecListRsp>(StatusRule::kTextOne, DataRule::kNone, &like_replies::DecodeExecList),
      R<s::UserCommandPermissionRsp>(StatusRule::kTextOne, DataRule::kPresent, &permissions::DecodeCommandPermissions),
      R<s::GetFunctionExplainInfoRsp>(StatusRule::kTextOne, DataRule::kPresent, &permissions::DecodeFunctionExplain),
      R<s::GetSmChangeDateRsp>(StatusRule::kAny, DataRule::kNone, &smchange_reply::DecodeSmChangeMarks),
      R<s::GetSmChangeDetailRsp>(StatusRule::kAny, DataRule::kArray, &smchange_reply::DecodeSmChangeDetail),
      R<s::GetHSGTZBRsp>(StatusRule::kTextOne, DataRule::kNone, &stockconnect_replies::DecodeHSGTZB),
      R<s::GetHSGTMoneyRsp>(StatusRule::kTextOne, DataRule::kNone, &stockconnect_replies::DecodeHSGTMoney),
      R<s::GetStaffStockRsp>(StatusRule::kTextOne, DataRule::kPresent, &stockconnect_replies::DecodeStaffStock),
      B<s::SetMineMonitorWarningRsp>(StatusRule::kNumberOne, DataRule::kPresent,
                                     &stockconnect_replies::DecodeMineMonitorWarning),
      R<s::GetJueceStockSearchResultRsp>(StatusRule::kTextOne, DataRule::kNone, &strategy_replies::DecodeStockPoolSearch),
      R<s::GetGsclArticleTagStockRsp>(StatusRule::kTextOne, DataRule::kPresent, &strategy_replies::DecodeArticleTagStock),
      R<s::GetStockRadarRsp>(StatusRule::kAny, DataRule::kNone, &strategy_replies::DecodeStockRadar),
      R<s::GetLeadingBlockRsp>(StatusRule::kAny, DataRule::kNone, &strategy_replies::DecodeLeadingBlock),
      R<s::GetBullStockStyleRsp>(StatusRule::kAny, DataRule::kNone, &strategy_replies::DecodeBullStockStyle),
      R<s::GetThreeStarDetailRsp>(StatusRule::kNumberOne, DataRule::kNone, &threestar_reply::DecodeThreeStarDetail),
      R<s::GetThreeStarConditionRsp>(StatusRule::kNumberOne, DataRule::kNone,
                                     &threestar_reply::DecodeThreeStarConditions),
      {MakeRule("fuzz", StatusRule::kAny, DataRule::kNone),
       [](const rapidjson::Value& root) {
         // The reader writes through pointers to separate values instead of filling a record, so
         // the row supplies locals for them. The code starts at 0 and so has a defined value even
         // if the reader leaves it alone.
         std::string version;
         int64_t code = 0;
         version_check::ReadServerVersion(root, &version, &code);
       }},
      Form(holders::Top10HoldersForm()), Form(holders::BaseInfoForm()), Form(holders::LastPositionForm()),
      Form(holders::TradeRecordForm()), Form(holders::SeasonsForm()), Form(holders::AddAttentionForm()),
      Form(holders::DelAttentionForm()), Form(holders::ChangeZbDataForm()), Form(holders::BullListForm()),
      Form(holders::AttentionOrgListForm()), Form(holders::DataPageListForm()),
      Form(holders::SeriesRelaPageListForm()), Form(holders::HoldRecordListForm()),
      Form(holders::JointOperationListForm()), Form(holders::EndDateListForm()),
      Form(holders::AttentionStockListForm()), Form(holders::PeriodStatsListForm()), Form(holders::RobberyForm()),
      Form(holders::HoldStatsListForm()), Form(holders::ReturnInvestListForm()),
  };
  return rows;
}

// The replies read in the ANSI form (jsoncpp) and the text parsers, which take the reply whole.
const std::vector<std::function<void(const std::wstring&)>>& TextRows() {
  namespace s = data_web_signal;
  // These rows carry no rule: each parser gets the whole text, including text that isn't well
  // formed, and has to do its own checking. As with the JSON rows, the position decides which
  // input reaches which parser.
  static const std::vector<std::function<void(const std::wstring&)>> rows = {
      [](const std::wstring& reply) {
        std::vector<s::ZxgServerStock> list;
        std::wstring status;
        ParseZxgListReply(reply, list, status);
      },
      [](const std::wstring& reply) {
        std::vector<ZbListEntry> list;
        ParseAllZbListReply(reply, list);
      },
      [](const std::wstring& reply) {
        std::string user, password, message;
        ParseSimulatedTradeUserInfoReply(reply, user, password, message);
      },
      [](const std::wstring& reply) {
        s::BannerItem banner;
        ParseLoginBannerReply(reply, banner);
      },
      [](const std::wstring& reply) {
        std::vector<s::BannerItem> banners;
        // Set before the call so that the flag has a defined value if the parser returns early.
        bool start = false;
        ParseExitBannerReply(reply, banners, start);
      },
      [](const std::wstring& reply) {
        std::string status;
        ParseSendPhoneAuthCodeReply(reply, status);
      },
      [](const std::wstring& reply) {
        LoginUserRecord user;
        std::string message;
        ParseLoginReply(reply, user, message);
      },
      [](const std::wstring& reply) {
        std::wstring md5;
        std::string error;
        lhb::DecodeMd5Reply(reply, &md5, &error);
      },
      [](const std::wstring& reply) {
        // The ANSI JSON form, as the steps read it.
        const std::string text = WideToAnsi(reply);
        Json::Value root;
        Json::Reader reader;
        // Text that jsoncpp refuses ends the row before any of the four readers runs. The last
        // argument makes the parser collect comments as well, so that part of jsoncpp is run too.
        if (!reader.parse(text, root, true)) return;
        // One parsed root serves four readers, so a single input can exercise all of them. The
        // bound and the switch belong together: 0 to 2 have their own case and 3 falls to the
        // default. A higher bound without a new case would only run the default again.
        for (int i = 0; i < 4; ++i) {
          // The try stands inside the loop so that a throw from one reader doesn't keep the later
          // ones from running. With {"data":{"summary":1}} ReadGeneExtract throws when it looks up
          // a key in the number 1, yet ReadPoineerBlock still runs and finds no "blockIds".
          try {
            switch (i) {
              case 0: { s::GetGeneExtractRsp r; gene_patterns::ReadGeneExtract(root, r); break; }
              case 1: { s::GetPoineerBlockRsp r; gene_patterns::ReadPoineerBlock(root, r); break; }
              case 2: { s::GetPoineerStockRsp r; gene_patterns::ReadPoineerStock(root, r); break; }
              default: { s::GetJueceStockSearchResultRsp r; strategy_replies::DecodeJrfkSearch(root, r); break; }
            }
          } catch (const std::exception&) {
          }
        }
      },
  };
  return rows;
}

}  // namespace

// Picks a row from the first byte, then either parses, checks the rule and decodes, or hands the
// text to a text parser. Exceptions derived from std::exception count as a normal end. Anything
// else that escapes, a crash or a sanitizer report is a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte is needed to choose the row. An input of exactly one byte goes on with an empty
  // reply.
  if (size < 1) return 0;
  const auto& json = JsonRows();
  const auto& text = TextRows();
  // JSON rows come first, text rows after them. With 72 JSON and 9 text rows, byte 5 picks JSON
  // row 5, byte 75 picks text row 3, and byte 81 wraps round to JSON row 0. One byte reaches at
  // most 256 rows, so a longer table would need a wider selector.
  const size_t row = data[0] % (json.size() + text.size());
  const std::string utf8(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    if (row < json.size()) {
      // The document owns the values the decoder reads by reference, so it has to stay alive until
      // decode returns.
      rapidjson::Document root;
      if (root.Parse(utf8.c_str(), utf8.size()).HasParseError()) return 0;
      // Holds each decoder only to the replies its rule lets through. ReadMassStrategyCount, for
      // instance, is listed with DataRule::kArray, the kind of "data" it walks.
      if (!webstep::Accepts(json[row].rule, root)) return 0;
      json[row].decode(root);
    } else {
      // Taking off the number of JSON rows turns the common row number into an index of the text
      // table: 75 - 72 = 3. The parsers take wide text, hence the conversion from UTF-8.
      text[row - json.size()](Utf8ToWide(utf8));
    }
  } catch (const std::exception&) {
    // The step ends with flag 0.
  }
  // Refused and accepted inputs both return 0, so libFuzzer may keep either in its corpus when it
  // reaches new code.
  return 0;
}

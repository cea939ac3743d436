// The replies of the attention changes and of the holder-change series behind the K-line
// chart's "私募变动" indicator.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "webapi/holders_reply_parsers.h"
#include "webapi/json_reader.h"
#include "webapi/number_text.h"

namespace holders {
namespace {

using namespace data_web_signal;

webstep::StepRule NumericStatusRule(const char* name, webstep::DataRule data) {
  webstep::StepRule rule;
  rule.name = name;
  rule.failure_line = webstep::FailureLine::kStatusUrlAndBody;
  rule.status = webstep::StatusRule::kNumberOne;
  rule.data = data;
  return rule;
}

// Success rests on "status" alone; without "data" the identifiers stay -1.
void DecodeAddAttention(const rapidjson::Value& root, CirHolderAddAttentionRsp& rsp) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  if (!data) return;
  rsp.attentionId = webjson::GetInt(*data, "id", -1);
  rsp.holderId = webjson::GetInt(*data, "holderId", -1);
  rsp.stockId = webjson::GetInt(*data, "stockId", -1);
}

void DecodeDelAttention(const rapidjson::Value& root, CirHolderDelAttentionRsp& rsp) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  if (!data) return;
  rsp.holderId = webjson::GetInt(*data, "holderId", -1);
  rsp.stockId = webjson::GetInt(*data, "stockId", -1);
}

// The last day of the quarter before the one holding |date| (yyyymmdd); a month outside 1 to 12
// counts as the last quarter. Worked in 64 bits so that no date can overflow.
int32_t PreviousQuarterEnd(int32_t date) {
  const int64_t year = date / 10000;
  const int64_t month = (date / 100) % 100;
  int64_t end;
  if (month >= 1 && month <= 3) {
    end = (year - 1) * 10000 + 1231;
  } else if (month >= 4 && month <= 6) {
    end = year * 10000 + 331;
  } else if (month >= 7 && month <= 9) {
    end = year * 10000 + 630;
  } else {
    end = year * 10000 + 930;
  }
  return static_cast<int32_t>(end);
}

// "data" holds "date-value" pairs separated by commas. Every changed date gets a zero at the
// end of the quarter before it unless that day has its own change, so the indicator draws the
// step from the quarter before. Pieces that do not read as numbers give 0.
void DecodeChangeZbData(const rapidjson::Value& root, GetCirHolderChangeZbDataRsp& rsp) {
  const rapidjson::Value& data = *webjson::Member(root, "data");
  if (!data.IsString()) throw std::runtime_error("data is not text");
  const std::wstring text = Utf8ToWide(std::string(data.GetString(), data.GetStringLength()));
  std::map<int32_t, int64_t> changes;
  for (const std::wstring& piece : SplitWString(text, L",", false)) {
    const std::vector<std::wstring> parts = SplitWString(piece, L"-", false);
    if (parts.size() < 2) continue;
    const auto date = static_cast<int32_t>(WStrToInt64NoThrow(parts[0]));
    changes[date] = WStrToInt64NoThrow(parts[1]);
  }
  for (const auto& [date, value] : changes) {
    rsp.data[date] = value;
    const int32_t quarter_end = PreviousQuarterEnd(date);
    if (changes.find(quarter_end) == changes.end()) rsp.data[quarter_end] = 0;
  }
}

}  // namespace

const ReplyForm<CirHolderAddAttentionRsp>& AddAttentionForm() {
  static const ReplyForm<CirHolderAddAttentionRsp> form{
      NumericStatusRule("DataWeb::DoCirHolderAddAttention", webstep::DataRule::kNone),
      &DecodeAddAttention};
  return form;
}

const ReplyForm<CirHolderDelAttentionRsp>& DelAttentionForm() {
  static const ReplyForm<CirHolderDelAttentionRsp> form{
      NumericStatusRule("DataWeb::DoCirHolderDelAttention", webstep::DataRule::kNone),
      &DecodeDelAttention};
  return form;
}

const ReplyForm<GetCirHolderChangeZbDataRsp>& ChangeZbDataForm() {
  static const ReplyForm<GetCirHolderChangeZbDataRsp> form{
      NumericStatusRule("DataWeb::DoGetCirHolderChangeZbData", webstep::DataRule::kPresent),
      &DecodeChangeZbData};
  return form;
}

}  // namespace holders

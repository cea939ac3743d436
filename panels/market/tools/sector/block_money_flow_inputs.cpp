/*
 * Turns the texts of the filter edits, the period combo and the day picker into thresholds, day
 * counts and dates, with a defined result for text that does not fit.
 */
#include "panels/market/tools/sector/block_money_flow_inputs.h"

#include <cwchar>
#include <cwctype>
#include <regex>
#include <vector>

#include "panels/market/tools/sector/block_money_flow_rows.h"

namespace money_flow {
namespace {

std::wstring WithoutBlanks(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text)
    if (!std::iswspace(static_cast<wint_t>(c))) out += c;
  return out;
}

bool IsNumber(const std::wstring& text) {
  // regex_match needs the whole text to fit: "-3" and "12.5" pass, "1.", ".5" and "+3" do not.
  static const std::wregex kNumber(L"^(-?\\d+)(\\.\\d+)?");
  return std::regex_match(text, kNumber);
}

}  // namespace

bool SearchEnabled(const std::wstring& net_inflow, const std::wstring& ratio) {
  const std::wstring inflow = WithoutBlanks(net_inflow);
  const std::wstring share = WithoutBlanks(ratio);
  // A net-inflow text that is no number blocks the search even when the ratio is valid. Two empty
  // texts make no search either.
  if (!inflow.empty()) return IsNumber(inflow) && (share.empty() || IsNumber(share));
  return !share.empty() && IsNumber(share);
}

double ThresholdOfText(const std::wstring& text) {
  if (text.empty()) return kNoFilter;
  return std::wcstod(text.c_str(), nullptr);
}

int PeriodOfText(const std::wstring& text, int current) {
  static const struct {
    const wchar_t* text;
    int days;
  } kPeriods[] = {{L"1日", 1}, {L"近2日", 2}, {L"近3日", 3}, {L"近5日", 5}, {L"近10日", 10}, {L"近20日", 20}};
  for (const auto& p : kPeriods)
    if (text == p.text) return p.days;
  return current;
}

int32_t TradeDateOfText(const std::wstring& text) {
  // Starts with one part, so two hyphens make three: "2024-03-05" becomes 20240305.
  std::vector<std::wstring> parts(1);
  for (wchar_t c : text) {
    if (c == L'-') parts.emplace_back();
    else parts.back() += c;
  }
  if (parts.size() != 3) return 0;
  const std::wstring joined = parts[0] + parts[1] + parts[2];
  // The integer the digits read as; a day too large for one is no day.
  const long long value = std::wcstoll(joined.c_str(), nullptr, 10);
  return value > 0 && value <= INT32_MAX ? static_cast<int32_t>(value) : 0;
}

}  // namespace money_flow

/*
 * Times how long a page or the features shown on it stay in use, and hands JSON members to the
 * sender once the time is long enough. Pages of type 2 are timed as a whole under one event id;
 * the others are timed per feature, with the start times in features_. SetCurrentItem and
 * UpdateVisible report under the old page or security first, then change current_ and start the
 * timers again.
 */
#include "shell/usage_duration_stat.h"

#include <ctime>

#include "base/sys/system_identity.h"
#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "webapi/data_web.h"
#include "win32/format.h"

namespace {

struct PageEntry {
  int type;
  int16_t id;
  const wchar_t* name;
};
constexpr PageEntry kPages[] = {
    {2, 50, L"龙虎席位"},   {2, 12, L"资金排行"},   {2, 84, L"Themora"},    {2, 40, L"Stylvan"},
    {2, 61, L"Minnark"},    {1, 1, L"个股标签页"}, {1, 2, L"板块标签页"}, {1, 3, L"指数标签页"},
};

struct FeatureEntry {
  int code;
  const wchar_t* name;
};
constexpr FeatureEntry kFeatures[] = {
    {1, L"Aurlenk"},        {2, L"短线Sendrik"},    {16, L"Trevanor"},    {32, L"Frostel"},
    {64, L"Bivorn"},        {128, L"Twinmarl(临)"}, {256, L"Scalvex(临)"},
};

// Codes of the group of which only the first timed entry reports in one pass.
bool InGroup(int code) { return code >= 16; }

const wchar_t* FeaturePageName(int code) {
  if (code == 1) return L"Aurlenk";
  if (code == 2) return L"短线Sendrik";
  return L"三步Graspel";
}

constexpr int64_t kMinReportMs = 9000;  // more than 9 whole seconds

int64_t ElapsedMs(std::chrono::system_clock::time_point from, std::chrono::system_clock::time_point to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// Compares whole seconds: 9999 ms gives 9 > 9 and is too short, while 10000 ms passes.
bool LongEnough(int64_t ms) { return ms / 1000 > kMinReportMs / 1000; }

std::wstring StoreName(int market, const std::wstring& code) {
  std::string name;
  // The store takes the code in UTF-8 but returns the name in ANSI; a failed lookup yields an
  // empty name.
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(market),
                                                                   WideToUtf8(code), name))
    return std::wstring();
  return AnsiToWide(name);
}

}  // namespace

UsageDurationStat::UsageDurationStat()
    : UsageDurationStat(
          [] { return std::chrono::system_clock::now(); },
          [](const std::wstring& members) {
            if (DataWeb* web = DataWeb::GetInstance()) web->BuriedPoint(members);
          },
          &StoreName) {}

UsageDurationStat::UsageDurationStat(Clock clock, Sender sender, NameLookup names)
    : clock_(std::move(clock)), sender_(std::move(sender)), names_(std::move(names)) {
  // Keeps the order of kFeatures, which decides who reports first within the group.
  for (const FeatureEntry& f : kFeatures) features_.push_back(Feature{f.code, f.name, false, false, TimePoint()});
}

UsageDurationStat& UsageDurationStat::GetInstance() {
  static UsageDurationStat instance;
  return instance;
}

bool UsageDurationStat::Known() const {
  for (const PageEntry& p : kPages)
    if (p.type == current_.type && p.id == current_.id) return true;
  return false;
}

// Feature timers keep running after the report, so Restart has to follow, or the next Stop would
// report the same stretch again. A reported page visit is closed and cannot repeat.
void UsageDurationStat::Stop() {
  if (!Known()) return;
  if (current_.type == 2) {
    current_.featureMask = 0;
    ReportPageVisit();
  } else {
    ReportFeatures();
  }
}

void UsageDurationStat::Restart() {
  if (!Known()) return;
  if (current_.type == 2) StartPageVisit();
  else RestartFeatures();
}

void UsageDurationStat::SetCurrentItem(int type, int id) {
  if (id == current_.id) return;
  // Has to run before current_ changes, because the report takes the page name from it.
  Stop();
  for (const PageEntry& p : kPages) {
    if (p.type == type && p.id == id) {
      current_.type = p.type;
      current_.id = p.id;
      current_.name = p.name;
      break;
    }
  }
  Restart();
}

// The mask carries one bit per feature code: 17 means that features 1 and 16 are visible.
void UsageDurationStat::UpdateVisible(int feature_mask, int market, const std::wstring& code) {
  if (current_.type == 2) return;
  bool restart = false;
  if (market != current_.market || code != current_.code) {
    current_.featureMask = 0;
    // Runs while current_ still holds the old security; after the assignments below, the time
    // would be booked to the new one.
    ReportFeatures();
    restart = true;
  }
  current_.market = static_cast<int16_t>(market);
  current_.code = code;
  const TimePoint now = clock_();
  for (Feature& f : features_) {
    const bool visible = (feature_mask & f.code) != 0;
    // Hiding a feature ends its timing without a report, and showing it again starts from zero.
    if (f.active && !visible) {
      f.active = false;
      current_.featureMask &= ~f.code;
      f.timing = false;
    } else if (!f.active && visible) {
      f.active = true;
      current_.featureMask |= f.code;
      f.timing = true;
      f.start = now;
    }
  }
  // Features visible both before and after the change kept their old start in the loop; it moves
  // to now so that the new security does not inherit that time.
  if (restart) RestartFeatures();
}

int UsageDurationStat::GetFeatureCode(const std::wstring& name) {
  // Besides an exact match, a longer name that contains Trevanor gives 16; an unknown name gives
  // 0.
  for (const FeatureEntry& f : kFeatures) {
    if (name == f.name) return f.code;
    if (name.find(L"Trevanor") != std::wstring::npos) return 16;
  }
  return 0;
}

void UsageDurationStat::StartPageVisit() {
  event_id_ = CreateGuidString();
  page_start_ = clock_();
  page_timing_ = true;
}

void UsageDurationStat::ReportPageVisit() {
  // An empty id or a stopped timer means that no visit is open, so a second Stop sends nothing.
  if (event_id_.empty() || !page_timing_) return;
  const TimePoint now = clock_();
  const int64_t elapsed = ElapsedMs(page_start_, now);
  if (!LongEnough(elapsed)) return;
  const std::wstring text = platform::FormatW(
      L" \"eventInfo\": {\"eventId\": \"%s\", \"startTime\":\"%s\",\"endTime\":\"%s\", "
      L"\"timeCost\":\"%lu\",\"eventType\": \"operate\", \"moduleCode\" : \"function\", "
      L"\"eventCode\" : \"use\",\"pageName\":\"%s\"} ",
      event_id_, FormatTime(page_start_), FormatTime(now), static_cast<uint64_t>(elapsed),
      current_.name);
  sender_(text);
  event_id_.clear();
  page_timing_ = false;
}

void UsageDurationStat::RestartFeatures() {
  const TimePoint now = clock_();
  for (Feature& f : features_)
    if (f.timing) f.start = now;
}

void UsageDurationStat::ReportFeatures() {
  const TimePoint now = clock_();
  bool group_reported = false;
  for (Feature& f : features_) {
    // Comes before the group test, so a short entry does not use up the group's one report: with
    // 16 at 5 seconds and 64 at 12, 64 reports.
    if (!f.timing || !LongEnough(ElapsedMs(f.start, now))) continue;
    if (InGroup(f.code)) {
      // With 16 and 64 both at 12 seconds, 16 comes first and reports, and 64 is skipped.
      if (group_reported) continue;
      group_reported = true;
    }
    const int32_t stock_id = data_center::GetSecurityID(current_.market, WideToUtf8(current_.code));
    std::wstring text = platform::FormatW(
        L" \"eventInfo\": {\"eventId\": \"%s\", \"startTime\":\"%s\", \"eventType\": \"operate\", "
        L"\"moduleCode\" : \"target\", \"eventCode\" : \"use\", \"stockId\":\"%d\", "
        L"\"pageName\":\"%s\"} ",
        CreateGuidString(), FormatTime(now), stock_id, FeaturePageName(f.code));
    text += L",";
    text += platform::FormatW(L"\"eventExtra\":{\"stockCode\": \"%s\",\"stockName\": \"%s\"}", current_.code,
                    names_ ? names_(current_.market, current_.code) : std::wstring());
    sender_(text);
  }
}

std::wstring UsageDurationStat::FormatTime(TimePoint t) const {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
  return platform::FormatW(L"%d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                 local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

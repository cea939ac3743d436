// Behaviour telemetry: the first run on this machine, every start after a login, the exit the
// user confirmed, indicator features shown on the K-line chart and timed page visits, each sent
// as one JSON record ("data=" form field) to the URL of IDR_URL_USER_BEINFO through the web
// client's worker pool. No reply is read. The first-run marker is the empty file "active.dat"
// in the per-user application-data folder.
// Thread safety: call on the UI thread; the sending runs on the web client's pool.
#pragma once

#include <cstdint>
#include <string>

struct BehaviorEvent {
  std::string moduleCode;  // four digits
  std::string eventCode;   // five digits
  int64_t startMs = 0;     // milliseconds since 1970
  int64_t endMs = 0;
  std::wstring objectKey;
  std::wstring objectValue;
  std::wstring stockCode;  // with its market suffix
  std::wstring stockName;
};

// The record's JSON text: members sorted by key, compact, a line feed at the end, UTF-8.
std::string BehaviorEventJson(const BehaviorEvent& event);
// Sends the record; true.
bool SendBehaviorEvent(const BehaviorEvent& event);

// The marker's path: `app_data_dir` (ends with a separator) + "active.dat".
std::wstring FirstRunMarkerPath(const std::wstring& app_data_dir);
// Creates the marker and reports "00008" when it is missing.
void CheckFirstRunMarker(const std::wstring& app_data_dir);
// "00008" when first_run, else "00009".
void ReportStartupEvent(bool first_run);
// "00010": from the process start to now.
void ReportExitEvent();
// "00005" for a named product feature (its digits removed); nothing for other names. Times in
// seconds since 1970.
void ReportChartStockEvent(const std::wstring& feature_name, int64_t start_s, int64_t end_s,
                           int market, const std::wstring& code, const std::wstring& name);
// A market page's timed visit with the caller's codes; times in seconds since 1970.
void ReportTimedEvent(const std::string& module_code, const std::string& event_code, int64_t start_s,
                      int64_t end_s);

// The feature id of a product feature name (digits already removed); 0 when it is none.
int32_t ProductFeatureId(const std::wstring& name_without_digits);
// The code with its market's suffix: 0 ".SZ", 1 ".SH", 8 ".BLOCK"; others unchanged.
std::wstring StockCodeWithSuffix(int market, const std::wstring& code);
// The wall clock in milliseconds since 1970; tests may replace it (null restores).
void SetTelemetryClockForTesting(int64_t (*now_ms)());

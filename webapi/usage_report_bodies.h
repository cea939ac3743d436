// The bodies of the usage reports: the event record, assembled as text with its members in a
// fixed order, and the page-visit duration record, written by jsoncpp compactly with sorted keys
// and a closing line feed.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <cstdint>
#include <string>

namespace usage {

// Who and where the report comes from.
struct ReportSender {
  std::wstring token;
  int32_t user_id = 0;
  std::wstring phone_mask;
  std::string device_id;
  std::string os_name;
};

// The logged-in user of the user store, this machine's device identifier and system name.
ReportSender CurrentSender();

// |text| as the inside of a JSON string: quotes, backslashes and control characters escaped.
std::wstring JsonEscaped(const std::wstring& text);

// The event record: the sender's values (escaped), then |members|, the caller's member text,
// inserted unchanged.
std::wstring BuriedPointBody(const ReportSender& sender, const std::wstring& members);

struct DurationEvent {
  int64_t start_time = 0;  // seconds since 1970
  int64_t end_time = 0;
  std::string record_id;  // empty for a new record
  std::string module_code;
  std::string event_page;
  int64_t time_cost_ms = 0;
  std::string event_id;
};

// The duration record, the text values in the ANSI code page while it is written.
std::wstring DurationBody(const ReportSender& sender, const DurationEvent& event);

// "%Y-%m-%d %H:%M:%S" of |seconds| in local time.
std::string LocalTimeText(int64_t seconds);

}  // namespace usage

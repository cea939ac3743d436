// SeasonRegistrations: the K-line registrations of the seasonality page, per analysed year a
// day line (250 bars back from 31 December) and a month line (13 bars). The quote server keeps
// a registration until it is released, so the set in force is released (the same requests with
// the release flag) before a new one goes out and when the page goes.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data_center/structs/requests.h"

namespace seasonal {

// Line types of the requests: day bars and month bars.
inline constexpr int32_t kDayLine = 0;
inline constexpr int32_t kMonthLine = 8;

class SeasonRegistrations {
 public:
  // Sends one request and writes its id; false when it did not go out.
  using Send = std::function<bool(const data_center::structs::RegKLine_req&, int32_t*)>;

  // |send| empty: the quote service's HQ_RegKLine.
  explicit SeasonRegistrations(Send send = {});
  ~SeasonRegistrations();
  SeasonRegistrations(const SeasonRegistrations&) = delete;
  SeasonRegistrations& operator=(const SeasonRegistrations&) = delete;

  // Releases the set in force, then registers the years end_year - year_range + 1 .. end_year
  // of one security (none for a range below 1).
  void Replace(int16_t market, const std::string& code, int end_year, int year_range);
  // Releases the set in force.
  void Release();

  // The requests in force (those that went out), oldest year first, the day line first.
  std::vector<data_center::structs::RegKLine_req> in_force() const;

 private:
  struct Held {
    data_center::structs::RegKLine_req req;
    int32_t id = 0;  // the quote service releases a registration by the id it gave it
  };
  Send send_;
  std::vector<Held> in_force_;
};

}  // namespace seasonal

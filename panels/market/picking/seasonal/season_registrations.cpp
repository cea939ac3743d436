/*
 * Turns a span of years into day and month bar requests and remembers those that went out, so that
 * the same requests can later be cancelled. Both Replace and the destructor go through Release,
 * which empties the list.
 */
#include "panels/market/picking/seasonal/season_registrations.h"

#include <utility>

#include "data_center/hq_request.h"

namespace seasonal {

namespace structs = data_center::structs;

SeasonRegistrations::SeasonRegistrations(Send send) : send_(std::move(send)) {
  if (!send_) send_ = [](const structs::RegKLine_req& req, int32_t* id) { return data_center::net::HQ_RegKLine(req, id); };
}

// Cancels go out through send_ here, so whatever it refers to must still exist.
SeasonRegistrations::~SeasonRegistrations() { Release(); }

void SeasonRegistrations::Release() {
  for (Held& held : in_force_) {
    held.req.ePushFlag = structs::kPushCancel;
    send_(held.req, &held.id);
  }
  in_force_.clear();
}

std::vector<structs::RegKLine_req> SeasonRegistrations::in_force() const {
  std::vector<structs::RegKLine_req> out;
  for (const Held& held : in_force_) out.push_back(held.req);
  return out;
}

void SeasonRegistrations::Replace(int16_t market, const std::string& code, int end_year, int year_range) {
  Release();
  for (int year = end_year - year_range + 1; year_range >= 1 && year <= end_year; ++year) {
    // The date is written as yyyymmdd followed by four zeros: 2024 gives 202412310000, which needs
    // 64 bits.
    const int64_t last_day = (static_cast<int64_t>(year) * 10000 + 1231) * 10000;
    // For end year 2025 and range 3 this sends six requests, for 2023 to 2025.
    for (const auto& [type, count] : {std::pair<int32_t, int32_t>{kDayLine, 250}, {kMonthLine, 13}}) {
      structs::RegKLine_req req;
      req.market = market;
      req.code = code;
      req.eLineType = type;
      req.lDate = last_day;
      req.iWantNum = count;
      req.ePushFlag = structs::kPushRegister;
      req.bFlag = true;
      int32_t id = 0;
      // A refused request brings no answer and holds nothing; releasing it later would take
      // away a count that another window's registration of the same line holds.
      if (send_(req, &id)) in_force_.push_back(Held{req, id});
    }
  }
}

}  // namespace seasonal

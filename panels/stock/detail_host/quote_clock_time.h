// The date and minute of the day a detail panel's time labels show: the later of the market
// clock and the quote shown. The clock that comes with the trade-date file carries no time of
// the day (it reads 0) and the quote server answers no clock request, so a panel that showed the
// clock alone said 00:00 all day; the quotes carry their own minute.
#pragma once

#include <cstdint>

class QuoteClockTime {
 public:
  // The market clock as last pushed (a date of 0 is the quote's day).
  void TakeClock(int32_t date, int32_t minute) {
    clock_date_ = date;
    clock_minute_ = minute;
  }
  // The shown quote's own time; one without a date or a minute of the day (an invalid field, an
  // answer before the first push) is not taken. Returns whether it was.
  bool TakeQuote(int32_t date, int32_t minute) {
    if (minute < 0 || minute >= 24 * 60 || date <= 0) return false;
    quote_date_ = date;
    quote_minute_ = minute;
    return true;
  }
  // A newly bound security: the previous one's quote time goes with it.
  void ForgetQuote() {
    quote_date_ = 0;
    quote_minute_ = 0;
  }

  // What the labels show; date 0 leaves the date label as it is.
  int32_t date() const { return QuoteLater() ? quote_date_ : clock_date_; }
  int32_t minute() const { return QuoteLater() ? quote_minute_ : clock_minute_; }

 private:
  bool QuoteLater() const {
    const int32_t clock_date = clock_date_ != 0 ? clock_date_ : quote_date_;
    return quote_date_ != 0 &&
           (quote_date_ > clock_date || (quote_date_ == clock_date && quote_minute_ > clock_minute_));
  }

  int32_t clock_date_ = 0;
  int32_t clock_minute_ = 0;
  int32_t quote_date_ = 0;
  int32_t quote_minute_ = 0;
};

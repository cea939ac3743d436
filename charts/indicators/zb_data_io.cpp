// The indicator data callback: the kernels' requests for data they do not hold, answered from
// the market data store and the manager's per-date maps.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/text/encoding.h"
#include "charts/indicators/zb_mgr.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/trade_date.h"
#include "win32/dialogs.h"

namespace {

// Compared with ==, which works because the number is whole and a double holds it exactly.
constexpr double kMissingQuote = 7654321.0;
constexpr double kMinPrice = 0.00001;

// Packs a date as year, month, day: 2024, 3, 5 becomes 20240305. Integer order is then date order,
// which the map searches below rely on.
int32_t BarDate(const fc::BarRecord& bar) { return bar.year * 10000 + bar.month * 100 + bar.day; }

template <typename T>
const T* Exact(const ZBDateMap<T>& days, int32_t date) {
  // The pointer leads into the map itself, so it must not outlive the entry; null means no record
  // on that very day.
  auto it = days.find(date);
  return it == days.end() ? nullptr : &it->second;
}
// The latest record dated on or before the date.
template <typename T>
const T* Floor(const ZBDateMap<T>& days, int32_t date) {
  // upper_bound finds the first record after the date, so the one before it is wanted. With
  // records on the 10th and 20th, the 15th gives the 10th and the 20th gives itself; the 9th, or
  // an empty map, gives null.
  auto it = days.upper_bound(date);
  return it == days.begin() ? nullptr : &std::prev(it)->second;
}
// The earliest record dated on or after the date.
template <typename T>
const T* Ceiling(const ZBDateMap<T>& days, int32_t date) {
  // With records on the 10th and 20th, the 15th gives the 20th; the 21st gives null.
  auto it = days.lower_bound(date);
  return it == days.end() ? nullptr : &it->second;
}

// Money-flow value k (1..22) of a daily record, in the record's order.
double MFlowValue(const MFlowDayRecord& r, int k) {
  // The position in this table is the value's number, so reordering it changes what the requests
  // answer; number 14 is dMainNet.
  static constexpr double MFlowDayRecord::*kValues[] = {
      &MFlowDayRecord::dIn1,    &MFlowDayRecord::dOut1,   &MFlowDayRecord::dIn2,
      &MFlowDayRecord::dOut2,   &MFlowDayRecord::dIn3,    &MFlowDayRecord::dOut3,
      &MFlowDayRecord::dIn4,    &MFlowDayRecord::dOut4,   &MFlowDayRecord::dExtra,
      &MFlowDayRecord::dNet1,   &MFlowDayRecord::dNet2,   &MFlowDayRecord::dNet3,
      &MFlowDayRecord::dNet4,   &MFlowDayRecord::dMainNet, &MFlowDayRecord::dExt2,
      &MFlowDayRecord::dExt3,   &MFlowDayRecord::dSpare1, &MFlowDayRecord::dSpare2,
      &MFlowDayRecord::dSpare3, &MFlowDayRecord::dSpare4, &MFlowDayRecord::dSpare5,
      &MFlowDayRecord::dSpare6};
  // k counts from 1 and is not checked here; callers must keep it within the table.
  return r.*kValues[k - 1];
}

bool LiveQuote(int16_t market, const std::string& code, data_center::structs::HStockHq* hq) {
  return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, *hq);
}

// A live change percent, 0 when the quote is missing, its price is below the minimum or the
// change is the missing mark. A fall is a real change and counts.
double LiveChange(int16_t market, const std::string& code) {
  data_center::structs::HStockHq hq;
  if (!LiveQuote(market, code, &hq)) return 0;
  if (hq.dNowPrice < kMinPrice || hq.dChangePercent == kMissingQuote) return 0;
  return hq.dChangePercent;
}

// A missing quote comes back as 0, which callers cannot tell from an unchanged price.
double ReferenceChange(int32_t security_id) {
  const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(security_id);
  return LiveChange(stock.market, stock.code);
}

// Gives each requested date the share counts in force on it. Both histories need at least one
// record, otherwise the request fails with -1 and nothing is written.
int32_t AnswerCapital(const fc::DataRequest& r) {
  const auto* dates = static_cast<const int32_t*>(r.extra);
  if (!dates || !r.out || r.count == 0) return -1;
  data_center::ShareChgInfo info;
  if (!data_center::CPTDBEngine::GetInstance()->GetHistoryShareChgData(
          static_cast<int16_t>(r.market), r.code ? r.code : "", info) ||
      info.vFirst.empty() || info.vSecond.empty()) {
    return -1;
  }
  auto* out = static_cast<fc::CapitalPair*>(r.out);
  size_t a = info.vFirst.size() - 1, b = info.vSecond.size() - 1;
  // Walks from the newest date back, and the two cursors only ever step back as well, so one pass
  // suffices. This needs the dates and both histories in ascending order. A date before the first
  // record stops at index 0 and takes that record's value. The signed index lets the loop end at
  // -1.
  for (int64_t i = static_cast<int64_t>(r.count) - 1; i >= 0; --i) {
    const int32_t date = dates[i];
    while (a > 0 && info.vFirst[a].iDate > date) --a;
    while (b > 0 && info.vSecond[b].iDate > date) --b;
    out[i].total_shares = static_cast<float>(info.vFirst[a].lValue);
    out[i].tradable_shares = static_cast<float>(info.vSecond[b].lValue);
  }
  return static_cast<int32_t>(r.count);
}

// A plain cast would wrap, turning -1 into 4294967295; here negatives become 0 and larger values
// stop at the maximum.
uint32_t ClampU32(int64_t v) {
  return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX));
}

int32_t AnswerQuote(const fc::DataRequest& r) {
  data_center::structs::HStockHq hq;
  if (!r.out || !LiveQuote(static_cast<int16_t>(r.market), r.code ? r.code : "", &hq)) return -1;
  auto* q = static_cast<fc::QuoteSnapshot*>(r.out);
  *q = fc::QuoteSnapshot{};
  q->samples = 1;
  q->prev_close = static_cast<float>(hq.dPreClose);
  q->open = static_cast<float>(hq.dOpen);
  q->high = static_cast<float>(hq.dHigh);
  q->low = static_cast<float>(hq.dLow);
  q->price = static_cast<float>(hq.dNowPrice);
  q->volume = ClampU32(hq.lVolume);
  q->amount = static_cast<float>(hq.dAmount);
  q->inner_volume = ClampU32(hq.depth.lInside);
  q->outer_volume = ClampU32(hq.depth.lOutside);
  q->last_change = static_cast<float>(hq.dTickChange);
  const auto& d = hq.depth;
  // The depth lists may hold fewer than ten levels, each with its own length; levels beyond the
  // end keep what the reset above gave them.
  for (size_t i = 0; i < 10; ++i) {
    if (i < d.vBuyp.size()) q->bid[i] = static_cast<float>(d.vBuyp[i]);
    if (i < d.vSellp.size()) q->ask[i] = static_cast<float>(d.vSellp[i]);
    if (i < d.vBuyv.size()) q->bid_volume[i] = ClampU32(d.vBuyv[i]);
    if (i < d.vSellv.size()) q->ask_volume[i] = ClampU32(d.vSellv[i]);
  }
  q->bid_price = q->bid[0];
  q->ask_price = q->ask[0];
  return 1;
}

int32_t ShowMessage(const fc::DataRequest& r) {
  if (!r.code) return 0;
  // The length is bounded by the count, so the text need not end in a zero byte.
  const size_t length = strnlen(r.code, r.count);
  const std::wstring text = AnsiToWide(std::string(r.code, length));
  // The box is modal: the callback returns only once the user closes it.
  MessageBoxW(nullptr, text.c_str(), L"提示", MB_OK);
  return 0;
}

}  // namespace

int32_t ZBMgr::DataIOCallback(const fc::DataRequest* request) {
  // Answer dereferences the context, so a request without one is refused here, whatever its code.
  if (!request || !request->ctx) return -1;
  return GetInstance().Answer(*request);
}

int32_t ZBMgr::Answer(const fc::DataRequest& r) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // These three are answered before the checks below because they need neither daily bars nor the
  // kernel's bar list.
  switch (r.request) {
    case fc::kReqCapital: return AnswerCapital(r);
    case fc::kReqQuote: return AnswerQuote(r);
    case fc::kReqMessageBox: return ShowMessage(r);
    default: break;
  }
  const fc::CalcKernelContext& ctx = *r.ctx;
  // Everything from here on is matched by calendar day, so other periods get -1.
  if (ctx.period != fc::kPDay || !r.out || !r.code) return -1;
  // The kernel's buffers hold one value per bar of its own copy.
  const int32_t n = static_cast<int32_t>(std::min<int64_t>(r.count, std::max(ctx.bar_count, 0)));
  // A count of 500 against 300 bars leaves n at 300; a negative bar count becomes 0 and is
  // refused. Past this point out[0] and bars[0] exist.
  if (n <= 0 || !ctx.bars) return -1;
  const uint16_t code = r.request;
  const int16_t market = static_cast<int16_t>(r.market);
  const uint32_t key = static_cast<uint32_t>(data_center::MarketCodeHash(r.market, r.code));
  auto* out = static_cast<float*>(r.out);
  auto date_of = [&](int32_t i) { return BarDate(ctx.bars[i]); };
  // Fills every bar with f(date); the answer is the count written.
  auto each = [&](auto f) {
    // Writes days without a record too, using whatever f falls back to, so the answer is always n.
    for (int32_t i = 0; i < n; ++i) out[i] = static_cast<float>(f(date_of(i)));
    return n;
  };

  if (code == 164 || code == 165) {
    const ZBDateMap<MFlowDayRecord>& days = m_mapMFlowDay[key];
    // The buffer holds one eight-value record per bar here, not one float. Bars without a day's
    // record are left untouched, and the answer counts only those filled.
    auto* rec = static_cast<fc::MoneyFlowRecord*>(r.out);
    int32_t written = 0;
    for (int32_t i = 0; i < n; ++i) {
      const MFlowDayRecord* day = Exact(days, date_of(i));
      if (!day) continue;
      for (int k = 0; k < 8; ++k) {
        // 164 copies values 1 to 8; 165 puts value 14 in the first slot and zeros in the other
        // seven.
        rec[i].flow[k] = code == 164 ? static_cast<float>(MFlowValue(*day, k + 1))
                                     : (k == 0 ? static_cast<float>(MFlowValue(*day, 14)) : 0.0f);
      }
      ++written;
    }
    return written;
  }
  if (code == 530) {
    const auto& days = m_mapMFlowDayEx[key];
    return each([&](int32_t d) { const auto* x = Exact(days, d); return x ? MFlowValue(*x, 14) : 0.0; });
  }
  if (code == 200 || code == 201) {
    const auto& days = m_mapHSGTZB[key];
    return each([&](int32_t d) {
      const auto* x = Exact(days, d);
      return x ? (code == 200 ? x->first : x->second) : 0.0f;
    });
  }
  if (code == 202 || code == 512) {
    // A single has-data flag in out[0], not a series, hence the answer 1.
    out[0] = (code == 202 ? m_mapHSGTZB[key].empty() : m_mapForeignHold[key].empty()) ? 0.0f : 1.0f;
    return 1;
  }
  if (code == 210 || code == 211) {
    // Chosen by market alone, so the stock's code plays no part.
    const auto& days = GetHSGTMoneyData(market);
    return each([&](int32_t d) { const auto* x = Exact(days, d); return x ? x->first : 0.0f; });
  }
  if (code == 212) {
    const auto& days = m_mapVvtr[key];
    int32_t written = 0;
    for (int32_t i = 0; i < n; ++i) {
      // Bars without a record keep their contents, and the answer may be less than n.
      if (const int32_t* x = Exact(days, date_of(i))) out[i] = static_cast<float>(*x), ++written;
    }
    return written;
  }
  if (code == 500) {
    return each([&](int32_t d) {
      // A bar takes the next record on or after its day, and bars later than the last record get
      // 0. This map is keyed by date only, not by stock.
      const int64_t* x = Ceiling(m_mapCirHolderChange, d);
      return x ? static_cast<double>(*x) : 0.0;
    });
  }
  if (code == 510 || code == 511) {
    const auto& days = m_mapForeignHold[key];
    return each([&](int32_t d) {
      const auto* x = Ceiling(days, d);
      if (!x) return 0.0;
      // Dividing by 10000.0 keeps the fraction: 12345 gives 1.2345.
      return code == 510 ? x->value32 / 10000.0 : static_cast<double>(x->value64);
    });
  }
  if (code == 520 || code == 521) {
    const auto& days = m_mapMarginDelta[key];
    return each([&](int32_t d) {
      const auto* x = Exact(days, d);
      return x ? (code == 520 ? x->first : x->second) / 100.0 : 0.0;
    });
  }
  if (code == 522) {
    // Unlike 202 and 512, the flag is repeated in every bar.
    const float any = m_mapMarginDelta[key].empty() ? 0.0f : 1.0f;
    return each([&](int32_t) { return any; });
  }
  // Exact records; a bar dated today without one gets today's value from the latest record
  // (only once the stock has any record); other bars keep the kernel's value.
  auto exact_or_today = [&](const auto& days, auto exact_value, auto today_value) {
    // Read once, so that all bars of a request are compared with the same day.
    const int32_t today = data_center::CurrentTradeDate();
    int32_t written = 0;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t d = date_of(i);
      if (const auto* x = Exact(days, d)) {
        out[i] = static_cast<float>(exact_value(*x)), ++written;
      } else if (d == today && !days.empty()) {
        out[i] = static_cast<float>(today_value(days.rbegin()->second)), ++written;
      }
    }
    return written;
  };
  if (code >= 541 && code <= 546) {
    const int k = code - 540;
    return exact_or_today(
        m_mapWxppe[key], [&](const WxppeRecord& x) { return static_cast<double>(x.values[k - 1]); },
        [&](const WxppeRecord& latest) {
          data_center::structs::HStockHq hq;
          // Only value 1 follows the live price, scaled by 10000: 12.34 gives 123400. Without a
          // usable quote, and for values 2 to 6, the latest record's value is carried into today.
          if (k == 1 && LiveQuote(market, r.code, &hq) && hq.dNowPrice >= kMinPrice &&
              hq.dChangePercent != kMissingQuote) {
            return hq.dNowPrice * 10000;
          }
          return static_cast<double>(latest.values[k - 1]);
        });
  }
  if (code == 551 || code == 552) {
    const int k = code - 550;
    return exact_or_today(
        m_mapCI[key],
        [&](const CIRecord& x) { return static_cast<double>(k == 1 ? x.value1 : x.value2); },
        [&](const CIRecord& latest) {
          // Concerns today's estimate only; days with a record of their own still return it.
          if (k == 2 && r.market == 8) return 0.0;
          const double s = LiveChange(market, r.code);
          const double ref = ReferenceChange(k == 1 ? latest.security1 : latest.security2);
          const double v = static_cast<double>(k == 1 ? latest.value1 : latest.value2);
          // Ratio of the stock's growth to the reference's today. With changes of 2 and 1 percent
          // it is 102 / 101; equal changes give 1 and leave the value as it was.
          const double ratio = (s + 100) / (ref + 100);
          // The stored value is a percentage times 10000, so it is turned into a growth factor,
          // multiplied by the ratio and turned back. For 50000, or 5 percent, and a ratio of 102 /
          // 101: 1.05 becomes about 1.060396, giving about 60396.
          return ((v * 0.0001 / 100 + 1) * ratio - 1) * 100 * 10000;
        });
  }
  if (code >= 601 && code <= 699) {
    const auto& days = m_mapShx[key];
    return each([&](int32_t d) {
      // Each record holds until the next one, and bars before the first get 0. Only 602 reads the
      // second value; the other codes in the range share the first.
      const auto* x = Floor(days, d);
      if (!x) return 0.0f;
      return code == 602 ? static_cast<float>(x->second / 10000) : static_cast<float>(x->first);
    });
  }
  // An unknown code fails with the buffer untouched.
  return -1;
}

// The disk caches of the K-line chart: the day bars and the two daily money-flow series of
// every security the chart has seen, one file per security and cache ("<folder>/<market>_<code>
// .data"), so that a request asks the quote service only for what the file lacks.
//
// K-line files hold 64-byte records (date, time word, previous close, open, high, low, close,
// amount, volume), money-flow files 192-byte records (date, market, six-character code, 22
// values), both oldest first, little-endian, without a header. A file whose size is 0 or not a
// whole number of records is ignored when read and replaced by the next write. Today's bar and
// today's money-flow record may still change, so they are never written. Every write replaces
// the whole file atomically.
//
// Thread safety: UI thread only (no state; one call at a time per file).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "charts/kline/kline_defs.h"
#include "data_center/structs/money_flow_records.h"

namespace kline {

constexpr size_t kKLineRecordSize = 64;
constexpr size_t kMoneyFlowRecordSize = 192;

using MoneyFlowRecord = data_center::structs::GetStockMFlow_ans;
using MoneyFlowMap = std::map<int32_t, MoneyFlowRecord>;

std::wstring CacheFilePath(const std::wstring& folder, int16_t market, const std::string& code);

// Loads cached day bars for a request of `*count` bars from `*key` backwards and shrinks the
// request to what the file lacks (see the cache rules); present keys of `bars` keep their bars.
// `today` is the chart's start date. True when bars were loaded.
bool ReadKLineCache(const std::wstring& folder, int16_t market, const std::string& code, int64_t* key,
                    int32_t* count, KLineBarMap* bars);
// Merges an answer's day bars (before `today`) into the file.
void WriteKLineCache(const std::wstring& folder, int16_t market, const std::string& code, const KLineBarMap& bars,
                     int today);

bool ReadMoneyFlowCache(const std::wstring& folder, int16_t market, const std::string& code, int32_t* date,
                        int32_t* count, MoneyFlowMap* records);
void WriteMoneyFlowCache(const std::wstring& folder, int16_t market, const std::string& code,
                         const data_center::structs::GetStockMFlowByDay_ans& records, int today);

// The record codecs (exposed for the tests that build files).
std::string EncodeKLineRecord(const KLineBar& bar);
KLineBar DecodeKLineRecord(const uint8_t* record);
std::string EncodeMoneyFlowRecord(const MoneyFlowRecord& record);
MoneyFlowRecord DecodeMoneyFlowRecord(const uint8_t* record);

// The cache folders under the application-data folder, created when missing: "moneyflow2" or
// "moneyflow3"; "kline" together with "work/chip", "Draw" and "work/min".
std::wstring GetMoneyFlowCacheDir(bool extended);
std::wstring InitKLineCacheDirs();
// "cache_enable" of section "cache" in the installation's "config/kline.ini"; off when absent.
bool ReadCacheSwitch();

}  // namespace kline

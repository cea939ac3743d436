// The stock-watching feed's two shared steps: asking the quote service for the events (the
// ticks of "888001" in market 9) and opening the stock of an activated event row. The detail
// panel's short list and the market's stock-watching page both use them.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

namespace global {
class IPageTagHandler;
}  // namespace global

// The pseudo security whose ticks are the market's abnormal-move events.
inline constexpr int16_t kStockWatchingMarket = 9;
inline constexpr const char* kStockWatchingCode = "888001";

// Asks for the day's events; true when the request went out. The request id is not kept:
// answers are recognised by the security they name.
bool ReqStockWatchingData();

// The stock a row's user data names (WatchingRowUserData): the security id market x 100000000
// + code, market 2 read as 0. False for a text that is not such an id.
bool ParseWatchingRowStock(const std::wstring& userData, int16_t* market, std::wstring* code);

// Opens the stock of an activated row's user data as a single-stock detail page through
// |handler|. False when the text names no stock or there is no handler.
bool OpenWatchingRowStock(const std::wstring& userData, global::IPageTagHandler* handler);

// The readers of the four event-mark date files: an XML document whose element "list" holds one
// element per security with its "stockCode" and the comma-separated dates of its events. Each
// reader builds a whole new store from the text; a malformed piece gives an item of date 0 (top
// trader, executives) or is skipped (public fund, block trade), and never stops the reading.
//
// Thread safety: plain functions without state.
#pragma once

#include <string>

#include "charts/kline/marks/event_mark_stores.h"

namespace kline_marks {

enum class ReadResult {
  kRead,         // the store holds what the document lists
  kNoList,       // well-formed, but without "list": nothing to take
  kSyntaxError,  // not well-formed (|error| says why)
};

// |text| is the file's bytes (a leading UTF-8 byte-order mark is skipped). On kRead the store
// is replaced; otherwise it is left alone.
ReadResult ReadTopTraderDates(std::string text, TopTraderStore* store, std::string* error);
ReadResult ReadExecDates(std::string text, ExecStore* store, std::string* error);
ReadResult ReadPublicFundDates(std::string text, PublicFundStore* store, std::string* error);
ReadResult ReadBlockTradeDates(std::string text, BlockTradeStore* store, std::string* error);

// One top-trader piece: 8 characters a date of level 0; 10 or more the date (8 characters), a
// separator and the level; any other length date 0 and level 0.
TopTraderItem TopTraderPiece(const std::string& piece);

}  // namespace kline_marks

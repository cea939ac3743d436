#pragma once
// Security identifiers and the quote service's small text and buffer helpers. The server names
// a security by one int32: the market's base plus the code's numeric value; the client by
// {market, code}.
//
// Thread safety: pure functions, except MakeDirectories, which touches the file system.

#include <cstdint>
#include <string>
#include <vector>

#include "data_center/structs/records.h"

namespace data_center {

// Market base of a market number (1, 0, 3, 8, 9); 0 for any other market.
int32_t MarketBase(int market);

// Base + the code's leading decimal digits (as atoi reads them); 0 for an unknown market.
int32_t ToSecurityID(std::string code, int16_t market);
int32_t GetSecurityID(int16_t market, std::string code);
// id / 100000000 is the market (2 becomes 0); the rest, "%06d", is the code.
structs::StkInfo SecurityIDToStock(int32_t id);
void SetStockFromSecurityID(structs::StkInfo& out, int32_t id);

// h = 5381; h = h * 33 + toupper(byte), wrapping in 32 bits.
int32_t StringHashNoCase(const char* text);
// The same hash over the market's digit followed by the code.
int32_t MarketCodeHash(unsigned market, const char* code);

// Pieces between separators; an empty piece between two separators is kept, a trailing empty
// one is not ("a,,b" -> a, "", b; "a,b," -> a, b; "" -> none). An empty separator gives the
// whole text as one piece (or none when it is empty).
std::vector<std::string> SplitText(const std::string& text, const std::string& separator);
// Trims C-locale white space at both ends in place; returns the same pointer.
char* TrimWhiteSpace(char* text);
// The wide text without U+0020.
std::wstring RemoveBlanks(const std::wstring& text);
// Creates every missing folder of the path ('/' or '\\' separated); false at the first that
// cannot be made, or for a path longer than 258 characters.
bool MakeDirectories(const char* path);
// "%.2f" and the GBK circled-digit mark of a report month (3, 6, 9, 12).
void FormatReportValue(std::string& out, double value, int32_t month);
// Inflates a zlib or gzip stream into `target`, stopping once *target_length bytes are made;
// stores the count made. 0 on success, -1 on any zlib error.
int32_t InflateChipData(const uint8_t* source, uint32_t source_length, uint8_t* target,
                        uint32_t* target_length);

}  // namespace data_center

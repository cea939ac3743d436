#pragma once
// The server's file service after the query has gone out: the size answer (command 77) starts
// a transfer, and each piece answer (command 76) is joined and asks for the next 20480 bytes
// under the same request id until the announced size is reached. A finished file goes to
// "getFile"; "GlobalInfo.dat" stays here and sets the trading date and the market clocks.
//
// Thread safety: the handlers run on the data worker thread; the transfer table is guarded by
// its own mutex, released before anything is sent or called back.

#include <cstdint>
#include <vector>

namespace data_center {
namespace net {

class HqFrameBuilder;

constexpr int32_t kFilePieceLength = 20480;

void OnFileInfoAns(const uint8_t* body, int32_t body_length);
void OnFileDataAns(const uint8_t* body, int32_t body_length);

// Reads the trade date (bytes 4 to 7) of "GlobalInfo.dat", stores it in CurrentTradeDate and
// announces it to markets 1, 0, 3 and 8 through "regCPTMin". A file too short to hold the date,
// or whose date is not a calendar yyyymmdd, is dropped with a warning and changes nothing.
void ApplyGlobalInfo(const std::vector<uint8_t>& file);

// Files announced larger than this are refused: the size is the server's word, and the joined
// buffer would grow to it.
void SetMaxFileSize(int32_t bytes);
int32_t MaxFileSize();

// The builder range reads go through; null restores the live connection's.
void SetFileBuilderForTesting(HqFrameBuilder* builder);
// Empties the transfer table, so that tests do not see each other's transfers.
void ResetFileTransfersForTesting();

}  // namespace net
}  // namespace data_center

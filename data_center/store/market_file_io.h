#pragma once
// File helpers the market's loaders, syncs and dumps share. Paths are narrow (ANSI) texts.
//
// Thread safety: no state; any thread.

#include <string>

namespace data_center {

// The file-system form of a narrow program path.
std::string NativeMarketPath(const std::string& path);
// True when a file or folder of that path exists.
bool MarketPathExists(const std::string& path);
// Replaces `to` whole with the bytes of `from`; false when either side fails.
bool CopyMarketFile(const std::string& from, const std::string& to);

}  // namespace data_center

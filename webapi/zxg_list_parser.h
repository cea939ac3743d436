// The decoder of the server's watch-list reply: the stocks of every group, in reply order,
// numbered from 1 across the whole reply. Only stocks whose code the market data store knows
// in the market of their suffix are taken.
//
// Thread safety: reads the market data store under its own guard; any thread.
#pragma once

#include <string>
#include <vector>

#include "webapi/web_records.h"

// Clears |stocks| and |status| first. False when |reply| is not JSON, its root is not an
// object, or "status" is missing, null or not text; otherwise true with |status| holding the
// "status" text, also when it is not "1" (then no stocks are taken). Never throws.
bool ParseZxgListReply(const std::wstring& reply,
                       std::vector<data_web_signal::ZxgServerStock>& stocks,
                       std::wstring& status);

// The watch-list steps of the detail panels' add and remove buttons and their Insert and
// Delete keys.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

namespace detail_watch_list {

// Adds the security to the default plate unless a plate holds it already.
void Add(short market, const std::wstring& code);
// Removes the security from the default plate. The service's removal takes a security out of
// every plate, so one the default plate does not hold is left where the user put it.
void Remove(short market, const std::wstring& code);

}  // namespace detail_watch_list

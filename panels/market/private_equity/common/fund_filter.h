// The filter of a server-filtered fund list, read from its filter bar: every edit with text adds
// "key=value" (the key is the edit's user data), nested layouts are walked in order, and the
// "has new operations" option adds "key=1" while checked. Terms are joined by "&" as typed; the
// web client encodes the whole filter when it builds the request.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "UIlib.h"

namespace private_equity {

// The option whose term the filter carries only while it is checked.
inline constexpr const wchar_t kNewFundsOption[] = L"op_new_sm";

// Walks |control| and appends its terms to |filter|. With |clear| the edits are emptied instead
// and nothing is appended, not even the checked option's term.
void BuildFilter(DuiLib::CControlUI* control, bool clear, std::wstring& filter);

// Appends the new-funds option's term of |bar| when the option is checked and |filter| does not
// hold the option's key already.
void AppendNewFundsTerm(DuiLib::CControlUI* bar, std::wstring& filter);

}  // namespace private_equity

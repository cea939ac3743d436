// The account file of the separate trading client: "trade/MorsandUserPrivate.ini" below the
// installation root, section "User_Name" key "0" = the account, section "UsrPwd" key = the
// account, value = its password. The trading client reads the password as plain text, so the
// file is kept to its owner (mode 0600 from its creation). Other keys of the file stay.
//
// Thread safety: any thread; the profile writer replaces the file atomically under a lock.
#pragma once

#include <string>

// False, with an ERROR line, when the file cannot be made (the "trade" folder is never made
// here) or when the account or password would not stay one key: an account holding CR, LF,
// "=", "[" or "]", a password holding CR or LF. Neither value is ever logged.
bool SaveTradeAccountFile(const std::wstring& home_dir, const std::string& account,
                          const std::string& password);

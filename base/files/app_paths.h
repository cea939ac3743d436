// Where the program's folders are. Every folder text ends in a separator ("/" here, since the
// file system is Linux; callers may append "\"-separated parts, which the file layer accepts).
// The installation root, executable name and image folder are computed once (thread-safe
// statics); the rest on every call.
#pragma once

#include <string>

// Folder above the executable's own folder (bin). The first call also makes it the current
// directory.
std::wstring GetHomeDir();
std::wstring GetExeFileName();
std::wstring GetImageDir();  // GetHomeDir() + "image/"
// $XDG_DATA_HOME (default ~/.local/share) + "/QRVL-Search/"; not created here.
std::wstring GetAppDataDir();
// $XDG_CACHE_HOME (default ~/.cache), created when missing, without a trailing separator;
// empty when it cannot be made.
std::wstring GetLocalAppDataDir();
std::wstring GetCustomIniPath();  // GetAppDataDir() + "data/custom.ini"

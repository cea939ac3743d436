// The program's autostart entry. On Windows it is the value "QRVLSearch_Starter" under the
// machine's Run key; here it is the XDG autostart file "QRVLSearch_Starter.desktop" under
// $XDG_CONFIG_HOME/autostart (default ~/.config/autostart), whose Exec is the running program.
// Thread safety: any thread; the file is replaced whole (temporary file, rename).
#pragma once

#include <string>

// The file's full path.
std::string AutoStartFilePath();
// True when the entry exists.
bool ReadAutoStartValue();
// Writes the entry with `exe_path` as its command; false when it cannot be written.
bool WriteAutoStartEntry(const std::wstring& exe_path);
// Removes the entry; true when it is gone afterwards.
bool RemoveAutoStartEntry();

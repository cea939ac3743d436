// The updater's daily log: "<folder>/log/yyyymmdd.log" beside the running updater, UTF-16LE
// with one byte-order mark at the start of each file, one entry per call.
//
// Thread safety: WriteLog may be called from any thread; entries of one process never
// interleave.
#pragma once

#include <ctime>
#include <string>

namespace update {

// `text` as UTF-16LE bytes (characters above U+FFFF as surrogate pairs, invalid code points as
// U+FFFD).
std::string ToUtf16Le(const std::wstring& text);

// The entry header "\r\nyyyy/mm/dd h:m:ss\t" (hour and minute without leading zeros).
std::wstring LogHeader(const std::tm& when);

// Appends the header and `message` (which brings its own line end) to the file of `when`'s
// day under `module_dir`/log. False when the log folder cannot be made; nothing is written when
// the file cannot be opened. A link in the file's place is not followed.
bool WriteLogAt(const std::wstring& module_dir, const std::tm& when, const std::wstring& message);
// The same at the current local time.
bool WriteLog(const std::wstring& module_dir, const std::wstring& message);

}  // namespace update

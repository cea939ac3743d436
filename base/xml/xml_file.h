#pragma once
// Moving XML documents between files and memory. Files are always UTF-8 without a byte-order
// mark, whatever an XML declaration inside names. Paths may use '\' as a separator.
// Thread safety: the functions keep no state; any thread.
#include <sys/types.h>

#include <cstdint>
#include <string>

// Reads the whole file and decodes it (malformed UTF-8 is replaced, never refused). On success
// |status| gets "<bytes> bytes to <units> wide chars"; on failure the C library's error text
// and |text| is left empty. |flags| is passed through untouched.
bool ReadTextFileUtf8(const std::wstring& path, std::wstring* text, std::wstring* status = nullptr,
                      int32_t* flags = nullptr);

// Writes |text| as UTF-8 to a temporary file beside |path|, flushes it to disk and renames it
// over |path|, so a crash leaves either the old or the new file, never a partial one. The new
// file gets |mode| (0600 for files holding secrets). Status "<units> wide chars to <bytes>
// bytes", or the C library's error text on failure. Temporary files left beside |path| by
// writers that died are removed after a successful write.
bool WriteTextFileUtf8(const std::wstring& path, const std::wstring& text,
                       std::wstring* status = nullptr, int32_t* flags = nullptr,
                       mode_t mode = 0644);

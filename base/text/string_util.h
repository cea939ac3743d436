// Small string operations shared by every subsystem: splitting, replacing, erasing, numeric
// text clean-up, percent-encoding, hex and the Base64 form of names used as file names.
// Free functions without state; callable from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Pieces between separators. Without skip_empty every piece counts ("a,,b" gives three, a text
// ending in the separator gives a last empty piece, "" gives one empty piece). An empty
// separator gives the whole text as the only piece.
std::vector<std::string> SplitString(const std::string& text, const std::string& separator,
                                     bool skip_empty);
std::vector<std::wstring> SplitWString(const std::wstring& text, const std::wstring& separator,
                                       bool skip_empty);
// Never returns empty pieces (",a,,b" gives "a", "b").
std::vector<std::wstring> SplitCString(const std::wstring& text, const std::wstring& separator);

// Replaced text is never searched again, so "aaa" with "a" -> "aa" gives "aaaaaa".
std::string ReplaceAllString(const std::string& text, const std::string& pattern,
                             const std::string& replacement);
std::wstring ReplaceAllWString(const std::wstring& text, const std::wstring& pattern,
                               const std::wstring& replacement);
// Removes occurrences until none is left, also those a removal forms ("aabb" less "ab" is "").
std::string EraseAllString(const std::string& text, const std::string& pattern);
std::wstring EraseAllWString(const std::wstring& text, const std::wstring& pattern);
std::string RemoveLineBreaks(const std::string& text);
// Drops the characters '0' to '8'; '9' stays ("MA10" -> "MA", "MA9" stays).
std::string StripDigitsString(const std::string& text);
std::wstring StripDigitsWString(const std::wstring& text);
bool ContainsDigit(const std::wstring& text);
// "12.50" -> "12.5", "12.00" -> "12", "0.00" -> "0".
std::wstring TrimTrailingZeros(const std::wstring& text);
// "-0.00" -> "0.00"; "-0.01" stays; "-" -> "".
void StripLeadingMinusZero(std::wstring& text);
// Full-width letters, digits, punctuation, the ideographic space and katakana to half width.
bool ToHalfWidth(std::wstring& text);
bool IsEmptyStr(const char* text);
// Letters, digits and "-_.~" stay; every other byte becomes %XX (upper-case hex).
std::string UrlEncodeUtf8(const std::string& text);
// 1024 bytes as 2048 upper-case hex digits and a NUL; output must hold 2049 bytes.
void HexEncode1024(char* output, const unsigned char* input);
// Pairs of hex digits to bytes. Returns the byte count, 0 for null/empty/odd input or a non-hex
// character; with a null output only the count is returned. output needs length / 2 bytes.
size_t HexDecode(unsigned char* output, const char* text, size_t length);
// Name <-> a file-name-safe text: GBK bytes in Base64 with every "/" as "slash331021585".
bool EncodeNameForPath(const std::wstring& name, std::wstring& out);
bool DecodeNameFromPath(const std::wstring& folder_name, std::wstring& out);

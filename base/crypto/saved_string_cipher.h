#pragma once
// The saved-string cipher: a short text becomes a fixed 1024-byte Blowfish-ECB block written as
// 2048 upper-case hexadecimal characters, and back. Remembered passwords in the per-user
// settings file and the stored proxy password use it.
//
// The 16-byte key (15 printable ASCII characters and a zero byte) is a setting: it starts at
// kDefaultSavedStringKey and start-up code may replace it from the configuration. Text stored
// under one key reads back only under the same key.
//
// Thread safety: all functions may be called from any thread; the key is guarded by a mutex and
// each call keeps its cipher state on the stack.
#include <cstdint>
#include <string>

constexpr char kDefaultSavedStringKey[] = "Qrvl@SavedStr#1";

// Replaces the key. REQUIRES: exactly 15 printable ASCII characters; anything else is refused
// (false) and the key stays.
bool SetSavedStringKey(const std::string& key);
std::string GetSavedStringKey();

// Empty when |text| is empty or its ANSI (GBK) form is longer than 1023 bytes.
std::wstring BlowfishEncryptString(const std::wstring& text);

// Empty when |text| is empty or longer than 2048 characters. Hexadecimal text of the wrong
// length or with bad characters decrypts whatever the zero-filled block yields.
std::wstring BlowfishDecryptString(const std::wstring& text);

/*
 * Keeps one process-wide copy of the web secrets behind a mutex. Readers receive a copy and a
 * writer replaces the whole value, so no thread sees a half-changed pair. Loading from the INI
 * file only builds a value; it takes effect once the caller hands it to SetWebSecrets.
 */
#include "webapi/web_secrets.h"

#include <mutex>

#include "base/text/encoding.h"
#include "win32/profile.h"

namespace {

std::mutex& SecretsLock() {
  static std::mutex lock;
  return lock;
}

WebSecrets& Current() {
  static WebSecrets secrets;
  return secrets;
}

std::string ReadSetting(const wchar_t* key, const std::string& fallback,
                        const std::wstring& ini_path) {
  wchar_t buffer[256] = {};
  const std::wstring def = Utf8ToWide(fallback);
  GetPrivateProfileStringW(L"websecrets", key, def.c_str(), buffer, 256, ini_path.c_str());
  const std::string value = WideToUtf8(buffer);
  // A key that is present but empty, as in "signword=", also yields the fallback.
  return value.empty() ? fallback : value;
}

}  // namespace

WebSecrets GetWebSecrets() {
  std::lock_guard<std::mutex> lock(SecretsLock());
  return Current();
}

void SetWebSecrets(const WebSecrets& secrets) {
  std::lock_guard<std::mutex> lock(SecretsLock());
  Current() = secrets;
}

WebSecrets LoadWebSecrets(const std::wstring& ini_path) {
  WebSecrets secrets;
  secrets.sign_word = ReadSetting(L"signword", secrets.sign_word, ini_path);
  secrets.login_key_base64 = ReadSetting(L"loginkey", secrets.login_key_base64, ini_path);
  return secrets;
}

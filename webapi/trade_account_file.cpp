/*
 * Stores one account and its password in the INI file of another program. The input is checked
 * first, then the file is created if needed and its mode set, and the two keys are written last,
 * so the password never goes into a newly made file before its mode is 0600.
 */
#include "webapi/trade_account_file.h"

#include <sys/stat.h>
#include <cerrno>
#include <unistd.h>

#include "base/files/file_ops.h"
#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"
#include "win32/profile.h"

namespace {

// Where the account would end or open a line, key or section of the INI file.
bool SplitsTheFile(const std::string& text, const char* breaking) {
  return text.find_first_of(breaking) != std::string::npos;
}

}  // namespace

bool SaveTradeAccountFile(const std::wstring& home_dir, const std::string& account,
                          const std::string& password) {
  // The account also serves as a key name, so "=" and brackets are refused: "a=b" would read back
  // as key "a". The password is just a value and may hold them.
  if (SplitsTheFile(account, "\r\n=[]") || SplitsTheFile(password, "\r\n")) {
    fw::log::LogError(L"DataWeb::SaveAccountInfo | 模拟交易账户含非法字符, 未写入");
    return false;
  }
  std::wstring root = home_dir;
  if (!root.empty() && root.back() != L'/' && root.back() != L'\\') root += L'/';
  const std::wstring path = root + L"trade/MorsandUserPrivate.ini";
  const std::string native = WideToUtf8(path);
  struct stat info;
  // Must be asked before CreateEmptyFile, after which the file exists either way.
  const bool existed = ::stat(native.c_str(), &info) == 0;
  DWORD error = 0;
  if (!CreateEmptyFile(path, error)) {
    fw::log::LogError(L"DataWeb::SaveAccountInfo | 模拟交易配置文件创建失败 %s, Error=[%d]", path,
                      static_cast<int>(error));
    return false;
  }
  // A file that was already there keeps the mode it has.
  if (!existed && ::chmod(native.c_str(), 0600) != 0) {
    fw::log::LogError(L"DataWeb::SaveAccountInfo | 模拟交易配置文件创建失败 %s, Error=[%d]", path,
                      errno);
    return false;
  }
  const std::string ansi_path = WideToAnsi(path);
  WritePrivateProfileStringA("User_Name", "0", account.c_str(), ansi_path.c_str());
  WritePrivateProfileStringA("UsrPwd", account.c_str(), password.c_str(), ansi_path.c_str());
  return true;
}

/*
 * Gathers the program's version, build and channel numbers into one AppIdentity from ini files, an
 * XML file and the registry. Each source has a fallback, so a missing file or key yields a default
 * and not an error. The current channel is settled before the original one, which borrows it when
 * the registry has none.
 */
#include "shell/netfw_adapter/app_identity.h"

#include <windows.h>

#include <cwchar>

#include "base/text/encoding.h"
#include "base/util/base_functions.h"

namespace netfw {

const wchar_t kProductGuid[] = L"{6C1F2A47-5D0B-4E59-9B0E-3C7A2F1D8E64}";

namespace {

// Stands in whenever CampaignId finds no usable number, and through it for the original channel
// too.
constexpr int32_t kDefaultChannel = 4001;

std::wstring Trim(const std::wstring& s) {
  const wchar_t* blanks = L" \t\r\n\v\f";
  size_t b = s.find_first_not_of(blanks);
  if (b == std::wstring::npos) return std::wstring();
  size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

std::wstring ReadIni(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                     const wchar_t* def) {
  // Holds 259 characters and the terminator; a longer value is cut. A missing file, section or key
  // gives def.
  wchar_t buffer[260] = {};
  GetPrivateProfileStringW(section, key, def, buffer, 260, file.c_str());
  return buffer;
}

int64_t ToInt64(const std::wstring& s) { return std::wcstoll(s.c_str(), nullptr, 10); }

// Finds the tag by plain text search, without an XML parser, so the opening tag must appear
// exactly as written, with no attributes.
int32_t CampaignId(const std::wstring& app_data_dir) {
  std::string bytes;
  if (!ReadWholeFile(app_data_dir + L"update/productid.xml", &bytes)) return kDefaultChannel;
  const std::wstring text = AnsiToWide(bytes);
  static const std::wstring kOpen = L"<campaignId>", kClose = L"</campaignId>";
  size_t b = text.find(kOpen);
  if (b == std::wstring::npos) return kDefaultChannel;
  b += kOpen.size();
  size_t e = text.find(kClose, b);
  if (e == std::wstring::npos) return kDefaultChannel;
  // " 5012 " gives 5012; an empty element, "abc" or "-3" gives a number that is not positive and
  // so ends as the default.
  const long value = std::wcstol(Trim(text.substr(b, e - b)).c_str(), nullptr, 10);
  return value > 0 && value <= INT32_MAX ? static_cast<int32_t>(value) : kDefaultChannel;
}

int32_t OriProductId(const std::wstring& guid) {
  HKEY key = nullptr;
  const std::wstring wow = L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  const std::wstring plain = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  // The Wow6432Node branch, where 32-bit installers register, is tried first; the plain branch is
  // opened only if that key is missing or unreadable.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (wow + guid).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS &&
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, (plain + guid).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return 0;
  }
  DWORD type = 0, value = 0, size = sizeof(value);
  LSTATUS status = RegQueryValueExW(key, L"OriProductID", nullptr, &type,
                                    reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  // Zero means "not found" to ReadAppIdentity, so a missing value, or one that is not four bytes
  // long, looks the same as a missing key.
  if (status != ERROR_SUCCESS || size != 4) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

AppIdentity ReadAppIdentity(const AppIdentitySources& sources) {
  AppIdentity id;
  // Paths are joined without adding a separator, so home_dir and app_data_dir must end in one.
  const std::wstring version_ini = sources.home_dir + L"data/update/version.ini";
  id.ver_code = ToInt64(ReadIni(version_ini, L"VersionInfo", L"CurrentVersion", L""));
  const std::wstring build_ini = sources.home_dir + L"data/build_info.ini";
  const std::wstring ver_no = Trim(ReadIni(build_ini, L"build", L"Ver_No", L"v0.0"));
  const std::wstring ver_sub = Trim(ReadIni(build_ini, L"build", L"Ver_Sub_No", L"0"));
  // "v6.1" and "23" give "v6.1.23"; with no build file the defaults give "v0.0.0".
  id.ver_str = WideToAnsi(ver_no + L"." + ver_sub);
  id.build_no = ToInt64(ReadIni(build_ini, L"build", L"Build_Number", L"0"));
  id.ver_type = WideToAnsi(Trim(ReadIni(build_ini, L"build", L"Ver_Type", L"DD")));
  // "DD" is also the default type, so without a Ver_Type the version code read above is dropped.
  // This has to follow both reads.
  if (id.ver_type == "DD") id.ver_code = 0;
  id.curr_channel = CampaignId(sources.app_data_dir);
  id.orig_channel = OriProductId(sources.product_guid);
  if (id.orig_channel == 0) id.orig_channel = id.curr_channel;
  return id;
}

}  // namespace netfw

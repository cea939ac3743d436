#pragma once
// The installation's quote-server settings file, config/server.ini under the installation
// root: the level-1 and level-2 server lists, the compression flag, and the quote login
// credentials (a setting whose defaults are the built-in pair; never logged).
//
// The installation root is $QRVL_HOME when it is set, else the folder above the executable's
// folder (GetHomeDir); the endpoints file of the resource layer is found under the same root.
//
// Thread safety: plain functions over files; run them on the UI thread at start.

#include <string>
#include <vector>

#include "data_center/structs/records.h"

namespace data_center {

// With a trailing '/'.
std::wstring InstallRoot();
std::wstring ServerIniPath();

// "hqserver" "defaulthost": the host taken where a list entry or the override file names
// none. A setting of the installation, so a deployment points it at its own server; empty
// when the key is missing.
std::string ReadDefaultQuoteHost(const std::wstring& ini_path);

// Appends the entries of one section ("hqserverL1" or "hqserverL2"): total, then ip%d
// (the default host), port%d (8601), servername%d ("BJ1") and weight%d clamped into 1..99.
// Entries beyond total are not read; the list is not emptied first.
void ReadServerList(const std::wstring& ini_path, const wchar_t* section,
                    std::vector<structs::ServerAddrInfo>* list);
// "dataserver" "httpbase": the base URL ("http://host:port", no trailing '/') that a data file
// asked of the data server is fetched from when the CDN does not have it. Empty when the key is
// missing: the caller then takes the picked quote server's host, as a default installation does.
std::string ReadDataServerHttpBase(const std::wstring& ini_path);
// "hqserver" "logindeadline": seconds from a connect report to the login answer, past which
// the client leaves the server for the next; 15 when missing, clamped into 1..3600.
int ReadLoginDeadlineSeconds(const std::wstring& ini_path);
// "hqserver" "compressflag" (default 1) == 1.
bool ReadCompressFlag(const std::wstring& ini_path);

// The built-in defaults of the login credential setting.
constexpr const char* kDefaultLoginUser = "olh_qhamqp";
constexpr const char* kDefaultLoginPassword = "sek_tandor_qlm";

struct LoginCredentials {
  std::string user;
  std::string password;
};
// "hqlogin" "user" and "password"; the built-in pair where a key is missing.
LoginCredentials ReadLoginCredentials(const std::wstring& ini_path);

}  // namespace data_center

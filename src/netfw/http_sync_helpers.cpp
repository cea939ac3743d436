/*
 * Runs one blocking HTTP exchange per call and hands back text, raw bytes or a file. Both request
 * overloads go through the Request template, which opens a client, sends, checks the status and
 * lets the overload's lambda copy the body out while the client is still held. DownloadFile walks
 * its own path, since it gives the client a target file and judges success by status, file and the
 * client's own result. The manager is fetched anew on each call.
 */
#include "src/netfw/http_sync_helpers.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "base/crypto/base64.h"
#include "base/files/file_ops.h"
#include "base/text/encoding.h"
#include "base/util/native_path.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/http/http_interfaces.h"
#include "src/netfw/netfw_factory.h"

namespace AUtil::Net {
namespace {

netfw::IHttpManager* Manager() {
  netfw::NetfwFactory* root = netfw::GetNetfwFactory();
  return root ? root->GetHttpManager() : nullptr;
}

std::string UrlForLog(const std::wstring& url) {
  return WideToAnsi(fw::log::RedactUrl(url));
}

// Releases the client when the exchange ends, however it ends.
struct ClientHolder {
  netfw::IHttpManager* manager;
  netfw::IHttpClient* client;
  ~ClientHolder() { manager->ReleaseClient(client); }
};

// Runs steps 2 to 6 shared by both request variants; the body is read by `take` on 200.
template <typename Take>
bool Request(const std::wstring& url, const std::wstring& body, bool is_post, int* status,
             const std::map<std::string, std::string>& headers, const char* log_format, Take take) {
  netfw::IHttpManager* manager = Manager();
  if (!manager) return false;
  netfw::IHttpClient* client = manager->Open(WideToAnsi(url).c_str());
  if (!client) return false;
  // Built after both pointers passed their null checks, because the destructor uses them untested.
  // Standing outside the try block, it holds the client until the catch handler has finished too.
  ClientHolder holder{manager, client};
  try {
    if (!headers.empty()) client->SetHeaders(headers);
    // The converted body lives until the exchange is over, so the pointer given to SetPostData
    // stays valid through SendHttpRequest.
    const std::string utf8 = WideToUtf8(body);
    if (is_post && !utf8.empty())
      client->SetPostData(utf8.data(), static_cast<unsigned int>(utf8.size()));
    client->SendHttpRequest(is_post, false);
    const int code = client->GetStatusCode();
    // Stored before the test, so a caller sees for example 404 next to the false result.
    if (status) *status = code;
    if (code != 200) return false;
    // Inside the try block, so a standard exception thrown while copying the body is logged and
    // becomes false as well.
    take(client);
    return true;
  } catch (const std::exception& e) {
    fw::log::LogError(log_format, e.what(), UrlForLog(url));
    return false;
  }
}

}  // namespace

bool HttpRequestMethod(const std::wstring& url, const std::wstring& body, bool is_post,
                       std::wstring& response, int* status,
                       const std::map<std::string, std::string>& headers) {
  return Request(url, body, is_post, status, headers,
                 "AUtil::Net::HttpRequestMethod | http_request_exception, reason:%s, url:%s.",
                 [&response](netfw::IHttpClient* client) {
                   // The array form of unique_ptr matches the new[] in Utf8ToNewWide; a failed
                   // allocation there gives an empty response.
                   std::unique_ptr<wchar_t[]> wide(Utf8ToNewWide(client->GetResponseBody()));
                   response = wide ? wide.get() : L"";
                 });
}

bool HttpRequestMethod(const std::wstring& url, const std::wstring& body, bool is_post,
                       int* status, const std::map<std::string, std::string>& headers,
                       std::vector<uint8_t>& data, int& length) {
  return Request(url, body, is_post, status, headers,
                 "AUtil::Net::HttpRequestMethod | http_request_exception_1, reason:%s, url:%s.",
                 [&data, &length](netfw::IHttpClient* client) {
                   int size = 0;
                   const char* bytes = client->GetResponseData(&size);
                   data.assign(bytes, bytes + size);
                   length = size;
                 });
}

bool DownloadFile(const std::wstring& url, const std::wstring& local_path) {
  const std::string log_url = UrlForLog(url);
  netfw::IHttpManager* manager = Manager();
  if (!manager) {
    fw::log::LogError("[DownloadFile] error http_manager,url:%s", log_url);
    return false;
  }
  netfw::IHttpClient* client = manager->Open(WideToAnsi(url).c_str());
  if (!client) {
    fw::log::LogError("[DownloadFile] error http_manager Open,url:%s", log_url);
    return false;
  }
  size_t cut = local_path.rfind(L'\\');
  std::wstring folder = cut == std::wstring::npos ? std::wstring() : local_path.substr(0, cut);
  // Fallback when no folder precedes a backslash: "/tmp/x/y.bin" gives "/tmp/x", while a bare
  // "y.bin" leaves the folder empty and creates nothing.
  if (folder.empty()) {
    cut = local_path.rfind(L'/');
    folder = cut == std::wstring::npos ? std::wstring() : local_path.substr(0, cut);
  }
  if (!folder.empty()) MakeSureDirExists(folder.c_str());
  client->SetDownloadFilePath(WideToAnsi(local_path).c_str());
  const bool ok = client->DownloadFile();
  // Read before ReleaseClient, after which the client must not be used.
  const int status = client->GetStatusCode();
  manager->ReleaseClient(client);
  if (status != 200 && status != 206) {
    fw::log::LogError("[DownloadFile] error status code %d, url:%s", status, log_url);
    return false;
  }
  std::error_code ec;
  // The error_code overload reports failure without throwing; a failed lookup counts as a missing
  // file.
  if (!std::filesystem::exists(std::filesystem::u8path(ToNativePath(local_path)), ec)) {
    fw::log::LogError("[DownloadFile] error file %s not exist, url:%s", WideToAnsi(local_path),
                      log_url);
    return false;
  }
  return ok;
}

std::string UrlEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that c >> 4 stays within 0 to 15 for bytes above 0x7F. "a b/c" becomes "a+b%2Fc":
  // the slash is encoded too, so pass single values rather than whole URLs.
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

wchar_t* Utf8ToNewWide(const char* utf8) {
  const std::wstring wide = Utf8ToWide(utf8 ? utf8 : "");
  auto* out = new (std::nothrow) wchar_t[wide.size() + 1]();
  if (out) std::memcpy(out, wide.data(), wide.size() * sizeof(wchar_t));
  return out;
}

bool Base64DecodePadded(const std::wstring& text, uint8_t** out, int* length) {
  if (!out || !length) return false;
  const std::string ansi = WideToAnsi(text);
  size_t decoded = 0;
  Base64DecodeToBuffer(ansi.c_str(), ansi.size(), nullptr, &decoded);
  // 10 decoded bytes give (10 + 7) / 8 * 8 = 16, while 8 stay 8 and 0 stays 0. The caller receives
  // this rounded size, so it cannot tell padding from data by the length.
  const size_t rounded = (decoded + 7) / 8 * 8;
  auto* buffer = new (std::nothrow) uint8_t[rounded + 1]();
  if (!buffer) return false;
  size_t capacity = rounded;
  if (!Base64DecodeToBuffer(ansi.c_str(), ansi.size(), buffer, &capacity)) {
    delete[] buffer;
    return false;
  }
  *out = buffer;
  *length = static_cast<int>(rounded);
  return true;
}

}  // namespace AUtil::Net

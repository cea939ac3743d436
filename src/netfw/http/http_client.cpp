#include "src/netfw/http/http_client.h"

#include "src/netfw/http/http_downloader.h"
#include "src/netfw/http/http_request.h"
#include "src/netfw/http/http_time_limits.h"
#include "src/netfw/util/netfw_log.h"

namespace netfw::http {

HttpClient::HttpClient(const std::string& url) : url_(url) {}

HttpClient::~HttpClient() = default;

bool HttpClient::SetHeaders(const std::map<std::string, std::string>& headers) {
  if (headers.empty()) return false;
  headers_ = headers;
  return true;
}

void HttpClient::SetETag(const std::string& etag) { etag_ = etag; }

const char* HttpClient::GetETag() { return response_etag_.c_str(); }

bool HttpClient::SetPostData(const char* data, unsigned int size) {
  if (!data || size == 0) return false;
  NETFW_LOG(kInfo, "netfw::http::HttpClient::SetPostData", "|size=" << size);
  post_data_.assign(data, size);
  return true;
}

bool HttpClient::SendHttpRequest(bool is_post, bool disable_auto_redirect) {
  NETFW_LOG(kInfo, "netfw::http::HttpClient::SendHttpRequest",
            "|beg. is_post=" << (is_post ? 1 : 0)
                             << ", disable_auto_redirect=" << (disable_auto_redirect ? 1 : 0));
  HttpRequest request;
  request.SetUrl(url_.c_str());
  request.SetHeaders(headers_);
  request.SetCallback([this](int id, bool success, int curl_code, int http_code,
                             const std::string& body) {
    OnPostReply(id, success, curl_code, http_code, body);
  });
  if (is_post) request.SetPostData(post_data_.data(), static_cast<int>(post_data_.size()));
  request.SetTimeoutMs(static_cast<long>(GetHttpTimeLimits().request_total.count()));
  int result = request.Perform();
  if (result == 0) {
    http_code_ = request.GetHttpCode();
    response_headers_ = request.GetResponseHeaders();
    response_body_ = request.GetResponseBody();
  }
  NETFW_LOG(kInfo, "netfw::http::HttpClient::SendHttpRequest",
            "|end. suc=" << (result == 0 ? 1 : 0) << ", http_code_=" << http_code_);
  return result == 0;
}

void HttpClient::OnPostReply(int request_id, bool success, int curl_code, int http_code,
                             const std::string& body) {
  NETFW_LOG(kInfo, "netfw::http::HttpClient::OnPostReply",
            "|beg. request_id=" << request_id << ", success=" << (success ? 1 : 0)
                                << ", curl_code=" << curl_code << ",http_code=" << http_code);
  response_body_ = body;
}

int HttpClient::GetStatusCode() { return http_code_; }

const char* HttpClient::GetResponseHeaders() { return response_headers_.c_str(); }

const char* HttpClient::GetResponseData(int* length) {
  if (length) *length = static_cast<int>(response_body_.size());
  return response_body_.data();
}

const char* HttpClient::GetResponseBody() { return response_body_.c_str(); }

bool HttpClient::SetDownloadFilePath(const char* path) {
  if (!path) return false;
  NETFW_LOG(kInfo, "netfw::http::HttpClient::SetDownloadFilePath", "|path=" << path);
  download_file_path_ = path;
  return true;
}

bool HttpClient::SetExtraValue(int value) {
  if (value == 0) return false;
  extra_value_ = value;
  return true;
}

bool HttpClient::DownloadFile() {
  NETFW_LOG(kInfo, "netfw::http::HttpClient::DownloadFile",
            "|beg. file_path=" << download_file_path_);
  const HttpTimeLimits limits = GetHttpTimeLimits();
  HttpDownloader downloader;
  downloader.SetTimeoutMs(static_cast<long>(limits.part_total.count()));
  downloader.SetProbeTimeoutMs(static_cast<long>(limits.probe_total.count()));
  downloader.SetLowSpeedTime(static_cast<long>(limits.low_speed_time.count()));
  downloader.SetUrl(url_);
  downloader.SetETag(etag_);
  downloader.SetProgressCallback([](double, double, void*) { return 0; });
  downloader.SetFilePath(download_file_path_);
  downloader.SetThreadNum(5);
  downloader.SetFinishCallback([](int, bool, const std::string&) {});
  downloader.Reset();
  const bool success = downloader.Download() == 0;
  if (success) {
    http_code_ = downloader.GetHttpCode();
    response_etag_ = downloader.GetETag();
  }
  NETFW_LOG(kInfo, "netfw::http::HttpClient::DownloadFile", "|end. suc=" << (success ? 1 : 0));
  return success;
}

bool HttpClient::SetTag(const char* tag) {
  if (!tag) return false;
  tag_ = tag;
  return true;
}

const char* HttpClient::GetTag() { return tag_.c_str(); }

}  // namespace netfw::http

#pragma once
// One HTTP client of the framework: the settings of one exchange (URL, headers, POST body,
// download target, the ETag already held) and, afterwards, its results. Exchanges run
// synchronously on the calling thread through HttpRequest / HttpDownloader.
//
// Thread safety: used by one thread at a time; created and destroyed by HttpManager.

#include <map>
#include <string>

#include "src/netfw/http/http_interfaces.h"

namespace netfw::http {

class HttpClient : public IHttpClient {
 public:
  explicit HttpClient(const std::string& url);
  ~HttpClient() override;

  bool SetHeaders(const std::map<std::string, std::string>& headers) override;
  void SetETag(const std::string& etag) override;
  const char* GetETag() override;
  bool SetPostData(const char* data, unsigned int size) override;
  // True when libcurl completed the exchange, whatever the HTTP status. Redirects are always
  // followed (at most 5); disable_auto_redirect only reaches the log.
  bool SendHttpRequest(bool is_post, bool disable_auto_redirect) override;
  int GetStatusCode() override;
  const char* GetResponseHeaders() override;
  const char* GetResponseData(int* length) override;
  const char* GetResponseBody() override;
  bool SetDownloadFilePath(const char* path) override;
  bool SetExtraValue(int value) override;
  bool DownloadFile() override;
  bool SetTag(const char* tag) override;
  const char* GetTag() override;

  const std::string& url() const { return url_; }

 private:
  void OnPostReply(int request_id, bool success, int curl_code, int http_code,
                   const std::string& body);

  const std::string url_;
  std::string post_data_;
  std::map<std::string, std::string> headers_;
  std::string etag_;
  std::string response_etag_;
  std::string response_body_;
  std::string response_headers_;
  int http_code_ = 0;
  std::string download_file_path_;
  int extra_value_ = 0;
  std::string tag_;
};

}  // namespace netfw::http

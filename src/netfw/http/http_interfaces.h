#pragma once
// The framework's HTTP interfaces as other subsystems see them: the manager hands out clients,
// one per URL and exchange, and runs queued exchanges in the background.

#include <functional>
#include <map>
#include <string>

namespace netfw {

// One exchange's settings and results. Destroyed only through IHttpManager::ReleaseClient.
// Not safe for use by two threads at once.
class IHttpClient {
 public:
  virtual bool SetHeaders(const std::map<std::string, std::string>& headers) = 0;
  virtual void SetETag(const std::string& etag) = 0;
  virtual const char* GetETag() = 0;
  virtual bool SetPostData(const char* data, unsigned int size) = 0;
  virtual bool SendHttpRequest(bool is_post, bool disable_auto_redirect) = 0;
  virtual int GetStatusCode() = 0;
  virtual const char* GetResponseHeaders() = 0;
  virtual const char* GetResponseData(int* length) = 0;
  virtual const char* GetResponseBody() = 0;
  virtual bool SetDownloadFilePath(const char* path) = 0;
  virtual bool SetExtraValue(int value) = 0;
  virtual bool DownloadFile() = 0;
  virtual bool SetTag(const char* tag) = 0;
  virtual const char* GetTag() = 0;

 protected:
  virtual ~IHttpClient() = default;
};

// Completion of a queued exchange: (client, success). Runs on the manager's pool thread.
using HttpCompletion = std::function<void(IHttpClient* client, bool success)>;

// Every operation may be called from any thread.
class IHttpManager {
 public:
  virtual IHttpClient* Open(const char* url) = 0;
  virtual void ReleaseClient(IHttpClient* client) = 0;
  virtual bool SendRequest(IHttpClient* client, HttpCompletion callback) = 0;
  virtual bool DownloadFile(IHttpClient* client, HttpCompletion callback) = 0;

 protected:
  virtual ~IHttpManager() = default;
};

}  // namespace netfw

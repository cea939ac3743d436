/*
 * Queues HTTP exchanges on worker threads and reports each through its completion callback. Init
 * creates the pools; SendRequest and DownloadFile fetch a pool pointer under the mutex, then
 * submit a task that runs the client's blocking call followed by the callback. Clients travel as
 * raw pointers, owned by the caller from Open to ReleaseClient.
 */
#include "src/netfw/http/http_manager.h"

#include "src/netfw/http/curl_global.h"
#include "src/netfw/http/http_client.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/util/netfw_log.h"

namespace netfw::http {

HttpManager::HttpManager() = default;

// The pools' destructors let queued tasks finish and join their threads.
HttpManager::~HttpManager() = default;

bool HttpManager::Init() {
  NETFW_LOG(kInfo, "netfw::http::HttpManager::Init", "|beg");
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialised_) {
      CurlGlobal::Instance();
      // UnInit leaves the pools in place, so a later Init reuses them and only sets the flag
      // again.
      if (!request_pool_) request_pool_ = std::make_shared<FifoThreadPool>(1);
      if (!download_pool_) download_pool_ = std::make_shared<FifoThreadPool>(1);
      initialised_ = true;
    }
  }
  NETFW_LOG(kInfo, "netfw::http::HttpManager::Init", "|end");
  return true;
}

bool HttpManager::UnInit() {
  NETFW_LOG(kInfo, "netfw::http::HttpManager::UnInit", "|beg");
  std::shared_ptr<FifoThreadPool> requests, downloads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (initialised_) {
      initialised_ = false;
      requests = request_pool_;
      downloads = download_pool_;
    }
  }
  // Waits on copies with the mutex released: a running callback that queues another exchange needs
  // that mutex, and holding it here would deadlock.
  if (requests) requests->WaitIdle();
  if (downloads) downloads->WaitIdle();
  NETFW_LOG(kInfo, "netfw::http::HttpManager::UnInit", "|end");
  return true;
}

IHttpClient* HttpManager::Open(const char* url) {
  if (!url) return nullptr;
  NETFW_LOG(kInfo, "netfw::http::HttpManager::Open", "|url=" << fw::log::RedactUrl(url));
  return new HttpClient(url);
}

void HttpManager::ReleaseClient(IHttpClient* client) {
  // The interface's destructor is protected, so the delete goes through the concrete type that
  // Open created; null does nothing.
  delete static_cast<HttpClient*>(client);
}

std::shared_ptr<FifoThreadPool> HttpManager::RequestPool() {
  std::lock_guard<std::mutex> lock(mutex_);
  return request_pool_;
}

std::shared_ptr<FifoThreadPool> HttpManager::DownloadPool() {
  std::lock_guard<std::mutex> lock(mutex_);
  return download_pool_;
}

bool HttpManager::SendRequest(IHttpClient* client, HttpCompletion callback) {
  std::shared_ptr<FifoThreadPool> pool = RequestPool();
  if (!pool || !client) return false;  // never initialised: nothing could run the task
  // The task keeps a bare client pointer, so the client must not be released before its callback
  // has begun.
  return pool->Submit([this, client, callback] { SendRequestInner(client, callback); });
}

bool HttpManager::DownloadFile(IHttpClient* client, HttpCompletion callback) {
  std::shared_ptr<FifoThreadPool> pool = DownloadPool();
  if (!pool || !client) return false;
  return pool->Submit([this, client, callback] { DownloadFileInner(client, callback); });
}

void HttpManager::SendRequestInner(IHttpClient* client, const HttpCompletion& callback) {
  NETFW_LOG(kInfo, "netfw::http::HttpManager::SendRequestInner", "|beg");
  // Queued requests are always sent as GET, whatever POST data the client holds.
  const bool success = client->SendHttpRequest(false, false);
  // The client is not touched after this call, so the callback may release it.
  if (callback) callback(client, success);
  NETFW_LOG(kInfo, "netfw::http::HttpManager::SendRequestInner",
            "|end. suc=" << (success ? 1 : 0));
}

void HttpManager::DownloadFileInner(IHttpClient* client, const HttpCompletion& callback) {
  NETFW_LOG(kInfo, "netfw::http::HttpManager::DownloadFileInner", "|beg");
  const bool success = client->DownloadFile();
  if (callback) callback(client, success);
  NETFW_LOG(kInfo, "netfw::http::HttpManager::DownloadFileInner", "|end");
}

}  // namespace netfw::http

#pragma once
// The framework's HTTP front: hands out clients, destroys them, and runs queued requests and
// downloads on two single-thread FIFO pools, so a long download never delays a queued request.
// The framework root creates one, calls Init, and at shutdown UnInit and deletes it.
//
// Thread safety: Open, ReleaseClient, SendRequest and DownloadFile are safe from any thread.
// Init and UnInit run on the thread that brings the framework up and down.

#include <memory>
#include <mutex>

#include "platform/threadpool/fifo_thread_pool.h"
#include "src/netfw/http/http_interfaces.h"

namespace netfw::http {

using platform::threadpool::FifoThreadPool;

class HttpManager : public IHttpManager {
 public:
  HttpManager();
  ~HttpManager() override;

  bool Init();
  // Waits until both queues are empty and idle. Tasks submitted later are still run.
  bool UnInit();

  IHttpClient* Open(const char* url) override;
  void ReleaseClient(IHttpClient* client) override;
  bool SendRequest(IHttpClient* client, HttpCompletion callback) override;
  bool DownloadFile(IHttpClient* client, HttpCompletion callback) override;

 private:
  void SendRequestInner(IHttpClient* client, const HttpCompletion& callback);
  void DownloadFileInner(IHttpClient* client, const HttpCompletion& callback);
  std::shared_ptr<FifoThreadPool> RequestPool();
  std::shared_ptr<FifoThreadPool> DownloadPool();

  std::mutex mutex_;  // guards the pool pointers and the flag
  bool initialised_ = false;
  std::shared_ptr<FifoThreadPool> request_pool_;
  std::shared_ptr<FifoThreadPool> download_pool_;
};

}  // namespace netfw::http

#include "webapi/data_web.h"

#include <utility>

#include "base/task/app_loops.h"
#include "platform/singletons/singleton_resets.h"
#include "webapi/common_params.h"
#include "webapi/request_building.h"

DataWebHolder::DataWebHolder() : web_(new DataWeb()) { web_->AddRef(); }

// Among the static objects, the workers stop before anything a step touches is destroyed.
DataWebHolder::~DataWebHolder() {
  web_->ShutDownWorkers();
  web_->Release();
}

namespace {
std::atomic<bool> g_process_web_made{false};
}  // namespace

DataWeb* DataWeb::GetInstance() {
  static DataWebHolder holder;
  g_process_web_made.store(true, std::memory_order_release);
  return holder.get();
}

// A step of the process-wide client may be inside an exchange whose connection it releases
// into the network framework; the services and the framework reset after this layer, so the
// running steps are awaited here, before any of them goes.
QRVL_SINGLETON_RESET("DataWeb", platform::ResetLayer::kService, [] {
  if (g_process_web_made.load(std::memory_order_acquire)) DataWeb::GetInstance()->ResetForTesting();
});

DataWeb::DataWeb()
    : pool_(std::make_shared<platform::threadpool::FifoThreadPool>(kWorkerThreads)),
      factory_(this) {}

DataWeb::~DataWeb() { ShutDownWorkers(); }

int64_t DataWeb::NextRequestId() { return m_requestId.fetch_add(1, std::memory_order_relaxed) + 1; }

HttpRequestInfo DataWeb::NewRequest(const wchar_t* url_key, CParamTemplate& params) {
  HttpRequestInfo request;
  request.id = NextRequestId();
  request.url = BuildUrl(url_key, params);
  request.headers = GetCommonParams();
  return request;
}

std::shared_ptr<platform::threadpool::FifoThreadPool> DataWeb::Pool() {
  std::lock_guard<std::mutex> lock(pool_lock_);
  return pool_;
}

void DataWeb::Schedule(std::function<void()> step) {
  if (auto pool = Pool()) pool->Submit(std::move(step));
}

void DataWeb::Deliver(Receiver receiver, std::function<void()> emit) {
  if (receiver == Receiver::kLogicThread) {
    PostToLogicThread(&factory_, &DataWeb::RunDelivery, std::move(emit));
  } else {
    PostToUIThread(&factory_, &DataWeb::RunDelivery, std::move(emit));
  }
}

void DataWeb::RunDelivery(const std::function<void()>& emit) {
  if (emit) emit();
}

void DataWeb::Stop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  if (auto pool = Pool()) pool->DiscardAndWait();
  stopped_.store(true, std::memory_order_release);
}

void DataWeb::ResetForTesting() {
  factory_.RevokeAll();
  if (auto pool = Pool()) pool->DiscardAndWait();
  factory_.RevokeAll();  // results the awaited steps posted
  stopped_.store(false, std::memory_order_release);
  QRVL_DETACH_FROM_THREAD(checker_);
}

void DataWeb::ShutDownWorkers() {
  factory_.RevokeAll();
  std::shared_ptr<platform::threadpool::FifoThreadPool> pool;
  {
    std::lock_guard<std::mutex> lock(pool_lock_);
    pool.swap(pool_);
  }
  if (pool) {
    pool->DiscardAndWait();
    stopped_.store(true, std::memory_order_release);
    pool.reset();  // joins the workers; nothing is queued any more
  }
  factory_.RevokeAll();
}

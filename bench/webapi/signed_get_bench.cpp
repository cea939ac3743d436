// Small signed GETs per second against the local web service: built, signed and run as worker
// steps on the client's pool (one at a time, and 64 in flight on its two workers), beside plain
// AUtil::Net::HttpRequestMethod calls on the calling thread, in the same run, so the difference
// is the pool's own cost.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "base/text/encoding.h"
#include "platform/duilib/ui_resource_manager.h"
#include "platform/respack/endpoints.h"
#include "src/netfw/http_sync_helpers.h"
#include "src/netfw/netfw_factory.h"
#include "testing/web_server/fake_web_service.h"
#include "webapi/data_web.h"
#include "webapi/request_signing.h"
#include "webapi/worker_step.h"

namespace {

// The service, the network framework and the URL bundle, set up once for the process.
struct Setup {
  Setup() {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("qrvl_webapi_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "registry");
    ::setenv("QRVL_REGISTRY_DIR", (dir / "registry").c_str(), 1);
    qrvl_testing::web::FakeWebServiceOptions options;
    options.bundle_path = qrvl_testing::web::ShippedBundlePath(QRVL_SOURCE_DIR);
    options.https = false;
    service = new qrvl_testing::web::FakeWebService(options);
    std::string error;
    if (!service->Start(&error)) std::abort();
    service->Script("IDR_URL_GET_HSGTZB",
                    qrvl_testing::HttpReply::Text("{\"status\":1,\"data\":{\"n\":1}}"));
    netfw::GetNetfwFactory()->Init();
    const std::string ini = (dir / "endpoints.ini").string();
    std::ofstream(ini) << service->EndpointsIni();
    std::map<std::wstring, std::wstring> vars;
    if (!platform::respack::LoadEndpoints(ini, &vars)) std::abort();
    auto& rm = DuiLib::CResourceManager::GetInstance();
    rm.SetTextVariables(vars);
    std::ifstream in(options.bundle_path, std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!rm.LoadText(Utf8ToWide(xml).c_str())) std::abort();
  }
  qrvl_testing::web::FakeWebService* service;  // lives to process exit
};

Setup& Env() {
  static Setup* setup = new Setup();
  return *setup;
}

HttpRequestInfo SignedRequest(DataWeb* web) {
  CParamTemplate params;
  params.SetParam(L"STOCKCODE", L"600000");
  params.SetParamInt(L"LIMIT", 5);
  HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_HSGTZB", params);
  SignParams sign;
  sign["deviceId"] = "deviceId=00aabbccddee";
  sign["timestamp"] = "timestamp=" + SigningTimeStamp("");
  request.url += L"&" + SignedBody(sign);
  return request;
}

webstep::StepRule Rule() {
  webstep::StepRule rule;
  rule.name = "DataWeb::DoBench";
  rule.data = webstep::DataRule::kObject;
  return rule;
}

// On a thread of its own, like the pool's workers: a thread's kept-alive connection closes when
// the thread ends, so no benchmark leaves an idle connection open at the service for the next.
void BM_PlainHttpRequestMethod(benchmark::State& state) {
  Env();
  DataWebHolder web;
  const HttpRequestInfo request = SignedRequest(web.get());
  std::thread caller([&] {
    for (auto _ : state) {
      std::wstring reply;
      int status = 0;
      if (!AUtil::Net::HttpRequestMethod(request.url, L"", false, reply, &status, request.headers))
        state.SkipWithError("request failed");
    }
  });
  caller.join();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainHttpRequestMethod)->UseRealTime();

void BM_SignedGetThroughPoolOneAtATime(benchmark::State& state) {
  Env();
  DataWebHolder web;
  const webstep::StepRule rule = Rule();
  for (auto _ : state) {
    std::promise<int> flag;
    web->Schedule([&] {
      flag.set_value(webstep::RunWorkerStep(rule, SignedRequest(web.get()), nullptr));
    });
    if (flag.get_future().get() != 1) state.SkipWithError("step failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SignedGetThroughPoolOneAtATime)->UseRealTime();

void BM_SignedGetThroughPool64InFlight(benchmark::State& state) {
  Env();
  DataWebHolder web;
  const webstep::StepRule rule = Rule();
  constexpr int kBatch = 64;
  for (auto _ : state) {
    std::mutex m;
    std::condition_variable cv;
    int done = 0, failed = 0;
    for (int i = 0; i < kBatch; ++i) {
      web->Schedule([&] {
        const int flag = webstep::RunWorkerStep(rule, SignedRequest(web.get()), nullptr);
        std::lock_guard<std::mutex> lock(m);
        ++done;
        if (flag != 1) ++failed;
        cv.notify_all();
      });
    }
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return done == kBatch; });
    if (failed) state.SkipWithError("step failed");
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_SignedGetThroughPool64InFlight)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// Requests per second of small GETs against the local test server: the framework's engine
// (a new request object per exchange, reusing the thread's kept-alive connection), the
// framework's HTTP client, a reused libcurl handle (keep-alive), a fresh libcurl handle per
// exchange (what the engine cost before it kept connections), and the curl program driving the
// same server with keep-alive, all measured in the same run so the numbers compare.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "src/netfw/http/http_manager.h"
#include "src/netfw/http/http_request.h"
#include "testing/http_server/http_test_server.h"

namespace {

qrvl_testing::HttpTestServer& Server() {
  static qrvl_testing::HttpTestServer* server = [] {
    auto* s = new qrvl_testing::HttpTestServer();
    if (!s->Start()) std::abort();
    s->Route("/small", qrvl_testing::HttpReply::Text(std::string(200, 'x')));
    return s;
  }();
  return *server;
}

void BM_EngineSmallGet(benchmark::State& state) {
  const std::string url = Server().Url("/small");
  for (auto _ : state) {
    netfw::http::HttpRequest request;
    request.SetUrl(url.c_str());
    if (request.Perform() != 0) state.SkipWithError("request failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineSmallGet)->UseRealTime();

void BM_HttpClientSmallGet(benchmark::State& state) {
  netfw::http::HttpManager manager;
  manager.Init();
  netfw::IHttpClient* client = manager.Open(Server().Url("/small").c_str());
  for (auto _ : state) {
    if (!client->SendHttpRequest(false, false)) state.SkipWithError("request failed");
  }
  manager.ReleaseClient(client);
  manager.UnInit();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HttpClientSmallGet)->UseRealTime();

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_LibcurlKeepAliveSmallGet(benchmark::State& state) {
  const std::string url = Server().Url("/small");
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
  for (auto _ : state) {
    if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("request failed");
  }
  curl_easy_cleanup(curl);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LibcurlKeepAliveSmallGet)->UseRealTime();

// A fresh libcurl handle per exchange, with no framework code around it.
void BM_LibcurlFreshHandleSmallGet(benchmark::State& state) {
  const std::string url = Server().Url("/small");
  for (auto _ : state) {
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
    if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("request failed");
    curl_easy_cleanup(curl);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LibcurlFreshHandleSmallGet)->UseRealTime();

// One curl process fetches the URL `batch` times over one kept-alive connection.
void BM_CurlProgramKeepAliveSmallGet(benchmark::State& state) {
  const int batch = static_cast<int>(state.range(0));
  const std::string url = Server().Url("/small");
  std::string command = "curl -s";
  for (int i = 0; i < batch; ++i) command += " -o /dev/null " + url;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_CurlProgramKeepAliveSmallGet)->Arg(200)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

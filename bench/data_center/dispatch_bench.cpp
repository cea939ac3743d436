// Received frames through the quote service's receive path: the copy on the receiving thread,
// the post to "data_worker_thread", the dispatch by message type (and by command code), and the
// decoder with its callback. Items are frames decoded and delivered per second on the worker.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "data_center/async_task_manager.h"
#include "data_center/body_reader.h"
#include "data_center/datacenter_manager.h"
#include "data_center/net/hq_connection.h"
#include "data_center/net/recv_dispatch.h"
#include "src/netfw/socket/frame_format.h"
#include "testing/quote_server/quote_wire.h"

namespace {

using namespace data_center;

std::atomic<int64_t> g_delivered{0};

void OnLogin(const structs::GetUserLogin_ans&, const structs::GetUserLogin_req&, const structs::ResultMsg&) {
  g_delivered.fetch_add(1, std::memory_order_relaxed);
}

// A snapshot-sized decoder that isolates the receive path from the push decoders (measured in
// quote_push_bench.cpp): reads the 52-byte body field by field through the bounds-checked reader
// into a quote item. It takes a message type of its own, as 100 has its real decoder.
constexpr int32_t kStandInType = 9100;
void DecodeSnapshot(int32_t, int32_t, const uint8_t* body, int32_t length) {
  BodyReader r = BodyReader::ForBody(body, length);
  structs::StockHqItem item;
  int32_t security = 0, time = 0;
  uint32_t prices[5];
  int64_t volume = 0, amount = 0;
  r.ReadInt32(&security);
  r.ReadInt32(&time);
  for (uint32_t& p : prices) r.ReadUint32(&p);
  r.ReadInt64(&volume);
  r.ReadInt64(&amount);
  if (!r.ok()) return;
  item.price.dPreClose = prices[0] * 0.0001;
  item.price.dNowPrice = prices[4] * 0.0001;
  item.price.lVolume = volume / 100;
  item.price.dAmount = amount * 0.01;
  benchmark::DoNotOptimize(item);
  g_delivered.fetch_add(1, std::memory_order_relaxed);
}

net::RecvHandlerNode g_snapshot{kStandInType, &DecodeSnapshot, nullptr, nullptr};

void RunFrames(benchmark::State& state, const std::string& frame) {
  const int batch = static_cast<int>(state.range(0));
  DataCenterManager::GetInstance()->RegCallback(&OnLogin, "userLogin");
  static const bool registered = net::RegisterMsgTypeHandler(&g_snapshot);
  benchmark::DoNotOptimize(registered);
  AsyncTaskManager::GetInstance()->Init();
  net::HqConnection::Hooks hooks;
  hooks.connection_manager = []() -> netfw::IConnectionManager* { return nullptr; };
  auto conn = net::HqConnection::Create(hooks);
  const long id = conn->conn_id();  // not started: frames are accepted for its current id
  for (auto _ : state) {
    const int64_t target = g_delivered.load() + batch;
    for (int i = 0; i < batch; ++i) {
      conn->RecvDataCallback(id, frame.data(), static_cast<unsigned>(frame.size()));
    }
    while (g_delivered.load(std::memory_order_acquire) < target) std::this_thread::yield();
  }
  state.SetItemsProcessed(state.iterations() * batch);
  AsyncTaskManager::GetInstance()->UnInit();
}

void BM_SnapshotPushDispatch(benchmark::State& state) {
  qrvl_testing::quote::Snapshot s;
  s.security = 100600000;
  s.last = 123400;
  s.pre_close = 120000;
  s.volume = 123456;
  const std::string frame = qrvl_testing::quote::SnapshotPush(s);
  RunFrames(state, netfw::frame::BuildFrame(kStandInType, frame.substr(12, frame.size() - 16)));
}
BENCHMARK(BM_SnapshotPushDispatch)->Arg(1000)->Arg(100000)->UseRealTime();

void BM_LoginReplyDispatch(benchmark::State& state) {
  RunFrames(state, qrvl_testing::quote::LoginReply(200, 93000));
}
BENCHMARK(BM_LoginReplyDispatch)->Arg(1000)->UseRealTime();

}  // namespace

#include "testing/quote_server/hostile_quote_server.h"

#include "src/netfw/socket/frame_format.h"

namespace qrvl_testing::quote {

namespace {

constexpr size_t kFloodBatch = 512;  // frames per write
constexpr int32_t kFirstFloodSecurity = 100000000;  // market 1; every frame names the next id

}  // namespace

HostileQuoteServer::HostileQuoteServer(Behaviour behaviour, size_t flood_frames, bool held)
    : behaviour_(behaviour), flood_frames_(flood_frames), flood_released_(!held) {}

HostileQuoteServer::~HostileQuoteServer() { Stop(); }

bool HostileQuoteServer::Start() {
  if (behaviour_ == Behaviour::kSilent || behaviour_ == Behaviour::kTrickleHead) {
    server_.InjectFault(QuoteServer::Fault::kSilence);
  }
  server_.SetLogin(QuoteServer::Login::kAcceptAll);
  if (!server_.Start()) return false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void HostileQuoteServer::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  server_.Stop();
}

void HostileQuoteServer::ReleaseFlood() {
  std::lock_guard<std::mutex> lock(mutex_);
  flood_released_ = true;
  changed_.notify_all();
}

bool HostileQuoteServer::WaitForFloodEnd(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return flood_ended_; });
}

bool HostileQuoteServer::Stopping(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, wait, [this] { return stop_; });
}

void HostileQuoteServer::Run() {
  // The first connection is the victim; the waits are short so that Stop is prompt.
  uint64_t connection = 0;
  while (!Stopping(std::chrono::milliseconds(0))) {
    if (server_.WaitForConnections(1, std::chrono::milliseconds(50))) {
      connection = server_.Connections().at(0);
      break;
    }
  }
  if (connection == 0) return;
  switch (behaviour_) {
    case Behaviour::kFlood: {
      // The flood starts once the client has its login answer, and is released.
      while (!Stopping(std::chrono::milliseconds(0))) {
        if (server_.WaitForFrame(FrameMatch{kMsgLogin, -1, ""}, 0, std::chrono::milliseconds(50))) break;
      }
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return stop_ || flood_released_; });
      }
      Flood(connection);
      std::lock_guard<std::mutex> lock(mutex_);
      flood_ended_ = true;
      changed_.notify_all();
      break;
    }
    case Behaviour::kTrickleHead:
      Trickle(connection);
      break;
    case Behaviour::kTrickleAfterLogin:
      // The client sends the login and the trade-date request together; once the second has
      // come in, the answer to the first has gone out.
      while (!Stopping(std::chrono::milliseconds(0))) {
        if (server_.WaitForFrame(FrameMatch{kMsgLogin, -1, ""}, 0, std::chrono::milliseconds(50)) &&
            server_.WaitForFrame(FrameMatch{}, 1, std::chrono::milliseconds(50))) {
          break;
        }
      }
      Trickle(connection);
      break;
    case Behaviour::kSilent:
      break;
  }
}

void HostileQuoteServer::Flood(uint64_t connection) {
  int32_t security = kFirstFloodSecurity;
  Snapshot s;
  s.time = 93000000;
  s.pre_close = s.open = s.high = s.low = s.last = 100000;
  s.volume = 100;
  s.amount = 10000;
  std::string batch;
  while (!Stopping(std::chrono::milliseconds(0))) {
    batch.clear();
    size_t frames = 0;
    for (; frames < kFloodBatch; ++frames) {
      if (flood_frames_ != 0 && frames_sent_.load() + frames >= flood_frames_) break;
      s.security = security++;
      batch += SnapshotPush(s);
    }
    if (frames == 0) return;
    if (!server_.PushRaw(connection, batch)) return;  // the client closed the link
    frames_sent_.fetch_add(frames);
    bytes_sent_.fetch_add(batch.size());
  }
}

void HostileQuoteServer::Trickle(uint64_t connection) {
  // A head whose body is as long as the framework takes: the frame never completes.
  std::string head = netfw::frame::BuildFrame(kMsgCommand, std::string()).substr(0, netfw::frame::kHeadLength);
  netfw::frame::PutInt32Le(&head[8], static_cast<int32_t>(netfw::frame::kDefaultMaxBodyLength));
  if (!server_.PushRaw(connection, head)) return;
  bytes_sent_.fetch_add(head.size());
  frames_sent_.fetch_add(1);
  while (!Stopping(std::chrono::milliseconds(100))) {
    if (!server_.PushRaw(connection, std::string(1, 'x'))) return;
    bytes_sent_.fetch_add(1);
  }
}

}  // namespace qrvl_testing::quote

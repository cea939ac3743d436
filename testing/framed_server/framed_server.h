#pragma once
// A framed TCP server for tests on 127.0.0.1, port 0. It reads the client's frames (quote
// frames, or the framework's Send header), records them, answers through a script, and can
// push frames or inject faults (bad flag, short body, bad trailer, huge length, silence,
// close, close in the middle of a frame, reset) to its clients.
//
// Thread safety: every public method may be called from any thread; the script runs on the
// server's per-client thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qrvl_testing {

class FramedServer {
 public:
  enum class InboundFormat {
    kQuoteFrame,  // head (flag, type, length) + body with trailer, as DirectSend carries them
    kSendHeader,  // big-endian total length, 4 reserved bytes, request id, payload
  };
  enum class Fault {
    kBadFlag,
    kShortBody,
    kBadTrailer,
    kHugeLength,
    kSilence,
    kClose,
    kCloseMidFrame,  // a frame's head and part of its body, then FIN
    kReset,          // RST instead of FIN
  };

  struct ClientFrame {
    uint64_t connection = 0;  // id of the client connection, counted from 1 per accept
    int32_t type = 0;        // kQuoteFrame only
    int32_t req_id = 0;      // kSendHeader only
    bool trailer_ok = true;  // kQuoteFrame only
    std::string payload;     // body without trailer (kQuoteFrame) or payload (kSendHeader)
  };
  // Returns the bytes to answer a client frame with (empty: no answer).
  using Script = std::function<std::string(const ClientFrame&)>;
  // Told the id of a connection once its serving thread has closed it.
  using ClosedHandler = std::function<void(uint64_t connection)>;

  explicit FramedServer(InboundFormat format = InboundFormat::kQuoteFrame);
  ~FramedServer();

  bool Start();
  void Stop();
  uint16_t port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

  void SetScript(Script script);
  // Answers every frame with a quote frame of `type` carrying the frame's payload.
  static Script Echo(int32_t type);

  // Sends to every connected client; false when there is none or a write fails.
  bool Push(const std::string& bytes);
  // Sends to the one client connection `connection`; false when it is closed or the write fails.
  bool PushTo(uint64_t connection, const std::string& bytes);
  // Shuts one connection down; its serving thread then closes it.
  void CloseConnection(uint64_t connection);
  // Set before Start; runs on the connection's serving thread, with no lock held.
  void SetClosedHandler(ClosedHandler handler);
  void InjectFault(Fault fault);
  static std::string FaultBytes(Fault fault);
  void CloseClients();
  void ResetClients();

  bool WaitForFrames(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForAccepts(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::vector<ClientFrame> Frames() const;
  size_t AcceptCount() const;

 private:
  struct Client {
    uint64_t id = 0;
    int fd = -1;
    std::mutex write_mutex;
  };

  void AcceptLoop();
  void ServeClient(std::shared_ptr<Client> client);
  bool ReadFrame(int fd, ClientFrame* frame);
  std::shared_ptr<Client> FindClient(uint64_t connection) const;

  const InboundFormat format_;
  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::thread accept_thread_;
  std::atomic<bool> silent_{false};

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Script script_;
  ClosedHandler closed_handler_;
  std::vector<std::shared_ptr<Client>> clients_;
  std::vector<std::thread> client_threads_;
  std::vector<ClientFrame> frames_;
  size_t accepts_ = 0;
};

}  // namespace qrvl_testing

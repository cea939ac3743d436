// SioSession: one socket.io session to the push server. It connects with the login query,
// subscribes its topics on one namespace each time a socket opens (so a reconnect subscribes
// again), Base64-decodes every pushed string payload and hands the text to its callback.
//
// Thread safety: Start belongs to the thread that owns the session (the logic thread in the
// program); Close and the destructor may run on any thread but not inside a listener. The
// listeners and the callback run on the client's network
// thread. The destructor ends the link and waits for that thread, so no callback runs after it.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/threading/thread_checker.h"
#include "push/sio/sio_client.h"

namespace sioclient {

// Every query value is already Base64 text; the namespace and the topics are raw.
struct SioSettings {
  std::string nsp;
  std::string access_key_id;
  std::string access_key_secret;
  std::string user_id;
  std::string user_token;
  std::string client_id;
  std::string client_type;
  std::string client_child_type;
  std::string client_version;
  std::vector<std::string> topics;
};

using MessageCallback = std::function<void(const std::string& text)>;

// The handshake query of `settings`, key by key.
std::map<std::string, std::string> BuildQuery(const SioSettings& settings);

class SioSession {
 public:
  SioSession();
  // With the client's options (tests give a clock or turn reconnection off).
  explicit SioSession(sio::Client::Options options);
  ~SioSession();
  SioSession(const SioSession&) = delete;
  SioSession& operator=(const SioSession&) = delete;

  void Start(const std::string& url, const SioSettings& settings, MessageCallback callback);
  void Close();

  bool connected() const { return connected_.load(std::memory_order_acquire); }
  const SioSettings& settings() const { return settings_; }

 private:
  void Connect();
  void on_connected(const std::string& nsp);
  void on_close(sio::CloseReason reason);
  void on_fail();
  void OnPushEventMessage(const sio::Event& event);

  std::unique_ptr<sio::Client> client_;
  std::atomic<bool> connected_{false};
  std::string url_;
  SioSettings settings_;
  MessageCallback callback_;
  platform::ThreadChecker thread_checker_;
};

}  // namespace sioclient

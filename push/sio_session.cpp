#include "push/sio_session.h"

#include <exception>

#include "push/push_rules.h"
#include "src/logmgr/fw_log.h"

using fw::log::LogInfo;

namespace sioclient {

std::map<std::string, std::string> BuildQuery(const SioSettings& s) {
  return {{"accessKeyID", s.access_key_id}, {"accessKeySecret", s.access_key_secret},
          {"userId", s.user_id},            {"userToken", s.user_token},
          {"clientId", s.client_id},        {"clientType", s.client_type},
          {"clientChildType", s.client_child_type}, {"clientVersion", s.client_version}};
}

SioSession::SioSession() : SioSession(sio::Client::Options()) {}

SioSession::SioSession(sio::Client::Options options)
    : client_(std::make_unique<sio::Client>(std::move(options))) {
  // Made by whichever thread starts the session; bound by its first checked call.
  thread_checker_.DetachFromThread();
}

SioSession::~SioSession() {
  Close();
  // Ends the link and joins the network thread while client_ still points at the client, which
  // a listener that is running may use; no listener runs after this.
  if (client_) client_->Close();
  client_.reset();
}

void SioSession::Start(const std::string& url, const SioSettings& settings, MessageCallback callback) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!client_) return;
  url_ = url;
  settings_ = settings;
  callback_ = std::move(callback);
  Connect();
}

void SioSession::Connect() {
  client_->SetOpenListener([this](const std::string& nsp) { on_connected(nsp); });
  client_->SetCloseListener([this](sio::CloseReason reason) { on_close(reason); });
  client_->SetFailListener([this] { on_fail(); });
  // The query carries the user's token: it goes to the client only, never to a log line.
  client_->Connect(url_, BuildQuery(settings_));
}

// Any thread: shut-down closes the session after the logic thread has ended.
void SioSession::Close() {
  if (!client_) return;
  for (const std::string& nsp : {"/" + settings_.nsp, std::string()}) {
    sio::Socket* socket = client_->socket(nsp);
    socket->OffAll();
    socket->OffError();
  }
  client_->ClearConnectionListeners();
  client_->ClearSocketListeners();
}

void SioSession::on_connected(const std::string& nsp) {
  if (!client_) return;
  connected_.store(true, std::memory_order_release);
  LogInfo("sioclient::SioSession::on_connected|socket io connected:%s", nsp);
  for (const std::string& topic : settings_.topics) {
    // Registering the event again replaces the listener: one delivery per message.
    client_->socket("/" + settings_.nsp)->On(topic, [this](const sio::Event& event) {
      OnPushEventMessage(event);
    });
    LogInfo("sioclient::SioSession::on_connected|subscribe:namespace=%s, topic=%s", settings_.nsp, topic);
  }
}

void SioSession::on_close(sio::CloseReason reason) {
  LogInfo("sioclient::SioSession::on_close|socket io close reason:%s",
          reason == sio::CloseReason::kDrop ? "close_reason_drop" : "close_reason_normal");
  connected_.store(false, std::memory_order_release);
}

void SioSession::on_fail() {
  LogInfo("sioclient::SioSession::on_fail|socket io fail");
  if (client_) connected_.store(false, std::memory_order_release);
}

void SioSession::OnPushEventMessage(const sio::Event& event) {
  if (!event.is_string) return;
  try {
    std::string text;
    if (!DecodePushPayload(event.text, &text)) return;
    LogInfo("sioclient::SioSession::OnPushEventMessage|push base64 decode:%s", fw::log::RedactBody(text));
    if (callback_) {
      LogInfo("sioclient::SioSession::OnPushEventMessage|callback begin..");
      callback_(text);
      LogInfo("sioclient::SioSession::OnPushEventMessage|callback end..");
    }
  } catch (const std::exception& e) {
    LogInfo("sioclient::SioSession::OnPushEventMessage|exception:%s", e.what());
  }
}

}  // namespace sioclient

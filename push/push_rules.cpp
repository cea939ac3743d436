#include "push/push_rules.h"

#include <json/json.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "base/crypto/base64.h"
#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"

using fw::log::LogInfo;
using fw::log::LogWarning;

namespace velk_push {

namespace {

// The JSON library would turn a number into text; a member documented as text must be text.
std::string StrictText(const Json::Value& value) {
  if (!value.isString()) throw std::runtime_error("Type is not convertible to string");
  return value.asString();
}

bool Present(const Json::Value& object, const char* name) {
  return object.isObject() && object.isMember(name) && !object[name].isNull();
}

}  // namespace

PushVerdict JudgePushMessage(const std::string& text, int32_t session_user_id) {
  PushVerdict verdict;
  try {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
      LogInfo("velk_push::PushService::PushCallback|reader parse error.");
      return verdict;
    }
    if (!Present(root, "body") || !Present(root, "messageId") || !Present(root, "sendType")) {
      LogInfo("velk_push::PushService::PushCallback|no body or no messageId or no sendType");
      return verdict;
    }
    const Json::Value& body = root["body"];
    if (!Present(body, "msgType")) return verdict;
    const int msg_type = std::atoi(StrictText(body["msgType"]).c_str());
    if (msg_type == 1) {
      std::string picture_url;
      bool is_alert = false;
      if (!Present(body, "alertType")) {
        const Json::Value& images = body["imgUrl"];
        if (images.isArray() && !images.empty()) picture_url = StrictText(images[0]);
        if (picture_url.empty()) {
          LogInfo("velk_push::PushService::PushCallback|imgUrl is empty.");
          return verdict;
        }
      } else {
        const int alert_type = body["alertType"].asInt();
        if (alert_type < 0 || alert_type > 5) return verdict;
        if (alert_type >= 2) {
          const Json::Value& kinds = body["clientChildTypeList"];
          if (!kinds.isArray()) return verdict;
          bool ours = false;
          for (const Json::Value& kind : kinds) ours = ours || kind.asInt() == kPushClientChildType;
          if (!ours) return verdict;
        }
        if (!Present(body, "userId") || body["userId"].asInt() != session_user_id) return verdict;
        is_alert = true;
      }
      LogInfo("velk_push::PushService::PushCallback|before download pic.");
      verdict.action = PushVerdict::kPopup;
      verdict.picture_url = picture_url;
      verdict.is_alert = is_alert;
    } else if (msg_type == 2) {
      verdict.action = PushVerdict::kUnread;
      verdict.user_id = body["userId"].asInt();
    } else if (msg_type == 3) {
      verdict.action = PushVerdict::kOtherDevice;
      verdict.user_id = body["userId"].asInt();
      verdict.device_id = Present(body, "clientDeviceId") ? StrictText(body["clientDeviceId"]) : std::string();
    }
  } catch (const std::exception& e) {
    LogInfo("velk_push::PushService::PushCallback|parse exception:%s", e.what());
    return PushVerdict();
  }
  return verdict;
}

}  // namespace velk_push

namespace sioclient {

bool DecodePushPayload(const std::string& payload, std::string* text) {
  if (payload.size() <= 3) {
    LogWarning("sioclient::SioSession::OnPushEventMessage|base64 string less than 4, too short: %s",
               payload);
    return false;
  }
  // Decoded text is never longer than its Base64 form.
  std::vector<uint8_t> buffer(payload.size() + 1, 0);
  size_t capacity = payload.size();
  Base64DecodeToBuffer(payload.data(), payload.size(), buffer.data(), &capacity);
  if (capacity > payload.size()) capacity = payload.size();
  std::string decoded(reinterpret_cast<const char*>(buffer.data()), capacity);
  // The text ends at its first zero byte, as a C string would.
  const size_t nul = decoded.find('\0');
  if (nul != std::string::npos) decoded.resize(nul);
  *text = Utf8ToAnsi(decoded);
  return true;
}

}  // namespace sioclient

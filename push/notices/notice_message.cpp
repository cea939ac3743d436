#include "push/notices/notice_message.h"

#include <json/json.h>

#include <cstdlib>
#include <exception>
#include <memory>

namespace push_notice {
namespace {

// Pushed notices are a few hundred bytes; deeper nesting than this is not a notice.
constexpr int kNoticeJsonDepthCap = 32;

bool PresentMember(const Json::Value& object, const char* name) {
  return object.isObject() && object.isMember(name) && !object[name].isNull();
}

}  // namespace

NoticeMessage ReadNoticeMessage(const std::string& json) {
  NoticeMessage out;
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = kNoticeJsonDepthCap;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  bool parsed = false;
  try {
    parsed = reader->parse(json.data(), json.data() + json.size(), &root, &errors);
  } catch (const std::exception& e) {  // jsoncpp throws when nesting passes the stack limit
    errors = e.what();
  }
  if (!parsed) {
    out.outcome = NoticeOutcome::kUnparsable;
    out.error = errors;
    return out;
  }
  if (!root.isObject() || !root.isMember("body") || !root.isMember("messageId") || !root.isMember("sendType")) {
    out.outcome = NoticeOutcome::kMissingMembers;
    return out;
  }
  // jsoncpp reports a member read as the wrong type by throwing; such a notice is dropped.
  try {
    const Json::Value& body = root["body"];
    bool alert_style = false;
    if (!PresentMember(body, "alertType")) {
      const std::string msg_type = PresentMember(body, "msgType") ? body["msgType"].asString() : std::string();
      alert_style = std::atoi(msg_type.c_str()) == 2;
      out.kind = alert_style ? kUnreadMessageKind : kPictureKind;
    } else {
      const int alert = body["alertType"].asInt();
      if (alert < 0 || alert > 5) {
        out.outcome = NoticeOutcome::kOtherAlertType;
        return out;
      }
      alert_style = true;
      out.kind = alert;
    }
    if (PresentMember(body, "msgTitle")) out.title = body["msgTitle"].asString();
    if (alert_style) {
      if (PresentMember(body, "alertContent")) out.content = body["alertContent"].asString();
    } else {
      if (PresentMember(body, "msgContentUrl")) out.link = body["msgContentUrl"].asString();
      out.link_enabled = PresentMember(body, "isSkip") && body["isSkip"].asInt() > 0;
    }
    if (PresentMember(body, "orgType") && out.kind == kPrivateFundKind) out.org_type = body["orgType"].asInt();
  } catch (const std::exception& e) {
    out = NoticeMessage();
    out.outcome = NoticeOutcome::kBadMember;
    out.error = e.what();
    return out;
  }
  out.outcome = NoticeOutcome::kShow;
  return out;
}

}  // namespace push_notice

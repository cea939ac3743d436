#include "app/login/login_frames.h"

#include "app/login/auth_object_web.h"
#include "app/login/login_frame.h"
#include "app/login/wechat_login_frame.h"

void RegisterLoginFrames(LoginFrameCreators& frames) {
  CAuthObjectWeb::InstallHooks();
  frames[L"WeChatLoginFrame"] = [] { return std::make_unique<WeChatLoginFrame>(); };
  frames[L"LoginFrame"] = [] { return std::make_unique<LoginFrame>(LoginFrame::kPasswordPage); };
}

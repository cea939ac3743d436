/*
 * Fills the table that maps a window's class name to a function making a new, caller-owned frame
 * on each call.
 */
#include "app/login/login_frames.h"

#include "app/login/account_frames.h"
#include "shell/auth_object_web.h"
#include "app/login/login_frame.h"
#include "app/login/wechat_login_frame.h"

void RegisterLoginFrames(LoginFrameCreators& frames) {
  CAuthObjectWeb::InstallHooks();
  frames[L"WeChatLoginFrame"] = [] { return std::make_unique<WeChatLoginFrame>(); };
  // LoginFrame is reference counted, so its owner's reference must be taken before a unique_ptr
  // may hold it.
  frames[L"LoginFrame"] = [] { return MakeOwnedLoginFrame(LoginFrame::kPasswordPage); };
  // Created from the table, the account frames have no parent window.
  frames[L"LogOutFrame"] = [] { return std::make_unique<LogOutFrame>(nullptr); };
  frames[L"ManagerAccountFrame"] = [] { return std::make_unique<ManagerAccountFrame>(nullptr); };
  frames[L"WeChatBindFrame"] = [] { return std::make_unique<WeChatBindFrame>(nullptr); };
  frames[L"UserInfoFrame"] = [] { return std::make_unique<UserInfoFrame>(nullptr); };
  frames[L"PointsFrame"] = [] { return std::make_unique<PointsFrame>(nullptr); };
  frames[L"RemoteLoginFrame"] = [] { return std::make_unique<RemoteLoginFrame>(nullptr); };
}

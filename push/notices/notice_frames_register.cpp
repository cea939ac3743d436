#include "push/notices/notice_frames_register.h"

#include "push/notices/bottom_right_frame.h"
#include "push/notices/home_advert_frame.h"
#include "push/notices/new_msg_frame.h"

void RegisterNoticeFrames(NoticeFrameCreators& frames) {
  frames[L"BottomRightFrame"] = [] { return std::make_unique<BottomRightFrame>(); };
  frames[L"NewMsgFrame"] = [] { return std::make_unique<NewMsgFrame>(); };
  frames[L"HomeAdvertFrame"] = [] { return std::make_unique<HomeAdvertFrame>(); };
}

// The push notice windows by class name, for the start-up's table of frame creators:
// "BottomRightFrame", "NewMsgFrame" and "HomeAdvertFrame". The main window makes them and
// hands the first two its window through their faces (push/notice_frames.h).
//
// Thread safety: UI thread (start-up).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace duilib_base {
class FrameBase;
}

using NoticeFrameCreators = std::map<std::wstring, std::function<std::unique_ptr<duilib_base::FrameBase>()>>;

// Adds the three creators, replacing what |frames| held under those names.
void RegisterNoticeFrames(NoticeFrameCreators& frames);

// The windows of the login library by class name, for the start-up's table of frame creators.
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

using LoginFrameCreators =
    std::map<std::wstring, std::function<std::unique_ptr<duilib_base::FrameBase>()>>;

// Adds a creator for each window of this library ("WeChatLoginFrame", "LoginFrame", ...),
// replacing what |frames| held under those names, and installs the login object's hooks
// (level-2 state, velk id).
void RegisterLoginFrames(LoginFrameCreators& frames);

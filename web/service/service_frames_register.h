// The modal service windows by class name, for the start-up's table of frame creators:
// "FeedbackFrame", "CustomerServiceFrame" and "OpenAccountFrame". The main panel creates their
// windows and runs them modally; each loads its page once its controls exist.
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

using ServiceFrameCreators = std::map<std::wstring, std::function<std::unique_ptr<duilib_base::FrameBase>()>>;

void RegisterServiceFrames(ServiceFrameCreators& frames);

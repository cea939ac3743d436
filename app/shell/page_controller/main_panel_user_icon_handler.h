// IMainPanelUserIconHandler: sets the user's avatar on a window's root panel ("head_Icon").
// The main panel implements it and hands it to its page controller when it is built.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

namespace mainpaneluserIcon {

class IMainPanelUserIconHandler {
 public:
  // |useDefault|, or |allowDefault| with an empty |path|: the avatar shows its own default
  // picture. Otherwise a non-empty |path| becomes the picture and an empty one changes nothing.
  virtual void SetUserIcon(const std::wstring& path, bool allowDefault, bool useDefault) = 0;

 protected:
  ~IMainPanelUserIconHandler() = default;
};

}  // namespace mainpaneluserIcon

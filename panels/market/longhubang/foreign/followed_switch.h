// ForeignFollowedSwitch: what the foreign-capital container asks of its organisation list: the
// followed-only flag and the rebuild of the shown list. The list page implements it; the
// container finds it on its sub-page of type 0, so neither includes the other's page header.
//
// Thread safety: UI thread only.
#pragma once

namespace longhubang_foreign {

class ForeignFollowedSwitch {
 public:
  virtual bool only_liked() const = 0;
  // Sets the flag only; the container rebuilds the list afterwards when it changed.
  virtual void SetOnlyLiked(bool only_liked) = 0;
  virtual void ShowHolderList() = 0;

 protected:
  ~ForeignFollowedSwitch() = default;
};

}  // namespace longhubang_foreign

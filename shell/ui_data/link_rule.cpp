/*
 * Turns connection statuses and level-2 logins into re-asks by moving a debt between flags. A drop
 * turns held_ into owed_ and makes members and owner forget; the next "connected" pays the debt
 * through the re-ask hook, or sets level2_wait_ until the login succeeds. While the owner is
 * hidden the debt stays, and Shown pays it.
 */
#include "shell/ui_data/link_rule.h"

#include <algorithm>
#include <utility>

#include "shell/ui_signals.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/datacenter_signal.h"

namespace ui_data {

namespace {

bool IsLevel2Account() { return UserDataMgr::GetInstance().GetLevel2Flag() != 0; }

}  // namespace

LinkRule::Member::Member(LinkRule* rule) : rule_(nullptr) { Join(rule); }

LinkRule::Member::~Member() {
  if (!rule_) return;
  auto& members = rule_->members_;
  members.erase(std::remove(members.begin(), members.end(), this), members.end());
}

void LinkRule::Member::Join(LinkRule* rule) {
  // The first rule joined stays: a null rule or a second join changes nothing, so a member is
  // listed once.
  if (rule_ || !rule) return;
  rule_ = rule;
  rule_->members_.push_back(this);
}

LinkRule::LinkRule(Owner owner) : owner_(std::move(owner)) {
  data_center::GetNetStatusSignal().connect(this, &LinkRule::OnNetStatus);
  GetLevel2LoginSignal().connect(this, &LinkRule::OnLevel2Login);
}

LinkRule::~LinkRule() {
  disconnect_all();
  // A subscription that owns its rule destroys it before its Member base, whose destructor must
  // then find null here.
  for (Member* member : members_) member->rule_ = nullptr;
}

void LinkRule::Asked() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  held_ = true;
  owed_ = false;
  level2_wait_ = false;
}

void LinkRule::Owe() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  owed_ = true;
}

void LinkRule::Released() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  held_ = false;
  owed_ = false;
  level2_wait_ = false;
}

void LinkRule::Shown() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (owed_ && link_up_ && !level2_wait_) ReaskIfShown();
}

void LinkRule::OnNetStatus(const data_center::structs::NetStatus& status) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const int32_t code = status.eNetStatusCode;
  if (owner_.status) owner_.status(code);
  if (code != data_center::structs::kNetConnected) {
    link_up_ = false;
    level2_wait_ = false;
    // A debt outlasts repeated drops: after "lost", a "connecting" finds held_ false and leaves
    // owed_ true.
    if (held_) owed_ = true;
    held_ = false;
    for (Member* member : members_) member->ForgetForLink();
    if (owner_.forget) owner_.forget();
    return;
  }
  link_up_ = true;
  if (owed_) {
    if (IsLevel2Account()) {
      level2_wait_ = true;
    } else {
      ReaskIfShown();
    }
  }
  if (owner_.back && IsShown()) owner_.back();
}

void LinkRule::OnLevel2Login(int32_t state, const std::wstring&) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (state != LOGIN_LV2_HQ_SUCCESS || !level2_wait_) return;
  level2_wait_ = false;
  if (owed_ && link_up_) ReaskIfShown();
}

void LinkRule::ReaskIfShown() {
  if (!IsShown()) return;
  // Cleared before the hook runs, because an ask that fails inside it calls Owe; clearing
  // afterwards would lose that new debt.
  owed_ = false;
  if (owner_.reask) owner_.reask();
}

}  // namespace ui_data

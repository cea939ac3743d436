// LinkRule is the one reconnect rule of the subscription kit: what an owner (a window, model or
// chart, or the feed that serves it) forgets when the quote link drops and when it asks again.
// The quote service replays no registration on a new connection, so:
//   - every status other than "connected" ("lost", and "connecting" too: a new dial can replace
//     a live link without a "lost" first) makes the owner forget what it asked: its members
//     drop their ids and securities and the owner's forget hook runs; what was held is owed;
//   - the first "connected" after that asks again, once, through the owner's re-ask hook, when
//     the owner is shown; a hidden owner asks again only when it says it is shown (Shown);
//   - a level-2 account asks again after its level-2 quote login is done after the reconnect
//     (LOGIN_LV2_HQ_SUCCESS), not at "connected": that login re-opens the account's level-2
//     right on the new connection, and what is asked before it gets level-1 answers;
//   - an ask while something is owed pays the debt: the owner asked anew by itself.
// Use Subscription (subscription.h) for answers; a LinkRule on its own is for an owner that
// holds several subscriptions and asks again for all of them in one step (SecurityFeed).
//
// Thread safety: UI thread only (the thread that constructs it), like the hub's emissions it
// listens to; every entry point is checked in debug builds. It disconnects when destroyed, and
// tells its members it is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"

namespace data_center::structs {
struct NetStatus;
}  // namespace data_center::structs

namespace ui_data {

class LinkRule : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // What the rule does to the owner. Every hook may be empty.
  struct Owner {
    // Asks again for everything the owner wants; called at most once per return of the link.
    std::function<void()> reask;
    // Whether the owner is shown now; empty: always.
    std::function<bool()> shown;
    // Every status, before the rule acts on it (the owner's log line, its "link down" notice).
    std::function<void(int32_t status)> status;
    // After the rule acted on a "connected" while the owner is shown, whether or not it asked
    // again (a level-2 account waits): the owner re-reads what the new link may have changed.
    std::function<void()> back;
    // The link dropped (any status other than "connected"): the owner forgets its own state.
    std::function<void()> forget;
  };

  // A part of the owner that forgets its asked state with it (a Subscription).
  class Member {
   public:
    Member(const Member&) = delete;
    Member& operator=(const Member&) = delete;

   protected:
    explicit Member(LinkRule* rule);
    ~Member();
    // The rule's link dropped: forget the ids and securities asked.
    virtual void ForgetForLink() = 0;
    // Joins |rule| when the member was made without one.
    void Join(LinkRule* rule);
    LinkRule* MemberRule() const { return rule_; }

   private:
    friend class LinkRule;
    LinkRule* rule_;
  };

  explicit LinkRule(Owner owner);
  ~LinkRule() override;
  LinkRule(const LinkRule&) = delete;
  LinkRule& operator=(const LinkRule&) = delete;

  // The owner asked for something the link carries (or holds it again).
  void Asked();
  // The owner wanted to ask but could not (the link was down): asks again when it is back.
  void Owe();
  // The owner released everything it held: nothing is owed when the link drops.
  void Released();
  // The owner is shown again: asks again when the link came back while it was hidden.
  void Shown();
  // Whether a re-ask is due (the link dropped while something was held).
  bool owed() const { return owed_; }

  // Slots of the hub's connection status and of the level-2 login.
  void OnNetStatus(const data_center::structs::NetStatus& status);
  void OnLevel2Login(int32_t state, const std::wstring& text);

 private:
  void ReaskIfShown();
  bool IsShown() const { return !owner_.shown || owner_.shown(); }

  Owner owner_;
  std::vector<Member*> members_;
  bool held_ = false;
  bool owed_ = false;
  bool link_up_ = true;
  bool level2_wait_ = false;
  platform::ThreadChecker thread_checker_;
};

}  // namespace ui_data

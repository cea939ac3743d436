// Subscription<Kind> is how a window, grid model or chart takes the quote service's answers of
// one kind (Kind is the kind's typed key, data_center::answers::StockHq, ...). Its owner holds
// it as a member; it
//   - connects to the kind's hub signal and disconnects when destroyed: nothing reaches the
//     owner after it is gone;
//   - asks through the owner's send function (the data center's request call) and keeps the id
//     the call gave and the securities asked for;
//   - hands on an answer only when its request id is one of its own (answers without an id,
//     pushes and id-less replies, carry 0 or -1 and pass this test) and, for a kind whose
//     answers name securities (answer_securities.h), only for its securities: a quote answer
//     that also names others is handed on cut down to the owner's;
//   - follows the kit's one reconnect rule (link_rule.h): it forgets its ids and securities on
//     "connecting" and "lost" and its owner asks again once when the link is back (a hidden
//     owner when it is shown). Either it joins the rule of its owner's feed, or it holds its
//     own rule with the owner's re-ask hook;
//   - releases on the owner's word (Release), when the owner sends its cancel or hides;
//   - checks on every delivery that it runs on the owner's (UI) thread, in debug builds.
// Bind and Watch add securities the owner takes answers of without asking for them (its bound
// security, a feed that another part of the program requests); those survive a link loss.
// For the web client's records use WebAnswerReceiver (web_answer_receiver.h).
//
// Thread safety: UI thread only (the thread that constructs it). The hub emits on the UI thread
// through the data-center adapter; an emission from another thread aborts in a build with
// thread checks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shell/ui_data/answer_securities.h"
#include "shell/ui_data/hub_kinds.h"
#include "shell/ui_data/link_rule.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"

namespace ui_data {

template <class Kind>
class Subscription : public sigslot::has_slots<sigslot::multi_threaded_local>, private LinkRule::Member {
 public:
  using Answer = typename HubKind<Kind>::Answer;
  using Request = typename HubKind<Kind>::Request;
  using Deliver = std::function<void(const Answer&, const Request&, const data_center::structs::ResultMsg&)>;
  // Sends one request and writes its id (a registration whose call takes no id leaves it 0);
  // false when it did not go out.
  using Send = std::function<bool(int32_t* req_id)>;
  // A window has a handful of requests open; the oldest id beyond this many is forgotten.
  static constexpr size_t kMaxIds = 16;

  // Joins |rule| (not owned, may be null: nothing is asked again), which forgets this
  // subscription with the rest of its owner when the link drops.
  Subscription(Deliver deliver, LinkRule* rule) : Member(rule), deliver_(std::move(deliver)) {
    HubKind<Kind>::Hub().connect(this, &Subscription::OnAnswer);
  }
  // Holds a rule of its own: |owner|'s re-ask asks again through Ask when the link is back.
  Subscription(Deliver deliver, LinkRule::Owner owner)
      : Member(nullptr), deliver_(std::move(deliver)), own_rule_(std::make_unique<LinkRule>(std::move(owner))) {
    Join(own_rule_.get());
    HubKind<Kind>::Hub().connect(this, &Subscription::OnAnswer);
  }
  ~Subscription() override { disconnect_all(); }

  // Sends through |send| for |securities| and keeps the securities when the request went out
  // (the id whenever the call handed one out). One that did not go out is owed: it is asked
  // again when the link is back.
  bool Ask(const std::vector<Security>& securities, const Send& send) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    int32_t id = 0;
    const bool sent = send(&id);
    // An id handed out is kept even when the call says no: a kind the service registers
    // without sending a frame (the level-2 feeds) reports failure and still answers under it.
    if (id > 0 && !Expects(id)) {
      if (ids_.size() >= kMaxIds) ids_.erase(ids_.begin());
      ids_.push_back(id);
    }
    if (!sent) {
      // Without an id the request never reached the service (the link was down): it is owed.
      LinkRule* rule = Rule();
      if (id <= 0 && rule) rule->Owe();
      return false;
    }
    for (const Security& s : securities) Add(asked_, s);
    asked_any_ = true;
    if (LinkRule* rule = Rule()) rule->Asked();
    return true;
  }
  // A request of a market-wide kind (no securities).
  bool Ask(const Send& send) { return Ask({}, send); }
  // The securities answered without an ask of this owner; replaces the last set.
  void Watch(std::vector<Security> securities) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    watched_ = std::move(securities);
  }
  // The one security its owner is bound to, answered without an ask; replaces the last one.
  void Bind(const Security& security) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    bound_ = security;
  }
  // Takes every answer of the kind, whoever asked: for the market's shared records (the
  // trading status, the clock, the code table) that an owner shows whatever request brought
  // them.
  void TakeEveryAnswer() {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    take_all_ = true;
  }
  // Hands on answers about any security, whole (still only to its ids and id-less ones): for an
  // owner that keeps every security's answers of a kind it is given, a cache writer.
  void TakeEverySecurity() {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    take_every_security_ = true;
  }
  // Forgets every id and security asked (the owner sent its cancel, or hides).
  void Release() {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    ForgetAsked();
  }
  // The owner is shown again: a re-ask it owes from a link loss while hidden happens now.
  void Shown() {
    if (own_rule_) own_rule_->Shown();
  }

  bool Expects(int32_t req_id) const { return std::find(ids_.begin(), ids_.end(), req_id) != ids_.end(); }
  bool Holds(const Security& security) const {
    return (bound_ && *bound_ == security) || Contains(asked_, security) || Contains(watched_, security);
  }
  // Whether anything asked is held (since the last release or link loss).
  bool asked() const { return asked_any_; }

  // Slot of the hub signal.
  void OnAnswer(const Answer& answer, const Request& request, const data_center::structs::ResultMsg& result) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    if (!deliver_) return;
    // Ids the service hands out start at 1; 0 and -1 mark answers no request id came with.
    if (result.nReqId > 0 && !take_all_ && !Expects(result.nReqId)) return;
    if constexpr (AnswerSecurities<Kind>::kPerSecurity) {
      if (take_every_security_) {
        deliver_(answer, request, result);
        return;
      }
      std::optional<Answer> part;
      const auto own = [this](const Security& s) { return Holds(s); };
      if (!AnswerSecurities<Kind>::Select(answer, request, own, &part)) return;
      deliver_(part ? *part : answer, request, result);
    } else {
      deliver_(answer, request, result);
    }
  }

 private:
  static bool Contains(const std::vector<Security>& list, const Security& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  }
  static void Add(std::vector<Security>& list, const Security& s) {
    if (!Contains(list, s)) list.push_back(s);
  }
  LinkRule* Rule() const { return MemberRule(); }
  void ForgetAsked() {
    ids_.clear();
    asked_.clear();
    asked_any_ = false;
  }
  void ForgetForLink() override { ForgetAsked(); }

  Deliver deliver_;
  std::vector<int32_t> ids_;
  std::vector<Security> asked_;
  std::vector<Security> watched_;
  std::optional<Security> bound_;
  bool asked_any_ = false;
  bool take_all_ = false;
  bool take_every_security_ = false;
  platform::ThreadChecker thread_checker_;
  // Last: stops listening to the link before the rest goes.
  std::unique_ptr<LinkRule> own_rule_;
};

// The delivery to a member function of |owner| (a window's, model's or chart's handler):
// DeliverTo<answers::StockHq>(this, &Chart::OnQuote).
template <class Kind, class T>
typename Subscription<Kind>::Deliver DeliverTo(
    T* owner, void (T::*method)(const typename HubKind<Kind>::Answer&, const typename HubKind<Kind>::Request&,
                                const data_center::structs::ResultMsg&)) {
  return [owner, method](const typename HubKind<Kind>::Answer& answer, const typename HubKind<Kind>::Request& request,
                         const data_center::structs::ResultMsg& result) { (owner->*method)(answer, request, result); };
}

}  // namespace ui_data

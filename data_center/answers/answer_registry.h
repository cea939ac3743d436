#pragma once
// AnswerRegistry: the one callback per answer kind through which every answer leaves the quote
// service. A callback is kept with its kind's own type (AnswerCallback), so an answer can only
// reach a function of the type its kind fixes; there is no untyped address to cast back.
// DataCenterManager::RegCallback is the door for registrations; decoders fetch by typed key
// (Find<answers::StockHq>()).
//
// Thread safety: every method may be called from any thread. Registrations belong to start-up,
// but the registry is guarded, so a late one is safe too; no callback is called under the lock.

#include <array>
#include <cstddef>
#include <shared_mutex>
#include <string>
#include <variant>

#include "data_center/answers/answer_kinds.h"

namespace data_center {
namespace answers {

// A callback of one kind, or none. Made only from a function of that kind's type.
class AnswerCallback {
 public:
  AnswerCallback() = default;

  // Empty for a null callback.
  template <class Kind>
  static AnswerCallback Of(typename Kind::Callback* callback) {
    AnswerCallback made;
    if (callback) made.slot_.template emplace<SlotOf<Kind>()>(callback);
    return made;
  }
  // fn as a callback of the named kind when it has that kind's type; else as one of the first
  // kind of its type, which a registration under the name then refuses. Empty for a null fn.
  template <class Fn>
  static AnswerCallback ForName(const char* name, Fn* fn);

  // The callback when it is one of Kind, else null.
  template <class Kind>
  typename Kind::Callback* As() const {
    constexpr size_t slot = SlotOf<Kind>();
    return slot_.index() == slot ? std::get<slot>(slot_) : nullptr;
  }

  bool empty() const { return slot_.index() == 0; }
  // REQUIRES: !empty().
  KindId kind() const { return static_cast<KindId>(static_cast<int>(slot_.index()) - 1); }

  friend bool operator==(const AnswerCallback& a, const AnswerCallback& b) { return a.slot_ == b.slot_; }
  friend bool operator!=(const AnswerCallback& a, const AnswerCallback& b) { return !(a == b); }
  friend bool operator==(const AnswerCallback& a, std::nullptr_t) { return a.empty(); }
  friend bool operator!=(const AnswerCallback& a, std::nullptr_t) { return !a.empty(); }
  friend bool operator==(std::nullptr_t, const AnswerCallback& a) { return a.empty(); }
  friend bool operator!=(std::nullptr_t, const AnswerCallback& a) { return !a.empty(); }

 private:
  template <class Kind>
  static constexpr size_t SlotOf() {
    return static_cast<size_t>(Kind::kId) + 1;
  }
  template <class Kind, class Fn>
  static AnswerCallback IfOfKind(Fn* fn) {
    if constexpr (std::is_same_v<Fn, typename Kind::Callback>) {
      return Of<Kind>(fn);
    } else {
      return OfFirstKindOfItsType(fn);
    }
  }
  template <class Fn>
  static AnswerCallback OfFirstKindOfItsType(Fn* fn) {
#define QRVL_ANSWER_FIRST(name, Stem, ...) \
  if constexpr (std::is_same_v<Fn, Stem::Callback>) return Of<Stem>(fn); else
    QRVL_ANSWER_KINDS(QRVL_ANSWER_FIRST, QRVL_ANSWER_FIRST, QRVL_ANSWER_SKIP)
#undef QRVL_ANSWER_FIRST
    return AnswerCallback();
  }

#define QRVL_ANSWER_SLOT(name, Stem, ...) , Stem::Callback*
  // Slot 0: none; slot k + 1: a callback of the kind k.
  std::variant<std::monostate QRVL_ANSWER_KINDS(QRVL_ANSWER_SLOT, QRVL_ANSWER_SLOT, QRVL_ANSWER_SKIP)> slot_;
#undef QRVL_ANSWER_SLOT
};

// The kind of a callback name (byte-wise, case-sensitive); false for a name no kind has.
bool KindOfName(const char* name, KindId* kind);

template <class Fn>
AnswerCallback AnswerCallback::ForName(const char* name, Fn* fn) {
  KindId id;
  if (!KindOfName(name, &id)) return OfFirstKindOfItsType(fn);
  switch (id) {
#define QRVL_ANSWER_CASE(name, Stem, ...) \
  case KindId::Stem:                      \
    return IfOfKind<Stem>(fn);
    QRVL_ANSWER_KINDS(QRVL_ANSWER_CASE, QRVL_ANSWER_CASE, QRVL_ANSWER_SKIP)
#undef QRVL_ANSWER_CASE
    case KindId::kCount:
      break;
  }
  return AnswerCallback();
}

class AnswerRegistry {
 public:
  static AnswerRegistry* GetInstance();

  enum class Result {
    kAdded,
    kKeptFirst,    // the name already had a callback: the first one stays
    kEmpty,        // an empty name or an empty callback
    kUnknownName,  // no kind has the name
    kOtherKind,    // the callback is of another kind than the name's
  };
  Result Register(const AnswerCallback& callback, const std::string& name);

  template <class Kind>
  typename Kind::Callback* Find() const {
    return FindKind(Kind::kId).template As<Kind>();
  }
  // Empty for a null or unknown name and for a name without a callback.
  AnswerCallback Find(const char* name) const;

  void ClearForTesting();

 private:
  AnswerRegistry() = default;
  AnswerCallback FindKind(KindId kind) const;

  mutable std::shared_mutex mutex_;
  std::array<AnswerCallback, kKindCount> callbacks_;
};

}  // namespace answers
}  // namespace data_center

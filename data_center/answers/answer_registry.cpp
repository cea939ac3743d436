#include "data_center/answers/answer_registry.h"

#include <cstring>
#include <mutex>

namespace data_center {
namespace answers {

bool KindOfName(const char* name, KindId* kind) {
  if (!name) return false;
  for (int i = 0; i < kKindCount; ++i) {
    if (std::strcmp(kKindNames[i], name) == 0) {
      *kind = static_cast<KindId>(i);
      return true;
    }
  }
  return false;
}

AnswerRegistry* AnswerRegistry::GetInstance() {
  // Lives to the end of the process: a late answer on a data thread still finds it.
  static AnswerRegistry* registry = new AnswerRegistry();
  return registry;
}

AnswerRegistry::Result AnswerRegistry::Register(const AnswerCallback& callback, const std::string& name) {
  if (name.empty() || callback.empty()) return Result::kEmpty;
  KindId kind;
  if (!KindOfName(name.c_str(), &kind)) return Result::kUnknownName;
  // A callback of another type than the name's kind arrives as one of a kind of its own type.
  if (callback.kind() != kind) return Result::kOtherKind;
  std::unique_lock<std::shared_mutex> lock(mutex_);
  AnswerCallback& slot = callbacks_[static_cast<size_t>(kind)];
  if (!slot.empty()) return Result::kKeptFirst;
  slot = callback;
  return Result::kAdded;
}

AnswerCallback AnswerRegistry::Find(const char* name) const {
  KindId kind;
  return KindOfName(name, &kind) ? FindKind(kind) : AnswerCallback();
}

AnswerCallback AnswerRegistry::FindKind(KindId kind) const {
  std::shared_lock<std::shared_mutex> lock(mutex_);
  return callbacks_[static_cast<size_t>(kind)];
}

void AnswerRegistry::ClearForTesting() {
  std::unique_lock<std::shared_mutex> lock(mutex_);
  callbacks_.fill(AnswerCallback());
}

}  // namespace answers
}  // namespace data_center

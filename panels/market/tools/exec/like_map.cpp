/*
 * Holds the followed contents in one process-wide map, which callers change and read directly and
 * which the login signal, connected in the constructor, empties when the account may have changed.
 */
#include "panels/market/tools/exec/like_map.h"

#include "data_center/security_id.h"
#include "platform/singletons/singleton_resets.h"
#include "shell/ui_signals.h"

namespace exec_pages {

namespace {

// The login states after which another account may be logged in.
constexpr int kLoggedIn = 5;
constexpr int kAccountChanged = 7;

}  // namespace

LikeMap::LikeMap() { GetUserLoginSignal().connect(this, &LikeMap::OnUserLogin); }

LikeMap::~LikeMap() = default;

bool LikeMap::Contains(const std::string& content) const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  return items_.count(content) != 0;
}

void LikeMap::Put(const data_web_signal::LikeItem& item) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  items_[item.followContent] = item;
}

void LikeMap::Erase(const std::string& content) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  items_.erase(content);
}

void LikeMap::Clear() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  items_.clear();
}

const LikeMap::Items& LikeMap::items() const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  return items_;
}

// Leaves out the thread check the other accessors make, as the next test may run on another
// thread; detaching lets the checker bind anew.
void LikeMap::ResetForTesting() {
  items_.clear();
  thread_checker_.DetachFromThread();
}

void LikeMap::OnUserLogin(int state) {
  // Other login states keep the entries.
  if (state == kLoggedIn || state == kAccountChanged) Clear();
}

LikeMap& GetLikeMap() {
  // The login signal is made during the map's construction, so it outlives the map.
  static LikeMap map;
  return map;
}

QRVL_SINGLETON_RESET("exec_pages::LikeMap", platform::ResetLayer::kApplication, [] { GetLikeMap().ResetForTesting(); });

std::string LikeContentKey(int16_t market, const std::string& code) {
  // ToSecurityID takes the code first and the market second, the reverse of this function's
  // parameters.
  return std::to_string(data_center::ToSecurityID(code, market));
}

}  // namespace exec_pages

// LikeMap: what the logged-in user follows in the executives' pages, by followed content (for
// a stock, the decimal text of its security id), each with the like-list item that named it.
// One per process behind GetLikeMap, created empty on first use. The executives' container
// fills it from each like-list reply, a successful follow adds and an unfollow removes an
// entry; the follow menus read it. A change of account (login states 5 and 7) empties it, so
// no page shows or acts on the previous account's follows until the container asks again.
//
// Thread safety: UI thread only (checked in debug builds); the login signal and the web
// replies arrive there.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "webapi/web_records.h"

namespace exec_pages {

class LikeMap : public sigslot::has_slots<> {
 public:
  using Items = std::map<std::string, data_web_signal::LikeItem>;

  LikeMap();
  ~LikeMap() override;
  LikeMap(const LikeMap&) = delete;
  LikeMap& operator=(const LikeMap&) = delete;

  bool Contains(const std::string& content) const;
  // Inserts or replaces the entry of the item's followContent.
  void Put(const data_web_signal::LikeItem& item);
  void Erase(const std::string& content);
  void Clear();
  const Items& items() const;
  // Empty again, and free to be used from the next test's thread.
  void ResetForTesting();

 private:
  void OnUserLogin(int state);

  Items items_;
  platform::ThreadChecker thread_checker_;
};

LikeMap& GetLikeMap();

// The followed content of a stock: its security id in decimal ("0" for an unknown market).
std::string LikeContentKey(int16_t market, const std::string& code);

}  // namespace exec_pages

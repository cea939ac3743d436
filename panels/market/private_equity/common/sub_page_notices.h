// What the private-fund sub-pages and their container say to one another. The sub-pages never
// call each other: a page sends one of the three notices synchronously through the paint
// manager with the container as the sender, and the container relays it to the pages it has
// built, through the faces below. The senders and the container both use the functions here,
// so the notices' parameters have one form.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "UIlib.h"
#include "panels/market/private_equity/common/pending_follow_changes.h"

namespace private_equity {

inline constexpr const wchar_t kUpdateMyConcernPage[] = L"UpdateMyConcernPage";
inline constexpr const wchar_t kUpdateOtherPage[] = L"UpdateOtherPage";
inline constexpr const wchar_t kSearchSmName[] = L"SearchSmName";

// Which my-concerns list a follow change made stale.
enum class ConcernList : int32_t { kStocks = 1, kFunds = 2 };

// A list page's follow of a stock or fund changed: the my-concerns page reloads that list.
void SendUpdateMyConcernPage(DuiLib::CControlUI* container, ConcernList list);
// The my-concerns page changed a follow: the other list pages apply it when next shown.
void SendUpdateOtherPage(DuiLib::CControlUI* container, const FollowChange& change);
// Jump to the hero list and search it for |name| among funds of |holder_type|.
void SendSearchSmName(DuiLib::CControlUI* container, const std::wstring& name, int32_t holder_type);

// The parameters as the container reads them back.
const std::wstring* SearchNameOf(const DuiLib::TNotifyUI& msg);
const FollowChange* FollowChangeOf(const DuiLib::TNotifyUI& msg);

// A list page that keeps follow changes made elsewhere until it is shown (types 1, 2, 3, 5-7).
class IPeFollowChangesTarget {
 public:
  virtual void QueueFollowChange(const FollowChange& change) = 0;

 protected:
  ~IPeFollowChangesTarget() = default;
};

// The my-concerns page (type 4): a list to reload when its tab is next shown.
class IPeConcernLists {
 public:
  virtual void MarkConcernListStale(ConcernList list) = 0;

 protected:
  ~IPeConcernLists() = default;
};

// The hero list (type 1): searches its funds by name.
class IPeFundSearch {
 public:
  virtual void SearchFund(const std::wstring& name, int32_t holder_type) = 0;

 protected:
  ~IPeFundSearch() = default;
};

}  // namespace private_equity

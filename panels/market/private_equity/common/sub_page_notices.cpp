/*
 * Packs a notice's data into two message parameters, sends it through the container's manager and
 * unpacks it on the receiving side. Records travel as plain pointers, so a receiver must copy what
 * it wants to keep.
 */
#include "panels/market/private_equity/common/sub_page_notices.h"

namespace private_equity {

namespace {

void Send(DuiLib::CControlUI* container, const wchar_t* notice, WPARAM wparam, LPARAM lparam) {
  DuiLib::CPaintManagerUI* manager = container ? container->GetManager() : nullptr;
  if (manager) manager->SendNotify(container, notice, wparam, lparam, false);
}

}  // namespace

void SendUpdateMyConcernPage(DuiLib::CControlUI* container, ConcernList list) {
  Send(container, kUpdateMyConcernPage, static_cast<WPARAM>(list), 0);
}

void SendUpdateOtherPage(DuiLib::CControlUI* container, const FollowChange& change) {
  // Sent synchronously: the record outlives the call.
  Send(container, kUpdateOtherPage, static_cast<WPARAM>(change.holder_id), reinterpret_cast<LPARAM>(&change));
}

void SendSearchSmName(DuiLib::CControlUI* container, const std::wstring& name, int32_t holder_type) {
  Send(container, kSearchSmName, reinterpret_cast<WPARAM>(&name), static_cast<LPARAM>(holder_type));
}

const std::wstring* SearchNameOf(const DuiLib::TNotifyUI& msg) {
  // Valid only for kSearchSmName; in the other notices wParam holds a number.
  return reinterpret_cast<const std::wstring*>(msg.wParam);
}

const FollowChange* FollowChangeOf(const DuiLib::TNotifyUI& msg) {
  // Valid only for kUpdateOtherPage; in the others lParam is 0 or a holder type.
  return reinterpret_cast<const FollowChange*>(msg.lParam);
}

}  // namespace private_equity

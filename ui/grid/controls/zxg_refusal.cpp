/*
 * Turns the refusal code of a batch change to the watch-list into a sentence from the text
 * resources and shows it in a warning box. The limits quoted are the constants of the watch-list
 * interface, so the number shown follows a change made there. ShowZxgRefusal relies on
 * ZxgRefusalText returning an empty string for a code without a message.
 */
#include "ui/grid/controls/zxg_refusal.h"

#include "UIlib.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/grid_services.h"
#include "win32/format.h"

namespace {

constexpr int kWarningIcon = 3;
// Copy and move between plates take as many stocks at once as an add does.
constexpr int kAddLimitOneTime = static_cast<int>(IGridWatchList::kAddLimitOneTime);
constexpr int kDeleteLimitOneTime = static_cast<int>(IGridWatchList::kDeleteLimitOneTime);

std::wstring Text(const wchar_t* key) { return DuiLib::CResourceManager::GetInstance().GetText(key).GetData(); }

// The sentence is stored as two texts with the number between them. No blank is added, so the
// texts have to carry their own spacing.
std::wstring AroundNumber(const wchar_t* first_key, int number, const wchar_t* second_key) {
  return platform::FormatW(L"%s%d%s", Text(first_key).c_str(), number, Text(second_key).c_str());
}

}  // namespace

std::wstring ZxgRefusalText(int code) {
  switch (code) {
    case 4:
    case 5:
      return Text(L"IDR_TIP_ZXG_NUM_MAX");
    case 6:
      return AroundNumber(L"IDR_TIP_ZXG_NUM_MAX_ONE_TIME_1", kAddLimitOneTime, L"IDR_TIP_ZXG_NUM_MAX_ONE_TIME_2");
    case 7:
      return AroundNumber(L"IDR_TIP_ZXG_DELETE_NUM_MAX_ONE_TIME_1", kDeleteLimitOneTime,
                          L"IDR_TIP_ZXG_DELETE_NUM_MAX_ONE_TIME_2");
    case 8:
      return AroundNumber(L"IDR_TIP_ZXG_COPY_NUM_MAX_ONE_TIME_1", kAddLimitOneTime,
                          L"IDR_TIP_ZXG_COPY_NUM_MAX_ONE_TIME_2");
    case 9:
      return AroundNumber(L"IDR_TIP_ZXG_MOVE_NUM_MAX_ONE_TIME_1", kAddLimitOneTime,
                          L"IDR_TIP_ZXG_MOVE_NUM_MAX_ONE_TIME_2");
    default:
      return std::wstring();
  }
}

void ShowZxgRefusal(int code, HWND owner) {
  const std::wstring body = ZxgRefusalText(code);
  if (body.empty()) return;
  ShowMsgBox(owner, Text(L"IDR_MSGBOX_CATION_STR").c_str(), nullptr, body.c_str(), 0, kWarningIcon);
}

// The stock cursors and the current cursor. Stock cursor handles are ids from the handle
// counter, made once per process, so they never alias a window, a GDI object or a kernel handle.
#include <array>
#include <atomic>
#include <cwctype>
#include <string>

#include <windows.h>

#include "platform/input.h"

namespace platform::input {
namespace {

struct StockCursor {
  ULONG_PTR resource;  // the IDC_ value
  PointerShape shape;
  const char* name;
};

constexpr std::array<StockCursor, 8> kStock{{
    {32512, PointerShape::kArrow, "arrow"},
    {32649, PointerShape::kHand, "hand"},
    {32513, PointerShape::kIBeam, "ibeam"},
    {32644, PointerShape::kSizeWE, "sizewe"},
    {32645, PointerShape::kSizeNS, "sizens"},
    {32646, PointerShape::kSizeAll, "sizeall"},
    {32515, PointerShape::kCross, "cross"},
    {32514, PointerShape::kWait, "wait"},
}};

struct CursorState {
  std::array<HCURSOR, kStock.size()> handles{};
  std::atomic<HCURSOR> current{nullptr};
  std::atomic<CursorChangedFn> observer{nullptr};
};

CursorState& cursors() {
  static CursorState* s = [] {
    auto* st = new CursorState;
    for (size_t i = 0; i < kStock.size(); ++i)
      st->handles[i] = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(platform::kernel::AllocateId()));
    st->current = st->handles[0];
    return st;
  }();
  return *s;
}

int StockIndex(HCURSOR c) {
  if (!c) return -1;
  const auto& h = cursors().handles;
  for (size_t i = 0; i < h.size(); ++i)
    if (h[i] == c) return static_cast<int>(i);
  return -1;
}

}  // namespace

PointerShape ShapeOfCursor(HCURSOR cursor) {
  if (!cursor) return PointerShape::kNone;
  int i = StockIndex(cursor);
  return i < 0 ? PointerShape::kOther : kStock[static_cast<size_t>(i)].shape;
}

const char* PointerShapeName(PointerShape shape) {
  if (shape == PointerShape::kNone) return "none";
  for (const StockCursor& s : kStock)
    if (s.shape == shape) return s.name;
  return "other";
}

HCURSOR StockCursorByName(const wchar_t* name) {
  if (!name) return nullptr;
  std::wstring n(name);
  for (auto& c : n) c = static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
  for (size_t i = 0; i < kStock.size(); ++i) {
    std::string a = kStock[i].name;
    if (n == std::wstring(a.begin(), a.end())) return cursors().handles[i];
  }
  return nullptr;
}

void SetCursorObserver(CursorChangedFn fn) { cursors().observer = fn; }

}  // namespace platform::input

using namespace platform::input;

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (instance) return nullptr;
  auto id = reinterpret_cast<ULONG_PTR>(name);
  for (size_t i = 0; i < kStock.size(); ++i)
    if (kStock[i].resource == id) return cursors().handles[i];
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  CursorState& s = cursors();
  // Every mouse move sets the shape it already has: a read then, not a write to the shared line.
  HCURSOR old = s.current.load();
  if (old != cursor) old = s.current.exchange(cursor);
  // Told on every call, not only on a change: the pointer can move into another window that
  // must show the same shape, and only the observer knows which window shows what.
  if (CursorChangedFn fn = s.observer.load()) fn(cursor);
  return old;
}

HCURSOR GetCursor() { return cursors().current.load(); }

BOOL DestroyCursor(HCURSOR cursor) { return StockIndex(cursor) >= 0 ? TRUE : FALSE; }

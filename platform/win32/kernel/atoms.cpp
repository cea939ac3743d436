#include "win32/atoms.h"

#include <array>
#include <cwctype>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "win32/errors.h"

namespace {

constexpr ATOM kFirstStringAtom = 0xC000;
// 0xC000 itself is never handed out: on a desktop the system's own atoms take the low values
// long before a program starts, and callers that derive an id as (atom - 0xC000) read 0 as "no
// id".
constexpr ATOM kFirstHandedOut = 0xC001;
constexpr size_t kStringAtoms = 0x10000 - kFirstStringAtom;
constexpr size_t kMaxName = 255;

struct Entry {
  uint16_t slot;  // atom - 0xC000
  uint32_t count;
};

// Freed atoms are handed out again, lowest first, as Windows does.
struct Table {
  Table() {
    for (size_t i = kFirstHandedOut - kFirstStringAtom; i < kStringAtoms; ++i)
      free_slots.insert(free_slots.end(), static_cast<uint16_t>(i));
  }
  std::mutex mu;
  std::unordered_map<std::wstring, Entry> by_name;  // folded name
  std::array<std::wstring, kStringAtoms> names;     // slot -> folded name, empty when free
  std::set<uint16_t> free_slots;
};

Table& table() {
  static Table* t = new Table;
  return *t;
}

std::wstring Fold(const std::wstring& name) {
  std::wstring out = name;
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return out;
}

// Splits a name into an integer atom ("#123": *integer set) or a string atom's key (*folded).
// False, with the last error set, when the name cannot name an atom.
bool ParseName(LPCWSTR name, ATOM* integer, std::wstring* folded) {
  *integer = 0;
  if (!name || !*name || std::wstring(name).size() > kMaxName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const std::wstring text(name);
  bool digits = text.size() >= 2 && text[0] == L'#';
  for (size_t i = 1; digits && i < text.size(); ++i) digits = text[i] >= L'0' && text[i] <= L'9';
  if (!digits) {
    *folded = Fold(text);
    return true;
  }
  uint32_t value = 0;
  for (size_t i = 1; i < text.size() && value < kFirstStringAtom; ++i) value = value * 10 + (text[i] - L'0');
  if (value == 0 || value >= kFirstStringAtom) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *integer = static_cast<ATOM>(value);
  return true;
}

// The atom of `name`; with `add`, added when absent or counted once more.
ATOM AtomOf(LPCWSTR name, bool add) {
  ATOM integer = 0;
  std::wstring folded;
  if (!ParseName(name, &integer, &folded)) return 0;
  if (integer) return integer;
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.by_name.find(folded);
  if (it != t.by_name.end()) {
    if (add) ++it->second.count;
    return static_cast<ATOM>(kFirstStringAtom + it->second.slot);
  }
  if (!add) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  if (t.free_slots.empty()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  const uint16_t slot = *t.free_slots.begin();
  t.free_slots.erase(t.free_slots.begin());
  t.by_name.emplace(folded, Entry{slot, 1});
  t.names[slot] = folded;
  return static_cast<ATOM>(kFirstStringAtom + slot);
}

}  // namespace

ATOM WINAPI GlobalAddAtomW(LPCWSTR lpString) { return AtomOf(lpString, true); }

ATOM WINAPI GlobalDeleteAtom(ATOM nAtom) {
  if (nAtom > 0 && nAtom < kFirstStringAtom) return 0;  // integer atoms are not stored
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  const uint16_t slot = static_cast<uint16_t>(nAtom - kFirstStringAtom);
  if (nAtom < kFirstStringAtom || t.names[slot].empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nAtom;
  }
  auto it = t.by_name.find(t.names[slot]);
  if (--it->second.count == 0) {
    t.by_name.erase(it);
    t.names[slot].clear();
    t.free_slots.insert(slot);
  }
  return 0;
}

ATOM WINAPI GlobalFindAtomW(LPCWSTR lpString) { return AtomOf(lpString, false); }

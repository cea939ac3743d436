// In-process clipboard and global memory blocks. Blocks live in a table keyed by never-reused
// ids, so stale handles are detected.
#include "win32/clipboard.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "win32/codepage.h"

namespace {

// Keeps global memory blocks in one table, and a process-wide clipboard that maps formats to
// handles of such blocks. GlobalAlloc and the text conversion both create blocks through NewBlock;
// a block accepted by SetClipboardData belongs to the clipboard, which frees it when it is
// replaced or emptied. Apart from the availability query, the clipboard calls work only on the
// thread that has the clipboard open. The clipboard's lock is taken first and the memory lock
// inside it, never the other way round.
struct Block {
  std::vector<uint8_t> bytes;
  int locks = 0;
};

// Guards the block table and g_next_id. It is not recursive, so code holding it must not call
// GlobalSize, GlobalFree or NewBlock, which take it themselves.
std::mutex g_memory_lock;
std::map<uintptr_t, std::unique_ptr<Block>>& Blocks() {
  static auto* blocks = new std::map<uintptr_t, std::unique_ptr<Block>>();
  return *blocks;
}
// Handles are ids, not addresses: the first is 0x1000, the next 0x1008. None is 0, so a null
// handle never matches a block.
uintptr_t g_next_id = 0x1000;
std::atomic<bool> g_refuse_alloc{false};
std::atomic<bool> g_refuse_data{false};

// The caller holds g_memory_lock, and the pointer is good only while it does, because GlobalFree
// on another thread may erase the block.
Block* Find(HGLOBAL h) {
  auto it = Blocks().find(reinterpret_cast<uintptr_t>(h));
  return it == Blocks().end() ? nullptr : it->second.get();
}

HGLOBAL NewBlock(const void* data, size_t size) {
  std::lock_guard<std::mutex> hold(g_memory_lock);
  auto block = std::make_unique<Block>();
  block->bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  uintptr_t id = g_next_id;
  g_next_id += 8;
  Blocks()[id] = std::move(block);
  return reinterpret_cast<HGLOBAL>(id);
}

// Copies the whole block under the lock, so the caller can convert the text afterwards without
// holding it. Returns false for a handle no longer in the table.
bool CopyOut(HGLOBAL h, std::vector<uint8_t>* out) {
  std::lock_guard<std::mutex> hold(g_memory_lock);
  Block* b = Find(h);
  if (!b) return false;
  *out = b->bytes;
  return true;
}

struct Clipboard {
  std::mutex lock;
  bool open = false;
  // Means something only while open is true; closing leaves the old id in place.
  std::thread::id opener;
  // The handles here are owned by the clipboard, including those GetClipboardData made itself.
  std::map<UINT, HGLOBAL> data;
  std::set<UINT> converted;  // formats made by GetClipboardData from the other text form
};

Clipboard& Board() {
  static auto* board = new Clipboard();
  return *board;
}

bool OpenedHere(Clipboard& c) { return c.open && c.opener == std::this_thread::get_id(); }

void FreeAll(Clipboard& c) {
  for (auto& kv : c.data) GlobalFree(kv.second);
  c.data.clear();
  c.converted.clear();
}

// Text up to its NUL (or the block's end).
std::vector<uint8_t> Converted(UINT want, const std::vector<uint8_t>& have) {
  std::vector<uint8_t> out;
  if (want == CF_UNICODETEXT) {
    // The length is bounded by the block, so text without a NUL is not read past its end. "Hi" in
    // a 16-byte block gives n = 2, and the result holds three wide characters, the NUL included.
    size_t n = strnlen(reinterpret_cast<const char*>(have.data()), have.size());
    std::wstring w;
    if (n) {
      int len = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(have.data()), static_cast<int>(n), nullptr, 0);
      w.resize(static_cast<size_t>(len));
      if (len) MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(have.data()), static_cast<int>(n), &w[0], len);
    }
    w.push_back(L'\0');
    out.resize(w.size() * sizeof(wchar_t));
    std::memcpy(out.data(), w.data(), out.size());
  } else {
    // Division drops trailing bytes that do not fill a whole wide character.
    size_t count = have.size() / sizeof(wchar_t);
    std::wstring w(reinterpret_cast<const wchar_t*>(have.data()), count);
    // Cuts at the first NUL; the string's own terminator stops the search when the block has none.
    w.resize(std::wcslen(w.c_str()));
    std::string s;
    if (!w.empty()) {
      int len = WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
      s.resize(static_cast<size_t>(len));
      if (len) WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), &s[0], len, nullptr, nullptr);
    }
    out.assign(s.begin(), s.end());
    out.push_back(0);
  }
  return out;
}

}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
  (void)flags;  // blocks always start zeroed
  if (g_refuse_alloc) return nullptr;
  std::vector<uint8_t> zeros(bytes, 0);
  return NewBlock(zeros.data(), zeros.size());
}

LPVOID WINAPI GlobalLock(HGLOBAL memory) {
  std::lock_guard<std::mutex> hold(g_memory_lock);
  Block* b = Find(memory);
  if (!b) return nullptr;
  ++b->locks;
  // A zero-byte block still yields a distinct, non-null pointer.
  if (b->bytes.empty()) b->bytes.reserve(1);
  // The pointer leads into the block's own storage, so it stays good until GlobalFree erases the
  // block.
  return b->bytes.data() ? static_cast<LPVOID>(b->bytes.data()) : static_cast<LPVOID>(&b->bytes);
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
  std::lock_guard<std::mutex> hold(g_memory_lock);
  Block* b = Find(memory);
  if (!b || b->locks == 0) return FALSE;
  // TRUE means still locked. After two locks the first unlock returns TRUE and the second FALSE,
  // the same value as for an unknown or unlocked block.
  return --b->locks > 0 ? TRUE : FALSE;
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory) {
  std::lock_guard<std::mutex> hold(g_memory_lock);
  Block* b = Find(memory);
  return b ? b->bytes.size() : 0;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
  std::lock_guard<std::mutex> hold(g_memory_lock);
  auto it = Blocks().find(reinterpret_cast<uintptr_t>(memory));
  // Failure hands the handle back and success returns null. A second free of the same handle ends
  // here, since its id is not given out again.
  if (it == Blocks().end()) return memory;
  Blocks().erase(it);
  return nullptr;
}

BOOL WINAPI OpenClipboard(HWND owner) {
  (void)owner;
  Clipboard& c = Board();
  std::lock_guard<std::mutex> hold(c.lock);
  // The opening thread may open again, but opens are not counted: one CloseClipboard ends them
  // all.
  if (c.open && c.opener != std::this_thread::get_id()) return FALSE;
  c.open = true;
  c.opener = std::this_thread::get_id();
  return TRUE;
}

BOOL WINAPI CloseClipboard() {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> hold(c.lock);
  if (!OpenedHere(c)) return FALSE;
  c.open = false;
  return TRUE;
}

BOOL WINAPI EmptyClipboard() {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> hold(c.lock);
  if (!OpenedHere(c)) return FALSE;
  FreeAll(c);
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> hold(c.lock);
  // A size of 0 also catches handles that were already freed. On a null return the block has not
  // been taken over and still belongs to the caller.
  if (!OpenedHere(c) || !data || GlobalSize(data) == 0 || g_refuse_data) return nullptr;
  auto it = c.data.find(format);
  // Setting the same handle again must not free it, or the entry would name a dead block.
  if (it != c.data.end() && it->second != data) GlobalFree(it->second);
  c.data[format] = data;
  c.converted.erase(format);
  // A text set in one form replaces a converted copy of the other; a form the caller set
  // itself stays, as on Windows.
  if (format == CF_TEXT || format == CF_UNICODETEXT) {
    UINT other = format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
    auto o = c.data.find(other);
    // For example, reading CF_UNICODETEXT after CF_TEXT was set caches a converted copy. Without
    // this step, a new CF_TEXT would leave readers of the other form with the old text.
    if (o != c.data.end() && c.converted.count(other)) {
      GlobalFree(o->second);
      c.data.erase(o);
      c.converted.erase(other);
    }
  }
  return data;
}

HANDLE WINAPI GetClipboardData(UINT format) {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> hold(c.lock);
  if (!OpenedHere(c)) return nullptr;
  auto it = c.data.find(format);
  if (it != c.data.end()) return it->second;
  if (format != CF_TEXT && format != CF_UNICODETEXT) return nullptr;
  auto other = c.data.find(format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT);
  if (other == c.data.end()) return nullptr;
  std::vector<uint8_t> have;
  if (!CopyOut(other->second, &have)) return nullptr;
  std::vector<uint8_t> made = Converted(format, have);
  HGLOBAL h = NewBlock(made.data(), made.size());
  // Stored, so a second request returns the same handle and the block is freed with the rest. The
  // caller must not free it.
  c.data[format] = h;
  c.converted.insert(format);
  return h;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> hold(c.lock);
  // Needs no open clipboard, and reports a text form as available when GetClipboardData could
  // convert it from the other.
  if (c.data.count(format)) return TRUE;
  if (format == CF_TEXT) return c.data.count(CF_UNICODETEXT) ? TRUE : FALSE;
  if (format == CF_UNICODETEXT) return c.data.count(CF_TEXT) ? TRUE : FALSE;
  return FALSE;
}

void QrvlTestRefuseGlobalAlloc(bool refuse) { g_refuse_alloc = refuse; }
void QrvlTestRefuseClipboardData(bool refuse) { g_refuse_data = refuse; }
SIZE_T QrvlTestLiveGlobalBlocks() {
  std::lock_guard<std::mutex> hold(g_memory_lock);
  return Blocks().size();
}

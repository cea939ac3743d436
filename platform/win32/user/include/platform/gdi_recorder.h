// The per-thread drawing recorder: while a Recorder is alive on a thread, every GDI and GDI+
// call made on that thread appends a DrawOp. Tests assert on these instead of pixels.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

namespace platform::gdi {

// Colour field value meaning "none" (null pen, null brush, transparent text background).
constexpr COLORREF kNoColor = 0xFFFFFFFFu;

// One recorded drawing call, in device coordinates of its target.
struct DrawOp {
  std::string kind;     // fill_rect line polygon rectangle ellipse round_rect text blt ...
  std::string target;   // "bitmap:<tag>", "hwnd#<n>" or "measure"
  HWND hwnd = nullptr;  // window target, if any
  RECT rect{};          // geometry bounds
  std::vector<POINT> points;
  RECT clip{};          // clip box at the time of the call
  COLORREF pen = kNoColor;
  int pen_width = 0;
  int pen_style = 0;
  COLORREF brush = kNoColor;
  COLORREF text_color = kNoColor;
  std::string font;     // mapped family and em size, e.g. "Noto Sans CJK SC 12px bold"
  std::wstring text;
  unsigned flags = 0;   // DrawText format, ETO options, blt rop
  std::string image;    // source bitmap tag of a blit
  int alpha = 255;
  std::vector<std::string> controls;  // enclosing control names, outermost first
  std::string control_class;          // for begin_control markers

  static constexpr COLORREF CLR_NONE_VALUE = 0xFFFFFFFFu;
};

// A list of recorded ops with the queries tests use.
class DrawOps {
 public:
  DrawOps() = default;
  explicit DrawOps(std::vector<DrawOp> ops) : ops_(std::move(ops)) {}

  // Ops painted inside the control named `name` (at any depth).
  DrawOps In(const std::string& name) const;
  // Ops of one kind.
  DrawOps Of(const std::string& kind) const;
  // Texts of the text ops, in order.
  std::vector<std::wstring> Texts() const;
  // One stable line per op, for golden files.
  std::string Dump() const;

  const std::vector<DrawOp>& ops() const { return ops_; }
  size_t size() const { return ops_.size(); }
  bool empty() const { return ops_.empty(); }
  const DrawOp& operator[](size_t i) const { return ops_[i]; }

 private:
  std::vector<DrawOp> ops_;
};

// RAII: records the calling thread's drawing from construction to destruction. Recorders
// nest; the innermost one receives the ops. Not thread safe: use it on its own thread only.
class Recorder {
 public:
  Recorder();
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  DrawOps ops() const { return DrawOps(ops_); }
  void Clear() { ops_.clear(); }

  // Internal: the innermost recorder of the calling thread, or null.
  static Recorder* Current();
  void Append(DrawOp op);
  std::string TargetName(HWND hwnd);

 private:
  friend void begin_control(const std::string&, const std::string&, const RECT&);
  friend void end_control();
  std::vector<DrawOp> ops_;
  std::vector<std::string> controls_;
  std::vector<HWND> hwnds_;
  Recorder* outer_;
};

// Control markers the toolkit puts around each control's paint. No-ops without a recorder.
void begin_control(const std::string& name, const std::string& cls, const RECT& rect);
void end_control();

}  // namespace platform::gdi

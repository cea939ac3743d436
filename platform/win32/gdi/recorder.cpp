// The per-thread drawing recorder and its queries.
#include <cstdio>
#include <sstream>

#include "platform/utf8.h"
#include "platform/gdi_recorder.h"
#include "platform/win32/gdi/gdi_internal.h"

namespace platform::gdi {
namespace {
// The innermost live Recorder of this thread, or null when nothing records; each Recorder keeps
// the one it replaced in outer_.
thread_local Recorder* tls_recorder = nullptr;

std::string Utf8(const std::wstring& w) { return platform::kernel_text::ToUtf8(w); }

std::string Color(COLORREF c) {
  if (c == kNoColor) return "none";
  char buf[16];
  snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

std::string Rect(const RECT& r) {
  char buf[80];
  snprintf(buf, sizeof buf, "(%d,%d,%d,%d)", static_cast<int>(r.left), static_cast<int>(r.top),
           static_cast<int>(r.right), static_cast<int>(r.bottom));
  return buf;
}

// Text in a dump stays on one line: escapes for quotes, backslashes and control characters.
std::string Quoted(const std::wstring& w) {
  std::string out = "\"";
  // Works on UTF-8 bytes. Without the unsigned cast below, bytes from 0x80 up would be negative
  // where char is signed and be escaped as control characters.
  for (char ch : Utf8(w)) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (static_cast<unsigned char>(ch) < 0x20) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(ch));
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}
}  // namespace

Recorder::Recorder() : outer_(tls_recorder) { tls_recorder = this; }

// Recorders must end in the reverse order of their creation, on the same thread, or tls_recorder
// would point at the wrong one.
Recorder::~Recorder() { tls_recorder = outer_; }

Recorder* Recorder::Current() { return tls_recorder; }

void Recorder::Append(DrawOp op) {
  // Stamps the op with the controls open at this moment, which is what DrawOps::In searches.
  op.controls = controls_;
  ops_.push_back(std::move(op));
}

// Numbers windows in order of first use, so a dump holds no raw handle values: the first window is
// hwnd#1, the next new one hwnd#2, and the first seen again is still hwnd#1.
std::string Recorder::TargetName(HWND hwnd) {
  for (size_t i = 0; i < hwnds_.size(); ++i) {
    if (hwnds_[i] == hwnd) return "hwnd#" + std::to_string(i + 1);
  }
  hwnds_.push_back(hwnd);
  return "hwnd#" + std::to_string(hwnds_.size());
}

void begin_control(const std::string& name, const std::string& cls, const RECT& rect) {
  Recorder* r = tls_recorder;
  if (!r) return;
  DrawOp op;
  op.kind = "begin_control";
  // Widened unit by unit, not decoded; Dump narrows it the same way and gets the same bytes back.
  op.text = std::wstring(name.begin(), name.end());
  op.control_class = cls;
  op.rect = rect;
  r->Append(std::move(op));
  // Pushed after Append, so the control's own begin op lists only the controls around it.
  r->controls_.push_back(name);
}

void end_control() {
  Recorder* r = tls_recorder;
  if (!r) return;
  // Popped before Append, so the end op carries the same controls as its begin op. An extra
  // end_control pops nothing but is still recorded.
  if (!r->controls_.empty()) r->controls_.pop_back();
  DrawOp op;
  op.kind = "end_control";
  r->Append(std::move(op));
}

// Matches at any nesting depth, adding an op once even if nested controls share the name. The
// markers of the named control itself are not in the result, unless it sits in another control of
// that name.
DrawOps DrawOps::In(const std::string& name) const {
  std::vector<DrawOp> out;
  for (const DrawOp& op : ops_) {
    for (const std::string& c : op.controls) {
      if (c == name) {
        out.push_back(op);
        break;
      }
    }
  }
  return DrawOps(std::move(out));
}

DrawOps DrawOps::Of(const std::string& kind) const {
  std::vector<DrawOp> out;
  for (const DrawOp& op : ops_) {
    if (op.kind == kind) out.push_back(op);
  }
  return DrawOps(std::move(out));
}

std::vector<std::wstring> DrawOps::Texts() const {
  std::vector<std::wstring> out;
  for (const DrawOp& op : ops_) {
    if (op.kind == "text") out.push_back(op.text);
  }
  return out;
}

// Writes one line per op, indented by two spaces for each open begin_control. Optional fields at
// their neutral value are left out.
std::string DrawOps::Dump() const {
  std::ostringstream os;
  std::string indent;
  for (const DrawOp& op : ops_) {
    if (op.kind == "end_control") {
      // A filtered list can hold an end without its begin, so the indent stops at zero.
      if (indent.size() >= 2) indent.resize(indent.size() - 2);
      os << indent << "end_control\n";
      continue;
    }
    os << indent << op.kind;
    if (op.kind == "begin_control") {
      std::string name(op.text.begin(), op.text.end());
      os << " " << name << " " << op.control_class << " " << Rect(op.rect) << "\n";
      indent += "  ";
      continue;
    }
    os << " " << op.target << " " << Rect(op.rect);
    if (!op.points.empty()) {
      os << " pts=";
      for (size_t i = 0; i < op.points.size(); ++i) {
        os << (i ? ";" : "") << op.points[i].x << "," << op.points[i].y;
      }
    }
    os << " clip=" << Rect(op.clip);
    if (op.pen != kNoColor) os << " pen=" << Color(op.pen) << "/" << op.pen_width << "/" << op.pen_style;
    if (op.brush != kNoColor) os << " brush=" << Color(op.brush);
    if (!op.font.empty()) os << " font=\"" << op.font << "\"";
    if (op.text_color != kNoColor) os << " color=" << Color(op.text_color);
    if (!op.text.empty()) os << " text=" << Quoted(op.text);
    if (op.flags) {
      char buf[16];
      snprintf(buf, sizeof buf, "%#x", op.flags);
      os << " flags=" << buf;
    }
    if (!op.image.empty()) os << " image=" << op.image;
    if (op.alpha != 255) os << " alpha=" << op.alpha;
    os << "\n";
  }
  return os.str();
}

namespace internal {

bool Recording() { return tls_recorder != nullptr; }

void Record(DrawOp op) {
  if (tls_recorder) tls_recorder->Append(std::move(op));
}

// Snapshots the DC's target, clip, pen and brush; the fields not set here keep their DrawOp
// defaults.
DrawOp MakeOp(DC* dc, const char* kind) {
  DrawOp op;
  op.kind = kind;
  if (dc->target == Target::kWindow) {
    op.hwnd = dc->hwnd;
    op.target = tls_recorder ? tls_recorder->TargetName(dc->hwnd) : "hwnd";
  } else if (dc->target == Target::kNone) {
    op.target = "measure";
  } else {
    Bitmap* b = BitmapOf(dc);
    op.target = "bitmap:" + (b ? b->tag : std::string("none"));
  }
  Canvas c;
  if (MakeCanvas(dc, &c)) {
    RECT b = c.ClipBox();
    // A window's clip is stored relative to its origin: a box starting at x 110 under an origin of
    // 100 is recorded as 10. Other targets are not shifted.
    POINT o = dc->target == Target::kWindow ? dc->origin : POINT{0, 0};
    op.clip = {b.left - o.x, b.top - o.y, b.right - o.x, b.bottom - o.y};
  }
  if (Pen* p = PenOf(dc)) {
    if (p->style != PS_NULL) {
      op.pen = PenColor(dc, p);
      op.pen_width = p->width;
      op.pen_style = p->style;
    }
  }
  if (Brush* b = BrushOf(dc)) {
    if (!b->null_brush) op.brush = BrushColor(dc, b);
  }
  return op;
}

}  // namespace internal
}  // namespace platform::gdi

/*
 * Keeps a chart's drawing objects in a list, changes them through a small mouse state machine and
 * mirrors them in a file. A press selects an object or creates one, moves update it as a preview
 * or a drag, and the release or a right click completes it; state_, anchor_index_ and selected_
 * carry the gesture between these calls. selected_ is a plain pointer into objects_, so it has to
 * be cleared before its object is freed. Changes set dirty_, which SaveDrawFile needs in order to
 * write and which stays set when writing fails. The file path is built from market, code and
 * period, so saving must come before those change.
 */
#include "charts/drawing/draw_obj_mgr.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "base/text/encoding.h"
#include "charts/drawing/draw_tools.h"
#include "src/logmgr/fw_log.h"
#include "win32/cursor.h"
#include "win32/winuser.h"

namespace {

constexpr int kMaxObjectsInFile = 10000;

// A function-local static is built on first use, so the prompt can be installed from other
// start-up code whatever the initialisation order.
DrawTextPrompt& TextPrompt() {
  static DrawTextPrompt prompt;
  return prompt;
}

bool RunTextPrompt(HWND parent, std::wstring* text) {
  const DrawTextPrompt& prompt = TextPrompt();
  // An empty std::function tests false, which callers handle in the same way as a cancelled
  // dialog.
  return prompt ? prompt(parent, text) : false;
}

double Distance(const POINT& a, int x, int y) {
  const double dx = a.x - x;
  const double dy = a.y - y;
  return std::sqrt(dx * dx + dy * dy);
}

void ShowCursor(LPCWSTR shape) { SetCursor(LoadCursorW(nullptr, shape)); }

bool FileExists(const std::wstring& path) {
  std::error_code ec;
  // The overload with an error code reports failure as false and does not throw for file system
  // errors.
  return std::filesystem::is_regular_file(std::filesystem::u8path(WideToUtf8(path)), ec);
}

// An object whose name has no class: read with the records every object has (and the text of
// a text object), so the objects after it still load, and then dropped.
class SkippedObject : public CDrawBase {
 public:
  // The id comes from the name in the file. Serialize also looks at the type read with the
  // records, and either one being the text tool means a text record follows.
  explicit SkippedObject(int name_id) : name_id_(name_id) {}
  void Draw(HDC, const RECT&, CDrawObjMgr&) override {}
  bool HitTest(const POINT&, int*, CDrawObjMgr&) override { return false; }
  bool Serialize(IDataKeep& file, bool write) override {
    // Such an object can be read but refuses to be written.
    if (write || !CDrawBase::Serialize(file, false)) return false;
    if (name_id_ != kToolTextId && m_type != kToolTextId) return true;
    std::wstring text(kTextChars, L'\0');
    return file.ReadRecord(&text[0], kTextChars);
  }

 private:
  int name_id_;
};

// The object count: decimal digits only, at most kMaxObjectsInFile.
bool ParseCount(const wchar_t* text, int* count) {
  // An empty string would otherwise pass the loop untouched and count as zero.
  if (*text == 0) return false;
  int64_t v = 0;
  for (const wchar_t* p = text; *p; ++p) {
    if (*p < L'0' || *p > L'9') return false;
    v = v * 10 + (*p - L'0');
    // Testing inside the loop keeps v from overflowing on long digit strings: "99999999" is
    // refused at its fifth digit, when v becomes 99999. Leading zeros are accepted.
    if (v > kMaxObjectsInFile) return false;
  }
  *count = static_cast<int>(v);
  return true;
}

}  // namespace

void SetDrawTextPrompt(DrawTextPrompt prompt) { TextPrompt() = std::move(prompt); }

CDrawObjMgr::CDrawObjMgr() = default;

CDrawObjMgr::~CDrawObjMgr() {
  // Saving comes first because ClearObjects empties the list that would be written. The toolbar is
  // told last, while the members of the store still exist.
  SaveDrawFile();
  ClearObjects();
  SetToolBar(nullptr);
}

void CDrawObjMgr::SetToolBar(IDrawToolBar* toolbar) {
  IDrawToolBar* previous = toolbar_;
  toolbar_ = toolbar;
  // toolbar_ already holds the new value when the old toolbar is called, so a look back at the
  // store shows the new binding. Binding the same toolbar again sends no notice.
  if (previous != nullptr && previous != toolbar) previous->OnStoreReleased(this);
}

std::wstring CDrawObjMgr::DrawFilePath() const {
  // With folder "d", market 1, code "abc" and period 5 the path is "d/1_abc_5.draw". An empty
  // result tells callers that there is no file to read or write.
  if (folder_.empty() || code_.empty() || period_ < 0) return std::wstring();
  return folder_ + L"/" + std::to_wstring(market_) + L"_" + code_ + L"_" + std::to_wstring(period_) + L".draw";
}

bool CDrawObjMgr::SetStockPeriod(int16_t market, const std::wstring& code, int period) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (market == market_ && code == code_ && period == period_) return false;
  // The old objects must be written while market_, code_ and period_ still name their file; after
  // the assignments they would go into the file of the new pair.
  SaveDrawFile();
  market_ = market;
  code_ = code;
  period_ = period;
  return LoadDrawFile();
}

bool CDrawObjMgr::LoadDrawFile() {
  const std::wstring path = DrawFilePath();
  if (path.empty()) return false;
  if (!FileExists(path)) {
    // Files of earlier versions carry no market: read such a file once; the next save writes
    // it under the new name.
    const std::wstring old_path = folder_ + L"/" + code_ + L"_" + std::to_wstring(period_) + L".draw";
    if (FileExists(old_path)) {
      const bool read = ReadObjects(old_path);
      // Set after the read, because a successful ReadObjects clears the flag; without it the
      // objects would not be written under the new name until some other change.
      if (read) dirty_ = true;
      return read;
    }
  }
  return ReadObjects(path);
}

void CDrawObjMgr::ClearObjects() {
  // These refer to objects about to be freed, so they are reset before the list is emptied. dirty_
  // is left alone, as clearing serves both loading and deleting.
  selected_ = nullptr;
  state_ = kStateIdle;
  anchor_index_ = 0;
  objects_.clear();
}

bool CDrawObjMgr::ReadObjects(const std::wstring& path) {
  // The list is emptied before the open, so a pair without a file starts with no objects from the
  // pair shown before.
  ClearObjects();
  if (!file_.OpenRead(path)) return false;
  std::string damage;
  wchar_t name[CDrawBase::kNameChars];
  int count = 0;
  if (!file_.ReadRecord(name, CDrawBase::kNameChars) || !ParseCount(name, &count)) {
    damage = "object count missing, not a number or above 10000";
  }
  // The loop ends at the first damage, since the position of the following records is then
  // unknown.
  for (int i = 0; damage.empty() && i < count; ++i) {
    if (!file_.ReadRecord(name, CDrawBase::kNameChars)) {
      damage = "ends inside an object";
      break;
    }
    // Each object starts with its tool name, which selects the class that can read the records
    // after it.
    const int id = GetToolId(name);
    CDrawBase* object = CreateObject(id);
    if (object != nullptr) {
      if (!object->Serialize(file_, false)) damage = "object records missing, too long or out of range";
    } else {
      // Reading moves the file on to the next object. The skipped one never enters objects_, so
      // the next write of this file leaves it out.
      SkippedObject skipped(id);
      if (!skipped.Serialize(file_, false)) damage = "object records missing, too long or out of range";
    }
  }
  // Damage reported by the reader replaces the more general reason found above, and is also
  // noticed after a loop that ended normally.
  if (file_.Damaged()) damage = file_.DamageReason();
  if (!damage.empty()) {
    // The file is closed before SetAside renames it, as Windows commonly refuses to rename an open
    // file. Objects read before the damage are dropped as well, so a load gives the whole list or
    // nothing.
    file_.Close();
    ClearObjects();
    SetAside(path, damage);
    dirty_ = false;
    return false;
  }
  dirty_ = false;
  file_.Close();
  return true;
}

void CDrawObjMgr::SetAside(const std::wstring& path, const std::string& reason) {
  const std::wstring aside = path + L".bad";
  const bool moved = std::rename(WideToUtf8(path).c_str(), WideToUtf8(aside).c_str()) == 0;
  // The temporary strings behind the c_str() pointers live until the end of this full expression,
  // so they are valid for the duration of the call.
  fw::log::LogWarning(L"CDrawObjMgr::ReadObjects damaged drawing file %s (%s), %s", path.c_str(),
                      Utf8ToWide(reason).c_str(), moved ? (L"set aside as " + aside).c_str() : L"not moved");
}

bool CDrawObjMgr::SaveDrawFile() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // Nothing to write counts as success; a change without a path to write to does not.
  if (!dirty_) return true;
  const std::wstring path = DrawFilePath();
  if (path.empty()) return false;
  return WriteObjects(path);
}

bool CDrawObjMgr::WriteObjects(const std::wstring& path) {
  if (!file_.OpenWrite(path)) return false;
  // The order must match ReadObjects: the count first, then for each object its tool name followed
  // by its own records.
  bool ok = CDrawBase::WriteInt(file_, static_cast<int64_t>(objects_.size()));
  for (const auto& object : objects_) {
    // Once ok is false the short circuit skips the remaining objects.
    ok = ok && file_.WriteRecord(GetToolName(object->Type())) && object->Serialize(file_, true);
  }
  // Close runs after a failed record too. Its result counts as well, and dirty_ is cleared only
  // when both succeeded, so a later save tries again.
  const bool stored = file_.Close();
  if (!ok || !stored) {
    fw::log::LogWarning(L"CDrawObjMgr::WriteObjects could not store %s", path.c_str());
    return false;
  }
  dirty_ = false;
  return true;
}

CDrawBase* CDrawObjMgr::CreateObject(int tool) {
  std::unique_ptr<CDrawBase> object = NewDrawObject(tool);
  if (!object) return nullptr;
  // The type must be set before OnTypeSet, which may read it, as CDrawHVLine does. The returned
  // pointer is owned by objects_ and stays valid while the list grows, because the list moves the
  // unique_ptrs and not the objects.
  object->SetType(tool);
  object->OnTypeSet();
  objects_.push_back(std::move(object));
  return objects_.back().get();
}

void CDrawObjMgr::Draw(HDC hdc, const RECT& region) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!shown_) return;
  // Remembered for DrawAll and the region() accessor; a hidden store returns above and keeps the
  // region of its last painting.
  region_ = region;
  DrawAll(hdc);
  if (selected_ != nullptr) selected_->DrawAnchors(hdc, *this);
}

void CDrawObjMgr::DrawAll(HDC hdc) {
  for (const auto& object : objects_) {
    if (!object->IsOffChart(*this)) object->Draw(hdc, region_, *this);
  }
}

TimePricePoint CDrawObjMgr::XYToTimePrice(int x, int y) {
  // Needs an owner; OnLButtonDown checks for one before it calls this.
  return TimePricePoint{owner_->XToTime(x), owner_->YToPrice(y)};
}

void CDrawObjMgr::EndTool() {
  // A sticky store stays in drawing mode with the same tool, ready for the next object.
  if (sticky_) return;
  tool_ = 0;
  mode_ = kModeEditing;
}

bool CDrawObjMgr::Erase(CDrawBase* object) {
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    // Pointers are compared without being followed, so an object that is not held here is simply
    // not found.
    if (it->get() != object) continue;
    if (selected_ == object) selected_ = nullptr;
    objects_.erase(it);
    return true;
  }
  return false;
}

void CDrawObjMgr::Commit() {
  dirty_ = true;
  // The result is not needed: if the write fails dirty_ remains set, and the next SaveDrawFile
  // writes the change.
  SaveDrawFile();
}

CDrawBase* CDrawObjMgr::HitTestObjects(const POINT& pt, int* anchor) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  for (const auto& object : objects_) {
    // Starts at -1 so that an object which leaves it alone reports a hit on its body and not on an
    // anchor.
    int a = -1;
    if (object->HitTest(pt, &a, *this)) {
      if (anchor) *anchor = a;
      return object.get();
    }
  }
  if (anchor) *anchor = -1;
  return nullptr;
}

void CDrawObjMgr::SetSelected(CDrawBase* object) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // Selecting the same object again must not make the toolbar refresh. The store does not take
  // ownership of the pointer.
  if (object == selected_) return;
  selected_ = object;
  if (toolbar_) toolbar_->UpdateColorWidthBtn();
}

void CDrawObjMgr::DeleteSelected() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (selected_ == nullptr) return;
  Erase(selected_);
  if (owner_) owner_->Invalidate(nullptr);
  Commit();
}

void CDrawObjMgr::DeleteAll() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  ClearObjects();
  if (owner_) owner_->Invalidate(nullptr);
  Commit();
}

bool CDrawObjMgr::RemoveObject(CDrawBase* object) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!Erase(object)) return false;
  Commit();
  return true;
}

void CDrawObjMgr::SetWidth(int width) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (selected_ == nullptr) {
    default_width_ = width;
    return;
  }
  selected_->SetWidth(width);
  Commit();
}

void CDrawObjMgr::SetColor(COLORREF colour) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (selected_ == nullptr) {
    default_color_ = colour;
    return;
  }
  selected_->SetColor(colour);
  if (owner_) owner_->Invalidate(nullptr);
  Commit();
}

void CDrawObjMgr::EditSelectedText() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (selected_ == nullptr || selected_->Type() != kToolTextId || selected_->MutableText() == nullptr) return;
  // The prompt edits a copy, so cancelling leaves the object's text as it was and writes nothing.
  std::wstring text = *selected_->MutableText();
  if (!RunTextPrompt(owner_ ? owner_->GetHWND() : nullptr, &text)) return;
  *selected_->MutableText() = text;
  if (owner_) owner_->Invalidate(nullptr);
  Commit();
}

void CDrawObjMgr::SetTool(int mode, int tool) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // The first press already put the object into objects_, so an unfinished one has to be removed
  // here or it would be painted and saved with the rest.
  if (state_ == kStatePlacing && selected_ != nullptr) {
    Erase(selected_);
    if (owner_) owner_->Invalidate(nullptr);
    dirty_ = true;
  }
  mode_ = mode;
  state_ = kStateIdle;
  if (selected_ != nullptr) {
    selected_ = nullptr;
    if (toolbar_) toolbar_->UpdateColorWidthBtn();
  }
  tool_ = tool;
}

int CDrawObjMgr::OnLButtonDown(int x, int y) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!shown_ || owner_ == nullptr || mode_ == kModeInert) return 0;
  consumed_ = false;
  if (toolbar_ == nullptr) return 0;
  // With the toolbar hidden the store falls back to editing, which also drops an object still
  // being placed.
  if (!toolbar_->IsToolBarVisible()) SetTool(kModeEditing, 0);
  // A time of zero or less means that x has no usable time on the chart, so no anchor could be
  // stored for it.
  if (XYToTimePrice(x, y).time <= 0) return 0;
  // With the capture the window goes on receiving moves and the release when the pointer leaves
  // it; OnLButtonUp gives it back.
  SetCapture(owner_->GetHWND());
  press_ = POINT{x, y};
  // Existing objects are tried before a new one is made, so in drawing mode too a press on an
  // object grabs it.
  if (state_ == kStateIdle) {
    int anchor = -1;
    SetSelected(HitTestObjects(POINT{x, y}, &anchor));
    if (selected_ != nullptr) {
      // A negative index means that the body was hit, and the whole object moves; zero or above is
      // the anchor to drag.
      if (anchor < 0) {
        state_ = kStateMoving;
        last_drag_ = POINT{x, y};
      } else {
        state_ = kStateDraggingAnchor;
      }
      anchor_index_ = anchor;
      consumed_ = true;
      return 0;
    }
  }
  // In editing mode a press that hit nothing ends here with consumed_ false, which leaves the
  // press to the owner.
  if (mode_ != kModeDrawing) return 0;
  // While an object is being placed this block is skipped: the press is only consumed, and
  // OnLButtonUp sets the anchor.
  if (state_ == kStateIdle) {
    selected_ = CreateObject(tool_);
    if (selected_ == nullptr) {
      state_ = kStateIdle;
      return 0;
    }
    dirty_ = true;
    const TimePricePoint at = XYToTimePrice(x, y);
    const int points = std::min(selected_->GetPointCount(), CDrawBase::kMaxPoints);
    // All the anchors start at the pressed point, so those not yet placed hold a real time and
    // price; the count is then put back to the one that was placed.
    for (int i = 0; i < points; ++i) selected_->SetAnchor(i, at);
    selected_->SetAnchorCount(1);
    selected_->SetColor(default_color_);
    selected_->SetWidth(default_width_);
    last_placed_ = POINT{x, y};
    // A tool that places two anchors has 1 < 2 here and goes on to anchor 1. A tool that places
    // one is complete and lets anchor 0 follow the mouse until the release.
    if (selected_->AnchorCount() < selected_->GetPlacedCount()) {
      state_ = kStatePlacing;
      anchor_index_ = 1;
    } else {
      if (selected_->Type() == kToolTextId) {
        std::wstring text;
        if (RunTextPrompt(owner_->GetHWND(), &text)) {
          if (selected_->MutableText()) *selected_->MutableText() = text;
          Commit();
        } else {
          // Nothing was completed: the object goes, the store stays changed until saved.
          Erase(selected_);
          dirty_ = true;
        }
        // The prompt has already settled the object, so the state is idle and the release that
        // follows does not shift its anchor.
        state_ = kStateIdle;
      } else {
        state_ = kStateDraggingAnchor;
      }
      anchor_index_ = 0;
    }
  }
  consumed_ = true;
  owner_->Invalidate(nullptr);
  return 0;
}

int CDrawObjMgr::OnMouseMove(int x, int y) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!shown_ || owner_ == nullptr || mode_ == kModeInert) return 0;
  if (owner_->XToTime(x) <= 0) return 0;
  if (mode_ == kModeDrawing) ShowCursor(IDC_CROSS);
  // Moves of less than 2 pixels from the last placed anchor are taken as jitter: from (100,100) a
  // move to (101,101) is 1.41 away and ignored, while (102,100) counts.
  if (state_ == kStatePlacing && selected_ != nullptr && anchor_index_ < CDrawBase::kMaxPoints &&
      Distance(last_placed_, x, y) >= 2) {
    selected_->SetAnchorCount(anchor_index_ + 1);
    // CheckPoints can refuse the new position. The old anchor is then put back and CheckPoints
    // runs again, because CDrawPolygonal derives its other points from the anchors in that call.
    const TimePricePoint kept = selected_->Anchor(anchor_index_);
    selected_->SetPoint(POINT{x, y}, anchor_index_, *this);
    if (!selected_->CheckPoints(*this)) {
      selected_->SetAnchor(anchor_index_, kept);
      selected_->CheckPoints(*this);
    }
    owner_->Invalidate(nullptr);
  }
  switch (state_) {
    case kStateIdle: {
      int anchor = -1;
      if (HitTestObjects(POINT{x, y}, &anchor) != nullptr) ShowCursor(anchor >= 0 ? IDC_CROSS : IDC_SIZEALL);
      break;
    }
    case kStateDraggingAnchor:
      if (selected_ != nullptr) {
        ShowCursor(IDC_CROSS);
        selected_->SetPoint(POINT{x, y}, anchor_index_, *this);
        // The change is only marked during a drag; writing the file waits for the release.
        dirty_ = true;
        owner_->Invalidate(nullptr);
      }
      break;
    case kStateMoving:
      if (selected_ != nullptr) {
        const POINT offset{x - last_drag_.x, y - last_drag_.y};
        ShowCursor(IDC_SIZEALL);
        selected_->MoveBy(offset, *this);
        dirty_ = true;
        owner_->Invalidate(nullptr);
        // Each offset is measured from the previous move, so the start has to advance. A drag from
        // x 100 to 105 and then 112 moves by 5 and 7, 12 in all.
        last_drag_ = POINT{x, y};
      }
      break;
    default:
      break;
  }
  return 0;
}

int CDrawObjMgr::OnLButtonUp(int x, int y) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // The capture is released before any early return, so a store hidden in mid-gesture does not
  // keep the mouse.
  ReleaseCapture();
  if (!shown_) return 0;
  if (state_ == kStateDraggingAnchor && selected_ != nullptr) {
    selected_->SetPoint(POINT{x, y}, anchor_index_, *this);
    dirty_ = true;
    if (owner_) owner_->Invalidate(nullptr);
    state_ = kStateIdle;
    EndTool();
  } else if (state_ == kStateMoving) {
    state_ = kStateIdle;
  } else if (state_ == kStatePlacing && selected_ != nullptr) {
    // A release close to the last placed anchor belongs to the click that placed it, so placing
    // goes on. Pressing at (100,100) and releasing at (100,101) therefore waits for a second
    // click, whereas dragging to (160,120) places the next anchor at once.
    if (!(anchor_index_ > 0 && Distance(last_placed_, x, y) < 2) && anchor_index_ < CDrawBase::kMaxPoints) {
      const int placed = anchor_index_;
      // Kept from before this release, so that a refused final position can go back to the last
      // accepted one.
      const TimePricePoint kept = selected_->Anchor(placed);
      selected_->SetPoint(POINT{x, y}, placed, *this);
      anchor_index_ += 1;
      selected_->SetAnchorCount(anchor_index_);
      last_placed_ = POINT{x, y};
      if (selected_->AnchorCount() >= selected_->GetPlacedCount()) {
        // Checked when the last anchor is placed, as the derived points depend on the complete
        // set.
        if (!selected_->CheckPoints(*this)) {
          selected_->SetAnchor(placed, kept);
          selected_->CheckPoints(*this);
        }
        state_ = kStateIdle;
        // A finished object is left unselected and the press counts as no longer consumed.
        selected_ = nullptr;
        anchor_index_ = 0;
        consumed_ = false;
        EndTool();
      }
    }
    if (owner_) owner_->Invalidate(nullptr);
  }
  // A gesture that ended with a change is saved now, not at the next switch.
  if (state_ == kStateIdle && dirty_) SaveDrawFile();
  return 0;
}

int CDrawObjMgr::OnRButtonDown(int, int) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // A right click ends objects whose point count is kMaxPoints, such as the free polygon, which
  // would otherwise need that many clicks. The count set by the last preview move stays, so the
  // previewed point becomes the final one.
  if (!shown_ || state_ != kStatePlacing || selected_ == nullptr ||
      selected_->GetPointCount() != CDrawBase::kMaxPoints) {
    return 0;
  }
  selected_ = nullptr;
  state_ = kStateIdle;
  anchor_index_ = 0;
  if (!sticky_) {
    tool_ = 0;
    mode_ = kModeEditing;
  }
  consumed_ = false;
  if (owner_) owner_->Invalidate(nullptr);
  Commit();
  return 0;
}

// CDrawObjMgr: the store of a chart's drawing objects. It owns the objects of the chart's
// current security and period, turns the chart's mouse input into creating, selecting, moving,
// reshaping and deleting objects, draws them over the main price region, and keeps them in one
// drawing file per market, code and period ("<market>_<code>_<period>.draw" in its folder).
//
// Pixels and anchors are converted only through the owner chart (IRectMapData). Objects are
// created only while a drawing toolbar (IDrawToolBar) is bound; a chart without one (the
// intraday chart) shows what the store holds but takes no drawing input.
//
// Saving: every completed change (an object finished, moved, reshaped, recoloured, resized,
// deleted) is written at once, as is the old pair on a switch and everything at destruction;
// each save replaces the file whole (CFileKeep's writer), so a crash or a failed save never
// leaves half a file. A damaged file is renamed aside to "<name>.bad" with a WARN line and
// nothing of it is loaded.
//
// Thread safety: UI thread only (checked in debug builds).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/drawing/draw_base.h"
#include "charts/drawing/file_keep.h"
#include "charts/drawing/rect_map_data.h"
#include "platform/threading/thread_checker.h"
#include "win32/types.h"

// The drawing toolbar as the store sees it; the toolbar implements it.
class IDrawToolBar {
 public:
  virtual bool IsToolBarVisible() = 0;
  // The selection changed: show the selected object's (or the defaults') colour and width.
  virtual void UpdateColorWidthBtn() = 0;
  // The store no longer points at this toolbar (it is being destroyed or took another one):
  // the toolbar must not reach it again.
  virtual void OnStoreReleased(CDrawObjMgr*) {}

 protected:
  ~IDrawToolBar() = default;
};

// Runs the text dialog over `parent` with `text` as its start; true (and the new text in
// `text`) on OK. The toolbar's side installs it; without one every prompt counts as cancelled.
using DrawTextPrompt = std::function<bool(HWND parent, std::wstring* text)>;
void SetDrawTextPrompt(DrawTextPrompt prompt);

class CDrawObjMgr {
 public:
  enum Mode { kModeInert = 0, kModeDrawing = 1, kModeEditing = 2 };
  enum State { kStateIdle = 0, kStatePlacing = 1, kStateMoving = 2, kStateDraggingAnchor = 3 };

  CDrawObjMgr();
  // Saves what changed, frees the objects and releases the toolbar.
  ~CDrawObjMgr();
  CDrawObjMgr(const CDrawObjMgr&) = delete;
  CDrawObjMgr& operator=(const CDrawObjMgr&) = delete;

  // Saves the current pair and loads the new one; an unchanged triple does nothing (false).
  // The result is whether a file was read.
  bool SetStockPeriod(int16_t market, const std::wstring& code, int period);
  // Paints the objects over `region` (the main price region) while shown; the selected one's
  // anchors on top.
  void Draw(HDC hdc, const RECT& region);

  // Mouse input in the coordinates of `region`. Each returns 0; after a press the owner skips
  // its own handling when shown, mode != inert and consumed() are all set.
  int OnLButtonDown(int x, int y);
  int OnMouseMove(int x, int y);
  int OnLButtonUp(int x, int y);
  int OnRButtonDown(int x, int y);

  // The first object in list order (the oldest) on pt, or null.
  CDrawBase* HitTestObjects(const POINT& pt, int* anchor);
  void SetSelected(CDrawBase* object);
  void DeleteSelected();
  void DeleteAll();
  bool RemoveObject(CDrawBase* object);
  // With an object selected its width (saved at once), else the default width.
  void SetWidth(int width);
  // With an object selected its colour (saved at once), else the default colour.
  void SetColor(COLORREF colour);
  // Runs the text prompt for a selected text object; on OK takes the text and saves.
  void EditSelectedText();
  // The toolbar's tool buttons call SetTool(kModeDrawing, id), "stop" SetTool(kModeEditing, 0).
  // An object still being placed is dropped.
  void SetTool(int mode, int tool);
  // Writes the objects when they changed; false when nothing could be written.
  bool SaveDrawFile();

  // The owner chart's set-up.
  void SetOwner(IRectMapData* owner) { owner_ = owner; }
  void SetToolBar(IDrawToolBar* toolbar);
  // The folder of the drawing files; the store never creates it.
  void SetFolder(const std::wstring& folder) { folder_ = folder; }
  void SetFileWriter(CFileKeep::Writer writer) { file_.SetWriter(std::move(writer)); }

  IRectMapData* owner() const { return owner_; }
  IDrawToolBar* toolbar() const { return toolbar_; }
  const RECT& region() const { return region_; }
  CDrawBase* selected() const { return selected_; }
  const std::vector<std::unique_ptr<CDrawBase>>& objects() const { return objects_; }
  int mode() const { return mode_; }
  int tool() const { return tool_; }
  int state() const { return state_; }
  bool consumed() const { return consumed_; }
  // The file of the current triple; empty without a folder, a code or a period.
  std::wstring DrawFilePath() const;

  // The owner chart's and the toolbar's settings. Hidden objects are neither painted nor hit;
  // a sticky store keeps its tool after an object is placed.
  bool shown() const { return shown_; }
  void SetShown(bool shown) { shown_ = shown; }
  bool sticky() const { return sticky_; }
  void SetSticky(bool sticky) { sticky_ = sticky; }
  // What a new object starts with.
  COLORREF default_color() const { return default_color_; }
  void SetDefaultColor(COLORREF colour) { default_color_ = colour; }
  int default_width() const { return default_width_; }
  // True while a change is not yet written; MarkDirty makes the next SaveDrawFile write.
  bool dirty() const { return dirty_; }
  void MarkDirty() { dirty_ = true; }

 private:
  bool LoadDrawFile();
  bool ReadObjects(const std::wstring& path);
  bool WriteObjects(const std::wstring& path);
  void SetAside(const std::wstring& path, const std::string& reason);
  CDrawBase* CreateObject(int tool);
  void DrawAll(HDC hdc);
  TimePricePoint XYToTimePrice(int x, int y);
  void EndTool();
  void ClearObjects();
  // Removes and deletes `object` (clearing the selection when it goes); true when it was held.
  bool Erase(CDrawBase* object);
  // A completed change: marks it and writes the file.
  void Commit();

  std::vector<std::unique_ptr<CDrawBase>> objects_;
  CFileKeep file_;
  int16_t market_ = -1;
  std::wstring code_;
  int period_ = 0;
  std::wstring folder_;
  RECT region_{};
  bool shown_ = true;
  bool dirty_ = false;
  bool sticky_ = true;
  COLORREF default_color_ = 0x0000FFFF;
  int default_width_ = 1;
  IRectMapData* owner_ = nullptr;
  int mode_ = kModeEditing;
  int tool_ = 0;
  int state_ = kStateIdle;
  CDrawBase* selected_ = nullptr;
  POINT last_drag_{};
  POINT press_{};
  POINT last_placed_{};
  int anchor_index_ = 0;
  IDrawToolBar* toolbar_ = nullptr;
  bool consumed_ = false;
  platform::ThreadChecker m_threadChecker;
};

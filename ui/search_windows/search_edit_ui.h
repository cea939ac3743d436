// CSearchEditUI ("SearchEdit" in layouts) and its drop-down EditSearchFrame: a panel's own small
// security search. While the edit has the focus, the drop-down under it lists the securities
// matching the text (the keyboard search), or the securities picked before in this drop-down
// while the text is empty. A pick writes the code or the name into the edit and can forward the
// pick to the owner panel as a click of its button "zxsb_search_btn". Picks stay in memory: the
// history table is not written.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/frame_base.h"
#include "shell/keyboard_search/search_record_model.h"
#include "UIlib.h"

class CSearchEditUI;

class EditSearchFrame : public duilib_base::FrameBase {
 public:
  static constexpr int kWidth = 192;
  static constexpr int kHeight = 200;
  enum Filter { kNoFilter = 0, kAShares = 1, kBlocks = 2 };

  // Creates the window (hidden) under |parent|. |owner_pm| and |owner_button| may be null.
  EditSearchFrame(HWND parent, DuiLib::CPaintManagerUI* owner_pm, DuiLib::CControlUI* owner_button,
                  CSearchEditUI* edit);

  // Blocks a search may list, as (code, name) in the ANSI code page; empty lists everything.
  void SetAllowedBlocks(std::vector<std::pair<std::string, std::string>> blocks) { allowed_blocks_ = std::move(blocks); }
  void SetFilterMode(int mode) { filter_ = mode; }
  // The edit's notifications: fill and place, move the selection, pick.
  void OnEditNotify(DuiLib::TNotifyUI& msg);
  DuiLib::CListUI* CurrentList() const;
  SearchRecordModel& records() { return records_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"frame_layout/edit_search_frame/search_result_frame.xml"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void FillAndPlace();
  void Pick(DuiLib::CControlUI* sender, DuiLib::CControlUI* row);
  DuiLib::CControlUI* MakeRow(const SearchResultItem& row);

  HWND parent_;
  DuiLib::CPaintManagerUI* owner_pm_;
  DuiLib::CControlUI* owner_button_;
  CSearchEditUI* edit_;
  std::vector<std::pair<std::string, std::string>> allowed_blocks_;
  int filter_ = kNoFilter;
  SearchRecordModel records_;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CListUI* result_list_ = nullptr;
  DuiLib::CListUI* record_list_ = nullptr;
};

class CSearchEditUI : public DuiLib::CEditUI {
 public:
  CSearchEditUI();
  ~CSearchEditUI() override;

  const wchar_t* GetClass() const override { return L"SearchEdit"; }
  LPVOID GetInterface(const wchar_t* name) override;
  void DoEvent(DuiLib::TEventUI& event) override;

  // A new drop-down over the owner's window (replacing the old one), forwarding picks to
  // |owner_button| through |owner_pm| when both are given.
  void AttachSearchFrame(DuiLib::CPaintManagerUI* owner_pm, DuiLib::CControlUI* owner_button);
  // The same without forwarding.
  void AttachSearchFrameEx(HWND parent);
  // A drop-down listing only |blocks| (code, name), whose picks reach |on_pick| as the click of
  // the returned control. The caller keeps that control outside any layout: its own buttons keep
  // their names and texts, and with no parent the control has no virtual window, so the panel's
  // notify map never sees the click a second time.
  std::unique_ptr<DuiLib::CControlUI> AttachBlockSearch(DuiLib::CPaintManagerUI* owner_pm,
                                                        std::vector<std::pair<std::string, std::string>> blocks,
                                                        std::function<void(DuiLib::TNotifyUI&)> on_pick);

  // What a pick writes: 0 the name, 1 the code, 2 decided by the typed text.
  void SetFillMode(int mode) { fill_mode_ = mode; }
  int fill_mode() const { return fill_mode_; }
  void SetKeepPadding(bool keep) { keep_padding_ = keep; }
  bool keep_padding() const { return keep_padding_; }
  void SetOffset(int offset) { offset_ = offset; }
  int offset() const { return offset_; }
  EditSearchFrame* frame() const { return frame_.get(); }

 private:
  void Attach(std::unique_ptr<EditSearchFrame> frame);

  std::unique_ptr<EditSearchFrame> frame_;
  int fill_mode_ = 2;
  bool keep_padding_ = true;
  int offset_ = 0;
};

// Registers "SearchEdit" with the control factory.
void RegisterSearchEditControl();

// CMiniZXGListGroupUI: one group of the mini watch-list page: a header option naming the
// plate with its stock count, and a compact quote grid of the plate's stocks that shows and
// subscribes only while the group is expanded (30 px collapsed; 30 + 35 per row expanded).
//
// The grid belongs to the compact grid library, whose band starts at a fixed window y; the
// group clips its painting to the list's band (SetPaintLimit) so a grid scrolled partly out of
// the list paints neither over the panel's header nor below the list.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/windows/mini/watch/mini_zixuangu_data_model.h"
#include "platform/threading/thread_checker.h"
#include "ui/controls/panel_base.h"
#include "UIlib.h"

class CMiniGridCtrlUI;

class CMiniZXGListGroupUI : public duilib_base::PanelBase<DuiLib::CContainerUI>,
                           public MiniZiXuanGuDataModel::ICurrStockChangedHandler {
 public:
  // What a group tells its page: the row the user selected, with the plate id.
  class ICurGroupStockChangedHandler {
   public:
    virtual ~ICurGroupStockChangedHandler() = default;
    virtual void OnCurGroupStockChanged(int plate_id, int16_t market, const std::wstring& code) = 0;
    virtual void RetargetGroupStock(int plate_id, int16_t market, const std::wstring& code) = 0;
  };

  static constexpr const wchar_t* kLayout = L"IDR_MINI_ZIXUAN_PANEL_GROUP_XML";
  static constexpr int kHeaderHeight = 30;
  static constexpr int kRowHeight = 35;

  explicit CMiniZXGListGroupUI(DuiLib::CPaintManagerUI* manager);
  ~CMiniZXGListGroupUI() override;

  using duilib_base::PanelBase<DuiLib::CContainerUI>::Create;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void SetGroup(const std::wstring& name, int plate_id, int count);
  void Expand(bool on);
  void SetCount(int count);
  void Rename(const std::wstring& name);
  // The header text when the grid straddles window y |line| (the list's top edge).
  bool GetStraddlingHeaderText(int line, std::wstring& text) const;
  // The band the grid may paint in: from |top| to |limit| (window y).
  void SetPaintLimit(int top, int limit);

  void SetOwner(ICurGroupStockChangedHandler* owner) { owner_ = owner; }
  int plate_id() const { return plate_id_; }
  int count() const { return count_; }
  const std::wstring& name() const { return name_; }
  MiniZiXuanGuDataModel* model() const { return model_; }
  CMiniGridCtrlUI* grid() const { return grid_; }
  DuiLib::COptionUI* header_option() const { return option_; }
  int paint_limit() const { return paint_bottom_; }
  std::wstring HeaderText() const;

  // MiniZiXuanGuDataModel::ICurrStockChangedHandler.
  void OnCurrStockChanged(int16_t market, const std::wstring& code) override;
  void RetargetStock(int16_t market, const std::wstring& code) override;

  void DoPaint(HDC hDC, const RECT& rcPaint) override;

 private:
  bool OnHeaderNotify(void* param);
  void OnModelDataChanged(unsigned what);
  void ApplyHeight();

  int plate_id_ = 0;
  int count_ = 0;
  std::wstring name_;
  MiniZiXuanGuDataModel* model_ = nullptr;  // owned by the grid
  CMiniGridCtrlUI* grid_ = nullptr;
  DuiLib::CControlUI* label_ = nullptr;
  DuiLib::COptionUI* option_ = nullptr;
  ICurGroupStockChangedHandler* owner_ = nullptr;
  int paint_top_ = 0;
  int paint_bottom_ = 0;
  platform::ThreadChecker thread_checker_;
};

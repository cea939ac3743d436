// DetailTags: the stock-detail side of a window's page tags, shared by the controllers of the
// main window and of the secondary windows. It owns the three tag handlers (one per detail
// kind: the three faces share their signatures, so each kind has its own object) that forward a
// tag's activation or hiding with the kind, and builds the detail tags that point at them.
//
// Thread safety: UI thread only (the owning controller checks).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "app/shell/pagetag/global_page_tab_mgr.h"
#include "panels/stock/detail_host/detail_panel_creator.h"
#include "panels/stock/detail_host/detail_panel_faces.h"

class DetailTags {
 public:
  using ActiveHook = std::function<void(int32_t kind, int32_t market, const std::wstring& code)>;
  using HideHook = std::function<void(int32_t kind)>;

  DetailTags(ActiveHook onActive, HideHook onHide);
  DetailTags(const DetailTags&) = delete;
  DetailTags& operator=(const DetailTags&) = delete;

  pagetag::ISingleStockTagActiveHandler* Single() { return &m_single; }
  pagetag::IBlockStockTagActiveHandler* Block() { return &m_block; }
  pagetag::IIndexStockTagActiveHandler* Index() { return &m_index; }

  // The tag of a detail of |kind| on the security (untitled).
  pagetag::tagPageTagData Tag(int32_t kind, int32_t market, const std::wstring& code);

 private:
  template <class Face>
  class Forwarder : public Face {
   public:
    Forwarder(DetailTags* owner, int32_t kind) : owner_(owner), kind_(kind) {}
    void OnTagActive(int32_t market, const std::wstring& code) override { owner_->m_onActive(kind_, market, code); }
    void OnTagHide(int32_t, const std::wstring&) override { owner_->m_onHide(kind_); }

   private:
    DetailTags* owner_;
    int32_t kind_;
  };

  ActiveHook m_onActive;
  HideHook m_onHide;
  Forwarder<pagetag::ISingleStockTagActiveHandler> m_single{this, kDetailSingleStock};
  Forwarder<pagetag::IBlockStockTagActiveHandler> m_block{this, kDetailBlock};
  Forwarder<pagetag::IIndexStockTagActiveHandler> m_index{this, kDetailIndex};
};

// Binds |panel| to the security and shows it; |previous| (the panel of the kind shown before,
// when that was another kind, else null) hides and hands its remembered state on. A failed
// bind is logged under |owner| and the panel still shows.
void BindAndShowDetailPanel(SingleDetailPanelBase* panel, SingleDetailPanelBase* previous, int32_t setcode,
                            const std::wstring& code, int32_t entryId, const wchar_t* owner);

// The back command on a detail tag: the first visible one of |panels| (nulls skipped) may take
// it, stepping back inside itself. True when it did.
bool DetailPanelTookGoBack(std::initializer_list<SingleDetailPanelBase*> panels);

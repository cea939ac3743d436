/*
 * Keeps one page and one tag per web-layout type in step. Show creates or reuses the page, selects
 * it in the area and then updates the tag, while Activate and Close serve a tag that became
 * current or went away. The tag's flag carries a reload request between calls: Show stores 1, and
 * Activate uses it and stores 0. The map's pointers do not own the pages, so an entry must not
 * outlive its control in the area.
 */
#include "app/shell/page_controller/web_tag_panels.h"

WebTagPanels::WebTagPanels(Listeners listeners, pagetag::GlobalPageTabMgr* tabMgr, int16_t ownTitleType,
                           int16_t alwaysReloadType)
    : m_listeners(listeners), m_tabMgr(tabMgr), m_ownTitleType(ownTitleType), m_alwaysReloadType(alwaysReloadType) {}

IWebLayoutPage* WebTagPanels::Get(int16_t type) const {
  auto it = m_panels.find(type);
  return it == m_panels.end() ? nullptr : it->second;
}

pagetag::tagPageTagData WebTagPanels::Tag(int16_t type, const std::wstring& url, uint16_t flag) const {
  pagetag::tagPageTagData tag;
  tag.kind = pagetag::kTagWeb;
  tag.SetUrl(url);
  tag.web.layoutId = type;
  tag.web.flag = flag;
  tag.web.handler = m_listeners.tagHandler;
  return tag;
}

bool WebTagPanels::Show(DuiLib::CTabLayoutUI* area, int16_t type, const std::wstring& title, const std::wstring& url,
                        DuiLib::CNotifyPump* pump, const WebLayoutPanelCreator& creator, const Steps& steps) {
  if (!area) return false;
  IWebLayoutPage* panel = Get(type);
  if (!panel) {
    // The limit is asked about before anything is created, so a refusal leaves no panel, map entry
    // or tag to undo.
    if (steps.refuseNewTag()) return false;
    panel = creator(area, pump);
    if (panel) {
      panel->SetJsListener(m_listeners.jsListener);
      panel->LoadWeb(url, type);
      if (type != m_ownTitleType) panel->SetTitleListener(m_listeners.titleListener);
      m_panels[type] = panel;
    }
    steps.clearNavigate();
  }
  if (panel) {
    if (panel->GetCurrentUrl() != url) panel->LoadWeb(url, type);
    panel->SetReloadWhenShown(true);
    area->SelectItem(panel->GetPanelControl());
  }
  pagetag::tagPageTagData tag = Tag(type, url, 1);
  tag.title = title;
  if (type != m_ownTitleType) {
    // The tag may already carry a title received through TitleChanged, which the caller's title
    // would otherwise overwrite.
    if (const pagetag::tagPageTagData* existing = m_tabMgr->FindPageTag(tag)) tag.title = existing->title;
  }
  m_tabMgr->ShowPageTag(tag);
  steps.showWebView();
  return true;
}

void WebTagPanels::Activate(DuiLib::CTabLayoutUI* area, int16_t type, const std::wstring& url, uint16_t flag,
                            const Steps& steps) {
  if (!area) return;
  if (IWebLayoutPage* panel = Get(type)) {
    panel->SetReloadWhenShown(type == m_alwaysReloadType || flag != 0);
    area->SelectItem(panel->GetPanelControl());
  }
  steps.showWebView();
  steps.clearNavigate();
  // This descriptor has no title, and the manager ignores empty titles, so the tag keeps the one
  // it shows.
  m_tabMgr->ShowPageTag(Tag(type, url, 0));
}

void WebTagPanels::Close(DuiLib::CTabLayoutUI* area, int16_t type) {
  IWebLayoutPage* panel = Get(type);
  if (!area || !panel) return;
  // The entry goes first because removing the control can destroy the page, and Get must not
  // return it after that.
  m_panels.erase(type);
  area->Remove(panel->GetPanelControl());
}

void WebTagPanels::TitleChanged(int16_t type, const std::wstring& url, const std::wstring& title) {
  pagetag::tagPageTagData tag = Tag(type, url, 0);
  tag.title = title;
  m_tabMgr->ShowPageTag(tag);
}

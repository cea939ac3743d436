/*
 * Turns layout markup into a tree of controls. The first Create loads and parses the text into
 * m_root, and the second passes window settings to the paint manager before Parse walks the nodes,
 * because Parse asks that manager for the defaults and styles. Parse recurses into child elements
 * and runs a nested builder for an Include. Unusable markup ends in a logged warning and a null or
 * skipped control.
 */
#include "ui_builder.h"

#include <cwchar>

#include "platform/log_sink.h"
#include "ui_controls.h"
#include "ui_manager.h"
#include "ui_xml.h"

namespace DuiLib {

namespace {
// Compared with the depth that Parse carries, which grows by one for a nested element as well as
// for an include. An Include sitting eight control levels down is therefore skipped, and a layout
// that includes itself comes to an end.
constexpr int kMaxIncludeDepth = 8;
constexpr int kMaxIncludeCount = 1000;

void Warn(const std::string& text) { platform::Log(platform::LogLevel::kWarn, "duilib: " + text); }
}  // namespace

// The local static is built on first use, so registrations made by static initialisers in other
// source files work in whatever order they run. The object is not deleted, so it stays usable
// during shutdown.
CControlFactory* CControlFactory::GetInstance() {
  static CControlFactory* factory = new CControlFactory();
  return factory;
}

// A second registration under the same name replaces the first. The function must be callable,
// since CreateControl runs it unchecked.
void CControlFactory::RegistControl(const CDuiString& name, CreateClass fn) {
  map_[name.str()] = std::move(fn);
}

CControlUI* CControlFactory::CreateControl(const CDuiString& name) const {
  auto it = map_.find(name.str());
  return it == map_.end() ? nullptr : it->second();
}

// Defined here because the header only forward-declares XmlNode, and unique_ptr needs the complete
// type to delete m_root.
CDialogBuilder::CDialogBuilder() = default;
CDialogBuilder::~CDialogBuilder() = default;

// Matching is exact and case-sensitive. Null for another name is what lets Parse go on to the
// callback and the factory. The argument must not be null, as a string is built from it.
CControlUI* CDialogBuilder::CreateBuiltin(const wchar_t* cls) {
  std::wstring n(cls);
  if (n == L"Control") return new CControlUI;
  if (n == L"Container") return new CContainerUI;
  if (n == L"VerticalLayout") return new CVerticalLayoutUI;
  if (n == L"HorizontalLayout") return new CHorizontalLayoutUI;
  if (n == L"TabLayout") return new CTabLayoutUI;
  if (n == L"TileLayout") return new CTileLayoutUI;
  if (n == L"Combo") return new CComboUI;
  if (n == L"RichEdit") return new CRichEditUI;
  if (n == L"Progress") return new CProgressUI;
  if (n == L"ChildLayout") return new CChildLayoutUI;
  if (n == L"Label") return new CLabelUI;
  if (n == L"Text") return new CTextUI;
  if (n == L"Button") return new CButtonUI;
  if (n == L"Option") return new COptionUI;
  if (n == L"CheckBox") return new CCheckBoxUI;
  if (n == L"Edit") return new CEditUI;
  if (n == L"ScrollBar") return new CScrollBarUI;
  if (n == L"List") return new CListUI;
  if (n == L"ListHeader") return new CListHeaderUI;
  if (n == L"ListHeaderItem") return new CListHeaderItemUI;
  if (n == L"ListLabelElement") return new CListLabelElementUI;
  if (n == L"ListContainerElement") return new CListContainerElementUI;
  return nullptr;
}

CControlUI* CDialogBuilder::Create(const wchar_t* xml, const wchar_t*, IDialogBuilderCallback* cb,
                                   CPaintManagerUI* pManager, CControlUI* pParent) {
  // Clearing the old tree first means a failed load leaves nothing behind, so the other Create
  // then returns null instead of rebuilding the previous layout.
  m_error.clear();
  m_root.reset();
  if (!xml || !*xml) {
    m_error = "empty layout name";
    return nullptr;
  }
  std::string bytes;
  // The first character alone decides: L"<Window/>" is markup, while L"main.xml" is looked up in
  // the skin. Inline markup becomes UTF-8 so that both routes feed the same parser.
  if (xml[0] == L'<') {
    bytes = WideToUtf8(xml);
  } else if (!CPaintManagerUI::LoadSkinFile(CPaintManagerUI::ResolveResourceId(xml), &bytes)) {
    m_error = "layout not found: " + WideToUtf8(xml);
    Warn(m_error);
    return nullptr;
  }
  m_root = ParseXml(bytes, &m_error);
  if (!m_root) {
    Warn("layout unreadable: " + m_error);
    return nullptr;
  }
  return Create(cb, pManager, pParent);
}

CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* cb, CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
  if (!m_root) return nullptr;
  m_pCallback = cb;
  if (pManager) ApplyWindow(*m_root, pManager);
  if (m_root->name == L"Window" || m_root->name == L"Menu") return Parse(*m_root, pParent, pManager, 0);
  // A layout whose root is a control: parse the root itself.
  XmlNode holder;
  // Parse creates controls for the children of the node it is given, not for the node itself. The
  // root is therefore lent to a temporary parent, then put back into m_root so that a later Create
  // can build from it again.
  holder.children.push_back(nullptr);
  holder.children[0].reset(m_root.release());
  CControlUI* r = Parse(holder, pParent, pManager, 0);
  m_root.reset(holder.children[0].release());
  return r;
}

void CDialogBuilder::ApplyWindow(const XmlNode& root, CPaintManagerUI* pm) {
  if (root.name != L"Window") return;
  for (const auto& node : root.children) {
    const XmlNode& n = *node;
    if (n.name == L"Font") {
      const wchar_t* id = n.Attr(L"id");
      const wchar_t* face = n.Attr(L"name");
      const wchar_t* size = n.Attr(L"size");
      // A missing size means 12. The number is read up to the first non-digit, so "14px" gives 14.
      int nSize = size ? static_cast<int>(wcstol(size, nullptr, 10)) : 12;
      bool bold = ParseBool(n.Attr(L"bold")), underline = ParseBool(n.Attr(L"underline")),
           italic = ParseBool(n.Attr(L"italic"));
      // One Font element can do both jobs: be the default font and be stored under its id. Without
      // an id it can only be the default.
      if (ParseBool(n.Attr(L"default")))
        pm->SetDefaultFont(face ? face : L"", nSize, bold, underline, italic);
      if (id) pm->AddFont(static_cast<int>(wcstol(id, nullptr, 10)), face ? face : L"", nSize, bold,
                          underline, italic);
    } else if (n.name == L"Default") {
      const wchar_t* name = n.Attr(L"name");
      const wchar_t* value = n.Attr(L"value");
      if (name && value) pm->AddDefaultAttributeList(name, value);
    } else if (n.name == L"Style") {
      const wchar_t* name = n.Attr(L"name");
      const wchar_t* value = n.Attr(L"value");
      if (name && value) pm->AddStyle(name, value);
    }
  }
  for (const auto& a : root.attrs) {
    const std::wstring& k = a.first;
    const wchar_t* v = a.second.c_str();
    DWORD clr = 0;
    if (k == L"size") {
      SIZE s = ParseSize(v);
      pm->SetInitSize(s.cx, s.cy);
    } else if (k == L"sizebox") {
      pm->SetSizeBox(ParseRect(v));
    } else if (k == L"caption") {
      pm->SetCaptionRect(ParseRect(v));
    } else if (k == L"roundcorner") {
      SIZE s = ParseSize(v);
      pm->SetRoundCorner(s.cx, s.cy);
    } else if (k == L"mininfo") {
      SIZE s = ParseSize(v);
      pm->SetMinInfo(s.cx, s.cy);
    } else if (k == L"maxinfo") {
      SIZE s = ParseSize(v);
      pm->SetMaxInfo(s.cx, s.cy);
    } else if (k == L"disabledfontcolor") {
      // A colour that does not parse leaves the manager's present value alone.
      if (ParseColor(v, &clr)) pm->SetDefaultDisabledColor(clr);
    } else if (k == L"defaultfontcolor") {
      if (ParseColor(v, &clr)) pm->SetDefaultFontColor(clr);
    } else if (k == L"linkfontcolor") {
      if (ParseColor(v, &clr)) pm->SetDefaultLinkFontColor(clr);
    } else if (k == L"linkhoverfontcolor") {
      if (ParseColor(v, &clr)) pm->SetDefaultLinkHoverFontColor(clr);
    } else if (k == L"selectedcolor") {
      if (ParseColor(v, &clr)) pm->SetDefaultSelectedBkColor(clr);
    }
  }
}

// Returns the first control built at this level, even when it has already been added to pParent.
// The recursive call ignores the result, because those children are attached to their own parent
// by then.
CControlUI* CDialogBuilder::Parse(const XmlNode& parent, CControlUI* pParent, CPaintManagerUI* pm,
                                  int depth) {
  CControlUI* first = nullptr;
  IContainerUI* container =
      pParent ? static_cast<IContainerUI*>(pParent->GetInterface(L"IContainer")) : nullptr;
  for (const auto& node : parent.children) {
    const XmlNode& n = *node;
    const std::wstring& cls = n.name;
    if (cls == L"Image" || cls == L"Font" || cls == L"Default" || cls == L"Style") continue;
    if (cls == L"Include") {
      const wchar_t* src = n.Attr(L"source");
      const wchar_t* countAttr = n.Attr(L"count");
      int count = countAttr ? static_cast<int>(wcstol(countAttr, nullptr, 10)) : 1;
      // A missing count means 1 and a count of 0 includes nothing. A negative count or one above
      // 1000 skips the whole element rather than being clamped.
      if (!src || depth >= kMaxIncludeDepth || count < 0 || count > kMaxIncludeCount) {
        Warn("include skipped");
        continue;
      }
      for (int i = 0; i < count; ++i) {
        CDialogBuilder inner;
        std::string bytes;
        // The file is read and parsed afresh on each pass, as the nested builder and its tree last
        // for one pass. A failure breaks the loop, giving one warning instead of one per repeat.
        if (!CPaintManagerUI::LoadSkinFile(CPaintManagerUI::ResolveResourceId(src), &bytes)) {
          Warn("include not found: " + WideToUtf8(src));
          break;
        }
        inner.m_root = ParseXml(bytes, &inner.m_error);
        if (!inner.m_root) {
          Warn("include unreadable: " + inner.m_error);
          break;
        }
        inner.m_pCallback = m_pCallback;
        CControlUI* c;
        // A Window root is only a wrapper here: its children join pParent, but its fonts,
        // defaults, styles and attributes are not applied, since ApplyWindow is not called for
        // included layouts.
        if (inner.m_root->name == L"Window") {
          c = inner.Parse(*inner.m_root, pParent, pm, depth + 1);
        } else {
          XmlNode holder;
          holder.children.push_back(std::move(inner.m_root));
          c = inner.Parse(holder, pParent, pm, depth + 1);
        }
        if (!first) first = c;
      }
      continue;
    }
    // Built-in names win, then the callback, then the registry. For <Grid> the callback is asked
    // for L"Grid" and the factory for L"CGridUI".
    CControlUI* ctrl = CreateBuiltin(cls.c_str());
    if (!ctrl && m_pCallback) ctrl = m_pCallback->CreateControl(cls.c_str());
    if (!ctrl) ctrl = CControlFactory::GetInstance()->CreateControl(CDuiString(L"C" + cls + L"UI"));
    if (!ctrl) {
      Warn("unknown control element: " + WideToUtf8(cls));
      continue;
    }
    // Only a container takes children, and only the first top-level control is handed back:
    // any other control has no owner and is dropped rather than leaked.
    if (!container && (pParent || first)) {
      Warn("control outside a container dropped: " + WideToUtf8(cls));
      delete ctrl;
      continue;
    }
    if (!n.children.empty()) Parse(n, ctrl, pm, depth + 1);
    if (container) container->Add(ctrl);
    // Attributes apply before the control joins a manager, so nothing is notified while the
    // tree is built; styles are resolved here for the same reason.
    if (pm) {
      // Defaults for the element name go in first, so the element's own attributes are applied
      // after them and can override them.
      const wchar_t* defaults = pm->GetDefaultAttributeList(cls.c_str());
      if (defaults) ctrl->ApplyAttributeList(defaults);
    }
    for (const auto& a : n.attrs) {
      // A style is expanded at its place in the attribute sequence, so attributes after it are
      // applied over it. Without a manager there is nothing to look up, and "style" goes to
      // SetAttribute like other names.
      if (pm && a.first == L"style") {
        const wchar_t* style = pm->GetStyle(a.second.c_str());
        if (style) ctrl->ApplyAttributeList(style);
        continue;
      }
      ctrl->SetAttribute(a.first.c_str(), a.second.c_str());
    }
    if (!first) first = ctrl;
  }
  return first;
}

}  // namespace DuiLib

#include "app/windows/layouts/layout_file_text.h"

#include <cstdint>
#include <limits>

#include "base/xml/xml_doc.h"

namespace multi_screen {
namespace {

const wchar_t kLayoutDeclaration[] = L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n";

std::wstring LayoutDecimal(int32_t value) { return std::to_wstring(value); }

// Decimal text to int the forgiving way peers' files need: leading blanks and a sign, digits up
// to the first other character, nothing gives 0. Values past the int range are clamped rather
// than wrapped, so a damaged file cannot turn a coordinate into its opposite.
int32_t ParseLayoutDecimal(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\r' || text[i] == L'\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    value = value * 10 + (text[i] - L'0');
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) break;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Text of the current element's first child called |name|, searched among all its children.
bool LayoutChildText(XmlDoc& doc, const wchar_t* name, std::wstring* text) {
  doc.ResetChildPos();
  if (!doc.FindChildElement(name)) return false;
  *text = doc.GetElementData(doc.ChildPos());
  return true;
}

void ReadLayoutInt(XmlDoc& doc, const wchar_t* name, int32_t* out) {
  std::wstring text;
  if (LayoutChildText(doc, name, &text)) *out = ParseLayoutDecimal(text);
}

// Fills |info| from the wndinfo element at the cursor. Each group element is entered and left
// again, so the cursor ends where it started.
void ReadWndInfo(XmlDoc& doc, WndInfo* info) {
  doc.ResetChildPos();
  if (doc.FindChildElement(L"startcmd") && doc.EnterElement()) {
    ReadLayoutInt(doc, L"paneltype", &info->cmd.panel_type);
    doc.ResetChildPos();
    // Only the single-stock page has a stock; another page's stray stock fields mean nothing.
    if (info->cmd.panel_type == kPanelSingleStock && doc.FindChildElement(L"singledetail")) {
      const int32_t detail = doc.ChildPos();
      info->cmd.set_code = ParseLayoutDecimal(doc.GetNodeAttribute(detail, L"setcode"));
      info->cmd.code = CapLayoutText(doc.GetNodeAttribute(detail, L"code"));
      info->cmd.option_type = ParseLayoutDecimal(doc.GetNodeAttribute(detail, L"optype"));
    }
    doc.LeaveElement();
  }
  doc.ResetChildPos();
  if (doc.FindChildElement(L"postion") && doc.EnterElement()) {
    ReadLayoutInt(doc, L"left", &info->rect.left);
    ReadLayoutInt(doc, L"top", &info->rect.top);
    ReadLayoutInt(doc, L"right", &info->rect.right);
    ReadLayoutInt(doc, L"bottom", &info->rect.bottom);
    doc.LeaveElement();
  }
  std::wstring text;
  info->maximised = LayoutChildText(doc, L"ismax", &text) && text == L"1";
  ReadLayoutInt(doc, L"screenseq", &info->screen);
  ReadLayoutInt(doc, L"groupseq", &info->group);
}

std::wstring LayoutElement(const wchar_t* name, const std::wstring& text) {
  return std::wstring(L"<") + name + L">" + XmlDoc::EscapeText(text, 0) + L"</" + name + L">";
}

}  // namespace

std::wstring BuildLayoutFileText(const std::wstring& name, const std::vector<WndInfo>& records) {
  std::wstring out = kLayoutDeclaration;
  out += L"<wndlayout count=\"" + LayoutDecimal(static_cast<int32_t>(records.size())) + L"\" name=\"" +
         XmlDoc::EscapeText(name, XmlDoc::kEscapeQuotes) + L"\">\n";
  for (const WndInfo& info : records) {
    out += L"<wndinfo>\n<startcmd>" + LayoutElement(L"paneltype", LayoutDecimal(info.cmd.panel_type));
    if (info.cmd.panel_type == kPanelSingleStock) {
      out += L"<singledetail setcode=\"" + LayoutDecimal(info.cmd.set_code) + L"\" code=\"" +
             XmlDoc::EscapeText(info.cmd.code, XmlDoc::kEscapeQuotes) + L"\" optype=\"" +
             LayoutDecimal(info.cmd.option_type) + L"\"/>";
    }
    out += L"</startcmd>\n<postion>" + LayoutElement(L"left", LayoutDecimal(info.rect.left)) +
           LayoutElement(L"top", LayoutDecimal(info.rect.top)) +
           LayoutElement(L"right", LayoutDecimal(info.rect.right)) +
           LayoutElement(L"bottom", LayoutDecimal(info.rect.bottom)) + L"</postion>\n" +
           LayoutElement(L"ismax", info.maximised ? L"1" : L"0") + L"\n" +
           LayoutElement(L"screenseq", LayoutDecimal(info.screen)) + L"\n" +
           LayoutElement(L"groupseq", LayoutDecimal(info.group)) + L"\n</wndinfo>\n";
  }
  out += L"</wndlayout>\n";
  return out;
}

bool ParseLayoutFileText(const std::wstring& text, std::vector<WndInfo>* records, bool* truncated) {
  records->clear();
  if (truncated) *truncated = false;
  XmlDoc doc;
  doc.SetDocText(text);
  if (!doc.ParseDocument()) return false;
  doc.ResetPos();
  if (!doc.FindElement(L"wndlayout")) return false;
  const std::wstring name = CapLayoutText(doc.GetAttrib(L"name"));
  while (doc.FindChildElement(L"wndinfo")) {
    if (records->size() == kMaxLayoutWindows) {
      if (truncated) *truncated = true;
      break;
    }
    WndInfo info = WndInfo::Zeroed();
    info.cmd.layout_name = name;
    if (doc.EnterElement()) {
      ReadWndInfo(doc, &info);
      doc.LeaveElement();
    }
    records->push_back(std::move(info));
  }
  return true;
}

}  // namespace multi_screen

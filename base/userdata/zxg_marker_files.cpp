/*
 * Writes and reads small XML files that hold a single value as an attribute of the root element.
 * The public functions only choose the root and attribute names; SaveMarker and ReadMarker do the
 * work for both kinds of file.
 */
#include "base/userdata/zxg_marker_files.h"

#include <sys/stat.h>

#include "base/text/encoding.h"
#include "base/xml/xml_doc.h"
#include "base/xml/xml_file.h"

namespace {

constexpr wchar_t kMarkerDecl[] = L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n";

void SaveMarker(const std::wstring& path, const wchar_t* root, const wchar_t* attribute,
                const std::wstring& value) {
  // The declaration is loaded as the document's first text, and the root is added after it. The
  // attribute is set at the current position, so it has to follow AddElement.
  XmlDoc doc;
  doc.SetDocText(kMarkerDecl);
  doc.ParseDocument();
  doc.AddElement(root);
  doc.SetAttribute(doc.CurrentPos(), attribute, value);
  WriteTextFileUtf8(path, doc.GetDocText(), nullptr, nullptr, 0600);
}

// True only for a regular file, so a folder of that name counts as missing. Separators are turned
// to "/" in a copy, because stat does not treat "\" as one.
bool FileExists(const std::wstring& path) {
  std::wstring p = path;
  for (auto& c : p) {
    if (c == L'\\') c = L'/';
  }
  struct stat st;
  return ::stat(WideToUtf8(p).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::wstring ReadMarker(const std::wstring& path, const wchar_t* root, const wchar_t* attribute) {
  if (!FileExists(path)) return L"-1";
  std::wstring text;
  if (!ReadTextFileUtf8(path, &text)) return L"-1";
  XmlDoc doc;
  doc.SetDocText(text);
  if (!doc.ParseDocument() || !doc.FindElement(root)) return L"-1";
  return doc.GetAttrib(attribute);
}

}  // namespace

void SaveZxgDataXml(const std::wstring& path, const std::wstring& text) {
  SaveMarker(path, L"zxgdata", L"firsttime", text);
}

// This reads version, while SaveZxgDataXml writes firsttime on the same element; a file just
// written by that function therefore yields "".
std::wstring ReadZxgVersionXml(const std::wstring& path) {
  return ReadMarker(path, L"zxgdata", L"version");
}

void SaveZxgListHeadSortXml(const std::wstring& path, const std::wstring& text) {
  SaveMarker(path, L"zxglistheadsort", L"sort", text);
}

std::wstring ReadZxgListHeadSortXml(const std::wstring& path) {
  return ReadMarker(path, L"zxglistheadsort", L"sort");
}

// Feeds arbitrary UTF-8 to the XML parser, reads every element it recognised and edits the
// document, so that no input can make the reader or the writers leave the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "win32/winbase.h"

#include "base/text/encoding.h"
#include "base/xml/xml_doc.h"

namespace {

void Walk(XmlDoc* doc, int depth) {
  while (depth < 64 && doc->FindElement()) {
    doc->GetNodeName();
    doc->GetAttrib(L"name");
    doc->GetData();
    if (doc->EnterElement()) {
      Walk(doc, depth + 1);
      doc->LeaveElement();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  XmlDoc doc;
  doc.SetDocText(CodePageToWide(std::string(reinterpret_cast<const char*>(data), size), CP_UTF8));
  doc.ParseDocument();
  Walk(&doc, 0);
  doc.ResetPos();
  if (doc.FindElement()) {
    doc.SetAttribute(doc.CurrentPos(), L"name", L"a\"<&");
    doc.EnterElement();
    doc.AddElement(L"added");
    doc.SetData(doc.CurrentPos(), L"x<y");
    doc.LeaveElement();
    doc.AddElement(L"tail");
  }
  Walk(&doc, 0);
  return 0;
}

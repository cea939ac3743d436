// Layout markup is outside input (skins can be replaced): the builder must reject anything
// malformed without crashing, leaking or reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "UIlib.h"
#include "platform/gdi.h"

// fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// A fuzzer built with a program's controls defines this to register them, so that markup
// naming them builds them too.
extern "C" void QrvlFuzzRegisterControls() __attribute__((weak));

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::gdi::SetBoxFontMode(true);
  if (QrvlFuzzRegisterControls) QrvlFuzzRegisterControls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring xml = DuiLib::Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
  if (xml.empty() || xml[0] != L'<') xml.insert(0, 1, L'<');
  DuiLib::CPaintManagerUI pm;
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root = builder.Create(xml.c_str(), nullptr, nullptr, &pm);
  if (root) {
    pm.AttachDialog(root);
    root->SetPos(RECT{0, 0, 300, 200}, false);
  }
  return 0;
}

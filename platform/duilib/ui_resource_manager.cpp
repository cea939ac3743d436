/*
 * Loads text bundles and answers lookups, with all texts and variables held in the shared
 * TextTable rather than in this class. LoadText takes inline markup or a skin file, parses it and
 * stores its entries. Call SetTextVariables before LoadText, since tokens are filled in while a
 * bundle loads.
 */
#include "ui_resource_manager.h"

#include "platform/log_sink.h"
#include "platform/respack/text_table.h"
#include "ui_manager.h"
#include "ui_xml.h"
#include "platform/singletons/singleton_resets.h"

namespace DuiLib {

CResourceManager& CResourceManager::GetInstance() {
  // Allocated once and never deleted, so it stays usable while other static objects are being
  // destroyed.
  static CResourceManager* instance = new CResourceManager();
  return *instance;
}

QRVL_SINGLETON_RESET("CResourceManager", platform::ResetLayer::kPlatform,
                     [] { CResourceManager::GetInstance().Reset(); });

bool CResourceManager::LoadText(const wchar_t* xml) {
  if (!xml || !*xml) return false;
  std::string bytes;
  // Only the very first character is tested, so markup with leading spaces is taken for a file
  // name.
  if (xml[0] == L'<') {
    bytes = WideToUtf8(xml);
  } else if (!CPaintManagerUI::LoadSkinFile(CPaintManagerUI::ResolveResourceId(xml), &bytes)) {
    platform::Log(platform::LogLevel::kWarn, "duilib: text bundle not found: " + WideToUtf8(xml));
    return false;
  }
  std::string error;
  auto root = ParseXml(bytes, &error);
  if (!root) {
    platform::Log(platform::LogLevel::kWarn, "duilib: text bundle unreadable: " + error);
    return false;
  }
  // The document is fully parsed by now, so a syntax error leaves the table unchanged. Only direct
  // children of the root are read.
  for (const auto& node : root->children) {
    if (node->name != L"Text") continue;
    const wchar_t* id = node->Attr(L"id");
    const wchar_t* value = node->Attr(L"value");
    if (!id || !value) continue;
    platform::respack::TextTable::GetInstance().Load(id, value);
  }
  return true;
}

std::wstring CResourceManager::ExpandVariables(const std::wstring& value) const {
  return platform::respack::TextTable::GetInstance().ExpandVariables(value);
}

CDuiString CResourceManager::GetText(const wchar_t* id) const {
  auto text = platform::respack::TextTable::GetInstance().Find(id ? id : L"");
  // Tests whether the entry exists, not its content, so a key stored with an empty text yields
  // that empty text and not the key.
  return text ? CDuiString(*text) : CDuiString(id);
}

CDuiString CResourceManager::TextOrSelf(const CDuiString& value) const {
  auto text = platform::respack::TextTable::GetInstance().Find(value.str());
  return text ? CDuiString(*text) : value;
}

bool CResourceManager::HasText(const wchar_t* id) const {
  return platform::respack::TextTable::GetInstance().Find(id ? id : L"").has_value();
}

void CResourceManager::SetText(const wchar_t* id, const wchar_t* value) {
  platform::respack::TextTable::GetInstance().Set(id ? id : L"", value ? value : L"");
}

void CResourceManager::SetTextVariables(const std::map<std::wstring, std::wstring>& vars) {
  platform::respack::TextTable::GetInstance().SetVariables(vars);
}

void CResourceManager::Reset() { platform::respack::TextTable::GetInstance().Reset(); }

}  // namespace DuiLib

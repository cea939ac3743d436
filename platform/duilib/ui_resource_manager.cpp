#include "ui_resource_manager.h"

#include "platform/log_sink.h"
#include "ui_manager.h"
#include "ui_xml.h"
#include "platform/singletons/singleton_resets.h"

namespace DuiLib {

CResourceManager& CResourceManager::GetInstance() {
  static CResourceManager* instance = new CResourceManager();
  return *instance;
}

QRVL_SINGLETON_RESET("CResourceManager", platform::ResetLayer::kPlatform,
                     [] { CResourceManager::GetInstance().Reset(); });

bool CResourceManager::LoadText(const wchar_t* xml) {
  if (!xml || !*xml) return false;
  std::string bytes;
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
  for (const auto& node : root->children) {
    if (node->name != L"Text") continue;
    const wchar_t* id = node->Attr(L"id");
    const wchar_t* value = node->Attr(L"value");
    if (!id || !value) continue;
    texts_[id] = ExpandVariables(value);
  }
  return true;
}

std::wstring CResourceManager::ExpandVariables(const std::wstring& value) const {
  std::wstring out;
  size_t i = 0;
  while (i < value.size()) {
    if (value[i] == L'%' && i + 1 < value.size() && value[i + 1] == L'{') {
      size_t end = value.find(L'}', i + 2);
      if (end != std::wstring::npos) {
        auto it = vars_.find(value.substr(i + 2, end - i - 2));
        if (it != vars_.end()) {
          out += it->second;
          i = end + 1;
          continue;
        }
      }
    }
    out += value[i++];
  }
  return out;
}

CDuiString CResourceManager::GetText(const wchar_t* id) const {
  auto it = texts_.find(id ? id : L"");
  return it == texts_.end() ? CDuiString(id) : CDuiString(it->second);
}

CDuiString CResourceManager::TextOrSelf(const CDuiString& value) const {
  auto it = texts_.find(value.str());
  return it == texts_.end() ? value : CDuiString(it->second);
}

bool CResourceManager::HasText(const wchar_t* id) const { return texts_.count(id ? id : L"") != 0; }

void CResourceManager::SetText(const wchar_t* id, const wchar_t* value) {
  texts_[id ? id : L""] = value ? value : L"";
}

void CResourceManager::SetTextVariables(const std::map<std::wstring, std::wstring>& vars) {
  vars_ = vars;
}

void CResourceManager::Reset() {
  texts_.clear();
  vars_.clear();
}

}  // namespace DuiLib

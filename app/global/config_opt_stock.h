#pragma once
// The "OptStock" module: one local switch, old_logic, that tells the mini watch-list whether to
// register its quotes the old way. Asks for no remote configuration.
//
// Thread safety: written during start-up, read afterwards.

#include <string>

#include "app/global/config_base.h"

namespace gconfig {

class ConfigOptStock : public ConfigBase {
 public:
  // `ini_path`: the configuration file (config/netfw.ini of the installation).
  explicit ConfigOptStock(std::wstring ini_path);
  bool LoadLocal() override;

  bool m_old_logic = true;

 private:
  std::wstring ini_path_;
};

}  // namespace gconfig

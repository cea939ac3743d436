#include "web/page_json.h"

#include <json/reader.h>

#include <exception>
#include <memory>

namespace web_json {

bool ParsePageJson(const std::string& text, Json::Value* root) {
  *root = Json::Value();
  if (text.size() > kMaxPageJsonBytes) return false;
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = kMaxPageJsonDepth;
  builder["collectComments"] = false;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  try {
    if (reader->parse(text.data(), text.data() + text.size(), root, &errors)) return true;
  } catch (const std::exception&) {
    // The reader throws when the nesting passes its stack limit.
  }
  *root = Json::Value();
  return false;
}

}  // namespace web_json

#include "web/page_json.h"

#include <json/reader.h>

#include <exception>
#include <memory>

namespace web_json {

namespace {

// A reader is built from a settings document each time it is asked for: one per thread, made
// once, costs a page's many small commands nothing. A reader starts each parse afresh, even
// after one that threw.
Json::CharReader& ThreadReader() {
  thread_local const std::unique_ptr<Json::CharReader> reader = [] {
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = kMaxPageJsonDepth;
    builder["collectComments"] = false;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
  }();
  return *reader;
}

}  // namespace

bool ParsePageJson(const std::string& text, Json::Value* root) {
  *root = Json::Value();
  if (text.size() > kMaxPageJsonBytes) return false;
  try {
    // No error text is asked for: nobody reads it, and it is built on every parse.
    if (ThreadReader().parse(text.data(), text.data() + text.size(), root, nullptr)) return true;
  } catch (const std::exception&) {
    // The reader throws when the nesting passes its stack limit.
  }
  *root = Json::Value();
  return false;
}

}  // namespace web_json

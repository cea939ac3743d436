/*
 * Turns a JSON tree into one line of wide text, ready to serve as a request body.
 */
#include "webapi/json_body.h"

#include <json/value.h>
#include <json/writer.h>

#include "base/text/encoding.h"

std::wstring CompactJsonBody(const Json::Value& root) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return AnsiToWide(Json::writeString(builder, root) + "\n");
}

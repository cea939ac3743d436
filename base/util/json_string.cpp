/*
 * Reads a string member out of a JSON object and leaves the caller's text alone on failure.
 */
#include "base/util/json_string.h"

bool GetJsonString(const Json::Value& value, const std::string& key, std::string& out) {
  // The object test comes first because jsoncpp rejects member lookups on scalars and arrays.
  if (!value.isObject() || !value.isMember(key)) return false;
  const Json::Value& member = value[key];
  // asString would turn the number 5 into "5", so the type is tested before converting.
  if (member.isNull() || !member.isString()) return false;
  out = member.asString();
  return true;
}

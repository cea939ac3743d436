// Reading a string member of a JSON object (jsoncpp).
#pragma once

#include <json/value.h>

#include <string>

// True and out set only when value is an object whose member key exists and is a string.
bool GetJsonString(const Json::Value& value, const std::string& key, std::string& out);

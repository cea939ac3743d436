/*
 * Converts server address groups between the in-memory list and the JSON text kept in the registry
 * cache. Reading parses the whole text first and touches the caller's list only once the root is
 * known to be a non-empty array; writing builds a JSON tree and prints it on one line. An ip_type
 * is an int in memory and a string in the JSON, so it goes out through std::to_string and comes
 * back through LeadingNumber.
 */
#include "src/netfw/common/ip_list.h"

#include <json/json.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <sstream>

#include "src/netfw/util/netfw_log.h"

namespace netfw::common {
namespace {

constexpr const char* kWho = "netfw::common::Configuration::ReadIpListFromStr";

// Stops after nine digits, so the value always fits an int. "12ab" gives 12, "1234567890" gives
// 123456789, and "" or "-3" gives 0.
int LeadingNumber(const std::string& text) {
  size_t n = 0;
  while (n < text.size() && n < 9 && text[n] >= '0' && text[n] <= '9') ++n;
  return n ? std::atoi(text.substr(0, n).c_str()) : 0;
}

void ReadTexts(const Json::Value& array, std::vector<std::string>& out) {
  if (!array.isArray()) return;
  for (const Json::Value& item : array) {
    // Elements that are not texts (null, numbers, objects) are passed over.
    if (item.isString() && !item.asString().empty()) out.push_back(item.asString());
  }
}

}  // namespace

bool ReadIpListFromStr(const std::string& text, IpList& list) {
  Json::Value root;
  bool parsed = false;
  if (!text.empty()) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
      parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception&) {  // jsoncpp throws when nesting passes the stack limit
      parsed = false;
    }
  }
  if (!parsed || !root.isArray() || root.empty()) {
    NETFW_LOG(kError, kWho, " | json parse fail, str=" << text);
    return false;
  }
  list.clear();
  for (const Json::Value& node : root) {
    if (node.isNull()) {
      NETFW_LOG(kError, kWho, " | node is null, str=" << text);
      break;
    }
    // An element that is neither null nor an object still adds an entry, with type 0 and empty
    // lists.
    pc_local::IPListInfo entry;
    if (node.isObject()) {
      // The node is const, so a missing key yields a null value instead of being inserted; the
      // type then becomes 0.
      const Json::Value& type = node["ip_type"];
      entry.ip_type = type.isString() ? LeadingNumber(type.asString()) : 0;
      ReadTexts(node["ip_list"], entry.ip_list);
      ReadTexts(node["servant_list"], entry.servant_list);
    }
    list.push_back(std::move(entry));
  }
  return true;
}

bool WriteIpListToStr(const IpList& list, std::string& text) {
  text.clear();
  if (list.empty()) return false;
  Json::Value root(Json::arrayValue);
  for (const auto& entry : list) {
    Json::Value node(Json::objectValue);
    node["ip_type"] = std::to_string(entry.ip_type);
    // An empty list is left out of the object; on reading, ReadTexts treats the absent key as no
    // texts.
    if (!entry.ip_list.empty()) {
      Json::Value& ips = node["ip_list"] = Json::Value(Json::arrayValue);
      for (const auto& ip : entry.ip_list) ips.append(ip);
    }
    if (!entry.servant_list.empty()) {
      Json::Value& servants = node["servant_list"] = Json::Value(Json::arrayValue);
      for (const auto& s : entry.servant_list) servants.append(s);
    }
    root.append(node);
  }
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  text = Json::writeString(builder, root) + "\n";
  return true;
}

}  // namespace netfw::common

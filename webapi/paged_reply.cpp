/*
 * Copies the paging members of a reply's data object into the record through the webjson getters.
 * Each one is assigned on every call, so a reused record keeps no paging value of an earlier
 * reply.
 */
#include "webapi/paged_reply.h"

#include "webapi/json_reader.h"

void ReadPagingBlock(const rapidjson::Value& data, data_web_signal::PagedRecord& rsp) {
  rsp.total = webjson::GetInt(data, "total");
  rsp.pages = webjson::GetInt(data, "pages");
  rsp.pageNum = webjson::GetInt(data, "pageNum");
  rsp.pageSize = webjson::GetInt(data, "pageSize");
  rsp.size = webjson::GetInt(data, "size");
  rsp.prePage = webjson::GetInt(data, "prePage");
  rsp.nextPage = webjson::GetInt(data, "nextPage");
  rsp.isFirstPage = webjson::GetBool(data, "isFirstPage");
  rsp.isLastPage = webjson::GetBool(data, "isLastPage");
  rsp.hasPreviousPage = webjson::GetBool(data, "hasPreviousPage");
  rsp.hasNextPage = webjson::GetBool(data, "hasNextPage");
}

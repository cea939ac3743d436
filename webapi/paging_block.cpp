/*
 * Fills a list reply's paging members by name, one getter call per member and none depending on
 * another. DecodeStaffStock calls it before it looks at the list, so paging survives a missing
 * list.
 */
#include "webapi/paging_block.h"

#include "webapi/json_reader.h"

namespace webjson {

void ReadPagingBlock(const rapidjson::Value& data, data_web_signal::PagedRecord& paging) {
  paging.total = GetInt(data, "total");
  paging.pages = GetInt(data, "pages");
  paging.pageNum = GetInt(data, "pageNum");
  paging.pageSize = GetInt(data, "pageSize");
  paging.size = GetInt(data, "size");
  paging.prePage = GetInt(data, "prePage");
  paging.nextPage = GetInt(data, "nextPage");
  paging.isFirstPage = GetBool(data, "isFirstPage");
  paging.isLastPage = GetBool(data, "isLastPage");
  paging.hasPreviousPage = GetBool(data, "hasPreviousPage");
  paging.hasNextPage = GetBool(data, "hasNextPage");
}

}  // namespace webjson

#include "src/netfw/http/http_request.h"

#include <exception>
#include <vector>

#include "src/netfw/http/curl_global.h"
#include "src/netfw/http/http_time_limits.h"
#include "src/netfw/util/netfw_log.h"

namespace netfw::http {

size_t AppendToString(char* data, size_t size, size_t count, void* user) {
  // An exception must not unwind through libcurl's C frames.
  try {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
  } catch (...) {
    return 0;
  }
}

namespace {

// Where the reply body goes, with its cap. The write callback stops the transfer (returns a
// short count) past the cap or when memory runs out, and says which.
struct BodySink {
  std::string* out = nullptr;
  long long cap = kDefaultMaxReplyBytes;
  bool over_cap = false;
  bool out_of_memory = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const size_t n = size * count;
  if (static_cast<long long>(sink->out->size() + n) > sink->cap) {
    sink->over_cap = true;
    return 0;
  }
  try {
    sink->out->append(data, n);
    return n;
  } catch (...) {
    sink->out_of_memory = true;
    return 0;
  }
}

// Idle transfer handles of one thread. A handle keeps its open connections when it is reset, so
// the next exchange on the thread reuses a kept-alive connection to the same host instead of
// opening one. Handles are kept per thread rather than through the share handle's connection
// cache, which libcurl does not make safe for concurrent threads; a handle is never in two
// exchanges at once because it leaves the cache while in use. Every option is set anew for each
// exchange (time limits, redirects, ranges and certificate checks stay per request), and libcurl
// only reuses a connection whose TLS settings match. A reused connection that the server has
// closed is retried once on a fresh one by libcurl itself.
class IdleHandles {
 public:
  static constexpr size_t kMaxIdle = 4;
  ~IdleHandles() {
    for (CURL* handle : handles_) curl_easy_cleanup(handle);
  }
  CURL* Take() {
    if (handles_.empty()) return curl_easy_init();
    CURL* handle = handles_.back();
    handles_.pop_back();
    return handle;
  }
  void Give(CURL* handle) {
    curl_easy_reset(handle);  // drops every option, with the pointers into the finished exchange
    if (handles_.size() >= kMaxIdle) {
      curl_easy_cleanup(handle);
      return;
    }
    handles_.push_back(handle);
  }

 private:
  std::vector<CURL*> handles_;
};

IdleHandles& ThreadIdleHandles() {
  thread_local IdleHandles handles;
  return handles;
}

}  // namespace

// Owns the transfer handle, header list and reply of one exchange.
class HttpRequest::RequestHelper {
 public:
  RequestHelper() {
    NETFW_LOG(kInfo, "HttpRequest::RequestHelper::RequestHelper", "|this=" << this);
    CurlGlobal& global = CurlGlobal::Instance();
    request_id_ = global.request_counter();
    callback_ = [](int, bool, int, int, const std::string&) {};
    curl_ = ThreadIdleHandles().Take();
    if (curl_) {
      global.ApplyShareOptions(curl_);
      global.ApplyCertificateOptions(curl_);
    }
  }
  ~RequestHelper() {
    NETFW_LOG(kInfo, "HttpRequest::RequestHelper::~RequestHelper", "|this=" << this);
    if (header_list_) curl_slist_free_all(header_list_);
    if (curl_) ThreadIdleHandles().Give(curl_);
  }

  void SetUrl(const char* url) {
    if (curl_ && url) curl_easy_setopt(curl_, CURLOPT_URL, url);
  }

  int SetHeaders(const std::map<std::string, std::string>& headers) {
    for (const auto& [name, value] : headers) {
      if (!curl_) return 1;
      curl_slist* grown = curl_slist_append(header_list_, (name + ": " + value).c_str());
      if (!grown) return 1;
      header_list_ = grown;
    }
    return 0;
  }

  int SetPostData(const char* data, int len) {
    if (!curl_) return 2;
    CURLcode rc = curl_easy_setopt(curl_, CURLOPT_POST, 1L);
    if (rc != CURLE_OK) return rc;
    if (len > 0 && data) {
      post_data_.assign(data, data + len);
    } else {
      post_data_.clear();
      len = 0;
    }
    static const char kEmpty[] = "";
    rc = curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, post_data_.empty() ? kEmpty : post_data_.data());
    if (rc != CURLE_OK) return rc;
    return curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(len));
  }

  void SetTimeoutMs(long ms) {
    if (curl_) curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, ms);
    timeout_set_ = true;
  }

  int Perform() {
    if (!curl_) return 2;
    try {
      if (header_list_) {
        CURLcode rc = curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, header_list_);
        if (rc != CURLE_OK) return rc;
      }
      response_body_.clear();
      response_header_.clear();
      BodySink sink;
      sink.out = &response_body_;
      sink.cap = max_body_bytes_;
      const HttpTimeLimits limits = GetHttpTimeLimits();
      if (!timeout_set_) {
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(limits.default_request_total.count()));
      }
      curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, limits.low_speed_bytes);
      curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME,
                       static_cast<long>(limits.low_speed_time.count()));
      // Refuses an announced length past the cap before any of the body arrives; bodies of
      // unknown length (and what gzip inflates to) are counted by WriteBody.
      curl_easy_setopt(curl_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_body_bytes_));
      curl_easy_setopt(curl_, CURLOPT_MAXREDIRS, 5L);
      curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 1L);
      curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &AppendToString);
      curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &response_header_);
      curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &WriteBody);
      curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &sink);
      curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 1L);
      curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(curl_, CURLOPT_ACCEPT_ENCODING, "gzip");
      int result = curl_easy_perform(curl_);
      if (sink.over_cap) result = CURLE_FILESIZE_EXCEEDED;
      if (sink.out_of_memory) result = CURLE_OUT_OF_MEMORY;
      long code = 0;
      curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &code);
      http_code_ = static_cast<int>(code);
      if (result == CURLE_FILESIZE_EXCEEDED) {
        NETFW_LOG(kError, "HttpRequest::RequestHelper::Perform",
                  "|reply body over the cap of " << max_body_bytes_ << " bytes");
      }
      if (result != 0) {
        // Whatever arrived before the failure is not a reply.
        std::string().swap(response_body_);
      }
      callback_(request_id_, result == 0 && http_code_ == 200, result, http_code_, response_body_);
      FreeHeaders();
      return result;
    } catch (...) {
      FreeHeaders();
      std::string().swap(response_body_);
      NETFW_LOG(kError, "HttpRequest::RequestHelper::Perform", "|exp");
      try {
        callback_(request_id_, false, 2, http_code_, response_body_);
      } catch (...) {
      }
      return 2;
    }
  }

  void FreeHeaders() {
    if (header_list_) {
      if (curl_) curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
      curl_slist_free_all(header_list_);
      header_list_ = nullptr;
    }
  }

  CURL* curl_ = nullptr;
  curl_slist* header_list_ = nullptr;
  int request_id_ = 0;
  int http_code_ = 0;
  bool timeout_set_ = false;
  long long max_body_bytes_ = kDefaultMaxReplyBytes;
  std::string response_body_;
  std::string response_header_;
  std::vector<char> post_data_;
  ReplyCallback callback_;
};

HttpRequest::HttpRequest() {
  try {
    helper_ = std::make_shared<RequestHelper>();
  } catch (const std::exception&) {
    helper_.reset();
  }
  CurlGlobal::Instance();
}

HttpRequest::~HttpRequest() = default;

void HttpRequest::SetUrl(const char* url) {
  if (helper_) helper_->SetUrl(url);
}

int HttpRequest::SetHeaders(const std::map<std::string, std::string>& headers) {
  return helper_ ? helper_->SetHeaders(headers) : 4;
}

int HttpRequest::SetCallback(ReplyCallback callback) {
  if (!helper_) return 4;
  if (callback) helper_->callback_ = std::move(callback);
  return 0;
}

int HttpRequest::SetPostData(const char* data, int len) {
  return helper_ ? helper_->SetPostData(data, len) : 4;
}

void HttpRequest::SetTimeout(int seconds) {
  if (helper_) helper_->SetTimeoutMs(static_cast<long>(seconds) * 1000);
}

void HttpRequest::SetTimeoutMs(long milliseconds) {
  if (helper_) helper_->SetTimeoutMs(milliseconds);
}

void HttpRequest::SetMaxBodyBytes(long long bytes) {
  if (helper_ && bytes > 0) helper_->max_body_bytes_ = bytes;
}

int HttpRequest::Perform() { return helper_ ? helper_->Perform() : 2; }

std::string HttpRequest::GetResponseHeaders() const {
  return helper_ ? helper_->response_header_ : std::string();
}

std::string HttpRequest::GetResponseBody() const {
  return helper_ ? helper_->response_body_ : std::string();
}

int HttpRequest::GetHttpCode() const { return helper_ ? helper_->http_code_ : 0; }

}  // namespace netfw::http

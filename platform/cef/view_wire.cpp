// The engine-to-view-host wire (view_wire.h).
#include "platform/cef/view_wire.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace platform::cef::wire {

namespace {
// A line longer than this ends the connection: no message of ours comes near it.
constexpr size_t kMaxLine = 8u << 20;
}  // namespace

// Escaping leaves a raw tab only between fields and no raw line break at all, which is what lets
// Split and LineReader cut on those bytes.
std::string Join(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += '\t';
    for (char c : fields[i]) {
      switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
      }
    }
  }
  return out;
}

std::vector<std::string> Split(const std::string& line) {
  // Starting with one empty field gives even an empty line one field, so callers may read f[0]
  // without checking the size.
  std::vector<std::string> out(1);
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      out.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      const char n = line[++i];
      // Any other escaped character stands for itself, which covers the doubled backslash; a lone
      // backslash ending the line is kept by the branch below.
      out.back() += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      out.back() += c;
    }
  }
  return out;
}

bool LineReader::Next(std::string& line, int timeout_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    const size_t nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return true;
    }
    if (buffer_.size() > kMaxLine) return false;
    int wait = -1;
    if (timeout_ms >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    pollfd p{fd_, POLLIN, 0};
    const int r = poll(&p, 1, wait);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) closed_ = true;
    // A time-out leaves closed_ alone and any partial line in buffer_, so a later call carries on
    // from there.
    if (r <= 0) return false;
    char chunk[16384];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

bool WriteLine(int fd, const std::vector<std::string>& fields) {
  const std::string text = Join(fields) + '\n';
  size_t done = 0;
  while (done < text.size()) {
    // send may take only part of the text, hence the loop. MSG_NOSIGNAL makes a vanished peer an
    // error return instead of a SIGPIPE, which by default ends the process.
    const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string Inbox::Ask(std::vector<std::string> fields, int timeout_ms) {
  const std::string seq = std::to_string(++next_seq_);
  // The number goes after the message kind: a first question of "key", "4" leaves as "key", "1",
  // "4".
  fields.insert(fields.begin() + (fields.empty() ? 0 : 1), seq);
  if (!WriteLine(fd_, fields)) {
    gone_ = true;
    return "";
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string line;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // With the time used up this still polls with 0, so an answer that has already arrived is
    // found.
    if (!reader_.Next(line, left.count() > 0 ? static_cast<int>(left.count()) : 0)) return "";
    std::vector<std::string> f = Split(line);
    if (f.size() >= 3 && f[0] == "reply" && f[1] == seq) return f[2];
    // An engine shutting down answers no question: its quit must not wait for the bound.
    const bool quit = f[0] == "quit";
    // A late reply to an earlier question lands here too, and quit is kept before returning so the
    // loop still sees it.
    kept_.push_back(std::move(f));
    if (quit) return "";
  }
}

bool Inbox::Next(std::vector<std::string>& message) {
  // Kept messages were read before anything still in reader_, so taking them first preserves
  // arrival order.
  if (!kept_.empty()) {
    message = std::move(kept_.front());
    kept_.pop_front();
    return true;
  }
  std::string line;
  if (!reader_.Next(line, 0)) return false;
  message = Split(line);
  return true;
}

}  // namespace platform::cef::wire

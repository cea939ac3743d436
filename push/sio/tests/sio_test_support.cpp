/*
 * Records what a client reports and logs, so a test can wait for it and compare it afterwards.
 * Client and socket callbacks append to lists under one mutex, getters hand out copies, and
 * WaitUntil sleeps until the version counter moves, then asks its predicate again. Separately, an
 * appender on the "client" logger keeps each message it receives for as long as the capture object
 * lives.
 */
#include "push/sio/tests/sio_test_support.h"

#include "src/logmgr/log4cplus_narrow.h"

namespace sio_test {

// The listeners hold a bare this, so the recorder must outlive the client's calls to them. With a
// null socket just the client-wide listeners are set.
void Recorder::Attach(sio::Client* client, sio::Socket* socket, const std::vector<std::string>& events) {
  client->SetOpenListener([this](const std::string& nsp) { Change([&] { opens_.push_back(nsp); }); });
  client->SetCloseListener([this](sio::CloseReason r) { Change([&] { closes_.push_back(r); }); });
  client->SetFailListener([this] { Change([&] { ++fails_; }); });
  if (socket) AttachSocket(socket, events);
}

void Recorder::AttachSocket(sio::Socket* socket, const std::vector<std::string>& events) {
  for (const auto& name : events) {
    socket->On(name, [this](const sio::Event& e) {
      // The hook is copied under the lock but run outside it, so it may call the recorder's own
      // getters. It runs before the event is stored: whoever waits for that event wakes after the
      // hook has returned.
      std::function<void(const sio::Event&)> hook;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        hook = on_event_;
      }
      if (hook) hook(e);
      Change([&] { events_.push_back(e); });
    });
  }
  socket->OnError([this](const std::string& json) { Change([&] { errors_.push_back(json); }); });
}

std::vector<std::string> Recorder::Opens() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return opens_;
}
std::vector<sio::CloseReason> Recorder::Closes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return closes_;
}
int Recorder::Fails() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fails_;
}
std::vector<sio::Event> Recorder::Events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}
size_t Recorder::EventCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_.size();
}
std::vector<std::string> Recorder::Errors() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return errors_;
}
void Recorder::SetOnEvent(std::function<void(const sio::Event&)> hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  on_event_ = std::move(hook);
}

bool Recorder::WaitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    uint64_t seen;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Read before the predicate runs: a change landing between the check and the wait already
      // makes version_ differ from seen, so no wakeup is lost.
      seen = version_;
    }
    // Called without mutex_, because predicates use getters that lock it themselves.
    if (predicate()) return true;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_until(lock, deadline, [&] { return version_ != seen; })) {
      // Timed out with no change; the predicate gets one last try, again unlocked.
      lock.unlock();
      return predicate();
    }
  }
}

// Outside an unnamed namespace: the capture's Impl holds it, and the file may share a batch.
class SioLinesAppender : public log4cplus::Appender {
 public:
  // log4cplus needs this call in the most derived destructor, since it reaches the virtual
  // close().
  ~SioLinesAppender() override { destructorImpl(); }
  void close() override {}
  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> lock(lines_mutex_);
    return lines_;
  }

 protected:
  void append(const log4cplus::spi::InternalLoggingEvent& event) override {
    std::lock_guard<std::mutex> lock(lines_mutex_);
    lines_.push_back(event.getMessage());
  }

 private:
  mutable std::mutex lines_mutex_;
  std::vector<std::string> lines_;
};

struct SioLogCapture::Impl {
  log4cplus::SharedAppenderPtr appender;
  // Borrowed from appender, which owns the object.
  SioLinesAppender* lines = nullptr;
  log4cplus::LogLevel old_level = log4cplus::NOT_SET_LOG_LEVEL;
};

SioLogCapture::SioLogCapture() : impl_(std::make_unique<Impl>()) {
  impl_->lines = new SioLinesAppender();
  impl_->appender = log4cplus::SharedAppenderPtr(impl_->lines);
  log4cplus::Logger logger = log4cplus::Logger::getInstance("client");
  // The logger's own level, possibly unset; putting it back restores inheritance too. Overlapping
  // captures must end in reverse order.
  impl_->old_level = logger.getLogLevel();
  logger.setLogLevel(log4cplus::TRACE_LOG_LEVEL);
  logger.addAppender(impl_->appender);
}

SioLogCapture::~SioLogCapture() {
  log4cplus::Logger logger = log4cplus::Logger::getInstance("client");
  logger.removeAppender(impl_->appender);
  logger.setLogLevel(impl_->old_level);
}

std::vector<std::string> SioLogCapture::Lines() const { return impl_->lines->Lines(); }

bool SioLogCapture::Contains(const std::string& text) const {
  for (const auto& l : Lines())
    if (l.find(text) != std::string::npos) return true;
  return false;
}

std::string SioLogCapture::Joined() const {
  std::string out;
  for (const auto& l : Lines()) out += l + "\n";
  return out;
}

}  // namespace sio_test

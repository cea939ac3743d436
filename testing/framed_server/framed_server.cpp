/*
 * Accepts loopback TCP clients on one thread and serves each on a thread of its own, which reads a
 * frame, appends it to a shared record, asks the script for a reply outside the lock and writes it
 * back. mutex_ guards the record, the handlers and the client list, while each client's
 * write_mutex keeps replies, pushes and the final close apart. Clients stay in the list after they
 * end, marked by fd -1. Other threads only shut a socket down; the serving thread closes it. Start
 * must succeed before port_ means anything, and Stop joins every thread.
 */
#include "testing/framed_server/framed_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "src/netfw/socket/frame_format.h"
#include "testing/framed_server/blocking_socket.h"

namespace qrvl_testing {

namespace {
// Frames the server accepts from a client; larger heads end the client's session.
constexpr int32_t kMaxInboundBody = 64 * 1024 * 1024;
}  // namespace

FramedServer::FramedServer(InboundFormat format) : format_(format) {}

FramedServer::~FramedServer() { Stop(); }

bool FramedServer::Start() {
  listen_fd_ = ListenLoopback(&port_);
  if (listen_fd_ < 0) return false;
  accept_thread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

// The accept thread is joined before CloseClients runs, so no client can join the list after it
// has been shut down. Calling Stop again finds no listener and no threads and does nothing more.
void FramedServer::Stop() {
  if (listen_fd_ >= 0) {
    ::shutdown(listen_fd_, SHUT_RDWR);
    // The shutdown makes the blocked accept4 fail. The descriptor is closed only after the join,
    // so its number cannot be reused while the accept thread still holds it.
    if (accept_thread_.joinable()) accept_thread_.join();
    ::close(listen_fd_);
    listen_fd_ = -1;
  }
  CloseClients();
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Joining happens outside the lock because a serving thread takes mutex_ to record a frame and
    // to fetch the closed handler; holding it here would deadlock.
    threads.swap(client_threads_);
  }
  for (auto& t : threads) t.join();
}

void FramedServer::AcceptLoop() {
  while (true) {
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto client = std::make_shared<Client>();
    client->fd = fd;
    // Held until the thread is started, so the list, the count and the id change together.
    // FindClient therefore never sees a listed client with id 0, and the new thread gets a client
    // whose id is already set; the first one is 1.
    std::lock_guard<std::mutex> lock(mutex_);
    clients_.push_back(client);
    ++accepts_;
    client->id = accepts_;
    client_threads_.emplace_back([this, client] { ServeClient(client); });
    changed_.notify_all();
  }
}

// Both formats begin with 12 bytes, so one read covers either head. False means the stream ended
// or the head is unacceptable, and ServeClient then closes the connection.
bool FramedServer::ReadFrame(int fd, ClientFrame* frame) {
  char head[12];
  if (!ReadExactly(fd, head, sizeof head)) return false;
  if (format_ == InboundFormat::kQuoteFrame) {
    frame->type = netfw::frame::GetInt32Le(head + 4);
    const int32_t body_length = netfw::frame::GetInt32Le(head + 8);
    // The length counts the 4-byte trailer, so anything below 4 is refused before the subtraction
    // further down. A length of 9 means 5 payload bytes and the trailer.
    if (netfw::frame::GetInt32Le(head) != netfw::frame::kHeadFlag || body_length < 4 ||
        body_length > kMaxInboundBody) {
      return false;
    }
    std::string body(static_cast<size_t>(body_length), '\0');
    if (!ReadExactly(fd, &body[0], body.size())) return false;
    const uint32_t trailer = static_cast<uint32_t>(netfw::frame::GetInt32Le(&body[body.size() - 4]));
    // A wrong trailer does not end the session: the frame is still recorded, with trailer_ok
    // false, so a test can assert on it.
    frame->trailer_ok = (trailer ^ netfw::frame::kFrameTrailerMask) == static_cast<uint32_t>(body_length);
    body.resize(body.size() - 4);
    frame->payload = std::move(body);
  } else {
    const uint32_t total = netfw::frame::GetUint32Be(head);
    frame->req_id = netfw::frame::GetInt32Le(head + 8);
    // The total includes the 12 head bytes. Testing it against 12 first keeps the unsigned
    // subtraction from wrapping; exactly 12 is a valid frame with an empty payload.
    if (total < 12 || total - 12 > static_cast<uint32_t>(kMaxInboundBody)) return false;
    frame->payload.assign(total - 12, '\0');
    if (total > 12 && !ReadExactly(fd, &frame->payload[0], frame->payload.size())) return false;
  }
  return true;
}

void FramedServer::ServeClient(std::shared_ptr<Client> client) {
  while (true) {
    ClientFrame frame;
    frame.connection = client->id;
    if (!ReadFrame(client->fd, &frame)) break;
    Script script;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The frame is recorded before the script runs, so WaitForFrames can return before the reply
      // has been written. The script is copied here to run without the lock, which lets it call
      // PushTo or SetScript itself.
      frames_.push_back(frame);
      script = script_;
      changed_.notify_all();
    }
    // A silent server goes on reading and recording and only withholds the script's replies.
    // Nothing clears silent_ again.
    if (!script || silent_.load()) continue;
    const std::string reply = script(frame);
    if (reply.empty()) continue;
    std::lock_guard<std::mutex> lock(client->write_mutex);
    // Leaving the loop also releases this lock, which the closing block below takes again.
    if (client->fd < 0 || !WriteAll(client->fd, reply)) break;
  }
  {
    // Closing under write_mutex and setting fd to -1 keeps Push and the others from using a
    // descriptor number that may already belong to another socket.
    std::lock_guard<std::mutex> lock(client->write_mutex);
    ::close(client->fd);
    client->fd = -1;
  }
  ClosedHandler closed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed = closed_handler_;
  }
  if (closed) closed(client->id);
}

void FramedServer::SetScript(Script script) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_ = std::move(script);
}

FramedServer::Script FramedServer::Echo(int32_t type) {
  return [type](const ClientFrame& frame) { return netfw::frame::BuildFrame(type, frame.payload); };
}

// Works on a copy of the list, so a slow write does not hold mutex_ and block recording. Closed
// clients are skipped; the first failed write ends the round, and clients later in the list get
// nothing.
bool FramedServer::Push(const std::string& bytes) {
  std::vector<std::shared_ptr<Client>> clients;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    clients = clients_;
  }
  bool sent = false;
  for (auto& client : clients) {
    std::lock_guard<std::mutex> lock(client->write_mutex);
    if (client->fd < 0) continue;
    if (!WriteAll(client->fd, bytes)) return false;
    sent = true;
  }
  return sent;
}

std::shared_ptr<FramedServer::Client> FramedServer::FindClient(uint64_t connection) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& client : clients_) {
    if (client->id == connection) return client;
  }
  return nullptr;
}

bool FramedServer::PushTo(uint64_t connection, const std::string& bytes) {
  std::shared_ptr<Client> client = FindClient(connection);
  if (!client) return false;
  std::lock_guard<std::mutex> lock(client->write_mutex);
  return client->fd >= 0 && WriteAll(client->fd, bytes);
}

void FramedServer::CloseConnection(uint64_t connection) {
  std::shared_ptr<Client> client = FindClient(connection);
  if (!client) return;
  std::lock_guard<std::mutex> lock(client->write_mutex);
  // This only wakes the serving thread's read; that thread then leaves its loop, closes the
  // descriptor and calls the closed handler.
  if (client->fd >= 0) ::shutdown(client->fd, SHUT_RDWR);
}

void FramedServer::SetClosedHandler(ClosedHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_handler_ = std::move(handler);
}

// Most faults start from a valid frame or head and break one property, so the client's check for
// that property is the one being exercised.
std::string FramedServer::FaultBytes(Fault fault) {
  std::string frame = netfw::frame::BuildFrame(10020, "fault");
  switch (fault) {
    case Fault::kBadFlag:
      netfw::frame::PutInt32Le(&frame[0], 0);
      return frame;
    case Fault::kShortBody: {
      std::string head(12, '\0');
      netfw::frame::PutInt32Le(&head[0], netfw::frame::kHeadFlag);
      netfw::frame::PutInt32Le(&head[4], 10020);
      // Three is less than the 4 bytes the trailer alone needs, so no valid body can have this
      // length.
      netfw::frame::PutInt32Le(&head[8], 3);
      return head + "abc";
    }
    case Fault::kBadTrailer:
      // Flipping one bit in the last byte spoils the trailer while flag, type and length stay
      // correct.
      frame[frame.size() - 1] = static_cast<char>(frame[frame.size() - 1] ^ 0x40);
      return frame;
    case Fault::kHugeLength: {
      std::string head(12, '\0');
      netfw::frame::PutInt32Le(&head[0], netfw::frame::kHeadFlag);
      netfw::frame::PutInt32Le(&head[4], 10020);
      // Announces nearly 2 GiB and sends no body, so the client has to decide from the head alone.
      netfw::frame::PutInt32Le(&head[8], 0x7FFFFFF0);
      return head;
    }
    case Fault::kCloseMidFrame:
      // The first 500 bytes are the 12-byte head and 488 of the 1000 payload bytes; the rest never
      // comes.
      return netfw::frame::BuildFrame(10020, std::string(1000, 'm')).substr(0, 500);
    case Fault::kSilence:
    case Fault::kClose:
    case Fault::kReset:
      return std::string();
  }
  return std::string();
}

void FramedServer::InjectFault(Fault fault) {
  if (fault == Fault::kSilence) {
    silent_.store(true);
  } else if (fault == Fault::kClose) {
    CloseClients();
  } else if (fault == Fault::kCloseMidFrame) {
    // The partial frame is written before the shutdown, so the client receives it ahead of the
    // FIN.
    Push(FaultBytes(fault));
    CloseClients();
  } else if (fault == Fault::kReset) {
    ResetClients();
  } else {
    Push(FaultBytes(fault));
  }
}

void FramedServer::CloseClients() {
  std::vector<std::shared_ptr<Client>> clients;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    clients = clients_;
  }
  for (auto& client : clients) {
    std::lock_guard<std::mutex> lock(client->write_mutex);
    if (client->fd >= 0) ::shutdown(client->fd, SHUT_RDWR);
  }
}

void FramedServer::ResetClients() {
  std::vector<std::shared_ptr<Client>> clients;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    clients = clients_;
  }
  for (auto& client : clients) {
    // The serving thread needs this lock to close the socket, so it cannot do so before the linger
    // option is set.
    std::lock_guard<std::mutex> lock(client->write_mutex);
    if (client->fd < 0) continue;
    // With a zero linger time the close that ends the client's thread sends RST; shutting down
    // only the reading side wakes that thread without sending anything.
    linger hard{1, 0};
    ::setsockopt(client->fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::shutdown(client->fd, SHUT_RD);
  }
}

// Counts all frames since construction, not since the call, so frames that came earlier satisfy it
// at once. WaitForAccepts counts in the same way.
bool FramedServer::WaitForFrames(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
}

bool FramedServer::WaitForAccepts(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return accepts_ >= count; });
}

std::vector<FramedServer::ClientFrame> FramedServer::Frames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frames_;
}

size_t FramedServer::AcceptCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return accepts_;
}

}  // namespace qrvl_testing

#include "platform/recv_driver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace velmo {

// The recvmmsg headers of one batch: per datagram its header, one iovec into
// the caller's buffer, room for the sender's address and for the drop-count
// control message.
struct UdpRecvDriver::Batch {
  static constexpr std::size_t kControlSize = CMSG_SPACE(sizeof(std::uint32_t));
  struct Slot {
    sockaddr_storage from;
    alignas(cmsghdr) unsigned char control[kControlSize];
  };
  std::vector<mmsghdr> headers = std::vector<mmsghdr>(kMaxBatch);
  std::vector<iovec> iov = std::vector<iovec>(kMaxBatch);
  std::vector<Slot> slots = std::vector<Slot>(kMaxBatch);
};

// One producer (the reader thread, or Drain on the caller's thread) puts
// packets at `tail`, the caller takes them at `head`; both only ever grow.
struct UdpRecvDriver::Shared {
  // Not zero-filled: a page costs memory only once packets have passed through it.
  std::unique_ptr<std::byte[]> ring{new std::byte[kBacklogPackets * kRecvPacketSize]};
  std::atomic<std::uint64_t> head{0}, tail{0};
  std::atomic<std::uint64_t> received{0}, dropped{0}, malformed{0};
  std::mutex senderLock;
  bool haveSender = false;
  unsigned char senderAddr[sizeof(sockaddr_storage)] = {};
  socklen_t senderLen = 0;
  std::atomic<bool> stop{false};
  std::thread reader;
};

std::uint16_t UdpRecvDriver::PortFromEnvironment() {
  if (const char* p = std::getenv("VELMO_FEED_PORT"); p && *p) {
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    if (end && *end == '\0' && v > 0 && v < 65536) return static_cast<std::uint16_t>(v);
  }
  return 7366;
}

UdpRecvDriver::UdpRecvDriver(std::uint16_t port, Reading reading) : port_(port), reading_(reading) {}

UdpRecvDriver::~UdpRecvDriver() { CloseCard(); }

std::int16_t UdpRecvDriver::InitCard(std::uint8_t /*drive*/) {
  if (fd_ >= 0) return 1;
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    status_ = "接收驱动无法打开";
    return 0;
  }
  // A whole market's burst, and the packets of a long tick, wait in the socket:
  // 4 MB (the kernel doubles it) hold some 8,000 quotes, 200 ms at 40,000 a
  // second.  Where the system caps buffers lower, a privileged process may
  // still ask for it.
  int big = 4 << 20;
  if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &big, sizeof big) != 0)
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_RXQ_OVFL, &one, sizeof one);  // the kernel's drop count
  sockaddr_in a {};
  a.sin_family = AF_INET;
  a.sin_port = htons(port_);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    status_ = "接收驱动无法打开 (端口 " + std::to_string(port_) + " 已被占用)";
    return 0;
  }
  fd_ = fd;
  if (!batch_) batch_ = std::make_unique<Batch>();
  shared_ = std::make_unique<Shared>();
  status_.clear();
  if (reading_ == Reading::OwnThread) shared_->reader = std::thread([this] { readerLoop(); });
  return 1;
}

RecvDriver::Counts UdpRecvDriver::PacketCounts() const {
  if (!shared_) return {};
  return {shared_->received.load(), shared_->dropped.load(), shared_->malformed.load()};
}

std::size_t UdpRecvDriver::Backlog() const {
  if (!shared_) return 0;
  return static_cast<std::size_t>(shared_->tail.load() - shared_->head.load());
}

std::int32_t UdpRecvDriver::receiveBatch(std::byte* out, std::int32_t want, bool& drained) {
  Batch& b = *batch_;
  Shared& sh = *shared_;
  for (std::int32_t i = 0; i < want; ++i) {
    b.iov[i] = iovec{out + static_cast<std::size_t>(i) * kRecvPacketSize, kRecvPacketSize};
    msghdr& h = b.headers[i].msg_hdr;
    h.msg_name = &b.slots[i].from;
    h.msg_namelen = sizeof b.slots[i].from;
    h.msg_iov = &b.iov[i];
    h.msg_iovlen = 1;
    h.msg_control = b.slots[i].control;
    h.msg_controllen = Batch::kControlSize;
    h.msg_flags = 0;
    b.headers[i].msg_len = 0;
  }
  int r;
  do {
    r = ::recvmmsg(fd_, b.headers.data(), static_cast<unsigned>(want), MSG_DONTWAIT, nullptr);
  } while (r < 0 && errno == EINTR);
  if (r <= 0) {  // EAGAIN: the socket is empty
    drained = true;
    return 0;
  }
  drained = r < want;

  // Keep the whole packets, closing the gaps of the others.
  std::int32_t kept = 0;
  for (int i = 0; i < r; ++i) {
    const msghdr& h = b.headers[i].msg_hdr;
    for (const cmsghdr* c = CMSG_FIRSTHDR(&h); c; c = CMSG_NXTHDR(const_cast<msghdr*>(&h), const_cast<cmsghdr*>(c))) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SO_RXQ_OVFL) {
        std::uint32_t drops = 0;
        std::memcpy(&drops, CMSG_DATA(c), sizeof drops);
        if (drops > sh.dropped.load(std::memory_order_relaxed)) sh.dropped.store(drops);  // since the socket opened
      }
    }
    if (b.headers[i].msg_len != kRecvPacketSize || (h.msg_flags & MSG_TRUNC)) {
      sh.malformed.fetch_add(1);
      continue;
    }
    if (kept != i)
      std::memmove(out + static_cast<std::size_t>(kept) * kRecvPacketSize,
                   out + static_cast<std::size_t>(i) * kRecvPacketSize, kRecvPacketSize);
    ++kept;
  }
  // The switches go back to whoever sent last.
  const msghdr& last = b.headers[r - 1].msg_hdr;
  if (last.msg_namelen <= sizeof sh.senderAddr) {
    const std::lock_guard<std::mutex> lock(sh.senderLock);
    std::memcpy(sh.senderAddr, last.msg_name, last.msg_namelen);
    sh.senderLen = last.msg_namelen;
    sh.haveSender = true;
  }
  return kept;
}

void UdpRecvDriver::fillRing() {
  Shared& sh = *shared_;
  std::uint64_t tail = sh.tail.load(std::memory_order_relaxed);
  bool drained = false;
  while (!drained) {
    const std::uint64_t held = tail - sh.head.load(std::memory_order_acquire);
    if (held >= kBacklogPackets) break;  // full: the rest waits in the socket
    const std::size_t at = static_cast<std::size_t>(tail % kBacklogPackets);
    const std::size_t room = std::min<std::size_t>({kBacklogPackets - static_cast<std::size_t>(held), kBacklogPackets - at,
                                                    static_cast<std::size_t>(kMaxBatch)});
    tail += static_cast<std::uint64_t>(
        receiveBatch(sh.ring.get() + at * kRecvPacketSize, static_cast<std::int32_t>(room), drained));
    sh.tail.store(tail, std::memory_order_release);
  }
}

void UdpRecvDriver::readerLoop() {
  Shared& sh = *shared_;
  while (!sh.stop.load(std::memory_order_relaxed)) {
    const std::uint64_t before = sh.tail.load(std::memory_order_relaxed);
    fillRing();
    const std::uint64_t tail = sh.tail.load(std::memory_order_relaxed);
    if (tail - sh.head.load(std::memory_order_acquire) >= kBacklogPackets) {
      // The ring is full: the socket holds what comes until the caller takes
      // some.  A poll would answer at once (the socket is not empty), and
      // spinning on it takes the core the caller needs to catch up.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else if (tail == before) {
      // Nothing came: sleep until something does (or a while, to see a stop).
      pollfd p{fd_, POLLIN, 0};
      ::poll(&p, 1, 20);
    } else {
      // Packets flow: a millisecond's worth at a time, not a wake-up each.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

void UdpRecvDriver::stopReader() {
  if (!shared_ || !shared_->reader.joinable()) return;
  shared_->stop.store(true);
  shared_->reader.join();
}

void UdpRecvDriver::Drain() {
  if (fd_ < 0 || reading_ == Reading::OwnThread) return;
  fillRing();
}

std::int32_t UdpRecvDriver::GetData(std::span<std::byte> buffer, std::int32_t capacity) {
  if (fd_ < 0 || capacity <= 0) return 0;
  Shared& sh = *shared_;
  const std::size_t room = buffer.size() / kRecvPacketSize;
  const std::int32_t limit = static_cast<std::int32_t>(std::min<std::size_t>(room, capacity));
  std::int32_t n = 0;
  // What the ring holds comes first, in the order it arrived.
  std::uint64_t head = sh.head.load(std::memory_order_relaxed);
  const std::uint64_t tail = sh.tail.load(std::memory_order_acquire);
  while (n < limit && head < tail) {
    const std::size_t at = static_cast<std::size_t>(head % kBacklogPackets);
    const std::size_t take = std::min<std::size_t>({static_cast<std::size_t>(limit - n),
                                                    static_cast<std::size_t>(tail - head), kBacklogPackets - at});
    std::memcpy(buffer.data() + static_cast<std::size_t>(n) * kRecvPacketSize, sh.ring.get() + at * kRecvPacketSize,
                take * kRecvPacketSize);
    head += take;
    n += static_cast<std::int32_t>(take);
  }
  sh.head.store(head, std::memory_order_release);
  bool drained = false;
  if (reading_ == Reading::OnPoll)
    while (n < limit && !drained)
      n += receiveBatch(buffer.data() + static_cast<std::size_t>(n) * kRecvPacketSize,
                        std::min(limit - n, kMaxBatch), drained);
  sh.received.fetch_add(static_cast<std::uint64_t>(n));
  return n;
}

void UdpRecvDriver::tellSender(const char* what, bool on) {
  if (fd_ < 0) return;
  Shared& sh = *shared_;
  std::string msg = std::string(what) + (on ? " 1" : " 0");
  const std::lock_guard<std::mutex> lock(sh.senderLock);
  if (!sh.haveSender) return;
  ::sendto(fd_, msg.data(), msg.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(sh.senderAddr), sh.senderLen);
}

std::int16_t UdpRecvDriver::SetRcvMin(std::int32_t on) {
  rcvMin_ = on != 0;
  tellSender("RCVMIN", rcvMin_);
  return 1;
}

std::int16_t UdpRecvDriver::SetRcvDay(std::int32_t on) {
  rcvDay_ = on != 0;
  tellSender("RCVDAY", rcvDay_);
  return 1;
}

std::int16_t UdpRecvDriver::CloseCard() {
  stopReader();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // The counts stay for the exit log; the ring's packets are gone.
  if (shared_) shared_->head.store(shared_->tail.load());
  return 1;
}

std::int16_t FakeRecvDriver::InitCard(std::uint8_t drive) {
  ++initCalls;
  lastDrive = drive;
  open = true;
  return 1;
}

std::int32_t FakeRecvDriver::GetData(std::span<std::byte> buffer, std::int32_t capacity) {
  ++getCalls;
  const std::size_t room = buffer.size() / kRecvPacketSize;
  std::int32_t n = 0;
  while (!queue.empty() && n < capacity && static_cast<std::size_t>(n) < room) {
    std::memcpy(buffer.data() + n * kRecvPacketSize, queue.front().data(), kRecvPacketSize);
    queue.pop_front();
    ++n;
  }
  return n;
}

void FakeRecvDriver::Queue(std::span<const std::byte> packet) {
  std::vector<std::byte> p(kRecvPacketSize, std::byte{0});
  std::memcpy(p.data(), packet.data(), std::min(packet.size(), kRecvPacketSize));
  queue.push_back(std::move(p));
}

}  // namespace velmo

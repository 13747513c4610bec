#include "platform/recv_driver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

std::uint16_t UdpRecvDriver::PortFromEnvironment() {
  if (const char* p = std::getenv("VELMO_FEED_PORT"); p && *p) {
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    if (end && *end == '\0' && v > 0 && v < 65536) return static_cast<std::uint16_t>(v);
  }
  return 7366;
}

UdpRecvDriver::UdpRecvDriver(std::uint16_t port) : port_(port) {}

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
  counts_ = {};
  status_.clear();
  return 1;
}

std::int32_t UdpRecvDriver::receiveBatch(std::byte* out, std::int32_t want, bool& drained) {
  Batch& b = *batch_;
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
        counts_.Dropped = std::max<std::uint64_t>(counts_.Dropped, drops);  // counted since the socket opened
      }
    }
    if (h.msg_namelen <= sizeof senderAddr_) {
      std::memcpy(senderAddr_, h.msg_name, h.msg_namelen);
      senderLen_ = h.msg_namelen;
      haveSender_ = true;
    }
    if (b.headers[i].msg_len != kRecvPacketSize || (h.msg_flags & MSG_TRUNC)) {
      ++counts_.Malformed;
      continue;
    }
    if (kept != i)
      std::memmove(out + static_cast<std::size_t>(kept) * kRecvPacketSize,
                   out + static_cast<std::size_t>(i) * kRecvPacketSize, kRecvPacketSize);
    ++kept;
  }
  return kept;
}

void UdpRecvDriver::Drain() {
  if (fd_ < 0) return;
  if (backlog_.empty()) backlog_.resize(kBacklogPackets * kRecvPacketSize);
  bool drained = false;
  while (!drained && backlogCount_ < kBacklogPackets) {
    const std::size_t tail = (backlogHead_ + backlogCount_) % kBacklogPackets;
    const std::size_t free = std::min(kBacklogPackets - backlogCount_, kBacklogPackets - tail);
    backlogCount_ += static_cast<std::size_t>(
        receiveBatch(backlog_.data() + tail * kRecvPacketSize,
                     static_cast<std::int32_t>(std::min<std::size_t>(free, kMaxBatch)), drained));
  }
}

std::int32_t UdpRecvDriver::GetData(std::span<std::byte> buffer, std::int32_t capacity) {
  if (fd_ < 0 || capacity <= 0) return 0;
  const std::size_t room = buffer.size() / kRecvPacketSize;
  const std::int32_t limit = static_cast<std::int32_t>(std::min<std::size_t>(room, capacity));
  std::int32_t n = 0;
  // What Drain kept comes first, in the order it arrived.
  while (n < limit && backlogCount_ > 0) {
    const std::size_t take = std::min({static_cast<std::size_t>(limit - n), backlogCount_, kBacklogPackets - backlogHead_});
    std::memcpy(buffer.data() + static_cast<std::size_t>(n) * kRecvPacketSize,
                backlog_.data() + backlogHead_ * kRecvPacketSize, take * kRecvPacketSize);
    backlogHead_ = (backlogHead_ + take) % kBacklogPackets;
    backlogCount_ -= take;
    n += static_cast<std::int32_t>(take);
  }
  bool drained = false;
  while (n < limit && !drained)
    n += receiveBatch(buffer.data() + static_cast<std::size_t>(n) * kRecvPacketSize,
                      std::min(limit - n, kMaxBatch), drained);
  counts_.Received += static_cast<std::uint64_t>(n);
  return n;
}

void UdpRecvDriver::tellSender(const char* what, bool on) {
  if (fd_ < 0 || !haveSender_) return;
  std::string msg = std::string(what) + (on ? " 1" : " 0");
  ::sendto(fd_, msg.data(), msg.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(senderAddr_),
           senderLen_);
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
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  backlogHead_ = backlogCount_ = 0;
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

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

namespace velmo {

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
  int big = 4 << 20;  // a burst of a whole market fits without drops
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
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
  status_.clear();
  return 1;
}

std::int32_t UdpRecvDriver::GetData(std::span<std::byte> buffer, std::int32_t capacity) {
  if (fd_ < 0 || capacity <= 0) return 0;
  const std::size_t room = buffer.size() / kRecvPacketSize;
  const std::int32_t limit = static_cast<std::int32_t>(std::min<std::size_t>(room, capacity));
  std::int32_t n = 0;
  std::byte dgram[kRecvPacketSize + 1];
  while (n < limit) {
    sockaddr_storage from {};
    socklen_t fromLen = sizeof from;
    ssize_t r = ::recvfrom(fd_, dgram, sizeof dgram, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (r < 0) {
      if (errno == EINTR) continue;
      break;  // EAGAIN: nothing more this tick
    }
    if (fromLen <= sizeof senderAddr_) {
      std::memcpy(senderAddr_, &from, fromLen);
      senderLen_ = fromLen;
      haveSender_ = true;
    }
    if (r != static_cast<ssize_t>(kRecvPacketSize)) continue;  // not a packet: dropped
    std::memcpy(buffer.data() + n * kRecvPacketSize, dgram, kRecvPacketSize);
    ++n;
  }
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

#include "platform/recv_driver.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <chrono>
#include <thread>
#include <vector>

namespace velmo {
namespace recv_driver_test {

namespace {

class Sender {
 public:
  explicit Sender(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    to_.sin_family = AF_INET;
    to_.sin_port = htons(port);
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  ~Sender() { ::close(fd_); }
  void Send(const std::vector<std::byte>& d) {
    ::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to_), sizeof to_);
  }
  std::string Receive() {
    char buf[64];
    for (int i = 0; i < 200; ++i) {
      ssize_t r = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
      if (r > 0) return std::string(buf, r);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
  }

 private:
  int fd_;
  sockaddr_in to_{};
};

std::vector<std::byte> packet(std::uint8_t type, std::uint8_t tag, std::size_t size = kRecvPacketSize) {
  std::vector<std::byte> p(size, std::byte{tag});
  p[0] = std::byte{type};
  return p;
}

// Polls like the receive timer until `want` packets arrived or time is up.
std::int32_t pollFor(RecvDriver& d, std::span<std::byte> buf, std::int32_t capacity, std::int32_t want) {
  std::int32_t got = 0;
  for (int i = 0; i < 400 && got < want; ++i) {
    got += d.GetData(buf.subspan(got * kRecvPacketSize), capacity - got);
    if (got < want) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return got;
}

std::uint16_t freePort() {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

}  // namespace

TEST(UdpRecvDriver, ReceivesPacketsAndNeverWritesPastTheCapacity) {
  UdpRecvDriver d(freePort());
  ASSERT_EQ(d.InitCard('C'), 1);
  Sender s(d.port());
  for (std::uint8_t i = 0; i < 5; ++i) s.Send(packet(17, i));
  s.Send(packet(17, 0xEE, 60));  // not a packet: dropped

  // A buffer of 5 slots with a guard area; ask for 3 only.
  std::vector<std::byte> buf(6 * kRecvPacketSize, std::byte{0xAB});
  ASSERT_EQ(pollFor(d, std::span(buf).first(5 * kRecvPacketSize), 3, 3), 3);
  for (std::size_t i = 3 * kRecvPacketSize; i < buf.size(); ++i) ASSERT_EQ(buf[i], std::byte{0xAB});
  EXPECT_EQ(buf[kRecvPacketSize + 1], std::byte{1});

  // The rest come on the next polls; the short datagram never does.
  std::vector<std::byte> rest(4 * kRecvPacketSize);
  EXPECT_EQ(pollFor(d, rest, 4, 2), 2);
  EXPECT_EQ(rest[kRecvPacketSize + 1], std::byte{4});
  EXPECT_EQ(d.GetData(rest, 4), 0);
  d.CloseCard();
  EXPECT_EQ(d.GetData(rest, 4), 0);
}

TEST(UdpRecvDriver, DatagramsOfTheWrongSizeLeaveNoGapAndAreCounted) {
  UdpRecvDriver d(freePort());
  ASSERT_EQ(d.InitCard('C'), 1);
  Sender s(d.port());
  s.Send(packet(17, 1));
  s.Send(packet(17, 0xEE, 60));
  s.Send(packet(17, 2));
  s.Send(packet(17, 0xEF, kRecvPacketSize + 1));
  s.Send(packet(17, 3));
  std::vector<std::byte> buf(8 * kRecvPacketSize);
  ASSERT_EQ(pollFor(d, buf, 8, 3), 3);
  for (std::uint8_t i = 0; i < 3; ++i) EXPECT_EQ(buf[i * kRecvPacketSize + 1], std::byte{static_cast<std::uint8_t>(i + 1)});
  const RecvDriver::Counts c = d.PacketCounts();
  EXPECT_EQ(c.Received, 3u);
  EXPECT_EQ(c.Malformed, 2u);
  EXPECT_EQ(c.Dropped, 0u);
}

// More than the socket buffer holds, sent while nobody reads: what the kernel
// threw away is counted, so received and dropped add up to what was sent.
TEST(UdpRecvDriver, PacketsLostToAFullSocketBufferAreCounted) {
  UdpRecvDriver d(freePort());
  ASSERT_EQ(d.InitCard('C'), 1);
  Sender s(d.port());
  constexpr int kFlood = 40000;
  const auto p = packet(17, 7);
  for (int i = 0; i < kFlood; ++i) s.Send(p);
  std::vector<std::byte> buf(256 * kRecvPacketSize);
  while (d.GetData(buf, 256) > 0) {
  }
  s.Send(p);  // the drop count rides on the next packet queued
  ASSERT_EQ(pollFor(d, buf, 256, 1), 1);
  const RecvDriver::Counts c = d.PacketCounts();
  EXPECT_GT(c.Dropped, 0u);
  EXPECT_EQ(c.Received + c.Dropped, static_cast<std::uint64_t>(kFlood + 1));
}

// While no tick runs, a job drains the socket into the driver's memory: the
// packets come out of the next polls in order, none lost.
TEST(UdpRecvDriver, DrainedPacketsComeFirstAndInOrder) {
  UdpRecvDriver d(freePort());
  ASSERT_EQ(d.InitCard('C'), 1);
  Sender s(d.port());
  for (std::uint8_t i = 0; i < 10; ++i) s.Send(packet(17, i));
  for (int tries = 0; tries < 200 && d.Backlog() < 10; ++tries) {
    d.Drain();
    if (d.Backlog() < 10) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(d.Backlog(), 10u);
  for (std::uint8_t i = 10; i < 13; ++i) s.Send(packet(17, i));
  std::vector<std::byte> buf(4 * kRecvPacketSize);
  std::vector<int> seen;
  for (int polls = 0; polls < 400 && seen.size() < 13; ++polls) {
    const std::int32_t n = d.GetData(buf, 4);
    for (std::int32_t k = 0; k < n; ++k) seen.push_back(std::to_integer<int>(buf[k * kRecvPacketSize + 1]));
    if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(seen.size(), 13u);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(d.PacketCounts().Received, 13u);
}

// With its own reader the driver empties the socket while the caller is busy
// elsewhere: a burst larger than the socket buffer holds waits in the ring,
// none lost, and comes out in order.
TEST(UdpRecvDriver, ItsOwnReaderKeepsABurstWhileNobodyPolls) {
  UdpRecvDriver d(freePort(), UdpRecvDriver::Reading::OwnThread);
  ASSERT_EQ(d.InitCard('C'), 1);
  Sender s(d.port());
  constexpr int kBurst = 20000;
  std::vector<std::byte> p = packet(17, 0);
  for (int i = 0; i < kBurst; ++i) {
    std::memcpy(p.data() + 4, &i, sizeof i);
    s.Send(p);
    if (i % 2000 == 1999) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // as a feed paces itself
  }
  for (int tries = 0; tries < 500 && d.Backlog() < kBurst; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(d.Backlog(), static_cast<std::size_t>(kBurst));
  std::vector<std::byte> buf(256 * kRecvPacketSize);
  int next = 0;
  for (std::int32_t n; (n = d.GetData(buf, 256)) > 0;)
    for (std::int32_t k = 0; k < n; ++k) {
      int seq = -1;
      std::memcpy(&seq, buf.data() + k * kRecvPacketSize + 4, sizeof seq);
      ASSERT_EQ(seq, next++);
    }
  EXPECT_EQ(next, kBurst);
  EXPECT_EQ(d.PacketCounts().Dropped, 0u);
  d.CloseCard();
}

TEST(UdpRecvDriver, FillInSwitchesAreSentBackToTheFeed) {
  UdpRecvDriver d(freePort());
  ASSERT_EQ(d.InitCard('C'), 1);
  Sender s(d.port());
  s.Send(packet(33, 1));
  std::vector<std::byte> buf(kRecvPacketSize);
  ASSERT_EQ(pollFor(d, buf, 1, 1), 1);
  d.SetRcvMin(1);
  EXPECT_EQ(s.Receive(), "RCVMIN 1");
  d.SetRcvDay(0);
  EXPECT_EQ(s.Receive(), "RCVDAY 0");
  EXPECT_TRUE(d.rcvMin());
}

TEST(UdpRecvDriver, APortInUseIsReportedForTheStatusStrip) {
  UdpRecvDriver a(freePort());
  ASSERT_EQ(a.InitCard('C'), 1);
  UdpRecvDriver b(a.port());
  EXPECT_EQ(b.InitCard('C'), 0);
  EXPECT_FALSE(b.StatusText().empty());
  std::vector<std::byte> buf(kRecvPacketSize);
  EXPECT_EQ(b.GetData(buf, 1), 0);
}

TEST(FakeRecvDriver, HandsOutQueuedPacketsInOrderWithinCapacity) {
  FakeRecvDriver d;
  d.InitCard('D');
  for (std::uint8_t i = 0; i < 3; ++i) d.Queue(packet(17, i));
  std::vector<std::byte> buf(2 * kRecvPacketSize);
  EXPECT_EQ(d.GetData(buf, 2), 2);
  EXPECT_EQ(buf[kRecvPacketSize + 1], std::byte{1});
  EXPECT_EQ(d.GetData(buf, 2), 1);
  EXPECT_EQ(d.GetData(buf, 2), 0);
  EXPECT_EQ(d.getCalls, 3);
}

}  // namespace recv_driver_test
}  // namespace velmo

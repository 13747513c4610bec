#pragma once
// The receiving driver: the five calls of the feed library, behind one
// interface.  The workstation polls GetData on its 3 ms timer; each packet is
// 128 bytes and the caller passes how many packets its buffer holds, so no
// driver ever writes past it.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace velmo {

inline constexpr std::size_t kRecvPacketSize = 128;

class RecvDriver {
 public:
  virtual ~RecvDriver() = default;
  // Opens the feed.  `drive` is the drive-letter byte the feed library was
  // given on Windows; kept for the call's shape.  Non-zero means opened.
  virtual std::int16_t InitCard(std::uint8_t drive) = 0;
  // Copies up to `capacity` whole packets into `buffer` (which must hold
  // capacity * 128 bytes) and returns their count.
  virtual std::int32_t GetData(std::span<std::byte> buffer, std::int32_t capacity) = 0;
  // 1 starts, 0 stops the sending of minute data / of day lines.
  virtual std::int16_t SetRcvMin(std::int32_t on) = 0;
  virtual std::int16_t SetRcvDay(std::int32_t on) = 0;
  virtual std::int16_t CloseCard() = 0;
  // A line for the status strip when the feed could not be opened; empty when fine.
  virtual std::string StatusText() const { return {}; }

  // Packets handed out by GetData, and packets lost before they reached us
  // (the kernel's count of datagrams dropped for a full socket buffer, plus
  // datagrams of the wrong size), since InitCard.  For the exit log.
  struct Counts {
    std::uint64_t Received = 0;
    std::uint64_t Dropped = 0;    // the socket buffer overflowed
    std::uint64_t Malformed = 0;  // not 128 bytes
  };
  virtual Counts PacketCounts() const { return {}; }

  // Moves what waits in the feed into the driver's own memory, where GetData
  // finds it first.  A long job (the open of day inside a receive tick, a day
  // job from a menu) calls it between its items, through the event pump, so
  // the socket never overflows while no tick runs.
  virtual void Drain() {}
};

// UDP datagrams of 128 bytes on 127.0.0.1:port (VELMO_FEED_PORT, default 7366).
// A datagram of another size is dropped.  Minute and day-line switches are
// remembered and sent back to the last sender as a one-line text
// ("RCVMIN 1", "RCVDAY 0") so a simulator can honour them.
//
// Datagrams are read with recvmmsg, as many per system call as there is room
// for; the kernel's drop count (SO_RXQ_OVFL) comes with each batch.  The
// batch headers are made once, at InitCard, so a poll allocates nothing.
//
// Reading::OnPoll: GetData reads the socket itself, behind what Drain kept.
// Reading::OwnThread: a reader thread empties the socket into the driver's
// ring every millisecond and GetData takes from the ring, so nothing the
// program does on its own thread (a long save, the open of day, a busy
// machine) makes the socket overflow while the ring has room (1.6 s at
// 40,000 packets a second).
class UdpRecvDriver final : public RecvDriver {
 public:
  enum class Reading { OnPoll, OwnThread };
  explicit UdpRecvDriver(std::uint16_t port = PortFromEnvironment(), Reading reading = Reading::OnPoll);
  ~UdpRecvDriver() override;
  static std::uint16_t PortFromEnvironment();

  std::int16_t InitCard(std::uint8_t drive) override;
  std::int32_t GetData(std::span<std::byte> buffer, std::int32_t capacity) override;
  std::int16_t SetRcvMin(std::int32_t on) override;
  std::int16_t SetRcvDay(std::int32_t on) override;
  std::int16_t CloseCard() override;
  std::string StatusText() const override { return status_; }
  Counts PacketCounts() const override;
  // Reading::OnPoll: moves what waits in the socket into the ring.  With its
  // own thread the driver needs no help and this does nothing.
  void Drain() override;

  // Packets the ring holds at most (8 MB), made at InitCard.
  static constexpr std::size_t kBacklogPackets = 65536;
  std::size_t Backlog() const;

  // Packets one recvmmsg call takes at most; a larger capacity takes more calls.
  static constexpr std::int32_t kMaxBatch = 1024;

  std::uint16_t port() const { return port_; }
  bool rcvMin() const { return rcvMin_; }
  bool rcvDay() const { return rcvDay_; }

 private:
  struct Batch;
  struct Shared;
  void tellSender(const char* what, bool on);
  // Whole packets of one recvmmsg call into `out`; `drained` when the socket
  // held fewer than `want` datagrams.
  std::int32_t receiveBatch(std::byte* out, std::int32_t want, bool& drained);
  // Fills the ring from the socket until the socket is empty or the ring full.
  void fillRing();
  void readerLoop();
  void stopReader();
  std::uint16_t port_;
  Reading reading_;
  int fd_ = -1;
  std::unique_ptr<Batch> batch_;
  std::unique_ptr<Shared> shared_;  // the ring, the counts and the sender, between the threads
  bool rcvMin_ = false, rcvDay_ = false;
  std::string status_;
};

// In-process driver for tests: packets queued by the test come out of GetData
// in order, at most `capacity` per call; every call is counted.
class FakeRecvDriver final : public RecvDriver {
 public:
  std::int16_t InitCard(std::uint8_t drive) override;
  std::int32_t GetData(std::span<std::byte> buffer, std::int32_t capacity) override;
  std::int16_t SetRcvMin(std::int32_t on) override { rcvMin = on; return 1; }
  std::int16_t SetRcvDay(std::int32_t on) override { rcvDay = on; return 1; }
  std::int16_t CloseCard() override { ++closeCalls; open = false; return 1; }

  void Queue(std::span<const std::byte> packet);  // padded or cut to 128 bytes
  std::size_t Pending() const { return queue.size(); }

  std::deque<std::vector<std::byte>> queue;
  bool open = false;
  std::int32_t rcvMin = 0, rcvDay = 0;
  int initCalls = 0, getCalls = 0, closeCalls = 0;
  std::uint8_t lastDrive = 0;
};

}  // namespace velmo

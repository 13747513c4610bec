#include "store/state_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/bytes.h"
#include "platform/file_caps.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "store/market.h"
#include "store/trade_flush.h"

namespace velmo::store {

static_assert(caps::kStateFile.Bytes == kStateFileSize);

namespace {

constexpr std::size_t sectionOffset(int i) { return static_cast<std::size_t>(5 * i + 7); }

}  // namespace

Status WriteStateFile(const DataRoot& root, const StateParams& p) {
  auto path = root.ResolveForWrite(kStateFilePath);
  if (!path) return path.status();
  // The old block first: bytes 3-4 (and the saved count when it is kept) are
  // not this save's to change.
  std::array<std::byte, kStateFileSize> block{};
  if (FileExists(*path)) {
    auto old = RecordFile::Open(*path, 1, OpenMode::ReadOnly);
    if (!old) return old.status();
    const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(old->Length(), 0, static_cast<std::int64_t>(kStateFileSize)));
    if (n > 0) {
      if (Status s = old->ReadAt(1, std::span<std::byte>(block).first(n)); !s) return s;
    }
  }
  const Bytes b(block);
  if (p.SavedCount >= 0) storeI16(b, 0, ClampToI16(p.SavedCount));
  storeI32(b, 4, p.TradeSeq);
  storeI32(b, 8, p.TradeFlushed);
  for (int i = 1; i <= kSectionCount; ++i) {
    const SectionEntry& s = p.Sections[static_cast<std::size_t>(i)];
    storeI16(b, sectionOffset(i), ClampToI16(s.SectionFirst));
    storeI16(b, sectionOffset(i) + 2, ClampToI16(s.SectionLast));
    storeU8(b, sectionOffset(i) + 4, s.SectionType);
  }
  storeF32(b, 62, p.FeeRate);
  // Whole and atomic: the state file is the commit point of the save set, so
  // it must never be seen half old, half new.
  return RewriteFileKeepingTail(*path, block, caps::kStateFile);
}

Status readCfg(Market& m, const DataRoot& root, std::size_t* beyond) {
  (void)FinishTradeFlush(m);  // never beside the trade writer's state file
  CapRead met;
  auto data = ReadWholeFile(root.Resolve(kStateFilePath), caps::kStateFile, &met);
  if (beyond != nullptr) *beyond = met.Beyond;
  if (!data) {
    m.Trades.TradeSeq = m.Trades.TradeFlushed = 0;
    return data.status();
  }
  const ConstBytes b(*data);
  const auto holds = [&](std::size_t off, std::size_t n) { return off + n <= b.size(); };
  // Told on the events pane as it stands.
  const auto stop = [](const char* what) { return Status::Error(std::string("文件在") + what + "之前结束"); };

  if (!holds(0, 2) || !holds(4, 8)) {
    if (holds(0, 2)) m.SortedCount = loadI16(b, 0);
    m.Trades.TradeSeq = m.Trades.TradeFlushed = 0;
    return stop(holds(0, 2) ? "成交计数" : "证券数");
  }
  m.SortedCount = loadI16(b, 0);
  // TradeFlushed on file is not taken.  Once read the counters are kept: a
  // file cut short after them (an older file without the fee rate) must not
  // restart trade numbering, which would write over today's trade records.
  m.Trades.TradeSeq = m.Trades.TradeFlushed = loadI32(b, 4);
  for (int i = 1; i <= kSectionCount; ++i) {
    SectionEntry& s = m.SectionTable[static_cast<std::size_t>(i)];
    const std::size_t off = sectionOffset(i);
    if (!holds(off, 2)) return stop("板块表");
    s.SectionFirst = loadI16(b, off);
    if (!holds(off + 2, 2)) return stop("板块表");
    s.SectionLast = loadI16(b, off + 2);
    if (!holds(off + 4, 1)) return stop("板块表");
    s.SectionType = loadU8(b, off + 4);
  }
  if (!holds(62, 4)) return stop("费率");
  m.FeeRate = loadF32(b, 62);
  return Status::Ok();
}

}  // namespace velmo::store

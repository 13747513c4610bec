// velmo-folder-check: reads a data folder's trade file, trade index, state
// file and quote snapshot byte by byte, on its own (none of the workstation's
// loaders), and says whether the set is one the workstation can start from
// without losing or doubling a trade.
//
//   velmo-folder-check FOLDER [--memory FILE] [--list-big-trades]
//
// What must hold after a kill at any instant:
//   - the state file's trade counter counts only whole records of the trade
//     file (it is the save set's commit point);
//   - every record the counter covers chains back to an earlier record or to
//     the security's first trade, and belongs to exactly one security;
//   - every trade-index entry either names a record the counter covers, with a
//     chain exactly its count long, or names records written behind it by a
//     save cut short, whole in the file and chaining back into the covered part;
//   - the snapshot is whole records with both format markers;
//   - in every day's big-trade file (\pak\<yyyymmdd>.dsb) every number an
//     index entry or a record names is a record written in the file, each
//     chain runs backwards to -1 exactly its entry's count long, no record
//     belongs to two chains, the header counts no record the file lacks, and
//     the entries end before the records.
// With --memory the previous run's findings are kept in FILE and the new
// folder must extend them: the counter never falls, the covered records seen
// before are unchanged, every security's chain still passes through its old
// newest trade, and temporaries seen before have been swept by a restart that
// went on to save.
// Prints one line "ok ..." (exit 0) or one "FAIL ..." line per fault (exit 1).
// With --list-big-trades it first prints every big-trade chain, one line each:
// "chain FILE CODE.EXCHANGE: newest ... oldest record numbers".
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kTradeSize = 95, kIdxSize = 10, kSnapSize = 164, kStateSize = 66;
constexpr std::size_t kPrevAt = 91, kTimeAt = 0;
constexpr std::int32_t kCountClamp = 32767;
constexpr std::int64_t kTailChecked = 20000;  // newest covered records compared run to run
constexpr std::int64_t kSampleStep = 4099;    // and every this-many-th older one

std::vector<unsigned char> readAll(const fs::path& p, bool& ok) {
  std::ifstream in(p, std::ios::binary | std::ios::ate);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  std::vector<unsigned char> out(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  out.resize(static_cast<std::size_t>(in.gcount()));
  return out;
}

// The trade file, mapped rather than copied: it grows to gigabytes in a soak.
struct Mapped {
  const unsigned char* bytes = nullptr;
  std::size_t length = 0;
  explicit Mapped(const fs::path& p) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
      void* m = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (m != MAP_FAILED) {
        bytes = static_cast<const unsigned char*>(m);
        length = static_cast<std::size_t>(st.st_size);
      }
    }
    ::close(fd);
  }
  ~Mapped() {
    if (bytes) ::munmap(const_cast<unsigned char*>(bytes), length);
  }
  std::size_t size() const { return length; }
  const unsigned char& operator[](std::size_t i) const { return bytes[i]; }
};

std::int32_t i32(const unsigned char* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
std::int16_t i16(const unsigned char* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0]) | static_cast<std::uint16_t>(p[1]) << 8);
}

std::uint64_t fnv(const unsigned char* p, std::size_t n) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

bool isTemporary(const std::string& name) {
  // ".<file>.tmp<digits>", the whole-file rewrite's scratch name.
  const auto at = name.rfind(".tmp");
  if (name.empty() || name[0] != '.' || at == std::string::npos || at + 4 >= name.size()) return false;
  for (std::size_t i = at + 4; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// The day's big-trade files: header (base, count, entries), 11-byte entries
// from offset 20, 15-byte records from the base.  Returns the records and
// chains seen, for the summary line.
constexpr std::size_t kBigHeader = 20, kBigEntry = 11, kBigRec = 15;
constexpr std::int32_t kBigCountClamp = 32767;

void checkBigTradeFile(const fs::path& p, const std::function<void(std::string)>& fault, std::int64_t& records,
                       int& chains, bool list) {
  bool ok = false;
  const auto f = readAll(p, ok);
  const std::string who = "big-trade file " + p.filename().string();
  if (!ok || f.empty()) return;  // none: no big trades that day
  if (f.size() < 10) { fault(who + " of " + std::to_string(f.size()) + " bytes, shorter than its header"); return; }
  const std::int32_t base = i32(&f[0]), count = i32(&f[4]), n = i16(&f[8]);
  if (n < 0 || base < static_cast<std::int64_t>(kBigHeader + kBigEntry * static_cast<std::size_t>(n))) {
    fault(who + ": base " + std::to_string(base) + " inside its " + std::to_string(n) + " entries");
    return;
  }
  const std::int64_t whole = f.size() > static_cast<std::size_t>(base) ? (static_cast<std::int64_t>(f.size()) - base) / kBigRec : 0;
  if (count < 0 || count > whole)
    fault(who + ": header counts " + std::to_string(count) + " records, the file holds " + std::to_string(whole));
  if (kBigHeader + kBigEntry * static_cast<std::size_t>(n) > f.size())
    fault(who + ": " + std::to_string(n) + " entries, the file ends before them");
  auto prevOf = [&](std::int64_t k) { return i32(&f[static_cast<std::size_t>(base + kBigRec * k)]); };
  std::vector<std::int32_t> owner(static_cast<std::size_t>(whole), 0);
  for (std::int32_t i = 1; i <= n && kBigHeader + kBigEntry * static_cast<std::size_t>(i) <= f.size(); ++i) {
    const unsigned char* e = &f[kBigHeader + kBigEntry * static_cast<std::size_t>(i - 1)];
    const std::int32_t last = i32(e + 5), entryCount = i16(e + 9);
    const std::string entry = who + " entry " + std::to_string(i) + " (code " + std::to_string(i32(e)) + ")";
    if (last == -1) {
      if (entryCount != 0) fault(entry + " counts " + std::to_string(entryCount) + " big trades and names none");
      continue;
    }
    std::int64_t k = last, length = 0;
    std::string numbers;
    while (k != -1) {
      if (k < 0 || k >= whole) { fault(entry + " names record " + std::to_string(k) + ", not written"); break; }
      if (owner[static_cast<std::size_t>(k)] != 0) {
        fault(entry + " shares record " + std::to_string(k) + " with entry " + std::to_string(owner[static_cast<std::size_t>(k)]));
        break;
      }
      owner[static_cast<std::size_t>(k)] = i;
      ++length;
      numbers += ' ' + std::to_string(k);
      const std::int32_t prev = prevOf(k);
      if (prev != -1 && prev >= k) { fault(entry + " record " + std::to_string(k) + " links forwards"); break; }
      k = prev;
    }
    if (k == -1 && (entryCount < kBigCountClamp ? length != entryCount : length < entryCount))
      fault(entry + " counts " + std::to_string(entryCount) + " big trades, its chain holds " + std::to_string(length));
    ++chains;
    if (list)
      std::printf("chain %s %06d.%d:%s\n", p.filename().string().c_str(), i32(e), e[4] / 16, numbers.c_str());
  }
  records += whole;
}

// What one run found, kept for the next.
struct Memory {
  std::int64_t count = -1;
  std::map<std::int64_t, std::uint64_t> recordHash;        // record number -> hash
  std::map<std::int32_t, std::pair<std::int32_t, std::int64_t>> chains;  // slot -> newest, length
  std::set<std::string> temporaries;
  std::int64_t unreachable = 0;

  void save(const fs::path& p) const {
    std::ofstream out(p, std::ios::trunc);
    out << "count " << count << "\nunreachable " << unreachable << "\n";
    for (const auto& [n, h] : recordHash) out << "rec " << n << ' ' << h << '\n';
    for (const auto& [s, c] : chains) out << "chain " << s << ' ' << c.first << ' ' << c.second << '\n';
    for (const auto& t : temporaries) out << "tmp " << t << '\n';
  }
  static Memory load(const fs::path& p) {
    Memory m;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream ls(line);
      std::string kind;
      ls >> kind;
      if (kind == "count") ls >> m.count;
      else if (kind == "unreachable") ls >> m.unreachable;
      else if (kind == "rec") { std::int64_t n; std::uint64_t h; ls >> n >> h; m.recordHash[n] = h; }
      else if (kind == "chain") { std::int32_t s, last; std::int64_t len; ls >> s >> last >> len; m.chains[s] = {last, len}; }
      else if (kind == "tmp") { std::string t; ls >> t; m.temporaries.insert(t); }
    }
    return m;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: velmo-folder-check FOLDER [--memory FILE] [--list-big-trades]\n");
    return 2;
  }
  const fs::path root = argv[1];
  fs::path memoryFile;
  bool listBig = false;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--memory" && i + 1 < argc) memoryFile = argv[++i];
    else if (std::string(argv[i]) == "--list-big-trades") listBig = true;
  }

  std::vector<std::string> faults;
  std::function<void(std::string)> fault = [&](std::string s) { faults.push_back(std::move(s)); };
  std::error_code ec;

  bool ok = false;
  const auto state = readAll(root / "cfg" / "winpara.cfg", ok);
  const Mapped trades(root / "nhq" / "twcj.128");
  const auto index = readAll(root / "nhq" / "twcj.idx", ok);
  const auto snap = readAll(root / "nhq" / "hqsnap.bin", ok);

  // The commit point.
  std::int32_t seq = 0, flushed = 0, savedCount = 0;
  if (state.size() < kStateSize) {
    fault("state file holds " + std::to_string(state.size()) + " bytes, not " + std::to_string(kStateSize));
  } else {
    savedCount = i16(&state[0]);
    seq = i32(&state[4]);
    flushed = i32(&state[8]);
  }
  const std::int64_t whole = static_cast<std::int64_t>(trades.size() / kTradeSize);
  const std::int64_t tail = static_cast<std::int64_t>(trades.size() % kTradeSize);
  if (seq < 0 || flushed < 0 || flushed > seq) fault("state counters " + std::to_string(seq) + "/" + std::to_string(flushed));
  if (seq > whole)
    fault("state counts " + std::to_string(seq) + " trades, the trade file holds " + std::to_string(whole));
  const std::int64_t count = std::min<std::int64_t>(seq < 0 ? 0 : seq, whole);

  auto rec = [&](std::int64_t n) { return &trades[static_cast<std::size_t>(n - 1) * kTradeSize]; };
  auto prevOf = [&](std::int64_t n) { return i32(rec(n) + kPrevAt); };

  // One pass forwards: every covered record points backwards, at most one
  // record follows each, and each one's place in its chain (len, 1 for a
  // security's first trade).  Then one pass backwards: the newest record of
  // each record's chain (top).  The chains are walked without a seek.
  const auto size = static_cast<std::size_t>(count) + 1;
  std::vector<std::int32_t> len(size, 0), next(size, 0), top(size, 0), namedBy(size, 0);
  std::int64_t badLinks = 0, badTimes = 0, merged = 0;
  for (std::int64_t n = 1; n <= count; ++n) {
    const std::int32_t p = prevOf(n);
    const auto at = static_cast<std::size_t>(n);
    if (p == -1) {
      len[at] = 1;
    } else if (p < 1 || p >= n) {
      ++badLinks;
      len[at] = 1;
    } else {
      len[at] = len[static_cast<std::size_t>(p)] + 1;
      if (next[static_cast<std::size_t>(p)] != 0) ++merged;
      else next[static_cast<std::size_t>(p)] = static_cast<std::int32_t>(n);
    }
    const std::int16_t t = i16(rec(n) + kTimeAt);
    if (t < 0 || t > 2400) ++badTimes;
  }
  for (std::int64_t n = count; n >= 1; --n) {
    const auto at = static_cast<std::size_t>(n);
    top[at] = next[at] ? top[static_cast<std::size_t>(next[at])] : static_cast<std::int32_t>(n);
  }
  if (badLinks) fault(std::to_string(badLinks) + " covered records link forwards or out of the file");
  if (merged) fault(std::to_string(merged) + " covered records are the previous trade of two records: chains merge");
  if (badTimes) fault(std::to_string(badTimes) + " covered records have a time outside 0..2400");

  // The index's chains.
  if (index.size() % kIdxSize) fault("trade index of " + std::to_string(index.size()) + " bytes, not whole entries");
  const std::int32_t entries = static_cast<std::int32_t>(index.size() / kIdxSize);
  Memory now;
  now.count = count;
  int ahead = 0, chainsChecked = 0;
  for (std::int32_t slot = 1; slot <= entries; ++slot) {
    const unsigned char* e = &index[static_cast<std::size_t>(slot - 1) * kIdxSize];
    const std::int32_t last = i32(e + 4);
    const std::int32_t tradeCount = i16(e + 8);
    const std::string who = "slot " + std::to_string(slot) + " (code " + std::to_string(i32(e)) + ")";
    if (last == -1 || last == 0) {
      if (tradeCount > 0 && last == -1) fault(who + " counts " + std::to_string(tradeCount) + " trades and names none");
      now.chains[slot] = {-1, 0};
      continue;
    }
    if (last < 1) { fault(who + " names record " + std::to_string(last)); continue; }
    std::int64_t n = last, passed = 0;
    bool broken = false;
    while (n > count) {  // written behind the counter by a save cut short
      if (n > whole) { fault(who + " names record " + std::to_string(n) + " the trade file lacks"); broken = true; break; }
      const std::int32_t p = prevOf(n);
      if (p != -1 && (p < 1 || p >= n)) { fault(who + " chain beyond the counter links forwards"); broken = true; break; }
      n = p;
      ++passed;
      if (n == -1) break;
    }
    if (broken) continue;
    if (passed) ++ahead;
    const std::int64_t head = n;
    std::int64_t length = 0;
    if (head != -1) {
      const auto at = static_cast<std::size_t>(head);
      if (next[at] != 0) {
        fault(who + " names record " + std::to_string(head) + ", which covered record " + std::to_string(next[at]) +
              " follows");
        continue;
      }
      if (namedBy[at] != 0) {
        fault(who + " shares record " + std::to_string(head) + " with slot " + std::to_string(namedBy[at]));
        continue;
      }
      namedBy[at] = slot;
      length = len[at];
    }
    ++chainsChecked;
    const std::int64_t expected = static_cast<std::int64_t>(tradeCount) - passed;
    if (tradeCount < kCountClamp ? length != expected : length < expected)
      fault(who + " counts " + std::to_string(tradeCount) + " trades (" + std::to_string(passed) +
            " behind the counter), its chain holds " + std::to_string(length));
    now.chains[slot] = {static_cast<std::int32_t>(head), length};
  }
  for (std::int64_t n = 1; n <= count; ++n)
    if (namedBy[static_cast<std::size_t>(top[static_cast<std::size_t>(n)])] == 0) ++now.unreachable;

  // The snapshot.
  std::int64_t snapRecords = 0;
  if (snap.size() % kSnapSize) fault("snapshot of " + std::to_string(snap.size()) + " bytes, not whole records");
  snapRecords = static_cast<std::int64_t>(snap.size() / kSnapSize);
  if (snapRecords <= 100) {
    fault("snapshot of " + std::to_string(snapRecords) + " records");
  } else {
    if (i32(&snap[47]) != 20031128 || i32(&snap[57]) != 800212) fault("snapshot format markers missing");
    std::set<std::int32_t> slots;
    int badRecords = 0;
    for (std::int64_t r = 0; r < snapRecords; ++r) {
      const unsigned char* q = &snap[static_cast<std::size_t>(r) * kSnapSize];
      const std::int32_t code = i32(q + 128);
      const std::int16_t s = i16(q + 132);
      if (code < 0 || code > 999999 || s < 1 || !slots.insert(s).second || i16(q + 124) < 0) ++badRecords;
    }
    if (badRecords) fault(std::to_string(badRecords) + " snapshot records with a bad code, slot or count");
    if (savedCount != snapRecords)
      fault("state file says " + std::to_string(savedCount) + " snapshot records, the snapshot holds " +
            std::to_string(snapRecords));
  }

  // The big-trade files.
  std::int64_t bigRecords = 0;
  int bigChains = 0, bigFiles = 0;
  for (auto it = fs::directory_iterator(root / "pak", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (name.size() != 12 || name.substr(8) != ".dsb" || name.find_first_not_of("0123456789") != 8) continue;
    ++bigFiles;
    checkBigTradeFile(it->path(), fault, bigRecords, bigChains, listBig);
  }
  ec.clear();

  // Temporaries of rewrites.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && isTemporary(it->path().filename().string()))
      now.temporaries.insert(fs::relative(it->path(), root).string());

  // Run to run.
  for (std::int64_t n = std::max<std::int64_t>(1, count - kTailChecked + 1); n <= count; ++n)
    now.recordHash[n] = fnv(rec(n), kTradeSize);
  for (std::int64_t n = kSampleStep; n <= count - kTailChecked; n += kSampleStep)
    now.recordHash[n] = fnv(rec(n), kTradeSize);
  if (!memoryFile.empty() && fs::exists(memoryFile)) {
    const Memory before = Memory::load(memoryFile);
    if (count < before.count)
      fault("trade counter fell from " + std::to_string(before.count) + " to " + std::to_string(count));
    int changed = 0;
    for (const auto& [n, h] : before.recordHash)
      if (n <= count && fnv(rec(n), kTradeSize) != h) ++changed;
    if (changed) fault(std::to_string(changed) + " trade records covered before were overwritten");
    int lost = 0;
    for (const auto& [slot, c] : before.chains) {
      if (c.first == -1) continue;
      const auto it = now.chains.find(slot);
      if (it == now.chains.end()) { ++lost; continue; }
      // The old newest trade still covered, as long as it was, and in the
      // chain the index names now.
      const auto at = static_cast<std::size_t>(c.first);
      if (c.first > count || top[at] != it->second.first || len[at] != c.second) ++lost;
    }
    if (lost) fault(std::to_string(lost) + " chains no longer reach their trades of the run before");
    // A run that saved got through its start-up, which sweeps them first; one
    // killed earlier may not have reached the sweep.
    int stale = 0;
    for (const auto& t : before.temporaries) stale += now.temporaries.count(t) ? 1 : 0;
    if (stale && count > before.count) fault(std::to_string(stale) + " temporaries of an earlier run were not removed at start");
    if (now.unreachable > before.unreachable)
      fault(std::to_string(now.unreachable - before.unreachable) + " more covered trades reachable from no chain");
  }
  if (!memoryFile.empty() && faults.empty()) now.save(memoryFile);

  if (faults.empty()) {
    std::printf("ok trades %lld (file %lld whole, %lld tail bytes), chains %d (%d ahead of the counter), "
                "unreachable %lld, snapshot %lld, temporaries %zu, big-trade files %d (%lld records, %d chains)\n",
                static_cast<long long>(count), static_cast<long long>(whole), static_cast<long long>(tail),
                chainsChecked, ahead, static_cast<long long>(now.unreachable), static_cast<long long>(snapRecords),
                now.temporaries.size(), bigFiles, static_cast<long long>(bigRecords), bigChains);
    return 0;
  }
  for (const auto& f : faults) std::printf("FAIL %s\n", f.c_str());
  return 1;
}

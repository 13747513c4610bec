#pragma once
// The fuzz targets of every reader of outside bytes: what each reads, the
// bound it keeps to, and the run that calls the reader the program calls at
// start-up or on open.  Both the libFuzzer targets (fuzz_main.cpp, clang and
// VELMO_FUZZ only) and the replay test (every build) go through RunInput, so
// what the fuzzers found is replayed by CI through the same calls.
//
// An input is one file of a data folder: its first byte picks which of the
// target's files it is (modulo their count; for the packets, a run of 128-byte
// packets), the rest is that file's content.  Every other file is that of a
// small demo market made once per process, so a reader meets a damaged file
// beside sane ones, as on an investor's disk.  After each run the target's
// files are put back as the demo made them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/data_root.h"
#include "platform/record_file.h"

namespace velmo::fuzz {

struct Target {
  std::string Name;
  // What it reads, one line for the listing.
  std::string Reads;
  // The files an input can be (system paths under the data root).
  std::vector<std::string> Files;
  // The stated bounds, checked by libFuzzer's -rss_limit_mb and -timeout
  // (with ASan's own overhead), and the longest input the fuzzer makes.
  int RssLimitMb = 1024;
  int TimeoutSeconds = 10;
  int MaxLen = 64 * 1024;
  // libFuzzer dictionary lines (kw="...") for the format's magic values.
  std::vector<std::string> Dictionary;
  // Runs the readers over the folder; `pick` is the input's first byte.
  std::function<void(const DataRoot& root, std::uint8_t pick)> Run;
  // Each file's cap (platform/file_caps.h), in the order of Files: the replay
  // test lays every file at its cap.
  std::vector<FileCap> Caps;
};

// Every target, by name.
const std::vector<Target>& Targets();
const Target* FindTarget(std::string_view name);

// The demo folder of this process (made on first use).
const DataRoot& DemoRoot();

// One input through its target: the file laid, the readers run, the demo's
// file put back.
void RunInput(const Target& t, std::span<const std::uint8_t> input);

// The seed inputs of a target: each of its files as the demo made it, and
// hand-made short, long and boundary records (empty, one byte, a record cut
// short, all 0xFF, a count of 2^31 at the head, the demo file twice).
struct Seed {
  std::string Name;
  std::vector<std::uint8_t> Bytes;
};
std::vector<Seed> Seeds(const Target& t);

// The dictionary file's text (empty when the target has none).
std::string DictionaryText(const Target& t);

}  // namespace velmo::fuzz

#pragma once
// FormulaFile: one user formula's four named parameters and its text,
// \cfg\Para\FN<code>.DAT under the data root, written by the formula manager
// and read by the formula run.
//
//   Offset Size Type   Field
//   0      5    GBK    parameter 1 name, blank-filled (all blanks: not defined)
//   5      2    int16  parameter 1 minimum
//   7      2    int16  parameter 1 maximum
//   9      2    int16  parameter 1 default
//   11     11          parameter 2, the same four fields
//   22     11          parameter 3
//   33     11          parameter 4
//   44     4    int32  text length in characters (a negative length counts as 0)
//   48     ...  GBK    the formula text, no terminator
//
// The length counts characters: a byte 0x81..0xFE opens a two-byte character,
// every other byte is one.  A reader decodes that many characters or up to
// the end of the file and never looks past them, so the tail a longer earlier
// text left behind the new one is never read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"

namespace velmo::formula {

inline constexpr int kFormulaParams = 4;
inline constexpr std::size_t kFormulaParamSize = 11;
inline constexpr std::size_t kFormulaParamNameBytes = 5;
inline constexpr std::size_t kFormulaTextOffset = 48;
// The code field of an IndicatorDef holds 10 bytes of GBK.
inline constexpr std::size_t kFormulaNameBytes = 10;

struct FormulaParam {
  std::string Name;  // UTF-8, trailing blanks removed; empty: not defined
  std::int16_t Min = 0;
  std::int16_t Max = 0;
  std::int16_t Default = 0;
  bool operator==(const FormulaParam&) const = default;
};

struct FormulaFile {
  std::array<FormulaParam, kFormulaParams> Params{};
  std::string Text;  // UTF-8
  bool operator==(const FormulaFile&) const = default;
};

// The bytes of the file: the parameter records, the length and the text.
std::vector<std::byte> encodeFormulaFile(const FormulaFile& f);
// Any bytes decode: a field not wholly present reads as blanks or 0, a text
// cut short by the end of the file is what is there.
FormulaFile decodeFormulaFile(std::span<const std::byte> bytes);

// Characters of `utf8` as the file counts them (its GBK form).
std::int32_t FormulaTextLength(std::string_view utf8);

// Whether `name` (already without outer blanks) can be a formula's code and
// stand in a file name: not empty, no control character, none of
// \ / : * ? < > | and the double quote.  The width is checked apart
// (FormulaNameFits), since the manager answers it with its own message.
bool IsFormulaNameUsable(std::string_view name);
// Whether `text` has a GBK form (every character) of at most `bytes` bytes.
bool FitsGbkBytes(std::string_view text, std::size_t bytes);

// The file of the formula whose code is `code` (blanks at both ends dropped),
// or nothing when the code is not a usable name: a code read from
// \Velmo.PRA that could reach outside \cfg\Para is a missing file.
std::optional<std::filesystem::path> FormulaFilePath(const DataRoot& root, std::string_view code);

// Reads the file; fails when the code is unusable or the file is missing or
// cannot be read.
Result<FormulaFile> ReadFormulaFile(const DataRoot& root, std::string_view code);

// Writes the file, creating \cfg\Para when missing.  The new bytes go over the
// start of the old file, whose tail stays (the file is never shortened), and
// the change is atomic: on failure the old file is as it was.
Status WriteFormulaFile(const DataRoot& root, std::string_view code, const FormulaFile& f);

}  // namespace velmo::formula

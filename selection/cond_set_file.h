#pragma once
// The files of the condition-set store, all in the data root's \BLK folder:
//
// * \BLK\SELIDX.158, the index: CondSetIdxRec records 1..n, no header, in
//   the order the sets were first saved; n = length / 26 (a partial last
//   record is ignored).  CondSetIdxRec, 26 bytes:
//     Offset Size Type   Field
//     0      2    int16  Number: the set number, 1 to 29999
//     2      4    int32  Password: 0 not protected, 1 protected (the
//                        password's hash is in SELIDX.pwd); any other value
//                        is the plain password an older store kept there,
//                        when the record is sound (CondSetRecordsSound)
//     6      20   GBK    Name, cut at a whole character, padded with blanks
// * \BLK\SEL<number, five digits>.158, a set: its conditions as 78-byte
//   CondRec records in slot order.
// * \BLK\SELIDX.pwd, the password checks beside the index: records of 130
//   bytes, an int16 set number then the platform's password string
//   (libsodium's Argon2id string) padded with NULs to 128 bytes.  Entries of
//   numbers the index does not mark protected are ignored.
// * \BLK\SELIDX.jnl, present only while a change is being carried out: the
//   whole new content of every file the change writes (cond_set_store.h).
//
// The transfer file *.FNC:
//     Offset Size Type   Content
//     0      9    text   "Quellmoor"
//     9      4    int32  2000
//     13     4    int32  1
//     17     4    int32  count of conditions
//     21     26          the set's CondSetIdxRec (Password 0 or 1)
//     47     78 × count  the conditions, CondRec records in set order
//   then, for a protected set, the password check: "PWH1", a uint8 length
//   and that many bytes of the password string.  A reader of the first 47 +
//   78 × count bytes ignores it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/cond_rec.h"

namespace velmo::selection {

inline constexpr std::size_t kCondSetIdxRecSize = 26;
inline constexpr std::size_t kCondSetNameBytes = 20;
inline constexpr std::size_t kCondSetCheckRecSize = 130;
inline constexpr std::size_t kCondExportHeaderSize = 47;
inline constexpr int kCondSetNumberMax = 29999;  // set numbers are 1..29999

inline constexpr std::string_view kCondSetIndexPath = "\\BLK\\SELIDX.158";
inline constexpr std::string_view kCondSetCheckPath = "\\BLK\\SELIDX.pwd";
inline constexpr std::string_view kCondSetJournalPath = "\\BLK\\SELIDX.jnl";
inline constexpr std::string_view kCondExportMagic = "Quellmoor";

struct CondSetIdxRec {
  std::int16_t Number = 0;
  std::int32_t Password = 0;
  std::string Name = std::string(kCondSetNameBytes, ' ');  // the 20 GBK bytes as stored

  bool operator==(const CondSetIdxRec&) const = default;
};

void encodeCondSetIdxRec(const CondSetIdxRec& r, std::span<std::byte, kCondSetIdxRecSize> out);
CondSetIdxRec decodeCondSetIdxRec(std::span<const std::byte, kCondSetIdxRecSize> in);

// The stored name of a typed one: leading blanks dropped, at most 20
// characters, cut further at a whole character to fit 20 GBK bytes, padded.
std::string CondSetName(std::string_view typedUtf8);

// The set line of the lists: the number in five digits, "* " for a
// protected set or two blanks, the name as stored with its blanks (UTF-8).
std::string CondSetLine(const CondSetIdxRec& r);

// "\BLK\SEL00012.158".
std::string CondSetFilePath(int number);

// The records of a file image: whole records only; `partial` tells whether
// a partial record at the end was left out.
std::vector<CondSetIdxRec> DecodeCondSetIndex(std::span<const std::byte> image, bool* partial = nullptr);
std::vector<std::byte> EncodeCondSetIndex(std::span<const CondSetIdxRec> recs);
// Per record, whether it is as a store writes it: a number 1..29999 that no
// other record has, and a name of typed text padded with blanks.  Only the
// password field of a sound record can be an older store's password; in any
// other its bytes are damage.
std::vector<bool> CondSetRecordsSound(std::span<const CondSetIdxRec> recs);
std::vector<store::CondRec> DecodeCondSetFile(std::span<const std::byte> image, bool* partial = nullptr);
std::vector<std::byte> EncodeCondSetFile(std::span<const store::CondRec> conds);

struct CondSetCheck {
  int Number = 0;
  std::string Check;  // the password string
};
// Entries whose string is no password string of the platform are left out.
std::vector<CondSetCheck> DecodeCondSetChecks(std::span<const std::byte> image);
std::vector<std::byte> EncodeCondSetChecks(std::span<const CondSetCheck> checks);

// Whether a condition read from a file made elsewhere can be taken: type
// 0..143, period 0..13, a hexagram item's number (P4) 1..64, option bytes 1
// or 2, join 0..2.
bool CondRecAcceptable(const store::CondRec& c);

struct CondExport {
  CondSetIdxRec Rec;
  std::vector<store::CondRec> Conds;
  std::string Check;  // the password string of a protected set; empty: none
};
std::vector<std::byte> EncodeCondExport(const CondExport& e);

enum class CondExportFault { None, NotOurs, Damaged };
struct CondExportRead {
  CondExportFault Fault = CondExportFault::None;
  std::string Why;  // for Damaged: what is wrong, as the window says it
  CondExport File;
};
// Reads a transfer file's image.  NotOurs: shorter than the header or not
// starting with the text.  Damaged: a count outside 1..80, a file shorter
// than 47 + 78 × count, a number outside 1..29999 or a condition that is not
// acceptable.  A password check after the conditions is taken when it is a
// password string; anything else there is ignored.
CondExportRead DecodeCondExport(std::span<const std::byte> image);

// The file at `path` read to its cap (caps::kCondExport: a longer one is no
// set's and is refused, as NotOurs) and decoded as above.
CondExportRead ReadCondExport(const fs::path& path);

}  // namespace velmo::selection

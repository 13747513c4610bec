/*
 * Turns the account book's fixed-length records into structs and back, and reads whole files of
 * them. readFile resolves a path, loads the bytes and hands them to decodeFile, which cuts them
 * into records; encodeFile goes the other way. The per-record functions hold the byte offsets, and
 * the public Read, Decode and Encode functions only bind a record type to its size and codec.
 * Nothing here writes to disk: the encoders return bytes for the caller to store. The last
 * functions interpret text fields, which may fill their array without a closing NUL.
 */
#include "accounts/account_records.h"

#include <cerrno>
#include <cstring>

#include "platform/file_caps.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "platform/record_file.h"

namespace velmo::accounts {

namespace {

// The array's own size sets how many bytes are copied, and nothing checks the range: `at` + N must
// lie within `b`. Resizing a field in the header therefore also means moving the offsets after it
// in both codec functions.
template <std::size_t N>
void loadChars(ConstBytes b, std::size_t at, std::array<char, N>& out) {
  std::memcpy(out.data(), b.data() + at, N);
}
template <std::size_t N>
void storeChars(Bytes b, std::size_t at, const std::array<char, N>& in) {
  std::memcpy(b.data() + at, in.data(), N);
}

// With 28-byte records, 60 bytes give n = 2 and a tail of 60 - 56 = 4. An empty input gives no
// records, no tail and no problem, but still counts as existing.
template <class Rec, std::size_t Size>
RecordFileRead<Rec> decodeFile(std::span<const std::byte> bytes, std::string_view path,
                               Rec (*decode)(std::span<const std::byte, Size>)) {
  RecordFileRead<Rec> out;
  out.Exists = true;
  const std::size_t n = bytes.size() / Size;
  out.Records.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.Records.push_back(decode(bytes.subspan(i * Size).template first<Size>()));
  out.TailBytes = bytes.size() - n * Size;
  // A tail sets Problem but leaves Unreadable false, because the whole records before it are still
  // usable.
  if (out.TailBytes != 0)
    out.Problem = std::string(path) + ": the last " + std::to_string(out.TailBytes) +
                  " bytes are part of a record and are ignored";
  return out;
}

template <class Rec, std::size_t Size>
RecordFileRead<Rec> readFile(const DataRoot& root, std::string_view path,
                             Rec (*decode)(std::span<const std::byte, Size>)) {
  const fs::path p = root.Resolve(path);
  // A missing file comes back as the default result, with Exists false and no Problem.
  // symlink_status looks at a link itself, so a dangling link counts as something being there.
  if (FileLength(p) < 0) {
    RecordFileRead<Rec> out;
    std::error_code ec;
    // Something other than a file in its place cannot be read either.
    if (fs::exists(fs::symlink_status(p, ec))) {
      out.Exists = out.Unreadable = true;
      out.Problem = std::string(path) + ": not a file";
    }
    return out;
  }
  auto bytes = ReadWholeFile(p, caps::kAccountFile);
  // A failed read is reported as existing but unreadable, so that the caller can't take it for a
  // missing file and start a new one over it.
  if (!bytes) {
    RecordFileRead<Rec> out;
    out.Exists = out.Unreadable = true;
    out.Problem = std::string(path) + ": " + bytes.status().message();
    return out;
  }
  return decodeFile<Rec, Size>(*bytes, path, decode);
}

// The buffer gets its full size first, so record i goes straight to byte i * Size. Every element
// of the span is written; a caller whose table has an unused element 0 must leave it out of the
// span.
template <class Rec, std::size_t Size>
std::vector<std::byte> encodeFile(std::span<const Rec> recs, void (*encode)(const Rec&, std::span<std::byte, Size>)) {
  std::vector<std::byte> out(recs.size() * Size);
  for (std::size_t i = 0; i < recs.size(); ++i)
    encode(recs[i], std::span<std::byte>(out).subspan(i * Size).template first<Size>());
  return out;
}

}  // namespace

void encodeAccountIdxRec(const AccountIdxRec& r, std::span<std::byte, kAccountIdxRecSize> out) {
  storeChars(out, 0, r.Number);
  storeChars(out, 11, r.Password);
  storeI16(out, 16, r.FileNo);
}

AccountIdxRec decodeAccountIdxRec(std::span<const std::byte, kAccountIdxRecSize> in) {
  AccountIdxRec r;
  loadChars(in, 0, r.Number);
  loadChars(in, 11, r.Password);
  r.FileNo = loadI16(in, 16);
  return r;
}

// The fields lie back to back, with Price at the odd offset 21 right after the one-byte mark.
// Copying the struct whole would normally bring in alignment padding, so the fields are stored one
// by one.
void encodeAccountTradeRec(const AccountTradeRec& r, std::span<std::byte, kAccountTradeRecSize> out) {
  storeI32(out, 0, r.Date);
  storeChars(out, 4, r.Code);
  storeChars(out, 11, r.Name);
  storeU8(out, 20, r.Mark);
  storeF32(out, 21, r.Price);
  storeI32(out, 25, r.Quantity);
  storeF32(out, 29, r.FeeRate);
  storeF32(out, 33, r.Amount);
  storeF32(out, 37, r.Balance);
}

// The offsets must stay the same as in encodeAccountTradeRec. Values are taken as they are: a date
// or mark outside the documented ones passes through.
AccountTradeRec decodeAccountTradeRec(std::span<const std::byte, kAccountTradeRecSize> in) {
  AccountTradeRec r;
  r.Date = loadI32(in, 0);
  loadChars(in, 4, r.Code);
  loadChars(in, 11, r.Name);
  r.Mark = loadU8(in, 20);
  r.Price = loadF32(in, 21);
  r.Quantity = loadI32(in, 25);
  r.FeeRate = loadF32(in, 29);
  r.Amount = loadF32(in, 33);
  r.Balance = loadF32(in, 37);
  return r;
}

void encodeHoldingRec(const HoldingRec& r, std::span<std::byte, kHoldingRecSize> out) {
  storeChars(out, 0, r.Code);
  storeChars(out, 7, r.Name);
  storeI32(out, 16, r.Quantity);
  storeF32(out, 20, r.AvgCost);
  storeF32(out, 24, r.FeeRate);
}

HoldingRec decodeHoldingRec(std::span<const std::byte, kHoldingRecSize> in) {
  HoldingRec r;
  loadChars(in, 0, r.Code);
  loadChars(in, 7, r.Name);
  r.Quantity = loadI32(in, 16);
  r.AvgCost = loadF32(in, 20);
  r.FeeRate = loadF32(in, 24);
  return r;
}

void encodeProfitRec(const ProfitRec& r, std::span<std::byte, kProfitRecSize> out) {
  storeI32(out, 0, r.Date);
  storeChars(out, 4, r.Code);
  storeChars(out, 11, r.Name);
  storeF32(out, 20, r.Profit);
}

ProfitRec decodeProfitRec(std::span<const std::byte, kProfitRecSize> in) {
  ProfitRec r;
  r.Date = loadI32(in, 0);
  loadChars(in, 4, r.Code);
  loadChars(in, 11, r.Name);
  r.Profit = loadF32(in, 20);
  return r;
}

// There is no range check, so the 0..999 limit must be kept before the call.
std::string AccountFileText(int fileNo) { return std::to_string(fileNo); }
std::string TradeFilePath(int fileNo) { return "\\tarnman." + AccountFileText(fileNo); }
std::string HoldingFilePath(int fileNo) { return "\\tarnstk." + AccountFileText(fileNo); }
std::string ProfitFilePath(int fileNo) { return "\\tarnwin." + AccountFileText(fileNo); }
std::string FenFilePath(int fileNo) { return "\\tarnfen." + AccountFileText(fileNo); }

// No file is touched on this way in, so Exists is set even for empty bytes and Unreadable stays
// false.
RecordFileRead<AccountIdxRec> DecodeAccountIndex(std::span<const std::byte> bytes, std::string_view path) {
  return decodeFile<AccountIdxRec, kAccountIdxRecSize>(bytes, path, decodeAccountIdxRec);
}
RecordFileRead<AccountTradeRec> DecodeTradeFile(std::span<const std::byte> bytes, std::string_view path) {
  return decodeFile<AccountTradeRec, kAccountTradeRecSize>(bytes, path, decodeAccountTradeRec);
}
RecordFileRead<HoldingRec> DecodeHoldingFile(std::span<const std::byte> bytes, std::string_view path) {
  return decodeFile<HoldingRec, kHoldingRecSize>(bytes, path, decodeHoldingRec);
}
RecordFileRead<ProfitRec> DecodeProfitFile(std::span<const std::byte> bytes, std::string_view path) {
  return decodeFile<ProfitRec, kProfitRecSize>(bytes, path, decodeProfitRec);
}

RecordFileRead<AccountIdxRec> ReadAccountIndex(const DataRoot& root) {
  return readFile<AccountIdxRec, kAccountIdxRecSize>(root, kAccountIndexPath, decodeAccountIdxRec);
}
RecordFileRead<AccountTradeRec> ReadTradeFile(const DataRoot& root, int fileNo) {
  return readFile<AccountTradeRec, kAccountTradeRecSize>(root, TradeFilePath(fileNo), decodeAccountTradeRec);
}
RecordFileRead<HoldingRec> ReadHoldingFile(const DataRoot& root, int fileNo) {
  return readFile<HoldingRec, kHoldingRecSize>(root, HoldingFilePath(fileNo), decodeHoldingRec);
}
RecordFileRead<ProfitRec> ReadProfitFile(const DataRoot& root, int fileNo) {
  return readFile<ProfitRec, kProfitRecSize>(root, ProfitFilePath(fileNo), decodeProfitRec);
}

std::vector<std::byte> EncodeTradeFile(std::span<const AccountTradeRec> recs) {
  return encodeFile<AccountTradeRec, kAccountTradeRecSize>(recs, encodeAccountTradeRec);
}
std::vector<std::byte> EncodeHoldingFile(std::span<const HoldingRec> recs) {
  return encodeFile<HoldingRec, kHoldingRecSize>(recs, encodeHoldingRec);
}
std::vector<std::byte> EncodeProfitFile(std::span<const ProfitRec> recs) {
  return encodeFile<ProfitRec, kProfitRecSize>(recs, encodeProfitRec);
}

// The scan is bounded by the field, so text that fills it to the last byte comes back whole.
std::string FieldText(std::span<const char> field) {
  std::size_t n = 0;
  while (n < field.size() && field[n] != '\0') ++n;
  return std::string(field.data(), n);
}

// The text is copied into `cut` before the field is cleared, so `gbk` may point into the same
// field. Clearing it all removes the rest of a longer former text. A limit of 8 on a nine-byte
// name keeps its last byte NUL.
void SetField(std::span<char> field, std::string_view gbk, std::size_t limit) {
  const std::string cut = GbkCut(gbk, std::min(limit, field.size()));
  std::fill(field.begin(), field.end(), '\0');
  std::memcpy(field.data(), cut.data(), cut.size());
}

namespace {
std::string withoutTrailingBlanks(std::string t) {
  const std::size_t last = t.find_last_not_of(' ');
  // Text of blanks alone, or empty text, has no last non-blank and becomes empty.
  t.resize(last == std::string::npos ? 0 : last + 1);
  return t;
}
}  // namespace

std::string IndexNumber(const AccountIdxRec& r) {
  return withoutTrailingBlanks(FieldText(std::span<const char>(r.Number).first(kAccountNumberLookup)));
}

// This looks at all five bytes, not at what PlainPassword returns: a field of blanks counts as
// holding a password, though its text is empty.
bool HasPlainPassword(const AccountIdxRec& r) {
  for (char c : r.Password)
    if (c != '\0') return true;
  return false;
}

std::string PlainPassword(const AccountIdxRec& r) {
  return withoutTrailingBlanks(FieldText(std::span<const char>(r.Password).first(4)));
}

// A NUL is not a digit, so a shorter code such as "0001" gives no key. A seventh byte is not
// looked at: "6000001" gives "600000". The cash code "111111" passes too, so the key alone doesn't
// tell cash from a security.
std::string SecurityKey(std::span<const char> codeField) {
  if (codeField.size() < 6) return {};
  for (std::size_t i = 0; i < 6; ++i)
    if (codeField[i] < '0' || codeField[i] > '9') return {};
  return std::string(codeField.data(), 6);
}

}  // namespace velmo::accounts

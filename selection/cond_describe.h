#pragma once
// FrmSele.addsele: the one-line description of a chosen condition, as the
// chosen-condition list List2 shows it and the slot's text keeps it, e.g.
// "股价连续 5日位于 10日均线的上方(日K线)".
//
// One template per condition type 0..59 and 124..143 and one for the 64
// hexagram items, filled with the slot's parameters in four number forms and
// its option words, then the period in brackets.  Besides the text, the
// routine puts two fields of the slot into the form the run needs: the
// day-data types (35..44, 48, 140, 142, 143) get period 0, and type 137's P1
// is folded into 1 or 2.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "selection/cond_catalogue.h"
#include "store/cond_rec.h"

namespace velmo::selection {

// The period list Combo1, by index (CondRec::Period).
inline constexpr std::array<std::string_view, store::kCondPeriodCount> kSelPeriodNames = {
    "日K线",     "周K线",     "月K线",     "5分钟K线",  "10分钟K线", "15分钟K线", "30分钟K线",
    "45分钟K线", "60分钟K线", "2小时K线", "2日K线",    "3日K线",    "季K线",     "年K线",
};

// The number forms of a 16-bit parameter.
// Plain: a blank before a value of 0 or more, "-" before a negative one (" 5",
// " 0", "-8").
std::string NumPlain(int v);
// Trimmed: plain without the blank ("13").
std::string NumTrimmed(int v);
// Hundredths: v / 100 without trailing zeros, the integer part left out when
// it is 0 and a fraction follows (300 " 3", 305 " 3.05", 50 " .5", -25 "-.25").
std::string NumHundredths(int v);
// Money: v / 100 with two decimals and a digit before the point (40 "0.40",
// -5 "-0.05").
std::string NumMoney(int v);

// The widest stored text: 60 bytes of GBK on file.
inline constexpr std::size_t kCondTextBytes = 60;

// The text a slot keeps of `line`: its first 60 characters, cut further at a
// whole character so it fits 60 GBK bytes, without trailing blanks (the
// file's padding), so it reads back from the file as stored.
std::string StoredCondText(std::string_view line);

// Describes `slot` (its type, parameters, options and period): returns the
// whole line for List2 and stores StoredCondText of it in slot.Text; for the
// day-data types sets slot.Period to 0 first, for type 137 folds P1.  A
// hexagram number (P4) outside 0..64 gives the period suffix alone; one
// without a table entry names the hexagram by four blanks.  A period outside
// 0..13 gives "()".  A type outside 0..143 (a damaged set) gives a line naming
// the bad type and leaves the slot as it was, so List2 keeps one line per
// slot; the run refuses such a list.
std::string addsele(store::CondRec& slot, std::span<const HexagramItem> hexagrams);

}  // namespace velmo::selection

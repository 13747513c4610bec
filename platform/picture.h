#pragma once
// Number pictures of the displayed numbers, one formatter for every window:
//   "0"  a digit always printed        "#"  a digit printed only when significant
//   "."  the decimal point             "%"  multiplies by 100, printed in place
//   a leading "+" and every other character are printed unchanged.
// The integer part prints all its digits; there is no thousands separator.  The
// value is shown to the picture's last decimal place, halves away from zero; a
// negative value gets a leading "-".  A picture of "#" digits only prints
// nothing for a value that comes to 0.
#include <string>
#include <string_view>

namespace velmo {

std::string FormatPicture(double value, std::string_view picture);

// The same for a Single (a value computed or stored in single precision): the
// value is the decimal number the Single stands for, its shortest decimal form
// that reads back as the same Single, so a Single half such as 0.00125f under
// "#0.00%" goes away from zero (0.13%) although its binary value lies just
// below the half.  (A separate name, so that integer arguments of
// FormatPicture stay unambiguous.)
std::string FormatPictureSingle(float value, std::string_view picture);

// The leading number of typed text, as VB's Val: blanks skipped, an optional
// sign, digits with one decimal point and an optional exponent; anything after
// it is ignored; no number at all gives 0.
double ParseLeadingNumber(std::string_view text);

}  // namespace velmo

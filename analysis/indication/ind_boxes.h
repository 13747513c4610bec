#pragma once
// The indication dialog's six parameter boxes over the rules it edits.  Each
// box is a text and a scroll bar bound to one field of the chosen rule:
//
//   box  field      scroll bar  text read as
//   1-4  P1..P4     0..32767    a whole number (halves to even), 1 or more
//   5    BuyLevel   0..1000     a float, 0 or more
//   6    SellLevel  0..1000     a float, 0 or more
//
// The dialog edits a working copy of the rule table (IndEdit::Rules); only
// its confirm writes it back (indication.h), so a redraw or a selection run
// never sees half-made edits and its abandon has nothing to undo.
//
// SetBoxText and SetBoxScroll are the controls' setters: they change the box
// and run its handler only when the value really changes, so the text and
// the scroll bar answer each other at most once round.  A value the field
// cannot take (a period below 1, a level below 0, a value at or above the
// bar's maximum) is not stored, and the box shows the stored value again.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/ind_rule.h"

namespace velmo::analysis {

inline constexpr int kIndBoxCount = 6;

struct IndBox {
  std::string Text;
  int Scroll = 0;
  bool Visible = false;
  double Left = 0, Top = 0;  // in Pic1, its scale
};

struct IndEdit {
  std::vector<store::IndRule> Rules;  // the working copy, entries 0..RuleLast in use
  int RuleLast = -1;
  // The rule the boxes edit; kept from one opening to the next.
  std::int16_t ChosenRule = 0;
  std::array<IndBox, kIndBoxCount> Boxes{};  // boxes 1..6 at 0..5
};

// The scroll bar's maximum of box n (1..6).
int IndBoxMax(int n);

// The field's text as the scroll handler writes it: empty for 0 or less,
// else its decimal digits without a leading blank.
std::string IndFieldText(double v);

// The rule the boxes edit, or nullptr when ChosenRule names none.
store::IndRule* ChosenIndRule(IndEdit& e);
// Field n (1..6) of a rule.
double IndField(const store::IndRule& r, int n);

// The controls' setters (typing, a scroll step, or the program).
void SetBoxText(IndEdit& e, int n, std::string text);
void SetBoxScroll(IndEdit& e, int n, int value);

// The change handlers of box n.
void Text_Change(IndEdit& e, int n);
void VSc_Change(IndEdit& e, int n);

// Shows box n at (left, top) with the chosen rule's field: its text with a
// blank before a value that is not negative, its bar at the whole number
// when that lies in range.  Showing writes nothing into the rule.
void ShowBox(IndEdit& e, int n, double left, double top);
void HideBoxes(IndEdit& e);

}  // namespace velmo::analysis

#pragma once
// A date box holds a whole date that the user replaces rather than edits: a
// box prefilled with a default date, or with the date last asked for, would
// otherwise take the typed digits after its own.  Made a date box, it selects
// its text whenever it takes the focus (by Tab, by a click or from the
// program), so typing replaces it; what was typed into it before the focus
// came (keys typed while its window opened) stays as typed.
class QLineEdit;

namespace velmo {

void MakeDateBox(QLineEdit& box);

}  // namespace velmo

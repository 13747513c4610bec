#pragma once
// Between the two keepers of typed keys: the one of the windows that open
// (type_ahead.cpp) takes some keys before any other event filter sees them,
// and tells the one of modal boxes on an X display (type_ahead_x11.cpp),
// which follows what the toolkit has delivered.
class QEvent;

namespace velmo {

// A key or click the program has seen.
void TypedKeySeen(const QEvent& event);

}  // namespace velmo

/*
 * Hands the focus back through exactly one of two callbacks, chosen by the active view's number.
 */
#include "multistock/strip_focus.h"

#include "store/window_state.h"

namespace velmo::multistock {

void StripFocus(int activeView, const std::function<void(int)>& before, const std::function<void()>& focusView) {
  if (activeView == store::ActiveViewOf::kMultiStock) focusView();
  else before(activeView);
}

}  // namespace velmo::multistock

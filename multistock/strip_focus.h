#pragma once
// The status strip gives the focus back to the window in front: to the
// multi-stock view while it is (ActiveView kMultiStock), else to whichever
// window the step before serves.
#include <functional>

namespace velmo::multistock {

void StripFocus(int activeView, const std::function<void(int activeView)>& before,
                const std::function<void()>& focusView);

}  // namespace velmo::multistock

#pragma once
// Whether a hook has been connected: every hook struct gives its members a
// do-nothing default, and a neighbour that connects one puts another callable
// there.  The menus ask it to show an item disabled while what it opens is
// not there, and the hook census asks it of every hook.
#include <functional>

namespace velmo {

// `hook` against `fresh`, the same member of a freshly made struct.
template <class Fn>
bool IsConnected(const std::function<Fn>& hook, const std::function<Fn>& fresh) {
  return hook && hook.target_type() != fresh.target_type();
}

}  // namespace velmo

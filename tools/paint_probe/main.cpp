// velmo-paint-probe: waits until an X window shows a painted picture and
// exits, so that a script can time a start to the first painted quote window
// (a mapped window may still be one flat colour for a while).
//
//   velmo-paint-probe <window id> [timeout seconds]
//
// "Painted" is at least 8 distinct pixel values on a grid of every 4th pixel
// of every 4th row: a flat background has one, the quote table's texts and
// lines many.  Exit status 0 once painted, 1 at the timeout or when the
// window is gone, 2 for bad arguments.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

namespace {

int ErrorsQuietly(Display*, XErrorEvent*) { return 0; }

bool Painted(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
  XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                          ZPixmap);
  if (!img) return false;
  std::set<unsigned long> seen;
  for (int y = 0; y < a.height && seen.size() < 8; y += 4)
    for (int x = 0; x < a.width && seen.size() < 8; x += 4) seen.insert(XGetPixel(img, x, y));
  XDestroyImage(img);
  return seen.size() >= 8;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: velmo-paint-probe <window id> [timeout seconds]\n");
    return 2;
  }
  const Window w = std::strtoul(argv[1], nullptr, 0);
  const double timeout = argc > 2 ? std::atof(argv[2]) : 10.0;
  Display* d = XOpenDisplay(nullptr);
  if (!d || w == 0) return 2;
  XSetErrorHandler(ErrorsQuietly);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
  while (std::chrono::steady_clock::now() < end) {
    if (Painted(d, w)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return 1;
}

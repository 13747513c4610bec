#include "platform/forms/display_guard.h"

#include <QString>
#include <QtGlobal>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace velmo {

namespace {

struct Held {
  QtMsgType type;
  std::string category, text;
};

const char* gProgram = "";
QtMessageHandler gEarlier = nullptr;
std::vector<Held>* gHeld = nullptr;
// The libraries under the toolkit (the X client library) write their own
// lines straight to the error stream, the server's reason for a refused
// connection among them: while the guard stands, descriptor 2 is a file in
// memory, and gStderr the real error stream.
int gStderr = -1;
int gCaptured = -1;

void writeAll(int fd, const char* text, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Descriptor 2 into memory; the real one kept.  Without a memory file the
// libraries' lines go out as they come.
void captureStderr() {
  std::fflush(stderr);
  gCaptured = ::memfd_create("velmo-display-guard", MFD_CLOEXEC);
  if (gCaptured < 0) return;
  gStderr = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
  if (gStderr < 0 || ::dup2(gCaptured, 2) < 0) {
    if (gStderr >= 0) ::close(gStderr);
    ::close(gCaptured);
    gStderr = gCaptured = -1;
  }
}

// The real descriptor 2 back, with what was written to it meanwhile.
void releaseStderr() {
  if (gCaptured < 0) return;
  std::fflush(stderr);
  ::dup2(gStderr, 2);
  ::close(gStderr);
  gStderr = -1;
  char buf[4096];
  for (off_t at = 0;;) {
    const ssize_t r = ::pread(gCaptured, buf, sizeof buf, at);
    if (r <= 0) break;
    writeAll(2, buf, static_cast<std::size_t>(r));
    at += r;
  }
  ::close(gCaptured);
  gCaptured = -1;
}

// The display the platform plugin was to open, as the user set it.
std::string DisplayName() {
  const std::string platform = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
  const auto env = [](const char* name) {
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? std::string() : v.toStdString();
  };
  if (platform.rfind("wayland", 0) == 0) {
    const std::string w = env("WAYLAND_DISPLAY");
    return w.empty() ? "of WAYLAND_DISPLAY (not set)" : w;
  }
  if (!platform.empty() && platform.rfind("xcb", 0) != 0) return "of the platform " + platform;
  const std::string x = env("DISPLAY");
  return x.empty() ? "of DISPLAY (not set)" : x;
}

void HoldOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    // Our one line alone: neither the toolkit's nor its libraries' (an X
    // server's "Authorization required, ..." and the empty line after it).
    const std::string line = std::string(gProgram) + ": cannot open the display " + DisplayName() + "\n";
    writeAll(gStderr >= 0 ? gStderr : 2, line.data(), line.size());
    std::_Exit(1);
  }
  if (gHeld) gHeld->push_back({type, context.category ? context.category : "", message.toStdString()});
}

}  // namespace

StartupDisplayGuard::StartupDisplayGuard(const char* program) {
  gProgram = program;
  gHeld = new std::vector<Held>;
  captureStderr();
  gEarlier = qInstallMessageHandler(HoldOrEnd);
}

StartupDisplayGuard::~StartupDisplayGuard() {
  qInstallMessageHandler(gEarlier);
  releaseStderr();
  std::vector<Held>* held = gHeld;
  gHeld = nullptr;
  for (const Held& h : *held) {
    const QMessageLogContext context(nullptr, 0, nullptr, h.category.c_str());
    const QString text = QString::fromStdString(h.text);
    if (gEarlier)
      gEarlier(h.type, context, text);
    else
      std::fprintf(stderr, "%s\n", h.text.c_str());
  }
  delete held;
}

}  // namespace velmo

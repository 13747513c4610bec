#include "platform/forms/display_guard.h"

#include <QString>
#include <QtGlobal>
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
    std::fprintf(stderr, "%s: cannot open the display %s\n", gProgram, DisplayName().c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (gHeld) gHeld->push_back({type, context.category ? context.category : "", message.toStdString()});
}

}  // namespace

StartupDisplayGuard::StartupDisplayGuard(const char* program) {
  gProgram = program;
  gHeld = new std::vector<Held>;
  gEarlier = qInstallMessageHandler(HoldOrEnd);
}

StartupDisplayGuard::~StartupDisplayGuard() {
  qInstallMessageHandler(gEarlier);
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

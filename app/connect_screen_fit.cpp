// Every window the workstation shows stays wholly on the screen and above the
// status strip while the strip is up (platform/forms/screen_fit.h), and one
// without a minimise button is not minimised (platform/forms/minimise_guard.h).
#include <memory>

#include <QGuiApplication>
#include <QScreen>

#include "app/wiring.h"
#include "platform/forms/minimise_guard.h"
#include "platform/forms/screen_fit.h"
#include "receive/forms/vm_mform.h"

namespace velmo {
namespace {

void connectScreenFit(Wiring& w) {
  OnScreenKeeper& keeper = w.Keep(std::make_unique<OnScreenKeeper>([&w]() -> QRect {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    QRect area = screen->geometry();
    if (w.strip && w.strip->isVisible()) area.setBottom(std::min(area.bottom(), w.strip->frameGeometry().top() - 1));
    return area;
  }));
  if (w.strip) keeper.Exempt(w.strip);
  w.Keep(std::make_unique<MinimiseGuard>());
}

const bool registered = RegisterConnectStep({"screen_fit", ConnectOrder::kReceive + 1, connectScreenFit});

}  // namespace
}  // namespace velmo

// The account book: its window, which the chart's 资金管理 opens.  One window
// at a time; every opening starts afresh, with no account open.  Its holdings
// page follows the live quotes.
#include <QPointer>
#include <memory>

#include "accounts/forms/frm_tarn.h"
#include "app/wiring.h"
#include "platform/forms/type_ahead.h"

namespace velmo {
namespace {

struct AccountParts {
  QPointer<accounts::FrmTarn> window;
};

void connectAccounts(Wiring& w) {
  AccountParts& p = w.Keep(std::make_unique<AccountParts>());
  w.windows.Add("FrmTarn", "accounts", [&p, &w] {
    if (!p.window) {
      p.window = new accounts::FrmTarn(w.ws.Market, w.svc.root, w.svc.dialogs);
      p.window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Opened by F11 in the chart, the account number is typed at once.
    ShowInFront(*p.window);
  });
  // The holdings' valuation follows the live quotes, once per receive tick.
  w.receiveHooks.PacketsHandled = [&p](const store::Market&) {
    if (p.window) p.window->QuotesTaken();
  };
}

const bool registered = RegisterConnectStep({"accounts", ConnectOrder::kNeighbours, connectAccounts});

}  // namespace
}  // namespace velmo

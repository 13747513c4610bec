#include "quotes/forms/row_menu_qt.h"

#include <QAction>
#include <QMenu>
#include <QString>

#include "quotes/row_menu.h"

namespace velmo::quotes {

RowMenuQt::RowMenuQt(QMenu* mhqRight1, ViewState& v, const store::Market& m, const DataRoot& root,
                     Dialogs& dialogs, const QuoteViewHooks& view)
    : QObject(mhqRight1), menu_(mhqRight1), v_(v), m_(m), root_(root), dialogs_(dialogs), view_(view) {
  for (std::size_t i = 0; i < kRowMenuItems.size(); ++i) {
    const RowMenuItemInfo& info = kRowMenuItems[i];
    QAction* a = menu_->addAction(QString::fromUtf8(info.Caption.data(), static_cast<int>(info.Caption.size())));
    a->setObjectName(QString::fromUtf8(info.Name.data(), static_cast<int>(info.Name.size())));
    if (i < static_cast<std::size_t>(kOwnListCount)) {
      const int k = static_cast<int>(i);
      connect(a, &QAction::triggered, this, [this, k] { (void)MhqAddSel_Click(v_, m_, root_, k); });
    } else if (info.Name == "MhqDelBlk") {
      connect(a, &QAction::triggered, this, [this] {
        if (const Result<bool> r = MhqDelBlk_Click(v_, m_, root_, view_); !r) TellListWriteFailure(dialogs_, r.status());
      });
    } else {
      connect(a, &QAction::triggered, this, [this] {
        if (const Result<bool> r = MhqOutTxt_Click(v_, m_, root_, dialogs_); !r) TellListWriteFailure(dialogs_, r.status());
      });
    }
  }
}

void RowMenuQt::PopupRowMenu() { popper_(menu_); }

}  // namespace velmo::quotes

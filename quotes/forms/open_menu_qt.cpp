/*
 * Builds the submenus of the open menu, binds their entries to handlers and keeps the block
 * submenu in step with the block list. The constructor makes the fixed entries and AddCommands
 * gives them rows in the command table. ConnectHooks lets the quote view refresh the block entries
 * and pop up two of the submenus on their own. A block choice needs two things: the number in the
 * entry's name and the list kind that PopupBlockMenu stored.
 */
#include "quotes/forms/open_menu_qt.h"

#include <QAction>
#include <QMenu>
#include <QString>

#include <cstdlib>
#include <string>

namespace velmo::quotes {

namespace {

QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())); }

// A caption shown as stored: "&" is no mnemonic.
std::string Literal(const std::string& utf8) {
  std::string shown;
  // "A&B" becomes "A&&B", which Qt shows as "A&B". Going byte by byte is enough, as no byte of a
  // longer UTF-8 character equals "&".
  for (char c : utf8) {
    if (c == '&') shown += '&';
    shown += c;
  }
  return shown;
}

QMenu* AddSubmenu(QMenu* parent, const char* name, std::string_view caption, bool shown) {
  QMenu* sub = parent->addMenu(Text(caption));
  sub->setObjectName(name);
  sub->menuAction()->setObjectName(name);
  // This hides only the entry in the parent menu; the submenu can still be popped up by itself, as
  // PopupBlockMenu does with openBK_.
  sub->menuAction()->setVisible(shown);
  return sub;
}

}  // namespace

OpenMenuQt::OpenMenuQt(QMenu* mhqOpen, CommandMenus& menus, ViewState& v, const store::Market& m,
                       const DataRoot& root, const QuoteViewHooks& view, const ReportHooks& reports,
                       OpenMenuHooks hooks)
    : QObject(mhqOpen),
      menus_(menus),
      v_(v),
      m_(m),
      root_(root),
      view_(view),
      reports_(reports),
      hooks_(std::move(hooks)) {
  if (mhqOpen->objectName().isEmpty()) mhqOpen->setObjectName("Mhq_Open");

  menus.Add(mhqOpen, "MhqOpenSelect", "选择分析股票");

  openLB_ = AddSubmenu(mhqOpen, "MhqOpenLB", "选择行情类别", true);
  for (const OpenListItemInfo& info : kOpenListItems) menus.Add(openLB_, info.Name, info.Caption);

  menus.Add(mhqOpen, "MhqIns", "市场概况(Ins)");

  openBK_ = AddSubmenu(mhqOpen, "MhqOpenBK", "选择坂块类别", false);
  blockItem0_ = openBK_->addAction(Text("自选股"));  // the design item: does nothing
  blockItem0_->setObjectName("MhqOpenBKB0");

  right1_ = AddSubmenu(mhqOpen, "MhqRight1", "行情右键功能", false);

  sltRight_ = AddSubmenu(mhqOpen, "MhqSltRight", "自选右键功能", true);
  // Names count from 1 and the list index from 0: MhqSlt1 stands for k = 0, here and in
  // AddCommands.
  for (int k = 0; k < kOwnListCount; ++k)
    menus.Add(sltRight_, "MhqSlt" + std::to_string(k + 1), kOwnListCaptions[static_cast<std::size_t>(k)]);

  stock_ = AddSubmenu(mhqOpen, "MhqStock", "市场类别设定", false);
}

void OpenMenuQt::AddCommands(CommandTable& table, std::string_view owner) {
  table.Add("MhqOpenSelect", owner, {.Run = [this] { MhqOpenSelect_Click(hooks_); }});
  for (const OpenListItemInfo& info : kOpenListItems)
    table.Add(info.Name, owner, {.Run = [this, item = info.Item] { MhqOpenLB_Click(item, v_, m_, root_, view_); }});
  // The overview's figures come with the market reports, which connect after
  // this window: the item is asked each time the menu opens.
  table.Add("MhqIns", owner,
            {.Run = [this] { MhqIns_Click(reports_); }, .Enabled = [this] { return OverviewAvailable(reports_); }});
  // One row serves every block entry, so a rebuilt submenu needs no new rows. The digits after the
  // prefix are the block's number: "MhqOpenBKB12" gives 12. Item 0, or a name without digits,
  // gives 0 and does nothing.
  table.AddFamily("MhqOpenBKB", owner, [this](std::string_view item) {
    const int i = std::atoi(std::string(item.substr(std::string_view("MhqOpenBKB").size())).c_str());
    if (i >= 1) (void)MhqOpenBKB_Click(blockMenu_, i, blockMenuKind_, v_, m_, root_, view_);
  });
  for (int k = 0; k < kOwnListCount; ++k)
    table.Add("MhqSlt" + std::to_string(k + 1), owner, {.Run = [this, k] { MhqSlt_Click(k, v_, m_, root_, view_); }});
  menus_.ShowMarks();
}

void OpenMenuQt::LoadBlockMenuItems() {
  LoadBlockMenu(blockMenu_, root_);
  RebuildBlockItems();
  loaded_ = true;
}

void OpenMenuQt::RefreshBlockMenu() {
  if (!loaded_) return LoadBlockMenuItems();  // the first call is the window's load
  // The qualifier is needed: inside the class the plain name means this method, not the free
  // function. The entries are remade only when that function returns true.
  if (quotes::RefreshBlockMenu(blockMenu_, root_)) RebuildBlockItems();
}

void OpenMenuQt::RebuildBlockItems() {
  blockItem0_->setVisible(true);
  // actions() returns a copy of the list, so removing entries does not upset the loop.
  for (QAction* a : openBK_->actions())
    if (a != blockItem0_) {
      openBK_->removeAction(a);
      delete a;  // never rebuilt from one of its own items' handlers
    }
  for (int i = 1; i <= blockMenu_.BlockCount; ++i)
    menus_.Add(openBK_, "MhqOpenBKB" + std::to_string(i), Literal(blockMenu_.Caption(i)));
  // With a BlockCount of 0 this leaves the submenu without a visible entry.
  blockItem0_->setVisible(false);
}

void OpenMenuQt::PopupOwnListMenu() { popper_(sltRight_); }

void OpenMenuQt::PopupBlockMenu(int listKind) {
  // Stored before the menu shows, because the chosen entry's handler reads it and may run before
  // popper_ returns.
  blockMenuKind_ = listKind;
  popper_(openBK_);
}

void OpenMenuQt::ConnectHooks(QuoteViewHooks& hooks) {
  hooks.RefreshBlockMenu = [this] { RefreshBlockMenu(); };
  hooks.PopupOwnListMenu = [this] { PopupOwnListMenu(); };
  hooks.PopupBlockMenu = [this](int listKind) { PopupBlockMenu(listKind); };
}

}  // namespace velmo::quotes

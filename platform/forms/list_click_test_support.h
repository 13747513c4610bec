#pragma once
// For the window tests: a row of a real list chosen as the user chooses it,
// with a mouse click on the row (scrolled into view first).
#include <QListWidget>
#include <QTest>

namespace velmo::testing_support {

// True when the click made `row` the list's current row.
inline bool ClickListRow(QListWidget& list, int row) {
  QListWidgetItem* item = list.item(row);
  if (item == nullptr) return false;
  list.scrollToItem(item);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
  return list.currentRow() == row;
}

}  // namespace velmo::testing_support

#pragma once
// HandlerTable: the subsystems' handlers of one window event (a key, a
// toolbar button), asked in turn until one takes the event.  Each subsystem
// adds its row from its connect step (app/connect_<x>.cpp); the window runs
// the table, so no handler wraps another and passes the event on:
//
//   host.Keys.Add("minute", [&p](int key, int shift) { return p.KeyDown(key, shift); });
//
// Rows are asked newest first: a row added by a later connect step sees the
// event before the rows of the steps before it (the day-job guard, added
// last, turns every event away while a job runs).  A row answers true when it
// took the event; nothing is asked after it.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmo {

template <class... Args>
class HandlerTable {
 public:
  using Handler = std::function<bool(Args...)>;
  struct Row {
    std::string Owner;  // the subsystem whose connect step added it
  };

  void Add(std::string_view owner, Handler handler) {
    rows_.push_back({Row{std::string(owner)}, std::move(handler)});
  }

  // Asks the rows, newest first; true when one took the event.
  bool Run(Args... args) const {
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it)
      if (it->handler && it->handler(args...)) return true;
    return false;
  }

  // The rows in the order they are asked.
  std::vector<Row> Rows() const {
    std::vector<Row> rows;
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) rows.push_back(it->row);
    return rows;
  }

 private:
  struct Entry {
    Row row;
    Handler handler;
  };
  std::vector<Entry> rows_;
};

// A key: the virtual-key code and the shift mask (platform/vkeys.h).
using KeyTable = HandlerTable<int, int>;
// A toolbar button: its number.
using ButtonTable = HandlerTable<int>;

}  // namespace velmo

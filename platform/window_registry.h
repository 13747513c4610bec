#pragma once
// WindowRegistry: the windows of the subsystems by form name ("FrmMag1",
// "FrmSele", "FrmDgpk", ...), one for the whole program, which the chart's
// and the quote window's menus ask.  A subsystem that builds a window adds it
// from its connect step:
//
//   windows.Add("FrmMag1", "formula", [&p] { p.OpenManager(); });
//
// An item that opens a form is shown disabled while the form has no row, and
// opening a form without one does nothing and answers false.  A second row
// for a form is refused and noted, as CommandTable does.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

class WindowRegistry {
 public:
  struct Row {
    std::string Form;
    std::string Owner;
  };

  bool Add(std::string_view form, std::string_view owner, std::function<void()> open);
  // Whether `form` is there to open.
  bool Exists(std::string_view form) const;
  // Shows `form`; false when it has no row.
  bool Open(std::string_view form) const;

  std::vector<Row> Rows() const;
  const std::vector<std::string>& Refused() const { return refused_; }

 private:
  struct Entry {
    Row row;
    std::function<void()> open;
  };
  const Entry* Lookup(std::string_view form) const;
  std::vector<Entry> entries_;
  std::vector<std::string> refused_;
};

}  // namespace velmo

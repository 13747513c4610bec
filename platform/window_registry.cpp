/*
 * Rows are kept in the order they were added and found by a linear, case-sensitive match on the
 * form name, so the first window added for a form holds the name.
 */
#include "platform/window_registry.h"

namespace velmo {

const WindowRegistry::Entry* WindowRegistry::Lookup(std::string_view form) const {
  for (const Entry& e : entries_)
    if (e.row.Form == form) return &e;
  return nullptr;
}

bool WindowRegistry::Add(std::string_view form, std::string_view owner, std::function<void()> open) {
  if (Lookup(form) != nullptr) {
    refused_.push_back(std::string(form) + " (" + std::string(owner) + ")");
    return false;
  }
  entries_.push_back({{std::string(form), std::string(owner)}, std::move(open)});
  return true;
}

bool WindowRegistry::Exists(std::string_view form) const { return Lookup(form) != nullptr; }

bool WindowRegistry::Open(std::string_view form) const {
  const Entry* e = Lookup(form);
  if (e == nullptr) return false;
  // A row added with an empty function still counts as there: nothing is called, yet the answer is
  // true.
  if (e->open) e->open();
  return true;
}

std::vector<WindowRegistry::Row> WindowRegistry::Rows() const {
  std::vector<Row> rows;
  rows.reserve(entries_.size());
  for (const Entry& e : entries_) rows.push_back(e.row);
  return rows;
}

}  // namespace velmo

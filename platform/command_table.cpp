/*
 * Keeps menu handlers in one list, in the order they were added, and finds them by item name.
 * Running an item, reading its marks and naming its owner share one lookup. Adding compares a name
 * only with rows of its own sort, so a single item and a family never refuse each other.
 */
#include "platform/command_table.h"

#include <cctype>

namespace velmo {

namespace {

// "KmPop(3)" belongs to the family "KmPop(": the prefix, then digits and any
// closing bracket.
bool InFamily(std::string_view item, std::string_view prefix) {
  if (!item.starts_with(prefix) || item.size() == prefix.size()) return false;
  std::string_view rest = item.substr(prefix.size());
  if (rest.ends_with(')')) rest.remove_suffix(1);
  // "KmPop()" passes the size check above, but nothing is left once its bracket is cut off.
  if (rest.empty()) return false;
  for (char c : rest)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

// Two passes let an exact name win even when its family was added first; between families that
// both match, the earlier one wins. The pointer leads into entries_, so adding a row may
// invalidate it.
const CommandTable::Entry* CommandTable::Lookup(std::string_view item) const {
  for (const Entry& e : entries_)
    if (!e.row.Family && e.row.Item == item) return &e;
  for (const Entry& e : entries_)
    if (e.row.Family && InFamily(item, e.row.Item)) return &e;
  return nullptr;
}

bool CommandTable::Add(std::string_view item, std::string_view owner, Command command) {
  for (const Entry& e : entries_) {
    if (!e.row.Family && e.row.Item == item) {
      refused_.push_back(std::string(item) + " (" + std::string(owner) + ")");
      return false;
    }
  }
  entries_.push_back({{std::string(item), std::string(owner), false}, std::move(command), {}});
  return true;
}

bool CommandTable::AddFamily(std::string_view prefix, std::string_view owner,
                             std::function<void(std::string_view item)> run) {
  for (const Entry& e : entries_) {
    if (e.row.Family && e.row.Item == prefix) {
      refused_.push_back(std::string(prefix) + " (" + std::string(owner) + ")");
      return false;
    }
  }
  entries_.push_back({{std::string(prefix), std::string(owner), true}, {}, std::move(run)});
  return true;
}

void CommandTable::AddEach(const std::vector<std::string_view>& items, std::string_view owner,
                           const std::function<void(std::string_view item)>& run) {
  // The closure keeps the view, not a copy of the text, so the characters behind each item must
  // outlive the row, as string literals do.
  for (std::string_view item : items) Add(item, owner, {.Run = [run, item] { run(item); }});
}

bool CommandTable::Run(std::string_view item) const {
  if (busy_ && busy_()) return false;
  const Entry* e = Lookup(item);
  if (e == nullptr) return false;
  if (e->row.Family) {
    if (e->family) e->family(item);
  } else if (e->command.Run) {
    e->command.Run();
  }
  // True means that a row was found, even if its callable is empty and nothing ran.
  return true;
}

const Command* CommandTable::Find(std::string_view item) const {
  const Entry* e = Lookup(item);
  // A family gives nullptr here, so Checked and Enabled have no answer for its items.
  return e != nullptr && !e->row.Family ? &e->command : nullptr;
}

std::optional<bool> CommandTable::Checked(std::string_view item) const {
  const Command* c = Find(item);
  return c != nullptr && c->Checked ? std::optional<bool>(c->Checked()) : std::nullopt;
}

std::optional<bool> CommandTable::Enabled(std::string_view item) const {
  const Command* c = Find(item);
  return c != nullptr && c->Enabled ? std::optional<bool>(c->Enabled()) : std::nullopt;
}

std::string_view CommandTable::Owner(std::string_view item) const {
  const Entry* e = Lookup(item);
  return e != nullptr ? std::string_view(e->row.Owner) : std::string_view{};
}

std::vector<CommandTable::Row> CommandTable::Rows() const {
  std::vector<Row> rows;
  rows.reserve(entries_.size());
  for (const Entry& e : entries_) rows.push_back(e.row);
  return rows;
}

}  // namespace velmo

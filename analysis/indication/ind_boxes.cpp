#include "analysis/indication/ind_boxes.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/picture.h"
#include "platform/rounding.h"

namespace velmo::analysis {

namespace {

bool IsLevel(int n) { return n >= 5; }
bool ValidBox(int n) { return n >= 1 && n <= kIndBoxCount; }
IndBox& Box(IndEdit& e, int n) { return e.Boxes[static_cast<std::size_t>(n - 1)]; }

// A Single's decimal text: whole numbers without a point, others with up to
// seven significant digits.
std::string NumberText(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[32];
  if (v == std::floor(v) && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%.7g", v);
  return buf;
}

void StoreField(store::IndRule& r, int n, double v) {
  if (n == 5)
    r.Param5 = static_cast<float>(v);
  else if (n == 6)
    r.Param6 = static_cast<float>(v);
  else
    r.Params[static_cast<std::size_t>(n - 1)] = static_cast<std::int16_t>(v);
}

// The scroll bar's place for a field value, or nothing outside its range.
bool BarPlace(int n, double v, int& place) {
  const double whole = RoundHalfEvenDouble(v);
  if (!(whole >= 0) || whole > IndBoxMax(n)) return false;
  place = static_cast<int>(whole);
  return true;
}

// A refused value: the box shows what the field holds.
void ShowStored(IndEdit& e, int n, const store::IndRule& r) { SetBoxText(e, n, IndFieldText(IndField(r, n))); }

}  // namespace

int IndBoxMax(int n) { return IsLevel(n) ? static_cast<int>(store::kIndLevelLimit) : 32767; }

std::string IndFieldText(double v) { return v > 0 ? NumberText(v) : std::string(); }

store::IndRule* ChosenIndRule(IndEdit& e) {
  const int i = e.ChosenRule;
  if (i < 0 || i > e.RuleLast || i >= static_cast<int>(e.Rules.size())) return nullptr;
  return &e.Rules[static_cast<std::size_t>(i)];
}

double IndField(const store::IndRule& r, int n) {
  if (n == 5) return r.Param5;
  if (n == 6) return r.Param6;
  if (n >= 1 && n <= 4) return r.Params[static_cast<std::size_t>(n - 1)];
  return 0;
}

void SetBoxText(IndEdit& e, int n, std::string text) {
  if (!ValidBox(n) || Box(e, n).Text == text) return;
  Box(e, n).Text = std::move(text);
  Text_Change(e, n);
}

void SetBoxScroll(IndEdit& e, int n, int value) {
  if (!ValidBox(n) || value < 0 || value > IndBoxMax(n) || Box(e, n).Scroll == value) return;
  Box(e, n).Scroll = value;
  VSc_Change(e, n);
}

void Text_Change(IndEdit& e, int n) {
  store::IndRule* r = ChosenIndRule(e);
  if (r == nullptr || !ValidBox(n)) return;
  const double v = ParseLeadingNumber(Box(e, n).Text);
  double stored = 0;
  if (IsLevel(n)) {
    // A level is kept as typed, fraction and all.
    if (!(v >= 0) || v >= IndBoxMax(n)) return ShowStored(e, n, *r);
    stored = static_cast<float>(v);
  } else {
    // A period is a whole number of bars, at least one.
    stored = RoundHalfEvenDouble(v);
    if (!(stored >= 1) || stored >= IndBoxMax(n)) return ShowStored(e, n, *r);
  }
  StoreField(*r, n, stored);
  if (int place = 0; BarPlace(n, stored, place)) SetBoxScroll(e, n, place);
}

void VSc_Change(IndEdit& e, int n) {
  store::IndRule* r = ChosenIndRule(e);
  if (r == nullptr || !ValidBox(n)) return;
  const int v = Box(e, n).Scroll;
  if (!IsLevel(n) && v < 1) {
    // No period of 0: the bar goes back to the stored one.
    if (int place = 0; BarPlace(n, IndField(*r, n), place)) SetBoxScroll(e, n, place);
    return;
  }
  StoreField(*r, n, v);
  SetBoxText(e, n, IndFieldText(v));
}

void ShowBox(IndEdit& e, int n, double left, double top) {
  if (!ValidBox(n)) return;
  IndBox& b = Box(e, n);
  b.Visible = true;
  b.Left = left;
  b.Top = top;
  const store::IndRule* r = ChosenIndRule(e);
  const double v = r ? IndField(*r, n) : 0;
  std::string text = NumberText(v);
  if (v >= 0) text.insert(text.begin(), ' ');
  b.Text = std::move(text);
  if (int place = 0; BarPlace(n, v, place)) b.Scroll = place;
}

void HideBoxes(IndEdit& e) {
  for (IndBox& b : e.Boxes) b.Visible = false;
}

}  // namespace velmo::analysis

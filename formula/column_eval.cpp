#include "formula/column_eval.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "formula/eval_internal.h"
#include "formula/evaluator.h"
#include "formula/window_run.h"

namespace velmo::formula::detail {

namespace {

// Within these the walk never reaches its own depth and work limits, so it
// gives the true values the columns give.
constexpr int kMaxVarChain = 8;     // variables nested in variables
constexpr int kMaxNesting = 200;    // brackets and calls nested
constexpr int kMaxRefNesting = 3;   // REF in REF: the walk keeps no values for them

enum class NodeKind : std::uint8_t { Number, Data, Var, Negate, Binary, Window, Ref, If };
// IF's relation between its first two parts (None: the first part alone).
enum class Rel : std::uint8_t { None, Gt, Ge, Lt, Le, Ne, Eq };

struct Node {
  NodeKind Kind = NodeKind::Number;
  char Op = 0;
  std::int16_t Fn = 0;
  float Value = 0.0f;
  std::int32_t Var = -1;
  std::int32_t A = -1, B = -1;
  std::int32_t N = 0;
  std::int32_t C = -1, D = -1;  // IF: A relation B, then C, else D
  Rel Relation = Rel::None;
  // The bars the node is evaluated at: exactly, from bar 0 on (Mask), and
  // their hull, below bar 0 too (L..H; empty when H < L).
  // L is never below 0: every bar before the data reads the same values
  // (data 0, variables 0), so a node's value at any bar below 0 is one
  // number, Below, and windows reaching there read it instead of a column.
  std::int32_t L = 0, H = -1;
  std::vector<std::uint8_t> Mask;
  std::vector<float> Col;  // values at L..H
  float Below = 0.0f;
};

struct Columns {
  FormulaState& fs;
  std::vector<Node> nodes;
  std::vector<std::int32_t> root;   // per variable: its node, -1 not reached, -2 being read
  std::vector<std::int32_t> order;  // reached variables, each after the ones it reads
  std::vector<std::pair<std::int32_t, std::int32_t>> keys;  // window arguments: "(" and ","
  std::int32_t t = 0;
  int chain = 0, nesting = 0, refNesting = 0;

  std::vector<std::vector<std::uint8_t>> demand;  // per variable: the bars it is evaluated at
  std::vector<float> padded;                       // a window's column behind its values before bar 0

  explicit Columns(FormulaState& s) : fs(s), root(static_cast<std::size_t>(s.VarCount), -1) {
    demand.resize(static_cast<std::size_t>(s.VarCount));
    for (auto& d : demand) d = TakeMask();
  }
  // The buffers go back for the next run.
  ~Columns() {
    for (Node& n : nodes) {
      fs.ColumnValues.push_back(std::move(n.Col));
      fs.ColumnMasks.push_back(std::move(n.Mask));
    }
    for (auto& d : demand) fs.ColumnMasks.push_back(std::move(d));
  }
  Columns(const Columns&) = delete;
  Columns& operator=(const Columns&) = delete;

  std::vector<std::uint8_t> TakeMask() {
    std::vector<std::uint8_t> m;
    if (!fs.ColumnMasks.empty()) {
      m = std::move(fs.ColumnMasks.back());
      fs.ColumnMasks.pop_back();
      m.clear();
    }
    return m;
  }

  struct Shape {
    NodeKind Kind = NodeKind::Number;
    char Op = 0;
    std::int16_t Fn = 0;
    float Value = 0.0f;
    std::int32_t Var = -1, A = -1, B = -1, N = 0, C = -1, D = -1;
    Rel Relation = Rel::None;
  };
  std::int32_t Add(const Shape& s) {
    Node& n = nodes.emplace_back();
    n.Mask = TakeMask();
    if (!fs.ColumnValues.empty()) {
      n.Col = std::move(fs.ColumnValues.back());
      fs.ColumnValues.pop_back();
      n.Col.clear();
    }
    n.Kind = s.Kind;
    n.Op = s.Op;
    n.Fn = s.Fn;
    n.Value = s.Value;
    n.Var = s.Var;
    n.A = s.A;
    n.B = s.B;
    n.N = s.N;
    n.C = s.C;
    n.D = s.D;
    n.Relation = s.Relation;
    return static_cast<std::int32_t>(nodes.size()) - 1;
  }
  // A statement that starts here and that the walk would read otherwise than
  // as a bare expression.
  bool DefinitionOrEmpty(std::int32_t at) const {
    if (IsOpAt(fs, at, ';')) return true;
    const char next = FirstAt(fs, at + 1);
    return TypeAt(fs, at) == kTokenName && (next == '=' || next == ':');
  }

  // One level of operators that join the operands of the level below, left
  // to right: "+" and "-" over terms, "*", "/" and "%" over signed operands.
  template <typename Below>
  std::int32_t Level(std::string_view ops, Below below) {
    std::int32_t a = below();
    while (a >= 0) {
      const char op = FirstAt(fs, t);
      if (op == 0 || ops.find(op) == std::string_view::npos) break;
      if (TypeAt(fs, t) != kTokenOp) return -1;  // another token the walk would read as one
      ++t;
      const std::int32_t b = below();
      if (b < 0) return -1;
      a = Add(Shape{.Kind = NodeKind::Binary, .Op = op, .A = a, .B = b});
    }
    return a;
  }
  std::int32_t Expression() {
    return Level("+-", [this] { return Level("*/%", [this] { return Unary(); }); });
  }

  std::int32_t Unary() {
    char sign = 0;
    if (IsOpAt(fs, t, '+') || IsOpAt(fs, t, '-')) sign = FirstAt(fs, t++);
    const std::int32_t p = Primary();
    if (p < 0 || sign != '-') return p;
    return Add(Shape{.Kind = NodeKind::Negate, .A = p});
  }

  std::int32_t Primary() {
    if (!IsOpAt(fs, t, '(')) return Atom();
    ++t;
    if (DefinitionOrEmpty(t) || ++nesting > kMaxNesting) return -1;
    const std::int32_t e = Expression();
    --nesting;
    if (e < 0 || !IsOpAt(fs, t, ')')) return -1;
    ++t;
    return e;
  }

  std::int32_t Atom() {
    const std::int16_t type = TypeAt(fs, t);
    if (type == kTokenNumber) return Add(Shape{.Kind = NodeKind::Number, .Value = fs.TokenNumber[static_cast<std::size_t>(t++)]});
    if (type == kTokenName) {
      const std::int32_t v = fs.TokenVar[static_cast<std::size_t>(t++)];
      if (v < 0) return Add(Shape{.Kind = NodeKind::Number, .Value = 0.0f});  // an unknown name reads 0
      if (!Variable(v)) return -1;
      return Add(Shape{.Kind = NodeKind::Var, .Var = v});
    }
    if (type < 1 || type >= kTokenName) return -1;
    if (IsDataName(type)) {
      ++t;
      return Add(Shape{.Kind = NodeKind::Data, .Fn = type});
    }
    if (type == Fn::MA || type == Fn::SUM || type == Fn::HHV || type == Fn::LLV || type == Fn::REF)
      return Window(type);
    if (type == Fn::IF) return If();
    return -1;
  }

  // A statement as a part of a call, ending on `end`, which is passed.
  std::int32_t Part(char end) {
    if (DefinitionOrEmpty(t)) return -1;
    const std::int32_t e = Expression();
    if (e < 0 || !IsOpAt(fs, t, end)) return -1;
    ++t;
    return e;
  }

  // IF(a relation b, then, else), the relation one of > >= < <= <> = or none.
  std::int32_t If() {
    ++t;
    if (!IsOpAt(fs, t, '(') || (nesting += 2) > kMaxNesting) return -1;
    ++t;
    Shape s{.Kind = NodeKind::If};
    s.A = Expression();
    if (s.A < 0 || TypeAt(fs, t) != kTokenOp) return -1;
    if (!IsOpAt(fs, t, ',')) {
      const char c1 = FirstAt(fs, t++);
      const char c2 = IsOpAt(fs, t, '=') ? '=' : (IsOpAt(fs, t, '>') ? '>' : 0);
      switch (c1) {
        case '>': s.Relation = c2 == '=' ? Rel::Ge : Rel::Gt; break;
        case '<': s.Relation = c2 == '=' ? Rel::Le : (c2 == '>' ? Rel::Ne : Rel::Lt); break;
        case '=': s.Relation = Rel::Eq; break;
        default: return -1;
      }
      if (s.Relation == Rel::Ge || s.Relation == Rel::Le || s.Relation == Rel::Ne) ++t;
      s.B = Part(',');
      if (s.B < 0) return -1;
    } else {
      ++t;
    }
    s.C = Part(',');
    if (s.C < 0) return -1;
    s.D = Part(')');
    if (s.D < 0) return -1;
    nesting -= 2;
    return Add(s);
  }

  // NAME(X, number)
  std::int32_t Window(std::int16_t fn) {
    ++t;
    if (!IsOpAt(fs, t, '(')) return -1;
    const std::int32_t open = t++;
    if (DefinitionOrEmpty(t) || (nesting += 2) > kMaxNesting) return -1;
    const bool ref = fn == Fn::REF;
    if (ref && ++refNesting > kMaxRefNesting) return -1;
    const std::int32_t x = Expression();
    nesting -= 2;
    if (ref) --refNesting;
    if (x < 0 || !IsOpAt(fs, t, ',')) return -1;
    const std::int32_t comma = t++;
    if (TypeAt(fs, t) != kTokenNumber || !IsOpAt(fs, t + 1, ')')) return -1;
    const float written = fs.TokenNumber[static_cast<std::size_t>(t)];
    const std::int32_t n = WindowLengthOf(written);
    t += 2;
    if (ref && n < 0) return -1;  // later bars: left to the walk
    if (ref && RefDistanceOf(written) != n) return -1;  // past every bar: left to the walk too
    if ((fn == Fn::HHV || fn == Fn::LLV) && n == 0) return -1;
    if (!ref) keys.emplace_back(open, comma);
    return Add(Shape{.Kind = ref ? NodeKind::Ref : NodeKind::Window, .Fn = fn, .A = x, .N = n});
  }

  // The definition of variable v, read once, the ones it reads first.
  bool Variable(std::int32_t v) {
    std::int32_t& r = root[static_cast<std::size_t>(v)];
    if (r >= 0) return true;
    if (r == -2 || chain >= kMaxVarChain) return false;
    r = -2;
    ++chain;
    const std::int32_t saved = t;
    t = fs.VarTable[static_cast<std::size_t>(v)].Start;
    const char def = FirstAt(fs, t + 1);
    std::int32_t e = -1;
    if (TypeAt(fs, t) == kTokenName && (def == ':' || def == '=')) {
      t += 2;
      e = Expression();
      const bool ends = t >= fs.TokenCount || IsOpAt(fs, t, ';') || DefinitionOrEmpty(t);
      if (!ends) e = -1;
    }
    t = saved;
    --chain;
    if (e < 0) return false;
    root[static_cast<std::size_t>(v)] = e;
    order.push_back(v);
    return true;
  }

  // ---- the bars each node is evaluated at, from the users down.

  bool Spread(std::int32_t id, std::vector<std::vector<std::uint8_t>>& demand) {
    Node& n = nodes[static_cast<std::size_t>(id)];
    const std::size_t bars = static_cast<std::size_t>(fs.ValueBars);
    // Child c evaluated at this node's bars, from `back` bars lower on (bars
    // below 0 read its Below).
    auto at = [&](std::int32_t c, std::int32_t back) -> Node& {
      Node& k = nodes[static_cast<std::size_t>(c)];
      k.L = std::max(n.L - back, 0);
      k.H = n.H;
      k.Mask.assign(n.Mask.begin(), n.Mask.end());
      return k;
    };
    switch (n.Kind) {
      case NodeKind::Number:
      case NodeKind::Data:
        return true;
      case NodeKind::Var: {
        std::vector<std::uint8_t>& d = demand[static_cast<std::size_t>(n.Var)];
        for (std::size_t j = 0; j < bars; ++j) d[j] |= n.Mask[j];
        return true;
      }
      case NodeKind::Negate:
        at(n.A, 0);
        return Spread(n.A, demand);
      case NodeKind::Binary:
        at(n.A, 0);
        at(n.B, 0);
        return Spread(n.A, demand) && Spread(n.B, demand);
      case NodeKind::If:
        for (std::int32_t c : {n.A, n.B, n.C, n.D})
          if (c >= 0) at(c, 0);
        return Spread(n.A, demand) && (n.B < 0 || Spread(n.B, demand)) && Spread(n.C, demand) &&
               Spread(n.D, demand);
      case NodeKind::Window: {
        if (n.N <= 1) {
          at(n.A, 0);
          return Spread(n.A, demand);
        }
        // Bar b reads X at b - N + 1 .. b.
        Node& x = at(n.A, n.N - 1);
        std::int32_t left = 0;
        for (std::size_t j = bars; j-- > 0;) {
          if (n.Mask[j]) left = n.N;
          x.Mask[j] = left > 0 ? 1 : 0;
          if (left > 0) --left;
        }
        return Spread(n.A, demand);
      }
      case NodeKind::Ref: {
        // Bar b reads X at b, then at b - N.
        Node& x = at(n.A, n.N);
        const auto shift = static_cast<std::size_t>(n.N);
        for (std::size_t j = shift; j < bars; ++j) x.Mask[j - shift] |= n.Mask[j];
        return Spread(n.A, demand);
      }
    }
    return false;
  }

  // ---- the values, from the leaves up.

  float DataAt(std::int16_t fn, std::int32_t bar) {
    const store::BarRec* r = BarAt(fs, bar);
    switch (fn) {
      case Fn::OPEN: return r ? r->Open : 0.0f;
      case Fn::HIGH: return r ? r->High : 0.0f;
      case Fn::LOW: return r ? r->Low : 0.0f;
      case Fn::CLOSE: return r ? r->Close : 0.0f;
      default:
        fs.CurBar = bar;
        return DataNameValue(fs, fn);
    }
  }

  // The value of a window over N bars that all read `x` (the same steps as
  // at any other bar).
  static float WindowOfOne(std::int16_t fn, std::int32_t N, float x) {
    if (fn == Fn::HHV || fn == Fn::LLV) return x;
    float sum = x;
    for (std::int32_t k = 1; k < N; ++k) sum += x;
    if (fn == Fn::SUM) return sum;
    return N == 0 ? 0.0f : (N < 0 ? x / static_cast<float>(N) : sum / static_cast<float>(N));
  }

  void Evaluate(std::int32_t id, const std::vector<std::int32_t>& varL) {
    Node& n = nodes[static_cast<std::size_t>(id)];
    const std::int32_t L = n.L;
    const auto size = static_cast<std::size_t>(n.H - n.L + 1);
    auto child = [&](std::int32_t c) -> const Node& {
      Evaluate(c, varL);
      return nodes[static_cast<std::size_t>(c)];
    };
    std::vector<float>& col = n.Col;  // the other nodes' columns never move this one
    col.assign(size, 0.0f);
    const std::int32_t N = n.N;
    const std::int16_t fn = n.Fn;
    switch (n.Kind) {
      case NodeKind::Number:
        std::fill(col.begin(), col.end(), n.Value);
        n.Below = n.Value;
        break;
      case NodeKind::Data:
        for (std::size_t i = 0; i < size; ++i) col[i] = DataAt(fn, L + static_cast<std::int32_t>(i));
        n.Below = 0.0f;
        break;
      case NodeKind::Var: {
        const Node& r = nodes[static_cast<std::size_t>(root[static_cast<std::size_t>(n.Var)])];
        const std::int32_t vl = varL[static_cast<std::size_t>(n.Var)];
        for (std::size_t i = 0; i < size; ++i) {
          const std::int32_t b = L + static_cast<std::int32_t>(i);
          if (b >= 0 && b < fs.ValueBars && b >= vl && b - vl < static_cast<std::int32_t>(r.Col.size()))
            col[i] = r.Col[static_cast<std::size_t>(b - vl)];
        }
        n.Below = 0.0f;
        break;
      }
      case NodeKind::Negate: {
        const Node& a = child(n.A);
        for (std::size_t i = 0; i < size; ++i) col[i] = -a.Col[i];
        n.Below = -a.Below;
        break;
      }
      case NodeKind::Binary: {
        const Node& na = child(n.A);
        const Node& nb = child(n.B);
        const std::vector<float>& a = na.Col;
        const std::vector<float>& b = nb.Col;
        switch (n.Op) {
          case '+': for (std::size_t i = 0; i < size; ++i) col[i] = a[i] + b[i]; break;
          case '-': for (std::size_t i = 0; i < size; ++i) col[i] = a[i] - b[i]; break;
          case '*': for (std::size_t i = 0; i < size; ++i) col[i] = a[i] * b[i]; break;
          default:
            for (std::size_t i = 0; i < size; ++i) {
              col[i] = a[i];
              ApplyBinaryOp(n.Op, col[i], b[i]);
            }
            break;
        }
        n.Below = na.Below;
        ApplyBinaryOp(n.Op, n.Below, nb.Below);
        break;
      }
      case NodeKind::Window: {
        const Node& c = child(n.A);
        const float below = c.Below;
        // The child's column, behind a run of Below where the windows reach
        // below bar 0; this node's i-th bar is at lead + i in it, and lead is
        // at least N - 1, so every window lies in it.
        const float* x = c.Col.data();
        std::size_t lead = static_cast<std::size_t>(L - c.L);
        const std::int32_t pad = std::max<std::int32_t>(c.L - (L - std::max(N - 1, 0)), 0);
        if (pad > 0) {
          padded.assign(static_cast<std::size_t>(pad), below);
          padded.insert(padded.end(), c.Col.begin(), c.Col.end());
          x = padded.data();
          lead += static_cast<std::size_t>(pad);
        }
        const auto higher = [](auto best, auto v) { return v > best ? v : best; };
        const auto lower = [](auto best, auto v) { return v < best ? v : best; };
        const auto add = [](auto sum, auto v) { return sum + v; };
        const float fN = static_cast<float>(N);
        const auto same = [](auto v) { return v; };
        const auto mean = [fN](auto sum) { return sum / fN; };
        if (fn == Fn::HHV) {
          WindowRun(x, lead, size, N, higher, same, col.data());
        } else if (fn == Fn::LLV) {
          WindowRun(x, lead, size, N, lower, same, col.data());
        } else if (fn == Fn::SUM) {
          WindowRun(x, lead, size, N, add, same, col.data());
        } else if (N >= 1) {
          WindowRun(x, lead, size, N, add, mean, col.data());
        } else {
          for (std::size_t i = 0; i < size; ++i) col[i] = N == 0 ? 0.0f : x[lead + i] / fN;
        }
        n.Below = WindowOfOne(fn, N, below);
        break;
      }
      case NodeKind::If: {
        // Every part is evaluated, in order, whichever is taken.
        const Node& na = child(n.A);
        const Node* nb = n.B >= 0 ? &child(n.B) : nullptr;  // none: no relation
        const Node& yes = child(n.C);
        const Node& no = child(n.D);
        auto holds = [&](float a, float b) {
          switch (n.Relation) {
            case Rel::None: return a != 0.0f;
            case Rel::Gt: return a > b;
            case Rel::Ge: return a >= b;
            case Rel::Lt: return a < b;
            case Rel::Le: return a <= b;
            case Rel::Ne: return a != b;
            case Rel::Eq: return a == b;
          }
          return false;
        };
        for (std::size_t i = 0; i < size; ++i)
          col[i] = holds(na.Col[i], nb ? nb->Col[i] : 0.0f) ? yes.Col[i] : no.Col[i];
        n.Below = holds(na.Below, nb ? nb->Below : 0.0f) ? yes.Below : no.Below;
        break;
      }
      case NodeKind::Ref: {
        const Node& c = child(n.A);  // read N bars lower
        for (std::size_t i = 0; i < size; ++i) {
          const std::int32_t b = L + static_cast<std::int32_t>(i) - N;
          col[i] = b >= 0 ? c.Col[static_cast<std::size_t>(b - c.L)] : c.Below;
        }
        n.Below = c.Below;
        break;
      }
    }
  }
};

}  // namespace

ColumnRun EvaluateColumns(FormulaState& fs, std::int32_t lo, std::int32_t hi) {
  if (lo < 0 || hi < lo || hi >= fs.ValueBars) return ColumnRun::NotColumns;
  Columns c(fs);
  for (std::int32_t v = 0; v < fs.VarCount; ++v) {
    if (fs.VarTable[static_cast<std::size_t>(v)].Kind != kKindOutput) continue;
    if (!c.Variable(v)) return ColumnRun::NotColumns;
  }
  if (c.order.empty()) return ColumnRun::NotColumns;

  // Where each variable is evaluated: the output lines at lo..hi, and where
  // their readers read them.
  const std::size_t bars = static_cast<std::size_t>(fs.ValueBars);
  std::vector<std::vector<std::uint8_t>>& demand = c.demand;
  for (std::int32_t v : c.order) demand[static_cast<std::size_t>(v)].assign(bars, 0);
  for (std::int32_t v : c.order)
    if (fs.VarTable[static_cast<std::size_t>(v)].Kind == kKindOutput)
      std::fill(demand[static_cast<std::size_t>(v)].begin() + lo, demand[static_cast<std::size_t>(v)].begin() + hi + 1, 1);
  std::vector<std::int32_t> varL(static_cast<std::size_t>(fs.VarCount), 0);
  for (auto it = c.order.rbegin(); it != c.order.rend(); ++it) {
    const std::vector<std::uint8_t>& d = demand[static_cast<std::size_t>(*it)];
    const auto first = std::find(d.begin(), d.end(), 1);
    if (first == d.end()) continue;
    const auto last = std::find(d.rbegin(), d.rend(), 1);
    Node& r = c.nodes[static_cast<std::size_t>(c.root[static_cast<std::size_t>(*it)])];
    r.L = static_cast<std::int32_t>(first - d.begin());
    r.H = static_cast<std::int32_t>(d.rend() - last) - 1;
    r.Mask = d;
    varL[static_cast<std::size_t>(*it)] = r.L;
    if (!c.Spread(c.root[static_cast<std::size_t>(*it)], demand)) return ColumnRun::NotColumns;
  }
  // What the run would read: every node's bars, a window's N times over.
  std::int64_t work = 0;
  for (const Node& n : c.nodes) {
    const std::int64_t size = std::max<std::int64_t>(std::int64_t{n.H} - n.L + 1, 0);
    work += n.Kind == NodeKind::Window ? size * std::max<std::int64_t>(n.N, 1) : size;
  }
  if (work > kColumnWorkLimit) return ColumnRun::TooMuchWork;

  // From here the formula is evaluated: the window keys as the walk makes
  // them, then the values.
  for (const auto& [open, comma] : c.keys) RegisterWindowKey(fs, open, comma);
  for (std::int32_t v : c.order) {
    const Node& r = c.nodes[static_cast<std::size_t>(c.root[static_cast<std::size_t>(v)])];
    if (r.H >= r.L) c.Evaluate(c.root[static_cast<std::size_t>(v)], varL);
  }
  for (std::int32_t v : c.order) {
    const Node& r = c.nodes[static_cast<std::size_t>(c.root[static_cast<std::size_t>(v)])];
    if (r.H < r.L) continue;
    const std::vector<std::uint8_t>& d = demand[static_cast<std::size_t>(v)];
    const std::size_t row = static_cast<std::size_t>(v) * bars;
    for (std::int32_t b = r.L; b <= r.H; ++b) {
      if (!d[static_cast<std::size_t>(b)]) continue;
      fs.ValueTable[row + static_cast<std::size_t>(b)] = r.Col[static_cast<std::size_t>(b - r.L)];
      fs.ValueState[row + static_cast<std::size_t>(b)] = 2;
    }
  }
  fs.CurBar = hi;
  return ColumnRun::Done;
}

}  // namespace velmo::formula::detail

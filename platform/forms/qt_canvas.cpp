#include "platform/forms/qt_canvas.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <QPainter>

#include "platform/forms/qt_colors.h"
#include "platform/forms/screen.h"
#include "platform/raster_circle.h"
#include "platform/utf8.h"

namespace velmo {

namespace {

using i64 = std::int64_t;

// A circle wider than this many pixels lies far beyond any screen; it is the
// sign of a coordinate gone wild and draws nothing.
constexpr int kMaxCircleRadius = 32767;

struct Span {
  int y, x0, x1;  // x0..x1 inclusive
};

// The pixels one figure covers in one colour.  Points may repeat and may lie
// inside rect; rect and spans must not overlap each other.  Apply changes each
// covered pixel once.
struct Coverage {
  std::vector<QPoint> points;
  QRect rect;  // null when unused
  std::vector<Span> spans;
};

// The figure's pixels within `bounds` (the image or less).
void Apply(QImage& image, const QRect& bounds, Coverage& cov, QRgb color, DrawMode mode) {
  const QRect clip = image.rect() & bounds;
  const QRgb bits = color & 0x00FFFFFFu;
  const bool xorPen = mode == DrawMode::Xor;
  auto touch = [&](QRgb& px) { px = xorPen ? (px ^ bits) : (0xFF000000u | bits); };
  // One detach for the figure, not one per pixel.
  uchar* const base = image.isNull() ? nullptr : image.bits();
  const qsizetype perLine = image.bytesPerLine();
  auto row = [&](int y) { return reinterpret_cast<QRgb*>(base + y * perLine); };
  const auto inside = [](const QRect& r, QPoint p) {
    return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
  };
  if (!base) return;

  if (!cov.rect.isNull()) {
    const QRect r = cov.rect & clip;
    for (int y = r.top(); y <= r.bottom() && !r.isEmpty(); ++y) {
      QRgb* line = row(y);
      for (int x = r.left(); x <= r.right(); ++x) touch(line[x]);
    }
  }
  for (const Span& s : cov.spans) {
    if (s.y < clip.top() || s.y > clip.bottom()) continue;
    QRgb* line = row(s.y);
    for (int x = std::max(s.x0, clip.left()); x <= std::min(s.x1, clip.right()); ++x) touch(line[x]);
  }
  if (xorPen) {
    auto less = [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); };
    std::sort(cov.points.begin(), cov.points.end(), less);
    cov.points.erase(std::unique(cov.points.begin(), cov.points.end()), cov.points.end());
  }
  for (const QPoint p : cov.points) {
    if (!inside(clip, p) || (!cov.rect.isNull() && inside(cov.rect, p))) continue;
    touch(row(p.y())[p.x()]);
  }
}

// The on/off runs of a DrawStyle in pixels, starting with "on".
std::span<const int> DashPattern(int style) {
  static constexpr int kDash[] = {18, 6};
  static constexpr int kDot[] = {3, 3};
  static constexpr int kDashDot[] = {9, 6, 3, 6};
  static constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case vbDash: return kDash;
    case vbDot: return kDot;
    case vbDashDot: return kDashDot;
    case vbDashDotDot: return kDashDotDot;
    default: return {};
  }
}

// Whether the k-th pixel along a styled path is drawn.
class Pen {
 public:
  explicit Pen(int style) : pattern_(DashPattern(style)) {
    for (int run : pattern_) period_ += run;
  }
  bool On(i64 k) const {
    if (period_ == 0) return true;
    i64 pos = k % period_;
    for (std::size_t i = 0; i < pattern_.size(); ++i) {
      if (pos < pattern_[i]) return i % 2 == 0;
      pos -= pattern_[i];
    }
    return false;
  }

 private:
  std::span<const int> pattern_;
  i64 period_ = 0;
};

// The pixels of a round pen of the given width around (0, 0): the pixel
// centres within width / 2 of the pen's centre, which for an even width sits
// between pixels, half a pixel right and down.
std::vector<QPoint> PenShape(int width) {
  std::vector<QPoint> shape;
  const int lo = -(width - 1) / 2, hi = width / 2;
  const double c = (lo + hi) / 2.0, r2 = width * width / 4.0;
  for (int dy = lo; dy <= hi; ++dy) {
    for (int dx = lo; dx <= hi; ++dx) {
      if ((dx - c) * (dx - c) + (dy - c) * (dy - c) <= r2) shape.emplace_back(dx, dy);
    }
  }
  return shape;
}

// Walks the pixels of a line from a to b (b itself only when includeLast) and
// calls visit(point, k) for the k-th pixel from a, for the pixels inside bounds.
// Along the major axis every pixel is taken; the minor coordinate at step k is
// k * dminor / dmajor rounded to the nearest, halves toward a.  Steps
// outside bounds are skipped arithmetically, so far-off ends cost nothing.
template <typename Visit>
void WalkLine(QPoint a, QPoint b, bool includeLast, const QRect& bounds, Visit&& visit) {
  const i64 dx = i64{b.x()} - a.x(), dy = i64{b.y()} - a.y();
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const i64 dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
  const i64 n = std::llabs(dMajor), m = std::llabs(dMinor);
  const i64 last = includeLast ? n : n - 1;
  if (last < 0) return;
  const i64 major0 = xMajor ? a.x() : a.y(), minor0 = xMajor ? a.y() : a.x();
  const int majorStep = dMajor < 0 ? -1 : 1, minorStep = dMinor < 0 ? -1 : 1;
  const i64 lo = xMajor ? bounds.left() : bounds.top();
  const i64 hi = xMajor ? bounds.right() : bounds.bottom();
  const i64 minorLo = xMajor ? bounds.top() : bounds.left();
  const i64 minorHi = xMajor ? bounds.bottom() : bounds.right();
  i64 first = 0, stop = last;
  if (majorStep > 0) {
    first = std::max<i64>(first, lo - major0);
    stop = std::min<i64>(stop, hi - major0);
  } else {
    first = std::max<i64>(first, major0 - hi);
    stop = std::min<i64>(stop, major0 - lo);
  }
  __extension__ using i128 = __int128;
  auto offAt = [&](i64 k) -> i64 {
    if (m == 0) return 0;
    if (n < (i64{1} << 30)) return (2 * k * m + n - 1) / (2 * n);  // fits in 64 bits: k <= n, m <= n
    return static_cast<i64>((i128{2} * k * m + n - 1) / (i128{2} * n));
  };
  // The minor offset never falls as k rises: the steps inside bounds along
  // the minor axis are one run, found by halves, so a steep line far off the
  // image costs nothing either.
  const i64 offLo = minorStep > 0 ? minorLo - minor0 : minor0 - minorHi;
  const i64 offHi = minorStep > 0 ? minorHi - minor0 : minor0 - minorLo;
  auto firstWhere = [&](i64 lo, i64 hi, auto pred) {  // first k in lo..hi with pred, hi + 1 when none
    ++hi;
    while (lo < hi) {
      const i64 mid = lo + (hi - lo) / 2;
      if (pred(offAt(mid))) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  };
  if (first > stop) return;
  first = firstWhere(first, stop, [&](i64 off) { return off >= offLo; });
  stop = firstWhere(first, stop, [&](i64 off) { return off > offHi; }) - 1;
  if (first > stop) return;
  // The offset walked by its remainder: the same quotient as offAt(k).
  const i64 twoN = 2 * n, twoM = 2 * m;
  i64 off = offAt(first);
  i64 rem = m == 0 ? 0 : static_cast<i64>((i128{2} * first * m + n - 1) - i128{off} * twoN);
  for (i64 k = first; k <= stop; ++k) {
    const i64 major = major0 + majorStep * k, minor = minor0 + minorStep * off;
    visit(xMajor ? QPoint(int(major), int(minor)) : QPoint(int(minor), int(major)), k);
    rem += twoM;
    if (rem >= twoN) {
      rem -= twoN;
      ++off;
    }
  }
}

// The outline path of a box with both corners inclusive, clockwise from the
// top-left corner; k counts along the whole perimeter.
template <typename Visit>
void WalkBox(int l, int t, int r, int b, const QRect& bounds, Visit&& visit) {
  if (l == r && t == b) {
    if (bounds.contains(l, t)) visit(QPoint(l, t), 0);
    return;
  }
  const QPoint corners[] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
  i64 base = 0;
  for (int i = 0; i < 4; ++i) {
    WalkLine(corners[i], corners[i + 1], false, bounds,
             [&](QPoint p, i64 k) { visit(p, base + k); });
    base += std::max(std::llabs(i64{corners[i + 1].x()} - corners[i].x()),
                     std::llabs(i64{corners[i + 1].y()} - corners[i].y()));
  }
}

// The outline of a circle of radius R around (0, 0) in drawing order,
// clockwise from the top, each pixel once: the midpoint circle, one octant
// computed and mirrored.
std::vector<QPoint> CirclePath(int R) {
  std::vector<QPoint> octant;  // (x, y) with x <= y, from (0, R)
  for (int x = 0, y = R, d = 1 - R; x <= y; ++x) {
    octant.emplace_back(x, y);
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
  }
  std::vector<QPoint> path;
  path.reserve(octant.size() * 8);
  auto forward = [&](auto map) {
    for (const QPoint& p : octant) path.push_back(map(p.x(), p.y()));
  };
  auto backward = [&](auto map) {
    for (auto it = octant.rbegin(); it != octant.rend(); ++it) path.push_back(map(it->x(), it->y()));
  };
  forward([](int x, int y) { return QPoint(x, -y); });
  backward([](int x, int y) { return QPoint(y, -x); });
  forward([](int x, int y) { return QPoint(y, x); });
  backward([](int x, int y) { return QPoint(x, y); });
  forward([](int x, int y) { return QPoint(-x, y); });
  backward([](int x, int y) { return QPoint(-y, x); });
  forward([](int x, int y) { return QPoint(-y, -x); });
  backward([](int x, int y) { return QPoint(-x, -y); });
  path.erase(std::unique(path.begin(), path.end()), path.end());
  while (path.size() > 1 && path.back() == path.front()) path.pop_back();
  return path;
}

// The pixels a pen path covers: thin pens take the styled path pixels, wide
// ones stamp the round pen on every pixel of it.
class Stroke {
 public:
  // `scratch` is emptied and collects the figure's pixels; its storage is
  // kept from figure to figure, so a thin line allocates nothing.
  Stroke(int width, int style, const QRect& image, Coverage& scratch)
      : cov(scratch),
        pen_(width > 1 ? vbSolid : style),
        width_(width),
        bounds_(image.adjusted(-width, -width, width, width)) {
    cov.points.clear();
    cov.spans.clear();
    cov.rect = QRect();
    if (width_ > 1) shape_ = PenShape(width_);
  }
  const QRect& bounds() const { return bounds_; }
  void operator()(QPoint p, i64 k) {
    if (!pen_.On(k)) return;
    if (width_ == 1) {
      cov.points.push_back(p);
      return;
    }
    for (const QPoint& d : shape_) cov.points.push_back(p + d);
  }
  Coverage& cov;

 private:
  Pen pen_;
  int width_;
  QRect bounds_;
  std::vector<QPoint> shape_;
};

// A rectangle given by inclusive corners, cut to bounds; null when outside.
QRect CutRect(i64 l, i64 t, i64 r, i64 b, const QRect& bounds) {
  l = std::max<i64>(l, bounds.left());
  t = std::max<i64>(t, bounds.top());
  r = std::min<i64>(r, bounds.right());
  b = std::min<i64>(b, bounds.bottom());
  if (l > r || t > b) return {};
  return QRect(QPoint(int(l), int(t)), QPoint(int(r), int(b)));
}

// The figure characters: the ASCII ones, then the two arrows.
constexpr std::string_view kFigureAscii = "0123456789.+-%,:# ";
constexpr std::string_view kArrowUp = "↑", kArrowDown = "↓";

// The figure number of each ASCII character, -1 for none.
constexpr std::array<std::int8_t, 128> kFigureOf = [] {
  std::array<std::int8_t, 128> t{};
  t.fill(-1);
  for (std::size_t k = 0; k < kFigureAscii.size(); ++k)
    t[static_cast<std::size_t>(kFigureAscii[k])] = static_cast<std::int8_t>(k);
  return t;
}();

// The figure character at `at` (and `at` moved past it); -1 for another.
int FigureAt(std::string_view text, std::size_t& at) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) {
    const int k = kFigureOf[c];
    if (k >= 0) ++at;
    return k;
  }
  const std::string_view rest = text.substr(at, 3);
  if (rest != kArrowUp && rest != kArrowDown) return -1;
  at += 3;
  return static_cast<int>(kFigureAscii.size()) + (rest == kArrowUp ? 0 : 1);
}

std::string_view FigureText(int k) {
  const auto n = static_cast<int>(kFigureAscii.size());
  if (k < n) return kFigureAscii.substr(static_cast<std::size_t>(k), 1);
  return k == n ? kArrowUp : kArrowDown;
}

}  // namespace

struct QtCanvas::Scratch {
  Coverage coverage;
  // Where a new text is drawn to find its pixels, with its painter kept open
  // (declared after the mask, so it ends first), the engine set up once.
  QImage textMask;
  std::unique_ptr<QPainter> textPainter;
};

QtCanvas::QtCanvas(int widthPixels, int heightPixels, velmo::ScaleMode mode)
    : Canvas(mode, widthPixels, heightPixels),
      image_(PixelWidth(), PixelHeight(), QImage::Format_RGB32),
      scratch_(std::make_unique<Scratch>()) {
  image_.fill(ToQRgb(BackColor()));
}

QtCanvas::~QtCanvas() = default;

void QtCanvas::Resize(int widthPixels, int heightPixels) {
  widthPixels = std::max(0, widthPixels);
  heightPixels = std::max(0, heightPixels);
  if (widthPixels == image_.width() && heightPixels == image_.height()) return;
  QImage next(widthPixels, heightPixels, QImage::Format_RGB32);
  next.fill(ToQRgb(BackColor()));
  const int w = std::min(widthPixels, image_.width()), h = std::min(heightPixels, image_.height());
  for (int y = 0; y < h; ++y) {
    std::copy_n(reinterpret_cast<const QRgb*>(image_.constScanLine(y)), w,
                reinterpret_cast<QRgb*>(next.scanLine(y)));
  }
  image_ = std::move(next);
  SetPixelSize(widthPixels, heightPixels);
  Changed();
}

void QtCanvas::DoCls(VbColor backColor) {
  image_.fill(ToQRgb(backColor));
  Changed();
}

void QtCanvas::DoLine(double x1, double y1, double x2, double y2, VbColor color, LineKind kind) {
  const QPoint a(ToPixels(x1), ToPixels(y1)), b(ToPixels(x2), ToPixels(y2));
  const int width = DrawWidth();
  const bool outlined = DrawStyle() != vbInvisible;
  const QRgb rgb = ToQRgb(color);
  Stroke stroke(width, DrawStyle(), image_.rect(), scratch_->coverage);
  const QRect area = Around(a, b, width + 1);

  if (kind == LineKind::Line) {
    if (!outlined) return;
    // A thin solid level or upright line: its pixels are a run, set directly
    // (the same pixels the walk below gives, without collecting them).
    const int style = DrawStyle();
    if (width == 1 && DashPattern(style).empty() && (a.x() == b.x() || a.y() == b.y()) && a != b &&
        !image_.isNull()) {
      const bool level = a.y() == b.y();
      const int step = level ? (b.x() > a.x() ? 1 : -1) : (b.y() > a.y() ? 1 : -1);
      // Pixels a .. b - step, inclusive, cut to the image.
      int from = level ? a.x() : a.y(), to = (level ? b.x() : b.y()) - step;
      if (from > to) std::swap(from, to);
      const int fixed = level ? a.y() : a.x();
      const QRect bounds = FigureBounds();
      const int lo = 0, hi = level ? bounds.right() : image_.height() - 1;
      const int fixedHi = level ? image_.height() - 1 : bounds.right();
      if (fixed >= 0 && fixed <= fixedHi) {
        from = std::max(from, lo);
        to = std::min(to, hi);
        uchar* const base = image_.bits();
        const qsizetype perLine = image_.bytesPerLine();
        const QRgb bits = rgb & 0x00FFFFFFu;
        const bool xorPen = DrawMode() == DrawMode::Xor;
        for (int v = from; v <= to; ++v) {
          const int px = level ? v : fixed, py = level ? fixed : v;
          QRgb& p = reinterpret_cast<QRgb*>(base + py * perLine)[px];
          p = xorPen ? (p ^ bits) : (0xFF000000u | bits);
        }
      }
      Changed(area);
      return;
    }
    if (width == 1 && !image_.isNull()) {
      // A thin line has one pixel per step along its major axis, each a
      // different one: they are changed as they are walked.
      uchar* const base = image_.bits();
      const qsizetype perLine = image_.bytesPerLine();
      const QRgb bits = rgb & 0x00FFFFFFu;
      const bool xorPen = DrawMode() == DrawMode::Xor;
      const Pen pen(style);
      WalkLine(a, b, false, FigureBounds(), [&](QPoint p, i64 k) {
        if (!pen.On(k)) return;
        QRgb& px = reinterpret_cast<QRgb*>(base + p.y() * perLine)[p.x()];
        px = xorPen ? (px ^ bits) : (0xFF000000u | bits);
      });
      Changed(area);
      return;
    }
    WalkLine(a, b, width > 1, stroke.bounds(), stroke);
    Apply(image_, FigureBounds(), stroke.cov, rgb, DrawMode());
    Changed(area);
    return;
  }

  const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
  const int t = std::min(a.y(), b.y()), btm = std::max(a.y(), b.y());
  if (kind == LineKind::FilledBox) {
    stroke.cov.rect = CutRect(l, t, r, btm, stroke.bounds());
    if (width > 1 && outlined) WalkBox(l, t, r, btm, stroke.bounds(), stroke);
    Apply(image_, FigureBounds(), stroke.cov, rgb, DrawMode());
    Changed(area);
    return;
  }

  if (FillStyle() == vbFSSolid) {
    // The inside starts past the pen's inward reach on every edge.
    const int in = width / 2 + 1, inFar = (width - 1) / 2 + 1;
    Coverage inside;
    inside.rect = CutRect(i64{l} + in, i64{t} + in, i64{r} - inFar, i64{btm} - inFar, image_.rect());
    if (!inside.rect.isNull()) Apply(image_, FigureBounds(), inside, ToQRgb(FillColor()), DrawMode());
  }
  if (outlined) {
    WalkBox(l, t, r, btm, stroke.bounds(), stroke);
    Apply(image_, FigureBounds(), stroke.cov, rgb, DrawMode());
  }
  Changed(area);
}

void QtCanvas::DoPSet(double x, double y, VbColor color) {
  if (DrawWidth() == 1) {
    // One pixel, set directly (a dotted grid is drawn a pixel at a time).
    const int px = ToPixels(x), py = ToPixels(y);
    const int width = std::isfinite(FigureClipRight()) ? FigureBounds().right() + 1 : PixelWidth();
    if (static_cast<unsigned>(px) < static_cast<unsigned>(width) &&
        static_cast<unsigned>(py) < static_cast<unsigned>(PixelHeight())) {
      QRgb& pixel = reinterpret_cast<QRgb*>(image_.bits() + py * image_.bytesPerLine())[px];
      const QRgb bits = ToQRgb(color) & 0x00FFFFFFu;
      pixel = DrawMode() == DrawMode::Xor ? (pixel ^ bits) : (0xFF000000u | bits);
    }
    if (changed_) Changed(Around(QPoint(px, py), QPoint(px, py), 2));
    return;
  }
  Stroke stroke(DrawWidth(), vbSolid, image_.rect(), scratch_->coverage);
  const QPoint p(ToPixels(x), ToPixels(y));
  if (stroke.bounds().contains(p)) stroke(p, 0);
  Apply(image_, FigureBounds(), stroke.cov, ToQRgb(color), DrawMode());
  Changed(Around(p, p, DrawWidth() + 1));
}

void QtCanvas::DoCircle(double cx, double cy, double radius, VbColor color) {
  const i64 R = ToPixels(radius);
  if (R < 0 || R > kMaxCircleRadius) return;
  const QPoint c(ToPixels(cx), ToPixels(cy));
  Stroke stroke(DrawWidth(), DrawStyle(), image_.rect(), scratch_->coverage);
  const QRect& bounds = stroke.bounds();
  if (c.x() + R < bounds.left() || c.x() - R > bounds.right() || c.y() + R < bounds.top() ||
      c.y() - R > bounds.bottom()) {
    return;
  }
  if (FillStyle() == vbFSSolid && R > 0) {
    // Each row's inside runs between the innermost outline pixels of that row.
    const std::vector<QPoint> path = CirclePath(int(R));
    std::vector<int> inner(2 * R + 1, int(R));
    for (const QPoint& p : path) {
      int& v = inner[p.y() + R];
      v = std::min(v, std::abs(p.x()));
    }
    Coverage inside;
    for (int dy = int(-R); dy <= R; ++dy) {
      const int half = inner[dy + R] - 1;
      if (half >= 0) inside.spans.push_back({c.y() + dy, c.x() - half, c.x() + half});
    }
    Apply(image_, FigureBounds(), inside, ToQRgb(FillColor()), DrawMode());
  }
  if (DrawStyle() != vbInvisible) {
    // Only the outline pixels near the image: a wide circle costs what it shows.
    raster::WalkCircle(R, c.x(), c.y(), bounds.left(), bounds.top(), bounds.right(), bounds.bottom(),
                       [&](i64 x, i64 y, i64 k) { stroke(QPoint(int(x), int(y)), k); });
    Apply(image_, FigureBounds(), stroke.cov, ToQRgb(color), DrawMode());
  }
  Changed(Around(c, c, int(R) + DrawWidth() + 1));
}

const QtCanvas::FontCache& QtCanvas::Font() const {
  constexpr std::size_t kFontsKept = 4;
  const auto same = [this](const FontCache& f) {
    return f.name == FontName() && f.size == FontSize() && f.bold == FontBold();
  };
  if (!fonts_.empty() && same(fonts_.front())) return fonts_.front();
  auto it = std::find_if(fonts_.begin(), fonts_.end(), same);
  if (it == fonts_.end()) {
    if (fonts_.size() >= kFontsKept) {
      // A font only measured (a panel trying the sizes below the table font
      // until its text fits) goes before one printed with, whose glyphs
      // cost far more to make again: else every drawing of a panel at a
      // large font would make its fonts' glyphs anew.
      auto measured = std::find_if(fonts_.rbegin(), fonts_.rend(), [](const FontCache& f) { return !f.prepared; });
      fonts_.erase(measured != fonts_.rend() ? std::next(measured).base() : std::prev(fonts_.end()));
    }
    QFont f = MakeVbFont(FontName(), FontSize(), FontBold());
    fonts_.insert(fonts_.begin(), FontCache{FontName(), FontSize(), FontBold(), f, QFontMetrics(f), {}, 0, false,
                                            false, false, {}, {}, false, {}});
  } else {
    std::rotate(fonts_.begin(), it, it + 1);
  }
  return fonts_.front();
}

const QtCanvas::FontCache& QtCanvas::PrintFont() const {
  FontCache& f = const_cast<FontCache&>(Font());
  if (!f.prepared) {
    PrepareFigures(f);
    f.prepared = true;
  }
  return f;
}

const QtCanvas::TextExtent& QtCanvas::Extent(const FontCache& f, std::string_view text) const {
  constexpr std::size_t kTextsKept = 512;
  auto& cache = const_cast<FontCache&>(f);
  auto& texts = cache.texts;
  ++cache.uses;
  if (auto it = texts.find(text); it != texts.end()) {
    it->second.lastUse = cache.uses;
    return it->second;
  }
  if (texts.size() >= kTextsKept) {
    // Live figures bring new texts on every quote: the texts not used lately
    // go, so the labels a panel prints each time stay.
    const std::uint64_t recent = cache.uses - std::min<std::uint64_t>(cache.uses, kTextsKept / 2);
    std::erase_if(texts, [recent](const auto& t) { return t.second.lastUse < recent; });
    if (texts.size() >= kTextsKept) texts.clear();
  }
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  TextExtent e;
  e.lastUse = cache.uses;
  e.advance = f.metrics.horizontalAdvance(s);
  e.ink = f.metrics.boundingRect(s);
  return texts.emplace(std::string(text), std::move(e)).first->second;
}

const QtCanvas::TextExtent& QtCanvas::Rastered(const FontCache& f, std::string_view text) const {
  TextExtent& e = const_cast<TextExtent&>(Extent(f, text));
  if (e.rastered) return e;
  const int ascent = f.metrics.ascent();
  e.reach = e.ink.united(QRect(0, -ascent, e.advance, f.metrics.height())).adjusted(-2, -2, 2, 2);
  // The mask leaves a margin around that box, so a glyph pixel that strays
  // past the metrics is kept too.
  constexpr int kMargin = 4;
  const QRect area = e.reach.adjusted(-kMargin, -kMargin, kMargin, kMargin);
  Scratch& sc = *scratch_;
  QImage& mask = sc.textMask;
  if (mask.width() < area.width() || mask.height() < area.height()) {
    sc.textPainter.reset();
    mask = QImage(std::max(mask.width(), area.width()), std::max(mask.height(), area.height()),
                  QImage::Format_RGB32);
  }
  if (!sc.textPainter) {
    sc.textPainter = std::make_unique<QPainter>(&mask);
    sc.textPainter->setRenderHint(QPainter::Antialiasing, false);
    sc.textPainter->setRenderHint(QPainter::TextAntialiasing, false);
    sc.textPainter->setPen(Qt::white);
  }
  QPainter& p = *sc.textPainter;
  if (p.font() != f.font) p.setFont(f.font);
  // Only the area is read: what falls outside it is cut, as on a mask of
  // that size.
  const int w = area.width(), h = area.height();
  p.fillRect(QRect(0, 0, w, h), Qt::black);
  p.drawText(-area.topLeft(), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  e.runs.clear();
  for (int my = 0; my < h; ++my) {
    const QRgb* m = reinterpret_cast<const QRgb*>(mask.constScanLine(my));
    for (int mx = 0; mx < w;) {
      if (!(m[mx] & 0x00FFFFFFu)) {
        ++mx;
        continue;
      }
      const int from = mx;
      while (mx < w && (m[mx] & 0x00FFFFFFu)) ++mx;
      const int y = my + area.top(), x0 = from + area.left(), x1 = mx - 1 + area.left();
      e.runs.push_back({y, x0, x1});
      e.reach |= QRect(QPoint(x0, y), QPoint(x1, y));
    }
  }
  e.runs.shrink_to_fit();
  e.rastered = true;
  return e;
}

void QtCanvas::PrepareFigures(FontCache& f) const {
  static_assert(kFigureChars == kFigureAscii.size() + 2);
  f.figuresSideBySide = false;
  int inkLeft = 0, inkPast = -1;  // the leftmost ink, and the farthest past an advance
  const QFontMetricsF exact(f.font);
  const auto advance64 = [&exact](const QString& s) { return qRound(exact.horizontalAdvance(s) * 64); };
  const auto qtext = [](std::string_view t) { return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())); };
  for (int k = 0; k < kFigureChars; ++k) {
    const std::string_view t = FigureText(k);
    const TextExtent& e = f.figures[static_cast<std::size_t>(k)] = Rastered(f, t);
    const int a64 = f.figureAdvance64[static_cast<std::size_t>(k)] = advance64(qtext(t));
    for (const GlyphRun& r : e.runs) {
      inkLeft = std::min(inkLeft, r.x0);
      inkPast = std::max(inkPast, r.x1 - a64 / 64);
    }
  }
  // Where no glyph's ink can reach its neighbour's, the XOR pen changes each
  // pixel once glyph by glyph too (ideographs never leave their advance).
  f.figuresApartForXor = inkPast < std::min(inkLeft, 0);
  // Each character beside every other, both ways round: the painter sets the
  // glyphs at the sum of their exact advances (no kerning), and the text's
  // advance is that sum rounded.
  for (int a = 0; a < kFigureChars; ++a) {
    QString line;
    int sum = 0;
    for (int b = 0; b < kFigureChars; ++b)
      for (int c : {a, b}) {
        line += qtext(FigureText(c));
        sum += f.figureAdvance64[static_cast<std::size_t>(c)];
      }
    if (advance64(line) != sum || f.metrics.horizontalAdvance(line) != (sum + 32) >> 6) return;
  }
  // The glyphs side by side, each at its pen's whole pixel, are the pixels
  // the painter sets for the whole text.
  std::string probe;
  for (int k = 0; k < kFigureChars; ++k) probe += FigureText(k);
  for (int k = kFigureChars - 1; k >= 0; --k) probe += FigureText(k);
  std::vector<std::pair<int, int>> whole, sideBySide;
  const TextExtent& all = Rastered(f, probe);
  const int probeAdvance = all.advance;
  for (const GlyphRun& r : all.runs)
    for (int x = r.x0; x <= r.x1; ++x) whole.emplace_back(r.y, x);
  f.texts.erase(probe);
  int pen64 = 0;
  for (std::size_t at = 0; at < probe.size();) {
    const int k = FigureAt(probe, at);
    for (const GlyphRun& r : f.figures[static_cast<std::size_t>(k)].runs)
      for (int x = r.x0; x <= r.x1; ++x) sideBySide.emplace_back(r.y, x + (pen64 >> 6));
    pen64 += f.figureAdvance64[static_cast<std::size_t>(k)];
  }
  std::sort(whole.begin(), whole.end());
  std::sort(sideBySide.begin(), sideBySide.end());
  f.figuresSideBySide = whole == sideBySide && probeAdvance == (pen64 + 32) >> 6;
  if (!f.figuresSideBySide) return;

  // Names among figures, as the panels print them.
  f.ideographsSideBySide = true;
  const std::string names = "中国平安浦发银行 成交1234手 深发展↑+0.5%";
  whole.clear();
  sideBySide.clear();
  const TextExtent namesWhole = Rastered(f, names);
  f.texts.erase(names);
  for (const GlyphRun& r : namesWhole.runs)
    for (int x = r.x0; x <= r.x1; ++x) whole.emplace_back(r.y, x);
  pen64 = 0;
  for (std::size_t at = 0; at < names.size();) {
    int advance = 0;
    const TextExtent* g = SideBySideGlyph(f, names, at, advance);
    if (!g) {
      f.ideographsSideBySide = false;
      break;
    }
    for (const GlyphRun& r : g->runs)
      for (int x = r.x0; x <= r.x1; ++x) sideBySide.emplace_back(r.y, x + (pen64 >> 6));
    pen64 += advance;
  }
  std::sort(whole.begin(), whole.end());
  std::sort(sideBySide.begin(), sideBySide.end());
  if (whole != sideBySide || namesWhole.advance != (pen64 + 32) >> 6) f.ideographsSideBySide = false;
}

const QtCanvas::TextExtent* QtCanvas::SideBySideGlyph(const FontCache& f, std::string_view text, std::size_t& at,
                                                      int& advance64) const {
  if (!f.figuresSideBySide) return nullptr;
  std::size_t next = at;
  if (const int k = FigureAt(text, next); k >= 0) {
    at = next;
    advance64 = f.figureAdvance64[static_cast<std::size_t>(k)];
    return &f.figures[static_cast<std::size_t>(k)];
  }
  if (!f.ideographsSideBySide) return nullptr;
  const Utf8Char c = DecodeUtf8Char(text, at);
  if (c.CodePoint < 0x4E00 || c.CodePoint > 0x9FFF) return nullptr;
  auto& cache = const_cast<FontCache&>(f);
  auto it = cache.ideographs.find(c.CodePoint);
  if (it == cache.ideographs.end()) {
    const std::string_view one = text.substr(at, c.Length);
    FontCache::Ideograph g;
    g.glyph = Rastered(f, one);
    cache.texts.erase(std::string(one));
    g.advance64 = qRound(QFontMetricsF(f.font).horizontalAdvance(
                             QString::fromUtf8(one.data(), static_cast<qsizetype>(one.size()))) *
                         64);
    g.alone = g.advance64 % 64 == 0 && std::all_of(g.glyph.runs.begin(), g.glyph.runs.end(), [&g](const GlyphRun& r) {
                return r.x0 >= 0 && r.x1 < g.advance64 / 64;
              });
    it = cache.ideographs.emplace(c.CodePoint, std::move(g)).first;
  }
  if (!it->second.alone) return nullptr;
  at += c.Length;
  advance64 = it->second.advance64;
  return &it->second.glyph;
}

int QtCanvas::SideBySideAdvance(const FontCache& f, std::string_view text) const {
  if (!f.figuresSideBySide) return -1;
  int advance64 = 0;
  for (std::size_t at = 0; at < text.size();) {
    int advance = 0;
    if (!SideBySideGlyph(f, text, at, advance)) return -1;
    advance64 += advance;
  }
  return (advance64 + 32) >> 6;
}

void QtCanvas::SetRuns(const TextExtent& e, QPoint baseline, const QRect& clip) {
  const QRgb bits = ToQRgb(ForeColor()) & 0x00FFFFFFu;
  const bool xorPen = DrawMode() == DrawMode::Xor;
  uchar* const base = image_.bits();  // one detach for the runs
  const qsizetype perLine = image_.bytesPerLine();
  const int top = clip.top(), bottom = clip.bottom(), left = clip.left(), right = clip.right();
  for (const GlyphRun& r : e.runs) {
    const int py = r.y + baseline.y();
    if (py < top || py > bottom) continue;
    QRgb* line = reinterpret_cast<QRgb*>(base + py * perLine);
    const int from = std::max(r.x0 + baseline.x(), left);
    const int to = std::min(r.x1 + baseline.x(), right);
    if (from > to) continue;
    if (xorPen) {
      for (int px = from; px <= to; ++px) line[px] ^= bits;
    } else {
      std::fill(line + from, line + to + 1, 0xFF000000u | bits);
    }
  }
}

QFont QtCanvas::CurrentFont() const { return Font().font; }

int QtCanvas::TextWidthPixels(std::string_view text) const {
  // A font printed with sums its figures' advances; one only measured lays
  // the text out (the same width: the figures are summed only where the
  // font sets them side by side), so measuring never rasters a glyph.
  const FontCache& font = Font();
  if (font.prepared)
    if (const int advance = SideBySideAdvance(font, text); advance >= 0) return advance;
  return Extent(font, text).advance;
}

int QtCanvas::TextHeightPixels() const { return Font().metrics.lineSpacing(); }

void QtCanvas::DoPrint(double x, double y, std::string_view text) {
  if (text.empty() || image_.isNull()) return;
  const FontCache& font = PrintFont();
  const QPoint baseline(ToPixels(x), ToPixels(y) + font.metrics.ascent());
  if (DrawMode() != DrawMode::Xor || font.figuresApartForXor) {
    // Glyph by glyph, each where the painter would set it in the whole text.
    struct Placed {
      const TextExtent* glyph;
      int x;
    };
    std::array<Placed, 64> placed;
    std::size_t n = 0;
    int pen64 = 0;
    for (std::size_t at = 0; n < placed.size() && at < text.size(); ++n) {
      int advance = 0;
      const TextExtent* g = SideBySideGlyph(font, text, at, advance);
      if (!g) break;
      placed[n] = {g, pen64 >> 6};
      pen64 += advance;
      if (at == text.size()) {
        QRect changed;
        for (std::size_t k = 0; k <= n; ++k) {
          const QPoint origin = baseline + QPoint(placed[k].x, 0);
          if (const QRect reach = placed[k].glyph->reach.translated(origin) & image_.rect(); !reach.isEmpty()) {
            SetRuns(*placed[k].glyph, origin, reach);
            changed |= reach;
          }
        }
        Changed(changed);
        return;
      }
    }
  }
  const TextExtent& extent = Rastered(font, text);
  const QRect reach = extent.reach.translated(baseline) & image_.rect();
  if (reach.isEmpty()) return;
  SetRuns(extent, baseline, reach);
  Changed(reach);
}

QRect QtCanvas::FigureBounds() const {
  QRect r = image_.rect();
  const double right = FigureClipRight();
  if (std::isfinite(right)) r.setRight(std::min(r.right(), ToPixels(right) - 1));
  return r;
}

}  // namespace velmo

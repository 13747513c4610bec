#pragma once
// QtCanvas: a Canvas drawing into an RGB32 image that it keeps (the persistent
// image of a picture box).  Lines, boxes, circles and points are rasterised
// here rather than by QPainter, so both pens cover exactly the pixels canvas.h
// describes and the XOR pen can change each of them once; text is drawn by
// QPainter with antialiasing off into a mask, once per text, and its pixels
// are set (or changed, for the XOR pen) from that mask on every print.  A
// figure (digits and signs) is set from the masks of its characters, so a
// new price or volume needs no layout.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include "platform/canvas.h"

namespace velmo {

class QtCanvas final : public Canvas {
 public:
  explicit QtCanvas(int widthPixels = 0, int heightPixels = 0,
                    velmo::ScaleMode mode = velmo::ScaleMode::Pixels);
  ~QtCanvas() override;

  const QImage& image() const { return image_; }

  // Keeps the picture at the top left; new area is filled with BackColor.
  void Resize(int widthPixels, int heightPixels);

  // Called after anything changed the image, with the pixels that may have
  // changed (the picture box marks them for its next repaint, so a row drawn
  // in a receive tick costs the blit of its band only, once the tick is over).
  void SetChangedHook(std::function<void(const QRect&)> hook) { changed_ = std::move(hook); }

  // The Qt font the font properties stand for (see screen.h).
  QFont CurrentFont() const;

 protected:
  void DoCls(VbColor backColor) override;
  void DoLine(double x1, double y1, double x2, double y2, VbColor color, LineKind kind) override;
  void DoPSet(double x, double y, VbColor color) override;
  void DoCircle(double cx, double cy, double radius, VbColor color) override;
  void DoPrint(double x, double y, std::string_view text) override;
  int TextWidthPixels(std::string_view text) const override;
  int TextHeightPixels() const override;

 private:
  // The image, cut at the figure clip (Canvas::SetFigureClipRight).
  QRect FigureBounds() const;
  // A text's advance and ink box at the baseline origin, as the metrics give
  // them; kept per font so the texts a panel prints on every repaint are laid
  // out once (a pure function of font and text, so the pixels are the same).
  // The glyph pixels are kept too, as row runs from the baseline origin, once
  // the text is first printed: the text is not antialiased, so a print sets
  // (or, with the XOR pen, changes) exactly those pixels, with no painter.
  struct GlyphRun {
    int y, x0, x1;  // x0..x1 inclusive
  };
  struct TextExtent {
    int advance = 0;
    QRect ink;
    std::uint64_t lastUse = 0;
    bool rastered = false;
    QRect reach;  // the pixels a print may change
    std::vector<GlyphRun> runs;
  };
  // Looked up by the caller's bytes, so a known text costs no key string.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // The characters figures are made of: digits, signs and the price arrows.
  static constexpr int kFigureChars = 20;
  struct FontCache {
    std::string name;
    double size = 0;
    bool bold = false;
    QFont font;
    QFontMetrics metrics{QFont()};
    std::unordered_map<std::string, TextExtent, TextHash, std::equal_to<>> texts;
    std::uint64_t uses = 0;  // lookups so far, the clock of lastUse
    // Whether the figures and ideographs below were laid out and checked:
    // done at the first print in the font, never for a font only measured.
    bool prepared = false;
    // Each figure character laid out and rastered alone, with its exact
    // advance.  Where the painter sets them side by side (no kerning, each
    // glyph at the whole pixel of its pen, the same pixels: checked once per
    // font), a text made of them alone is printed (and, in a font printed
    // with, measured) from these, with no layout and no entry of its own:
    // live figures bring new texts on every quote.
    bool figuresSideBySide = false;
    bool figuresApartForXor = false;  // and so with the XOR pen too
    std::array<TextExtent, kFigureChars> figures;
    std::array<int, kFigureChars> figureAdvance64{};  // in 64ths of a pixel
    // The ideographs of the names the same way, each laid out on first sight:
    // a stream of arriving names brings more texts than a text cache keeps,
    // but not more characters.  Where the font sets them at whole-pixel
    // advances with no kerning (checked once per font); an ideograph whose
    // ink leaves its own advance is never set side by side.
    struct Ideograph {
      TextExtent glyph;
      int advance64 = 0;
      bool alone = false;
    };
    bool ideographsSideBySide = false;
    std::unordered_map<char32_t, Ideograph> ideographs;
  };
  const FontCache& Font() const;
  // The same with its figures laid out and checked, for printing.
  const FontCache& PrintFont() const;
  const TextExtent& Extent(const FontCache& f, std::string_view text) const;
  const TextExtent& Rastered(const FontCache& f, std::string_view text) const;
  // Lays out the figure characters of a new font and checks them.
  void PrepareFigures(FontCache& f) const;
  // The glyph of the figure or ideograph at `at` of `text` (and `at` moved
  // past it, its exact advance in `advance64`) when the font sets it side by
  // side; null otherwise.
  const TextExtent* SideBySideGlyph(const FontCache& f, std::string_view text, std::size_t& at,
                                    int& advance64) const;
  // The text's advance when every character of it is set side by side; -1
  // otherwise.
  int SideBySideAdvance(const FontCache& f, std::string_view text) const;
  // Sets (or, with the XOR pen, changes) the text's pixels within `clip`.
  void SetRuns(const TextExtent& e, QPoint baseline, const QRect& clip);
  void Changed() const { Changed(image_.rect()); }
  void Changed(const QRect& area) const {
    if (changed_ && !area.isEmpty()) changed_(area & image_.rect());
  }
  // The pixels within `reach` of the box spanned by two points.
  static QRect Around(QPoint a, QPoint b, int reach) {
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
        .adjusted(-reach, -reach, reach, reach);
  }

  // The pixel lists of the figure being drawn, kept between figures.
  struct Scratch;
  QImage image_;
  std::unique_ptr<Scratch> scratch_;
  // The fonts used last, the current one first (a panel switching between
  // its title font and its row font does not build either again); a font
  // only measured goes first when a new one comes.
  mutable std::vector<FontCache> fonts_;
  std::function<void(const QRect&)> changed_;
};

}  // namespace velmo

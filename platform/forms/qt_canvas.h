#pragma once
// QtCanvas: a Canvas drawing into an RGB32 image that it keeps (the persistent
// image of a picture box).  Lines, boxes, circles and points are rasterised
// here rather than by QPainter, so both pens cover exactly the pixels canvas.h
// describes and the XOR pen can change each of them once; text is drawn by
// QPainter with antialiasing off, through a mask for the XOR pen.
#include <functional>
#include <memory>
#include <optional>
#include <string>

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

  // Called after anything changed the image (the picture box schedules a
  // repaint of itself).
  void SetChangedHook(std::function<void()> hook) { changed_ = std::move(hook); }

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
  struct FontCache {
    std::string name;
    double size = 0;
    bool bold = false;
    QFont font;
    QFontMetrics metrics{QFont()};
  };
  const FontCache& Font() const;
  void Changed() const {
    if (changed_) changed_();
  }

  // The pixel lists of the figure being drawn, kept between figures.
  struct Scratch;
  QImage image_;
  std::unique_ptr<Scratch> scratch_;
  mutable std::optional<FontCache> font_;
  std::function<void()> changed_;
};

}  // namespace velmo

#include "chart/forms/toolbar_icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace velmo::chart {

namespace {

const QColor kRed(220, 30, 30), kGreen(0, 150, 60), kBlue(30, 70, 200), kYellow(230, 170, 0),
    kGrey(90, 90, 90), kBlack(20, 20, 20), kCyan(0, 150, 170), kMagenta(170, 40, 170);

void Candle(QPainter& p, qreal x, qreal top, qreal bodyTop, qreal bodyBottom, qreal bottom, bool up) {
  const QColor c = up ? kRed : kGreen;
  p.setPen(QPen(c, 1));
  p.drawLine(QPointF(x, top), QPointF(x, bottom));
  if (up) {
    p.setBrush(Qt::white);
  } else {
    p.setBrush(c);
  }
  p.drawRect(QRectF(x - 2, bodyTop, 4, bodyBottom - bodyTop));
  p.setBrush(Qt::NoBrush);
}

void Polyline(QPainter& p, const QColor& c, std::initializer_list<QPointF> pts, qreal width = 1.5) {
  p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF(QList<QPointF>(pts)));
}

void Letters(QPainter& p, const QRectF& r, const QString& text, const QColor& c, int px, bool bold = true) {
  QFont f = p.font();
  f.setPixelSize(px);
  f.setBold(bold);
  p.setFont(f);
  p.setPen(c);
  p.drawText(r, Qt::AlignCenter, text);
}

void Frame(QPainter& p, const QRectF& r, const QColor& c = kGrey) {
  p.setPen(QPen(c, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
}

void Bars(QPainter& p, std::initializer_list<qreal> heights, qreal x0, qreal bottom, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  qreal x = x0;
  for (qreal h : heights) {
    p.drawRect(QRectF(x, bottom - h, 3, h));
    x += 4;
  }
  p.setBrush(Qt::NoBrush);
}

void Draw(QPainter& p, int n) {
  switch (n) {
    case 1:  // minute chart: a price line over the day with its average
      Frame(p, QRectF(2.5, 2.5, 21, 17));
      Polyline(p, kBlack, {{3, 14}, {7, 10}, {10, 12}, {14, 6}, {18, 9}, {23, 5}});
      Polyline(p, kYellow, {{3, 13}, {8, 12}, {13, 10}, {18, 9}, {23, 8}}, 1);
      break;
    case 2:  // K-line chart: three candles
      Candle(p, 6, 4, 7, 14, 18, true);
      Candle(p, 13, 3, 5, 11, 15, false);
      Candle(p, 20, 6, 8, 16, 19, true);
      break;
    case 3:  // several stocks: four small charts
      for (int i = 0; i < 4; ++i) {
        const qreal x = 2.5 + (i % 2) * 11, y = 1.5 + (i / 2) * 10;
        Frame(p, QRectF(x, y, 10, 9));
        Polyline(p, i % 2 ? kGreen : kRed, {{x + 1, y + 7}, {x + 4, y + 4}, {x + 6, y + 5}, {x + 9, y + 2}}, 1);
      }
      break;
    case 4:  // average lines: two smooth curves
      Polyline(p, kYellow, {{2, 16}, {8, 12}, {14, 11}, {20, 7}, {24, 5}});
      Polyline(p, kMagenta, {{2, 19}, {8, 17}, {14, 14}, {20, 13}, {24, 10}});
      break;
    case 5:  // dark-horse line: a bold black line breaking upward
      Polyline(p, kGrey, {{2, 12}, {24, 12}}, 1);
      Polyline(p, kBlack, {{2, 17}, {9, 15}, {14, 13}, {18, 6}, {24, 3}}, 2.5);
      break;
    case 6:  // quotes and K-line: a list beside candles
      p.setPen(QPen(kBlue, 1));
      for (int y = 4; y <= 18; y += 4) p.drawLine(2, y, 9, y);
      Candle(p, 15, 4, 7, 14, 18, true);
      Candle(p, 21, 6, 9, 15, 19, false);
      break;
    case 7:  // full-screen K-line: candles with corner marks
      Candle(p, 9, 5, 8, 14, 17, true);
      Candle(p, 16, 4, 6, 12, 16, false);
      p.setPen(QPen(kBlue, 1.5));
      for (QPointF c : {QPointF(2, 2), QPointF(24, 2), QPointF(2, 20), QPointF(24, 20)}) {
        const qreal dx = c.x() < 13 ? 4 : -4, dy = c.y() < 11 ? 4 : -4;
        p.drawLine(c, QPointF(c.x() + dx, c.y()));
        p.drawLine(c, QPointF(c.x(), c.y() + dy));
      }
      break;
    case 8:  // bottom signals: a valley with an upward arrow at its floor
      Polyline(p, kBlack, {{2, 4}, {8, 12}, {13, 17}, {18, 12}, {24, 5}});
      p.setPen(Qt::NoPen);
      p.setBrush(kRed);
      p.drawPolygon(QPolygonF({QPointF(13, 13), QPointF(9, 21), QPointF(17, 21)}));
      p.setBrush(Qt::NoBrush);
      break;
    case 9:  // big trades: a tall volume bar among small ones
      Bars(p, {4, 6, 17, 5, 3}, 3, 20, kBlue);
      p.setBrush(kRed);
      p.setPen(Qt::NoPen);
      p.drawRect(QRectF(11, 3, 3, 17));
      break;
    case 10: {  // pan: a double arrow left and right
      p.setPen(QPen(kBlue, 2));
      p.drawLine(QPointF(4, 11), QPointF(22, 11));
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawPolygon(QPolygonF({QPointF(2, 11), QPointF(8, 6), QPointF(8, 16)}));
      p.drawPolygon(QPolygonF({QPointF(24, 11), QPointF(18, 6), QPointF(18, 16)}));
      break;
    }
    case 11:  // F10 text: a page with "F10"
      Frame(p, QRectF(3.5, 1.5, 19, 19), kBlack);
      Letters(p, QRectF(3, 1, 20, 20), QStringLiteral("F10"), kBlue, 9);
      break;
    case 12:  // hexagram panel: six yang and yin lines
      p.setPen(Qt::NoPen);
      p.setBrush(kBlack);
      for (int i = 0; i < 6; ++i) {
        const qreal y = 2 + i * 3.2;
        if (i % 2 == 0) {
          p.drawRect(QRectF(4, y, 18, 2));
        } else {
          p.drawRect(QRectF(4, y, 7.5, 2));
          p.drawRect(QRectF(14.5, y, 7.5, 2));
        }
      }
      p.setBrush(Qt::NoBrush);
      break;
    case 13: {  // chip distribution: horizontal bars from the right edge
      p.setPen(Qt::NoPen);
      const qreal widths[] = {5, 9, 14, 19, 12, 7, 4};
      for (int i = 0; i < 7; ++i) {
        p.setBrush(i < 3 ? kRed : kBlue);
        p.drawRect(QRectF(24 - widths[i], 2 + i * 2.7, widths[i], 2));
      }
      p.setBrush(Qt::NoBrush);
      break;
    }
    case 14: {  // selection: a magnifier over a price line
      Polyline(p, kGrey, {{2, 18}, {8, 14}, {12, 16}, {22, 8}}, 1);
      p.setPen(QPen(kBlue, 2));
      p.drawEllipse(QPointF(10, 9), 5.5, 5.5);
      p.drawLine(QPointF(14, 13), QPointF(20, 19));
      break;
    }
    case 15:  // bid/ask details: a list of red and green rows
      for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(i % 2 ? kGreen : kRed, 2));
        p.drawLine(QPointF(4, 3 + i * 4), QPointF(i % 2 ? 18 : 22, 3 + i * 4));
      }
      break;
    case 16:  // multi-level book: stepped bars, ask above, bid below
      p.setPen(Qt::NoPen);
      for (int i = 0; i < 3; ++i) {
        p.setBrush(kGreen);
        p.drawRect(QRectF(4, 1 + i * 3.3, 8 + i * 5, 2.4));
        p.setBrush(kRed);
        p.drawRect(QRectF(4, 12 + i * 3.3, 18 - i * 5, 2.4));
      }
      p.setBrush(Qt::NoBrush);
      break;
    case 17: {  // drawing tools: a pen drawing a straight line
      Polyline(p, kBlue, {{2, 20}, {14, 10}}, 1.5);
      QPainterPath pen;
      pen.moveTo(14, 10);
      pen.lineTo(22, 2);
      pen.lineTo(25, 5);
      pen.lineTo(17, 13);
      pen.closeSubpath();
      p.setPen(QPen(kBlack, 1));
      p.setBrush(kYellow);
      p.drawPath(pen);
      p.setBrush(Qt::NoBrush);
      break;
    }
    case 18: {  // panel tracker: a crosshair on a box
      Frame(p, QRectF(5.5, 4.5, 15, 13), kBlue);
      p.setPen(QPen(kRed, 1.5));
      p.drawLine(QPointF(13, 1), QPointF(13, 21));
      p.drawLine(QPointF(2, 11), QPointF(24, 11));
      break;
    }
    case 19:  // panel analysis: a small window with bars and a line
      Frame(p, QRectF(1.5, 1.5, 23, 19));
      Bars(p, {5, 9, 7, 12, 8}, 4, 19, kCyan);
      Polyline(p, kRed, {{3, 9}, {9, 6}, {15, 8}, {23, 3}}, 1.2);
      break;
    case 20:  // point-and-figure: columns of x and o
      for (qreal y : {1.0, 11.0}) Letters(p, QRectF(1, y, 8, 9), QStringLiteral("x"), kRed, 9);
      for (qreal y : {5.0, 14.0}) Letters(p, QRectF(9, y, 8, 8), QStringLiteral("o"), kBlue, 8);
      for (qreal y : {0.0, 9.0}) Letters(p, QRectF(17, y, 8, 9), QStringLiteral("x"), kRed, 9);
      break;
    case 21: {  // spiral forecast: a spiral
      QPainterPath s;
      s.moveTo(13, 11);
      for (int i = 1; i <= 60; ++i) {
        const qreal a = i * 0.3, r = i * 0.16;
        s.lineTo(13 + r * std::cos(a), 11 + r * std::sin(a));
      }
      p.setPen(QPen(kMagenta, 1.5));
      p.drawPath(s);
      break;
    }
    case 22: {  // counter-clockwise: a loop with an arrow turning left
      p.setPen(QPen(kBlue, 1.8));
      p.drawArc(QRectF(4, 3, 17, 16), 30 * 16, 300 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawPolygon(QPolygonF({QPointF(20, 2), QPointF(22, 9), QPointF(15, 7)}));
      p.setBrush(Qt::NoBrush);
      break;
    }
    case 23: {  // buy/sell indication: up and down arrows
      p.setPen(Qt::NoPen);
      p.setBrush(kRed);
      p.drawPolygon(QPolygonF({QPointF(7, 3), QPointF(2, 10), QPointF(5, 10), QPointF(5, 19), QPointF(9, 19),
                               QPointF(9, 10), QPointF(12, 10)}));
      p.setBrush(kGreen);
      p.drawPolygon(QPolygonF({QPointF(19, 19), QPointF(14, 12), QPointF(17, 12), QPointF(17, 3), QPointF(21, 3),
                               QPointF(21, 12), QPointF(24, 12)}));
      p.setBrush(Qt::NoBrush);
      break;
    }
    case 24:  // news: a folded newspaper with text lines
      Frame(p, QRectF(2.5, 3.5, 21, 15), kBlack);
      p.setPen(Qt::NoPen);
      p.setBrush(kRed);
      p.drawRect(QRectF(5, 6, 7, 5));
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(kGrey, 1));
      for (int y : {7, 10}) p.drawLine(14, y, 21, y);
      for (int y : {13, 16}) p.drawLine(5, y, 21, y);
      break;
    default: break;
  }
}

}  // namespace

QIcon ToolbarIcon(int button) {
  QPixmap pm(kToolbarIconSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  Draw(p, button);
  p.end();
  return QIcon(pm);
}

}  // namespace velmo::chart

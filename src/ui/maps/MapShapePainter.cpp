/*
 * Turns a ShapeAppearance into painter calls and converts stored pictures, colours and fonts into
 * the Qt types this needs. paintMapShape moves the origin to the shape's corner, draws the form,
 * with polygons handled apart from the box-based kinds, and puts the text on top at the place
 * shapeTextOffset gives. Nothing is kept between calls, so a caller describes the whole look in
 * the record each time.
 */
#include "MapShapePainter.h"

#include <QBrush>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>

namespace tolvex {

namespace {

constexpr int kMapMarkerSide = 4;

Qt::BrushStyle mapBrushStyle(FillPattern pattern)
{
    switch (pattern) {
    case FillPattern::Solid:
        return Qt::SolidPattern;
    case FillPattern::DiagonalHatch:
        return Qt::BDiagPattern;
    case FillPattern::CrossHatch:
        return Qt::CrossPattern;
    }
    // Reached only for a value outside the enumerators, which is then filled solid.
    return Qt::SolidPattern;
}

} // namespace

QImage seeThroughPicture(const QImage& picture, bool transparent)
{
    if (picture.isNull()) return {};
    // RGB32 has no alpha, so an opaque plan covers what lies under it completely.
    if (!transparent) return picture.convertToFormat(QImage::Format_RGB32);
    // The loop below reads each scan line as QRgb values, which is only right for a 32-bit format
    // such as this one.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The mask leaves alpha out of the comparison: 0xFFFFFFFF becomes 0, fully transparent,
        // while the near-white 0xFFFEFFFF stays.
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu) line[x] = 0;
    }
    // The premultiplied format is the one QPainter blends fastest, and the plan is drawn at each
    // repaint.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QColor mapColour(std::uint32_t bbggrr)
{
    // The lowest byte is red: 0x000000FF is pure red and 0x00FF0000 pure blue.
    return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                  static_cast<int>((bbggrr >> 16) & 0xFF));
}

QFont fontOfRecord(const FontRecord& record)
{
    QFont font;
    if (!record.face.isEmpty()) font.setFamily(record.face);
    // Sizes from 1 to 499 are taken as they are; 0, negative values and 500 or more give 8 points.
    font.setPointSize(record.size > 0 && record.size < 500 ? record.size : 8);
    font.setBold(record.style & FontRecord::Bold);
    font.setItalic(record.style & FontRecord::Italic);
    font.setUnderline(record.style & FontRecord::Underline);
    font.setStrikeOut(record.style & FontRecord::StrikeOut);
    return font;
}

QPoint shapeTextOffset(const ShapeAppearance& shape)
{
    // Without centring the stored offset counts; otherwise the text is measured in the shape's own
    // font, the one paintMapShape draws with.
    if (!shape.centredText) return shape.textOffset;
    const QFontMetrics metrics(shape.font);
    const QSize text(metrics.horizontalAdvance(shape.text), metrics.height());
    return centredTextOffset(shape.kind, shape.rect.size(), text);
}

void paintMapShape(QPainter& painter, const ShapeAppearance& shape)
{
    // Paired with restore() at the end, so the shifted origin, pen, brush and font don't carry
    // over to the next shape.
    painter.save();
    painter.translate(shape.rect.topLeft());
    const QSize size = shape.rect.size();

    QPen pen = shape.pen ? QPen(shape.penColour, shape.penWidth, shape.penStyle) : QPen(Qt::NoPen);
    // Qt's default bevel join would cut off the corners of thick outlines.
    if (shape.pen) pen.setJoinStyle(Qt::MiterJoin);
    const QBrush brush =
        shape.brush ? QBrush(shape.brushColour, mapBrushStyle(shape.pattern)) : QBrush(Qt::NoBrush);

    if (shape.kind == ShapeKind::Polygon) {
        if (shape.showRect) {
            painter.setPen(QPen(QColor(0xF0, 0xF0, 0xF0).darker(130), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            // With a one-pixel pen drawRect covers one pixel more than the given width and height,
            // hence the - 1.
            painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
        }
        const QPolygon polygon(QList<QPoint>(shape.vertices.begin(), shape.vertices.end()));
        if (shape.editDraw) {
            painter.setPen(QPen(shape.brushColour, 2));
            painter.setBrush(Qt::NoBrush);
            // A polyline isn't closed, so the edge from the last vertex back to the first is
            // missing while the polygon is being drawn.
            painter.drawPolyline(polygon);
        } else {
            painter.setPen(pen);
            painter.setBrush(brush);
            // Under the odd-even rule, an area that a self-crossing outline encloses twice stays
            // unfilled.
            painter.drawPolygon(polygon, Qt::OddEvenFill);
        }
        if (shape.showPoints) {
            for (const QPoint& v : shape.vertices)
                painter.fillRect(v.x() - kMapMarkerSide / 2, v.y() - kMapMarkerSide / 2, kMapMarkerSide,
                                 kMapMarkerSide, shape.penColour);
        }
    } else {
        painter.setPen(pen);
        painter.setBrush(brush);
        // The outline's width is taken into account for the box; a shape without an outline passes
        // 0.
        const QRect box = shapeDrawingBox(shape.kind, size, shape.pen ? shape.penWidth : 0);
        // The painter's rectangles include their right and bottom edges.
        const QRect drawn(box.x(), box.y(), std::max(box.width() - 1, 0), std::max(box.height() - 1, 0));
        switch (shape.kind) {
        case ShapeKind::Rectangle:
        case ShapeKind::Square:
            painter.drawRect(drawn);
            break;
        case ShapeKind::RoundRect:
        case ShapeKind::RoundSquare: {
            const int r = shapeCornerRadius(box);
            painter.drawRoundedRect(drawn, r, r);
            break;
        }
        case ShapeKind::Ellipse:
        case ShapeKind::Circle:
            painter.drawEllipse(drawn);
            break;
        case ShapeKind::TriA:
        case ShapeKind::TriV: {
            const auto p = trianglePoints(shape.kind, drawn);
            const QPoint points[3] = {p[0], p[1], p[2]};
            painter.drawPolygon(points, 3);
            break;
        }
        // Handled in the branch above; listed so that the switch names each kind.
        case ShapeKind::Polygon:
            break;
        }
    }

    if (shape.showText && !shape.editDraw && !shape.text.isEmpty()) {
        painter.setFont(shape.font);
        painter.setPen(shape.textColour);
        const QPoint at = shapeTextOffset(shape);
        const QFontMetrics metrics(shape.font);
        // drawText expects the baseline, while the offset means the top of the text; adding the
        // ascent converts one into the other.
        painter.drawText(at.x(), at.y() + metrics.ascent(), shape.text);
    }
    painter.restore();
}

} // namespace tolvex

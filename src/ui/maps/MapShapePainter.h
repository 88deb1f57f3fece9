#pragma once

#include "FontRecord.h"
#include "MapGeometry.h"
#include "MapStateStyle.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace tolvex {

// One shape control of a map as it is to be painted: the form, its place on the plan, pen,
// brush, text and the edit aids. Painting a shape is a pure function of this record.
struct ShapeAppearance
{
    ShapeKind kind = ShapeKind::Rectangle;
    QRect rect = QRect(0, 0, kNewShapeSide, kNewShapeSide); // the control on the plan
    std::vector<QPoint> vertices;                           // polygons: relative to rect's corner

    bool pen = true; // false: no outline
    QColor penColour = Qt::black;
    int penWidth = 1;
    Qt::PenStyle penStyle = Qt::SolidLine;
    bool brush = true; // false: not filled
    QColor brushColour = Qt::white;
    FillPattern pattern = FillPattern::Solid;

    bool showText = false;
    QString text;
    QFont font;
    QColor textColour = Qt::black;
    QPoint textOffset = QPoint(10, 10);
    bool centredText = false;

    bool editDraw = false;   // a polygon being drawn: an open line in the brush colour
    bool showPoints = false; // vertex markers in the pen colour
    bool showRect = false;   // dotted box around the control
};

void paintMapShape(QPainter& painter, const ShapeAppearance& shape);
// The place of the text inside the control: the offsets, or the centring rule when centred.
QPoint shapeTextOffset(const ShapeAppearance& shape);

// The map picture ready to be drawn: a transparent picture, drawn over the partitions, lets them
// show through every pure white pixel (the plan's paper); an opaque one, drawn under them, stays
// as it is.
QImage seeThroughPicture(const QImage& picture, bool transparent);

// 0x00BBGGRR as a colour.
QColor mapColour(std::uint32_t bbggrr);
// A stored font record as a font (and its colour); a record without a face or size gives the
// application's font at 8 points.
QFont fontOfRecord(const FontRecord& record);

} // namespace tolvex

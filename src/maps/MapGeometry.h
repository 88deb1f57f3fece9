#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>
#include <vector>

namespace tolvex {

// The forms a map shape is drawn in. The names follow the shape control's own property values.
enum class ShapeKind
{
    Rectangle,   // stRectangle
    Square,      // stSquare
    RoundRect,   // stRoundRect
    RoundSquare, // stRoundSquare
    Ellipse,     // stEllipse
    Circle,      // stCircle
    Polygon,     // stPolygon
    TriA,        // stTriA: point up
    TriV,        // stTriV: point down
};

// The size of a freshly made shape control.
inline constexpr int kNewShapeSide = 65;
// A point counts as over a vertex or an edge when it is closer than this on both axes.
inline constexpr int kGripDistance = 5;
// The smallest width and height a link can be resized to.
inline constexpr int kMinimumLinkSide = 3;
// Where renormalising puts the smallest x and y of a polygon's vertices.
inline constexpr int kPolygonMargin = 2;

// The rectangle a shape is drawn in: the control's rectangle (at 0, 0) inset by half the pen
// width; the square forms use the largest centred square inside it.
QRect shapeDrawingBox(ShapeKind kind, QSize control, int penWidth);
// The corner radius of the rounded forms: a quarter of the smaller side of the box.
int shapeCornerRadius(const QRect& box);
// The three corners of a triangle form inside its box (TriA: point at the top centre, base on
// the bottom edge; TriV: base on the top edge, point at the bottom centre). Other kinds give
// the TriA points.
std::array<QPoint, 3> trianglePoints(ShapeKind kind, const QRect& box);

// The text offsets of a centred text on a control of the given size.
QPoint centredTextOffset(ShapeKind kind, QSize control, QSize text);

// A polygon shape's place on the plan: the control's position and size, and its vertices relative
// to the control.
struct PolygonFrame
{
    QPoint position;
    QSize size;
    std::vector<QPoint> vertices;
};

// After a vertex was added or moved: shifts the control so that the smallest vertex coordinates
// become kPolygonMargin (never moving the control above or left of 0), then sizes it to 100 × 100
// with fewer than three vertices, else 10 × 10, grown to hold every vertex with the margin.
void renormalisePolygon(PolygonFrame& frame);
// The control size of a polygon with these vertices: 100 × 100 with fewer than three vertices,
// else 10 × 10, grown to hold every vertex with the margin.
QSize polygonControlSize(const std::vector<QPoint>& vertices);
// Appends a vertex (relative to the control) unless the polygon is full; true when added.
bool appendPolygonVertex(std::vector<QPoint>& vertices, QPoint vertex);

// How a zone shape looks, from its tag: the triangle bits first, then the form bits (circle,
// ellipse, square, rectangle, the latter two rounded with the rounded bit). Circles and squares
// are made square by reducing the larger side to the smaller.
struct ZoneLook
{
    ShapeKind kind = ShapeKind::Circle;
    QSize size;
    bool showNumber = false;
};
ZoneLook zoneLook(std::uint32_t tag, QSize size);

// Whether a point lies inside the closed polygon (even-odd rule, as the polygon is filled).
bool insidePolygon(const std::vector<QPoint>& vertices, QPoint point);
// The index of the vertex the point is over (closer than kGripDistance on both axes; of several,
// the last), or -1.
int vertexAt(const std::vector<QPoint>& vertices, QPoint point);

// Which edge of a link (of the given size) a point relative to the link grips for resizing.
enum class LinkGrip
{
    None,
    Right,
    Bottom,
    Corner,
};
LinkGrip linkGripAt(QSize link, QPoint point);
// The link's size after dragging a grip by (dx, dy); never below kMinimumLinkSide.
QSize resizedLink(QSize start, LinkGrip grip, QPoint delta);

} // namespace tolvex

/*
 * Works out the geometry of map shapes: where a form and its text go inside a control, how a
 * polygon's control follows its vertices, and which vertex or edge a point hits. Nothing is
 * remembered between calls; results depend on the arguments alone. Adding a vertex takes two steps
 * in order: appendPolygonVertex stores it relative to the control, then renormalisePolygon moves
 * and sizes the control around it. Hit tests likewise expect points relative to the control or
 * link, not to the plan.
 */
#include "MapGeometry.h"

#include "MapData.h"

#include <algorithm>
#include <cstdlib>

namespace tolvex {

namespace {

// Shared by shapeDrawingBox and zoneLook, so a form counted as square here is squared in both its
// drawing and its control size.
bool isSquareShapeKind(ShapeKind kind)
{
    return kind == ShapeKind::Square || kind == ShapeKind::RoundSquare || kind == ShapeKind::Circle;
}

} // namespace

QRect shapeDrawingBox(ShapeKind kind, QSize control, int penWidth)
{
    const int inset = penWidth / 2;
    int x = inset;
    int y = inset;
    int w = control.width() - 2 * inset;
    int h = control.height() - 2 * inset;
    if (isSquareShapeKind(kind)) {
        // The spare length is split evenly: a 65 by 41 control with pen width 3 has inset 1,
        // leaving 63 by 39, so the side is 39 and x becomes 1 + 12 = 13.
        const int side = std::min(w, h);
        x += (w - side) / 2;
        y += (h - side) / 2;
        w = side;
        h = side;
    }
    // A pen wider than the control would give negative sides, so they end at 0: width 4 with pen
    // width 6 leaves 4 - 6 = -2.
    return {x, y, std::max(w, 0), std::max(h, 0)};
}

int shapeCornerRadius(const QRect& box)
{
    return std::min(box.width(), box.height()) / 4;
}

std::array<QPoint, 3> trianglePoints(ShapeKind kind, const QRect& box)
{
    const int left = box.x();
    // Added up by hand because QRect::right() and bottom() return one less than position plus
    // size.
    const int right = box.x() + box.width();
    const int top = box.y();
    const int bottom = box.y() + box.height();
    const int middle = box.x() + box.width() / 2;
    if (kind == ShapeKind::TriV) return {QPoint(left, top), QPoint(right, top), QPoint(middle, bottom)};
    return {QPoint(middle, top), QPoint(right, bottom), QPoint(left, bottom)};
}

QPoint centredTextOffset(ShapeKind kind, QSize control, QSize text)
{
    // A text that does not fit is simply started at the corner.
    if (text.height() >= control.height() || text.width() >= control.width()) return {1, 1};
    const int x = (control.width() - text.width()) / 2;
    // With 52 pixels free, the TriA text starts at 17 * 2 + 2 = 36, the TriV text at 17 - 2 = 15
    // and any other at 26.
    const int free = control.height() - text.height();
    // The triangles have their room towards the base, so their text sits lower or higher.
    if (kind == ShapeKind::TriA) return {x, free / 3 * 2 + 2};
    if (kind == ShapeKind::TriV) return {x, free / 3 - 2};
    return {x, free / 2};
}

void renormalisePolygon(PolygonFrame& frame)
{
    auto& v = frame.vertices;
    if (!v.empty()) {
        int minX = v.front().x();
        int minY = v.front().y();
        for (const QPoint& p : v) {
            minX = std::min(minX, p.x());
            minY = std::min(minY, p.y());
        }
        // The control follows the vertices but cannot leave the plan on the left or the top.
        const int dx = std::max(minX - kPolygonMargin, -frame.position.x());
        const int dy = std::max(minY - kPolygonMargin, -frame.position.y());
        for (QPoint& p : v)
            p -= QPoint(dx, dy);
        // Position and vertices shift by opposite amounts, so every vertex keeps its place on the
        // plan. With smallest x 12 and position 30, dx is 10: the vertex goes to 2 and the control
        // to 40. With smallest x -8 and position 4, dx stops at -4 and the control at 0.
        frame.position += QPoint(dx, dy);
    }
    // Must follow the shift, since the size is measured from the new coordinates; an empty polygon
    // gets its 100 by 100 here too.
    frame.size = polygonControlSize(v);
}

QSize polygonControlSize(const std::vector<QPoint>& vertices)
{
    const int base = vertices.size() < 3 ? 100 : 10;
    int w = base;
    int h = base;
    for (const QPoint& p : vertices) {
        w = std::max(w, p.x() + kPolygonMargin);
        h = std::max(h, p.y() + kPolygonMargin);
    }
    return {w, h};
}

bool appendPolygonVertex(std::vector<QPoint>& vertices, QPoint vertex)
{
    // Checked before the push, so a full polygon is left unchanged.
    if (vertices.size() >= static_cast<std::size_t>(kMaxPolygonVertices)) return false;
    vertices.push_back(vertex);
    return true;
}

ZoneLook zoneLook(std::uint32_t tag, QSize size)
{
    ZoneLook look;
    look.size = size;
    const bool rounded = (tag & mapTag::kRounded) != 0;
    // The up bit wins when both triangle bits are set. Triangles ignore the rounded bit and keep
    // the given size.
    if (tag & mapTag::kTriangleUp) {
        look.kind = ShapeKind::TriA;
    } else if (tag & mapTag::kTriangleDown) {
        look.kind = ShapeKind::TriV;
    } else {
        switch ((tag & mapTag::kFormMask) >> mapTag::kFormShift) {
        case 0:
            look.kind = ShapeKind::Circle;
            break;
        case 1:
            look.kind = ShapeKind::Ellipse;
            break;
        case 2:
            look.kind = rounded ? ShapeKind::RoundSquare : ShapeKind::Square;
            break;
        default:
            look.kind = rounded ? ShapeKind::RoundRect : ShapeKind::Rectangle;
            break;
        }
        // Here the control itself shrinks, not just the drawing inside it: a 60 by 40 circle
        // becomes 40 by 40.
        if (isSquareShapeKind(look.kind)) {
            const int side = std::min(size.width(), size.height());
            look.size = QSize(side, side);
        }
    }
    look.showNumber = (tag & mapTag::kNoText) == 0 && (tag & mapTag::kShowNumber) != 0;
    return look;
}

bool insidePolygon(const std::vector<QPoint>& vertices, QPoint point)
{
    const std::size_t n = vertices.size();
    if (n < 3) return false;
    // Crossing test at the pixel's centre, so edges shared by two pixels count once.
    const double px = point.x() + 0.5;
    const double py = point.y() + 0.5;
    bool inside = false;
    // j trails i by one and starts at the last vertex, which closes the polygon without a repeated
    // first point.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = vertices[i].x(), yi = vertices[i].y();
        const double xj = vertices[j].x(), yj = vertices[j].y();
        // Only edges with ends on different sides of the point's height count, so a horizontal
        // edge is passed over and the division below never meets yi == yj. Each crossing to the
        // right of the point flips the result; an odd number means inside.
        if ((yi > py) != (yj > py)) {
            const double xCross = xj + (py - yj) * (xi - xj) / (yi - yj);
            if (px < xCross) inside = !inside;
        }
    }
    return inside;
}

int vertexAt(const std::vector<QPoint>& vertices, QPoint point)
{
    int found = -1;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (std::abs(vertices[i].x() - point.x()) < kGripDistance &&
            std::abs(vertices[i].y() - point.y()) < kGripDistance)
            found = static_cast<int>(i);
    }
    return found;
}

LinkGrip linkGripAt(QSize link, QPoint point)
{
    if (point.x() < 0 || point.y() < 0 || point.x() >= link.width() || point.y() >= link.height())
        return LinkGrip::None;
    // On a link 40 wide the right grip covers x 35 to 39. A link no wider than kGripDistance is
    // grip across its whole width.
    const bool right = point.x() >= link.width() - kGripDistance;
    const bool bottom = point.y() >= link.height() - kGripDistance;
    if (right && bottom) return LinkGrip::Corner;
    if (right) return LinkGrip::Right;
    if (bottom) return LinkGrip::Bottom;
    return LinkGrip::None;
}

QSize resizedLink(QSize start, LinkGrip grip, QPoint delta)
{
    // The delta applies to the starting size, so it must be the whole drag so far, not the last
    // step. From 40 by 20, a Corner drag of (-39, 5) gives 1 by 25, raised to 3 by 25.
    QSize size = start;
    if (grip == LinkGrip::Right || grip == LinkGrip::Corner) size.setWidth(start.width() + delta.x());
    if (grip == LinkGrip::Bottom || grip == LinkGrip::Corner) size.setHeight(start.height() + delta.y());
    return size.expandedTo(QSize(kMinimumLinkSide, kMinimumLinkSide));
}

} // namespace tolvex

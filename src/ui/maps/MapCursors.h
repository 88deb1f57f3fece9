#pragma once

#include <QCursor>

namespace tolvex {

// The four pointer pictures of map editing, "C1" to "C4".
enum class MapCursor
{
    OverVertex, // "C1": a vertex can be dragged (or, while drawing, the polygon closed)
    Moving,     // "C2": the shape under the pointer can be moved
    Drawing,    // "C3": a vertex being placed follows the pointer
    AddVertex,  // "C4": a click adds a vertex
};

QCursor mapCursor(MapCursor which);

} // namespace tolvex

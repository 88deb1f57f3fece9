/*
 * Keeps the latest lines in a bounded queue, dropping from the front and appending at the back,
 * and signals each change.
 */
#include "DiagnosticsLog.h"

#include <algorithm>

namespace tolvex {

// A capacity of 0 is raised to 1, because add would otherwise pop from an empty queue.
DiagnosticsLog::DiagnosticsLog(std::size_t capacity, QObject* parent)
    : QObject(parent), capacity_(std::max<std::size_t>(1, capacity))
{
}

void DiagnosticsLog::add(const QString& line)
{
    if (lines_.size() >= capacity_) lines_.pop_front();
    lines_.push_back(line);
    Q_EMIT lineAdded(line);
}

void DiagnosticsLog::clear()
{
    lines_.clear();
    Q_EMIT cleared();
}

QStringList DiagnosticsLog::lines() const
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(lines_.size()));
    for (const QString& line : lines_)
        out.append(line);
    return out;
}

QString DiagnosticsLog::lastLine() const
{
    return lines_.empty() ? QString() : lines_.back();
}

} // namespace tolvex

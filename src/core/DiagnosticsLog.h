#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <deque>

namespace tolvex {

// The one sink of the trace lines that the link and the protocol code write while they work
// ("RD: ", "AskKPD: ", "BAD CRC ", "RS Time Out, tryb = " ...). The service window shows it;
// it fills whether or not anybody watches, so opening the window later shows what happened.
// Only the most recent lines are kept: a link left running for days writes several lines a
// second, and an unbounded list would grow until the program ran out of memory.
class DiagnosticsLog : public QObject
{
    Q_OBJECT

public:
    static constexpr std::size_t kDefaultCapacity = 5000;

    explicit DiagnosticsLog(std::size_t capacity = kDefaultCapacity, QObject* parent = nullptr);

    // Appends one line, dropping the oldest when the log is full. Costs a list append and a
    // signal that nobody may be connected to; no formatting, no I/O.
    void add(const QString& line);
    void clear();

    std::size_t size() const { return lines_.size(); }
    std::size_t capacity() const { return capacity_; }
    bool isEmpty() const { return lines_.empty(); }
    // The kept lines, oldest first.
    QStringList lines() const;
    // The last line, empty when the log is empty.
    QString lastLine() const;

Q_SIGNALS:
    void lineAdded(const QString& line);
    void cleared();

private:
    std::size_t capacity_;
    std::deque<QString> lines_;
};

} // namespace tolvex

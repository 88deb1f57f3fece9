#pragma once

#include "TimerService.h"

#include <QPlainTextEdit>
#include <QStringList>

namespace tolvex {

class DiagnosticsLog;

// The diagnostics log on screen. A link at full rate writes lines faster than a text view can
// lay them out one by one, so the view collects the lines of a short while and appends them in
// one go on the program's clock, and it keeps only the newest lines, as many as the log keeps.
// While the view is hidden it does nothing at all; when it shows it takes the log's lines anew,
// so nothing written meanwhile is missing.
class DiagnosticsLogView : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int kFlushMs = 100;

    DiagnosticsLogView(DiagnosticsLog& log, TimerService& timers, QWidget* parent = nullptr);
    ~DiagnosticsLogView() override;

    // The lines on screen, oldest first (what has been flushed so far).
    QStringList shownLines() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void take(const QString& line);
    void flush();
    void reload();
    void cancelFlush();

    DiagnosticsLog& log_;
    TimerService& timers_;
    QStringList pending_;
    // Whether the view follows the newest line: the operator scrolling up stops it, scrolling back
    // to the end starts it again. Kept as a choice rather than read from the scroll bar at each
    // append, since a long line's horizontal bar or the oldest lines dropped move the bar's range
    // after the append and would end the following for good.
    bool follow_ = true;
    TimerId flush_ = 0;
};

} // namespace tolvex

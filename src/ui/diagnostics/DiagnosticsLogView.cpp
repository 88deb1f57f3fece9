#include "DiagnosticsLogView.h"

#include "DiagnosticsLog.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>

namespace tolvex {

DiagnosticsLogView::DiagnosticsLogView(DiagnosticsLog& log, TimerService& timers, QWidget* parent)
    : QPlainTextEdit(parent), log_(log), timers_(timers)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMaximumBlockCount(static_cast<int>(log_.capacity()));
    // Not undoable: an undo history would keep every line ever shown.
    setUndoRedoEnabled(false);
    connect(&log_, &DiagnosticsLog::lineAdded, this, &DiagnosticsLogView::take);
    // Only the operator's own scrolling (buttons, dragging, the wheel, the keys) changes whether
    // the view follows; the value it lands on is known once the action has been applied.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { follow_ = verticalScrollBar()->value() >= verticalScrollBar()->maximum(); },
            Qt::QueuedConnection);
    });
    connect(&log_, &DiagnosticsLog::cleared, this, [this] {
        cancelFlush();
        pending_.clear();
        clear();
    });
}

DiagnosticsLogView::~DiagnosticsLogView()
{
    cancelFlush();
}

QStringList DiagnosticsLogView::shownLines() const
{
    QStringList lines;
    if (document()->isEmpty()) return lines;
    for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

void DiagnosticsLogView::showEvent(QShowEvent* event)
{
    QPlainTextEdit::showEvent(event);
    reload();
}

void DiagnosticsLogView::hideEvent(QHideEvent* event)
{
    QPlainTextEdit::hideEvent(event);
    cancelFlush();
    pending_.clear();
}

void DiagnosticsLogView::take(const QString& line)
{
    if (!isVisible()) return;
    pending_ << line;
    // More than the view keeps is never appended: the oldest would only be laid out to be
    // dropped again.
    const auto keep = static_cast<qsizetype>(log_.capacity());
    if (pending_.size() > 2 * keep) pending_.remove(0, pending_.size() - keep);
    if (flush_ == 0)
        flush_ = timers_.schedule(kFlushMs, [this] {
            flush_ = 0;
            flush();
        });
}

void DiagnosticsLogView::flush()
{
    if (pending_.isEmpty()) return;
    const auto keep = static_cast<qsizetype>(log_.capacity());
    if (pending_.size() > keep) pending_.remove(0, pending_.size() - keep);
    appendPlainText(pending_.join(QLatin1Char('\n')));
    pending_.clear();
    if (follow_) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void DiagnosticsLogView::reload()
{
    cancelFlush();
    pending_.clear();
    setPlainText(log_.lines().join(QLatin1Char('\n')));
    follow_ = true;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void DiagnosticsLogView::cancelFlush()
{
    if (flush_ != 0) timers_.cancel(std::exchange(flush_, 0));
}

} // namespace tolvex

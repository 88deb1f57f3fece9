/*
 * Stamps each text with the clock's time and passes the line to an optional file, optional
 * standard error and the lineAdded signal.
 */
#include "ServerLog.h"

#include "TimerService.h"

#include <QFile>

#include <cstdio>

namespace tolvex {

ServerLog::ServerLog(const TimerService& clock, QString filePath, bool toStandardError, QObject* parent)
    : QObject(parent), clock_(clock), filePath_(std::move(filePath)), toStandardError_(toStandardError)
{
}

void ServerLog::add(const QString& text)
{
    lastLine_ = clock_.currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                QStringLiteral(" : ") + text;
    const QByteArray bytes = lastLine_.toUtf8() + '\n';
    if (!filePath_.isEmpty()) {
        // Opened anew for each line and closed when this block ends; if opening fails, the line
        // still reaches the other outputs.
        QFile file(filePath_);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write(bytes);
    }
    if (toStandardError_) {
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
        std::fflush(stderr);
    }
    Q_EMIT lineAdded(lastLine_);
}

} // namespace tolvex

#pragma once

#include <QObject>
#include <QString>

namespace tolvex {

class TimerService;

// The relay server's log. Each line is date and time + " : " + text; it goes to the window's
// list (through lineAdded), is appended to the log file beside the program and, when the
// server runs without a window, to standard error (which a service manager collects). The
// file is opened for each line and closed again, so a log rotated or removed meanwhile is
// simply started anew; write errors are ignored, the log is no reason to stop serving.
class ServerLog : public QObject
{
    Q_OBJECT

public:
    ServerLog(const TimerService& clock, QString filePath, bool toStandardError, QObject* parent = nullptr);

    // Logs date time + " : " + text.
    void add(const QString& text);
    // The last line logged, with its date and time; empty before the first.
    const QString& lastLine() const { return lastLine_; }
    const QString& filePath() const { return filePath_; }

Q_SIGNALS:
    void lineAdded(const QString& line);

private:
    const TimerService& clock_;
    QString filePath_;
    bool toStandardError_;
    QString lastLine_;
};

} // namespace tolvex

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace tolvex {

// Reads command lines from a file descriptor (panelsim: standard input) without blocking the
// event loop. The end of the input (a closed pipe, Ctrl-D on a terminal, the end of a script file)
// is reported once by closed(). A terminal that the process may not read - it was started in the
// background - is given up quietly: the panel keeps serving.
class ConsoleInput : public QObject
{
    Q_OBJECT

public:
    explicit ConsoleInput(int fd, QObject* parent = nullptr);
    ~ConsoleInput() override;

    // Whether standard input can carry commands at all. A character device that is no terminal
    // (/dev/null, what a background start usually gets) reports end of input at once, which
    // must not end the program.
    static bool standardInputCarriesCommands();

Q_SIGNALS:
    void lineRead(const QString& line);
    void closed();

private:
    void readSome();
    void stop();

    int fd_;
    QSocketNotifier* notifier_ = nullptr;
    QByteArray partial_;
};

} // namespace tolvex

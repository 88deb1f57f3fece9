#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstddef>

class QSocketNotifier;

namespace tolvex {

// A pseudo-terminal that stands in for the keypad's RS-232 socket: the workstation opens the
// slave by its path like a serial port; the simulated panel reads and writes the master side.
//
// The slave is held open here as well, so the master never sees a hang-up while no workstation
// has it open (a hung-up master reports readable for ever and would spin the event loop), and so
// the raw line settings made here stay in force. A keypad line does not store what nobody reads:
// more than kMaxUnread unread bytes in the line are thrown away, and output the pseudo-terminal
// cannot take waits in a buffer of at most kMaxPending bytes, the oldest dropped beyond that.
// What waits goes out with the next write (the panel writes every few tens of milliseconds), so a
// full queue never wakes the event loop.
class PtyEndpoint : public QObject
{
    Q_OBJECT

public:
    static constexpr std::size_t kMaxPending = 4096;
    // Unread bytes the line holds before they are dropped: about four seconds of the stream.
    static constexpr std::size_t kMaxUnread = 2048;

    explicit PtyEndpoint(QObject* parent = nullptr);
    ~PtyEndpoint() override;

    // Creates the pseudo-terminal; false with errorText() when the system refuses.
    bool open();
    bool isOpen() const { return master_ >= 0; }
    QString slavePath() const { return slavePath_; }
    QString errorText() const { return error_; }

    void write(const QByteArray& bytes);
    std::size_t pendingBytes() const { return std::size_t(pending_.size()); }
    std::size_t droppedBytes() const { return dropped_; }

Q_SIGNALS:
    void bytesIn(const QByteArray& bytes);

private:
    void flush();
    void readMaster();
    void fail(const QString& what);
    void closeAll();

    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QString error_;
    QByteArray pending_;
    std::size_t dropped_ = 0;
    QSocketNotifier* readNotifier_ = nullptr;
};

} // namespace tolvex

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace tolvex {

class LinkMessage;
class Workstation;

// The service bench of the diagnostics window, without widgets: it reads a block of panel memory
// and shows its dump, sends raw messages and card requests typed by service staff, sets the
// keypad framing and the block reader's skip option, and gives the status lines. Everything goes
// through the workstation's session, so the bench works on whichever link is up. What the
// operator typed is checked first: a field that does not hold what it should sends nothing and
// gives one Polish sentence for the window to show.
class ServiceBench : public QObject
{
    Q_OBJECT

public:
    static constexpr std::uint16_t kInitialAddress = 0x7DE8;
    static inline const QString kInitialCode = QStringLiteral("5829");
    static constexpr int kLastSegment = 3;

    explicit ServiceBench(Workstation& ws, QObject* parent = nullptr);
    ~ServiceBench() override;

    // Takes the memory blocks that arrive while nobody reads blocks or events (the session's
    // diagnostics route).
    void attach();

    // The outcome of an operation: empty when it was done, else the sentence for the operator.
    struct Result
    {
        QString error;
        // "Adres:" rounded down to its block, for the field to show.
        QString address;
        bool ok() const { return error.isEmpty(); }
    };

    // "Czytaj": the block at the address (hexadecimal) of the segment, asked for with the code.
    Result readBlock(int segment, const QString& addressText, const QString& code);
    // A memory block answer (codes 80 to 83, 86): logged and shown as the dump.
    void showBlockAnswer(const LinkMessage& answer);
    QString dump() const { return dump_; }
    void clearDump();

    // "Send to RS": the typed hexadecimal bytes as one message; an empty field sends nothing.
    Result sendToRs(const QString& hexText);
    // "UsersProxDev ?": the card request of the typed mode and number.
    Result askCards(const QString& modeText, const QString& valueText);

    // "New RS": the keypad link's extended framing.
    bool extendedFraming() const;
    void setExtendedFraming(bool on);
    // The block reader skips the block the panel refuses next ("na"), at its first refusal.
    bool skipRefusedBlock() const;
    void setSkipRefusedBlock(bool on);

    // The status lines of the window's bottom panel.
    QStringList statusLines() const;
    // A click on the log: the link state and the bytes not yet taken from the receive buffer.
    QStringList receiveBufferLines() const;

Q_SIGNALS:
    // The dump changed (a block arrived, or it was cleared).
    void dumpChanged(const QString& text);

private:
    Workstation& ws_;
    QString dump_;
    bool attached_ = false;
};

} // namespace tolvex

#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

namespace tolvex {

// Line settings of a serial port, by the index the port settings record stores.
enum TBaudRate : std::uint8_t {
    cbr110, cbr300, cbr1200, cbr2400, cbr4800, cbr9600, cbr19200, cbr38400, cbr57600, cbr115200,
    cbr230400, cbr460800, cbr921600
};
enum TParity : std::uint8_t { paNone, paOdd, paEven, paMark, paSpace };
enum TStopbits : std::uint8_t { sb1_0, sb1_5, sb2_0 };
enum TDatabits : std::uint8_t { da4, da5, da6, da7, da8 };

// The byte transport under the link session: the serial port to the keypad or to the modem.
// The session needs nothing of the port beyond these operations, so tests drive it through a
// fake whose open, close and write only change state, and the real device stays a thin layer
// over the operating system's serial port.
class LinkPort : public QObject
{
    Q_OBJECT

public:
    explicit LinkPort(QObject* parent = nullptr) : QObject(parent) {}
    ~LinkPort() override = default;

    // Settings take effect at the next open; line settings also at once while open.
    virtual void setDeviceName(const QString& name) = 0;
    virtual QString deviceName() const = 0;
    virtual void setBaudRate(TBaudRate v) = 0;
    virtual void setParity(TParity v) = 0;
    virtual void setStopbits(TStopbits v) = 0;
    virtual void setDatabits(TDatabits v) = 0;

    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Up to count bytes; bytes read, or -1.
    virtual int read(std::uint8_t* buffer, int count) = 0;
    // Bytes handed to the line, or -1.
    virtual int write(const std::uint8_t* bytes, int count) = 0;
    virtual int bytesWaiting() const = 0;
    // Raise (1) or drop (any other value) the modem line; true on success.
    virtual bool setDTR(int on) = 0;
    virtual bool setRTS(int on) = 0;
    // Discards what the line has received and not yet been read.
    virtual void purgeInput() = 0;
    // Received bytes are reported (OnRxCharSignal) only once this many have gathered; fewer
    // wait in the system and still count in bytesWaiting() and come with read(). For an owner
    // that reads on its own schedule anyway, so a steady stream wakes it a few times a second
    // instead of at every few bytes. 0 reports every arrival; a port that cannot batch ignores it.
    virtual void setReceiveBatch(int bytes) { (void)bytes; }

Q_SIGNALS:
    // Bytes arrived; count is the number waiting, so a read of that many returns at once.
    void OnRxCharSignal(int count);
    // The port went away while open (a USB adapter pulled out): it is closed already.
    void portLost();
};

} // namespace tolvex

#pragma once

#include "PortNameMap.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class QSerialPort;

namespace tolvex {

enum TBaudRate : std::uint8_t {
    cbr110, cbr300, cbr1200, cbr2400, cbr4800, cbr9600, cbr19200, cbr38400, cbr57600, cbr115200,
    cbr230400, cbr460800, cbr921600
};
enum TParity : std::uint8_t { paNone, paOdd, paEven, paMark, paSpace };
enum TStopbits : std::uint8_t { sb1_0, sb1_5, sb2_0 };
enum TDatabits : std::uint8_t { da4, da5, da6, da7, da8 };

// Line events, one bit each in a TC32EventType set.
enum TC32EventState : std::uint16_t {
    evBreak = 1 << 0, evCTS = 1 << 1, evDSR = 1 << 2, evError = 1 << 3, evRing = 1 << 4,
    evRlsd = 1 << 5, evRxChar = 1 << 6, evRxFlag = 1 << 7, evTxEmpty = 1 << 8
};
using TC32EventType = std::uint16_t;
inline constexpr TC32EventType kAllLineEvents = 0x1FF;

std::int32_t baudRateValue(TBaudRate rate);

// One serial port, moving bytes and knowing nothing of frames. Line events reach the owner as
// Qt signals on the thread that owns the device (the main thread): bytes received arrive as
// OnRxCharSignal with the number of bytes waiting, so a read of that many returns at once.
// Qt's asynchronous serial I/O replaces a separate event thread; it waits in the event loop
// and never polls.
class SerialPortDevice : public QObject
{
    Q_OBJECT

public:
    explicit SerialPortDevice(QObject* parent = nullptr);
    ~SerialPortDevice() override;

    // Settings; baud rate, parity, stop and data bits apply at once while the port is open.
    QString DeviceName = QStringLiteral("COM2");
    void setBaudRate(TBaudRate v);
    void setParity(TParity v);
    void setStopbits(TStopbits v);
    void setDatabits(TDatabits v);
    TBaudRate baudRate() const { return baudRate_; }
    TParity parity() const { return parity_; }
    TStopbits stopbits() const { return stopbits_; }
    TDatabits databits() const { return databits_; }
    TC32EventType MonitorEvents = kAllLineEvents;
    int ReadBufferSize = 1024;
    int WriteBufferSize = 1024;

    // How port names become device paths (the settings group "ports").
    void setPortNameMap(PortNameMap map) { portMap_ = std::move(map); }
    const PortNameMap& portNameMap() const { return portMap_; }

    bool isOpen() const;
    // Closes first if open; opens DeviceName for exclusive use (a port another program holds
    // fails, through a lock file and the terminal's exclusive mode) and applies the line
    // settings. A device that refuses the modem-line calls (a pseudo-terminal) still opens.
    bool open();
    void close();
    // The system's reason for the last failed open, for diagnostics.
    QString lastError() const { return lastError_; }

    void purgeInput();
    bool setDTR(int on);
    bool setRTS(int on);

    // Up to count bytes; waits at most 2 s when nothing is waiting. Bytes read, or -1.
    int read(std::uint8_t* buffer, int count);
    // Hands the bytes to the driver; waits at most 2 s. Bytes written, or -1.
    int write(const std::uint8_t* bytes, int count);
    int bytesWaiting() const;

Q_SIGNALS:
    void OnRxCharSignal(tolvex::SerialPortDevice* sender, int count);
    void OnCTSSignal(tolvex::SerialPortDevice* sender, bool state);
    void OnDSRSignal(tolvex::SerialPortDevice* sender, bool state);
    void OnBreakSignal(tolvex::SerialPortDevice* sender);
    void OnErrorSignal(tolvex::SerialPortDevice* sender, int errors);
    void OnRingSignal(tolvex::SerialPortDevice* sender);
    void OnRLSDSignal(tolvex::SerialPortDevice* sender);
    void OnTxEmptySignal(tolvex::SerialPortDevice* sender);
    // The port went away while open (a USB adapter pulled out): the device is closed already.
    void portLost(tolvex::SerialPortDevice* sender);

private:
    void applyLineSettings();
    bool setModemLine(bool (QSerialPort::*set)(bool), int on);
    void onReadyRead();
    void onError(int error);

    std::unique_ptr<QSerialPort> port_;
    PortNameMap portMap_;
    TBaudRate baudRate_ = cbr2400;
    TParity parity_ = paNone;
    TStopbits stopbits_ = sb1_0;
    TDatabits databits_ = da8;
    QString lastError_;
    int lockFd_ = -1;
};

} // namespace tolvex

#pragma once

#include "LinkPort.h"
#include "PortNameMap.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class QSerialPort;

namespace tolvex {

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
class SerialPortDevice : public LinkPort
{
    Q_OBJECT

public:
    explicit SerialPortDevice(QObject* parent = nullptr);
    ~SerialPortDevice() override;

    // Settings; baud rate, parity, stop and data bits apply at once while the port is open.
    QString DeviceName = QStringLiteral("COM2");
    void setDeviceName(const QString& name) override { DeviceName = name; }
    QString deviceName() const override { return DeviceName; }
    void setBaudRate(TBaudRate v) override;
    void setParity(TParity v) override;
    void setStopbits(TStopbits v) override;
    void setDatabits(TDatabits v) override;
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

    bool isOpen() const override;
    // Closes first if open; opens DeviceName for exclusive use (a port another program holds
    // fails, through a lock file and the terminal's exclusive mode) and applies the line
    // settings. A device that refuses the modem-line calls (a pseudo-terminal) still opens.
    bool open() override;
    void close() override;
    // The system's reason for the last failed open, for diagnostics.
    QString lastError() const { return lastError_; }

    void purgeInput() override;
    bool setDTR(int on) override;
    bool setRTS(int on) override;

    // Up to count bytes; waits at most 2 s when nothing is waiting. Bytes read, or -1.
    int read(std::uint8_t* buffer, int count) override;
    // Hands the bytes to the driver; waits at most 2 s. Bytes written, or -1.
    int write(const std::uint8_t* bytes, int count) override;
    int bytesWaiting() const override;
    // Batching is the terminal's own minimum read count (at most 255): the system wakes the
    // program only once that many bytes are there. Fewer are read straight from the device.
    void setReceiveBatch(int bytes) override;

    // Received bytes and a vanished device are reported by LinkPort's OnRxCharSignal and
    // portLost; the other line events only here.
Q_SIGNALS:
    void OnCTSSignal(tolvex::SerialPortDevice* sender, bool state);
    void OnDSRSignal(tolvex::SerialPortDevice* sender, bool state);
    void OnBreakSignal(tolvex::SerialPortDevice* sender);
    void OnErrorSignal(tolvex::SerialPortDevice* sender, int errors);
    void OnRingSignal(tolvex::SerialPortDevice* sender);
    void OnRLSDSignal(tolvex::SerialPortDevice* sender);
    void OnTxEmptySignal(tolvex::SerialPortDevice* sender);

private:
    void applyLineSettings();
    void applyReceiveBatch();
    // Bytes the system holds beyond what QSerialPort has taken in (only while batching).
    int bytesInDevice() const;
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
    int receiveBatch_ = 0;
};

} // namespace tolvex

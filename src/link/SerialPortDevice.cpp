#include "SerialPortDevice.h"

#include <QSerialPort>

#include <algorithm>
#include <array>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace tolvex {

namespace {
constexpr int kWaitMs = 2000;

QSerialPort::Parity toQt(TParity p)
{
    switch (p) {
    case paOdd: return QSerialPort::OddParity;
    case paEven: return QSerialPort::EvenParity;
    case paMark: return QSerialPort::MarkParity;
    case paSpace: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits toQt(TStopbits s)
{
    switch (s) {
    case sb1_5: return QSerialPort::OneAndHalfStop;
    case sb2_0: return QSerialPort::TwoStop;
    default: return QSerialPort::OneStop;
    }
}

QSerialPort::DataBits toQt(TDatabits d)
{
    // Four data bits have no counterpart on Linux; the nearest the line supports is five.
    switch (d) {
    case da4:
    case da5: return QSerialPort::Data5;
    case da6: return QSerialPort::Data6;
    case da7: return QSerialPort::Data7;
    default: return QSerialPort::Data8;
    }
}
} // namespace

std::int32_t baudRateValue(TBaudRate rate)
{
    static constexpr std::array<std::int32_t, 13> values{110,   300,   1200,   2400,   4800,   9600,  19200,
                                                         38400, 57600, 115200, 230400, 460800, 921600};
    return values[std::min<std::size_t>(rate, values.size() - 1)];
}

SerialPortDevice::SerialPortDevice(QObject* parent) : LinkPort(parent) {}

SerialPortDevice::~SerialPortDevice()
{
    close();
}

bool SerialPortDevice::isOpen() const
{
    return port_ && port_->isOpen();
}

bool SerialPortDevice::open()
{
    close();
    lastError_.clear();
    const QString path = portMap_.devicePath(DeviceName);
    if (path.isEmpty()) {
        lastError_ = QStringLiteral("unknown port name %1").arg(DeviceName);
        return false;
    }
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(path);
    if (!port->open(QIODevice::ReadWrite)) {
        lastError_ = port->errorString();
        return false;
    }
#ifdef Q_OS_UNIX
    // QSerialPort's lock file and the terminal's exclusive mode keep out programs that honour
    // them, but root ignores the exclusive mode; an advisory lock on the open file makes a
    // second copy of the program (or the relay server) fail to open the same port.
    if (::flock(static_cast<int>(port->handle()), LOCK_EX | LOCK_NB) != 0) {
        lastError_ = QStringLiteral("port %1 is in use").arg(path);
        port->close();
        return false;
    }
#endif
    port->setReadBufferSize(0); // keep every byte; the owner reads only what is waiting
    port_ = std::move(port);
    applyLineSettings();
    connect(port_.get(), &QSerialPort::readyRead, this, &SerialPortDevice::onReadyRead);
    connect(port_.get(), &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { onError(static_cast<int>(e)); });
    connect(port_.get(), &QSerialPort::bytesWritten, this, [this](qint64) {
        if ((MonitorEvents & evTxEmpty) && port_ && port_->bytesToWrite() == 0)
            Q_EMIT OnTxEmptySignal(this);
    });
    return true;
}

void SerialPortDevice::close()
{
    if (!port_)
        return;
    // Disconnect first: closing must not re-enter the owner through signals of a port that
    // is going away.
    port_->disconnect(this);
    if (port_->isOpen()) {
        port_->clear(QSerialPort::Input);
        port_->close();
    }
    // Deleting later lets a signal handler that is still on the stack finish safely.
    port_.release()->deleteLater();
}

void SerialPortDevice::applyLineSettings()
{
    if (!isOpen())
        return;
    port_->setBaudRate(baudRateValue(baudRate_));
    port_->setParity(toQt(parity_));
    port_->setStopBits(toQt(stopbits_));
    port_->setDataBits(toQt(databits_));
    port_->setFlowControl(QSerialPort::NoFlowControl);
    // A pseudo-terminal refuses some of these; the port works regardless, so errors from the
    // settings are not a reason to fail.
    port_->clearError();
    // QSerialPort writes its own terminal settings (minimum read count 0) with every change.
    applyReceiveBatch();
}

void SerialPortDevice::setReceiveBatch(int bytes)
{
    receiveBatch_ = std::clamp(bytes, 0, 255);
    if (isOpen()) applyReceiveBatch();
}

void SerialPortDevice::applyReceiveBatch()
{
#ifdef Q_OS_UNIX
    // With a minimum read count and no inter-byte timer the terminal reports the device
    // readable only once that many bytes are there; a non-blocking read still returns fewer.
    const int fd = static_cast<int>(port_->handle());
    termios settings{};
    if (fd < 0 || ::tcgetattr(fd, &settings) != 0) return;
    const cc_t wanted = static_cast<cc_t>(receiveBatch_);
    if (settings.c_cc[VMIN] == wanted && settings.c_cc[VTIME] == 0) return;
    settings.c_cc[VMIN] = wanted;
    settings.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &settings);
#endif
}

int SerialPortDevice::bytesInDevice() const
{
#ifdef Q_OS_UNIX
    if (receiveBatch_ <= 0 || !isOpen()) return 0;
    int waiting = 0;
    if (::ioctl(static_cast<int>(port_->handle()), FIONREAD, &waiting) != 0) return 0;
    return std::max(waiting, 0);
#else
    return 0;
#endif
}

void SerialPortDevice::setBaudRate(TBaudRate v)
{
    baudRate_ = v;
    applyLineSettings();
}

void SerialPortDevice::setParity(TParity v)
{
    parity_ = v;
    applyLineSettings();
}

void SerialPortDevice::setStopbits(TStopbits v)
{
    stopbits_ = v;
    applyLineSettings();
}

void SerialPortDevice::setDatabits(TDatabits v)
{
    databits_ = v;
    applyLineSettings();
}

void SerialPortDevice::purgeInput()
{
    if (isOpen()) {
        port_->clear(QSerialPort::Input);
        port_->readAll();
    }
}

bool SerialPortDevice::setModemLine(bool (QSerialPort::*set)(bool), int on)
{
    if (!isOpen())
        return false;
    const bool ok = (port_.get()->*set)(on == 1);
    // A pseudo-terminal has no modem lines; its refusal must not leave an error standing.
    port_->clearError();
    return ok;
}

bool SerialPortDevice::setDTR(int on)
{
    return setModemLine(&QSerialPort::setDataTerminalReady, on);
}

bool SerialPortDevice::setRTS(int on)
{
    return setModemLine(&QSerialPort::setRequestToSend, on);
}

int SerialPortDevice::bytesWaiting() const
{
    if (!isOpen()) return 0;
    const qint64 taken = std::min<qint64>(port_->bytesAvailable(), INT32_MAX);
    return static_cast<int>(std::min<qint64>(taken + bytesInDevice(), INT32_MAX));
}

int SerialPortDevice::read(std::uint8_t* buffer, int count)
{
    if (!isOpen() || count <= 0 || buffer == nullptr)
        return -1;
#ifdef Q_OS_UNIX
    if (receiveBatch_ > 0) {
        // What QSerialPort has taken in arrived before anything still in the device, so it
        // goes first; then the device itself, without waiting (its descriptor is
        // non-blocking). A vanished device is noticed by QSerialPort's own read, not here.
        qint64 got = std::max<qint64>(port_->read(reinterpret_cast<char*>(buffer), count), 0);
        if (got < count) {
            ssize_t n;
            do {
                n = ::read(static_cast<int>(port_->handle()), buffer + got, static_cast<size_t>(count - got));
            } while (n < 0 && errno == EINTR);
            if (n > 0) got += n;
        }
        return got > 0 ? static_cast<int>(got) : -1;
    }
#endif
    if (port_->bytesAvailable() == 0 && !port_->waitForReadyRead(kWaitMs))
        return -1;
    const qint64 n = port_->read(reinterpret_cast<char*>(buffer), count);
    return n > 0 ? static_cast<int>(n) : -1;
}

int SerialPortDevice::write(const std::uint8_t* bytes, int count)
{
    if (!isOpen() || count < 0 || (count > 0 && bytes == nullptr))
        return -1;
    const qint64 n = port_->write(reinterpret_cast<const char*>(bytes), count);
    if (n < 0)
        return -1;
    while (port_->bytesToWrite() > 0) {
        if (!port_->waitForBytesWritten(kWaitMs))
            return -1;
    }
    return static_cast<int>(n);
}

void SerialPortDevice::onReadyRead()
{
    if ((MonitorEvents & evRxChar) && isOpen())
        Q_EMIT OnRxCharSignal(bytesWaiting());
}

void SerialPortDevice::onError(int error)
{
    switch (static_cast<QSerialPort::SerialPortError>(error)) {
    case QSerialPort::NoError:
        return;
    case QSerialPort::ResourceError:
    case QSerialPort::PermissionError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::ReadError:
        // The device vanished under us (a USB adapter pulled out, the far end of a terminal
        // hung up): every further read fails at once and the port would report the error in
        // a busy loop. Close it so that the owner can open it again when it returns.
        close();
        Q_EMIT portLost();
        return;
    default:
        if (MonitorEvents & evError)
            Q_EMIT OnErrorSignal(this, error);
        if (isOpen())
            port_->clearError();
    }
}

} // namespace tolvex

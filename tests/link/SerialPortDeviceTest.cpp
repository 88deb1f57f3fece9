/*
 * Opens serial ports on pseudo-terminals to check SerialPortDevice from both ends, and checks
 * PortNameMap as a lookup between COM names and device paths. The fixture supplies the Qt
 * application object and a bounded wait for signals; a device test gives the device the
 * pseudo-terminal's path, opens it, and compares what one end sends with what the other end sees.
 * Device name and receive batch are set before open(). The map tests need neither an event loop
 * nor a port.
 */
#include "SerialPortDevice.h"

#include "PseudoTerminal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>


using namespace tolvex;

namespace {

using Pty = tolvex::test::PseudoTerminal;

class SerialPortDeviceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps a reference to argc, so the variable has to outlive this
        // function.
        static int argc = 0;
        // Qt allows one application object per process, so an existing one is kept. The new one is
        // not deleted and serves the later tests too.
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, nullptr);
    }
    // Runs the event loop in slices of up to 50 ms until the spy holds `count` signals or 5
    // seconds have passed. Signals recorded before the call count as well, so a spy that is
    // already satisfied returns true at once.
    static bool waitFor(QSignalSpy& spy, int count = 1)
    {
        QElapsedTimer t;
        t.start();
        while (spy.count() < count && t.elapsed() < 5000)
            spy.wait(50);
        return spy.count() >= count;
    }
};

} // namespace

TEST_F(SerialPortDeviceTest, OpenOfMissingPortFailsAndStaysClosed)
{
    SerialPortDevice device;
    device.DeviceName = QStringLiteral("/dev/tolvex-no-such-port");
    EXPECT_FALSE(device.open());
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(device.lastError().isEmpty());
    // A name that is neither a COM name nor a path is refused too, on the same object that has
    // just failed.
    device.DeviceName = QStringLiteral("LPT1");
    EXPECT_FALSE(device.open());
}

TEST_F(SerialPortDeviceTest, PseudoTerminalCarriesBytesBothWaysAndRefusedModemLinesDoNotFailOpen)
{
    Pty pty;
    ASSERT_FALSE(pty.path().isEmpty());
    SerialPortDevice device;
    device.DeviceName = pty.path();
    device.setBaudRate(cbr4800); // closed: only stored
    ASSERT_TRUE(device.open()) << device.lastError().toStdString();
    EXPECT_EQ(device.baudRate(), cbr4800);
    device.setDTR(1); // a pty may refuse modem lines; the port stays usable
    device.setRTS(0);
    EXPECT_TRUE(device.isOpen());

    // The spy is attached before the bytes are sent, so their arrival cannot be missed.
    QSignalSpy rx(&device, &SerialPortDevice::OnRxCharSignal);
    ASSERT_TRUE(pty.send(QByteArray::fromHex("fe1a00000000ff")));
    ASSERT_TRUE(waitFor(rx));
    std::uint8_t buf[64];
    int total = 0;
    while (total < 7) {
        // The seven bytes may come in pieces: after a read of 3, the next one goes to buf + 3.
        // With nothing waiting it asks for one byte instead of zero, and the assertion below ends
        // the loop if the read fails.
        const int n = device.read(buf + total, device.bytesWaiting() > 0 ? device.bytesWaiting() : 1);
        ASSERT_GT(n, 0);
        total += n;
    }
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buf), total), QByteArray::fromHex("fe1a00000000ff"));

    const std::uint8_t frame[] = {0xFF, 0xFF, 0x6F, 0x6F, 0xFF, 0xAA};
    EXPECT_EQ(device.write(frame, 6), 6);
    EXPECT_EQ(pty.receive(6), QByteArray::fromHex("ffff6f6fffaa"));
}

TEST_F(SerialPortDeviceTest, BatchedPortWakesOnlyForAFullBatchAndReadsTheRestInOrder)
{
    Pty pty;
    SerialPortDevice device;
    device.DeviceName = pty.path();
    device.setReceiveBatch(8);
    ASSERT_TRUE(device.open()) << device.lastError().toStdString();
    // QSerialPort rewrites the terminal's settings with every line setting; the batch stays.
    device.setBaudRate(cbr9600);
    device.setParity(paEven);

    QSignalSpy rx(&device, &SerialPortDevice::OnRxCharSignal);
    ASSERT_TRUE(pty.send(QByteArray("abc")));
    // Three bytes of a batch of eight are counted as waiting although no signal has announced
    // them.
    ASSERT_TRUE(Pty::runUntil([&] { return device.bytesWaiting() == 3; }));
    Pty::runUntil([] { return false; }, 200); // time enough for a wake-up that must not come
    EXPECT_EQ(rx.count(), 0);

    // 3 + 5 completes the batch of eight, which brings the signal; the two bytes sent next are
    // less than a batch and are found by bytesWaiting().
    ASSERT_TRUE(pty.send(QByteArray("defgh")));
    ASSERT_TRUE(waitFor(rx));
    ASSERT_TRUE(pty.send(QByteArray("ij")));
    ASSERT_TRUE(Pty::runUntil([&] { return device.bytesWaiting() == 10; }));
    // Part of it is in QSerialPort's buffer, part still in the device: one read, in order.
    std::uint8_t buf[32];
    ASSERT_EQ(device.read(buf, 32), 10);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buf), 10), QByteArray("abcdefghij"));
    EXPECT_EQ(device.bytesWaiting(), 0);
    EXPECT_EQ(device.read(buf, 32), -1); // nothing there: no wait
}

TEST_F(SerialPortDeviceTest, APortHeldByAnotherOwnerCannotBeOpened)
{
    Pty pty;
    SerialPortDevice first;
    first.DeviceName = pty.path();
    ASSERT_TRUE(first.open());
    SerialPortDevice second;
    second.DeviceName = pty.path();
    EXPECT_FALSE(second.open());
    EXPECT_FALSE(second.isOpen());
    first.close();
    // The object refused before opens the port once the first owner has closed it.
    EXPECT_TRUE(second.open());
}

TEST_F(SerialPortDeviceTest, VanishedDeviceClosesThePortAndReportsIt)
{
    // Also when received bytes are batched: a hang-up is reported whatever the batch.
    for (const int batch : {0, 128}) {
        SCOPED_TRACE(batch);
        Pty pty;
        SerialPortDevice device;
        device.DeviceName = pty.path();
        device.setReceiveBatch(batch);
        ASSERT_TRUE(device.open());
        QSignalSpy lost(&device, &SerialPortDevice::portLost);
        pty.closeMaster(); // like a USB adapter pulled out: reads fail from now on
        ASSERT_TRUE(waitFor(lost));
        EXPECT_FALSE(device.isOpen());
        std::uint8_t b = 0;
        // With the port closed by the loss, reading and writing both return -1.
        EXPECT_EQ(device.read(&b, 1), -1);
        EXPECT_EQ(device.write(&b, 1), -1);
    }
}

TEST(PortNameMap, ComNamesMapToDevicesAndTheListIsSortedWithNewDevicesNumbered)
{
    PortNameMap map(QMap<QString, QString>{{"COM5", "/dev/ttyUSB0"}});
    EXPECT_EQ(map.devicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(map.devicePath("com5"), "/dev/ttyUSB0");
    EXPECT_EQ(map.devicePath("/dev/pts/7"), "/dev/pts/7");
    EXPECT_EQ(map.devicePath("COMx"), "");

    // COM1 to COM4 are listed with no device present and no entry in the map; COM5 comes from the
    // map.
    EXPECT_EQ(map.availablePorts({}), (QStringList{"COM1", "COM2", "COM3", "COM4", "COM5"}));

    // ttyUSB0 keeps its configured COM5, and the two unknown devices take the next free numbers, 6
    // and 7. devicePath() then resolves these new names.
    const QStringList ports = map.availablePorts({"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyUSB1"});
    // COM10 would sort before COM2; with six ports the order is plain.
    EXPECT_EQ(ports, (QStringList{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7"}));
    EXPECT_EQ(map.devicePath("COM6"), "/dev/ttyACM0");
    EXPECT_EQ(map.devicePath("COM7"), "/dev/ttyUSB1");
}

TEST(PortNameMap, SortingIsAlphabetic)
{
    PortNameMap map(QMap<QString, QString>{{"COM10", "/dev/ttyUSB3"}});
    // Names compare as text: COM10 stands before COM2 because '1' sorts before '2'.
    EXPECT_EQ(map.availablePorts({}), (QStringList{"COM1", "COM10", "COM2", "COM3", "COM4"}));
}

/*
 * Starts the built simulator as a child process and judges it from outside, by what it sends, how
 * it ends and its exit code. Constructing a Panelsim starts the program; openTerminal() then reads
 * the terminal's path from its standard output and opens it. The sending and waiting methods share
 * that one descriptor, so they work only after openTerminal() has returned true. Tests that only
 * look at how the process ends can use process() directly.
 */
#include "KeypadScanner.h"
#include "QtApp.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace tolvex::test;

namespace {

// The real program, started as a newcomer would start it, talked to through its pseudo-terminal.
class Panelsim
{
public:
    // Returns without waiting for the program to come up, so a failed start shows only in
    // openTerminal() or in a wait on the process.
    explicit Panelsim(const QStringList& arguments, bool stdinAtDevNull = false)
    {
        // A redirection counts only if set before start().
        if (stdinAtDevNull) process_.setStandardInputFile(QProcess::nullDevice());
        process_.setProgram(QStringLiteral(PANELSIM_PATH));
        process_.setArguments(arguments);
        process_.start();
    }
    // Kills whatever still runs, so a test that failed half way leaves no simulator behind.
    ~Panelsim()
    {
        if (fd_ >= 0) ::close(fd_);
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // The first line on standard output is the pseudo-terminal's path.
    bool openTerminal()
    {
        // Also stops when the process has ended, so a start that fails needn't use up the whole
        // wait. The line read is then empty, and opening an empty path fails.
        if (!spinUntil([this] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }))
            return false;
        const QByteArray path = process_.readLine().trimmed();
        // Without O_NONBLOCK a read with nothing waiting would block inside the polled condition
        // and its time limit would never be checked. O_NOCTTY keeps the terminal from becoming the
        // test's controlling terminal.
        fd_ = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) return false;
        // Raw mode stops echo, line buffering and the translation of carriage returns, which would
        // alter binary frames and the modem's exact replies.
        termios tio{};
        ::tcgetattr(fd_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(fd_, TCSANOW, &tio);
        return true;
    }

    void send(const std::vector<std::uint8_t>& bytes)
    {
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Reads the stream as the workstation does until a message with the command arrives.
    bool waitForMessage(std::uint8_t command, tolvex::LinkMessage& found)
    {
        // One slot stays free, so at most 511 bytes are pending and a further byte pushes out the
        // oldest. With read 510 and 3 pending, the next byte goes to index 513 % 512 = 1.
        std::vector<std::uint8_t> ring(512);
        std::size_t read = 0;
        std::size_t pending = 0;
        return spinUntil([&] {
            char buf[256];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            for (ssize_t i = 0; i < n; ++i) {
                ring[(read + pending) % ring.size()] = std::uint8_t(buf[i]);
                if (pending < ring.size() - 1)
                    ++pending;
                else
                    read = (read + 1) % ring.size();
            }
            // One read may bring several messages, so scanning goes on until the scanner needs
            // more bytes. Messages with another command are consumed and dropped.
            for (;;) {
                const tolvex::ScanResult r = tolvex::scanBasic(ring, read, pending, u"104");
                read = (read + r.consumed) % ring.size();
                pending -= r.consumed;
                if (r.kind == tolvex::ScanKind::Message && r.message.command() == command) {
                    found = r.message;
                    return true;
                }
                if (r.kind == tolvex::ScanKind::Wait) return false;
            }
        });
    }

    // Reads the terminal until the text has come.
    bool waitForText(const QByteArray& text)
    {
        // Kept across reads, since the text may arrive in pieces.
        QByteArray got;
        return spinUntil([&] {
            char buf[256];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) got.append(buf, n);
            return got.contains(text);
        });
    }

    QProcess& process() { return process_; }

private:
    QProcess process_;
    int fd_ = -1;
};

class PanelSimProgramTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ensureApplication(); }
};

// Holds the framing bytes too, because send() adds none.
const std::vector<std::uint8_t> kIdentificationRequest{0xFF, 0xFF, 0x09, 0x09, 0xFF, 0xAA};

} // namespace

TEST_F(PanelSimProgramTest, AnswersTheIdentificationRequestOnItsPseudoTerminal)
{
    Panelsim sim({"--type", "128", "--firmware", "104", "--pty"});
    ASSERT_TRUE(sim.openTerminal()) << sim.process().readAllStandardError().toStdString();
    sim.send(kIdentificationRequest);
    tolvex::LinkMessage answer;
    ASSERT_TRUE(sim.waitForMessage(34, answer));
    const auto body = answer.body();
    EXPECT_EQ(std::string(body.begin(), body.begin() + 4), "3104");
}

TEST_F(PanelSimProgramTest, ServesAModemOnItsPseudoTerminal)
{
    Panelsim sim({"--modem", "--modem-connect-delay", "100"});
    ASSERT_TRUE(sim.openTerminal()) << sim.process().readAllStandardError().toStdString();
    sim.send({'A', 'T', '\r'});
    EXPECT_TRUE(sim.waitForText("AT\r\r\nOK\r\n"));
    sim.send({'A', 'T', 'D', 'T', '1', '\r'});
    // The escape \x01 ends before the h, which is no hexadecimal digit.
    EXPECT_TRUE(sim.waitForText("\r\nCONNECT 2400\r\n\x01\x01hi"));
}

// Started in the background, standard input is /dev/null: that is no reason to stop serving.
TEST_F(PanelSimProgramTest, KeepsServingWithStandardInputAtDevNullUntilTerminated)
{
    Panelsim sim({"--type", "24", "--pty"}, true);
    ASSERT_TRUE(sim.openTerminal());
    // Time enough for a closed standard input to have ended it.
    spinUntil([] { return false; }, 300);
    ASSERT_EQ(sim.process().state(), QProcess::Running);
    sim.send(kIdentificationRequest);
    tolvex::LinkMessage answer;
    ASSERT_TRUE(sim.waitForMessage(34, answer));
    EXPECT_EQ(answer.byte(1), '0');

    ::kill(pid_t(sim.process().processId()), SIGTERM);
    // NormalExit shows that the program caught the signal and returned by itself; death by the
    // signal would be reported as CrashExit.
    ASSERT_TRUE(sim.process().waitForFinished(10000));
    EXPECT_EQ(sim.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.process().exitCode(), 0);
}

// Every way to end it ends it cleanly, with exit code 0.
TEST_F(PanelSimProgramTest, EndsCleanlyOnQuitEndOfInputAndSignals)
{
    const std::pair<const char*, std::function<void(QProcess&)>> endings[] = {
        {"quit", [](QProcess& p) { p.write("violate 5\nquit\n"); }},
        {"end of input", [](QProcess& p) { p.closeWriteChannel(); }},
        {"SIGTERM", [](QProcess& p) { ::kill(pid_t(p.processId()), SIGTERM); }},
        {"SIGINT", [](QProcess& p) { ::kill(pid_t(p.processId()), SIGINT); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        Panelsim sim({"--pty"});
        // The printed path shows that start-up has got that far before the program is told to end.
        ASSERT_TRUE(sim.openTerminal());
        end(sim.process());
        ASSERT_TRUE(sim.process().waitForFinished(10000));
        EXPECT_EQ(sim.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(sim.process().exitCode(), 0);
    }
}

TEST_F(PanelSimProgramTest, RefusesABadCommandLine)
{
    // The last id has ten characters, but two of them are the letter O, not a zero.
    for (const QStringList& arguments :
         {QStringList{"--type", "48"}, QStringList{"--firmware", "1.4"}, QStringList{"--language", "12"},
          QStringList{"--listen", "x"}, QStringList{"--modem-speed", "12"},
          QStringList{"--modem-line", "maybe"}, QStringList{"--panel-id", "12345"},
          QStringList{"--computer-id", "0102O3O405"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        Panelsim sim(arguments);
        ASSERT_TRUE(sim.process().waitForFinished(10000));
        EXPECT_EQ(sim.process().exitCode(), 2);
        EXPECT_FALSE(sim.process().readAllStandardError().isEmpty());
    }
}

// "tolvex --export-events SYSTEM_FOLDER FILE" as a script runs it: no display, no panel, the
// exit status and standard error say how it went.
#include "DemoSystem.h"
#include "EventArchive.h"
#include "EventTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// What a finished run leaves for the checks; -1 marks a run that did not end normally.
struct ProcessRun
{
    int exitCode = -1;
    QString errors;
};

// The program without a display: the export must not need one.
ProcessRun runTolvex(const QStringList& arguments)
{
    // QCoreApplication keeps a reference to argc, so it must outlive this call. The application
    // object is created at the first run if there is none, and later runs reuse it.
    static int argc = 0;
    if (!QCoreApplication::instance()) new QCoreApplication(argc, nullptr);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A copy of the environment is changed, not the test's own. Dropping the platform setting as
    // well keeps the program from inheriting a display substitute chosen for the tests.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TOLVEX_PROGRAM), arguments);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
    // return one.
    EXPECT_TRUE(program.waitForStarted(10000));
    EXPECT_TRUE(program.waitForFinished(60000));
    ProcessRun run;
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

EventRecord event(std::int32_t address, int day)
{
    EventRecord r;
    r.address = address;
    // The day shares a byte with 2 << 5, so it must fit in the low five bits: day 3 gives 0x43,
    // and a day above 31 would spill into the upper bits.
    r.entry = {0x0F, static_cast<std::uint8_t>((2 << 5) | day), 0x62, 0x58, 0x00, 0x01, 0x00, 0x00};
    r.year = {0, 20, 24};
    return r;
}

class ExportProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(DemoSystem::create(system, QStringLiteral("Dom Kowalskich")));
        // Two events with the gap marker between them, day 3 written before day 4. The export test
        // relies on this order.
        ASSERT_TRUE(EventArchive::write(QDir(system).filePath(QStringLiteral("Std.nev")),
                                        {event(0x4000, 3), notContinuousMarker(), event(0x4008, 4)}));
    }

    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it.
    QString system = dir.filePath(QStringLiteral("Demo"));
};

TEST_F(ExportProcess, WritesTheArchiveAndEndsWithZero)
{
    const QString csv = dir.filePath(QStringLiteral("zdarzenia.csv"));
    const ProcessRun run = runTolvex({QStringLiteral("--export-events"), system, csv});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // Nothing on standard error: the event-text library beside the program was found too.
    EXPECT_EQ(run.errors, QString());
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Header, three records and the empty piece that split() leaves after the final line break
    // make five.
    ASSERT_EQ(lines.size(), 5) << text.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Nr,Data,Godz.,Zdarzenie,Źródło,")));
    // Rows run opposite to the archive: the record of day 4 was written last and comes out as
    // number 1, with the marker still in the middle.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1,4.06.2024,10:00,"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",2024-06-04T10:00:00"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2,,,NIECIĄGŁOŚĆ PAMIĘCI ZDARZEŃ,"))) << lines[2].toStdString();
    EXPECT_EQ(lines[4], QString());
}

TEST_F(ExportProcess, FailuresEndNonZeroWithAMessageAndNoFile)
{
    // An ordinary file used as a folder name makes "plik/x.csv" impossible to create, whatever
    // rights the test runs with.
    QFile blocker(dir.filePath(QStringLiteral("plik")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString noArchive = dir.filePath(QStringLiteral("Pusty"));
    ASSERT_TRUE(DemoSystem::create(noArchive, QStringLiteral("Pusty")));
    // An existing but empty folder, unlike the missing one, so the two failures are told apart.
    const QString noSystem = dir.filePath(QStringLiteral("Obcy"));
    ASSERT_TRUE(QDir().mkpath(noSystem));

    // An empty csv means the case names no output file, and the check for a leftover file is
    // skipped.
    struct Case
    {
        const char* what;
        QStringList arguments;
        QString csv;
    };
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    const Case cases[] = {
        {"missing folder", {"--export-events", dir.filePath(QStringLiteral("Brak")), csv}, csv},
        {"folder without Std.dat", {"--export-events", noSystem, csv}, csv},
        {"system without an archive", {"--export-events", noArchive, csv}, csv},
        {"file that cannot be written", {"--export-events", system, dir.filePath(QStringLiteral("plik/x.csv"))},
         dir.filePath(QStringLiteral("plik/x.csv"))},
        {"no file name", {"--export-events", system}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessRun run = runTolvex(c.arguments);
        EXPECT_NE(run.exitCode, 0);
        // A crash is reported as -1, which would pass the nonzero check above, so it is ruled out
        // separately.
        EXPECT_NE(run.exitCode, -1) << "crashed";
        EXPECT_FALSE(run.errors.trimmed().isEmpty());
        if (!c.csv.isEmpty()) {
            EXPECT_FALSE(QFile::exists(c.csv));
        }
    }
}

} // namespace

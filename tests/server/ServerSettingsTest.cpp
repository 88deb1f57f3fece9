// The settings file: where it is, what it holds, its defaults, and that only its owner can
// read it.

#include "ServerSettingsFile.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tolvex {
namespace {

mode_t modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

class ServerSettingsTest : public ::testing::Test
{
protected:
    QString path() const { return dir.filePath(QStringLiteral("Korda/Morvelsrv/_opt_morvel.ini")); }

    void writeRaw(const QByteArray& ini)
    {
        ServerSettingsFile::makePrivate(path());
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini);
    }

    QTemporaryDir dir;
};

TEST_F(ServerSettingsTest, FileIsChosenByTheProgramFolder)
{
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    qputenv("MORVELSRV_HOME", "/opt/morvel/../morvel");
    EXPECT_EQ(ServerSettingsFile::programFolder(), QStringLiteral("/opt/morvel"));
    EXPECT_EQ(ServerSettingsFile::defaultFilePath(), path());
    EXPECT_EQ(ServerSettingsFile::logFilePath(QStringLiteral("/opt/morvel"), QStringLiteral("morvelsrv")),
              QStringLiteral("/opt/morvel/morvelsrv.log"));
    qunsetenv("MORVELSRV_HOME");
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(ServerSettingsTest, NewFileHasDefaultsAndOnlyItsOwnerMayReadIt)
{
    ServerSettingsFile file(path());
    EXPECT_EQ(modeOf(path()), 0600u);
    EXPECT_FALSE(file.wasTightened());
    const ServerSettings s = file.load();
    EXPECT_EQ(s, ServerSettings{});
    EXPECT_EQ(s.DPRT, 8090);
    EXPECT_EQ(s.DataPath, QStringLiteral("5150426373"));
    EXPECT_EQ(s.CPNR, 1);
    EXPECT_FALSE(s.srvract);
    EXPECT_EQ(s.LNG, 0);
    EXPECT_EQ(file.requestMarker(), QStringLiteral("TVQ"));

    file.store(s);
    EXPECT_EQ(modeOf(path()), 0600u);
}

TEST_F(ServerSettingsTest, StoredValuesComeBack)
{
    ServerSettings s;
    s.DPRT = 9123;
    s.DataPath = QStringLiteral("zażółć, gęślą=jaźń;#");
    s.CPNR = 10;
    s.srvract = true;
    s.LNG = 2;
    {
        ServerSettingsFile file(path());
        file.store(s);
    }
    EXPECT_EQ(ServerSettingsFile(path()).load(), s);
}

TEST_F(ServerSettingsTest, ValuesThatCannotBeReadTakeTheirDefaults)
{
    writeRaw("[General]\nDPRT=80\nCPNR=11\nsrvract=maybe\nLNG=seven\nDataPath=abc\n"
             "[ports]\nCOM3=/dev/pts/7\n");
    const ServerSettingsFile file(path());
    const ServerSettings s = file.load();
    EXPECT_EQ(s.DPRT, 8090);
    EXPECT_EQ(s.CPNR, 1);
    EXPECT_FALSE(s.srvract);
    EXPECT_EQ(s.LNG, 0);
    EXPECT_EQ(s.DataPath, QStringLiteral("abc"));
    EXPECT_EQ(file.portNameMap().devicePath(QStringLiteral("COM3")), QStringLiteral("/dev/pts/7"));

    writeRaw("[General]\nDPRT=9999\nCPNR=10\nsrvract=true\nLNG=5\nDPRT_extra=1\n");
    const ServerSettings t = ServerSettingsFile(path()).load();
    EXPECT_EQ(t.DPRT, 9999);
    EXPECT_EQ(t.CPNR, 10);
    EXPECT_TRUE(t.srvract);
    EXPECT_EQ(t.LNG, 5);
    EXPECT_EQ(t.DataPath, QStringLiteral("5150426373"));
}

TEST_F(ServerSettingsTest, FileOpenToOthersIsTightened)
{
    for (const mode_t loose : {0644u, 0640u, 0666u, 0604u}) {
        SCOPED_TRACE(loose);
        writeRaw("[General]\nDataPath=sekret\n");
        ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), loose), 0);
        ServerSettingsFile file(path());
        EXPECT_TRUE(file.wasTightened());
        EXPECT_EQ(modeOf(path()), 0600u);
        EXPECT_EQ(file.load().DataPath, QStringLiteral("sekret"));
    }
}

TEST_F(ServerSettingsTest, StoreKeepsTheFilePrivateWhateverTheUmask)
{
    const mode_t old = ::umask(0);
    {
        ServerSettingsFile file(path());
        ServerSettings s;
        s.DataPath = QStringLiteral("inne");
        file.store(s);
        file.store(s);
    }
    ::umask(old);
    EXPECT_EQ(modeOf(path()), 0600u);
    EXPECT_EQ(ServerSettingsFile(path()).load().DataPath, QStringLiteral("inne"));
}

} // namespace
} // namespace tolvex

// The shortcuts as desktop entries: where they go, and an Exec line that starts the program
// whatever its folder is called.
#include "Shortcuts.h"
#include "SetupSandbox.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace tolvex::setup_testing {
namespace {

// The entry's keys, values unescaped as a desktop reads them.
QMap<QString, QString> entryKeys(const QString& text)
{
    QMap<QString, QString> keys;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The group header and blank lines hold no '=' and are skipped. Groups are not kept apart,
        // so a key that appears twice ends with its last value. The split is at the first '=', so
        // a value may itself contain more of them.
        if (eq < 0) continue;
        QString value;
        const QString raw = line.mid(eq + 1);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // A backslash takes the next character with it: n gives a line break, t a tab, and
            // another character stands for itself, so two backslashes give one. A backslash that
            // ends the line is kept as it is.
            if (raw[i] == QLatin1Char('\\') && i + 1 < raw.size()) {
                const QChar next = raw[++i];
                value += next == QLatin1Char('n')   ? QChar('\n')
                         : next == QLatin1Char('t') ? QChar('\t')
                                                    : next;
            } else {
                value += raw[i];
            }
        }
        keys.insert(line.left(eq), value);
    }
    return keys;
}

// The program an Exec value starts: its first argument, quoting and field codes undone.
QString execProgram(const QString& exec)
{
    // This works on a value that entryKeys() has already unescaped, because an Exec line carries
    // two layers of escaping.
    QString program;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar ch = exec[i];
        if (ch == QLatin1Char('"')) {
            // The quote itself is dropped and switches the state, so a space in "/home/jan/My
            // Programs" stays part of the program.
            quoted = !quoted;
        } else if (quoted && ch == QLatin1Char('\\') && i + 1 < exec.size()) {
            // Stepping over the escaped character here keeps an escaped quote from ending the
            // quoted part.
            program += exec[++i];
        } else if (ch == QLatin1Char('%') && i + 1 < exec.size() && exec[i + 1] == QLatin1Char('%')) {
            program += exec[++i];
        } else if (!quoted && ch == QLatin1Char(' ')) {
            break;
        } else {
            program += ch;
        }
    }
    return program;
}

TEST(Shortcuts, TheDesktopFolderFollowsTheUsersSettings)
{
    struct Case
    {
        const char* name;
        const char* desktopVariable;
        const char* userDirs;
        QString expected;
    };
    // The sandbox comes before the table because the expected paths are built from it.
    SetupSandbox sandbox;
    const Case cases[] = {
        {"named by the environment", "/srv/Pulpit", nullptr, QStringLiteral("/srv/Pulpit")},
        {"named in user-dirs.dirs", "",
         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\nXDG_DESKTOP_DIR=\"$HOME/Pulpit\"\n",
         sandbox.path(QStringLiteral("Pulpit"))},
        {"an absolute folder in user-dirs.dirs", "", "XDG_DESKTOP_DIR=\"/data/desk\"\n",
         QStringLiteral("/data/desk")},
        {"turned off in user-dirs.dirs", "", "XDG_DESKTOP_DIR=\"$HOME/\"\n",
         sandbox.path(QStringLiteral("Desktop"))},
        {"a relative folder in the environment", "Desktop2", nullptr,
         sandbox.path(QStringLiteral("Desktop"))},
        {"named nowhere", "", nullptr, sandbox.path(QStringLiteral("Desktop"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty value leaves the variable set but empty, and the cases with "" expect that to
        // count as not named.
        qputenv("XDG_DESKTOP_DIR", c.desktopVariable);
        // The sandbox serves all cases, so the file of the case before must go or its folder would
        // leak into this one.
        QFile::remove(sandbox.path(QStringLiteral(".config/user-dirs.dirs")));
        if (c.userDirs) {
            QDir().mkpath(sandbox.path(QStringLiteral(".config")));
            SetupSandbox::write(sandbox.path(QStringLiteral(".config/user-dirs.dirs")), c.userDirs);
        }
        EXPECT_EQ(Shortcuts::desktopFolder(), c.expected);
    }

    EXPECT_EQ(Shortcuts::menuFolder(), sandbox.path(QStringLiteral(".local/share/applications/Korda")));
    // Without the variable the folder must come out the same, as .local/share under the home
    // folder is the default.
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Shortcuts::menuFolder(), sandbox.path(QStringLiteral(".local/share/applications/Korda")));
}

TEST(Shortcuts, TheEntryStartsTheProgramInItsFolderWithItsIcon)
{
    SetupSandbox sandbox;
    // The last folder gathers the characters with a meaning in Exec: quote, dollar, backquote,
    // percent and backslash.
    for (const QString& folder :
         {QStringLiteral("/opt/Korda/Tolvex"), QStringLiteral("/home/jan/My Programs/Tolvex"),
          QStringLiteral("/home/jan/a \"quoted\" $HOME `cmd` 100% back\\slash")}) {
        SCOPED_TRACE(folder.toStdString());
        const QString program = folder + QStringLiteral("/tolvex");
        const QString menu = sandbox.path(QStringLiteral("menu/Korda"));
        ASSERT_TRUE(Shortcuts::create(menu, program));

        const QString file = QDir(menu).filePath(Shortcuts::kFileName);
        EXPECT_TRUE(QFileInfo(file).isExecutable()) << "desktops start only entries marked executable";
        const QString text = QString::fromUtf8(SetupSandbox::read(file));
        EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        const QMap<QString, QString> keys = entryKeys(text);
        EXPECT_EQ(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
        // Both layers are undone in turn: four backslashes in the file become two in entryKeys()
        // and one in execProgram().
        EXPECT_EQ(execProgram(keys.value(QStringLiteral("Exec"))), program);
        // Path and Icon are plain values without Exec quoting, so one unescaping must give back
        // the folder exactly.
        EXPECT_EQ(keys.value(QStringLiteral("Path")), folder);
        EXPECT_EQ(keys.value(QStringLiteral("Icon")), folder + QStringLiteral("/tolvex.svg"));
        EXPECT_TRUE(keys.value(QStringLiteral("Categories"))
                        .split(QLatin1Char(';'))
                        .contains(QStringLiteral("X-Korda")));
        // The next folder starts without an entry, so a create() that wrote nothing could not pass
        // on the old file.
        QDir(sandbox.path(QStringLiteral("menu"))).removeRecursively();
    }
}

} // namespace
} // namespace tolvex::setup_testing

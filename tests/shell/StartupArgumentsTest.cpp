/*
 * Checks how the command line is turned into start-up choices: the service entry, the code, the
 * connection and the system to open. The rules are a table of cases run through one parameterised
 * test, which calls StartupArguments::parse once per case and compares every field of the expected
 * part. The stored port is Com2 in all cases, and a flag says whether the stored link is TCP/IP
 * instead. A separate test at the end covers the text form of the version number.
 */
#include "StartupArguments.h"

#include "VersionText.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

using Choice = StartupArguments::SystemChoice;

// One command line and what it must lead to. The cases are filled by position, so a field added or
// moved here shifts the meaning of each value in the table below.
struct ArgumentCase
{
    // Becomes part of the test name, so it must be unique and made of letters, digits and
    // underscores only.
    const char* label;
    QStringList arguments;
    bool ipLink;
    // Expected:
    bool serviceEntry;
    // No value means that no PASS: argument was given; an empty string means that one was given
    // with nothing after it. The cut comes before the trim: of " 12345678901" the first 8
    // characters are " 1234567", which leaves 1234567.
    std::optional<QString> password;
    // Empty means that the stored link is kept. Port names are found inside the first argument in
    // any case and returned in capitals: com1 gives COM1.
    QString connection;
    // True in the cases where neither a connection nor a code was recognised, even if other
    // arguments were present.
    bool connectAtOnce;
    // A code as the first argument selects LinkFolder. A second argument selects ByName if the
    // first names a connection or a code follows later; otherwise the choice stays Current.
    Choice systemChoice;
    // Filled for LinkFolder only: the stored port with an underscore, Com2_, or IP_ when the
    // stored link is TCP/IP.
    QString linkFolder;
    // Takes the second argument as it stands, even if that is a code: COM3 PASS:1111 expects
    // PASS:1111 here and 1111 as the password.
    QString systemName;
};

class StartupArgumentsTest : public ::testing::TestWithParam<ArgumentCase>
{
};

TEST_P(StartupArgumentsTest, FollowTheStartUpConnectionRules)
{
    const ArgumentCase& c = GetParam();
    // The port is spelled Com2, not COM2, and the expected folder Com2_ keeps that spelling.
    const StartupArguments a = StartupArguments::parse(c.arguments, c.ipLink, QStringLiteral("Com2"));
    EXPECT_EQ(a.serviceEntry, c.serviceEntry);
    // Depends on the list alone: an argument that was not recognised still counts.
    EXPECT_EQ(a.hasArguments, !c.arguments.isEmpty());
    EXPECT_EQ(a.password, c.password);
    EXPECT_EQ(a.connection, c.connection);
    EXPECT_EQ(a.connectAtOnce, c.connectAtOnce);
    EXPECT_EQ(a.systemChoice, c.systemChoice);
    EXPECT_EQ(a.linkFolder, c.linkFolder);
    EXPECT_EQ(a.systemName, c.systemName);
}

// The connection is expected as this display text, not as the tcp/ip that was typed.
const QString kTcpIp = QStringLiteral("Połączenie TCP/IP");

// The lambda at the end names each case after its label, so a failure shows the rule that broke
// and not just an index.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupArgumentsTest,
    ::testing::Values(
        ArgumentCase{"none", {}, false, false, std::nullopt, "", true, Choice::Current, "", ""},
        // A code alone keeps the stored link and opens the system named after it.
        ArgumentCase{"password_alone_serial",
                     {"PASS:1234"},
                     false,
                     false,
                     "1234",
                     "",
                     false,
                     Choice::LinkFolder,
                     "Com2_",
                     ""},
        ArgumentCase{"password_alone_tcpip",
                     {"pass:5678"},
                     true,
                     false,
                     "5678",
                     "",
                     false,
                     Choice::LinkFolder,
                     "IP_",
                     ""},
        // At most 8 characters after the prefix, trimmed.
        ArgumentCase{"password_cut_and_trimmed",
                     {"Pass: 12345678901"},
                     false,
                     false,
                     "1234567",
                     "",
                     false,
                     Choice::LinkFolder,
                     "Com2_",
                     ""},
        ArgumentCase{
            "password_empty", {"PASS:"}, false, false, "", "", false, Choice::LinkFolder, "Com2_", ""},
        // A port with a later code: the second argument is no system name, nothing else changes.
        ArgumentCase{"port_then_password",
                     {"COM3", "PASS:1111"},
                     false,
                     false,
                     "1111",
                     "COM3",
                     false,
                     Choice::ByName,
                     "",
                     "PASS:1111"},
        ArgumentCase{"port_then_system",
                     {"com1", "Biuro"},
                     false,
                     false,
                     std::nullopt,
                     "COM1",
                     false,
                     Choice::ByName,
                     "",
                     "Biuro"},
        ArgumentCase{
            "port_alone", {"COM4"}, false, false, std::nullopt, "COM4", false, Choice::Current, "", ""},
        // The search order decides: COM6 first, then down to COM1, TCP/IP last.
        ArgumentCase{"search_order",
                     {"/COM1/COM6/TCP/IP"},
                     false,
                     false,
                     std::nullopt,
                     "COM6",
                     false,
                     Choice::Current,
                     "",
                     ""},
        ArgumentCase{"tcpip_entry",
                     {"tcp/ip", "Magazyn", "PASS:42"},
                     false,
                     false,
                     "42",
                     kTcpIp,
                     false,
                     Choice::ByName,
                     "",
                     "Magazyn"},
        ArgumentCase{"com_beyond_six_is_not_searched",
                     {"COM7"},
                     false,
                     false,
                     std::nullopt,
                     "",
                     true,
                     Choice::Current,
                     "",
                     ""},
        // Nothing recognised in the first argument and no code: connect with the current choices.
        ArgumentCase{"unknown_first",
                     {"Biuro", "Magazyn"},
                     false,
                     false,
                     std::nullopt,
                     "",
                     true,
                     Choice::Current,
                     "",
                     ""},
        ArgumentCase{
            "service_entry_only", {"/serw"}, false, true, std::nullopt, "", true, Choice::Current, "", ""},
        ArgumentCase{"service_entry_is_exact",
                     {"/SERW"},
                     false,
                     false,
                     std::nullopt,
                     "",
                     true,
                     Choice::Current,
                     "",
                     ""},
        // A code in a later argument keeps the second-argument rule.
        ArgumentCase{"service_entry_with_later_password",
                     {"/serw", "Biuro", "PASS:9"},
                     false,
                     true,
                     "9",
                     "",
                     false,
                     Choice::ByName,
                     "",
                     "Biuro"},
        // Only the first code counts.
        ArgumentCase{"first_password_wins",
                     {"PASS:1", "PASS:2"},
                     false,
                     false,
                     "1",
                     "",
                     false,
                     Choice::LinkFolder,
                     "Com2_",
                     ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(VersionTextTest, JoinsMinorAndReleaseAndPadsTheBuild)
{
    struct Case
    {
        int major, minor, release, build;
        const char* expected;
    };
    // Minor and release are joined without a dot, and the build is padded to three digits. Only
    // the low byte of each number counts: build 1234 is 0x4D2, so D2 gives 210, and 0x203 with
    // 0x304 gives 34.
    for (const Case& c :
         {Case{1, 0, 4, 136, "1.04.136"}, Case{2, 1, 0, 5, "2.10.005"}, Case{1, 12, 3, 1234, "1.123.210"},
          Case{0x101, 0x203, 0x304, 0x405, "1.34.005"}, Case{0, 0, 0, 0, "0.00.000"}}) {
        EXPECT_EQ(versionText(c.major, c.minor, c.release, c.build), QString::fromLatin1(c.expected))
            << c.expected;
    }
}

} // namespace

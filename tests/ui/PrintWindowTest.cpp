// The event print dialog and the service options dialog on the offscreen platform: the page
// estimate and the range controls, a real printout into a PDF read back as text, and what the
// options dialog changes in the main settings, the system's data file and the alarm texts.
#include "PrintWindow.h"
#include "ServiceOptionsDialog.h"

#include "EventTable.h"
#include "EventTextLibrary.h"
#include "MainSettings.h"
#include "PanelLayout.h"
#include "SettingsStore.h"
#include "SystemDataFile.h"
#include "SystemModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// `count` events of 15 June 2024 at 10:00, slot k at address k * 8.
void fillTable(EventTable& table, int count)
{
    table.clearAll();
    // The head lies one slot past the last event, so with count 10 it is 88 while the events take
    // addresses 8 to 80. This empty slot is the one the window lists in addition to the events.
    table.setHead(8 * (count + 1));
    for (int slot = 1; slot <= count; ++slot) {
        EventRecord& r = table[slot];
        r.address = 8 * slot;
        // Byte 5 carries the slot number and is the only one that differs between records. It is a
        // single byte, so a count above 255 would wrap.
        r.entry = {0x0F, 15, 0x62, 0x58, 0x00, static_cast<std::uint8_t>(slot), 0, 0};
        r.year = {0, 20, 24};
    }
}

// Each test gets a fresh fixture, hence its own folder, table and window. The window is built from
// the model and the library and is handed a pointer to the table, so it is declared last and
// destroyed first.
class PrintDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here also keeps the test body from running, so no test goes on without a
        // folder to write to.
        ASSERT_TRUE(dir.isValid());
        fillTable(table, 10);
        // Output to a PDF file lets the print button run the real printing path without a printer.
        // The name must match the one that pdfText() reads.
        window.printer().setOutputFormat(QPrinter::PdfFormat);
        window.printer().setOutputFileName(dir.filePath("wydruk.pdf"));
        // A fixed time keeps the printout independent of the day on which the tests run.
        window.setClock([] { return QDateTime(QDate(2024, 6, 15), QTime(12, 0)); });
    }
    // Has pdftotext write to its standard output and returns that as text. Without the tool the
    // result is empty, which would satisfy every check that something is absent, so the tests that
    // read the PDF skip themselves first.
    QString pdfText()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty()) return {};
        QProcess p;
        // The -layout option keeps the columns of a printed line side by side, so that a number
        // and its date can be looked for as one piece of text.
        p.start("pdftotext", {"-layout", dir.filePath("wydruk.pdf"), "-"});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir dir;
    SystemModel model;
    EventTextLibrary library;
    EventTable table;
    PrintWindow window{model, library};
};

// Eleven lines are the ten events and the head slot. One window goes through all the cases, so the
// controls must also return to their closed state after a valid selection.
TEST_F(PrintDialog, TenEventsCountElevenLinesAndTheRangeFollowsTheSelection)
{
    struct Case { int first; int last; bool selectable; QString range; };
    // Events 2 to 3 are too few to be offered as a selection, 2 to 4 are enough, and 0 to 0 stands
    // for no selection. A refused range leaves the label empty.
    const std::vector<Case> cases = {{2, 3, false, ""}, {2, 4, true, "(zdarzenia: 2÷4)"}, {0, 0, false, ""}};
    for (const Case& c : cases) {
        window.setEvents(&table, c.first, c.last, "Biuro", "Lista zdarzeń : wszystkie zdarzenia");
        window.prepare();
        EXPECT_EQ(window.lineCount(), 11);
        EXPECT_EQ(window.countLabel()->text(), "(zdarzeń: 11)");
        EXPECT_EQ(window.selectionButton()->isEnabled(), c.selectable) << c.first << "-" << c.last;
        EXPECT_EQ(window.rangeLabel()->text(), c.range);
        EXPECT_TRUE(window.allButton()->isChecked());
        EXPECT_FALSE(window.pagesField()->isEnabled());
        const int p = window.linesPerPage();
        // The estimate covers one line more than the 11 counted, and adding p - 1 rounds the
        // division up. With p = 5 that is 16 / 5 = 3 pages, with p = 50 it is 61 / 50 = 1.
        EXPECT_EQ(window.pageCount(), (12 + p - 1) / p);
    }
}

TEST_F(PrintDialog, PrintsFramedPagesIntoAPdf)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it";
    window.setEvents(&table, 0, 0, "Biuro", "Lista zdarzeń : wszystkie zdarzenia");
    window.prepare();
    // Printing is finished when click() returns, so the file can be read straight away.
    window.printButton()->click();
    const QString text = pdfText();
    EXPECT_TRUE(text.contains("System alarmowy:")) << text.toStdString();
    EXPECT_TRUE(text.contains("Data wydruku:"));
    EXPECT_TRUE(text.contains("Biuro"));
    EXPECT_TRUE(text.contains("Lista zdarzeń : wszystkie zdarzenia"));
    EXPECT_TRUE(text.contains("Strona: 1"));
    EXPECT_TRUE(text.contains("Szczegóły"));
    EXPECT_TRUE(text.contains("POCZĄTEK PAMIĘCI ZDARZEŃ")); // the head slot
    EXPECT_TRUE(text.contains("10 15.06.2024 10:00"));
    EXPECT_TRUE(text.contains("- KONIEC WYDRUKU -"));
}

// Selects slots 5 to 8 out of 30 and checks the neighbours on both sides, 4 and 9, to catch a
// range that is off by one.
TEST_F(PrintDialog, SelectionPrintsItsSlotsThenTheClosingLine)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it";
    fillTable(table, 30);
    window.setEvents(&table, 5, 8, "Biuro", "Zdarzenia wybrane: x");
    window.prepare();
    // prepare() leaves "all" checked, so the selection has to be chosen after it.
    window.selectionButton()->setChecked(true);
    window.printButton()->click();
    const QString text = pdfText();
    // The leading space matters: without it "5 15.06.2024" would also be found in the line of slot
    // 15 or 25.
    for (int slot : {5, 6, 7, 8}) EXPECT_TRUE(text.contains(QString(" %1 15.06.2024").arg(slot))) << slot;
    EXPECT_FALSE(text.contains(" 9 15.06.2024"));
    EXPECT_FALSE(text.contains(" 4 15.06.2024"));
    EXPECT_TRUE(text.contains("- KONIEC WYDRUKU -"));
}

TEST_F(PrintDialog, TextFileStartsWithEventOne)
{
    const QString file = dir.filePath("lista.txt");
    // Stands in for the file dialog, which would otherwise wait for a user.
    window.setTextFileChooser([&](QWidget*) { return file; });
    window.setEvents(&table, 0, 0, "Biuro", "Lista");
    window.prepare();
    window.textFileBox()->setChecked(true);
    window.printButton()->click();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Guards the index below. Six lines come before the first event, which makes it lines[6].
    ASSERT_GT(lines.size(), 7);
    EXPECT_TRUE(lines[6].startsWith("   1 15.06.2024"));
    // The text file replaces the printout, so no PDF may appear beside it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("wydruk.pdf")));
}

// The store needs the path of the temporary folder and the dialog needs the store, so both are
// made in SetUp(), in that order. Being declared after the store, the dialog is destroyed before
// it.
class OptionsDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<SettingsStore>(dir.filePath("settings.ini"));
        dialog = std::make_unique<ServiceOptionsDialog>(settings, *store, model);
        DialogServices quiet;
        // Errors are collected instead of shown, so that a test can check both their text and
        // their absence.
        quiet.error = [this](QWidget*, const QString& t) { errors << t; };
        dialog->setDialogs(quiet);
        dialog->setEventReadIntervalHandler([this](int ms) { intervals.push_back(ms); });
    }

    QTemporaryDir dir;
    MainSettings settings;
    std::unique_ptr<SettingsStore> store;
    SystemModel model;
    std::unique_ptr<ServiceOptionsDialog> dialog;
    QStringList errors;
    std::vector<int> intervals;
};

TEST_F(OptionsDialog, MenuOptionsTakeEffectAtOnce)
{
    dialog->reload();
    dialog->autoReadSecondsField()->setValue(45);
    EXPECT_EQ(settings.autoEventReadSeconds, 45);
    // The handler gets milliseconds, 45 * 1000, and the single entry shows that one change of the
    // field calls it once.
    EXPECT_EQ(intervals, std::vector<int>{45000});
    dialog->autoReadSecondsField()->setValue(5); // below the range: 10
    EXPECT_EQ(settings.autoEventReadSeconds, 10);
    dialog->accessOnlyBox()->setChecked(true);
    EXPECT_TRUE(settings.accessEventsOnly);
    dialog->printoutPortBox()->setCurrentIndex(3);
    EXPECT_EQ(settings.continuousPrintoutPort, 3);

    dialog->textFileField()->setText("/tmp/x.txt");
    dialog->textFileBox()->setChecked(true);
    // Unticking the box also clears the path, so an old file name does not linger in the field.
    dialog->textFileBox()->setChecked(false);
    EXPECT_TRUE(dialog->textFileField()->text().isEmpty());
}

TEST_F(OptionsDialog, OkStoresTheTextFileIntoTheSystemsDataFile)
{
    const QString dataFile = dir.filePath("Obiekt/Std.dat");
    // The folder "Obiekt" does not exist yet, so this also relies on writeRecord() creating it.
    ASSERT_TRUE(SystemDataFile::writeRecord(dataFile, SystemRecord()).ok);
    dialog->setSystemDataFile(dataFile);
    dialog->reload();
    dialog->textFileField()->setText("/var/tmp/zdarzenia.txt");
    dialog->textFileBox()->setChecked(true);
    dialog->okButton()->click();
    PanelImage image{};
    ASSERT_TRUE(SystemDataFile::readPanelImage(dataFile, image));
    // The file is decoded through a second model, because the dialog's own model would hold the
    // new path even if nothing had reached the disk.
    SystemModel stored;
    std::copy(image.begin(), image.end(), stored.image().begin());
    EXPECT_EQ(stored.readText(workstation::kEventTextFile, workstation::kTextWidth), "/var/tmp/zdarzenia.txt");
    EXPECT_EQ(model.readText(workstation::kEventTextFile, workstation::kTextWidth), "/var/tmp/zdarzenia.txt");
    EXPECT_TRUE(errors.isEmpty());
    // The main settings were stored when the dialog closed.
    MainSettings again;
    again.load(*store);
    EXPECT_EQ(again.autoEventReadSeconds, settings.autoEventReadSeconds);
}

TEST_F(OptionsDialog, AlarmTextsAreKeptPerKeypadPort)
{
    settings.keypadPort.setPortName("COM2");
    dialog->reload();
    EXPECT_EQ(dialog->alarmTextsGrid()->item(5, 1)->text(), "ALARM WŁAMANIOWY");
    dialog->alarmTextsGrid()->item(5, 1)->setText("WŁAMANIE");
    dialog->playSoundBox()->setChecked(false);
    // Closing with reject() stores the alarm texts too; they do not depend on the OK button.
    dialog->reject();
    EXPECT_EQ(AlarmTexts::load(*store, "COM2").partitionBurglary, "WŁAMANIE");
    EXPECT_FALSE(AlarmTexts::load(*store, "COM2").playSound);

    // Another port has nothing stored, so the standard text and the ticked sound box must come
    // back instead of the values edited for COM2.
    settings.keypadPort.setPortName("COM3");
    dialog->reload();
    EXPECT_EQ(dialog->alarmTextsGrid()->item(5, 1)->text(), "ALARM WŁAMANIOWY");
    EXPECT_TRUE(dialog->playSoundBox()->isChecked());
}

} // namespace
} // namespace tolvex

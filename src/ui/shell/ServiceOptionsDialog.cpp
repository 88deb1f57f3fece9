/*
 * Builds the two tabs of the service options and moves their values between the controls and three
 * places. Most menu options are written to the main settings as soon as the user changes them, the
 * event text file's path waits in its field until OK, and the alarm texts wait in the grid until
 * done(). Each showing runs reload(), which fills the controls with loading_ set so that the
 * change handlers do not take the filling for user edits. OK writes the path first and then goes
 * through accept() to done(), where the alarm texts and main settings are stored whichever way the
 * dialog is closed.
 */
#include "ServiceOptionsDialog.h"

#include "Cp1250.h"
#include "MainSettings.h"
#include "PanelLayout.h"
#include "SettingsStore.h"
#include "SystemDataFile.h"
#include "SystemModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <cstring>

namespace tolvex {

namespace {

// The grid's rows are the alarm texts' own list: the row name shown, the text it edits.
const std::array<AlarmTexts::Row, AlarmTexts::kRowCount>& kAlarmRows = AlarmTexts::rows();

} // namespace

ServiceOptionsDialog::ServiceOptionsDialog(MainSettings& settings, SettingsStore& store, SystemModel& model,
                                           QWidget* parent)
    : QDialog(parent), settings_(settings), store_(store), model_(model)
{
    setWindowTitle(tr("Serwis Tolvex"));
    // The default choosers open real dialogs; the setters can replace them. An empty optional
    // means cancelled, which keeps it apart from an accepted printer whose name is an empty
    // string.
    choosePrinter_ = [](QWidget* parent, const QString& current) -> std::optional<QString> {
        QPrinter printer;
        if (!current.isEmpty()) printer.setPrinterName(current);
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return printer.printerName();
    };
    chooseTextFile_ = [](QWidget* parent, const QString& folder) {
        FileDialogRequest request;
        request.caption = tr("Zapisuj zdarzenia do pliku tekstowego");
        request.folder = folder;
        request.nameFilter = tr("Plik tekstowy (*.txt);;Wszystkie pliki (*)");
        return chooseFileToSave(parent, request);
    };
    pages_ = new QTabWidget(this);
    buildMenuTab();
    buildAlarmTab();
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    // Wiring comes after both tabs are built, because building already changes values: setRange(1,
    // 96) moves the hours from 0 to 1, and filling the combo box selects its first entry. With the
    // handlers connected and loading_ still false, these would overwrite the settings.
    wire();
}

void ServiceOptionsDialog::buildMenuTab()
{
    auto* page = new QWidget(pages_);
    auto* box = new QVBoxLayout(page);
    // Creates a check box and appends it to the tab at once, so the order of the calls is the
    // order on the screen.
    const auto check = [&](const QString& text) {
        auto* c = new QCheckBox(text, page);
        box->addWidget(c);
        return c;
    };
    autoConnect_ = check(tr("Łącz automatycznie (bez wyboru w menu POŁĄCZ)"));
    exclusive_ = check(tr("Uruchom w trybie wyłączności"));
    serviceMenu_ = check(tr("Menu SERWIS zawsze dostępne"));
    exportImport_ = check(tr("Menu EXPORTUJ/IMPORTUJ zawsze dostępne"));
    konfigo_ = check(tr("Menu WCZYTAJ DANE Konfigo zawsze dostępne"));
    maps_ = check(tr("Menu MAPY  zawsze dostępne"));

    auto* readRow = new QHBoxLayout;
    autoRead_ = new QCheckBox(tr("Automatyczne czytanie zdarzeń co "), page);
    autoReadSeconds_ = new QSpinBox(page);
    autoReadSeconds_->setRange(10, 999);
    readRow->addWidget(autoRead_);
    readRow->addWidget(autoReadSeconds_);
    readRow->addWidget(new QLabel(tr("sek."), page));
    readRow->addStretch();
    box->addLayout(readRow);

    auto* fileRow = new QHBoxLayout;
    textFile_ = new QCheckBox(tr("Zapisuj zdarzenia do pliku tekstowego:"), page);
    textFilePath_ = new QLineEdit(page);
    browse_ = new QPushButton(QStringLiteral("..."), page);
    fileRow->addWidget(textFile_);
    fileRow->addWidget(textFilePath_, 1);
    fileRow->addWidget(browse_);
    box->addLayout(fileRow);
    accessOnly_ = check(tr("Tylko zdarzenia kontroli dostrępu"));

    auto* portRow = new QHBoxLayout;
    printoutPort_ = new QComboBox(page);
    // The position in this list is the value kept in continuousPrintoutPort: "n/a" is 0, LPT1 is 1
    // and COM2 is 4. Reordering the entries would change the meaning of stored settings, and a
    // longer list also needs the limit in reload() raised.
    printoutPort_->addItems({QStringLiteral("n/a"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
                             QStringLiteral("COM1"), QStringLiteral("COM2")});
    portRow->addWidget(new QLabel(tr("Wydruk bieżący zdarzeń"), page));
    portRow->addWidget(printoutPort_);
    portRow->addStretch();
    box->addLayout(portRow);

    auto* daily = new QGroupBox(tr("Automatyczny wydruk zdarzeń"), page);
    auto* grid = new QGridLayout(daily);
    printTime_ = new QLineEdit(daily);
    printTime_->setInputMask(QStringLiteral("99:99"));
    printHours_ = new QSpinBox(daily);
    printHours_->setRange(1, 96);
    printer_ = new QLineEdit(daily);
    // Read-only, so the name changes only through the printer button or reload().
    printer_->setReadOnly(true);
    printerButton_ = new QPushButton(QStringLiteral("..."), daily);
    printNowButton_ = new QPushButton(tr("Drukuj teraz"), daily);
    grid->addWidget(new QLabel(tr("O godzinie"), daily), 0, 0);
    grid->addWidget(printTime_, 0, 1);
    grid->addWidget(new QLabel(tr("ostatnie"), daily), 0, 2);
    grid->addWidget(printHours_, 0, 3);
    grid->addWidget(new QLabel(tr("godz."), daily), 0, 4);
    grid->addWidget(new QLabel(tr("Drukarka:"), daily), 1, 0);
    grid->addWidget(printer_, 1, 1, 1, 3);
    grid->addWidget(printerButton_, 1, 4);
    grid->addWidget(printNowButton_, 2, 0, 1, 2);
    box->addWidget(daily);
    box->addStretch();
    pages_->addTab(page, tr("Opcje menu"));
}

void ServiceOptionsDialog::buildAlarmTab()
{
    auto* page = new QWidget(pages_);
    auto* box = new QVBoxLayout(page);
    alarmGrid_ = new QTableWidget(kAlarmTextRows, 2, page);
    alarmGrid_->horizontalHeader()->hide();
    alarmGrid_->verticalHeader()->hide();
    alarmGrid_->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < kAlarmTextRows; ++row) {
        auto* name = new QTableWidgetItem(QCoreApplication::translate(
            "tolvex::AlarmTexts", kAlarmRows[static_cast<std::size_t>(row)].rowName));
        // Without the editable flag the row names stay fixed; only the second column can be typed
        // into.
        name->setFlags(Qt::ItemIsEnabled);
        alarmGrid_->setItem(row, 0, name);
        // The empty item is needed: reload() and alarmTexts() use item(row, 1) without a null
        // check, and a table returns null for a cell that was never given an item.
        alarmGrid_->setItem(row, 1, new QTableWidgetItem);
    }
    alarmGrid_->resizeColumnToContents(0);
    showPartitions_ = new QCheckBox(tr("Pokazuj alarmy stref"), page);
    playSound_ = new QCheckBox(tr("Sygnał syreny"), page);
    box->addWidget(alarmGrid_);
    box->addWidget(showPartitions_);
    box->addWidget(playSound_);
    pages_->addTab(page, tr("Komunikaty okna ALARM"));
}

void ServiceOptionsDialog::wire()
{
    // Ties a check box to one bool of the main settings through a member pointer. The inner lambda
    // copies the pointer, since it outlives this call.
    const auto flag = [this](QCheckBox* box, bool MainSettings::*member) {
        connect(box, &QCheckBox::toggled, this, [this, member](bool on) {
            if (!loading_) settings_.*member = on;
        });
    };
    flag(autoConnect_, &MainSettings::autoConnect);
    flag(serviceMenu_, &MainSettings::serviceMenuAlwaysOn);
    flag(exportImport_, &MainSettings::mapExportImportAlwaysOn);
    flag(konfigo_, &MainSettings::konfigoImportAlwaysOn);
    flag(maps_, &MainSettings::mapsMenuAlwaysOn);
    flag(autoRead_, &MainSettings::autoEventRead);
    flag(accessOnly_, &MainSettings::accessEventsOnly);
    connect(exclusive_, &QCheckBox::toggled, this, [this](bool on) {
        // Leaving early while loading also keeps the exclusive mode handler from being called when
        // reload() merely shows the stored state.
        if (loading_) return;
        settings_.exclusive = on;
        if (exclusiveChanged_) exclusiveChanged_(on);
    });
    connect(autoReadSeconds_, &QSpinBox::valueChanged, this, [this](int seconds) {
        if (loading_) return;
        settings_.autoEventReadSeconds = seconds;
        // The setting holds seconds, the handler takes milliseconds: 10 to 999 in the field become
        // 10000 to 999000.
        if (intervalChanged_) intervalChanged_(seconds * 1000);
    });
    connect(textFile_, &QCheckBox::toggled, this, [this](bool on) {
        // Unticking drops the path from the field only. The model and the data file keep the old
        // one until OK.
        if (!loading_ && !on) textFilePath_->clear();
    });
    // textEdited comes only from the user's typing, not from setText(), so no loading_ check is
    // needed. Browsing sets the text from code and therefore ticks the box itself.
    connect(textFilePath_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.isEmpty()) textFile_->setChecked(true);
    });
    connect(browse_, &QPushButton::clicked, this, [this] {
        const QString folder = QFileInfo(textFilePath_->text()).absolutePath();
        const QString path = chooseTextFile_ ? chooseTextFile_(this, folder) : QString();
        if (path.isEmpty()) return;
        textFilePath_->setText(path);
        textFile_->setChecked(true);
    });
    connect(printoutPort_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A combo box reports -1 when nothing is selected; cast to a byte that would be stored as
        // 255.
        if (!loading_ && index >= 0) settings_.continuousPrintoutPort = static_cast<std::uint8_t>(index);
    });
    connect(printTime_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!loading_) settings_.dailyPrintoutTime = text;
    });
    connect(printHours_, &QSpinBox::valueChanged, this, [this](int hours) {
        if (!loading_) settings_.dailyPrintoutHours = static_cast<std::uint8_t>(hours);
    });
    connect(printerButton_, &QPushButton::clicked, this, [this] {
        const std::optional<QString> name = choosePrinter_ ? choosePrinter_(this, printer_->text()) : std::nullopt;
        // Cancelling leaves both the field and the setting as they were.
        if (!name) return;
        printer_->setText(*name);
        settings_.dailyPrintoutPrinter = *name;
    });
    connect(printNowButton_, &QPushButton::clicked, this, [this] {
        if (printNow_) printNow_();
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        // The path is stored only here, so closing the dialog another way discards an edited path.
        // A failure is reported, but the dialog still closes.
        storeTextFilePath();
        accept();
    });
}

void ServiceOptionsDialog::showEvent(QShowEvent* event)
{
    reload();
    QDialog::showEvent(event);
}

void ServiceOptionsDialog::reload()
{
    // Setting the controls below emits the same signals as a user's change. While this is true the
    // handlers write nothing back, so a value adjusted for display does not replace the stored
    // one.
    loading_ = true;
    autoConnect_->setChecked(settings_.autoConnect);
    exclusive_->setChecked(settings_.exclusive);
    serviceMenu_->setChecked(settings_.serviceMenuAlwaysOn);
    exportImport_->setChecked(settings_.mapExportImportAlwaysOn);
    konfigo_->setChecked(settings_.konfigoImportAlwaysOn);
    maps_->setChecked(settings_.mapsMenuAlwaysOn);
    autoRead_->setChecked(settings_.autoEventRead);
    autoReadSeconds_->setValue(settings_.autoEventReadSeconds);
    const QString path = model_.readText(workstation::kEventTextFile, workstation::kTextWidth);
    textFilePath_->setText(path);
    textFile_->setChecked(!path.isEmpty());
    accessOnly_->setChecked(settings_.accessEventsOnly);
    // A stored value outside the list is shown as "n/a": 3 selects COM1, 7 selects entry 0. The
    // setting itself stays 7 until the user picks another entry.
    printoutPort_->setCurrentIndex(settings_.continuousPrintoutPort <= 4 ? settings_.continuousPrintoutPort : 0);
    printTime_->setText(settings_.dailyPrintoutTime);
    // Brings the stored byte into the field's range: 0 is shown as 1, and 200 as 96.
    printHours_->setValue(std::clamp<int>(settings_.dailyPrintoutHours, 1, 96));
    printer_->setText(settings_.dailyPrintoutPrinter);

    // The port is remembered because done() stores the texts under the same name they were loaded
    // from, even if setAlarmPortName() is called while the dialog is open.
    alarmPortName_ = alarmPortOverride_.isEmpty() ? settings_.keypadPort.portName : alarmPortOverride_;
    const AlarmTexts texts = AlarmTexts::load(store_, alarmPortName_);
    for (int row = 0; row < kAlarmTextRows; ++row)
        alarmGrid_->item(row, 1)->setText(texts.*(kAlarmRows[static_cast<std::size_t>(row)].text));
    showPartitions_->setChecked(texts.showPartitions);
    playSound_->setChecked(texts.playSound);
    loading_ = false;
}

AlarmTexts ServiceOptionsDialog::alarmTexts() const
{
    AlarmTexts texts;
    for (int row = 0; row < kAlarmTextRows; ++row) {
        const QString text = alarmGrid_->item(row, 1)->text();
        // An emptied cell keeps the default, as a missing stored text does.
        if (!text.isEmpty()) texts.*(kAlarmRows[static_cast<std::size_t>(row)].text) = text;
    }
    texts.showPartitions = showPartitions_->isChecked();
    texts.playSound = playSound_->isChecked();
    return texts;
}

void ServiceOptionsDialog::storeTextFilePath()
{
    // An unticked box counts as an empty path, whatever the field holds.
    const QString path = textFile_->isChecked() ? textFilePath_->text().trimmed() : QString();
    model_.writeText(workstation::kEventTextFile, workstation::kTextWidth, path);
    // The model has the path by now; with no system open there is no file to update.
    if (dataFilePath_.isEmpty()) return;
    // The whole record is read, only the path's bytes are changed in its image, and the record is
    // written back, so the rest of the file's record is kept.
    SystemDataFile::ReadResult read = SystemDataFile::readRecord(dataFilePath_);
    if (!read.record) {
        dialogs_.error(this, read.error.isEmpty() ? SystemDataFile::unreadableFileText() : read.error);
        return;
    }
    // Windows-1250 uses one byte per character, so cutting at the field's width cannot split a
    // character, and the copy below stays inside the field.
    const QByteArray encoded = cp1250::encode(path).left(static_cast<qsizetype>(workstation::kTextWidth));
    auto field = read.record->image().subspan(workstation::kEventTextFile, workstation::kTextWidth);
    // Zeroing first removes the tail of a longer old path: 8 new bytes over 20 old ones would
    // otherwise leave 12 behind.
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    std::memcpy(field.data(), encoded.constData(), static_cast<std::size_t>(encoded.size()));
    const SystemDataFile::WriteResult written = SystemDataFile::writeRecord(dataFilePath_, *read.record);
    if (!written.ok) dialogs_.error(this, written.error);
}

// OK, Esc and the window's close button all end up here, so there is no way to cancel the alarm
// texts or the main settings. The signal is sent after storing and syncing, so a receiver that
// reads the store finds the new texts; the base call comes last and hides the dialog.
void ServiceOptionsDialog::done(int result)
{
    const AlarmTexts texts = alarmTexts();
    texts.store(store_, alarmPortName_);
    settings_.save(store_);
    store_.sync();
    Q_EMIT alarmTextsStored(texts);
    QDialog::done(result);
}

} // namespace tolvex

#pragma once

#include "AlarmTexts.h"
#include "DialogServices.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace tolvex {

struct MainSettings;
class SettingsStore;
class SystemModel;

// The service options ("Serwis Tolvex"): the menu options tab edits the main settings at once
// (the automatic event reading's period, the exclusive mode, the automatic outputs); the alarm
// window tab edits the alarm window's texts of the keypad port in use. Closing the dialog stores
// the alarm texts and the main settings; "OK" also stores the event text file's path into the
// open system's data file.
class ServiceOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMenuTab = 0;
    static constexpr int kAlarmTextsTab = 1;
    static constexpr int kAlarmTextRows = AlarmTexts::kRowCount;

    ServiceOptionsDialog(MainSettings& settings, SettingsStore& store, SystemModel& model, QWidget* parent = nullptr);

    // The open system's data file ("Std.dat"); empty while no system is open.
    void setSystemDataFile(const QString& path) { dataFilePath_ = path; }
    void setDialogs(const DialogServices& dialogs) { dialogs_ = dialogs.completedWith(DialogServices::desktop()); }
    // The event reading timer's interval changed (milliseconds).
    void setEventReadIntervalHandler(std::function<void(int)> handler) { intervalChanged_ = std::move(handler); }
    // The exclusive mode was switched.
    void setExclusiveHandler(std::function<void(bool)> handler) { exclusiveChanged_ = std::move(handler); }
    // "Drukuj teraz": the daily printout at once.
    void setPrintNowHandler(std::function<void()> handler) { printNow_ = std::move(handler); }
    // The printer button: the chosen printer's name, nothing when cancelled.
    void setPrinterChooser(std::function<std::optional<QString>(QWidget*, const QString&)> chooser)
    {
        choosePrinter_ = std::move(chooser);
    }
    // The browse button: a save dialog in `folder`; empty when cancelled.
    void setTextFileChooser(std::function<QString(QWidget*, const QString& folder)> chooser)
    {
        chooseTextFile_ = std::move(chooser);
    }

    // The keypad port whose alarm window texts the dialog edits: the port the link uses, which
    // the main settings learn only when positions are saved or the program closes. Until it is
    // set, the main settings' port.
    void setAlarmPortName(const QString& portName) { alarmPortOverride_ = portName; }

    // Fills every control from the settings, the system and the stored alarm texts.
    void reload();

    QTabWidget* pages() const { return pages_; }
    QCheckBox* autoConnectBox() const { return autoConnect_; }
    QCheckBox* exclusiveBox() const { return exclusive_; }
    QCheckBox* serviceMenuBox() const { return serviceMenu_; }
    QCheckBox* exportImportBox() const { return exportImport_; }
    QCheckBox* konfigoBox() const { return konfigo_; }
    QCheckBox* mapsBox() const { return maps_; }
    QCheckBox* autoReadBox() const { return autoRead_; }
    QSpinBox* autoReadSecondsField() const { return autoReadSeconds_; }
    QCheckBox* textFileBox() const { return textFile_; }
    QLineEdit* textFileField() const { return textFilePath_; }
    QPushButton* browseButton() const { return browse_; }
    QCheckBox* accessOnlyBox() const { return accessOnly_; }
    QComboBox* printoutPortBox() const { return printoutPort_; }
    QLineEdit* printTimeField() const { return printTime_; }
    QSpinBox* printHoursField() const { return printHours_; }
    QLineEdit* printerField() const { return printer_; }
    QPushButton* printerButton() const { return printerButton_; }
    QPushButton* printNowButton() const { return printNowButton_; }
    QTableWidget* alarmTextsGrid() const { return alarmGrid_; }
    QCheckBox* showPartitionsBox() const { return showPartitions_; }
    QCheckBox* playSoundBox() const { return playSound_; }
    QPushButton* okButton() const { return ok_; }

    // The texts in the grid as they stand.
    AlarmTexts alarmTexts() const;

Q_SIGNALS:
    // The alarm texts were stored (the alarm window takes them).
    void alarmTextsStored(const tolvex::AlarmTexts& texts);

protected:
    void showEvent(QShowEvent* event) override;

public Q_SLOTS:
    void done(int result) override;

private:
    void buildMenuTab();
    void buildAlarmTab();
    void wire();
    void storeTextFilePath();

    MainSettings& settings_;
    SettingsStore& store_;
    SystemModel& model_;
    QString dataFilePath_;
    QString alarmPortName_;
    QString alarmPortOverride_;
    bool loading_ = false;
    DialogServices dialogs_ = DialogServices::desktop();
    std::function<void(int)> intervalChanged_;
    std::function<void(bool)> exclusiveChanged_;
    std::function<void()> printNow_;
    std::function<std::optional<QString>(QWidget*, const QString&)> choosePrinter_;
    std::function<QString(QWidget*, const QString&)> chooseTextFile_;

    QTabWidget* pages_ = nullptr;
    QCheckBox* autoConnect_ = nullptr;
    QCheckBox* exclusive_ = nullptr;
    QCheckBox* serviceMenu_ = nullptr;
    QCheckBox* exportImport_ = nullptr;
    QCheckBox* konfigo_ = nullptr;
    QCheckBox* maps_ = nullptr;
    QCheckBox* autoRead_ = nullptr;
    QSpinBox* autoReadSeconds_ = nullptr;
    QCheckBox* textFile_ = nullptr;
    QLineEdit* textFilePath_ = nullptr;
    QPushButton* browse_ = nullptr;
    QCheckBox* accessOnly_ = nullptr;
    QComboBox* printoutPort_ = nullptr;
    QLineEdit* printTime_ = nullptr;
    QSpinBox* printHours_ = nullptr;
    QLineEdit* printer_ = nullptr;
    QPushButton* printerButton_ = nullptr;
    QPushButton* printNowButton_ = nullptr;
    QTableWidget* alarmGrid_ = nullptr;
    QCheckBox* showPartitions_ = nullptr;
    QCheckBox* playSound_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace tolvex

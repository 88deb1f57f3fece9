#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace tolvex {

class BlockReader;
class SettingsStore;
class SystemModel;

// The names window ("Nazwy"): what the block reading brought from the panel - partitions and
// zones, keypads and expanders, administrators and users - and the system's own name, which an
// administrator may edit. "Odczytaj konfigurację" has the names read from the panel again.
class NamesWindow : public QWidget
{
    Q_OBJECT

public:
    // Operators above this user number (administrators, the service user) may rename the system.
    static constexpr int kLastOrdinaryUser = 191;
    static constexpr int kOneColumnWidth = 300;
    static constexpr int kColumnWidth = 150;

    NamesWindow(SystemModel& model, BlockReader& reader, QWidget* parent = nullptr);

    // The logged-in operator's user number (negative while nobody is logged in).
    void setOperatorNumber(std::function<int()> operatorNumber) { operatorNumber_ = std::move(operatorNumber); }
    // Stores the system's data file after the system name changed.
    void setSaveSystem(std::function<void()> save) { saveSystem_ = std::move(save); }
    // The window's place is kept in the settings under "pos".
    void setSettings(SettingsStore* settings) { settings_ = settings; }

    // Rebuilds every list from the image.
    void refresh();

    // Columns of the zone list for a list this wide.
    static int zoneListColumns(int width);
    // What the system name field takes: text characters of the code page and the control
    // characters 1 to 19.
    static bool systemNameCharAccepted(QChar ch);

    QLineEdit* systemNameEdit() const { return systemName_; }
    QTabWidget* pages() const { return pages_; }
    QListWidget* partitionList() const { return partitions_; }
    QListWidget* zoneList() const { return zones_; }
    QListWidget* keypadList() const { return keypads_; }
    QListWidget* expanderList() const { return expanders_; }
    QListWidget* adminList() const { return admins_; }
    QListWidget* userList() const { return users_; }
    QPushButton* readAgainButton() const { return readAgain_; }
    QPushButton* okButton() const { return ok_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void systemNameEdited(const QString& text);
    void layoutZoneColumns();
    QListWidget* addList(QWidget* page, const QString& caption);

    SystemModel& model_;
    BlockReader& reader_;
    std::function<int()> operatorNumber_;
    std::function<void()> saveSystem_;
    SettingsStore* settings_ = nullptr;

    QLineEdit* systemName_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QListWidget* partitions_ = nullptr;
    QListWidget* zones_ = nullptr;
    QListWidget* keypads_ = nullptr;
    QListWidget* expanders_ = nullptr;
    QListWidget* admins_ = nullptr;
    QListWidget* users_ = nullptr;
    QPushButton* readAgain_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace tolvex

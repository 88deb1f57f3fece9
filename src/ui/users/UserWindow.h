#pragma once

#include "DialogServices.h"
#include "UserEditing.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tolvex {

class CommandLink;
class SystemModel;
class UserProtocol;
class UserTable;

// The user window "TFormUser": the panel's users as a tree of who created whom, one user at a
// time in the controls, and the writes, creates and deletes, each confirmed with the operator's
// own password. It never reads from the panel itself: the connection driver's tick reads the
// user on display (UserProtocol::tickDisplayedUser). The rules live in UserEditing; this class
// binds widgets to them and to the user protocol's requests and signals.
class UserWindow : public QWidget
{
    Q_OBJECT

public:
    // The card window's modes for "Karta" and "Dallas" (the reader module types).
    static constexpr int kCardMode = 11;
    static constexpr int kDallasMode = 10;
    static inline const QColor kPartitionHighlight{255, 158, 15};

    // What the window asks of the program around it.
    struct Hooks
    {
        // The operator's password for one write or delete (the password window in command mode
        // with its remember box); nothing when cancelled.
        std::function<std::optional<QString>()> askOperatorPassword;
        // The password window's "zapamiętaj hasło" box: ticked, and clearing it.
        std::function<bool()> rememberTicked;
        std::function<void()> clearRemember;
        // The configuration is to be read again by the connection driver.
        std::function<void()> markConfigurationUnread;
        // The language module's "PL" resource (the program's language when not set).
        std::function<QString()> language;
    };

    UserWindow(UserProtocol& protocol, const SystemModel& model, const CommandLink& link,
               QWidget* parent = nullptr);
    ~UserWindow() override;

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    void setDialogs(const DialogServices& dialogs)
    {
        dialogs_ = dialogs.completedWith(DialogServices::desktop());
    }

    // ---- For the card window and the connection driver ----
    // The user on display: a tree entry's number, 252 while a new user is being made, 0 none.
    int displayedUser() const { return displayed_; }
    bool hasTreeEntry(int user) const;
    // Shows the user when he has a tree entry.
    void selectUser(int user);
    // Builds the tree again (card and key ownership changed); only while the window shows.
    void redrawTree();
    // The connection driver's tick: "Karta" with a card reader, "Dallas" with a key reader, and
    // "Usuń" while a user other than the operator is on display. tick() applies all three from
    // the model and the user table; the setters set them as given.
    void setReaderButtons(bool cards, bool dallas);
    void setDeleteEnabled(bool enabled);
    void tick();
    // Counts the repeats of the last write or delete on a modem link; reset by each of them.
    int retries() const { return retries_; }
    void countRetry() { ++retries_; }

    // ---- The buttons and editing, also for tests ----
    void save();          // "Zapisz"
    void newUser();       // "Nowy"
    void deleteUser();    // "Usuń"
    void refreshUsers();  // "Odśwież"
    void openPasswords(); // "Nowe hasła"
    void togglePartition(int number);
    void toggleKeypadLock(int cell);
    void applyPartitionCommand(GridCommand command);
    void applyKeypadLockCommand(GridCommand command);

    // ---- Controls ----
    QTreeWidget* tree() const { return tree_; }
    QLineEdit* searchField() const { return search_; }
    QLabel* headerLabel() const { return header_; }
    QLabel* hintLabel() const { return hint_; }
    QLineEdit* nameEdit() const { return name_; }
    QComboBox* typeCombo() const { return type_; }
    QSpinBox* scheduleSpin() const { return schedule_; }
    QComboBox* areaCombo() const { return area_; }
    QLabel* daysLabel() const { return daysLabel_; }
    QLabel* daysUnitLabel() const { return daysUnit_; }
    QSpinBox* daysSpin() const { return days_; }
    QTableWidget* partitionGrid() const { return partitionGrid_; }
    QTableWidget* keypadGrid() const { return keypadGrid_; }
    QLabel* moduleLabel() const { return module_; }
    QCheckBox* rightBox(int bit) const { return rights_.at(static_cast<std::size_t>(bit)); }
    QLineEdit* codeEdit() const { return code_; }
    QLineEdit* telEdit() const { return tel_; }
    QPushButton* passwordsButton() const { return passwordsButton_; }
    QPushButton* newButton() const { return newButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }
    QPushButton* refreshButton() const { return refreshButton_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* closeButton() const { return closeButton_; }
    QPushButton* cardButton() const { return cardButton_; }
    QPushButton* dallasButton() const { return dallasButton_; }
    // The tree entry of a user; nullptr when he has none.
    QTreeWidgetItem* entryOf(int user) const;
    // The picture number (0..6) an entry shows.
    static int entryImage(const QTreeWidgetItem* item);

Q_SIGNALS:
    // "Karta" (11) or "Dallas" (10): the card window is to show for the user on display.
    void cardWindowWanted(int mode);
    void displayedUserChanged(int user);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shared by the window's controls (UserWindowControls.cpp) and what they do.
    static constexpr int kUserRole = Qt::UserRole;
    static constexpr int kImageRole = Qt::UserRole + 1;
    static constexpr int kPartitionColumns = 8;
    static constexpr int kKeypadColumns = 16;
    static inline const QString kDaysText =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::UserWindow", "Czas istnienia użytkownika:"));

    void buildControls();
    void rebuildTree(int previous);
    void displayUser(int user);
    void loadUser();
    // The time fields and the rights boxes, which follow the user's type.
    void showTypeDependent(bool canEdit);
    void drawGrids();
    void fillAreas(const UserRecord& record);
    void changed(bool locks = false);
    bool confirmOperator();
    bool dutch() const;
    UserRecord* displayedRecord();
    int operatorNumber() const;
    bool editable() const;
    void searchFor(const QString& text);
    void removeEntry(int user);
    void showRefused(int user, const QString& text);

    UserProtocol& protocol_;
    UserTable& users_;
    const SystemModel& model_;
    const CommandLink& link_;
    Hooks hooks_;
    DialogServices dialogs_ = DialogServices::desktop();

    int displayed_ = 0;
    int retries_ = 0;
    bool busy_ = false;    // the tree is being rebuilt: selection changes are ignored
    bool loading_ = false; // the controls are being filled: their changes are no edits
    bool passwordsOpen_ = false;
    bool telOpen_ = false;
    std::array<QTreeWidgetItem*, 256> items_{};

    QTreeWidget* tree_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* header_ = nullptr;
    QLabel* hint_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* type_ = nullptr;
    QLabel* scheduleLabel_ = nullptr;
    QSpinBox* schedule_ = nullptr;
    QComboBox* area_ = nullptr;
    QLabel* daysLabel_ = nullptr;
    QSpinBox* days_ = nullptr;
    QLabel* daysUnit_ = nullptr;
    QTableWidget* partitionGrid_ = nullptr;
    QTableWidget* keypadGrid_ = nullptr;
    QLabel* module_ = nullptr;
    std::array<QCheckBox*, kRightCount> rights_{};
    QLineEdit* code_ = nullptr;
    QLineEdit* tel_ = nullptr;
    QPushButton* passwordsButton_ = nullptr;
    QPushButton* newButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* refreshButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* cardButton_ = nullptr;
    QPushButton* dallasButton_ = nullptr;
};

} // namespace tolvex

#pragma once

#include "EventFilter.h"

#include <QDate>
#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tolvex {

class SystemModel;

// The event filter window ("Wybierz", modal): which event classes, which areas or partitions,
// which days and which text the event list is to keep. It only holds the choice; the event list
// applies it ("W&ybierz") or lists everything again ("&Wszystkie"). The choice stays for the whole
// run.
class EventFilterWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kAreaCells = 8;
    static constexpr int kPartitionColumns = 8;
    static constexpr int kPartitionRows = 4;
    static constexpr int kTextLength = 32;
    // A selected cell's background (0x0F9EFF stored blue-green-red).
    static inline const QColor kSelectedColour{0xFF, 0x9E, 0x0F};

    explicit EventFilterWindow(const SystemModel& model, QWidget* parent = nullptr);

    // The day the program started: both date fields show it each time the window opens.
    void setStartDate(const QDate& date) { startDate_ = date; }
    // The choice as the controls hold it.
    EventFilterSettings settings() const;
    // The class box captions (the class names, in class order).
    std::array<QString, 8> classNames() const;

    // A cell of a grid (0-based, row by row) toggled, as a double click or Space does it.
    void toggleArea(int area);
    void togglePartition(int partition);
    // The context menu's "Wszystkie" (0xFF..), "Żadna" (0) and "Odwróć" on one of the grids.
    enum class Bulk
    {
        All,
        None,
        Invert,
    };
    void bulkSelect(bool partitions, Bulk how);

    QCheckBox* classBox(int eventClass) const { return classes_[static_cast<std::size_t>(eventClass)]; }
    QRadioButton* areasButton() const { return areasButton_; }
    QRadioButton* partitionsButton() const { return partitionsButton_; }
    QTableWidget* areaGrid() const { return areaGrid_; }
    QTableWidget* partitionGrid() const { return partitionGrid_; }
    QPlainTextEdit* nameText() const { return nameText_; }
    QCheckBox* dateBox() const { return dateBox_; }
    QLineEdit* fromField() const { return from_; }
    QLineEdit* toField() const { return to_; }
    QCheckBox* textBox() const { return textBox_; }
    QComboBox* textMode() const { return textMode_; }
    QLabel* textLabel() const { return textLabel_; }
    QLineEdit* textField() const { return text_; }
    QPushButton* allButton() const { return all_; }
    QPushButton* selectButton() const { return select_; }
    QPushButton* cancelButton() const { return cancel_; }

Q_SIGNALS:
    // "W&ybierz": the list applies settings() and closes the window when the dates are good.
    void selectRequested();
    // "&Wszystkie": the list shows the whole archive again.
    void allRequested();
    // The window closed (the list takes the focus back).
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scopeChanged();
    void repaintGrids();
    void showName(bool partitions, int index);
    void enableControls();
    void contextMenu(QTableWidget* grid, const QPoint& at);

    const SystemModel& model_;
    QDate startDate_ = QDate::currentDate();
    std::uint8_t areas_ = 0;
    std::array<std::uint8_t, 4> partitions_{};

    std::array<QCheckBox*, 8> classes_{};
    QRadioButton* areasButton_ = nullptr;
    QRadioButton* partitionsButton_ = nullptr;
    QTableWidget* areaGrid_ = nullptr;
    QTableWidget* partitionGrid_ = nullptr;
    QPlainTextEdit* nameText_ = nullptr;
    QCheckBox* dateBox_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QCheckBox* textBox_ = nullptr;
    QComboBox* textMode_ = nullptr;
    QLabel* textLabel_ = nullptr;
    QLineEdit* text_ = nullptr;
    QPushButton* all_ = nullptr;
    QPushButton* select_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace tolvex

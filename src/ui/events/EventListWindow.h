#pragma once

#include "DialogServices.h"
#include "EventFilter.h"
#include "EventListRows.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;
class QTableView;

namespace tolvex {

class EventFilterWindow;
class EventReader;
class EventTable;
class EventTextLibrary;
class SettingsStore;
class SystemModel;

// The event table as grid rows: row r is slot r. Only the rows the view asks for are formatted,
// and their texts are kept until the table changes, so a repaint of a 50,000-row list costs a
// screenful of formatEvent calls, not 50,000.
class EventListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // A row whose description holds "Reset pamięci" (bool): its cells but the first get a line
    // along their bottom edge.
    static constexpr int kResetLineRole = Qt::UserRole + 1;
    static constexpr int kInitialRows = 7999; // 8000 grid rows with the heading
    static constexpr int kMinimumRows = 31;   // at least 32 grid rows

    EventListModel(const EventTable& table, const SystemModel& model, const EventTextLibrary& library,
                   QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Colours of the event classes on a black ground, or the window's own colours.
    void setColoured(bool on);
    bool coloured() const { return coloured_; }

    // The table changed: the kept texts go, the row count follows the last read slot (and at
    // least `visibleRows` + 1), and the view repaints what it shows.
    void tableChanged(int visibleRows = 0);
    // At least this many rows (the rows the grid shows), the texts kept.
    void ensureRows(int minimum);

    // The cells of a row (formatted once, then kept).
    const EventListRow& row(int slot) const;
    // Slots whose texts are kept (those drawn since the table last changed).
    QList<int> keptRows() const { return cache_.keys(); }
    // How often formatEvent ran: a window test sees that drawing formats only what it shows.
    int formatCount() const { return formatCount_; }

private:
    const EventTable& table_;
    const SystemModel& model_;
    const EventTextLibrary& library_;
    int rows_ = kInitialRows;
    bool coloured_ = false;
    mutable QCache<int, EventListRow> cache_;
    mutable int formatCount_ = 0;
};

// The event list window ("Lista zdarzeń"): the event table as a grid, newest first, coloured by
// event class; "Wybierz" opens the filter, "Drukuj" hands the selected rows to the print dialog,
// "Eksportuj do CSV" writes the listed events as a CSV file, "Odśwież" starts a reading pass. It
// shows the reader's table and never owns it: a filter rebuilds the table from the archive,
// "Wszystkie" lays the archive back.
class EventListWindow : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kPositionKey = QStringLiteral("pos");
    static inline const QString kPassEndCaption =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::EventListWindow", "Lista zdarzeń: wszystkie zdarzenia"));
    static constexpr std::array<int, kEventListColumns> kColumnWidths{38, 73, 41, 283, 276, 15, 18, 29, 40, 34, 183};
    static constexpr int kRowHeight = 20;
    // "Zamknij" keeps this far from the bar's right edge.
    static constexpr int kCloseButtonMargin = 88;

    // What the window asks of the program around it.
    struct Hooks
    {
        // "Odśwież" (and unticking "Zatrzymaj autom. odświeżanie"): start a pass when the link
        // allows one (Workstation::startEventPassIfIdle).
        std::function<void()> refresh;
        // "Zatrzymaj autom. odświeżanie" changed (Workstation::setAutoRefreshStopped).
        std::function<void(bool stopped)> autoRefreshStopped;
        // The stored "ShowEvClr", read each time the window shows.
        std::function<bool()> storedColours;
        // "Użyj kolorów zdarzeń" changed: the program stores "ShowEvClr".
        std::function<void(bool on)> storeColours;
        // The open system's archive "Std.nev" (Workstation::archivePath), which "Eksportuj do CSV"
        // writes out; empty or unset: no system, the export says so.
        std::function<QString()> archivePath;
    };

    EventListWindow(EventReader& reader, const SystemModel& model, const EventTextLibrary& library,
                    QWidget* parent = nullptr);

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    // The error box of a bad date range goes through these.
    void setDialogs(const DialogServices& dialogs) { dialogs_ = dialogs.completedWith(DialogServices::desktop()); }
    // The window's place and column widths are kept under "pos".
    void setPositionStore(SettingsStore* store) { positions_ = store; }
    // The filter window that "Wybierz" opens; its buttons act on this list.
    void setFilterWindow(EventFilterWindow* filter);
    // The save dialog of "Eksportuj do CSV" ("Plik CSV (*.csv)", asks before overwriting), opening
    // in `folder` with `fileName` proposed; an empty name: cancelled.
    using CsvFileChooser =
        std::function<QString(QWidget* parent, const QString& folder, const QString& fileName)>;
    void setCsvFileChooser(CsvFileChooser chooser) { chooseCsvFile_ = std::move(chooser); }
    static inline const QString kCsvFileName = QStringLiteral("zdarzenia.csv");
    static inline const QString kFilteredCsvFileName = QStringLiteral("zdarzenia_filtr.csv");

    // "Eksportuj do CSV": the rows the list shows into the file the operator names - the whole
    // archive, or with a filter in force only what the filter keeps ("zdarzenia_filtr.csv" is
    // proposed then). The dialog opens in the folder last written to, or in the system's folder.
    // True when written; false when cancelled or failed, a failure with its error box.
    bool exportCsv();

    // "W&ybierz" of the filter: narrows the table to the filter's choice. False (the error box
    // shown, everything listed again) when the date range cannot be used. During a pass only the
    // choice is taken; the pass's end applies it.
    bool applyFilter(const EventFilterSettings& settings);
    // "&Wszystkie" of the filter: the archive again, unfiltered.
    void showAll();
    bool filterActive() const { return filterActive_; }

    // The system name that the print dialog heads its pages with.
    QString systemName() const;

    QTableView* grid() const { return grid_; }
    EventListModel* listModel() const { return model_; }
    QPushButton* selectButton() const { return select_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* closeButton() const { return close_; }
    QCheckBox* coloursBox() const { return colours_; }
    QCheckBox* autoRefreshBox() const { return stopAuto_; }

Q_SIGNALS:
    // "Drukuj": the slots of the selected rows, the system's name and the list's caption; the
    // program shows the print dialog modally with them and the reader's table.
    void printRequested(int firstSlot, int lastSlot, const QString& systemName, const QString& caption);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitColumn(int column);
    // Widens the columns that are too narrow for their heading or their widest cell in the fonts
    // in use, and sets the row height from the font.
    void fitColumnsToFont();
    void applyColours(bool on);
    void tableChanged();
    void passEnded();
    void printSelection();
    void openFilter();
    void placeCloseButton();
    int visibleRows() const;
    bool runFilter(const EventFilterSettings& settings);
    // Lays the events of `table` that the settings keep back into it from slot 1; -1 when the
    // dates cannot be used.
    int filterTable(const EventFilterSettings& settings, EventTable& table) const;

    EventReader& reader_;
    const SystemModel& systemModel_;
    const EventTextLibrary& library_;
    EventFilterSettings lastFilter_;
    Hooks hooks_;
    DialogServices dialogs_ = DialogServices::desktop();
    CsvFileChooser chooseCsvFile_;
    // Where the last CSV file went in this run: the next one is proposed there.
    QString csvFolder_;
    SettingsStore* positions_ = nullptr;
    EventFilterWindow* filter_ = nullptr;
    bool filterActive_ = false;
    bool placed_ = false;

    EventListModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QWidget* bar_ = nullptr;
    QPushButton* select_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* close_ = nullptr;
    QCheckBox* colours_ = nullptr;
    QCheckBox* stopAuto_ = nullptr;
};

} // namespace tolvex

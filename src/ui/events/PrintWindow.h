#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tolvex {

class EventTable;
class EventTextLibrary;
class SystemModel;

// The print dialog of the event list ("Drukuj"): the events the list holds, on paper page by
// page under the framed heading, or the same lines into a text file. The printer may be a real
// one or a PDF file (the printer setup offers printing to a file; without any printer installed
// the dialog prints to PDF and asks for the file name).
class PrintWindow : public QDialog
{
    Q_OBJECT

public:
    PrintWindow(const SystemModel& model, const EventTextLibrary& library, QWidget* parent = nullptr);
    ~PrintWindow() override;

    // Set by the event list before showing: the table, the selection's first and last slot (list
    // rows - 1), the system's name and the list's caption.
    void setEvents(const EventTable* table, int firstSlot, int lastSlot, const QString& systemName,
                   const QString& title);

    // The date and time of printing (the program passes its timer service's clock).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    // The text file's save dialog ("Plik tekstowy|*.txt", asks before overwriting); empty: cancelled.
    void setTextFileChooser(std::function<QString(QWidget*)> chooser) { chooseTextFile_ = std::move(chooser); }
    // The PDF file's save dialog when the printer prints to a file without a name yet.
    void setPdfFileChooser(std::function<QString(QWidget*)> chooser) { choosePdfFile_ = std::move(chooser); }
    // "Właściwości": the printer setup; true when confirmed. Default: the desktop's print dialog.
    void setPrinterSetup(std::function<bool(QWidget*, QPrinter&)> setup) { printerSetup_ = std::move(setup); }

    QPrinter& printer() { return *printer_; }

    // What showing the dialog does: the range back to "Wszystko", the labels, the page estimate.
    void prepare();
    // "Drukuj": prints or writes the text file, then the dialog closes.
    void print();

    int lineCount() const { return lineCount_; }
    int linesPerPage() const { return linesPerPage_; }
    int pageCount() const { return pageCount_; }

    QLineEdit* printerField() const { return printerName_; }
    QPushButton* propertiesButton() const { return properties_; }
    QLabel* titleLabel() const { return title_; }
    QRadioButton* allButton() const { return all_; }
    QRadioButton* pagesButton() const { return pages_; }
    QRadioButton* selectionButton() const { return selection_; }
    QSpinBox* pagesField() const { return pagesField_; }
    QLabel* countLabel() const { return count_; }
    QLabel* rangeLabel() const { return range_; }
    QCheckBox* statusBox() const { return status_; }
    QCheckBox* textFileBox() const { return textFile_; }
    QPushButton* printButton() const { return printButton_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rangeChosen();
    void pagesChanged(int value);
    QString printedAt() const;

    const SystemModel& model_;
    const EventTextLibrary& library_;
    std::unique_ptr<QPrinter> printer_;
    const EventTable* table_ = nullptr;
    int firstSlot_ = 0;
    int lastSlot_ = 0;
    QString systemName_;
    QString titleText_;
    int lineCount_ = 0;
    int linesPerPage_ = 1;
    int pageCount_ = 1;
    std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTime(); };
    std::function<QString(QWidget*)> chooseTextFile_;
    std::function<QString(QWidget*)> choosePdfFile_;
    std::function<bool(QWidget*, QPrinter&)> printerSetup_;

    QLineEdit* printerName_ = nullptr;
    QPushButton* properties_ = nullptr;
    QLabel* title_ = nullptr;
    QRadioButton* all_ = nullptr;
    QRadioButton* pages_ = nullptr;
    QRadioButton* selection_ = nullptr;
    QSpinBox* pagesField_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* range_ = nullptr;
    QCheckBox* status_ = nullptr;
    QCheckBox* textFile_ = nullptr;
    QPushButton* printButton_ = nullptr;
};

} // namespace tolvex

/*
 * Runs the print dialog of an event list: it estimates lines and pages, lets the user narrow the
 * range, then sends the events to the printer or a text file. setEvents only stores its arguments.
 * Showing the dialog calls prepare, which recomputes the line and page counts and fills the
 * widgets. The radio buttons and the page field then keep the event count label in step with the
 * choice. print reads the widgets as they stand, so prepare must have run for the current table,
 * and each path through print closes the dialog. The printer object lives as long as the dialog
 * and keeps its setup between printouts.
 */
#include "PrintWindow.h"

#include "DialogServices.h"
#include "EventPrintText.h"
#include "EventPrinting.h"
#include "EventTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tolvex {

PrintWindow::PrintWindow(const SystemModel& model, const EventTextLibrary& library, QWidget* parent)
    : QDialog(parent), model_(model), library_(library), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(tr("Drukuj"));
    // Without any installed printer the printout goes to a PDF file.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) printer_->setOutputFormat(QPrinter::PdfFormat);

    // The printout's file opens in the folder last chosen in this run (or the home folder).
    const auto chooseFile = [](QWidget* parent, const QString& filter, const QString& suffix) {
        FileDialogRequest request;
        request.caption = tr("Drukuj");
        request.nameFilter = filter;
        request.defaultSuffix = suffix;
        return chooseFileToSave(parent, request);
    };
    // The default choosers and printer setup are plain function members, so the setters can
    // replace them. Both file choosers return an empty path when the user cancels, and print
    // relies on that.
    chooseTextFile_ = [chooseFile](QWidget* parent) {
        return chooseFile(parent, tr("Plik tekstowy (*.txt)"), QStringLiteral("txt"));
    };
    choosePdfFile_ = [chooseFile](QWidget* parent) {
        return chooseFile(parent, tr("Plik PDF (*.pdf)"), QStringLiteral("pdf"));
    };
    printerSetup_ = [](QWidget* parent, QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };

    auto* printerGroup = new QGroupBox(tr("Drukarka:"), this);
    auto* printerRow = new QHBoxLayout(printerGroup);
    printerName_ = new QLineEdit(printerGroup);
    printerName_->setReadOnly(true);
    properties_ = new QPushButton(tr("Właściwości"), printerGroup);
    printerRow->addWidget(printerName_, 1);
    printerRow->addWidget(properties_);

    auto* eventsGroup = new QGroupBox(tr("Zdarzenia:"), this);
    auto* eventsRow = new QVBoxLayout(eventsGroup);
    title_ = new QLabel(eventsGroup);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    eventsRow->addWidget(title_);

    auto* rangeGroup = new QGroupBox(tr("Zakres wydruku:"), this);
    auto* rangeGrid = new QGridLayout(rangeGroup);
    all_ = new QRadioButton(tr("Wszystko"), rangeGroup);
    all_->setObjectName(QStringLiteral("RB_ALL"));
    pages_ = new QRadioButton(tr("Stron:"), rangeGroup);
    pages_->setObjectName(QStringLiteral("RB_Pages"));
    pagesField_ = new QSpinBox(rangeGroup);
    pagesField_->setObjectName(QStringLiteral("SpinEditDO"));
    pagesField_->setMaximum(999);
    count_ = new QLabel(rangeGroup);
    count_->setObjectName(QStringLiteral("LabCNT"));
    selection_ = new QRadioButton(tr("Zaznaczenie"), rangeGroup);
    selection_->setObjectName(QStringLiteral("RB_Sel"));
    range_ = new QLabel(rangeGroup);
    range_->setObjectName(QStringLiteral("LabZakres"));
    rangeGrid->addWidget(all_, 0, 0);
    rangeGrid->addWidget(pages_, 1, 0);
    rangeGrid->addWidget(pagesField_, 1, 1);
    rangeGrid->addWidget(count_, 1, 2);
    rangeGrid->addWidget(selection_, 2, 0);
    rangeGrid->addWidget(range_, 2, 1, 1, 2);

    status_ = new QCheckBox(tr("Wydruk ze statusem monitoringu"), this);
    status_->setObjectName(QStringLiteral("CB_MSTAT"));
    textFile_ = new QCheckBox(tr("Wydruk do pliku tekstowego"), this);
    textFile_->setObjectName(QStringLiteral("CB_TextFile"));
    printButton_ = new QPushButton(tr("Drukuj"), this);
    auto* cancel = new QPushButton(tr("Anuluj"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printButton_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerGroup);
    layout->addWidget(eventsGroup);
    layout->addWidget(rangeGroup);
    layout->addWidget(status_);
    layout->addWidget(textFile_);
    layout->addLayout(buttons);

    // Another printer or paper may hold a different number of lines, so a confirmed setup
    // recomputes the whole estimate. A cancelled one leaves the range and the labels alone.
    connect(properties_, &QPushButton::clicked, this, [this] {
        if (printerSetup_ && printerSetup_(this, *printer_)) prepare();
    });
    // Moving from one radio button to another emits toggled twice, once for the button going off
    // and once for the one going on. Only the second counts, so rangeChosen runs once for each
    // change.
    for (QRadioButton* b : {all_, pages_, selection_})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on) rangeChosen();
        });
    connect(pagesField_, &QSpinBox::valueChanged, this, &PrintWindow::pagesChanged);
    // The status changes the number of dots per line and with it the lines per page. prepare also
    // puts the range back to the whole list.
    connect(status_, &QCheckBox::toggled, this, [this] { prepare(); });
    connect(printButton_, &QPushButton::clicked, this, &PrintWindow::print);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the
// complete type to delete it.
PrintWindow::~PrintWindow() = default;

// The table is kept as a bare pointer, not copied, so it must outlive its use here. A null table
// is allowed: the counts become zero and print just closes the dialog. The system name is cut to
// 16 characters.
void PrintWindow::setEvents(const EventTable* table, int firstSlot, int lastSlot, const QString& systemName,
                            const QString& title)
{
    table_ = table;
    firstSlot_ = firstSlot;
    lastSlot_ = lastSlot;
    systemName_ = systemName.left(16);
    titleText_ = title;
}

void PrintWindow::showEvent(QShowEvent* event)
{
    prepare();
    QDialog::showEvent(event);
}

void PrintWindow::prepare()
{
    // If another button was checked, this runs rangeChosen with the old page count. The page field
    // is therefore set again below, once the new count is known.
    all_->setChecked(true);
    const bool selectable = lastSlot_ - firstSlot_ > 1;
    selection_->setEnabled(selectable);
    range_->setText(selectable ? tr("(zdarzenia: %1÷%2)").arg(firstSlot_).arg(lastSlot_) : QString());
    title_->setText(titleText_);
    printerName_->setText(printer_->outputFormat() == QPrinter::PdfFormat
                              ? QStringLiteral("PDF ") + printer_->outputFileName()
                              : printer_->printerName());

    // The namespace is spelled out because the member linesPerPage() would otherwise hide the free
    // function.
    linesPerPage_ = tolvex::linesPerPage(*printer_, status_->isChecked() ? eventprint::kEstimateDotsWithStatus
                                                                          : eventprint::kDotsPlain);
    lineCount_ = table_ ? eventprint::printLineCount(*table_) : 0;
    // Rounds up, counting one line more than the list has. With 50 lines per page, 99 lines give
    // 100 / 50 = 2 pages and 100 lines give 101 / 50 = 2 plus 1 for the remainder, so 3. An empty
    // list still gives 1 page, which keeps the field's range and the clamp in pagesChanged valid.
    pageCount_ = (lineCount_ + 1) / linesPerPage_ + ((lineCount_ + 1) % linesPerPage_ > 0 ? 1 : 0);
    {
        // Signals are held back so that pagesChanged does not write the count label halfway; it is
        // set once at the end.
        const QSignalBlocker block(pagesField_);
        pagesField_->setRange(1, pageCount_);
        pagesField_->setValue(pageCount_);
    }
    pagesField_->setEnabled(false);
    count_->setText(tr("(zdarzeń: %1)").arg(lineCount_));
}

void PrintWindow::rangeChosen()
{
    if (pages_->isChecked()) {
        pagesField_->setRange(1, pageCount_);
        pagesField_->setValue(pageCount_);
        pagesField_->setEnabled(true);
        return;
    }
    pagesField_->setEnabled(false);
    // print passes the field's value as the page limit, so going back to the whole list must
    // restore the full page count.
    if (all_->isChecked()) pagesField_->setValue(pageCount_);
}

// Pages before the last count as full, while the last one stands for the whole list. With 120
// lines at 50 per page there are 3 pages: choosing 2 shows 100, choosing 3 shows 120 and not 150.
void PrintWindow::pagesChanged(int value)
{
    const int pages = std::clamp(value, 1, pageCount_);
    count_->setText(tr("(zdarzeń: %1)").arg(pages < pageCount_ ? pages * linesPerPage_ : lineCount_));
}

QString PrintWindow::printedAt() const
{
    // The clock is called without a test for empty, unlike the choosers, so setClock needs a
    // callable function.
    return eventprint::printedAtText(clock_());
}

void PrintWindow::print()
{
    if (table_ == nullptr) {
        accept();
        return;
    }
    const bool selection = selection_->isChecked();
    if (textFile_->isChecked()) {
        const QString path = chooseTextFile_ ? chooseTextFile_(this) : QString();
        // A cancelled file choice writes nothing, but the dialog closes all the same.
        if (!path.isEmpty()) {
            eventprint::TextFileRequest request;
            request.systemName = systemName_;
            request.title = titleText_;
            request.printedAt = printedAt();
            request.withStatus = status_->isChecked();
            request.selection = selection;
            request.firstSlot = firstSlot_;
            request.lastSlot = lastSlot_;
            eventprint::writeEventListFile(path, *table_, request, model_, library_);
        }
        accept();
        return;
    }
    // The name is asked for only while the printer has none. It stays in the printer object, so a
    // later printout from this dialog goes to the same file without asking.
    if (printer_->outputFormat() == QPrinter::PdfFormat && printer_->outputFileName().isEmpty()) {
        const QString path = choosePdfFile_ ? choosePdfFile_(this) : QString();
        if (path.isEmpty()) {
            accept();
            return;
        }
        printer_->setOutputFileName(path);
    }
    EventPrintJob job;
    job.systemName = systemName_;
    job.title = titleText_;
    job.printedAt = printedAt();
    job.withStatus = status_->isChecked();
    // The print job has no selection flag as the text file request has; without a selection it
    // gets the slots 0 and -1 instead.
    job.firstSlot = selection ? firstSlot_ : 0;
    job.lastSlot = selection ? lastSlot_ : -1;
    job.pageLimit = pagesField_->value();
    printEventPages(*printer_, *table_, job, model_, library_);
    accept();
}

} // namespace tolvex

/*
 * Shows the running log, a dump and manual bench tools on three tabs, leaving the work to
 * DiagnosticsLog and ServiceBench. Buttons pass the field texts to the bench, and an error text
 * that comes back goes through report to the operator. The status lines and check boxes are
 * refreshed by tick, which has to be called from outside. Closing only hides the window, so its
 * contents and connections live on.
 */
#include "DiagnosticsWindow.h"

#include "AtomicFile.h"
#include "DiagnosticsLog.h"
#include "DiagnosticsLogView.h"
#include "DiagnosticsTexts.h"
#include "ServiceBench.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tolvex {

DiagnosticsWindow::DiagnosticsWindow(DiagnosticsLog& log, ServiceBench& bench, TimerService& timers,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window), log_(log), bench_(bench), chooseFile_(chooseFileToSave)
{
    setWindowTitle(tr("Testy"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    layout->addWidget(pages_);
    // Must exist before buildLogPage, which moves it from the window onto its page.
    logView_ = new DiagnosticsLogView(log_, timers, this);
    pages_->addTab(buildLogPage(), QStringLiteral("Log"));
    pages_->addTab(buildDumpPage(), QStringLiteral("RxBuf"));
    pages_->addTab(buildToolsPage(), tr("Tablica Z/O"));
    resize(640, 480);

    // Connected only after the pages are added: the first addTab already emits currentChanged, and
    // refreshTools needs the check boxes that buildToolsPage makes last.
    connect(pages_, &QTabWidget::currentChanged, this, [this] { refreshTools(); });
    connect(&bench_, &ServiceBench::dumpChanged, dump_, &QPlainTextEdit::setPlainText);
    // The signal reports only later changes, so the dump the bench already holds is loaded by
    // hand.
    dump_->setPlainText(bench_.dump());
    refreshTools();
}

DiagnosticsWindow::~DiagnosticsWindow() = default;

QWidget* DiagnosticsWindow::buildLogPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    logView_->setParent(page);
    // Mouse events arrive at the viewport and key presses at the view itself, so eventFilter has
    // to watch both.
    logView_->viewport()->installEventFilter(this);
    logView_->installEventFilter(this);
    layout->addWidget(logView_, 1);

    auto* bottom = new QHBoxLayout;
    status_ = new QLabel(page);
    status_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for the four status lines from the start, so the page does not jump at the first tick.
    status_->setMinimumHeight(QFontMetrics(status_->font()).lineSpacing() * 4);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bottom->addWidget(status_, 1);
    save_ = new QPushButton(QStringLiteral("SaveToFile"), page);
    bottom->addWidget(save_, 0, Qt::AlignBottom);
    layout->addLayout(bottom);
    connect(save_, &QPushButton::clicked, this, &DiagnosticsWindow::chooseAndSave);
    return page;
}

QWidget* DiagnosticsWindow::buildDumpPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    dump_ = new QPlainTextEdit(page);
    dump_->setReadOnly(true);
    dump_->setLineWrapMode(QPlainTextEdit::NoWrap);
    dump_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    dump_->viewport()->installEventFilter(this);
    layout->addWidget(dump_, 1);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Segment:"), page));
    segment_ = new QSpinBox(page);
    segment_->setRange(0, ServiceBench::kLastSegment);
    row->addWidget(segment_);
    row->addWidget(new QLabel(tr("Adres:"), page));
    address_ = new QLineEdit(diagnostics::addressText(ServiceBench::kInitialAddress), page);
    address_->setMaxLength(4);
    row->addWidget(address_);
    row->addWidget(new QLabel(tr("Hasło:"), page));
    code_ = new QLineEdit(ServiceBench::kInitialCode, page);
    code_->setMaxLength(8);
    row->addWidget(code_);
    read_ = new QPushButton(tr("Czytaj"), page);
    row->addWidget(read_);
    row->addStretch(1);
    layout->addLayout(row);
    connect(read_, &QPushButton::clicked, this, &DiagnosticsWindow::readBlock);
    return page;
}

QWidget* DiagnosticsWindow::buildToolsPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    auto* sendRow = new QHBoxLayout;
    send_ = new QLineEdit(page);
    send_->setPlaceholderText(tr("bajty szesnastkowo, np. 54 01 FF"));
    sendRow->addWidget(send_, 1);
    sendButton_ = new QPushButton(QStringLiteral("Send to RS"), page);
    sendRow->addWidget(sendButton_);
    layout->addLayout(sendRow);
    // The field is read at the moment of the click, and report stays silent when the error is
    // empty.
    connect(sendButton_, &QPushButton::clicked, this,
            [this] { report(bench_.sendToRs(send_->text()).error); });

    newRs_ = new QCheckBox(QStringLiteral("New RS"), page);
    layout->addWidget(newRs_);
    // clicked comes only from the operator, while toggled would also fire on setChecked;
    // refreshTools can therefore update the boxes without writing the value back to the bench.
    connect(newRs_, &QCheckBox::clicked, this, [this](bool on) { bench_.setExtendedFraming(on); });
    skip_ = new QCheckBox(tr("Pomiń blok odrzucony przez centralę (na)"), page);
    layout->addWidget(skip_);
    connect(skip_, &QCheckBox::clicked, this, [this](bool on) { bench_.setSkipRefusedBlock(on); });

    auto* cardRow = new QHBoxLayout;
    cardButton_ = new QPushButton(QStringLiteral("UsersProxDev ?"), page);
    cardRow->addWidget(cardButton_);
    cardRow->addWidget(new QLabel(tr("Tryb:"), page));
    cardMode_ = new QLineEdit(QStringLiteral("0"), page);
    cardMode_->setMaxLength(1);
    cardRow->addWidget(cardMode_);
    cardRow->addWidget(new QLabel(tr("Numer:"), page));
    cardValue_ = new QLineEdit(QStringLiteral("0"), page);
    cardValue_->setMaxLength(3);
    cardRow->addWidget(cardValue_);
    cardRow->addStretch(1);
    layout->addLayout(cardRow);
    // Mode and number are passed on as typed; the fields limit only their length, to 1 and 3
    // characters, so judging the contents is left to the bench.
    connect(cardButton_, &QPushButton::clicked, this,
            [this] { report(bench_.askCards(cardMode_->text(), cardValue_->text()).error); });
    layout->addStretch(1);
    return page;
}

void DiagnosticsWindow::refreshTools()
{
    // Both flags change without the window: the connection chooses the framing, and the block
    // reader clears the skip option once it has skipped.
    newRs_->setChecked(bench_.extendedFraming());
    skip_->setChecked(bench_.skipRefusedBlock());
}

void DiagnosticsWindow::tick()
{
    // A hidden window skips the work of collecting the status. Once shown, it has no status text
    // newer than its last visible tick until the next one.
    if (!isVisible()) return;
    QStringList lines = bench_.statusLines();
    // Each entry is a callable evaluated anew at every tick, and its line follows those of the
    // bench.
    for (const auto& line : extraStatus_) lines << line();
    status_->setText(lines.join(QLatin1Char('\n')));
    refreshTools();
}

void DiagnosticsWindow::readBlock()
{
    const ServiceBench::Result r = bench_.readBlock(segment_->value(), address_->text(), code_->text());
    // The bench may hand back an address to show in the field; an empty one leaves the operator's
    // text alone. This comes before report, so the field is already up to date while an error box
    // is open.
    if (!r.address.isEmpty()) address_->setText(r.address);
    report(r.error);
}

void DiagnosticsWindow::report(const QString& error)
{
    // Without an error service the message is dropped silently, so callers need not check for one.
    if (!error.isEmpty() && dialogs_.error) dialogs_.error(this, error);
}

void DiagnosticsWindow::chooseAndSave()
{
    FileDialogRequest request;
    request.caption = tr("Zapisz log diagnostyczny");
    request.folder = saveFolder_;
    request.fileName = defaultLogFileName();
    request.nameFilter = tr("Plik tekstowy (*.log *.txt)");
    request.defaultSuffix = QStringLiteral("log");
    // A missing chooser counts as a cancelled dialog: the empty path ends the save without a
    // message.
    const QString path = chooseFile_ ? chooseFile_(this, request) : QString();
    if (!path.isEmpty()) saveLog(path);
}

bool DiagnosticsWindow::saveLog(const QString& path)
{
    QStringList lines = log_.lines();
    // The empty last element makes join end with a break: "a" and "b" become "a\nb\n", and an
    // empty log gives an empty file.
    lines << QString(); // every line ends with a line break
    QString error;
    // A failure is both shown to the operator, with the path and the reason, and returned as
    // false.
    if (writeFileAtomically(path, lines.join(QLatin1Char('\n')).toUtf8(), &error)) return true;
    report(tr("Nie udało się zapisać pliku ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") +
           error);
    return false;
}

void DiagnosticsWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps Qt from carrying out the close, so the same window can be shown
    // again later.
    hide();
    event->ignore();
}

bool DiagnosticsWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // logView_ is set before any filter is installed, but dump_ is made only afterwards and events
    // may arrive in between, hence the null test on dump_ below.
    if (watched == logView_->viewport()) {
        if (type == QEvent::MouseButtonDblClick) {
            // A double click starts with an ordinary press, which has already added the receive
            // buffer's lines; clearing here removes those as well. The second press arrives as the
            // double click itself, so the lines are not added twice.
            log_.clear();
            return true;
        }
        // The press is not consumed: it goes on to the view, so selecting text with the mouse
        // keeps working.
        if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            for (const QString& line : bench_.receiveBufferLines())
                log_.add(line);
    } else if (watched == logView_ && type == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        log_.clear();
        return true;
    } else if (dump_ != nullptr && watched == dump_->viewport() && type == QEvent::MouseButtonDblClick) {
        // Only the bench is told; the text on the page follows through its dumpChanged signal.
        bench_.clearDump();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tolvex

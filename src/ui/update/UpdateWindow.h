#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tolvex {

class UpdateCheck;

// The update window ("TForm6"): a dialog on top of the other windows, in the middle of the
// screen. The yellow banner (hidden until the server offers a newer version), the news or the
// error line in blue, the box "Sprawdzaj automatycznie", "Pobierz" (only with a newer version
// that names an address; its hint is the address) and OK. Every showing starts a check unless
// one runs. "Pobierz" only hands the address to the desktop's browser: nothing is downloaded or
// run by the program.
class UpdateWindow : public QWidget
{
    Q_OBJECT

public:
    static QString bannerText();
    static QString caption(const QString& version);

    UpdateWindow(UpdateCheck& check, const QString& version, QWidget* parent = nullptr);

    // How "Pobierz" opens an address (the desktop's browser in the program).
    void setOpenUrl(std::function<void(const QUrl&)> openUrl) { openUrl_ = std::move(openUrl); }

    QLabel* banner() const { return banner_; }
    QPlainTextEdit* textArea() const { return text_; }
    QCheckBox* automaticBox() const { return automatic_; }
    QPushButton* downloadButton() const { return download_; }
    QPushButton* okButton() const { return ok_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onCheckStarted(const QString& connectingText);
    void onTextShown(const QStringList& lines);
    void onNewerVersion();
    void onDownloadOffered(const QUrl& address);

    UpdateCheck& check_;
    std::function<void(const QUrl&)> openUrl_;
    QUrl address_;
    bool placed_ = false;
    QLabel* banner_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QCheckBox* automatic_ = nullptr;
    QPushButton* download_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace tolvex

#pragma once

#include <QObject>
#include <QString>

namespace tolvex {

class LinkSession;

// What the main bar shows of the link: the hint of the link button ("Port COM5 aktywny"), the
// bar's own hint ("Tolvex na COM5") and the link button's picture, which blinks between two
// pictures with the traffic and is blank while no link is up. The session only tells what
// happened to the port and when traffic passed; the texts and pictures are the bar's.
class LinkIndicator : public QObject
{
    Q_OBJECT

public:
    explicit LinkIndicator(LinkSession& session, QObject* parent = nullptr);

    QString linkHint() const { return linkHint_; }
    QString mainHint() const { return mainHint_; }
    // 0 while no link is up; alternates between 1 and 2 with each message received.
    int image() const { return image_; }
    // The connection step's verdict: a link is up (at least the first picture shows) or not
    // (blank).
    void setLinkUp(bool up);

    // The error the operator is to see, with a beep, when a port does not open.
    static QString portUnavailableText(const QString& portName);

Q_SIGNALS:
    void hintsChanged(const QString& linkHint, const QString& mainHint);
    void imageChanged(int image);

private:
    void setHints(const QString& link, const QString& main);
    void setImage(int image);

    LinkSession& session_;
    QString linkHint_;
    QString mainHint_;
    int image_ = 0;
};

} // namespace tolvex

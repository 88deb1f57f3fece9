/*
 * Turns the session's port and traffic signals into two hint texts and a picture number, and
 * passes them on through its own signals. The port signals set the hints, while traffic and
 * setLinkUp() drive the picture.
 */
#include "LinkIndicator.h"

#include "CommonTexts.h"
#include "LinkSession.h"

#include <QCoreApplication>

namespace tolvex {

namespace {
QString portInactive()
{
    // A free function has no tr(), so the class's translation context is named explicitly.
    return QCoreApplication::translate("tolvex::LinkIndicator", "Port COM nieaktywny");
}
} // namespace

LinkIndicator::LinkIndicator(LinkSession& session, QObject* parent) : QObject(parent), session_(session)
{
    connect(&session_, &LinkSession::portOpened, this, [this](const QString& name) {
        setHints(tr("Port ") + name + tr(" aktywny"),
                 session_.offline() ? offlineTitle() : tr("Tolvex na ") + name);
    });
    connect(&session_, &LinkSession::portUnavailable, this,
            [this](const QString&, bool) { setHints(portInactive(), mainHint_); });
    connect(&session_, &LinkSession::portClosed, this, [this] {
        setHints(portInactive(), session_.offline() ? offlineTitle() : QStringLiteral("Tolvex"));
    });
    // The first message takes 0 to 1, and later ones alternate 2, 1, 2.
    connect(&session_, &LinkSession::traffic, this, [this] { setImage(image_ == 1 ? 2 : 1); });
}

QString LinkIndicator::portUnavailableText(const QString& portName)
{
    return tr("Port ") + portName + tr(" niedostępny lub już w użyciu. ");
}

void LinkIndicator::setLinkUp(bool up)
{
    if (!up)
        setImage(0);
    else if (image_ == 0)
        setImage(1);
}

void LinkIndicator::setHints(const QString& link, const QString& main)
{
    linkHint_ = link;
    mainHint_ = main;
    Q_EMIT hintsChanged(linkHint_, mainHint_);
}

void LinkIndicator::setImage(int image)
{
    if (image == image_) return;
    image_ = image;
    Q_EMIT imageChanged(image);
}

} // namespace tolvex

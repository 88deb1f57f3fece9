/*
 * Turns a press of F1 into a help page: the event filter finds a topic number for the widget, the
 * number becomes a file path, and the opener receives it as a local URL. Topics come from a
 * dynamic property looked up along the chain of parents, so one number on a window covers its
 * contents.
 */
#include "ProgramHelp.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace tolvex {

namespace {

// The nearest positive topic wins. A missing, non-numeric or 0 value is passed over, so a field
// marked 0 inside a window marked 201 gives 201; a null object gives 0.
int topicOf(const QObject* object)
{
    for (; object != nullptr; object = object->parent()) {
        const QVariant topic = object->property(ProgramHelp::kTopicProperty);
        if (topic.isValid() && topic.toInt() > 0) return topic.toInt();
    }
    return 0;
}

} // namespace

ProgramHelp::ProgramHelp(QString folder, Opener opener, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), opener_(std::move(opener))
{
}

QString ProgramHelp::defaultFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
}

QString ProgramHelp::pageFor(int topic) const
{
    const QDir dir(folder_);
    if (topic > 0) {
        const QString page = dir.filePath(QString::number(topic) + QStringLiteral(".html"));
        if (QFileInfo::exists(page)) return page;
    }
    return dir.filePath(QStringLiteral("index.html"));
}

void ProgramHelp::open(int topic) const
{
    if (opener_) opener_(QUrl::fromLocalFile(pageFor(topic)));
}

int ProgramHelp::currentTopic()
{
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        if (const QAction* action = menu->activeAction()) {
            const int topic = topicOf(action);
            if (topic > 0) return topic;
        }
        // An open menu answers alone, even with 0: the focused widget behind it is not consulted.
        return topicOf(menu);
    }
    if (QWidget* focus = QApplication::focusWidget()) return topicOf(focus);
    return topicOf(QApplication::activeWindow());
}

int ProgramHelp::topicFor(const QObject* receiver)
{
    if (const auto* menu = qobject_cast<const QMenu*>(receiver)) {
        if (const QAction* action = menu->activeAction()) {
            const int topic = topicOf(action);
            if (topic > 0) return topic;
        }
    }
    const int topic = topicOf(receiver);
    return topic > 0 ? topic : currentTopic();
}

bool ProgramHelp::eventFilter(QObject* watched, QEvent* event)
{
    // Objects that are not widgets are passed on, since key events can also reach a QWindow.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && watched->isWidgetType()) {
        open(topicFor(watched));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tolvex

#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace tolvex {

// The program's help: one HTML page per help topic number in the folder "help" beside the
// executable ("201.html" ... and "index.html"), opened in the desktop's browser. F1 opens the
// topic of the menu entry under the pointer, else of the window that has the focus (the
// property "helpTopic" of the window or of one of its parents), else the index.
class ProgramHelp : public QObject
{
    Q_OBJECT

public:
    using Opener = std::function<void(const QUrl&)>;
    static inline const char* const kTopicProperty = "helpTopic";

    ProgramHelp(QString folder, Opener opener, QObject* parent = nullptr);

    // The folder "help" beside the executable.
    static QString defaultFolder();

    // The page of a topic; a topic without its own page (or 0) gives the index.
    QString pageFor(int topic) const;
    void open(int topic) const;

    // The topic F1 means now: the active menu entry's, else the focused window's, else 0.
    static int currentTopic();
    // The topic of F1 pressed in this widget: the active entry of a menu, the widget's or one of
    // its parents' topic, else currentTopic().
    static int topicFor(const QObject* receiver);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString folder_;
    Opener opener_;
};

} // namespace tolvex

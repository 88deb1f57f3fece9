#pragma once

#include "ModemCallView.h"
#include "ModemDialogue.h"

#include <QStringList>

#include <map>

namespace tolvex::test {

// The modem window as the dialogue sees it: everything it is told is kept for the test to read.
// Closing it tells the dialogue, as the real window does.
class RecordingCallView final : public ModemCallView
{
public:
    ModemDialogue* dialogue = nullptr;

    QString caption;
    QString label;
    QString closeCaption;
    QStringList list;     // the lines now shown
    QStringList allLines; // every line ever added, across clears
    QStringList boxes;
    QStringList sounds;
    std::map<Button, bool> buttons;
    bool shown = false;
    bool inTray = false;
    int closes = 0;
    int systemsDialogs = 0;
    int readProgressHides = 0;

    void setCaption(const QString& text) override { caption = text; }
    void setLabel(const QString& text) override { label = text; }
    void clearList() override { list.clear(); }
    void addLine(const QString& text) override
    {
        list << text;
        allLines << text;
    }
    void replaceLastLine(const QString& text) override
    {
        if (!list.isEmpty()) list.back() = text;
        allLines << text;
    }
    void setCloseCaption(const QString& text) override { closeCaption = text; }
    void setButtonVisible(Button button, bool visible) override { buttons[button] = visible; }
    void showWindow() override
    {
        shown = true;
        inTray = false;
    }
    void hideToTray() override { inTray = true; }
    void closeWindow() override
    {
        ++closes;
        shown = false;
        if (dialogue) dialogue->windowClosed();
    }
    void showBox(Box, const QString& text) override { boxes << text; }
    void playSound(const QString& name) override { sounds << name; }
    void openSystemsDialog() override { ++systemsDialogs; }
    void hideReadProgress() override { ++readProgressHides; }

    bool visible(Button b) const
    {
        const auto it = buttons.find(b);
        return it != buttons.end() && it->second;
    }
};

} // namespace tolvex::test

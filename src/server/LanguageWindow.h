#pragma once

#include <QDialog>

class QRadioButton;

namespace tolvex {

// The relay server's language choice: radio group "Language" with "English", "Polish",
// "German" and an OK button. However it is closed, the choice shown applies (chosen()).
class LanguageWindow : public QDialog
{
    Q_OBJECT

public:
    explicit LanguageWindow(int language, QWidget* parent = nullptr);

    // 0 English, 1 Polish, 2 German.
    int chosen() const;

private:
    QRadioButton* english_;
    QRadioButton* polish_;
    QRadioButton* german_;
};

} // namespace tolvex

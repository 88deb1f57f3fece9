/*
 * Builds a fixed-size dialog whose radio buttons are the only place the choice is held: the
 * constructor checks one from the given language, and chosen() reads them back.
 */
#include "LanguageWindow.h"

#include "ServerTexts.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolvex {

LanguageWindow::LanguageWindow(int language, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Language"));
    auto* group = new QGroupBox(QStringLiteral("Language"), this);
    // The shared parent makes the three buttons exclude one another.
    english_ = new QRadioButton(QStringLiteral("English"), group);
    polish_ = new QRadioButton(QStringLiteral("Polish"), group);
    german_ = new QRadioButton(QStringLiteral("German"), group);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(english_);
    groupLayout->addWidget(polish_);
    groupLayout->addWidget(german_);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(ok);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Any value but slEnglish and slGerman, even one out of range, checks Polish; chosen() falls
    // back the same way, so it returns slPolish for such a value.
    if (language == slEnglish)
        english_->setChecked(true);
    else if (language == slGerman)
        german_->setChecked(true);
    else
        polish_->setChecked(true);
}

int LanguageWindow::chosen() const
{
    if (english_->isChecked()) return slEnglish;
    if (german_->isChecked()) return slGerman;
    return slPolish;
}

} // namespace tolvex

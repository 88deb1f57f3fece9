#pragma once

#include "WizardWindow.h"

#include <QString>
#include <QStringList>

namespace tolvex {

// The wizard's pages saved as pictures, for the documentation: the welcome page, the licence
// (as it opens and accepted), the shortcuts question and the end of the installation. Its
// services answer the wizard's questions the way a user accepting everything would, saving
// each window as it is asked, and create no shortcuts.
class WizardPictures
{
public:
    explicit WizardPictures(QString folder);

    WizardServices services();
    void save(QWidget* window, const QString& name);

    const QStringList& saved() const { return saved_; }
    const QStringList& failures() const { return failures_; }

private:
    QString folder_;
    QStringList saved_;
    QStringList failures_;
};

} // namespace tolvex

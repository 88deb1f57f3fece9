#pragma once

#include "ProgramFeature.h"
#include "ProgramHost.h"
#include "UpdateSettings.h"

#include <QObject>

#include <memory>

namespace tolvex {

class UpdateCheck;
class UpdateWindow;

// The update check: its window "TForm6", opened by "Sprawdź aktualizację", and the automatic
// check about ten seconds after start. Its settings ("awww", "wwwver" and the server address)
// are read when the window is made and written when the program closes.
class UpdateCheckFeature : public QObject, public ProgramFeature
{
    Q_OBJECT

public:
    // The scratch copy of the last answer in the program's folder, named after the program.
    static inline const QString kScratchFileName = QStringLiteral("tolvex.ini");

    explicit UpdateCheckFeature(const ProgramContext& context, QObject* parent = nullptr);
    ~UpdateCheckFeature() override;

    QWidget* createWindow(WindowId id) override;
    void wire() override {}
    void start() override;
    void stop() override;

    UpdateCheck& check() const { return *check_; }
    UpdateWindow& window() const { return *window_; }

private:
    ProgramContext c_;
    UpdateSettings settings_;
    std::unique_ptr<UpdateCheck> check_;
    UpdateWindow* window_ = nullptr;
    bool stopped_ = false;
};

} // namespace tolvex

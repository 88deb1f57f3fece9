#include "UpdateCheckFeature.h"

#include "ProgramServices.h"
#include "Translation.h"
#include "UpdateCheck.h"
#include "UpdateWindow.h"

#include <QDir>

#include <utility>

namespace tolvex {

UpdateCheckFeature::UpdateCheckFeature(const ProgramContext& context, QObject* parent)
    : QObject(parent), c_(context)
{
}

UpdateCheckFeature::~UpdateCheckFeature() = default;

QWidget* UpdateCheckFeature::createWindow(WindowId id)
{
    if (id != WindowId::UpdateCheck) return nullptr;
    settings_.load(c_.store);
    UpdateCheck::Config config;
    config.serverAddress = settings_.serverAddress;
    config.ownVersion = c_.setup.version;
    // The server keeps one update text per language: the one of the program's texts.
    config.languageCode = programLanguage();
    if (!c_.setup.programFolder.isEmpty())
        config.scratchFile = QDir(c_.setup.programFolder).filePath(kScratchFileName);
    check_ = std::make_unique<UpdateCheck>(c_.timers, std::move(config));
    check_->setAutomatic(settings_.automatic);
    check_->setServerVersion(settings_.serverVersion);
    window_ = new UpdateWindow(*check_, c_.setup.version);
    window_->setOpenUrl(c_.services.openUrl);
    return window_;
}

void UpdateCheckFeature::start()
{
    check_->begin();
}

void UpdateCheckFeature::stop()
{
    // The program closes (and its destruction asks again): the settings are written once.
    if (std::exchange(stopped_, true)) return;
    check_->stop();
    settings_.automatic = check_->automatic();
    settings_.serverVersion = check_->serverVersion();
    settings_.save(c_.store);
}

} // namespace tolvex

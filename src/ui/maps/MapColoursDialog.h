#pragma once

#include "MapData.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QPushButton;

namespace tolvex {

// The colours dialog "Kolory" ("TFormKolor") of a map in edit mode: the partition colours with
// the background and the edit outline under "STREFY:", the zone colours under "WEJŚCIA:", one
// colour button per colour. OK accepts; the caller then applies colours() to the map and its
// background at once.
class MapColoursDialog : public QDialog
{
    Q_OBJECT

public:
    static inline const QString kCaption =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Kolory"));

    // The labels of the 20 colours in MapColour order.
    static const std::array<QString, kMapColourCount>& labels();
    // 0x00BBGGRR <-> QColor.
    static QColor toQColor(std::uint32_t colour);
    static std::uint32_t fromQColor(const QColor& colour);

    explicit MapColoursDialog(const MapColours& colours, QWidget* parent = nullptr);

    // Asks for a new colour when a colour button is pressed (nothing: unchanged). By default the
    // desktop's colour dialog.
    void setColourPicker(std::function<std::optional<QColor>(const QColor& current)> picker)
    {
        picker_ = std::move(picker);
    }

    const MapColours& colours() const { return colours_; }
    QPushButton* colourButton(MapColour which) const { return buttons_[static_cast<std::size_t>(which)]; }
    QPushButton* okButton() const { return ok_; }

private:
    void pick(MapColour which);
    void showColour(MapColour which);

    MapColours colours_;
    std::array<QPushButton*, kMapColourCount> buttons_{};
    QPushButton* ok_ = nullptr;
    std::function<std::optional<QColor>(const QColor&)> picker_;
};

// Runs the dialog; true, with the colours changed, when the operator pressed OK.
bool editMapColours(MapColours& colours, QWidget* parent = nullptr);

} // namespace tolvex

// CHatchWell: the small pop-up in which the user picks a region's colour and hatch: 19 colour
// swatches (the last one the custom colour), 7 hatch samples (six hatches and solid), an OK
// button and a button for a colour of the user's own. By keyboard the arrow keys move among the
// swatches and samples (choosing what they reach), Enter takes, C asks for a custom colour,
// Escape closes. However it closes, it reports the colour and hatch chosen (chosen()).
#pragma once

#include "Platform/Base/Export.h"

#include <QColor>
#include <QRect>
#include <QWidget>

#include <array>
#include <cstdint>

namespace AreaMeter {

class ORVEXA_EXPORT CHatchWell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSwatches = 19; // 0-17 the palette, 18 the custom colour
    static constexpr int kHatches = 7;   // 0-5 hatches, 6 solid
    static constexpr int kCustom = 18;

    // background: what hatches are drawn on.
    CHatchWell(std::uint32_t background, QWidget* owner);

    // A colour among the swatches selects it; any other goes into the custom entry, selected. A
    // hatch outside 0-6 selects no sample.
    void Preselect(std::uint32_t colour, int hatch);
    std::uint32_t colour() const { return m_colour; }
    int hatch() const { return m_hatch; }
    int selectedSwatch() const { return m_swatch; }
    int selectedHatch() const { return m_hatchItem; }
    // The item the keyboard is on: 0-18 swatches, 19-25 hatch samples.
    int focusItem() const { return m_focus; }

    // Geometry of the items (swatches in rows of four, samples in rows of two).
    static QRect ItemRect(int item);
    static QRect OkRect() { return {40, 152, 34, 16}; }
    static QRect CustomRect() { return {58, 76, 16, 16}; }

signals:
    void chosen(std::uint32_t colour, int hatch);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void choose(int item);
    void moveFocus(int dx, int dy);
    void askCustomColour();

    std::array<std::uint32_t, kSwatches> m_palette{};
    std::uint32_t m_background;
    std::uint32_t m_colour = 0;
    int m_hatch = 5;
    int m_swatch = -1;
    int m_hatchItem = -1;
    int m_focus = 0;
    bool m_reported = false;
    bool m_inDialog = false;
};

} // namespace AreaMeter

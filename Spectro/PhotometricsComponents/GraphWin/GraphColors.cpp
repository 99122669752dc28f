// Colour modes, the graph's colour table, custom colours and the background colour.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorLibrary.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphWinShared.h"
#include "Spectro/PhotometricsComponents/GraphWin/RegValueFunctions.h"

using namespace GraphWin;

namespace {

// Keeps the graph's colour mode, line colour table and background colour in the graph's state, and
// the custom colours in the colour library, outside it. The line colour table and a caller's
// custom colours are held by pointer, so the caller's arrays must outlive their use here. Rotating
// entries are read by index and matching ones by name. Custom colours go to and from the local
// machine settings under the graphs' own key, while the background colour uses a key the caller
// has already opened.
const char kCustomColorsKey[] = "Custom Colors";
const char kBackgroundValue[] = "Background Color";
constexpr DWORD kUndefinedCustomColor = 0xFFFFFF;

} // namespace

// Relies on the mode constants running without gaps from COLORS_EXPLICIT to COLORS_MATCHING. A
// mode outside that range is refused and the current one stays.
int CGraphPrv::SetGraphColorsMode(int mode)
{
    if (mode < COLORS_EXPLICIT || mode > COLORS_MATCHING)
        return GRAPH_INVALID_ARG;
    m_s.colorMode = mode;
    return GRAPH_OK;
}

int CGraphPrv::SetGraphColors(CLineColor* table, long count)
{
    if (count < 1 || !table)
        return GRAPH_INVALID_ARG;
    m_s.colorTable = table;
    m_s.colorTableCount = int(count);
    // An index counted through the previous table means nothing in the new one, so rotation
    // restarts at its first entry.
    m_s.rotatingIndex = 0;
    return GRAPH_OK;
}

// Reads the entry without moving the index on, so repeated calls give the same entry until the
// index changes elsewhere.
int CGraphPrv::GetNextRotatingColor(CLineColor& entry) const
{
    if (m_s.colorMode != COLORS_ROTATING)
        return GRAPH_NOT_ROTATING;
    // An index past the end stays on the last entry and does not wrap: index 7 in a table of 5
    // gives entry 4.
    const CLineColor& from = m_s.colorTable[std::clamp(m_s.rotatingIndex, 0, m_s.colorTableCount - 1)];
    entry.m_strName = from.m_strName;
    entry.m_crColor = from.m_crColor;
    entry.m_nLineType = from.m_nLineType;
    entry.m_nPointStyle = from.m_nPointStyle;
    return GRAPH_OK;
}

int CGraphPrv::ResetRotatingColors()
{
    if (m_s.colorMode != COLORS_ROTATING)
        return GRAPH_NOT_ROTATING;
    m_s.rotatingIndex = 0;
    return GRAPH_OK;
}

// Works in any colour mode. The first entry with an equal name wins; without one, the caller's
// entry is left untouched.
int CGraphPrv::GetMatchingColor(const QString& name, CLineColor& entry) const
{
    for (int i = 0; i < m_s.colorTableCount; ++i) {
        const CLineColor& from = m_s.colorTable[i];
        if (from.m_strName == name) {
            entry.m_crColor = from.m_crColor;
            entry.m_nLineType = from.m_nLineType;
            entry.m_nPointStyle = from.m_nPointStyle;
            return GRAPH_OK;
        }
    }
    return GRAPH_NO_MATCHING_COLOR;
}

// Null keeps the array now in force; going back to the library's own array is done by
// ReleaseCustomColors.
int CGraphPrv::SetCustomColors(DWORD* colors)
{
    if (colors)
        colorLibrary().currentCustomColors = colors;
    return GRAPH_OK;
}

int CGraphPrv::ReleaseCustomColors()
{
    ColorLibrary& lib = colorLibrary();
    lib.currentCustomColors = lib.customColors.data();
    return GRAPH_OK;
}

// Answers by comparing pointers, not colours: a caller's array counts as custom colours even if
// its values equal the library's own.
int CGraphPrv::GetCustomColors(DWORD*)
{
    const ColorLibrary& lib = colorLibrary();
    return lib.currentCustomColors == lib.customColors.data() ? GRAPH_NO_CUSTOM_COLORS : GRAPH_OK;
}

int CGraphPrv::SetBackgroundColor(DWORD color)
{
    m_s.backgroundColor = color;
    return GRAPH_OK;
}

int CGraphPrv::GetBackgroundColor(DWORD& color) const
{
    color = m_s.backgroundColor;
    return GRAPH_OK;
}

// Fills the library's own array, so colours set through SetCustomColors stay in force until they
// are released.
int CGraphPrv::LoadCustomColors()
{
    // Settings without the graphs' key define no colour: the colours stay as they are.
    Platform::Registry::Key key;
    if (Platform::Registry::Key::localMachine().open(QString::fromLatin1(kGraphKey), key,
                                                     Platform::Registry::Access::Read) != ERROR_SUCCESS)
        return GRAPH_OK;
    auto& colors = colorLibrary().customColors;
    for (int i = 0; i < kCustomColorCount; ++i) {
        const QByteArray name = QByteArray("Color") + QByteArray::number(i);
        // The slot's current colour is also the default, so a missing value leaves that slot as it
        // was.
        RegReadDwordValue(key, kCustomColorsKey, name.constData(), &colors[size_t(i)], colors[size_t(i)]);
    }
    return GRAPH_OK;
}

int CGraphPrv::SaveCustomColors()
{
    const auto& colors = colorLibrary().customColors;
    // What the settings hold already is not written again, so that an account is never refused
    // for colours it did not touch. Settings without the graphs' key hold no colour: every one is
    // undefined (white), as a missing value leaves it.
    Platform::Registry::Key stored;
    const bool held =
        Platform::Registry::Key::localMachine().open(QString::fromLatin1(kGraphKey), stored,
                                                     Platform::Registry::Access::Read) == ERROR_SUCCESS;
    bool same = true;
    for (int i = 0; i < kCustomColorCount && same; ++i) {
        const QByteArray name = QByteArray("Color") + QByteArray::number(i);
        // Set afresh for each slot, so a missing value compares as white and not as the colour
        // read before it.
        DWORD color = kUndefinedCustomColor;
        if (held)
            RegReadDwordValue(stored, kCustomColorsKey, name.constData(), &color, color);
        same = color == colors[size_t(i)];
    }
    if (same)
        return GRAPH_OK;
    Platform::Registry::Key key;
    if (Platform::Registry::Key::localMachine().create(QString::fromLatin1(kGraphKey), key) != ERROR_SUCCESS)
        return GRAPH_FAILED;
    // One differing slot is enough to write the whole set again.
    for (int i = 0; i < kCustomColorCount; ++i) {
        const QByteArray name = QByteArray("Color") + QByteArray::number(i);
        RegWriteDwordValue(key, kCustomColorsKey, name.constData(), colors[size_t(i)]);
    }
    return GRAPH_OK;
}

int CGraphPrv::LoadBackgroundColor(const Platform::Registry::Key& key)
{
    if (!key.isOpen())
        return GRAPH_FAILED;
    // The current colour serves as the default, so a key without the value changes nothing.
    RegReadDwordValue(key, nullptr, kBackgroundValue, &m_s.backgroundColor, m_s.backgroundColor);
    return GRAPH_OK;
}

int CGraphPrv::SaveBackgroundColor(const Platform::Registry::Key& key) const
{
    if (!key.isOpen())
        return GRAPH_FAILED;
    RegWriteDwordValue(key, nullptr, kBackgroundValue, m_s.backgroundColor);
    return GRAPH_OK;
}

// A graph's settings under the key its client gives: background, legend, limits, automatic
// scaling, grid, ticks and the label font, in groups that each report their own failure.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/Legend.h"
#include "Spectro/PhotometricsComponents/GraphWin/LogFontCodec.h"
#include "Spectro/PhotometricsComponents/GraphWin/RegValueFunctions.h"

#include "Platform/Registry/Batch.h"

#include <QtEndian>

#include <bit>

#include <functional>
#include <vector>

using namespace GraphWin;
using Platform::Registry::Key;

namespace {

// Saves a graph's settings as values under one registry key and its sub-keys, and reads them back.
// SaveToRegistry wraps the whole save in a batch; SaveValuesToRegistry then writes group by group
// and stops at the first group that reports failure. LoadFromRegistry reads in much the same
// order, falls back on the graph's current value where a stored number is missing, and applies
// each part as it goes. The methods return 1 for success and 0 for failure, and a 0 does not undo
// what was already applied.
const char kLegendKey[] = "Legend";
const char kLimitsKey[] = "Limits";
const char kFontKey[] = "Axis Label Font";

// Writes in order and ends at the first failure; the group fails only when its last value did.
int writeGroup(const std::vector<std::function<bool()>>& writes)
{
    // With four writes, a failure of the second skips the other two and still gives 1, while a
    // failure of the fourth gives 0. A 1 therefore does not prove that every value was stored.
    for (size_t i = 0; i < writes.size(); ++i)
        if (!writes[i]())
            return i + 1 == writes.size() ? 0 : 1;
    return 1;
}

// Stores the exact bit pattern in little-endian order, so a value comes back unchanged through
// readDouble on a host of either byte order.
bool writeDouble(const Key& key, const char* subKey, const char* name, double v)
{
    const quint64 bits = qToLittleEndian(std::bit_cast<quint64>(v));
    return RegWriteBinaryValue(key, subKey, name, reinterpret_cast<const BYTE*>(&bits), 8);
}

// The stored double, or the current one when it is missing or not 8 bytes.
double readDouble(const Key& key, const char* subKey, const char* name, double current)
{
    // Kept in stored byte order, because the result is converted once at the end whether it came
    // from the registry or from this default.
    const quint64 fallback = qToLittleEndian(std::bit_cast<quint64>(current));
    quint64 bits = fallback;
    RegReadBinaryValue(key, subKey, name, reinterpret_cast<BYTE*>(&bits),
                       reinterpret_cast<const BYTE*>(&fallback), 8);
    return std::bit_cast<double>(qFromLittleEndian(bits));
}

DWORD readDword(const Key& key, const char* subKey, const char* name, DWORD current)
{
    DWORD v = current;
    RegReadDwordValue(key, subKey, name, &v, current);
    return v;
}

} // namespace

int CGraphSettingsStore::SaveRadarSettingsToRegistry(const Key& key) const
{
    // A key that is not open counts as success with nothing written; SaveValuesToRegistry refuses
    // such a key before it gets to this call.
    if (!key.isOpen())
        return 1;
    // Written as 2 bytes, the size the loader asks for. The lambda holds it by reference, which
    // works because writeGroup runs the writes before this local goes away.
    const quint16 type = qToLittleEndian(quint16(m_graph.state().radarType));
    return writeGroup({
        [&] {
            return RegWriteBinaryValue(key, nullptr, "RadarType", reinterpret_cast<const BYTE*>(&type), 2);
        },
        [&] { return writeDouble(key, nullptr, "RadarXPercent", m_graph.state().radarPercent[0]); },
        [&] { return writeDouble(key, nullptr, "RadarYPercent", m_graph.state().radarPercent[1]); },
    });
}

// Values that are missing keep their current setting and the result is still 1; only a failure to
// open self gives 0, before anything has changed.
int CGraphSettingsStore::LoadRadarSettingsFromRegistry(const Key& key)
{
    if (!key.isOpen())
        return 1;
    Key self;
    if (key.open(QString(), self) != ERROR_SUCCESS)
        return 0;
    // A "RadarType" of another size than 2 bytes leaves the type.
    const quint16 current = qToLittleEndian(quint16(m_graph.state().radarType));
    quint16 type = current;
    RegReadBinaryValue(self, nullptr, "RadarType", reinterpret_cast<BYTE*>(&type),
                       reinterpret_cast<const BYTE*>(&current), 2);
    m_graph.state().radarType = qFromLittleEndian(type);
    m_graph.state().radarPercent[0] =
        readDouble(self, nullptr, "RadarXPercent", m_graph.state().radarPercent[0]);
    m_graph.state().radarPercent[1] =
        readDouble(self, nullptr, "RadarYPercent", m_graph.state().radarPercent[1]);
    return 1;
}

int CGraphSettingsStore::SaveToRegistry(const Key& key)
{
    // One write of the hive for the whole save instead of one per value.
    Platform::Registry::Batch batch;
    // The commit follows even when a group failed, so values written before the failure are part
    // of it. The result is 1 only if both the groups and the commit succeeded.
    const int saved = SaveValuesToRegistry(key);
    return batch.commit() == ERROR_SUCCESS ? saved : 0;
}

int CGraphSettingsStore::SaveValuesToRegistry(const Key& key)
{
    // Custom colors come first and do not use the key, so they are saved even when the key turns
    // out to be closed.
    if (!m_graph.SaveCustomColors())
        return 0;
    if (!key.isOpen() ||
        !RegWriteDwordValue(key, nullptr, "Background Color", m_graph.state().backgroundColor))
        return 0;
    const CLegend* l = m_graph.legendPart().legend();
    // A graph without a legend still writes the whole group, with fixed values: auto-hide 1,
    // position 4, 50 high and 100 wide. LoadFromRegistry reads the group only when a legend
    // exists.
    const DWORD autoHide = l ? l->IsAutoHide() : 1, position = l ? DWORD(l->GetPosition()) : 4;
    const DWORD height = l ? DWORD(l->StoredHeight()) : 50, width = l ? DWORD(l->StoredWidth()) : 100;
    const int legend = writeGroup({
        [&] { return RegWriteDwordValue(key, kLegendKey, "AutoHide", autoHide); },
        [&] { return RegWriteDwordValue(key, kLegendKey, "Position", position); },
        [&] { return RegWriteDwordValue(key, kLegendKey, "Height", height); },
        [&] { return RegWriteDwordValue(key, kLegendKey, "Width", width); },
    });
    if (!legend)
        return 0;
    const int limits = writeGroup({
        [&] { return writeDouble(key, kLimitsKey, "XMin", m_graph.state().xLow); },
        [&] { return writeDouble(key, kLimitsKey, "XMax", m_graph.state().xHigh); },
        [&] { return writeDouble(key, kLimitsKey, "YLeftMin", m_graph.state().yLow[0]); },
        [&] { return writeDouble(key, kLimitsKey, "YLeftMax", m_graph.state().yHigh[0]); },
        [&] { return writeDouble(key, kLimitsKey, "YRightMin", m_graph.state().yLow[1]); },
        [&] { return writeDouble(key, kLimitsKey, "YRightMax", m_graph.state().yHigh[1]); },
    });
    if (!limits || !SaveRadarSettingsToRegistry(key))
        return 0;
    const int grid = writeGroup({
        [&] { return RegWriteDwordValue(key, nullptr, "GridStyle", m_graph.state().gridStyle); },
        [&] { return RegWriteDwordValue(key, nullptr, "GridColor", m_graph.state().gridColor); },
        [&] { return RegWriteDwordValue(key, nullptr, "GridLineType", DWORD(m_graph.state().gridLineType)); },
    });
    if (!grid)
        return 0;
    int ticStyle = 0, minor = 0;
    m_graph.GetTicMarkType(&ticStyle, &minor);
    const int ticks = writeGroup({
        [&] { return RegWriteDwordValue(key, nullptr, "TicStyle", DWORD(ticStyle)); },
        [&] { return RegWriteDwordValue(key, nullptr, "MinorTics", DWORD(minor)); },
    });
    if (!ticks)
        return 0;
    LogFont lf;
    int size = 0;
    DWORD color = 0;
    m_graph.GetLogFont(&lf, &size, &color);
    const QByteArray font = EncodeLogFont(lf);
    // Font comes last, so by the group rule it alone decides the result; LoadFromRegistry likewise
    // gives up on the label font when Font is unreadable.
    const int saved = writeGroup({
        [&] { return RegWriteDwordValue(key, kFontKey, "Font Color", color); },
        [&] { return RegWriteDwordValue(key, kFontKey, "Point Size", DWORD(size)); },
        [&] {
            return RegWriteBinaryValue(key, kFontKey, "Font", reinterpret_cast<const BYTE*>(font.constData()),
                                       kLogFontBytes);
        },
    });
    m_graph.SetLogFont(&lf, size, color);
    return saved;
}

int CGraphSettingsStore::LoadFromRegistry(const Key& key)
{
    if (!m_graph.LoadCustomColors())
        return 0;
    Key self;
    if (!key.isOpen() || key.open(QString(), self) != ERROR_SUCCESS)
        return 0;
    m_graph.state().backgroundColor =
        readDword(self, nullptr, "Background Color", m_graph.state().backgroundColor);
    if (m_graph.legendPart().legend()) {
        CLegend& l = *m_graph.legendPart().legend();
        // All four values are read before a setter runs, so each default is the legend's state
        // from before the load.
        const DWORD autoHide = readDword(self, kLegendKey, "AutoHide", l.IsAutoHide());
        const DWORD position = readDword(self, kLegendKey, "Position", DWORD(l.GetPosition()));
        const DWORD height = readDword(self, kLegendKey, "Height", DWORD(l.StoredHeight()));
        const DWORD width = readDword(self, kLegendKey, "Width", DWORD(l.StoredWidth()));
        l.SetStoredSize(int(width), int(height));
        l.SetAutoHide(autoHide != 0);
        l.SetPosition(int(position));
    }
    // Through the setters: stored limits closer than the span come back one span apart.
    m_graph.SetXAxisLimits(readDouble(self, kLimitsKey, "XMin", m_graph.state().xLow),
                           readDouble(self, kLimitsKey, "XMax", m_graph.state().xHigh));
    // Both ends are read before the setter runs, so a missing one falls back to the limit from
    // before this call and the setter sees the pair together.
    m_graph.SetYAxisLimits(readDouble(self, kLimitsKey, "YLeftMin", m_graph.state().yLow[0]),
                           readDouble(self, kLimitsKey, "YLeftMax", m_graph.state().yHigh[0]), 0);
    m_graph.SetYAxisLimits(readDouble(self, kLimitsKey, "YRightMin", m_graph.state().yLow[1]),
                           readDouble(self, kLimitsKey, "YRightMax", m_graph.state().yHigh[1]), 1);
    if (!LoadRadarSettingsFromRegistry(self))
        return 0;
    m_graph.SetGridAttributes(
        readDword(self, nullptr, "GridStyle", m_graph.state().gridStyle),
        readDword(self, nullptr, "GridColor", m_graph.state().gridColor),
        int(readDword(self, nullptr, "GridLineType", DWORD(m_graph.state().gridLineType))));
    // Fetched first to serve as the defaults, since the setter takes both values at once and
    // either may be missing.
    int ticStyle = 0, minor = 0;
    m_graph.GetTicMarkType(&ticStyle, &minor);
    m_graph.SetTicMarkType(int(readDword(self, nullptr, "TicStyle", DWORD(ticStyle))),
                           int(readDword(self, nullptr, "MinorTics", DWORD(minor))), nullptr);
    // The label font: a sub-key without a readable "Font" changes nothing and answers 0.
    Key fontKey;
    // Without the font sub-key the load still succeeds and the current label font stays.
    if (self.open(QString::fromLatin1(kFontKey), fontKey) != ERROR_SUCCESS)
        return 1;
    LogFont lf;
    int size = 0;
    DWORD color = 0;
    m_graph.GetLogFont(&lf, &size, &color);
    // Color and size stay in locals until SetLogFont below, so an unreadable Font leaves them
    // unapplied as well.
    color = readDword(fontKey, nullptr, "Font Color", color);
    size = int(readDword(fontKey, nullptr, "Point Size", DWORD(size)));
    Platform::Registry::Value stored;
    if (fontKey.queryValue(QStringLiteral("Font"), stored) != ERROR_SUCCESS ||
        !DecodeLogFont(stored.data, &lf))
        return 0;
    m_graph.SetLogFont(&lf, size, color);
    return 1;
}

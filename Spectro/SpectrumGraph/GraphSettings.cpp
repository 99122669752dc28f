/*
 * Holds the settings of a graph and of its data sets and carries them between memory, the
 * registry, a control's property stream and a COM object. The common form is a QVariantMap with
 * fixed keys: toMap() writes it, save() and load() take keys and value types from it, and apply()
 * checks its values before they reach the look. load() changes nothing itself; its result has to
 * be passed to apply(). EncodeLook() and DecodeLook() turn such a map into bytes for the settings
 * object. AutoScaledRanges() stands apart and finds ranges that fit the shown data.
 */
#include "Spectro/SpectrumGraph/GraphSettings.h"

#include "Spectro/SpectrumGraph/AxisTicks.h"

#include "Common/TevOcx/PropExchange.h"
#include "Common/TevUtil/DatasetName.h"
#include "Platform/Registry/Registry.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <limits>

namespace SpectrumGraph {

namespace {

constexpr double kAutoScaleMargin = 0.05; // of the Y span, above and below the data

bool knownNameFormat(int format)
{
    return format >= TevUtil::CDatasetName::StorageDatasetPath && format <= TevUtil::CDatasetName::File;
}

// Typed reads of a look map that fall back to the current value.
class LookValues {
public:
    // Keeps a reference and no copy, so the map must outlive this object.
    explicit LookValues(const QVariantMap& v) : m_v(v) {}
    double number(const char* key, double fallback) const
    {
        bool ok = false;
        const double d = m_v.value(key).toDouble(&ok);
        // A text such as "nan" or "inf" can convert successfully, hence the extra test that keeps
        // such values out of the ranges.
        return ok && std::isfinite(d) ? d : fallback;
    }
    int integer(const char* key, int fallback) const
    {
        bool ok = false;
        const int i = m_v.value(key).toInt(&ok);
        return ok ? i : fallback;
    }
    bool flag(const char* key, bool fallback) const { return integer(key, fallback) != 0; }
    QString text(const char* key, const QString& fallback) const
    {
        return m_v.value(key, fallback).toString();
    }

private:
    const QVariantMap& m_v;
};

// Carries an encoded look behind a COM interface. The bytes are set once in the constructor and
// not changed afterwards.
class SettingsObject final : public Platform::Com::ComObject<IGraphSettings> {
public:
    explicit SettingsObject(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    QByteArray Bytes() override { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace

// Takes the union of the extents of the shown sets and widens Y by the margin; X gets none, so the
// curves reach from side to side. Returns nothing when either axis has no drawable range, and the
// caller then has to keep its ranges.
std::optional<AxisRanges> AutoScaledRanges(const GraphModel& model)
{
    // The limits start reversed, at plus and minus infinity, so the first extent found replaces
    // both.
    double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
    for (const DataSet* s : model.shownSets()) {
        double a, b;
        if (GraphModel::extent(*s, false, a, b))
            x0 = std::min(x0, a), x1 = std::max(x1, b);
        if (GraphModel::extent(*s, true, a, b))
            y0 = std::min(y0, a), y1 = std::max(y1, b);
    }
    const auto x = DrawableRange(x0, x1);
    const auto y = DrawableRange(y0, y1);
    if (!x || !y)
        return std::nullopt;
    // For Y from 0 to 2 the margin is 0.1, which gives -0.1 to 2.1. The result is tested again
    // because widening a huge range can overflow.
    const double margin = (y->hi - y->lo) * kAutoScaleMargin;
    const AxisRanges r{x->lo, x->hi, y->lo - margin, y->hi + margin};
    if (!ValidRange(r.x0, r.x1) || !ValidRange(r.y0, r.y1))
        return std::nullopt;
    return r;
}

QString GraphLook::displayName(const QString& name) const
{
    if (!nameFormatEnabled)
        return name;
    return TevUtil::CDatasetName(name).GetString(TevUtil::CDatasetName::Format(nameFormat));
}

// The types matter as much as the values: save() and load() choose the registry type by them.
// Flags are therefore cast to int, since a bool would be stored as text. The names of compared
// sets are not part of the map.
QVariantMap GraphLook::toMap() const
{
    return {
        {"Title", title},
        {"XLabel", xLabel},
        {"YLabel", yLabel[0]},
        {"Y2Label", yLabel[1]},
        {"XMin", ranges.x0},
        {"XMax", ranges.x1},
        {"YMin", ranges.y0},
        {"YMax", ranges.y1},
        {"GraphType", int(graphType)},
        {"DisplayMode", int(displayMode)},
        {"XDecimals", int(xDecimals)},
        {"YDecimals", int(yDecimals)},
        {"BackColor", int(backColour)},
        {"NameFormatEnabled", int(nameFormatEnabled)},
        {"TimeCourseReset", int(timeCourseReset)},
        {"ShowInformation", int(showInformation)},
        {"ShowLegendBox", int(showLegendBox)},
        {"ShowGrid", int(showGrid)},
        {"StyleValue", int(styleValue)},
        {"NameFormat", int(nameFormat)},
    };
}

// Takes over what the map holds and keeps the current value for a missing or unusable entry, so a
// partial map is fine.
void GraphLook::apply(const QVariantMap& map)
{
    const LookValues v(map);
    title = v.text("Title", title);
    xLabel = v.text("XLabel", xLabel);
    yLabel[0] = v.text("YLabel", yLabel[0]);
    yLabel[1] = v.text("Y2Label", yLabel[1]);
    // The ends of a range are tested as a pair and replaced together or not at all. A map with
    // XMin alone is tested against the current XMax.
    const double x0 = v.number("XMin", ranges.x0), x1 = v.number("XMax", ranges.x1);
    const double y0 = v.number("YMin", ranges.y0), y1 = v.number("YMax", ranges.y1);
    if (ValidRange(x0, x1))
        ranges.x0 = x0, ranges.x1 = x1;
    if (ValidRange(y0, y1))
        ranges.y0 = y0, ranges.y1 = y1;
    const int type = v.integer("GraphType", graphType);
    if (type == EnzymeGraph || type == TimeCourseGraph)
        graphType = SHORT(type);
    const int mode = v.integer("DisplayMode", displayMode);
    if (mode >= Overlaid && mode <= StackedOwnRanges)
        displayMode = SHORT(mode);
    // -1 stands for automatic decimals, which AxisNumberText() derives from the tick step.
    xDecimals = std::clamp(v.integer("XDecimals", xDecimals), -1, 15);
    yDecimals = std::clamp(v.integer("YDecimals", yDecimals), -1, 15);
    // Keeps the three colour bytes and drops anything above them.
    backColour = v.integer("BackColor", backColour) & 0xFFFFFF;
    nameFormatEnabled = v.flag("NameFormatEnabled", nameFormatEnabled);
    timeCourseReset = v.flag("TimeCourseReset", timeCourseReset);
    showInformation = v.flag("ShowInformation", showInformation);
    showLegendBox = v.flag("ShowLegendBox", showLegendBox);
    showGrid = v.flag("ShowGrid", showGrid);
    styleValue = v.integer("StyleValue", styleValue);
    if (const int format = v.integer("NameFormat", nameFormat); knownNameFormat(format))
        nameFormat = SHORT(format);
}

// Stops at the first value that fails; those written before it stay in the registry.
bool GraphLook::save(const Platform::Registry::Key& key) const
{
    if (!key.isOpen())
        return false;
    const QVariantMap v = toMap();
    for (auto it = v.begin(); it != v.end(); ++it) {
        LONG rc;
        // A negative number survives the unsigned type: -1 is stored as 0xFFFFFFFF, and load()
        // casts it back to -1.
        if (it.value().typeId() == QMetaType::Int)
            rc = key.setDWord(it.key(), DWORD(it.value().toInt()));
        else if (it.value().typeId() == QMetaType::Double)
            rc = key.setString(it.key(), QString::number(it.value().toDouble(), 'g', 17)); // C conventions
        else
            rc = key.setString(it.key(), it.value().toString());
        if (rc != 0)
            return false;
    }
    return true;
}

// The current look serves just as a table of keys and types. A value that is missing, of the wrong
// type or not a number is left out of the result, so apply() keeps the current one.
QVariantMap GraphLook::load(const Platform::Registry::Key& key) const
{
    QVariantMap v;
    if (!key.isOpen())
        return v;
    const QVariantMap types = toMap();
    for (auto it = types.begin(); it != types.end(); ++it) {
        if (it.value().typeId() == QMetaType::Int) {
            DWORD d;
            if (key.queryDWord(it.key(), d) == 0)
                v.insert(it.key(), int(d));
            continue;
        }
        QString text;
        if (key.queryString(it.key(), text) != 0)
            continue;
        if (it.value().typeId() != QMetaType::Double) {
            v.insert(it.key(), text);
            continue;
        }
        bool ok = false;
        if (const double d = text.toDouble(&ok); ok)
            v.insert(it.key(), d);
    }
    return v;
}

// Runs in both directions: each PX call writes the member when saving and fills it when loading.
// The order of the calls belongs to the format.
void GraphLook::exchange(TevOcx::CPropExchange* px)
{
    DWORD version = 1;
    px->ExchangeVersion(version, 1);
    TevOcx::PX_String(px, QStringLiteral("Title"), title, QString());
    TevOcx::PX_String(px, QStringLiteral("XLabel"), xLabel, QString());
    TevOcx::PX_String(px, QStringLiteral("YLabel"), yLabel[0], QString());
    TevOcx::PX_String(px, QStringLiteral("Y2Label"), yLabel[1], QString());
    TevOcx::PX_Long(px, QStringLiteral("BackColor"), backColour, 0xFFFFFF);
    // The five flags as bits of one value.
    LONG flags = (nameFormatEnabled ? 1 : 0) | (timeCourseReset ? 2 : 0) | (showInformation ? 4 : 0) |
                 (showLegendBox ? 8 : 0) | (showGrid ? 16 : 0);
    // The default of 16 means grid on and the other four flags off. Formatted names together with
    // the grid give 1 + 16 = 17. When saving, unpacking the bits below restores the same flags.
    TevOcx::PX_Long(px, QStringLiteral("Flags"), flags, 16);
    nameFormatEnabled = (flags & 1) != 0;
    timeCourseReset = (flags & 2) != 0;
    showInformation = (flags & 4) != 0;
    showLegendBox = (flags & 8) != 0;
    showGrid = (flags & 16) != 0;
    TevOcx::PX_Long(px, QStringLiteral("StyleValue"), styleValue, 0);
    // The axes' ranges and how the data are shown: a copy of the control (a report's graph printed
    // by another program) shows the curves where the original did. A stream without them keeps the
    // look as it is; values that cannot be drawn are refused as apply() refuses them.
    static const char* const kViewKeys[] = {"XMin",        "XMax",      "YMin",      "YMax",      "GraphType",
                                            "DisplayMode", "XDecimals", "YDecimals", "NameFormat"};
    const QVariantMap current = toMap();
    QVariantMap stored;
    for (const char* key : kViewKeys) {
        const QString name = QString::fromLatin1(key);
        // Integers travel as doubles too, which hold them exactly; apply() converts them back.
        double value = current.value(key).toDouble();
        if (px->IsLoading() && !px->has(name))
            continue;
        if (TevOcx::PX_Double(px, name, value, value))
            stored.insert(key, value);
    }
    // Keys outside the list are absent from the map, so apply() leaves the titles, colour and
    // flags read above as they are.
    if (px->IsLoading())
        apply(stored);
}

QVariantMap DataLookOf(const DataSet& s)
{
    return {{"Colour", int(s.attr.colour)},
            {"Style", int(s.attr.style)},
            {"Width", int(s.attr.width)},
            {"Marker", int(s.attr.marker)},
            {"Colour2", int(s.attr.colour2)},
            {"Shown", s.shown},
            {"HasXRange", s.hasXRange},
            {"XMin", s.xMin},
            {"XMax", s.xMax},
            {"HasYRange", s.hasYRange},
            {"YMin", s.yMin},
            {"YMax", s.yMax}};
}

// Missing attributes keep their value, but a missing HasXRange or HasYRange switches that range
// off. A range that cannot be drawn is switched off as well, and the old limits stay unused in the
// set.
void ApplyDataLook(DataSet& s, const QVariantMap& v)
{
    s.attr.colour = v.value("Colour", int(s.attr.colour)).toInt();
    s.attr.style = v.value("Style", int(s.attr.style)).toInt();
    s.attr.width = std::max(1, v.value("Width", int(s.attr.width)).toInt());
    s.attr.marker = v.value("Marker", int(s.attr.marker)).toInt();
    s.attr.colour2 = v.value("Colour2", int(s.attr.colour2)).toInt();
    s.shown = v.value("Shown", s.shown).toBool();
    const double x0 = v.value("XMin").toDouble(), x1 = v.value("XMax").toDouble();
    const double y0 = v.value("YMin").toDouble(), y1 = v.value("YMax").toDouble();
    s.hasXRange = v.value("HasXRange").toBool() && ValidRange(x0, x1);
    if (s.hasXRange)
        s.xMin = x0, s.xMax = x1;
    s.hasYRange = v.value("HasYRange").toBool() && ValidRange(y0, y1);
    if (s.hasYRange)
        s.yMin = y0, s.yMax = y1;
}

// The stream version is fixed, so that programs built with different Qt releases write and read
// the same bytes. DecodeLook() must use the same one.
QByteArray EncodeLook(const QVariantMap& look)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << look;
    return bytes;
}

// Bytes that end early or are damaged set the stream's status. After a false result the contents
// of look must not be used.
bool DecodeLook(const QByteArray& bytes, QVariantMap& look)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    in >> look;
    return in.status() == QDataStream::Ok;
}

IUnknown* NewSettingsObject(const QVariantMap& look)
{
    auto object = Platform::Com::makeObject<SettingsObject>(EncodeLook(look));
    IUnknown* unknown = object->unknown();
    // This reference belongs to the caller, who has to release it; the local one ends with the
    // function.
    unknown->AddRef();
    return unknown;
}

// A null object, or one that does not offer IGraphSettings, gives false and leaves look untouched.
// The queried interface is released by the ComPtr.
bool ReadSettingsObject(IUnknown* object, QVariantMap& look)
{
    ComPtr<IGraphSettings> settings;
    if (!object ||
        FAILED(object->QueryInterface(IGraphSettings::iid, reinterpret_cast<void**>(settings.put()))))
        return false;
    return DecodeLook(settings->Bytes(), look);
}

} // namespace SpectrumGraph

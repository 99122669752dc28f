// The graph's settings in the class library's archive: titles, formats, colours, grid, ticks,
// reference lines, label font, automatic scaling, limits and floating labels (not the series).
#include "Spectro/PhotometricsComponents/GraphWin/FloatingLabel.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"
#include "Spectro/PhotometricsComponents/GraphWin/NumberFormat.h"
#include "Spectro/PhotometricsComponents/GraphWin/TextMetrics.h"

#include "Platform/Archive/Archive.h"

#include <algorithm>
#include <limits>

using namespace GraphWin;

namespace {

const QString kVersion = QStringLiteral("GRAPHWIN 1.0");

// The fewest bytes a reference line (empty name, style, value) and a floating label (rectangle,
// anchor, colour, empty text, size, empty face, weight, italic) take in the file.
constexpr quint64 kMinRefLineBytes = 1 + 4 + 4;
constexpr quint64 kMinLabelBytes = 16 + 8 + 8 + 4 + 1 + 4 + 1 + 4 + 1;
// What a stored value may be: point sizes in tenths up to 1000 points, a label within a million
// pixels of the graph's corner, pens up to 100 pixels wide.
constexpr qint64 kMaxPointSizeTenths = 10000;
constexpr qint64 kMaxLabelCoordinate = 1000000;
constexpr qint64 kMaxLineWidth = 100;

qint64 checked(CArchive& ar, qint64 value, qint64 low, qint64 high, const char* what)
{
    if (value < low || value > high)
        ar.ThrowError(CArchiveException::genericException, QStringLiteral("%1 of %2 lies outside %3 to %4")
                                                               .arg(QLatin1String(what))
                                                               .arg(value)
                                                               .arg(low)
                                                               .arg(high));
    return value;
}

DWORD readDword(CArchive& ar)
{
    DWORD v;
    ar >> v;
    return v;
}

QString readString(CArchive& ar)
{
    QString s;
    ar >> s;
    return s;
}

double readDouble(CArchive& ar)
{
    double v;
    ar >> v;
    return v;
}

void storeLabel(CArchive& ar, const CFloatingLabel& label)
{
    const QRect& r = label.rect();
    // A label sized by a long text in a large font may reach beyond 32 bits at its far corner.
    const auto corner = [](int from, int extent) {
        return qint32(std::clamp<qint64>(qint64(from) + extent, std::numeric_limits<qint32>::min(),
                                         std::numeric_limits<qint32>::max()));
    };
    ar << qint32(r.left()) << qint32(r.top()) << corner(r.left(), r.width()) << corner(r.top(), r.height());
    ar << label.dataX() << label.dataY() << DWORD(label.color()) << label.text();
    const int pointSize = label.editor() ? label.editor()->pointSize() : label.pointSize();
    ar << qint32(pointSize) << FaceNameOf(label.logFont()) << qint32(label.logFont().lfWeight)
       << BYTE(label.logFont().lfItalic);
}

void loadLabel(CArchive& ar, CFloatingLabel& label)
{
    qint32 left, top, right, bottom;
    ar >> left >> top >> right >> bottom;
    // The position must lie near the graph; the far corner only gave a size, which the text
    // decides now, so it is taken as it comes (without overflow).
    for (const qint32 v : {left, top})
        checked(ar, v, -kMaxLabelCoordinate, kMaxLabelCoordinate, "a floating label corner");
    const double x = readDouble(ar), y = readDouble(ar);
    const DWORD color = readDword(ar);
    const QString text = readString(ar);
    qint32 pointSize, weight;
    ar >> pointSize;
    checked(ar, pointSize, 0, kMaxPointSizeTenths, "a floating label point size in tenths");
    const QString face = readString(ar);
    ar >> weight;
    BYTE italic;
    ar >> italic;

    label.setAnchor(x, y);
    if (label.editor())
        label.editor()->setPlainText(text);
    label.setColor(color);
    label.setPointSize(pointSize);
    LogFont lf = label.logFont();
    SetFaceName(lf, face);
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    label.setLogFont(lf);
    // The size follows the text in the label's font, whatever the file says.
    const auto extent = [](qint32 from, qint32 to) {
        return int(std::clamp<qint64>(qint64(to) - from, 0, kMaxLabelCoordinate));
    };
    label.setRect(QRect(QPoint(left, top), QSize(extent(left, right), extent(top, bottom))));
}

} // namespace

void CReferenceLines::CRefLineData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << style << value;
    } else {
        ar >> style >> value;
    }
}

void CGraphSettingsStore::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreSettings(ar);
        return;
    }
    LoadSettings(ar);
}

void CGraphSettingsStore::StoreSettings(CArchive& ar) const
{
    ar << kVersion << DWORD(m_graph.state().style) << m_graph.state().title << m_graph.state().xTitle
       << m_graph.state().yTitle << m_graph.state().y2Title;
    ar << m_graph.state().xFormat << m_graph.state().yFormat << m_graph.state().y2Format;
    ar << DWORD(m_graph.state().backgroundColor) << DWORD(m_graph.state().lineWidth)
       << DWORD(m_graph.state().autoScale);
    ar << DWORD(m_graph.state().gridStyle) << DWORD(m_graph.state().gridColor)
       << DWORD(m_graph.state().gridLineType);
    ar << DWORD(m_graph.state().rightAxisDisplayed);
    for (const AxisTicks& t : m_graph.state().ticks)
        ar << DWORD(t.style);
    ar << DWORD(m_graph.referenceLines().size());
    for (const auto& [name, line] : m_graph.referenceLines()) {
        ar << name;
        CReferenceLines::CRefLineData copy = line;
        copy.Serialize(ar);
    }
    ar << DWORD(m_graph.state().minorTicks) << DWORD(m_graph.state().labelPointSize)
       << DWORD(m_graph.state().labelColor) << m_graph.state().labelFaceName;
    ar << DWORD(m_graph.state().labelWeight) << DWORD(BYTE(m_graph.state().labelItalic));
    ar << WORD(m_graph.state().radarType) << m_graph.state().radarPercent[0]
       << m_graph.state().radarPercent[1];
    ar << m_graph.state().xHigh << m_graph.state().xLow << m_graph.state().yHigh[0]
       << m_graph.state().yHigh[1] << m_graph.state().yLow[0] << m_graph.state().yLow[1];
    ar << DWORD(m_graph.floatingLabels().size());
    for (const auto& [id, label] : m_graph.floatingLabels())
        storeLabel(ar, *label);
}

void CGraphSettingsStore::LoadSettings(CArchive& ar)
{
    readString(ar); // the version: the format has only one
    m_graph.state().style = readDword(ar);
    m_graph.state().title = readString(ar);
    m_graph.state().xTitle = readString(ar);
    m_graph.state().yTitle = readString(ar);
    m_graph.state().y2Title = readString(ar);
    // The formats reach the printing code only through their setters, which check them (below).
    const QString formats[3] = {readString(ar), readString(ar), readString(ar)};
    m_graph.state().backgroundColor = readDword(ar);
    m_graph.state().lineWidth = int(checked(ar, qint32(readDword(ar)), 0, kMaxLineWidth, "a line width"));
    m_graph.state().autoScale = int(readDword(ar));
    m_graph.state().gridStyle = readDword(ar);
    m_graph.state().gridColor = readDword(ar);
    m_graph.state().gridLineType = int(readDword(ar));
    m_graph.state().rightAxisDisplayed = int(readDword(ar));
    for (AxisTicks& t : m_graph.state().ticks)
        t.style = int(readDword(ar));

    const DWORD lines = readDword(ar);
    ar.CheckCount(lines, kMinRefLineBytes, "the reference lines");
    for (DWORD i = 0; i < lines; ++i) {
        const QString name = readString(ar);
        CReferenceLines::CRefLineData read;
        read.Serialize(ar);
        m_graph.referenceLinesPart().RestoreReferenceLine(name, read);
    }

    m_graph.state().minorTicks = int(readDword(ar));
    const int pointSize =
        int(checked(ar, qint32(readDword(ar)), 0, kMaxPointSizeTenths, "a label point size in tenths"));
    const COLORREF labelColor = readDword(ar);
    const QString face = readString(ar);
    const LONG weight = LONG(readDword(ar));
    const BYTE italic = BYTE(readDword(ar));
    LogFont lf = m_graph.state().labelLogFont;
    SetFaceName(lf, face);
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfHeight = -pointSize;
    m_graph.SetLabelFont(lf, pointSize, labelColor);

    WORD radarType;
    ar >> radarType;
    m_graph.state().radarType = radarType;
    m_graph.state().radarPercent[0] = readDouble(ar);
    m_graph.state().radarPercent[1] = readDouble(ar);
    m_graph.state().xHigh = readDouble(ar);
    m_graph.state().xLow = readDouble(ar);
    m_graph.state().yHigh[0] = readDouble(ar);
    m_graph.state().yHigh[1] = readDouble(ar);
    m_graph.state().yLow[0] = readDouble(ar);
    m_graph.state().yLow[1] = readDouble(ar);

    const DWORD labels = readDword(ar);
    ar.CheckCount(labels, kMinLabelBytes, "the floating labels");
    for (DWORD i = 0; i < labels; ++i) {
        const int id = ++m_graph.state().lastLabelId;
        // Hidden until selected, as a label the user placed would be after deselection.
        loadLabel(ar, m_graph.floatingLabelsPart().MakeFloatingLabel(id, QPoint(0, 0), 0.0, 0.0, false));
    }

    const char* names[3] = {"the X number format", "the left Y number format", "the right Y number format"};
    for (int i = 0; i < 3; ++i) {
        const int rc =
            i == 0 ? m_graph.SetXAxisNumFmt(formats[0]) : m_graph.SetYAxisNumFmt(i == 1 ? 0 : 1, formats[i]);
        if (rc != 1)
            ar.ThrowError(CArchiveException::badSchema,
                          QStringLiteral("%1 \"%2\" is not a number format")
                              .arg(QLatin1String(names[i]), formats[i].left(40)));
    }
    m_graph.CalcXTicValues();
    m_graph.CalcYTicValues(0);
    m_graph.CalcYTicValues(1);
    m_graph.CalcTicMarkPixels();
}

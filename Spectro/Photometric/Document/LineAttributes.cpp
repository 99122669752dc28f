/*
 * Moves line attributes between a curve control, a registry key and a map keyed by line name.
 * Reading from the curve fills a record, applying sends one back, and adding creates the line and
 * then applies the record to it. The registry functions share one table of value names and fields,
 * which keeps loading and saving in step. CollectLineAttributes takes a snapshot of the curve's
 * reference lines.
 */
#include "Spectro/Photometric/Document/LineAttributes.h"

#include "Platform/Registry/Registry.h"
#include "Spectro/Photometric/Controls/CurveView.h"

namespace Photometric {

namespace {

const QString kLineName = QStringLiteral("Line Name");

// The numeric values in the registry, with the record's field each one holds.
struct NumberValue {
    const char* name;
    qint32 CurveViewLineAttributes::*field;
};
// Loading and saving both walk this table, so an entry added here is handled in both directions.
// Changing a name makes values stored under the old one unreachable.
constexpr NumberValue kNumbers[] = {
    {"Line Color", &CurveViewLineAttributes::colour},
    {"Line Type", &CurveViewLineAttributes::lineType},
    {"Line Width", &CurveViewLineAttributes::lineWidth},
    {"Annotation Type", &CurveViewLineAttributes::annotationType},
    {"Annotation Color", &CurveViewLineAttributes::annotationColour},
};

// As an SCODE, 1 is not a failure code, so SUCCEEDED would accept it; compare results with S_OK.
constexpr SCODE kNoLine = 1;

} // namespace

SCODE ReadLineAttributesFromCurve(CurveViewLineAttributes& record, CCurveView* curve, const QString& name)
{
    if (name.isEmpty() || !curve)
        return kNoLine;
    LONG colour = 0, type = 0, width = 0, annotation = 0, annotationColour = 0;
    const SCODE result =
        curve->GetPlotDataAttributes(name, &colour, &type, &width, &annotation, &annotationColour);
    if (result != S_OK)
        return result;
    // The record is filled only after the control has answered S_OK, so a failed call leaves no
    // mixture of old and new attributes.
    record.colour = colour;
    record.lineType = type;
    record.lineWidth = width;
    record.annotationType = annotation;
    record.annotationColour = annotationColour;
    return S_OK;
}

SCODE ApplyLineAttributesToCurve(const CurveViewLineAttributes& record, CCurveView* curve)
{
    if (record.name.isEmpty() || !curve)
        return kNoLine;
    // The control takes three of these as 16-bit numbers, so only values from -32768 to 32767
    // arrive unchanged; 65537 would arrive as 1.
    return curve->SetPlotDataAttributes(record.name, record.colour, SHORT(record.lineType),
                                        SHORT(record.lineWidth), SHORT(record.annotationType),
                                        record.annotationColour);
}

SCODE AddLineToCurve(const CurveViewLineAttributes& record, CCurveView* curve, const QString& name,
                     LONG style)
{
    if (name.isEmpty() || !curve)
        return kNoLine;
    if (const SCODE made = curve->CreateReferenceDataSet(name, style, record.colour, SHORT(record.lineType),
                                                         SHORT(record.annotationType));
        made != S_OK)
        return made;
    // Creation does not take the line width or the annotation colour, so the attributes are
    // applied in a second call. The copy is needed because that call finds the line by the
    // record's name, which may differ from name.
    CurveViewLineAttributes named = record;
    named.name = name;
    return ApplyLineAttributesToCurve(named, curve);
}

BOOL LoadLineAttributes(CurveViewLineAttributes& record, const Platform::Registry::Key& key)
{
    QString name;
    if (key.queryString(kLineName, name) == ERROR_SUCCESS)
        record.name = name;
    for (const NumberValue& v : kNumbers) {
        DWORD number = 0;
        // A missing value keeps what the record already held, so the caller can preset defaults.
        // Negative numbers survive the round trip: -1 is stored as 0xFFFFFFFF and read back as -1.
        if (key.queryDWord(QString::fromLatin1(v.name), number) == ERROR_SUCCESS)
            record.*v.field = qint32(number);
    }
    return TRUE;
}

BOOL SaveLineAttributes(const CurveViewLineAttributes& record, const Platform::Registry::Key& key)
{
    key.setString(kLineName, record.name);
    for (const NumberValue& v : kNumbers)
        key.setDWord(QString::fromLatin1(v.name), DWORD(record.*v.field));
    return TRUE;
}

BOOL CollectLineAttributes(CCurveView* curve, CLineAttributeMap& map)
{
    map.clear();
    QStringList names;
    if (!curve || curve->GetReferenceLineNames(&names) != S_OK || names.isEmpty())
        return FALSE;
    for (const QString& name : names) {
        CurveViewLineAttributes record; // no name of its own: the key carries it
        ReadLineAttributesFromCurve(record, curve, name);
        map.insert(name, record);
    }
    return TRUE;
}

} // namespace Photometric

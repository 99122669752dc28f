/*
 * Keeps the line of a scan's data set as one 20-byte binary value in the registry, in the same key
 * where the graph puts its own settings. Saving first takes the line out of the graph and then
 * packs it; loading unpacks it into the caller's record.
 */
#include "Spectro/Photometric/Method/ScanLineAttributes.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

#include <QtEndian>

namespace Photometric {

QByteArray ScanLineAttributes::toBytes() const
{
    QByteArray bytes(kBytes, '\0');
    // Value i lies at byte 4 * i, so width (i = 2) fills bytes 8 to 11. The order here has to
    // match the pointer list in fromBytes.
    const LONG values[] = {colour, style, width, marker, colour2};
    for (int i = 0; i < 5; ++i)
        qToLittleEndian<qint32>(values[i], bytes.data() + 4 * i);
    return bytes;
}

bool ScanLineAttributes::fromBytes(const QByteArray& bytes)
{
    if (bytes.size() != kBytes)
        return false;
    LONG* values[] = {&colour, &style, &width, &marker, &colour2};
    for (int i = 0; i < 5; ++i)
        *values[i] = qFromLittleEndian<qint32>(bytes.constData() + 4 * i);
    return true;
}

BOOL LoadScanLineAttributes(ScanLineAttributes& attributes, SpectrumGraph::ISpectrumGraph* graph)
{
    const CTEVModuleRegKey moduleKey(CLSID_PhotometricModule);
    Platform::Registry::Key key;
    if (!moduleKey.isOpen() || moduleKey.key().open(QString::fromLatin1(kAutoScanWindowKey), key,
                                                    Platform::Registry::Access::ReadWrite) != ERROR_SUCCESS)
        return FALSE;
    Platform::Registry::Value stored;
    if (key.queryValue(QString::fromLatin1(kScanLineAttributesValue), stored) == ERROR_SUCCESS &&
        stored.type == Platform::Registry::ValueType::Binary)
        attributes.fromBytes(stored.data);
    if (graph)
        graph->LoadSettings(key);
    return TRUE;
}

BOOL SaveScanLineAttributes(ScanLineAttributes& attributes, SpectrumGraph::ISpectrumGraph* graph)
{
    if (!graph)
        return FALSE;
    const CTEVModuleRegKey moduleKey(CLSID_PhotometricModule);
    Platform::Registry::Key key;
    if (!moduleKey.isOpen() ||
        moduleKey.key().create(QString::fromLatin1(kAutoScanWindowKey), key) != ERROR_SUCCESS)
        return FALSE;
    LONG kind = 0;
    // The data set's kind is received but not stored. The other five go straight into the caller's
    // record, so they have changed even when the write below fails.
    graph->GetDataAttributes("Data", &kind, &attributes.colour, &attributes.style, &attributes.width,
                             &attributes.marker, &attributes.colour2);
    if (key.setValue(QString::fromLatin1(kScanLineAttributesValue),
                     Platform::Registry::Value::fromBinary(attributes.toBytes())) != ERROR_SUCCESS)
        return FALSE;
    // Reached only once the line is written: a refused value leaves the graph's settings unsaved
    // as well.
    graph->SaveSettings(key);
    return TRUE;
}

} // namespace Photometric

// A data set in its storage: the looks of its lines as an archive, its points as a plain record.
#include "Spectro/PhotometricsComponents/CurveView/CalibrationStreams.h"
#include "Spectro/PhotometricsComponents/CurveView/Standard.h"

#include "Common/TevUtil/VariantArchive.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"

namespace CurveView {

namespace {

// Save and Load share these stream names, and Load also hands them back through failedStream. They
// belong to the stored form: with a changed name, Load no longer finds the streams of storages
// written before.
const QString kLineAttributes = QStringLiteral("Line Attributes");
const QString kOriginalData = QStringLiteral("Original Data");

// An empty list leaves the variant without an array, which is how a missing weight or deviation
// column is passed to AddStandards.
Platform::Com::Variant arrayOf(const std::vector<double>& values)
{
    Platform::Com::Variant v;
    if (!values.empty())
        TevUtil::CVariant::CreateSafeArrayVariant(v, values.data(), int(values.size()));
    return v;
}

} // namespace

HRESULT CStandard::Save(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    QByteArray attributes;
    try {
        CArchive ar(&attributes, CArchive::store);
        m_graphData.Serialize(ar);
        // Closed before attributes is written out below, and inside the try so that an exception
        // on closing is answered as well.
        ar.Close();
    } catch (const CArchiveException&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    if (FAILED(WriteWholeStream(storage, kLineAttributes, attributes)))
        return STG_E_INSUFFICIENTMEMORY;
    return WriteWholeStream(storage, kOriginalData,
                            EncodeOriginalData(m_flags, IsReplicateAveraging(), RawList()));
}

HRESULT CStandard::Load(IStorage* storage, QString* failedStream)
{
    if (!storage)
        return E_POINTER;
    auto fail = [&](const QString& stream, HRESULT hr) {
        if (failedStream)
            *failedStream = stream;
        return hr;
    };
    // The points go before anything is read, so a load that fails later leaves the set without
    // points. A null storage returns earlier and keeps them.
    DeleteAllStandards();
    QByteArray bytes;
    HRESULT hr = ReadWholeStream(storage, kLineAttributes, kMaxStreamBytes, &bytes);
    if (hr == STG_E_FILENOTFOUND)
        return fail(kLineAttributes, hr);
    // Only a missing stream keeps its own code; every other read failure of the line attributes is
    // answered as STG_E_INSUFFICIENTMEMORY.
    if (FAILED(hr))
        return fail(kLineAttributes, STG_E_INSUFFICIENTMEMORY);
    // An empty stream is accepted, and the lines then keep the looks they have.
    if (!bytes.isEmpty()) {
        try {
            CArchive ar(&bytes, CArchive::load, kLineAttributes);
            m_graphData.Serialize(ar);
        } catch (const CArchiveException&) {
            return fail(kLineAttributes, STG_E_INSUFFICIENTMEMORY);
        }
    }
    if (FAILED(hr = ReadWholeStream(storage, kOriginalData, kMaxStreamBytes, &bytes)))
        return fail(kOriginalData, hr);
    // Decoded into a local first, so a record that does not decode leaves m_flags as it was.
    OriginalData data;
    if (!DecodeOriginalData(bytes, data))
        return fail(kOriginalData, STG_E_DOCFILECORRUPT);
    // The flags must be in place before AddStandards, which looks at kShowCurve to choose between
    // the model's add with its fit and adding the points alone.
    m_flags = data.flags;
    if (!data.x.empty()) {
        // Without stored weights the points get weight 1.0 and deviation 0.0.
        const Platform::Com::Variant x = arrayOf(data.x), y = arrayOf(data.y), wf = arrayOf(data.wf),
                                     sd = arrayOf(data.sd);
        AddStandards(x, y, wf, sd);
    }
    // Needed for a set without points too: AddStandards is skipped there, and the new flags and
    // looks would not reach the graph.
    UpdateGraph();
    return S_OK;
}

} // namespace CurveView

// The control in its host's storage, its exchanged properties and its registry settings.
//   "Control Info"        two 16-bit words 1, 0 (written, never read)
//   "Properties"          the standards' settings (CalibrationStreams.h)
//   "Standard"            the standards' own storage (StandardStorage.cpp)
//   "Reference List"      "Reference List Info" (32-bit count), then "Ref 0", "Ref 1", ... in the
//                         sets' order, each with "Reference Name" and the set's own elements
//   "Graph Properties"    the graph's settings as an archive
#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"

#include "Spectro/PhotometricsComponents/CurveView/CalibrationStreams.h"

#include "Common/TevOcx/PropExchange.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Registry/Batch.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Storage/Storage.h"

#include <QtEndian>

#include <algorithm>

namespace CurveView {

namespace {

// STGM_CREATE replaces an element of the same name, so a calibration can be saved again into a
// storage that already holds one.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpen = STGM_READ | STGM_SHARE_EXCLUSIVE;

const QString kControlInfo = QStringLiteral("Control Info");
const QString kProperties = QStringLiteral("Properties");
const QString kStandardStorage = QStringLiteral("Standard");
const QString kReferenceList = QStringLiteral("Reference List");
const QString kReferenceListInfo = QStringLiteral("Reference List Info");
const QString kReferenceName = QStringLiteral("Reference Name");
const QString kGraphProperties = QStringLiteral("Graph Properties");
const QString kStandardKey = QStringLiteral("Standard");

QString refName(int n)
{
    return QStringLiteral("Ref %1").arg(n);
}

// The count is stored little-endian whatever the machine's byte order, e.g. 3 becomes 03 00 00 00.
// ReadCalibration decodes it with qFromLittleEndian, so the two must change together.
QByteArray int32Bytes(qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

// The graph's settings read into a graph of their own first: a damaged archive stops there.
bool graphArchiveReads(const QByteArray& bytes)
{
    CGraph scratch;
    try {
        // CArchive works on a mutable array, so the caller's bytes are copied and stay as they
        // were for the real read in TakeCalibration.
        QByteArray copy = bytes;
        CArchive ar(&copy, CArchive::load, kGraphProperties);
        scratch.Serialize(ar);
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

} // namespace

HRESULT CCalCrvBaseCtrl::Save(IStorage* storage, BOOL)
{
    return SaveCalibration(storage);
}

HRESULT CCalCrvBaseCtrl::Load(IStorage* storage)
{
    // Without a preloaded calibration the storage is read now. With one, the storage argument is
    // not touched and the calibration PreLoad has already read is applied, so a load that followed
    // PreLoad cannot fail here.
    if (!m_preloaded)
        return LoadCalibration(storage);
    // Moving the pointer out empties m_preloaded, so one PreLoad serves one Load and the next Load
    // reads its storage again.
    const std::unique_ptr<LoadedCalibration> loaded = std::move(m_preloaded);
    TakeCalibration(std::move(*loaded));
    FireUpdate();
    return S_OK;
}

HRESULT CCalCrvBaseCtrl::PreLoad(IStorage* storage)
{
    // The properties' exchange resets the control first: nothing may change before the
    // calibration is known to read.
    m_preloaded.reset();
    if (!storage)
        return E_POINTER;
    auto loaded = std::make_unique<LoadedCalibration>();
    const HRESULT hr = m_store.ReadCalibrationOrReport(storage, *loaded);
    if (FAILED(hr))
        return hr;
    // Kept only after a complete read. With the reset above, a PreLoad that fails leaves nothing
    // behind for Load to mistake for this storage's calibration.
    m_preloaded = std::move(loaded);
    return S_OK;
}

// Writes the elements one after another and returns at the first failure. What was written up to
// then stays in the storage, so dropping or reverting it is up to the caller.
HRESULT CCalibrationStore::SaveCalibration(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // fromRawData does not copy, which is fine for a literal that lives as long as the program.
    QByteArray version = QByteArray::fromRawData("\x01\x00\x00\x00", 4);
    HRESULT hr = WriteWholeStream(storage, kControlInfo, version);
    if (SUCCEEDED(hr))
        hr = WriteWholeStream(storage, kProperties, EncodeProperties(m_control.standard().Settings()));
    if (FAILED(hr))
        return hr;
    {
        ComPtr<IStorage> standard;
        if (FAILED(hr = storage->CreateStorage(olestr(kStandardStorage), kCreate, 0, 0, standard.put())) ||
            FAILED(hr = m_control.standard().Save(standard.get())))
            return hr;
    }
    {
        ComPtr<IStorage> list;
        if (FAILED(hr = storage->CreateStorage(olestr(kReferenceList), kCreate, 0, 0, list.put())) ||
            FAILED(hr = WriteWholeStream(list.get(), kReferenceListInfo,
                                         int32Bytes(m_control.references().size()))))
            return hr;
        // Sets are numbered by position and the real name goes into a stream of its own, because a
        // storage element's name is limited in length and in the characters it may hold.
        int n = 0;
        for (const auto& entry : m_control.references()) {
            ComPtr<IStorage> ref;
            if (FAILED(hr = list->CreateStorage(olestr(refName(n++)), kCreate, 0, 0, ref.put())) ||
                FAILED(hr = WriteWholeStream(ref.get(), kReferenceName, EncodeReferenceName(entry.name))) ||
                FAILED(hr = entry.set->Save(ref.get())))
                return hr;
        }
    }
    // Without a graph this stays empty, but the stream is still written: ReadCalibration accepts
    // an empty stream and fails on a missing one.
    QByteArray graphSettings;
    if (m_control.graph()) {
        try {
            CArchive ar(&graphSettings, CArchive::store);
            m_control.graph()->Serialize(ar);
            ar.Close();
        } catch (const CArchiveException&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
    }
    if (FAILED(WriteWholeStream(storage, kGraphProperties, graphSettings)))
        return STG_E_INSUFFICIENTMEMORY;
    return S_OK;
}

// Reads everything into loaded and changes nothing in the control. Each failing return first sets
// failed to the path of the element at fault, such as "Reference List\Ref 2\Reference Name", for
// the message ReadCalibrationOrReport builds. After a failure loaded may be half filled and must
// be dropped.
HRESULT CCalibrationStore::ReadCalibration(IStorage* storage, LoadedCalibration& loaded,
                                           QString& failed) const
{
    QByteArray bytes;
    HRESULT hr = ReadWholeStream(storage, kProperties, kMaxStreamBytes, &bytes);
    CalibrationSettings settings;
    if (FAILED(hr) || !DecodeProperties(bytes, settings)) {
        failed = kProperties;
        return FAILED(hr) ? hr : STG_E_DOCFILECORRUPT;
    }
    // The standard has to come first: the reference sets below take their equation, order,
    // through-zero and transform settings from it, not from the control's present standard.
    loaded.standard = NewStandard();
    loaded.standard->TakeSettings(settings);

    QString stream;
    {
        ComPtr<IStorage> standard;
        hr = storage->OpenStorage(olestr(kStandardStorage), nullptr, kOpen, nullptr, 0, standard.put());
        if (SUCCEEDED(hr))
            hr = loaded.standard->Load(standard.get(), &stream);
        if (FAILED(hr)) {
            // stream names the element inside the storage that failed. It is empty when the
            // storage itself could not be opened, and then the storage's own name is reported.
            failed = stream.isEmpty() ? kStandardStorage : kStandardStorage + QLatin1Char('\\') + stream;
            return hr;
        }
    }

    ComPtr<IStorage> list;
    if (FAILED(hr = storage->OpenStorage(olestr(kReferenceList), nullptr, kOpen, nullptr, 0, list.put()))) {
        failed = kReferenceList;
        return hr;
    }
    qint32 count = 0;
    hr = ReadWholeStream(list.get(), kReferenceListInfo, kMaxStreamBytes, &bytes);
    // The order of the tests matters: the four bytes are decoded only once the read has succeeded
    // and the size is known to suffice. A negative count is treated as damage, zero simply means
    // no sets, and bytes after the first four are ignored.
    if (FAILED(hr) || bytes.size() < 4 || (count = qFromLittleEndian<qint32>(bytes.constData())) < 0) {
        failed = kReferenceList + QLatin1Char('\\') + kReferenceListInfo;
        return FAILED(hr) ? hr : STG_E_DOCFILECORRUPT;
    }
    // Each set is a storage of its own: a count beyond them fails at the first one missing.
    for (int n = 0; n < count; ++n) {
        const QString place = kReferenceList + QLatin1Char('\\') + refName(n);
        ComPtr<IStorage> ref;
        if (FAILED(hr = list->OpenStorage(olestr(refName(n)), nullptr, kOpen, nullptr, 0, ref.put()))) {
            failed = place;
            return hr;
        }
        QString name;
        hr = ReadWholeStream(ref.get(), kReferenceName, kMaxStreamBytes, &bytes);
        if (FAILED(hr) || !DecodeReferenceName(bytes, name)) {
            failed = place + QLatin1Char('\\') + kReferenceName;
            return FAILED(hr) ? hr : STG_E_DOCFILECORRUPT;
        }
        // No graph is passed, so a set read here draws nothing until TakeCalibration attaches it
        // to the control's graph.
        auto set = NewReference(*loaded.standard, name, 0, 0, 1, nullptr, TRUE);
        stream.clear();
        if (FAILED(hr = set->Load(ref.get(), &stream))) {
            failed = stream.isEmpty() ? place : place + QLatin1Char('\\') + stream;
            return hr;
        }
        loaded.references.put(name, std::move(set));
    }

    hr = ReadWholeStream(storage, kGraphProperties, kMaxStreamBytes, &loaded.graphSettings);
    // An empty stream is valid and means that no graph existed at saving. The trial read is made
    // only when the control has a graph, the one case in which TakeCalibration uses these bytes.
    if (FAILED(hr) ||
        (!loaded.graphSettings.isEmpty() && m_control.graph() && !graphArchiveReads(loaded.graphSettings))) {
        failed = kGraphProperties;
        // A missing stream keeps its own code. Other read failures become
        // STG_E_INSUFFICIENTMEMORY, the code SaveCalibration also gives for this stream, and an
        // archive that does not read is reported as corrupt.
        if (hr == STG_E_FILENOTFOUND)
            return hr;
        return FAILED(hr) ? STG_E_INSUFFICIENTMEMORY : STG_E_DOCFILECORRUPT;
    }
    return S_OK;
}

HRESULT CCalibrationStore::ReadCalibrationOrReport(IStorage* storage, LoadedCalibration& loaded) const
{
    QString failed;
    const HRESULT hr = ReadCalibration(storage, loaded, failed);
    // Both texts go into a single arg call, which fills the two places in one pass, so a "%2"
    // inside the storage's description is not taken for a place marker.
    if (FAILED(hr))
        return ReportError(
            hr,
            QStringLiteral("The calibration in \"%1\" cannot be read: \"%2\" is missing or damaged.")
                .arg(DescribeStorageElement(storage), failed),
            QStringLiteral("CurveView"));
    return hr;
}

// Puts a completely read calibration into the control, so all checks must be done before this
// call. The old standard lets go of the graph before it is destroyed, since its lines hold a
// pointer to that graph.
void CCalCrvBaseCtrl::TakeCalibration(LoadedCalibration&& loaded)
{
    m_standard->DetachGraph();
    m_standard = std::move(loaded.standard);
    // Noted before the move below, after which the loaded collection can no longer be asked.
    const bool references = !loaded.references.empty();
    m_references = std::move(loaded.references);
    if (m_graph) {
        ApplyGraphVisibility(GetStatsBit(STATS_GRAPH));
        m_standard->AttachGraph(m_graph.get());
        for (const auto& entry : m_references)
            entry.set->AttachGraph(m_graph.get());
        if (!loaded.graphSettings.isEmpty()) {
            // Read once already into a graph of its own: the same bytes read here alike.
            try {
                CArchive ar(&loaded.graphSettings, CArchive::load, kGraphProperties);
                m_graph->Serialize(ar);
            } catch (const CArchiveException&) {
            }
        }
        // The order counts: the sets are attached, the graph's settings are read, the view is
        // taken over from the graph, and only then do the sets apply their line attributes, so
        // that these are set last. RefreshLines then works with the final axes.
        m_graphMembers.ReadGraphView();
        m_standard->ApplyAttributes();
        for (const auto& entry : m_references)
            entry.set->ApplyAttributes();
        RefreshLines();
    }
    if (references)
        SetModified();
    Repaint();
}

HRESULT CCalCrvBaseCtrl::LoadCalibration(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    // Reading goes into a local first, so a failure leaves the control's present calibration in
    // place and fires no Update.
    LoadedCalibration loaded;
    if (const HRESULT hr = m_store.ReadCalibrationOrReport(storage, loaded); FAILED(hr))
        return hr;
    TakeCalibration(std::move(loaded));
    FireUpdate();
    return S_OK;
}

void CCalCrvBaseCtrl::OnResetState()
{
    // The reset's default configuration sets the default font too: a kept font survives it.
    const QFont font = GetControlFont();
    CTevOleControl::OnResetState();
    if (m_keepFont)
        SetControlFont(font);
}

BOOL CCalCrvBaseCtrl::DontSerializeOnFont(BOOL keep)
{
    // Holds until the next call and covers both places where the font would be lost: OnResetState
    // and a loading DoPropExchange.
    m_keepFont = keep != FALSE;
    return TRUE;
}

void CCalCrvBaseCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    // The font is fetched before the base class's exchange, which may replace it. A saving
    // exchange changes no font, so it is put back only after loading.
    const bool keepFont = m_keepFont && px->IsLoading();
    const QFont font = GetControlFont();
    CTevOleControl::DoPropExchange(px);
    TevOcx::PX_Bool(px, QStringLiteral("EnableSecurity"), m_bHasSecurity, FALSE);
    LONG x = m_xDecimals, y = m_yDecimals;
    TevOcx::PX_Long(px, QStringLiteral("XDecimalPoints"), x, 2);
    TevOcx::PX_Long(px, QStringLiteral("YDecimalPoints"), y, 2);
    // Values from storage are forced into 0 to 15, e.g. 40 becomes 15 and -1 becomes 0. While
    // saving, the members stay untouched.
    if (px->IsLoading()) {
        // The counts alone: the axis formats come back with the graph's settings.
        m_xDecimals = std::clamp<LONG>(x, 0, 15);
        m_yDecimals = std::clamp<LONG>(y, 0, 15);
    }
    // The clipboard right holds only while a host sets it again after an exchange.
    m_bHasSecurity = FALSE;
    if (keepFont)
        SetControlFont(font);
}

BOOL CCalCrvBaseCtrl::SaveToRegistry(const Platform::Registry::Key& key)
{
    if (!m_graph)
        return FALSE;
    Platform::Registry::Batch batch;
    if (!m_graph->SaveToRegistry(key))
        return FALSE;
    Platform::Registry::Key standard;
    if (key.create(kStandardKey, standard, {}, Platform::Registry::Access::ReadWrite) != ERROR_SUCCESS)
        return FALSE;
    const BOOL saved = m_standard->SaveToRegistry(standard);
    // The key is closed before the batch is committed. The commit is reached only when the graph's
    // settings were written and the key was created, and the result is TRUE only if both the
    // standard's save and the commit succeed.
    standard.close();
    return batch.commit() == ERROR_SUCCESS ? saved : FALSE;
}

BOOL CCalCrvBaseCtrl::LoadFromRegistry(const Platform::Registry::Key& key)
{
    if (!m_graph)
        return FALSE;
    Platform::Registry::Batch batch;
    if (!m_graph->LoadFromRegistry(key))
        return FALSE;
    Platform::Registry::Key standard;
    if (key.open(kStandardKey, standard, Platform::Registry::Access::ReadWrite) != ERROR_SUCCESS)
        return FALSE;
    const BOOL loaded = m_standard->LoadFromRegistry(standard);
    standard.close();
    // The graph is loaded before the standard, and view, attributes and lines are brought up to
    // date only when both have succeeded.
    if (loaded) {
        m_graphMembers.ReadGraphView();
        m_standard->ApplyAttributes();
        RefreshLines();
    }
    return loaded;
}

} // namespace CurveView

/*
 * Reads a report from its compound file and can write a copy of it for background printing.
 * Opening checks the signature, then reads the contents stream and the version record, and keeps
 * the storage only when all of these succeed. The object records decide which embedded objects
 * depend on a client or a field. Refreshing and copying both recreate just those objects from
 * their sub-storages, one at a time, under a hidden host widget, so both need an attached storage
 * and, when such objects exist, a widget application.
 */
#include "Report/ReportMaker/ReportFile.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUtil/ObjectStorage.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Container/Glue/GlueServices.h"
#include "Container/Interfaces/ITEVReportField.h"
#include "Container/Interfaces/ITEVReportMakerClient.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Storage/StorageError.h"
#include "Platform/Storage/SummaryInfo.h"
#include "Report/ReportMaker/RGHelpers.h"
#include "Report/ReportMaker/RGModule.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryFile>
#include <QWidget>
#include <QtEndian>

#include <memory>

namespace ReportMaker {

namespace {

// Structured storage requires exclusive sharing for streams and storages opened inside another
// storage, even for reading.
constexpr DWORD kReadExclusive = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
const QString kContentsStream = QStringLiteral("Contents");

// The hidden window that holds the controls made while the copy is written; null without a
// widget application.
std::unique_ptr<QWidget> makeHost()
{
    // The cast also fails for an application object without widget support, where creating a
    // QWidget would abort the program.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    auto host = std::make_unique<QWidget>();
    host->setAttribute(Qt::WA_DontShowOnScreen);
    return host;
}

// A control made for the copy leaves the host before its last reference goes.
void letGo(ComPtr<IUnknown>& object)
{
    // A Qt parent deletes its children, so a control left in the host would be owned both by the
    // host and by its COM references.
    if (TevOcx::CTevOleControl* control = TevOcx::CTevOleControl::FromUnknown(object.get()))
        control->setParent(nullptr);
    object.reset();
}

} // namespace

// ---- One object record --------------------------------------------------------------------------

HRESULT CReportObject::Load(CArchive& ar, IStorage*)
{
    try {
        TevUtil::StripRuntimeClass(ar);
        // The reads follow the order of the fields in the file; moving or dropping one shifts
        // everything after it.
        ar >> m_type >> m_itemNumber >> m_aspect >> m_flags >> m_reserved;
        ar >> m_page >> m_left >> m_top >> m_right >> m_bottom >> m_allPages;
        ar >> static_cast<VARIANT&>(m_data) >> static_cast<VARIANT&>(m_link);
        ar >> m_slot >> m_linkPaneClass >> m_clientId >> m_linkKind >> m_name >> m_field;
    } catch (const CArchiveException&) {
        return E_FAIL;
    }
    // Item number 3 gives "Embedding 3". The name is the key under which the object's sub-storage
    // is opened, left out of the plain copy and created again, so it has to match the file
    // exactly.
    m_storageName = QStringLiteral("Embedding %1").arg(m_itemNumber);
    return S_OK;
}

BOOL CReportObject::NeedsRelink() const
{
    return (m_data.vt != VT_EMPTY || m_field != 0) ? TRUE : FALSE;
}

// ---- Reading ------------------------------------------------------------------------------------

CReportFile::~CReportFile() = default;

void CReportFile::close()
{
    m_storage.reset();
    m_path.clear();
}

HRESULT CReportFile::Open(const QString& path)
{
    close();
    // On failure the state is not reset, so it tells how far reading got: a broken object record,
    // for instance, leaves ReadingObjects.
    m_state = Opening;
    // Set before attaching because ReadContents hands the path to its archive; a failure clears it
    // again.
    m_path = path;
    ComPtr<IStorage> storage;
    HRESULT hr =
        StgOpenStorage(olestr(path), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, storage.put());
    if (SUCCEEDED(hr))
        hr = AttachStorage(storage.get());
    if (FAILED(hr))
        m_path.clear();
    else
        m_state = Done;
    return hr;
}

HRESULT CReportFile::AttachStorage(IStorage* storage)
{
    // Attaching the storage already held succeeds at once and reads nothing again.
    if (storage && storage == m_storage.get())
        return S_OK;
    // The old storage is moved out here and released when the function returns. From this point
    // until all reads succeed m_storage is empty, so a failed attach leaves nothing that could be
    // refreshed or copied.
    const ComPtr<IStorage> previous = std::move(m_storage);
    if (!storage)
        return S_OK;
    m_objects.clear();
    HRESULT hr = CheckSignature(storage);
    if (hr == E_UNEXPECTED) {
        m_state = NotReport;
        return hr;
    }
    if (SUCCEEDED(hr))
        hr = ReadContents(storage);
    if (SUCCEEDED(hr))
        hr = ReadVersion(storage);
    if (SUCCEEDED(hr)) {
        m_storage = ComPtr<IStorage>(storage);
        m_state = Done;
    }
    return hr;
}

// Compares the first four bytes of the contents stream, little-endian, with the report signature.
// E_UNEXPECTED is the answer for a mismatch, which AttachStorage turns into the NotReport state; a
// missing or short stream gives a storage error instead. The stream is released on return, so
// ReadContents can open it exclusively again.
HRESULT CReportFile::CheckSignature(IStorage* storage)
{
    ComPtr<IStream> contents;
    HRESULT hr = storage->OpenStream(olestr(kContentsStream), nullptr, kReadExclusive, 0, contents.put());
    if (FAILED(hr))
        return hr;
    uchar bytes[4] = {};
    ULONG read = 0;
    hr = contents->Read(bytes, sizeof bytes, &read);
    // A stream may report success and still deliver fewer bytes than asked for, so the count is
    // checked as well.
    if (SUCCEEDED(hr) && read != sizeof bytes)
        return STG_E_READFAULT;
    if (SUCCEEDED(hr) && qFromLittleEndian<quint32>(bytes) != kReportSignature)
        return E_UNEXPECTED;
    return hr;
}

HRESULT CReportFile::ReadContents(IStorage* storage)
{
    m_state = ReadingContents;
    ComPtr<IStream> contents;
    const HRESULT hr =
        storage->OpenStream(olestr(kContentsStream), nullptr, kReadExclusive, 0, contents.put());
    if (FAILED(hr))
        return hr;
    try {
        CArchive ar(contents.get(), CArchive::load, m_path, 4096);
        // This stream starts at its beginning again, so the signature already checked has to be
        // read past before the header values.
        DWORD signature = 0;
        ar >> signature;
        for (DWORD& value : m_header.values)
            ar >> value;
        ar >> m_header.modified >> m_header.created >> m_header.author >> m_header.company;
        // The smallest record adds up to 105 bytes, so a count of 1000 would need at least 105,000
        // bytes of stream.
        ar >> m_objectCount;
        // Every record takes at least its fixed fields: a count beyond the stream is no report.
        ar.CheckCount(m_objectCount, kMinObjectRecord, "object records");
        m_state = ReadingObjects;
        for (DWORD i = 0; i < m_objectCount; ++i) {
            CReportObject object;
            if (FAILED(object.Load(ar, storage)))
                return E_FAIL;
            // A record joins the list only once it has loaded completely.
            m_objects.push_back(std::move(object));
        }
    } catch (const CArchiveException&) {
        return E_FAIL;
    }
    m_state = Done;
    return S_OK;
}

HRESULT CReportFile::ReadVersion(IStorage* storage)
{
    m_state = ReadingVersion;
    ComPtr<IStorage> version;
    HRESULT hr = storage->OpenStorage(olestr(QStringLiteral("Version")), nullptr, kReadExclusive, nullptr, 0,
                                      version.put());
    if (FAILED(hr))
        return hr;
    // Reads one stream of the version storage into a buffer of fixed size; a successful but short
    // read becomes STG_E_READFAULT.
    auto read = [&](const char* name, void* out, ULONG size) {
        ComPtr<IStream> stream;
        HRESULT r =
            version->OpenStream(olestr(QString::fromLatin1(name)), nullptr, kReadExclusive, 0, stream.put());
        ULONG got = 0;
        if (SUCCEEDED(r))
            r = stream->Read(out, size, &got);
        return SUCCEEDED(r) && got != size ? STG_E_READFAULT : r;
    };
    uchar clsid[16] = {}, module[8] = {}, format[4] = {};
    hr = read("CLSID", clsid, sizeof clsid);
    if (SUCCEEDED(hr))
        hr = read("Module Version", module, sizeof module);
    if (SUCCEEDED(hr))
        hr = read("File Format Version", format, sizeof format);
    if (FAILED(hr))
        return hr;
    // The first three GUID parts are stored little-endian, so the bytes 78 56 34 12 give
    // 0x12345678; the last eight are plain bytes and are copied in order. The members are assigned
    // only after all three streams were read, so a failure leaves their former values.
    m_clsid.Data1 = qFromLittleEndian<quint32>(clsid);
    m_clsid.Data2 = qFromLittleEndian<quint16>(clsid + 4);
    m_clsid.Data3 = qFromLittleEndian<quint16>(clsid + 6);
    std::copy(clsid + 8, clsid + 16, m_clsid.Data4);
    m_moduleVersion[0] = qFromLittleEndian<quint32>(module);
    m_moduleVersion[1] = qFromLittleEndian<quint32>(module + 4);
    m_fileFormatVersion = qFromLittleEndian<quint32>(format);
    return S_OK;
}

namespace {
Q_LOGGING_CATEGORY(lcReportFile, "orvexa.report.file")
} // namespace

// ---- Linked objects -----------------------------------------------------------------------------

CReportFile::Relinked CReportFile::relinkedObjects() const
{
    // Maps storage names to positions in m_objects, so the list must not change while the map is
    // in use. The map is ordered by name as text, which puts "Embedding 10" before "Embedding 2".
    // Of two records with the same item number the later one stays.
    Relinked out;
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].NeedsRelink())
            out[m_objects[i].m_storageName] = Entry{i, m_objects[i].m_clientId};
    return out;
}

// Creates the object stored under the given name. The host becomes the parent only as the last
// step, so a failed call leaves nothing in it; after a success the caller has to pass the object
// to letGo.
HRESULT CReportFile::MakeObject(const QString& name, QWidget* host, ComPtr<IUnknown>& object)
{
    ComPtr<IStorage> source;
    HRESULT hr = m_storage->OpenStorage(olestr(name), nullptr, kReadExclusive, nullptr, 0, source.put());
    if (SUCCEEDED(hr))
        hr = TevUtil::COleControlSiteEx::CreateControlEx(source.get(), object);
    // Success without an object counts as a failure, so callers may use the pointer unchecked.
    if (SUCCEEDED(hr) && !object)
        hr = E_FAIL;
    if (FAILED(hr))
        return hr;
    if (TevOcx::CTevOleControl* control = TevOcx::CTevOleControl::FromUnknown(object.get()))
        control->setParent(host);
    return S_OK;
}

// Connects a recreated object to its source of data: a field to the report maker, any other object
// to the client named in its record. Callers must compare the result with S_OK, as other success
// codes do not mean a link.
HRESULT CReportFile::RelinkObject(IUnknown* control, const Entry& entry)
{
    if (entry.index >= m_objects.size())
        return E_FAIL;
    const CReportObject& o = m_objects[entry.index];
    if (o.m_field) {
        // A field's text comes from the report generator, which asks the field's group.
        const ComPtr<ITEVOCXLink> link = QueryObject<ITEVOCXLink>(control);
        const ComPtr<ITEVReportMaker> maker = Glue::reportMaker();
        return link && maker ? link->SetFieldClient(maker.get()) : E_FAIL;
    }
    const ComPtr<ITEVReportMakerClient> client =
        QueryObject<ITEVReportMakerClient>(GetClientObject(entry.client).get());
    if (!client)
        return E_FAIL;
    // The client receives copies, since it takes pointers it could write through and the record
    // must stay as read.
    Platform::Com::Variant data(o.m_data), link(o.m_link);
    return client->LinkObject(&control, &data, &link);
}

HRESULT CReportFile::RefreshLinkedObjects()
{
    if (!m_storage)
        return E_FAIL;
    // A report without linked objects succeeds here, before a host is needed, so it also works
    // without a widget application.
    const Relinked relinked = relinkedObjects();
    if (relinked.empty())
        return S_OK;
    // Declared outside the loop so that the host outlives every control placed in it.
    const std::unique_ptr<QWidget> host = makeHost();
    if (!host)
        return E_FAIL;
    HRESULT hr = S_OK;
    for (auto it = relinked.begin(); it != relinked.end() && SUCCEEDED(hr); ++it) {
        ComPtr<IUnknown> object;
        hr = MakeObject(it->first, host.get(), object);
        if (FAILED(hr))
            break;
        const CReportObject& o = m_objects[it->second.index];
        IUnknown* raw = object.get();
        // A field names its group and field itself, so the control is asked rather than the
        // record. For the report's own group no client is called and the result stays a success;
        // any other group's client gets the field name as an array of one string.
        if (o.m_field) {
            GUID group{};
            QString groupName, fieldName;
            const ComPtr<ITEVReportField> field = QueryObject<ITEVReportField>(raw);
            hr = field ? field->GetField(&group, &groupName, &fieldName) : E_NOINTERFACE;
            if (SUCCEEDED(hr) && group != CLSID_RGModule) {
                const ComPtr<ITEVReportMakerClient> client =
                    QueryObject<ITEVReportMakerClient>(GetClientObject(group).get());
                Platform::Com::Variant names;
                Platform::Com::PutBstrVector(&names, {fieldName});
                hr = client ? client->RefreshObject(&raw, &names) : E_FAIL;
            }
        } else {
            const ComPtr<ITEVReportMakerClient> client =
                QueryObject<ITEVReportMakerClient>(GetClientObject(it->second.client).get());
            Platform::Com::Variant data(o.m_data);
            hr = client ? client->RefreshObject(&raw, &data) : E_FAIL;
        }
        // Reached after a failed refresh too, so the control leaves the host before the loop ends.
        letGo(object);
    }
    return hr;
}

// ---- The background copy ------------------------------------------------------------------------

HRESULT CReportFile::SaveBackgroundCopy(QString& path)
{
    // Opening the temporary file reserves a unique name on disk. Its handle closes at the end of
    // this block, before the compound file is created over it, and the caller gets the name back
    // through path.
    if (path.isEmpty()) {
        QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("RPTXXXXXX")));
        if (!file.open())
            return STG_E_CANTSAVE;
        // Kept for the printer, which deletes it.
        file.setAutoRemove(false);
        path = file.fileName();
    }
    return WriteBackgroundCopy(path);
}

// Writes the copy in steps: everything but the linked objects is copied, those are recreated in
// the new file, then the title is set and the whole committed. Each step runs only if the ones
// before it succeeded.
HRESULT CReportFile::WriteBackgroundCopy(const QString& path)
{
    m_unlinked.clear();
    if (!m_storage)
        return E_FAIL;
    ComPtr<IStorage> target;
    HRESULT hr = StgCreateDocfile(path, kCreate, target.put());
    if (FAILED(hr))
        return hr;
    const Relinked relinked = relinkedObjects();
    // The relinked objects' storages are made anew; everything else is copied as it stands.
    std::vector<std::u16string> names;
    for (const auto& [name, entry] : relinked)
        names.push_back(name.toStdU16String());
    // The exclusion list holds pointers into the strings of names and ends with a null. It is
    // filled in a second loop because names may reallocate while it grows, which would leave
    // earlier pointers dangling.
    std::vector<OLECHAR*> exclude;
    for (std::u16string& name : names)
        exclude.push_back(name.data());
    exclude.push_back(nullptr);
    hr = m_storage->CopyTo(0, nullptr, relinked.empty() ? nullptr : exclude.data(), target.get());
    if (SUCCEEDED(hr) && !relinked.empty())
        hr = SaveLinkedObjects(relinked, target.get());
    // Only Open sets m_path, so a storage attached directly keeps its title. The summary is read
    // back from the copy first, so the other properties survive. A file "Sales.May.dat" gives the
    // title "Sales.May".
    if (SUCCEEDED(hr) && !m_path.isEmpty()) {
        // The printer names its output after the report.
        SummaryInformation summary;
        ReadSummaryInformation(target.get(), summary);
        summary.setText(PIDSI_TITLE, QFileInfo(m_path).completeBaseName());
        hr = WriteSummaryInformation(target.get(), summary);
    }
    if (SUCCEEDED(hr))
        hr = target->Commit(STGC_DEFAULT);
    // The file is held open exclusively through this storage, and Windows would refuse to delete
    // it before the release.
    target.reset();
    // A copy that misses objects would print without them: none is left.
    if (FAILED(hr))
        QFile::remove(path);
    return hr;
}

// Recreates each linked object in target under its old storage name, so the copied records still
// find it. A refused link is only noted, whereas failing to create or save an object ends the pass
// and makes the caller discard the copy.
HRESULT CReportFile::SaveLinkedObjects(const Relinked& relinked, IStorage* target)
{
    const std::unique_ptr<QWidget> host = makeHost();
    if (!host)
        return E_FAIL;
    HRESULT hr = S_OK;
    for (auto it = relinked.begin(); it != relinked.end() && SUCCEEDED(hr); ++it) {
        ComPtr<IStorage> storage;
        hr = target->CreateStorage(olestr(it->first), kCreate, 0, 0, storage.put());
        ComPtr<IUnknown> object;
        if (SUCCEEDED(hr))
            hr = MakeObject(it->first, host.get(), object);
        if (FAILED(hr))
            break;
        // The object is printed as it stands even when its client refuses the link, but not silently.
        // Only S_OK is a link: S_FALSE leaves the object as stored.
        if (const HRESULT linked = RelinkObject(object.get(), it->second); linked != S_OK) {
            qCWarning(lcReportFile, "The report object \"%s\" is printed without its linked data (0x%08x).",
                      qUtf8Printable(it->first), unsigned(linked));
            const size_t at = it->second.index;
            // An unnamed object is listed by its storage name, so each entry can still be told
            // apart.
            const QString name = at < m_objects.size() ? m_objects[at].m_name : QString();
            m_unlinked << (name.isEmpty() ? it->first : name);
        }
        const ComPtr<IPersistStorage> persist = QueryObject<IPersistStorage>(object.get());
        // FALSE tells the object that this is not the storage it was loaded from. After a save it
        // may not write to storage until SaveCompleted is called, so that call has to follow
        // OleSave directly.
        hr = persist ? OleSave(persist.get(), storage.get(), FALSE) : E_NOINTERFACE;
        if (SUCCEEDED(hr))
            hr = persist->SaveCompleted(storage.get());
        if (SUCCEEDED(hr))
            hr = storage->Commit(STGC_DEFAULT);
        // Released within the loop, so only one recreated control exists at a time.
        letGo(object);
    }
    return hr;
}

} // namespace ReportMaker

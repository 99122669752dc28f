/*
 * Copies one data set from a compound file into a report object. LoadDataSetFromFile walks the
 * data storages and their sets until both stored names match, then loadPoints has a hidden graph
 * read the points and passes them to the target. After that FindReportObjectStorage tells by the
 * target's class which object takes the remaining state and from which storage. The points go
 * first because that object is looked up in the target under the name they were added with. The
 * helpers throw SearchEnd, which LoadDataSetFromFile turns into its result.
 */
#include "Spectro/Spectrum/Document/LoadFromFile.h"

#include "Common/TevOcx/OcxData.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Interfaces/ITEVMethodText.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DocEventSink.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Files/SpecFileStruct.h"

#include <QWidget>

#include <memory>

namespace Spectrum {

namespace {

// Elements inside a compound file have to be opened with exclusive sharing, so this one mode
// serves the root and everything below it.
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
// STG_E_READFAULT: the file or an element the search needs cannot be read.
constexpr HRESULT kSearchEnded = HRESULT(0x8003001E);
// The sum is 22, the fewest bytes one event is reckoned to take; a count of 100 thus stands for at
// least 2200 bytes.
constexpr quint64 kMinHistoryEventBytes = 4 + 4 + 8 + 4 + 1 + 1;

// A missing element or one that cannot be read ends the search.
struct SearchEnd {
    // Becomes the return value of LoadDataSetFromFile, the only place that catches it.
    HRESULT hr;
};

// Throws instead of returning null, so callers use the result unchecked. Success without a storage
// counts as a failure too.
ComPtr<IStorage> openStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> storage;
    if (FAILED(parent->OpenStorage(olestr(name), nullptr, kRead, nullptr, 0, storage.put())) || !storage)
        throw SearchEnd{kSearchEnded};
    return storage;
}

// The first archive string of a stream.
QString readString(IStorage* parent, const QString& name)
{
    ComPtr<IStream> stream;
    if (FAILED(parent->OpenStream(olestr(name), nullptr, kRead, 0, stream.put())) || !stream)
        throw SearchEnd{kSearchEnded};
    QString text;
    try {
        CArchive ar(stream.get(), CArchive::load);
        ar >> text;
    } catch (const CArchiveException&) {
        // Translated because LoadDataSetFromFile catches SearchEnd and no archive exception.
        throw SearchEnd{kSearchEnded};
    }
    return text;
}

// The names of a storage's elements in the order the file gives them.
QStringList elementNames(IStorage* storage)
{
    QStringList names;
    ComPtr<IEnumSTATSTG> elements;
    // A storage that cannot be listed gives an empty list rather than SearchEnd, so a search
    // through it finds nothing and goes on.
    if (FAILED(storage->EnumElements(0, nullptr, 0, elements.put())) || !elements)
        return names;
    STATSTG stat{};
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        names << fromOleStr(stat.pwcsName);
        // The enumerator allocates each name and leaves it to the caller to free.
        CoTaskMemFree(stat.pwcsName);
        stat = {};
    }
    return names;
}

// The report object's class: its control's class id (none for other objects).
bool objectClass(IUnknown* object, CLSID* clsid)
{
    // A null object and one that is no TevOcx control both give false, and *clsid keeps its value.
    TevOcx::CTevOleControl* control = object ? TevOcx::CTevOleControl::FromUnknown(object) : nullptr;
    if (!control)
        return false;
    *clsid = control->GetControlClassID();
    return true;
}

// The history of the data set into the history object.
void loadHistoryIntoObject(IStorage* dataSet, IUnknown* target)
{
    // Throws when the set has no history storage, so for a history control that ends the whole
    // load with kSearchEnded.
    ComPtr<IStorage> history = openStorage(dataSet, CSpecFileStruct::DataHistoryStorage);
    quint32 count = 0;
    bool listed = false;
    CHistoryEventArray events;
    // Returns false for a stream that cannot be opened, which the code below can live with, but
    // throws when an opened stream breaks off or holds bad data.
    auto read = [&](const QString& name, const std::function<void(CArchive&)>& values) {
        ComPtr<IStream> stream;
        if (FAILED(history->OpenStream(olestr(name), nullptr, kRead, 0, stream.put())) || !stream)
            return false;
        try {
            CArchive ar(stream.get(), CArchive::load);
            values(ar);
        } catch (const CArchiveException&) {
            throw SearchEnd{kSearchEnded};
        }
        return true;
    };
    // The header comes first because its count drives the event loop below; without a header the
    // count stays 0.
    read(CSpecFileStruct::HistoryHeader, [&](CArchive& ar) { ar >> count; });
    listed = read(CSpecFileStruct::DataSetHistory, [&](CArchive& ar) {
        // The count comes from a different stream than the events, so it is checked against the
        // least event size before the loop runs on it.
        ar.CheckCount(count, kMinHistoryEventBytes, "the history count");
        for (quint32 i = 0; i < count; ++i) {
            CHistoryEvent event;
            event.Serialize(ar);
            events.append(event);
        }
    });
    // Events announced but not stored leave the target's history as it was. With a count of 0 the
    // empty list is still set, which replaces whatever the target showed.
    if (!listed && count != 0)
        return;
    ComPtr<ITEVHistoryControl> control;
    if (target && SUCCEEDED(target->QueryInterface(ITEVHistoryControl::iid, control.putVoid())) && control)
        control->SetHistoryEvents(events);
}

// The points of the data set, through a hidden graph, into the target. E_FAIL when the graph
// cannot be made or has nothing to load them with.
HRESULT loadPoints(IStorage* dataSet, const QString& fullName, IUnknown* target, QWidget* parent)
{
    CSpectrum graph;
    // The hidden graph takes the overlay graph's window id for the time it lives.
    if (!graph.Create(QString(), 0, QRect(0, 0, 10, 10), parent, ID_OVERLAY_GRAPH) || !graph.graph()) {
        documentMessage(IDS_CREATE_OVERLAY_GRAPH_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return E_FAIL;
    }
    const QByteArray utf8 = fullName.toUtf8();
    ComPtr<IOcxData> graphData;
    graph.GetControlUnknown()->QueryInterface(IOcxData::iid, graphData.putVoid());
    // Null arrays and a count of 0 create an empty data set under the full name; its object is
    // then fetched and loaded from the file's points storage.
    if (!graphData || graphData->AddData(utf8.constData(), nullptr, nullptr, 0, 0) != S_OK)
        return E_FAIL;
    ComPtr<IUnknown> object;
    graphData->GetDataSetIUnk(utf8.constData(), object.put());
    ComPtr<IPersistStorage> persist = object.as<IPersistStorage>();
    if (!persist)
        return E_FAIL;
    {
        ComPtr<IStorage> points = openStorage(dataSet, CSpecFileStruct::DataSpectrumStorage);
        CLSID ignored;
        ReadClassStg(points.get(), &ignored);
        persist->Load(points.get());
    }
    std::vector<double> xs, ys;
    LONG count = 0, mode = 0;
    // The negative test has to precede the cast, since -1 as size_t would be a huge number. Past
    // this check count equals the length of both vectors, so the allocations and copies below can
    // rely on it.
    if (!graph.graph()->GetDataArrays(utf8.constData(), &xs, &ys, &count) || count < 0 ||
        size_t(count) != xs.size() || xs.size() != ys.size())
        throw SearchEnd{kSearchEnded};
    graph.graph()->GetDataAttributes(utf8.constData(), &mode, nullptr, nullptr, nullptr, nullptr, nullptr);

    ComPtr<IOcxData> data;
    // A target without IOcxData, or none at all, is no failure: the points are dropped and the
    // caller goes on to the object's own state.
    if (target && SUCCEEDED(target->QueryInterface(IOcxData::iid, data.putVoid())) && data) {
        // The target gets heap arrays of its own, as the hidden graph and the vectors end with
        // this function. Until both calls below succeed, the unique_ptrs own them and free them on
        // the failure path.
        auto x = std::make_unique<double[]>(size_t(count));
        auto y = std::make_unique<double[]>(size_t(count));
        std::copy(xs.begin(), xs.end(), x.get());
        std::copy(ys.begin(), ys.end(), y.get());
        if (data->AddData(utf8.constData(), x.get(), y.get(), count, mode) == S_OK &&
            SUCCEEDED(data->FreeDataMemory(utf8.constData(), TRUE))) {
            // The target frees them now.
            x.release();
            y.release();
        } else {
            // Arrays the target did not take over must not stay with it.
            data->RemoveData(utf8.constData());
        }
    }
    return S_OK;
}

// Row of the class table in FindReportObjectStorage. The storage is a pointer so that null can say
// "no state" without giving an empty name a meaning.
struct ClassStorage {
    CLSID clsid;
    const QString* storage; // null: the class loads no state of its own
    bool dataSetObject;     // the target's object for the data set, not the target itself
};

} // namespace

// A peak finder, for example, gets DataPeakFinderStorage and the target's object for fullName,
// while a data list gets itself and leaves *storageName alone. For a class outside the table
// *object is null and *storageName is unchanged.
void FindReportObjectStorage(IUnknown** target, const QString& fullName, QString* storageName,
                             IUnknown** object)
{
    static const ClassStorage kClasses[] = {
        {CLSID_PointFinderControl, &CSpecFileStruct::DataPointFinderStorage, true},
        {CLSID_AreaMeterControl, &CSpecFileStruct::DataAreaMeterStorage, true},
        {CLSID_PeakFinderControl, &CSpecFileStruct::DataPeakFinderStorage, true},
        {CLSID_DataListControl, nullptr, false},
        {CLSID_HistoryControl, &CSpecFileStruct::DataHistoryStorage, false},
        {SpectrumGraph::CLSID_SpectrumGraph, &CSpecFileStruct::DataSpectrumStorage, true},
        {CLSID_MethodTextControl, &CSpecFileStruct::MethodStorage, false},
    };
    *object = nullptr;
    IUnknown* report = target ? *target : nullptr;
    CLSID clsid{};
    if (!objectClass(report, &clsid))
        return;
    for (const ClassStorage& c : kClasses) {
        if (c.clsid != clsid)
            continue;
        if (c.storage)
            *storageName = *c.storage;
        if (!c.dataSetObject) {
            // The caller releases *object in every case, so handing back the target itself needs a
            // reference of its own.
            report->AddRef();
            *object = report;
            return;
        }
        ComPtr<IOcxData> data;
        // Without IOcxData *object stays null although *storageName is already set, so callers
        // must test the object as well as the name.
        if (SUCCEEDED(report->QueryInterface(IOcxData::iid, data.putVoid())) && data) {
            const QByteArray utf8 = fullName.toUtf8();
            data->GetDataSetIUnk(utf8.constData(), object);
        }
        return;
    }
}

HRESULT LoadDataSetFromFile(const QString& path, const QString& storage, const QString& dataSet,
                            IUnknown** target, QWidget* graphParent)
{
    ComPtr<IStorage> root;
    const HRESULT opened = StgOpenStorage(path, kRead, root.put());
    if (FAILED(opened) || !root)
        return kSearchEnded;
    IUnknown* report = target ? *target : nullptr;
    try {
        // The prefix picks the candidates, and an "H" as twelfth character rules one out. The size
        // test keeps index 11 in range, so a name of 11 characters or fewer stays in.
        for (const QString& element : elementNames(root.get())) {
            if (!element.startsWith(CSpecFileStruct::DataStorage) ||
                (element.size() > 11 && element[11] == QLatin1Char('H')))
                continue;
            ComPtr<IStorage> dataStorage = openStorage(root.get(), element);
            // Element names only mark the kind of storage; the name searched for is the string
            // stored inside. A candidate without that string ends the search, even if a later one
            // would match.
            if (readString(dataStorage.get(), CSpecFileStruct::DataStorageName) != storage)
                continue;
            ComPtr<IStorage> group = openStorage(dataStorage.get(), CSpecFileStruct::DataSetGroup);
            for (const QString& member : elementNames(group.get())) {
                // Same scheme one level down, with "G" as the eighth character ruling a member
                // out.
                if (!member.startsWith(CSpecFileStruct::DataSet) ||
                    (member.size() > 7 && member[7] == QLatin1Char('G')))
                    continue;
                ComPtr<IStorage> set = openStorage(group.get(), member);
                // The listing is checked before reading because readString throws on a missing
                // stream; a set without header info is passed over instead.
                if (!elementNames(set.get()).contains(CSpecFileStruct::DataSetHeaderInfo) ||
                    readString(set.get(), CSpecFileStruct::DataSetHeaderInfo) != dataSet)
                    continue;

                // Path "a.dat", storage "S" and data set "D" give "a.dat?S|D". The hidden graph,
                // the target and FindReportObjectStorage all use this key, so it must be the same
                // throughout. The three-argument arg() fills all places in one pass, so a "%2"
                // within the path is not replaced.
                const QString fullName = QStringLiteral("%1?%2|%3").arg(path, storage, dataSet);
                if (const HRESULT hr = loadPoints(set.get(), fullName, report, graphParent); FAILED(hr))
                    return hr;
                QString storageName;
                ComPtr<IUnknown> object;
                FindReportObjectStorage(target, fullName, &storageName, object.put());
                // History is handed over as an event list through ITEVHistoryControl, not through
                // IPersistStorage like the other states.
                if (storageName == CSpecFileStruct::DataHistoryStorage) {
                    loadHistoryIntoObject(set.get(), report);
                } else if (ComPtr<IPersistStorage> persist = object.as<IPersistStorage>();
                           persist && !storageName.isEmpty()) {
                    ComPtr<IStorage> state;
                    // A set saved without state for this class is no error; the target then just
                    // has the points.
                    if (SUCCEEDED(
                            set->OpenStorage(olestr(storageName), nullptr, kRead, nullptr, 0, state.put())) &&
                        state) {
                        CLSID ignored;
                        ReadClassStg(state.get(), &ignored);
                        persist->Load(state.get());
                    }
                }
                // The first match ends the search, so a later set with the same names is not
                // looked at.
                return S_OK;
            }
        }
    } catch (const SearchEnd& end) {
        return end.hr;
    }
    return S_OK;
}

} // namespace Spectrum

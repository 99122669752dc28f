// Fuzz entry point of the event table's storage: the bytes are opened as a control's storage
// (a sub-storage "Data" with "Contents", the list count, and "Dataset.00000", ... with the lists
// and their rows) and read as the control reads it. A load reads at most one list per sub-storage
// present, whatever count "Contents" claims, and no single allocation outgrows what the bytes can
// describe; what loaded saves and loads again to the same lists, rows and fields.
// The seed: ORVEXA_FUZZ_WRITE_SEED=<file> event_storage_fuzz_replay <any folder> 0 writes three
// lists there (rows with a description holding the delimiter and the qualifier, an empty list).
#include "Spectro/KineticsComponents/Event/EventData.h"
#include "Testing/FuzzHost.h"

using namespace Event;

namespace {

const char* const kEntry = "event storage fuzz";

void registerClasses()
{
    static const bool registered = [] {
        DWORD cookie = 0;
        return SUCCEEDED(TevGrid::RegisterGridClass<CEventData>(CLSID_EventData, &cookie)) &&
               SUCCEEDED(TevGrid::RegisterGridClass<CEventDataset>(CLSID_EventDataset, &cookie));
    }();
    if (!registered)
        Testing::fuzzFinding(kEntry, "the row and list classes cannot be registered", QString());
}

void releaseAll(std::vector<CEventDataset*>& lists)
{
    for (CEventDataset* list : lists)
        list->Release();
    lists.clear();
}

// The lists with their rows' stored fields (the rows' numbers are new on every load).
QStringList describe(const std::vector<CEventDataset*>& lists)
{
    QStringList out;
    for (const CEventDataset* list : lists) {
        out << list->Name();
        for (DWORD r = 0; r < list->RowCount(); ++r) {
            const auto* row = dynamic_cast<const CEventData*>(list->DataByIndex(r));
            if (!row) {
                out << QStringLiteral("(not an event)");
                continue;
            }
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(row->Start().GetStatus())
                       .arg(double(row->Start()), 0, 'g', 17)
                       .arg(row->End().GetStatus())
                       .arg(double(row->End()), 0, 'g', 17)
                       .arg(row->Description());
        }
    }
    return out;
}

int subStorages(IStorage* storage)
{
    ComPtr<IStorage> data;
    if (FAILED(storage->OpenStorage(olestr(kDataStorageName), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                    nullptr, 0, data.put())))
        return 0;
    int count = 0;
    ComPtr<IEnumSTATSTG> elements;
    if (FAILED(data->EnumElements(0, nullptr, 0, elements.put())))
        return 0;
    STATSTG st;
    while (elements->Next(1, &st, nullptr) == S_OK) {
        FreeStatName(st);
        count += st.type == STGTY_STORAGE ? 1 : 0;
    }
    return count;
}

void writeSeed(const QString& path)
{
    std::vector<CEventDataset*> lists;
    const char* names[] = {"Run 1", "file.kin?Events|Run 2", "Empty"};
    for (const char* name : names)
        if (CEventDataset* list = CEventDataset::Create(QString::fromUtf8(name)))
            lists.push_back(list);
    const DATE ten = 46006.0 + 10.0 / 24; // 15 December 2025, 10:00
    const struct {
        double start, end;
        const char* description;
    } events[] = {
        {ten, ten + 1.5 / 24, "Lamp warm-up"},
        {ten + 2.0 / 24, ten + 2.0 / 24 + 25.0 / 24, "Long run, \"overnight\""},
        {ten + 0.1, ten + 0.1, "caf\u00e9 \u00b5mol"},
    };
    for (size_t i = 0; i + 1 < lists.size(); ++i)
        for (const auto& e : events)
            if (CEventData* row = CEventData::Create(e.start, e.end, QString::fromUtf8(e.description));
                row && lists[i]->AddData(row) == TevGrid::CGridDataset::failed)
                row->Release();
    Testing::writeStorageSeeds(kEntry, path,
                               [&](IStorage* storage) { return SaveEventLists(storage, lists); });
    releaseAll(lists);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Testing::fuzzApplication("event_storage_fuzz");
    Testing::quietQtMessages();
    registerClasses();
    Testing::writeSeedOnRequest(writeSeed);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ComPtr<IStorage> storage = Testing::fuzzCompoundFile(bytes);
    if (!storage)
        return 0;
    std::vector<CEventDataset*> lists;
    const HRESULT hr =
        Testing::boundedLoad(kEntry, size, 4, 1 << 16, [&] { return LoadEventLists(storage.get(), lists); });
    if (int(lists.size()) > subStorages(storage.get()))
        Testing::fuzzFinding(kEntry, "more lists than sub-storages", QString::number(lists.size()));
    if (SUCCEEDED(hr)) {
        ComPtr<ILockBytes> lock;
        ComPtr<IStorage> copy;
        if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, lock.put())) ||
            FAILED(StgCreateDocfileOnILockBytes(
                lock.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, copy.put())) ||
            FAILED(SaveEventLists(copy.get(), lists)))
            Testing::fuzzFinding(kEntry, "loaded lists cannot be saved", QString());
        std::vector<CEventDataset*> again;
        if (copy && FAILED(LoadEventLists(copy.get(), again)))
            Testing::fuzzFinding(kEntry, "saved lists do not load", QString());
        if (copy && describe(again) != describe(lists))
            Testing::fuzzFinding(kEntry, "lists changed on their way back", describe(lists).join(u'\n'));
        releaseAll(again);
    }
    releaseAll(lists);
    return 0;
}

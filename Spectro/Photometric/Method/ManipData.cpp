/*
 * Builds the three kinds of calculated-column settings, saves and loads them through nested
 * storages, and gathers their histories. CManipData owns one kind per slot and walks the slots in
 * enum order, giving each kind its own named sub-storage and handling the column names last. A
 * kind reports trouble by its result and its LastProblem, which the walk copies and prefixes with
 * the storage name, so the final problem tells the place. Writing stops at the first failure,
 * while reading goes on past a damaged kind and ends early only when a sub-storage is missing.
 */
#include "Spectro/Photometric/Method/ManipData.h"

#include "Spectro/Photometric/Method/ArithData.h"
#include "Spectro/Photometric/Method/DataCalcData.h"
#include "Spectro/Photometric/Method/EntryListStorage.h"
#include "Spectro/Photometric/Method/TransformData.h"
#include "Spectro/Photometric/Method/WavelengthData.h"

namespace Photometric {

namespace {

// Indexed by CManipData::Slot, so the order must follow the enum. The texts are the names inside
// saved files: with a changed one, reading an existing file ends as "the storage is missing".
const char* const kSlotStorages[CManipData::SlotCount] = {"Arithmetic", "Transforms", "Data Set Calculation"};
const QString kManipColumnNames = QStringLiteral("Column Names");

} // namespace

// ---- CManipParams ------------------------------------------------------------------------------

void CManipParams::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreHeader(ar);
        ar << Text1 << Text2 << Text3;
        return;
    }
    const Header header = LoadHeader(ar);
    // Everything is extracted before any member is set, so an extraction that throws leaves the
    // object as it was. The order must match the storing branch.
    QString a, b, c;
    ar >> a >> b >> c;
    ApplyHeader(header);
    Text1 = a;
    Text2 = b;
    Text3 = c;
}

void CManipParams::SetMode(int) {}

QStringList* CManipParams::SourceColumnList()
{
    return nullptr;
}

int CManipParams::CollectHistory(std::vector<CHistoryData>&)
{
    return 0;
}

// ---- CManipKind --------------------------------------------------------------------------------

HRESULT CManipKind::WriteToStorage(IStorage* storage)
{
    m_problem.clear();
    return EntryListStorage::Write(storage, Entries, m_problem);
}

HRESULT CManipKind::ReadFromStorage(IStorage* storage)
{
    m_problem.clear();
    // Only entries made by this read get a history line: with 2 entries present and 3 added, the
    // loop covers indexes 2 to 4. It runs after a failed read too, so entries that were kept still
    // have their history.
    const size_t before = Entries.size();
    const HRESULT hr = EntryListStorage::ReadMade(storage, Entries, m_problem, [this] { return NewEntry(); });
    for (size_t i = before; i < Entries.size(); ++i)
        AddHistory(Entries[i]->LastChange.GetDateTime(), Entries[i]->LastChange.GetDescription());
    return hr;
}

int CManipKind::CollectHistory(std::vector<CHistoryData>& history)
{
    history.insert(history.end(), History.begin(), History.end());
    return 1;
}

void CManipKind::AddHistoryEntry(const QString& description)
{
    CHistoryData entry;
    entry.SetDescription(description);
    entry.SetDateTimeNow();
    History.push_back(entry);
    Pending = 1;
}

// Keeps the given time instead of the current one, so a loaded entry's line shows when it was last
// changed, not when it was loaded.
void CManipKind::AddHistory(const QString& dateTime, const QString& description)
{
    CHistoryData entry;
    entry.SetDescription(description);
    entry.SetDateTime(dateTime);
    History.push_back(entry);
    Pending = 1;
}

// ---- CManipData --------------------------------------------------------------------------------

CManipData::CManipData(int creationValue)
    : ColumnNames(std::make_unique<CParameterChecking>()), CreationValue(creationValue)
{
    auto arithmetic = std::make_unique<CArithData>();
    // The plain pointer is taken before the move, which leaves the local unique_ptr null.
    m_arithmetic = arithmetic.get();
    Params[SlotArithmetic] = std::move(arithmetic);
    auto transforms = std::make_unique<CTransformData>();
    m_transforms = transforms.get();
    Params[SlotTransforms] = std::move(transforms);
    auto dataCalculation = std::make_unique<CDataCalcData>();
    m_dataCalculation = dataCalculation.get();
    Params[SlotDataSetCalculation] = std::move(dataCalculation);
}

CManipData::~CManipData() = default;

CArithData* CManipData::Arithmetic() const
{
    // Params is public, so the slot's owner may have been replaced. Comparing addresses detects
    // this without touching the remembered object, which may be gone by then.
    return Params[SlotArithmetic].get() == m_arithmetic ? m_arithmetic : nullptr;
}

CDataCalcData* CManipData::DataCalculation() const
{
    return Params[SlotDataSetCalculation].get() == m_dataCalculation ? m_dataCalculation : nullptr;
}

QString CManipData::SlotStorageName(int slot)
{
    return slot >= 0 && slot < SlotCount ? QString::fromLatin1(kSlotStorages[slot]) : QString();
}

HRESULT CManipData::WriteToStorage(IStorage* manipulation)
{
    m_problem.clear();
    if (!manipulation)
        return m_problem.set(STG_E_INVALIDPOINTER, {});
    // Every sub-storage stays open until the whole walk is done.
    std::vector<ComPtr<IStorage>> open;
    // The returned pointer is borrowed from open. Growth of the vector moves the ComPtrs but not
    // the storages, so earlier pointers stay valid. Success without a storage counts as a write
    // fault.
    auto create = [&](const QString& name, HRESULT& hr) -> IStorage* {
        ComPtr<IStorage> storage;
        hr = manipulation->CreateStorage(olestr(name), kCreateMode, 0, 0, storage.put());
        if (SUCCEEDED(hr) && !storage)
            hr = STG_E_WRITEFAULT;
        if (FAILED(hr)) {
            m_problem.set(hr, name);
            return nullptr;
        }
        return open.emplace_back(std::move(storage)).get();
    };
    for (int slot = 0; slot < SlotCount; ++slot) {
        CManipParams* kind = Params[size_t(slot)].get();
        if (!kind || (slot == SlotDataSetCalculation && SkipDataSetCalculation))
            continue;
        const QString name = SlotStorageName(slot);
        HRESULT hr = S_OK;
        IStorage* storage = create(name, hr);
        if (!storage)
            return hr;
        // Anything but S_OK is a failure here. A kind answering S_FALSE, for example, makes the
        // save return STG_E_WRITEFAULT, so a caller testing with FAILED still notices.
        if (const HRESULT written = kind->WriteToStorage(storage); written != S_OK) {
            m_problem = kind->LastProblem();
            if (!m_problem.failed())
                m_problem.set(STG_E_WRITEFAULT, {});
            m_problem.prefix(name);
            return FAILED(written) ? written : STG_E_WRITEFAULT;
        }
        // The child is committed before its parent, because the parent's commit covers only what
        // its children have already committed.
        if (const HRESULT committed = storage->Commit(STGC_DEFAULT); FAILED(committed))
            return m_problem.set(committed, name);
    }
    HRESULT hr = S_OK;
    IStorage* names = create(kManipColumnNames, hr);
    if (!names)
        return hr;
    if (ColumnNames->WriteToStorage(names)) {
        m_problem = ColumnNames->LastProblem();
        m_problem.prefix(kManipColumnNames);
        return m_problem.code;
    }
    if (const HRESULT committed = names->Commit(STGC_DEFAULT); FAILED(committed))
        return m_problem.set(committed, kManipColumnNames);
    // Comes last, so an earlier failure returns without committing the parent.
    if (const HRESULT committed = manipulation->Commit(STGC_DEFAULT); FAILED(committed))
        return m_problem.set(committed, {});
    return S_OK;
}

HRESULT CManipData::ReadFromStorage(IStorage* manipulation)
{
    m_problem.clear();
    if (!manipulation)
        return m_problem.set(STG_E_INVALIDPOINTER, {});
    auto open = [&](const QString& name) {
        ComPtr<IStorage> storage;
        if (FAILED(manipulation->OpenStorage(olestr(name), nullptr, kOpenMode, nullptr, 0, storage.put())))
            storage.reset();
        return storage;
    };
    // A part that cannot read itself whole keeps what it read; the first such place is noted and
    // the walk goes on.
    MethodStorageProblem damaged;
    auto note = [&](const MethodStorageProblem& problem, const QString& name) {
        if (damaged.failed())
            return;
        // A kind may fail without recording a problem. The read fault set then keeps the place
        // known and makes later calls return at the top, so the first place stays.
        damaged = problem;
        if (!damaged.failed())
            damaged.set(STG_E_READFAULT, {});
        damaged.prefix(name);
    };
    for (int slot = 0; slot < SlotCount; ++slot) {
        CManipParams* kind = Params[size_t(slot)].get();
        if (!kind || (slot == SlotDataSetCalculation && SkipDataSetCalculation))
            continue;
        const QString name = SlotStorageName(slot);
        const ComPtr<IStorage> storage = open(name);
        // This return replaces damage noted in earlier slots, and the kinds already read keep
        // their new content.
        if (!storage)
            return m_problem.set(STG_E_READFAULT, name, QStringLiteral("the storage is missing"));
        if (kind->ReadFromStorage(storage.get()) != S_OK)
            note(kind->LastProblem(), name);
    }
    const ComPtr<IStorage> names = open(kManipColumnNames);
    if (!names)
        return m_problem.set(STG_E_READFAULT, kManipColumnNames, QStringLiteral("the storage is missing"));
    if (ColumnNames->ReadFromStorage(names.get()))
        note(ColumnNames->LastProblem(), kManipColumnNames);
    // Damage does not change the result: S_OK can come with a failed LastProblem, so callers must
    // look at both.
    m_problem = damaged;
    return S_OK;
}

// The returned reference is to the member, which the next call clears and refills.
const std::vector<CHistoryData>& CManipData::CollectHistory()
{
    History.clear();
    for (const auto& kind : Params)
        if (kind)
            kind->CollectHistory(History);
    return History;
}

int CManipData::SetSourceColumns(const CWLData* wavelengths)
{
    if (!wavelengths)
        return 0;
    const QStringList names = LiveEntryNames(wavelengths->Entries);
    // Kinds whose SourceColumnList answers null are passed over. The others each get their own
    // copy of the names, so a later change of the wavelengths needs another call.
    for (const auto& kind : Params)
        if (QStringList* list = kind ? kind->SourceColumnList() : nullptr)
            *list = names;
    return int(names.size());
}

} // namespace Photometric

// Fuzz entry point of the enzyme analysis control's storage: the bytes are opened as the control's
// storage (its property stream and the sub-storages "Michaelis-Menten", "Inhibitor" and "Hill",
// each a table's "Contents" and data sets) and loaded into a new control. A load either fails or
// leaves at most one data set per sub-storage of its table; no single allocation outgrows what
// the bytes can describe; and what loaded saves and loads again into another control to the same
// tables, transforms, data sets and rows.
// The seed: ORVEXA_FUZZ_WRITE_SEED=<file> enzymecontrol_fuzz_replay <any folder> 0 writes a control
// with data sets in all three tables there.
#include "EnzymeFuzzSupport.h"

#include "Spectro/KineticsComponents/EnzymeFit/MmCtrl.h"
#include "Testing/FuzzHost.h"

using namespace EnzymeFit;

namespace {

const char* const kEntry = "enzyme control fuzz";

void registerClasses()
{
    static const bool registered = [] {
        DWORD cookie = 0;
        return SUCCEEDED(TevGrid::RegisterGridClass<CMmData>(CLSID_MmData, &cookie)) &&
               SUCCEEDED(TevGrid::RegisterGridClass<CMmGds>(CLSID_MmGds, &cookie)) &&
               SUCCEEDED(TevGrid::RegisterGridClass<CHillGds>(CLSID_HillGds, &cookie)) &&
               SUCCEEDED(TevGrid::RegisterGridClass<CInhGds>(CLSID_InhGds, &cookie));
    }();
    if (!registered)
        Testing::fuzzFinding(kEntry, "the row and data-set classes cannot be registered", QString());
}

ComPtr<IPersistStorage> persistOf(CMmCtrl* control)
{
    ComPtr<IPersistStorage> persist;
    control->QueryInterface(IPersistStorage::iid, persist.putVoid());
    return persist;
}

// The tables (a stored active table outside 0 to 2 leaves none active, which saves as -1 and
// loads as table 0, so the active table is not compared).
QStringList describe(CMmCtrl& control)
{
    QStringList out;
    for (int i = 0; i < kTableCount; ++i)
        out << EnzymeFuzz::describe(*control.Table(i));
    return out;
}

void writeSeed(const QString& path)
{
    ComPtr<CMmCtrl> control(new CMmCtrl);
    const double s[] = {0.5, 1, 2, 4, 8}, v[] = {2.1, 3.2, 5.1, 6.5, 8.1};
    control->CreateData(MmTableIndex, QStringLiteral("A"), nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
    for (int i = 0; i < 5; ++i)
        control->AddActivityData(MmTableIndex, QStringLiteral("A"), QStringLiteral("r%1").arg(i + 1), s[i], 0,
                                 v[i], 1);
    LONG valid[4] = {};
    double vmax[4] = {}, km[4] = {}, k0[4] = {}, k1[4] = {}, r2[4] = {};
    control->GetMmOutput(MmTableIndex, QStringLiteral("A"), valid, vmax, km, k0, k1, r2);
    control->CreateData(InhTableIndex, QStringLiteral("I"), valid, vmax, km, k0, k1, r2);
    control->SetCommonConcentration(QStringLiteral("I"), 2);
    control->AddActivityData(InhTableIndex, QStringLiteral("I"), QStringLiteral("i1"), 0, 1, 4.3, 1);
    control->CreateData(HillTableIndex, QStringLiteral("H"), valid, vmax, km, k0, k1, r2);
    control->AddActivityData(HillTableIndex, QStringLiteral("H"), QStringLiteral("h1"), 1, 0, 2.1, 2);
    control->SetActiveTable(InhTableIndex);
    Testing::writeStorageSeeds(
        kEntry, path, [&](IStorage* storage) { return persistOf(control.get())->Save(storage, TRUE); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Testing::fuzzApplication("enzymecontrol_fuzz");
    Testing::quietQtMessages();
    registerClasses();
    Testing::writeSeedOnRequest(writeSeed);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ComPtr<IStorage> storage = Testing::fuzzCompoundFile(bytes);
    if (!storage)
        return 0;
    ComPtr<CMmCtrl> control(new CMmCtrl);
    const HRESULT hr = Testing::boundedLoad(kEntry, size, 4, 1 << 16,
                                            [&] { return persistOf(control.get())->Load(storage.get()); });
    for (int i = 0; i < kTableCount; ++i) {
        ComPtr<IStorage> sub;
        const int held =
            SUCCEEDED(storage->OpenStorage(olestr(kTableStorageNames[i]), nullptr,
                                           STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.put()))
                ? EnzymeFuzz::subStorages(sub.get())
                : 0;
        if (control->Table(i)->GetDatasetCount() > held)
            Testing::fuzzFinding(kEntry, "more data sets than sub-storages", kTableStorageNames[i]);
    }
    if (FAILED(hr))
        return 0;
    ComPtr<IStorage> copy = Testing::memoryStorage();
    if (!copy || FAILED(persistOf(control.get())->Save(copy.get(), TRUE)))
        Testing::fuzzFinding(kEntry, "a loaded control cannot be saved", QString());
    ComPtr<CMmCtrl> again(new CMmCtrl);
    if (FAILED(persistOf(again.get())->Load(copy.get())))
        Testing::fuzzFinding(kEntry, "a saved control does not load", QString());
    if (describe(*again) != describe(*control))
        Testing::fuzzFinding(kEntry, "a control changed on its way back", describe(*control).join(u'\n'));
    return 0;
}

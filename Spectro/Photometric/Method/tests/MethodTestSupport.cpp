/*
 * Builds the fixtures the method tests start from and reads back what a method left in a storage.
 * One recursive walk turns a storage tree into a flat map keyed by path, so whole trees can be
 * compared as values, while a plain listing covers a single level. The filled method links its
 * parts by name: calibration, equation and criterion refer to wavelengths or to the equation made
 * in the same function, so renaming one entry means following its name through the others. The
 * test fixture registers its fake container last in set-up and revokes it first in tear-down.
 */
#include "Spectro/Photometric/Method/tests/MethodTestSupport.h"

#include "Platform/Locale/Locale.h"

namespace MethodTests {

namespace {

// Walks depth first and adds to one shared map. A failed EnumElements ends this level through
// ASSERT_TRUE, which returns from this call alone, so the caller goes on with what was collected.
void collect(IStorage* storage, const QString& prefix, QMap<QString, QByteArray>& out)
{
    ComPtr<IEnumSTATSTG> e;
    ASSERT_TRUE(SUCCEEDED(storage->EnumElements(0, nullptr, 0, e.put())));
    STATSTG st;
    ULONG fetched = 0;
    while (e->Next(1, &st, &fetched) == S_OK && fetched == 1) {
        // The name is taken into a QString before FreeStatName, since st carries an allocated name
        // that the next round overwrites.
        const QString name = statName(st);
        FreeStatName(st);
        // At the top the prefix is empty and the path is the bare name; one level down,
        // "Wavelengths" and "WL500.0" join to "Wavelengths/WL500.0".
        const QString path = prefix.isEmpty() ? name : prefix + u'/' + name;
        if (st.type == STGTY_STREAM)
            out[path] = Testing::streamBytes(storage, name);
        else if (ComPtr<IStorage> sub = subStorage(storage, name))
            collect(sub.get(), path, out);
    }
}

} // namespace

QMap<QString, QByteArray> streamsOf(IStorage* storage)
{
    QMap<QString, QByteArray> out;
    collect(storage, {}, out);
    return out;
}

// Unlike streamsOf, a failed enumeration gives an empty list and no test failure. Sorting frees
// comparisons from the storage's own order.
QStringList elementsOf(IStorage* storage)
{
    QStringList names;
    ComPtr<IEnumSTATSTG> e;
    if (FAILED(storage->EnumElements(0, nullptr, 0, e.put())))
        return names;
    STATSTG st;
    ULONG fetched = 0;
    while (e->Next(1, &st, &fetched) == S_OK && fetched == 1) {
        names << statName(st);
        FreeStatName(st);
    }
    names.sort();
    return names;
}

ComPtr<IStorage> subStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> sub;
    // Exclusive sharing is the mode IStorage demands for its child elements. Write access lets a
    // test pass the result to putStream as well.
    if (FAILED(parent->OpenStorage(olestr(name), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                   sub.put())))
        return {};
    return sub;
}

void putStream(IStorage* storage, const QString& name, const QByteArray& bytes)
{
    // ASSERT_EQ leaves just this helper; the calling test runs on unless it looks at
    // HasFatalFailure.
    ASSERT_EQ(WriteWholeStream(storage, name, bytes), S_OK) << qPrintable(name);
}

std::unique_ptr<CMethodsData> filledMethod()
{
    auto m = std::make_unique<CMethodsData>(1);
    m->StandardsAcquiredBy = 1;
    m->SamplesAcquiredBy = 0;
    m->SetCommonSetting(2);
    m->Locked = 1;
    m->AddHistory(QStringLiteral("WL500.0 created"), QStringLiteral("Ada"),
                  QStringLiteral("03/04/26  10:11:12"));
    m->AddHistory(QStringLiteral("FACTOR_1 created"), QString(), QStringLiteral("03/04/26  10:12:00"));
    for (const char* name : {"WL500.0", "Conc", "FACTOR_1"})
        m->GetColumnNames().Add(QString::fromLatin1(name));

    CCalibrationData& cal = m->Calibration();
    cal.ColumnName = QStringLiteral("Conc");
    cal.FormulaKind = 1;
    cal.WavelengthExpression = QStringLiteral("(WL500.0/WL600.0)");
    // These two names have to match the entries built below, where 500.0 formatted with one
    // decimal becomes WL500.0.
    cal.WavelengthNames = {QStringLiteral("WL500.0"), QStringLiteral("WL600.0")};
    cal.Order = 2;
    cal.K2 = 0.25;
    cal.SinglePointConcentration = 4.5;

    CWLData& wl = m->Wavelengths();
    wl.StdAcquireMode = 0;
    for (double nm : {500.0, 600.0}) {
        auto e = std::make_unique<CWLIndividualData>();
        e->Name = QStringLiteral("WL%1").arg(nm, 0, 'f', 1);
        e->TypeText = QStringLiteral("Point");
        e->Wavelength = nm;
        e->ReferenceCount = 1;
        e->SetLastChangeEntry(e->Name + QStringLiteral(" created"), {}, QStringLiteral("03/04/26  10:11:12"));
        wl.Entries.push_back(std::move(e));
    }
    auto range = std::make_unique<CWLIndividualData>();
    range->Name = QStringLiteral("R1");
    range->TypeText = QStringLiteral("Range");
    range->Kind = 1;
    range->RangeText = QStringLiteral("Area");
    range->RangeType = 4;
    wl.Entries.push_back(std::move(range));

    auto factor = std::make_unique<CFAIndividualData>();
    factor->Name = QStringLiteral("FACTOR_1");
    factor->Value = 2.5;
    m->Factors().Entries.push_back(std::move(factor));

    m->StandardsMeasurement().Repetitions = 3;
    m->StandardsMeasurement().StoredTexts = {QStringLiteral("a"), QStringLiteral("b")};
    m->SamplesMeasurement().RepeatEnabled = 1;
    m->SamplesMeasurement().RepeatTime = 30;
    m->SamplesMeasurement().RepeatTimeUnit = 1;
    m->SamplePreparations().Text = QStringLiteral("Dilute 1:10");
    m->Summary().Title = QStringLiteral("Nitrate");
    m->Summary().Comments = QStringLiteral("Lab 3");
    m->Summary().Created = TevUtil::CIntlDateTime(2026, 3, 4, 10, 11, 12);

    auto eq = std::make_unique<CEquIndividualData>();
    eq->Name = QStringLiteral("E1");
    eq->Formula = eq->EquationText = QStringLiteral("(WL500.0-WL600.0)");
    eq->Kind = CEquIndividualData::Difference;
    eq->Wavelength1Name = QStringLiteral("WL500.0");
    eq->Wavelength2Name = QStringLiteral("WL600.0");
    m->Equations().Entries.push_back(std::move(eq));

    auto pf = std::make_unique<CPFIndividualData>();
    pf->Name = QStringLiteral("PF_1");
    pf->Formula = QStringLiteral("(E1>1)");
    pf->Equation = QStringLiteral("E1>1");
    pf->PassText = QStringLiteral("Pass");
    pf->FailText = QStringLiteral("Fail");
    pf->ReferencedColumns = QStringList{QStringLiteral("E1")};
    m->PassFail().Entries.push_back(std::move(pf));
    return m;
}

void MethodTest::SetUp()
{
    TempEnvTest::SetUp();
    container = Testing::FakeContainer::create();
    store = Testing::FakeSecurityStore::create();
    store->fullName = QStringLiteral("Ada Lovelace");
    container->securityStore = store;
    container->securityEnable = 0;
    container->registeredName = QStringLiteral("Registered User");
    container->registeredCompany = QStringLiteral("Tessarin Labs");
    TEVRegisterContainerServices({container, {}, {}, {}});
}

void MethodTest::TearDown()
{
    TEVRevokeContainerServices();
    TempEnvTest::TearDown();
    // Has to follow the base teardown: a refresh before it would still read the test's own
    // registry settings.
    Platform::Locale::refreshUserLocale();
}

} // namespace MethodTests

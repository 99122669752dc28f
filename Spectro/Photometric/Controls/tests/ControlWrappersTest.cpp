// The wrappers on the real table and curve controls: each member reaches its control's member,
// the calibration record travels typed, and a control's state is copied whole.
#include "Spectro/Photometric/Controls/ControlState.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Storage/Storage.h"
#include "Testing/ControlRegistration.h"
#include "Testing/StorageHelpers.h"
#include "Testing/TestEnvironment.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace Photometric;
using Platform::Com::Variant;

// Builds a zero-based, one-dimensional array of VT_R8 in a Variant, the form in which the curve
// takes its readings.
Variant doubles(std::initializer_list<double> values)
{
    Variant v;
    v.vt = VT_ARRAY | VT_R8;
    v.parray = SafeArrayCreateVector(VT_R8, 0, ULONG(values.size()));
    LONG i = 0;
    for (double value : values) {
        // The element is copied into the array, so passing the address of the loop variable is
        // enough.
        SafeArrayPutElement(v.parray, &i, &value);
        ++i;
    }
    return v;
}

// The three table libraries registered in the test's registry; a window to hold the controls.
class TableControlsTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        // The base comes first, so that the libraries register in the environment it sets up. A
        // failed registration ends SetUp before the host is shown.
        TempEnvTest::SetUp();
        for (const char* library : {STANDARDGRID_LIBRARY, UNKNOWNGRID_LIBRARY, SEPGRID_LIBRARY})
            ASSERT_TRUE(Testing::loadAndRegister(library));
        // The tables make their grids when they are first shown.
        host->resize(900, 700);
        host->show();
    }
    void TearDown() override
    {
        // The wrappers were given the host as parent and no test deletes them, so they go with it
        // here, while the test environment still stands.
        host.reset();
        TempEnvTest::TearDown();
    }

    // Creates a wrapper of the given class inside the host and starts its control on a fresh
    // storage. The checks are EXPECTs because a fatal gtest assertion needs a void function; a
    // wrapper whose creation failed is therefore still returned, and the caller meets a null
    // control.
    template <class W> W* make(UINT id)
    {
        auto* wrapper = new W(host.get());
        EXPECT_TRUE(
            wrapper->Create(QString(), Spectrum::kStyleVisible, QRect(0, 0, 400, 300), host.get(), id))
            << std::hex << wrapper->CreateResult();
        // A new control, as its host starts it: with a storage of its own.
        ComPtr<IPersistStorage> persist;
        // The control is null when Create failed, and then there is nothing to initialise.
        if (IUnknown* control = wrapper->GetControlUnknown();
            control && SUCCEEDED(control->QueryInterface(IPersistStorage::iid, persist.putVoid()))) {
            // InitNew hands the control a storage it may go on using, so the storage is kept in
            // the fixture rather than released at the end of this call.
            EXPECT_EQ(persist->InitNew(storages.emplace_back(Testing::memoryStorage()).get()), S_OK);
        }
        return wrapper;
    }

    TevUtil::ScopedRecordingMessages messages;
    // Declared before the host and so destroyed after it: the storages outlast the controls that
    // were started on them.
    std::vector<ComPtr<IStorage>> storages;

    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
};

TEST_F(TableControlsTest, TheSepTablesMembersAreReachedByItsOwnIds)
{
    CSepGrid* sep = make<CSepGrid>(IDC_SEP_TABLE);
    ASSERT_EQ(sep->AddRow(QStringLiteral("S1")), S_OK);
    // The column name is asked from the table and then used as the key, so the test does not
    // depend on its wording.
    const QString lab = sep->GetLabConcColName();
    ASSERT_FALSE(lab.isEmpty());
    EXPECT_NE(lab, sep->GetPredictedConcColName());
    // AddData is member 17 of the SEP table (0x10005 would reach nothing there).
    EXPECT_EQ(sep->dispIds().addData, 17);
    // Writing names the column first and the sample second; reading with GetData or the link's
    // cell members takes the sample first.
    ASSERT_EQ(sep->AddData(lab, QStringLiteral("S1"), Variant::fromDouble(2.5)), S_OK);
    const Variant cell = sep->GetData(QStringLiteral("S1"), lab);
    ASSERT_EQ(cell.vt, VT_R8);
    EXPECT_EQ(cell.dblVal, 2.5);

    // The link answers the laboratory-concentration column for the concentration column.
    CTableLink link(sep);
    EXPECT_EQ(link.GetConcColName(), lab);
    double value = 0;
    EXPECT_TRUE(link.GetNumericCell(QStringLiteral("S1"), lab, value));
    EXPECT_EQ(value, 2.5);
    // A text cell is not a number.
    EXPECT_FALSE(link.GetNumericCell(QStringLiteral("S1"), link.GetSampleIDColName(), value));
    QString text;
    EXPECT_TRUE(link.GetStringCell(QStringLiteral("S1"), link.GetSampleIDColName(), text));
    EXPECT_EQ(text, QStringLiteral("S1"));
}

TEST_F(TableControlsTest, TextsComeBackAsTextsAndAnEmptyTextIsEmpty)
{
    struct Case {
        const char* what;
        std::function<CTableLink()> link;
    };
    CStandardGrid* standard = make<CStandardGrid>(IDC_STANDARD_TABLE);
    CUnknownGrid* sample = make<CUnknownGrid>(IDC_SAMPLE_TABLE);
    CSepGrid* sep = make<CSepGrid>(IDC_SEP_TABLE);
    // The same questions go to all three kinds of table while they have no rows, so the column
    // names must be there although the tables hold no samples.
    for (CTableLink link : {CTableLink(standard), CTableLink(sample), CTableLink(sep)}) {
        SCOPED_TRACE(link.GetKind());
        EXPECT_FALSE(link.GetSampleIDColName().isEmpty());
        EXPECT_FALSE(link.GetTypeColName().isEmpty());
        EXPECT_TRUE(link.GetNextSampleIDToRead().isEmpty()); // the table is not reading
        EXPECT_EQ(link.CountSamples(), 0);
        EXPECT_FALSE(link.HaveMeasuredData());
    }
    // For the standard table the link must pass on the wrapper's own concentration column, and the
    // next check makes sure that the two are not merely both empty.
    EXPECT_TRUE(standard->GetConcColName() == CTableLink(standard).GetConcColName());
    EXPECT_FALSE(CTableLink(standard).GetConcColName().isEmpty());
}

TEST_F(TableControlsTest, ACalibrationRecordHandedToTheSampleTableComesBackEqual)
{
    CUnknownGrid* sample = make<CUnknownGrid>(IDC_SAMPLE_TABLE);
    // The curve column bears the same name as the record that follows, "Calc1".
    ASSERT_EQ(sample->AddCurveColumn(QStringLiteral("Calc1"), TRUE, QString()), S_OK);
    PhotoTbl::CTableCalibrationData record;
    record.m_strName = QStringLiteral("Calc1");
    record.m_strUnits = QStringLiteral("mg/l");
    record.m_nCalibrationType = 0;
    record.m_strExpression = QStringLiteral("WL1");
    record.m_nCurveAxis = 1;
    record.m_nCurveOrder = 2;
    record.m_dKFactor0 = 0.25;
    record.m_dKFactor1 = 1.5;
    record.m_dEstimatedSolution = 3.0;
    record.m_standardNames = QStringList{QStringLiteral("Std1"), QStringLiteral("Std2")};
    EXPECT_EQ(sample->AddCalcCurveParams(record), S_OK);
    const std::optional<PhotoTbl::CTableCalibrationData> back = sample->GetCalcCurveParams();
    ASSERT_TRUE(back);
    PhotoTbl::CHistoryItemList changes;
    // ListChanges puts the differences between the two records in the list, so an empty list means
    // they agree. The direct checks after it keep the test from resting on ListChanges alone.
    back->ListChanges(record, changes);
    EXPECT_EQ(changes.GetCount(), 0);
    EXPECT_EQ(back->m_strName, record.m_strName);
    EXPECT_EQ(back->m_dKFactor1, 1.5);
    EXPECT_EQ(back->m_nCurveOrder, 2);

    // A wrapper over something that is not a table has no typed face.
    CUnknownGrid none;
    EXPECT_EQ(none.AddCalcCurveParams(record), SCODE(E_NOINTERFACE));
    EXPECT_FALSE(none.GetCalcCurveParams());
}

TEST_F(TableControlsTest, AControlThatIsNotInstalledIsNotCreated)
{
    // SetUp registers the three table libraries and not the curve's, and the test depends on that:
    // the class is not found, and Create keeps the reason in CreateResult.
    CCurveView curve;
    EXPECT_FALSE(curve.Create(QString(), Spectrum::kStyleVisible, QRect(0, 0, 100, 100), host.get(),
                              IDC_CALIBRATION_CURVE));
    EXPECT_EQ(curve.CreateResult(), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(curve.GetControlUnknown(), nullptr);
    EXPECT_EQ(curve.Replot(), E_FAIL); // no control: the call fails
}

TEST_F(TableControlsTest, TheCurveTakesItsSettingsAndLineAttributes)
{
    // The curve library is loaded here and not in SetUp, because the test before this one needs it
    // unregistered.
    ASSERT_TRUE(Testing::loadAndRegister(CURVEVIEW_LIBRARY));
    CCurveView* curve = make<CCurveView>(IDC_CALIBRATION_CURVE);
    curve->SetOrder(2);
    EXPECT_EQ(curve->GetOrder(), 2);
    ASSERT_EQ(curve->CreateReferenceDataSet(QStringLiteral("Sample 1"), 1, 0x0000FF, 2, 3), S_OK);
    EXPECT_TRUE(curve->DoesReferenceDataSetExist(QStringLiteral("Sample 1")));
    EXPECT_FALSE(curve->DoesReferenceDataSetExist(QStringLiteral("Sample 2")));
    QStringList names;
    ASSERT_EQ(curve->GetReferenceLineNames(&names), S_OK);
    EXPECT_EQ(names, QStringList{QStringLiteral("Sample 1")});
    // A line is drawn (and has attributes) once it holds readings.
    const Variant x = doubles({0.1, 0.2}), y = doubles({1.0, 2.0}), none;
    ASSERT_EQ(curve->AddReferenceData(QStringLiteral("Sample 1"), x, y, none, none), S_OK);
    ASSERT_EQ(curve->SetPlotDataAttributes(QStringLiteral("Sample 1"), 0x00FF00, 1, 2, 4, 0x0000FF), S_OK);
    LONG colour = 0, type = 0, width = 0, annotation = 0, annotationColour = 0;
    ASSERT_EQ(curve->GetPlotDataAttributes(QStringLiteral("Sample 1"), &colour, &type, &width, &annotation,
                                           &annotationColour),
              S_OK);
    // The line was created with other arguments, and 0x00FF00 is given only to
    // SetPlotDataAttributes, so this value shows that the later call took effect.
    EXPECT_EQ(colour, 0x00FF00);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(annotation, 4);
}

// All elements of a storage: name and bytes of each stream, storages by their names.
void listStorage(IStorage* storage, const QString& prefix, std::map<QString, QByteArray>& out)
{
    // Walks the storage depth first and enters each element under its full path, such as "Table
    // Configuration/Data". A failed assertion leaves only the current level, and the caller
    // carries on with what was listed.
    ComPtr<IEnumSTATSTG> elements;
    ASSERT_EQ(storage->EnumElements(0, nullptr, 0, elements.put()), S_OK);
    STATSTG stat;
    ULONG fetched = 0;
    while (elements->Next(1, &stat, &fetched) == S_OK && fetched == 1) {
        // The enumerator allocates the name and the caller must free it, so it is copied into a
        // QString before CoTaskMemFree.
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(stat.pwcsName));
        CoTaskMemFree(stat.pwcsName);
        if (stat.type == STGTY_STORAGE) {
            ComPtr<IStorage> child;
            // Structured storage opens child storages only with exclusive sharing; another share
            // mode would be refused.
            ASSERT_EQ(storage->OpenStorage(reinterpret_cast<LPCOLESTR>(name.utf16()), nullptr,
                                           STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, child.put()),
                      S_OK);
            // The storage gets an entry of its own, with a trailing slash and no bytes, so that an
            // empty storage still counts in a comparison.
            out[prefix + name + QLatin1Char('/')] = {};
            listStorage(child.get(), prefix + name + QLatin1Char('/'), out);
        } else {
            out[prefix + name] = Testing::streamBytes(storage, name);
        }
    }
}

// Saves the control into a new memory storage and returns its elements as a map, so two states
// compare by name whatever order they were written in. When the control cannot be saved this way
// the map is empty.
std::map<QString, QByteArray> savedState(IUnknown* control)
{
    std::map<QString, QByteArray> out;
    ComPtr<IPersistStorage> persist;
    const ComPtr<IStorage> storage = Testing::memoryStorage();
    EXPECT_EQ(control->QueryInterface(IPersistStorage::iid, persist.putVoid()), S_OK);
    if (!persist || !storage)
        return out;
    // FALSE says that this is not the storage the control was loaded from, so it must write
    // everything and not just its changes.
    EXPECT_EQ(persist->Save(storage.get(), FALSE), S_OK);
    // After Save an object may not write to its storage until SaveCompleted; null lets it go on
    // with the storage it already had.
    persist->SaveCompleted(nullptr);
    listStorage(storage.get(), QString(), out);
    return out;
}

TEST_F(TableControlsTest, ATableCopiedIntoAnEmptyOneSavesToTheSameBytes)
{
    CStandardGrid* source = make<CStandardGrid>(IDC_STANDARD_TABLE);
    CStandardGrid* target = make<CStandardGrid>(IDC_STANDARD_TABLE + 100);
    for (const char* id : {"Std1", "Std2"})
        ASSERT_EQ(source->AddRow(QString::fromLatin1(id)), S_OK);
    ASSERT_EQ(source->AddData(source->GetConcColName(), QStringLiteral("Std2"), Variant::fromDouble(4.0)),
              S_OK);
    // The two states must differ before the copy, or their equality afterwards would prove
    // nothing.
    ASSERT_NE(savedState(source->GetControlUnknown()), savedState(target->GetControlUnknown()));

    EXPECT_TRUE(CopyControlData(source->GetControlUnknown(), target->GetControlUnknown()));
    const auto copied = savedState(target->GetControlUnknown()),
               original = savedState(source->GetControlUnknown());
    // Equal sizes, together with every original name being found in the copy, mean that both hold
    // the same elements. The configuration record is thus still counted, though its bytes are not
    // compared.
    ASSERT_EQ(copied.size(), original.size());
    for (const auto& [name, bytes] : original) {
        SCOPED_TRACE(name.toStdString());
        // The configuration record holds where each table's own view stands (its current cell).
        if (name == QStringLiteral("Table Configuration/Data"))
            continue;
        ASSERT_TRUE(copied.count(name));
        // Compared as hex text so that a mismatch prints readably.
        EXPECT_EQ(copied.at(name).toHex().toStdString(), bytes.toHex().toStdString());
    }
    // The copy must release whatever extent locks it takes on both controls; a count left above
    // zero would show one still held.
    for (CStandardGrid* table : {source, target})
        EXPECT_EQ(TevOcx::CTevOleControl::FromUnknown(table->GetControlUnknown())->extentLockCount(), 0);
    EXPECT_EQ(CTableLink(target).CountSamples(), 2);
}

// An object that is none of the suite's controls.
class PlainObject : public Platform::Com::ComObject<IPersistStorage> {
public:
    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = GUID_NULL;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT InitNew(IStorage*) override { return S_OK; }
    HRESULT Load(IStorage*) override
    {
        // Counted so that the test can tell whether a refused copy got as far as loading.
        ++loads;
        return S_OK;
    }
    HRESULT Save(IStorage*, BOOL) override { return S_OK; }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }
    int loads = 0;
};

TEST_F(TableControlsTest, ACopyIntoAnObjectThatIsNotASuiteControlIsRefusedAndLocksNothing)
{
    CStandardGrid* source = make<CStandardGrid>(IDC_STANDARD_TABLE);
    ComPtr<PlainObject> plain(new PlainObject);
    // Refused in each direction, as target and as source, and then with a null source. None of
    // these may call Load on the plain object or leave a lock on the real table.
    EXPECT_FALSE(CopyControlData(source->GetControlUnknown(), plain.get()));
    EXPECT_FALSE(CopyControlData(plain.get(), source->GetControlUnknown()));
    EXPECT_FALSE(CopyControlData(nullptr, source->GetControlUnknown()));
    EXPECT_EQ(plain->loads, 0);
    EXPECT_EQ(TevOcx::CTevOleControl::FromUnknown(source->GetControlUnknown())->extentLockCount(), 0);
}

} // namespace

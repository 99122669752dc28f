// Equation columns of the standards table and its save: which rows a formula computes, the
// settings the host hands an equation column, templates and unmeasured standards left out of the
// write, and a failed write that leaves the open table as it was.
#include "StandardGridTestSupport.h"

#include "Platform/Com/Automation.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"

#include <QSignalSpy>

using namespace StandardGrid;
using PhotoTbl::CColumnNode;
using PhotoTbl::CEquationColNode;
using PhotoTbl::CPhotoTblCtrl;
using PhotoTbl::CTableCalibrationData;
using StandardGridTest::Table;

namespace StandardGridStorageTesting {

using StandardGridTest::number;
using StandardGridTest::Stored::memoryStorage;

// The name of the wavelength column that the tests read into and that the equation formulas refer
// to as an operand.
const QString kA = QStringLiteral("A500");
const QString kE = QStringLiteral("E1");

// Puts one reading at 500 nm into A500 with a fixed type, time and date, so that two readings
// differ only in sample and value. The automation's result is handed back for the caller to assert
// as 0.
LONG read(Table& t, const QString& sample, double value)
{
    return t->Automation().AddInstrumentData(kA, sample, QStringLiteral("S"), number(500.0), number(value),
                                             QStringLiteral("10:00:00"), QStringLiteral("2026-12-14"));
}

// A calibration record tied to A500, the column the readings go into. Fields not set keep the
// record's own defaults.
CTableCalibrationData record(int type, double singleConc = 1.0)
{
    CTableCalibrationData r;
    r.m_strName = kA;
    r.m_nCalibrationType = type;
    r.m_dSinglePointConc = singleConc;
    return r;
}

// Everything a user could see of the table, and what the columns hold.
QStringList snapshot(Table& t)
{
    QStringList out;
    const auto* grid = t->Grid();
    out << QStringLiteral("rows %1 entry %2 current %3")
               .arg(grid->GetRowCount())
               .arg(grid->GetEntryRowCount())
               .arg(t->CurrentEntryRow());
    // Row 0 is taken along with the data rows, and the sample type is added because a changed type
    // need not alter a cell's text.
    for (TevGrid::ROWCOL r = 0; r <= grid->GetRowCount(); ++r) {
        QStringList row;
        for (TevGrid::ROWCOL c = 1; c <= grid->GetColCount(); ++c)
            row << grid->GetValueRowCol(r, c);
        out << row.join(QLatin1Char('|')) +
                   QStringLiteral(" type %1").arg(t->SampleRows().GetSampleIDType(short(r)));
    }
    // Deleted columns are listed too, with their flag, so a column marked deleted for a write and
    // not restored shows as a difference.
    for (int i = 0; i < t->Model().GetColumnListCount(); ++i) {
        CColumnNode* c = t->Model().GetColumnAt(i);
        out << QStringLiteral("%1 del %2 pos %3 cells %4")
                   .arg(c->m_strName)
                   .arg(c->m_bDeleted)
                   .arg(c->m_nTablePos)
                   .arg(c->GetUndeletedCellCount());
        // Cells are looked up by sample name, and a sample without a cell in the column adds no
        // line. Recording both positions catches rows that were moved for the write and not moved
        // back.
        QStringList ids;
        t->Model().GetSampleIdNames(ids);
        for (const QString& id : ids)
            if (const auto* cell = c->FindCell(id))
                out << QStringLiteral("  %1 at %2/%3")
                           .arg(id)
                           .arg(cell->m_nInitPos)
                           .arg(short(cell->m_nCurPos));
    }
    return out;
}

// Collects the first argument of each emission in order. It suits signals that carry at least one
// argument, such as HistoryUpdate.
QStringList texts(const QSignalSpy& spy)
{
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toString();
    return out;
}

// Std_1 reads 0.2, so (A500*2) shows 0.400, while Std_2 has no reading and stays empty. The
// placeholder text and an empty formula also leave the cell empty, yet the call still succeeds
// without a message. The unknowns table differs: its whole-column calculation returns FALSE for
// both and reports the placeholder.
TEST(StandardGridEquations, AFormulaComputesStandardsOnly)
{
    struct Case {
        const char* formula;
        const char* shown;
    } cases[] = {
        {"(A500*2)", "0.400"},
        {"Unknown Formula.", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        // Declared before the table, so it is destroyed after it and is still in place while the
        // table is torn down.
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(kA);
        ASSERT_EQ(t->Automation().AddEquationColumn(kE, TRUE, QString(), QString(), QString()), 0);
        ASSERT_EQ(t->Automation().AddEquationsColParams(kE, 0, QLatin1String(c.formula),
                                                        QLatin1String(c.formula), kA, QString(), QString(),
                                                        QString()),
                  0);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_2")), 0);
        ASSERT_EQ(read(t, QStringLiteral("Std_1"), 0.2), 0);
        // The lookup gives the base column type. The cast yields null both for a missing column
        // and for one of another class, so one assertion covers both.
        auto* column = dynamic_cast<CEquationColNode*>(t->Model().FindColumnByName(kE, FALSE));
        ASSERT_NE(column, nullptr);
        double value = 0.0;
        // The last argument asks for the result to be written, which is why the checks below read
        // the grid cells and not the returned value.
        EXPECT_TRUE(t->Equations().DoCustomEquation(column, value, TRUE));
        const int col = t->Model().GetColumnTblPos(kE);
        EXPECT_EQ(t.cellAt(1, col), QLatin1String(c.shown));
        EXPECT_TRUE(t.cellAt(2, col).isEmpty()) << "Std_2 has no reading yet";
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// Kind 6 keeps both formulas but drops the operands the host passes, while kind 0 stores the first
// operand, A500. Either way the typed formula is held beside the computed one, and the host hears
// of a single recalculation.
TEST(StandardGridEquations, TheKindDecidesWhatAColumnKeeps)
{
    struct Case {
        SHORT kind;
        const char* operand;
    } cases[] = {{6, ""}, {0, "A500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Table t;
        t.addWavelength(kA);
        ASSERT_EQ(t->Automation().AddEquationColumn(kE, TRUE, QString(), QString(), QString()), 0);
        // The spy starts after the column is added, so that only signals from setting the
        // parameters are counted.
        QSignalSpy recalibrated(t.control, &CPhotoTblCtrl::RecalibratedTable);
        EXPECT_EQ(t->Automation().AddEquationsColParams(kE, c.kind, QStringLiteral("(A500)"),
                                                        QStringLiteral("A500"), kA, QStringLiteral("B"),
                                                        QStringLiteral("C"), QStringLiteral("+")),
                  0);
        const auto* column = dynamic_cast<const CEquationColNode*>(t->Model().FindColumnByName(kE, FALSE));
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->m_nEquationKind, c.kind);
        EXPECT_EQ(column->m_strFormula, QStringLiteral("(A500)"));
        EXPECT_EQ(column->m_strUnmodifiedFormula, QStringLiteral("A500"));
        EXPECT_EQ(column->m_operands[0], QLatin1String(c.operand));
        EXPECT_EQ(recalibrated.count(), 1);
    }
    // Settings for a column that does not exist are refused with 1, where success is 0.
    Table t;
    EXPECT_EQ(t->Automation().AddEquationsColParams(QStringLiteral("None"), 0, QStringLiteral("A500"),
                                                    QString(), QString(), QString(), QString(), QString()),
              1);
}

// Each case saves a filled table, compares it with its state before the save, then reads the
// storage into a second table to see which standards were written. A template with IDs keeps both
// standards under calibration type 0, but under type 1 Std_1 is left out and named in the history.
// A template without IDs stores no standards.
TEST(StandardGridStorage, ASaveLeavesTheOpenTableAsItWas)
{
    struct Case {
        const char* name;
        BOOL asTemplate;
        BOOL withIds;
        short repeats;
        int calibration;
        QStringList history;
        QStringList stored;
    } cases[] = {
        {"ordinary", FALSE, FALSE, 1, 0, {}, {"Std_1", "Std_2"}},
        {"template with IDs, repeats", TRUE, TRUE, 3, 0, {}, {"Std_1", "Std_2"}},
        {"template with IDs, single point", TRUE, TRUE, 1, 1, {"Standard - Not saved Std_1 Row"}, {"Std_2"}},
        {"template without rows", TRUE, FALSE, 1, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(kA);
        t->OwnAutomation().SetRepeatCount(c.repeats);
        t->Automation().AddCalcCurveParams(record(c.calibration));
        for (const char* id : {"Std_1", "Std_2"}) {
            ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
            // With three repeats a standard gets 0.10, 0.11 and 0.12, so the repeat rows and their
            // cells are part of the comparison too.
            for (short r = 0; r < c.repeats; ++r)
                ASSERT_EQ(read(t, QLatin1String(id), 0.1 + 0.01 * r), 0);
        }
        // Taken before the template flags are set, so that a change made by setting them would be
        // noticed as well as one made by the write.
        const QStringList before = snapshot(t);
        // Attached only after the rows and readings are in, so the history holds just the lines
        // that the save sends.
        QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
        t->Automation().SaveAsTemplate(c.asTemplate, c.withIds);
        ComPtr<IStorage> storage = memoryStorage();
        EXPECT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
        EXPECT_EQ(snapshot(t), before);
        EXPECT_EQ(texts(history), c.history);
        EXPECT_TRUE(messages.messages().isEmpty());
        // A fresh table is needed to judge the storage: the open one still holds both standards
        // whatever was written.
        Table back;
        ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
        QStringList stored;
        back->Model().GetSampleIdNames(stored);
        EXPECT_EQ(stored, c.stored);
    }
}

// A file written before the table kept the method's calibration with it holds the settings only in
// its curve column: the table read from it has them as its method's again.
TEST(StandardGridStorage, AnOlderFileWithoutTheCalibrationRecordGivesTheCurveColumnsSettings)
{
    Table t;
    t.addWavelength(kA);
    t->Automation().AddCalcCurveParams(record(0));
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    ASSERT_EQ(read(t, QStringLiteral("Std_1"), 0.1), 0);
    t->Model().Calibration() = CTableCalibrationData(); // as such a file left it: no record written
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
    Table back;
    ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
    // The table's own record was cleared before the save, so A500 can only have come back from the
    // record held by the curve column.
    EXPECT_EQ(back->Model().Calibration().m_strName, kA);
    EXPECT_EQ(back->Model().Calibration().m_nCalibrationType, 0);
}

// Std_2 and Std_3 have no readings. Answering No ends the save with E_ABORT and no history line;
// answering Yes saves and sends one line for each standard left out. In both cases there is one
// question and the open table stays unchanged.
TEST(StandardGridStorage, UnmeasuredStandardsAreLeftOutAfterAsking)
{
    struct Case {
        int answer;
        HRESULT result;
        QStringList history;
    } cases[] = {
        {IDNO, E_ABORT, {}},
        {IDYES, S_OK, {"Standard - Not saved Std_2 Row", "Standard - Not saved Std_3 Row"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(kA);
        for (const char* id : {"Std_1", "Std_2", "Std_3"})
            ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
        ASSERT_EQ(read(t, QStringLiteral("Std_1"), 0.1), 0);
        const QStringList before = snapshot(t);
        QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
        // The answer must be waiting before the save starts, because the question is asked and
        // answered inside SaveToStorage.
        messages.queueAnswer(c.answer);
        t->Automation().CheckForCompletedSamples(TRUE);
        ComPtr<IStorage> storage = memoryStorage();
        EXPECT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), c.result);
        ASSERT_EQ(messages.messages().size(), 1);
        // One question names all the unmeasured standards, joined by a dash, instead of asking
        // once for each.
        EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("Std_2 - Std_3")));
        EXPECT_EQ(texts(history), c.history);
        EXPECT_EQ(snapshot(t), before);
    }
}

// A factor column that runs out of memory while its data are written.
class OutOfMemoryColumn : public PhotoTbl::CFactorColNode {
public:
    // The column is pushed straight into the list and not added through automation, so it has to
    // bring its own type and name.
    OutOfMemoryColumn()
    {
        m_nColumnType = PhotoTbl::colFactor;
        m_strName = QStringLiteral("Scarce");
    }
    HRESULT WriteColDataToStg(IStorage*) override { throw std::bad_alloc(); }
};

// Makes Columns() public so that the test can put its own column into the list.
class ExposedTable : public CStandardGridCtrl {
public:
    using CPhotoTblCtrl::Columns;
};

// The failing column throws in the middle of a template save, after the table may already have
// been rearranged for the write. The save must turn the exception into STG_E_WRITEFAULT, report it
// once and put everything back.
TEST(StandardGridStorage, AFailedTemplateWriteLeavesTheTableAsItWas)
{
    TevUtil::ScopedRecordingMessages messages;
    // The table as the host holds it, with its column list in reach.
    Table t;
    // The control made by Table is replaced by the derived one. It is created, sized and given its
    // method name first, then the old reference is released and the new one takes its place in
    // t.control.
    auto* exposed = new ExposedTable;
    exposed->AddRef();
    exposed->resize(760, 300);
    ASSERT_EQ(exposed->OnCreate(), 0);
    exposed->Model().Calibration().m_strName = QStringLiteral("Method1");
    t.control->Release();
    t.control = exposed;
    // Columns and rows belong to the control, so they are added only after the exchange.
    t.addWavelength(kA);
    t->OwnAutomation().SetRepeatCount(2);
    for (const char* id : {"Std_1", "Std_2"}) {
        ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
        for (double v : {0.1, 0.2})
            ASSERT_EQ(read(t, QLatin1String(id), v), 0);
    }
    // The list owns the column from this point. It is added before the snapshot, so that its flags
    // and position are compared as well.
    exposed->Columns().push_back(std::make_unique<OutOfMemoryColumn>());
    const QStringList before = snapshot(t);
    t->Automation().SaveAsTemplate(TRUE, TRUE);
    ComPtr<IStorage> storage = memoryStorage();
    EXPECT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), STG_E_WRITEFAULT);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("StdCtl: WriteToStg()."));
    EXPECT_EQ(snapshot(t), before);
}

} // namespace StandardGridStorageTesting

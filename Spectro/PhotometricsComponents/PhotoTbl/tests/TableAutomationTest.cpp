// The host's side of a table: members called typed and by dispatch id, and the events they send.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "TestTable.h"

#include <QSignalSpy>

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace PhotoTbl;
using PhotoTblTest::TestTable;
using Platform::Com::Variant;
using TevGrid::ROWCOL;

namespace TableAutomationTesting {

// A table that records what the host's calls reach and whether curve events could go out then.
class HostTable : public TestTable {
public:
    // Replaces the equations part that the base constructor set up. The part keeps a reference to
    // this table, which owns it and so outlives it.
    explicit HostTable(short kind) : TestTable(kind)
    {
        Parts().equations = std::make_unique<HostEquations>(*this);
    }
    // The calibration types of the records that got through to the derived table; empty means that
    // none did.
    std::vector<int> received;
    // One entry for each row recalculation, so its size also counts the passes since the table was
    // made.
    std::vector<BOOL> eventFlagDuringRecalc;

private:
    class HostEquations : public PhotoTblTest::TestEquations {
    public:
        explicit HostEquations(HostTable& table) : TestEquations(table, table.calls), m_host(table) {}
        BOOL SetCalibrationParameters(const CTableCalibrationData& record) override
        {
            m_host.received.push_back(record.m_nCalibrationType);
            return TRUE;
        }
        // Nothing is calculated here: only the event flag at the moment of the call is kept, since
        // it is set again before the host's call returns.
        void CalculateRowEquationCols(short, BOOL) override
        {
            m_host.eventFlagDuringRecalc.push_back(m_host.EntryState().GetEventFlag());
        }

    private:
        HostTable& m_host;
    };
};

// Holds one reference to the table for the length of a test. It must not be copied: both copies
// would release the same reference.
struct Held {
    // The reference is taken before OnCreate, so that one taken and dropped during creation is not
    // the last.
    explicit Held(short kind = tableUnknown) : t(new HostTable(kind))
    {
        t->AddRef();
        EXPECT_EQ(t->OnCreate(), 0);
    }
    ~Held() { t->Release(); }
    HostTable* operator->() const { return t; }
    HostTable* t;
};

// Calls a member by id; the arguments in their declared order.
HRESULT invoke(CPhotoTblCtrl& t, DISPID id, std::vector<Variant> args, Variant* result = nullptr)
{
    // DISPPARAMS wants the arguments last to first, so they are turned round here. The VARIANTs
    // are plain copies without ownership; the strings stay with `args`, which lives until Invoke
    // has returned.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
    return t.Invoke(id, DISPATCH_METHOD, &params, result);
}

Variant text(const QString& s)
{
    return Variant::fromString(s);
}

Variant real(double v)
{
    return Variant::fromDouble(v);
}

// Sets the type by hand, because the tests need a true VT_I2 and not the VT_I4 of a long.
Variant shortValue(SHORT v)
{
    Variant out;
    out.vt = VT_I2;
    out.iVal = v;
    return out;
}

QString cell(CPhotoTblCtrl& t, int row, const QString& column)
{
    return t.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(t.Model().GetColumnTblPos(column)));
}

// The cases build on each other in one row. Infinity and NaN are stored as DBL_MAX and shown as
// "*****", like the invalid marker itself. The sample is found in any case. An empty text, an
// unknown sample and an unknown column answer 1 and change nothing.
TEST(TableAutomation, AddDataWritesOneValue)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    const QString conc = t->Automation().GetConcColName();
    const QString comments = t->Automation().GetCommentsColName();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        QString column;
        QString sample;
        Variant data;
        LONG result;
        const char* shown; // null: the cell keeps what it had
        // The number handed to the table's entry for the edit. Data for the comments column
        // carries DBL_MAX here, even for the short 42, which is shown as text.
        double stored;
    } cases[] = {
        {"invalid marker", conc, QStringLiteral("S1"), real(DBL_MAX), 0, "*****", DBL_MAX},
        {"negative", conc, QStringLiteral("s1"), real(-2.5), 0, "-2.500", -2.5},
        {"infinite", conc, QStringLiteral("S1"), real(inf), 0, "*****", DBL_MAX},
        {"not a number", conc, QStringLiteral("S1"), real(nan), 0, "*****", DBL_MAX},
        {"short", comments, QStringLiteral("S1"), shortValue(42), 0, "42", DBL_MAX},
        {"text", comments, QStringLiteral("S1"), text(QStringLiteral("cloudy")), 0, "cloudy", DBL_MAX},
        {"empty text", comments, QStringLiteral("S1"), text(QString()), 1, nullptr, 0},
        {"long", comments, QStringLiteral("S1"), Variant::fromLong(7), 0, nullptr, 0},
        {"unknown sample", conc, QStringLiteral("S9"), real(1.0), 1, nullptr, 0},
        {"unknown column", QStringLiteral("Nope"), QStringLiteral("S1"), real(1.0), 1, nullptr, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The unknown column has no cell to compare, so the concentration cell is watched instead,
        // to show that the value did not land there.
        const QString before = cell(*t.t, 1, c.column == QLatin1String("Nope") ? conc : c.column);
        // Emptied for each case, so that exactly one edit, or none, belongs to this call.
        t->editValues.clear();
        Variant result;
        ASSERT_EQ(invoke(*t.t, DISPID_ADDDATA, {text(c.column), text(c.sample), c.data}, &result), S_OK);
        EXPECT_EQ(result.vt, VT_I4);
        EXPECT_EQ(result.lVal, c.result);
        if (c.shown) {
            EXPECT_EQ(cell(*t.t, 1, c.column), QString::fromLatin1(c.shown));
            ASSERT_EQ(t->editValues.size(), 1u);
            EXPECT_EQ(t->editValues[0], c.stored);
        } else {
            EXPECT_EQ(cell(*t.t, 1, c.column == QLatin1String("Nope") ? conc : c.column), before);
            EXPECT_TRUE(t->editValues.empty());
        }
    }
    EXPECT_FALSE(t->Automation().IsTableEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Only a concentration put into a table of unknown samples turns the event flag off while the row
// is recalculated. A comment there, or a concentration in a standards table, leaves it on.
TEST(TableAutomation, AConcentrationInAnUnknownSampleTableRecalculatesWithoutCurveEvents)
{
    TevUtil::ScopedRecordingMessages messages;
    struct Case {
        short kind;
        const char* column; // "conc" or "comments"
        BOOL flagDuringRecalc;
    } cases[] = {
        {tableUnknown, "conc", FALSE}, {tableUnknown, "comments", TRUE}, {tableStandards, "conc", TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.column);
        Held t(c.kind);
        t->AddSample(QStringLiteral("S1"), sampleUnknown);
        const QString column = QLatin1String(c.column) == QLatin1String("conc")
                                   ? t->Automation().GetConcColName()
                                   : t->Automation().GetCommentsColName();
        EXPECT_EQ(t->Automation().AddData(column, QStringLiteral("S1"), real(1.5)), 0);
        // This counts from the table's creation, so it also relies on AddSample recalculating no
        // row by itself.
        ASSERT_EQ(t->eventFlagDuringRecalc.size(), 1u);
        EXPECT_EQ(t->eventFlagDuringRecalc[0], c.flagDuringRecalc);
        EXPECT_TRUE(t->EntryState().GetEventFlag()); // set again at the end
    }
}

TEST(TableAutomation, APendingRecalculationHoldsBackTheRowRecalculationOnce)
{
    TevUtil::ScopedRecordingMessages messages;
    // A table with statistics columns; what a typed value recalculates and whether the mark stays.
    class StatisticsTable : public HostTable {
    public:
        // Exchanges the two parts that answer whether there are statistics columns and dependent
        // rows, so that a test can choose both answers.
        explicit StatisticsTable(short kind) : HostTable(kind)
        {
            Parts().sampleRows = std::make_unique<DependentRows>(*this);
            Parts().placement = std::make_unique<Statistics>(*this);
        }
        // Both answers are read when they are asked for, so they can be set after the table is
        // created and its sample added.
        BOOL statistics = FALSE;
        BOOL dependent = FALSE;

    private:
        class DependentRows : public CTableSampleRows {
        public:
            explicit DependentRows(StatisticsTable& table) : CTableSampleRows(table), m_table(table) {}
            BOOL HasDependentRows(const QString&) override { return m_table.dependent; }

        private:
            StatisticsTable& m_table;
        };
        struct Statistics : CTableColumnPlacement {
            explicit Statistics(StatisticsTable& table) : CTableColumnPlacement(table), m_stats(table) {}
            BOOL HasStatisticsColumns() override { return m_stats.statistics; }
            StatisticsTable& m_stats;
        };
    };
    // With statistics columns a pending mark uses up one recalculation: no row pass, no whole one,
    // and the mark is gone. Without the mark, dependent rows call for the whole table and
    // otherwise one row pass is enough. Without statistics columns the mark holds nothing back but
    // is still cleared. An unknown sample is refused before all this, so its mark stays.
    struct Case {
        const char* what;
        BOOL statistics, dependent, pending;
        const char* sample;
        size_t rowPasses;
        bool whole;
        BOOL pendingAfter;
    } cases[] = {
        {"statistics, pending", TRUE, TRUE, TRUE, "S1", 0, false, FALSE},
        {"statistics, dependent rows", TRUE, TRUE, FALSE, "S1", 0, true, FALSE},
        {"statistics, no dependent rows", TRUE, FALSE, FALSE, "S1", 1, false, FALSE},
        {"no statistics, pending", FALSE, TRUE, TRUE, "S1", 1, false, FALSE},
        {"unknown sample, pending", TRUE, FALSE, TRUE, "S9", 0, false, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Held makes a plain HostTable, so this derived one takes and drops its reference by hand.
        auto* table = new StatisticsTable(tableUnknown);
        table->AddRef();
        ASSERT_EQ(table->OnCreate(), 0);
        table->AddSample(QStringLiteral("S1"), sampleUnknown);
        table->statistics = c.statistics;
        table->dependent = c.dependent;
        table->EntryState().SetRecalculationPending(c.pending);
        // Creating the table and adding the sample may have logged calls; only those of AddData
        // are to be searched for "Recalculate".
        table->calls.clear();
        table->Automation().AddData(table->Automation().GetCommentsColName(), QString::fromLatin1(c.sample),
                                    text(QStringLiteral("x")));
        EXPECT_EQ(table->eventFlagDuringRecalc.size(), c.rowPasses);
        EXPECT_EQ(table->calls.contains(QStringLiteral("Recalculate")), c.whole);
        EXPECT_EQ(table->EntryState().IsRecalculationPending(), c.pendingAfter);
        table->Release();
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(TableAutomation, TheCalibrationRecordTravelsTypedOnly)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    // No curve column: nothing, typed or by id.
    EXPECT_FALSE(t->Automation().GetCalcCurveParams().has_value());
    // Starts with a 5, so that VT_EMPTY afterwards shows that the call really emptied the result.
    Variant result = Variant::fromLong(5);
    ASSERT_EQ(invoke(*t.t, DISPID_GETCALCCURVEPARAMS, {}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_EMPTY);

    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("A260"), QString()), 1);
    // The column's record gets type 5 and the table's own one type 2 further down, so the type
    // tells which of them was handed out.
    t->Equations().GetWavelengthColumn(QStringLiteral("A260"))->m_calibration.m_nCalibrationType = 5;
    // The column's record is found only through this name; without it the answer would still be
    // nothing.
    t->EntryState().SetCurveColumnName(QStringLiteral("A260"));
    const auto copy = t->Automation().GetCalcCurveParams();
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->m_nCalibrationType, 5);
    // The table's own record wins when it has one.
    t->Model().Calibration().m_nCalibrationType = 2;
    // The model's record counts only once this flag is set; filling it is not enough.
    t->EntryState().SetHasCalibrationRecord(TRUE);
    EXPECT_EQ(t->Automation().GetCalcCurveParams()->m_nCalibrationType, 2);
    // By id the record is neither handed out nor read from an address.
    ASSERT_EQ(invoke(*t.t, DISPID_GETCALCCURVEPARAMS, {}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_EMPTY);
    Variant address;
    // The address 0x10 belongs to no object, so a call that tried to read a record from it would
    // crash. The expected outcome is the answer 1 and no record received.
    address.vt = VT_BYREF | VT_R8;
    address.pdblVal = reinterpret_cast<double*>(std::uintptr_t(0x10));
    ASSERT_EQ(invoke(*t.t, DISPID_ADDCALCCURVEPARAMS, {address}, &result), S_OK);
    EXPECT_EQ(result.lVal, 1);
    address.vt = VT_EMPTY; // nothing to free
    EXPECT_TRUE(t->received.empty());
    // Typed, the derived table takes it.
    CTableCalibrationData record;
    record.m_nCalibrationType = 3;
    EXPECT_EQ(t->Automation().AddCalcCurveParams(record), 0);
    EXPECT_EQ(t->received, std::vector<int>{3});
}

TEST(TableAutomation, ColumnNamesFromTheGridLeaveHiddenColumnsEmpty)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("A260"), QString()), 1);
    ASSERT_EQ(t->Automation().ShowColumn(QStringLiteral("A260"), FALSE), 0);
    // Table positions count from 1 and the list of names from 0, hence the "- 1" below.
    const short hidden = t->Model().GetColumnTblPos(QStringLiteral("A260"));
    Variant result;
    ASSERT_EQ(invoke(*t.t, DISPID_GETALLCOLNAMES, {Variant::fromBool(true)}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_ARRAY | VT_BSTR);
    const QStringList fromGrid = Platform::Com::ReadBstrVector(&result);
    // A hidden column keeps its element, as an empty text, so a place in the list still matches a
    // table position.
    ASSERT_EQ(fromGrid.size(), t->Model().GetColumnListCount());
    EXPECT_EQ(fromGrid[hidden - 1], QString());
    EXPECT_EQ(fromGrid[t->Model().GetColumnTblPos(t->Automation().GetSampleIDColName()) - 1],
              t->Automation().GetSampleIDColName());
    const Variant ordered = t->Automation().GetAllColNames(FALSE);
    const QStringList inOrder = Platform::Com::ReadBstrVector(&ordered);
    // The other order, asked for with FALSE, names the hidden column as well.
    EXPECT_TRUE(inOrder.contains(QStringLiteral("A260")));
    // A deleted column keeps its element, empty, at the end.
    ASSERT_EQ(t->Automation().DeleteColumn(QStringLiteral("A260")), 0);
    EXPECT_EQ(t->Automation().DeleteColumn(QStringLiteral("A260")), 1);
    const Variant remaining = t->Automation().GetAllColNames(FALSE);
    const QStringList afterDelete = Platform::Com::ReadBstrVector(&remaining);
    // The column list still counts the deleted column, and the array of names stays as long as
    // that list.
    ASSERT_EQ(afterDelete.size(), t->Model().GetColumnListCount());
    EXPECT_FALSE(afterDelete.contains(QStringLiteral("A260")));
    EXPECT_EQ(afterDelete.last(), QString());
}

TEST(TableAutomation, SettingsThatIgnoreTheirArgument)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    for (BOOL argument : {TRUE, FALSE}) {
        // Set again for each argument, so that both TRUE and FALSE can be seen to turn it off.
        t->EntryState().SetGLPConfigured(TRUE);
        EXPECT_EQ(t->Automation().SetGLPMode(argument), 0);
        EXPECT_FALSE(t->EntryState().IsGLPConfigured());
    }
    // The answer is the table's current repeat, whichever sample is named, even an empty or
    // unknown one.
    t->RepeatState().SetCurrentRepeat(2);
    for (const char* name : {"S1", "", "whatever"}) {
        Variant result;
        ASSERT_EQ(invoke(*t.t, DISPID_GETCURRENTSAMPLEREPEATPOS, {text(QString::fromLatin1(name))}, &result),
                  S_OK);
        EXPECT_EQ(result.vt, VT_I2);
        EXPECT_EQ(result.iVal, 2) << name;
    }
    Variant result;
    ASSERT_EQ(invoke(*t.t, DISPID_ADDMENUITEM, {text(QStringLiteral("x"))}, &result), S_OK);
    // The dispatch itself succeeds with S_OK; that the member does nothing is told only in its own
    // result.
    EXPECT_EQ(result.lVal, kScodeNotImplemented);
    ASSERT_EQ(invoke(*t.t, DISPID_SHOWALLROWS, {Variant::fromBool(true)}, &result), S_OK);
    EXPECT_EQ(result.lVal, kScodeNotImplemented);
}

TEST(TableAutomation, AddRowRefusesKnownIdsAndWaitsOutTheHold)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    QSignalSpy modified(t.t, &CPhotoTblCtrl::ModifiedTable);
    EXPECT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
    EXPECT_EQ(t->Grid()->GetValueRowCol(1, 1), QStringLiteral("S1"));
    EXPECT_EQ(modified.count(), 1);
    // The order matters for S2: it is refused during the hold and accepted right after, so the
    // refused call cannot have left the ID behind. "s1" is refused because known IDs are compared
    // without regard to case.
    struct Case {
        const char* id;
        bool hold;
        LONG result;
    } cases[] = {{"", false, 1}, {"S1", false, 1}, {"s1", false, 1}, {"S2", true, 1}, {"S2", false, 0}};
    for (const Case& c : cases) {
        t->SetTakeOverHold(c.hold);
        EXPECT_EQ(t->Automation().AddRow(QString::fromLatin1(c.id)), c.result) << c.id << c.hold;
    }
    EXPECT_EQ(t->Grid()->GetValueRowCol(2, 1), QStringLiteral("S2"));
    // Row 3 is empty, so none of the refused calls added a row.
    EXPECT_EQ(t->Grid()->GetValueRowCol(3, 1), QString());
}

// A wavelength column is not made twice under one name (the method applied again, a file's columns
// and its method): the name in use, in any case and of any column, is refused; a deleted column's
// name may be taken again.
TEST(TableAutomation, AWavelengthColumnIsNotMadeTwiceUnderOneName)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    ASSERT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("WL500"), TRUE, QString()), 0);
    ASSERT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("WL600"), TRUE, QString()), 0);
    ASSERT_EQ(t->Automation().DeleteColumn(QStringLiteral("WL600")), 0);
    // WL500 is in use and refused in either spelling, the concentration column's name is taken as
    // well, and WL600 is free again because its column was deleted above.
    const struct {
        QString name;
        LONG result;
    } cases[] = {{QStringLiteral("WL500"), 1},
                 {QStringLiteral("wl500"), 1},
                 {t->Automation().GetConcColName(), 1},
                 {QStringLiteral("WL600"), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(t->Automation().AddWavelengthColumn(c.name, TRUE, QString()), c.result)
            << c.name.toStdString();
    QStringList names;
    // Deleted columns stay in the model's list, so they are skipped here. Otherwise the old WL600
    // would be counted beside the new one.
    for (int i = 0; i < t->Model().GetColumnListCount(); ++i)
        if (const CColumnNode* column = t->Model().GetColumnAt(i); !column->m_bDeleted)
            names << column->m_strName;
    EXPECT_EQ(names.filter(QStringLiteral("WL"), Qt::CaseInsensitive),
              (QStringList{QStringLiteral("WL500"), QStringLiteral("WL600")}));
    EXPECT_EQ(names.count(t->Automation().GetConcColName()), 1);
}

TEST(TableAutomation, WavelengthSettingsByIdWithTheirEvent)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    ASSERT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("A260"), TRUE, QStringLiteral("DNA")), 0);
    // A name a stream cannot carry, or one without room for the modified data, makes no column.
    EXPECT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("a/b"), TRUE, QString()), 1);
    EXPECT_EQ(t->Automation().AddWavelengthColumn(QString(23, QLatin1Char('w')), TRUE, QString()), 1);
    // Connected only after the column was made, so that it counts just the event of the settings
    // call.
    QSignalSpy added(t.t, &CPhotoTblCtrl::AddedWavelengthCol);
    Variant result;
    ASSERT_EQ(invoke(*t.t, DISPID_ADDWAVELENGTHCOLPARAMS,
                     {text(QStringLiteral("a260")), shortValue(1), shortValue(2), real(260.0), real(280.0)},
                     &result),
              S_OK);
    EXPECT_EQ(result.lVal, 0);
    ASSERT_EQ(added.count(), 1);
    // The column is found without regard to case, but the event carries the name as the caller
    // wrote it.
    EXPECT_EQ(added[0][0].toString(), QStringLiteral("a260"));
    LONG type = 0, range = 0;
    double start = 0, end = 0;
    // The out arguments are references to the local variables above, typed VT_I4 for type and
    // range and VT_R8 for the two limits. The settings call takes the first two as shorts.
    Variant refs[4];
    refs[0].vt = refs[1].vt = VT_BYREF | VT_I4;
    refs[0].plVal = &type;
    refs[1].plVal = &range;
    refs[2].vt = refs[3].vt = VT_BYREF | VT_R8;
    refs[2].pdblVal = &start;
    refs[3].pdblVal = &end;
    ASSERT_EQ(invoke(*t.t, DISPID_GETWAVELENGTHCOLPARAMS,
                     {text(QStringLiteral("A260")), refs[0], refs[1], refs[2], refs[3]}, &result),
              S_OK);
    EXPECT_EQ(result.lVal, 0);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(range, 2);
    EXPECT_EQ(start, 260.0);
    EXPECT_EQ(end, 280.0);
    // The variants only point at local variables and own nothing, so they are emptied before they
    // are destroyed.
    for (Variant& r : refs)
        r.vt = VT_EMPTY;
    // Not a wavelength column.
    EXPECT_EQ(t->Automation().AddWavelengthColParams(t->Automation().GetConcColName(), 1, 1, 1, 1), 1);
    // The refused call sent no event.
    EXPECT_EQ(added.count(), 1);
}

// Walks the block of ids without a gap, so a member left out or one added in the unused place is
// noticed. The block has 71 places, one of them unused, which gives the 70 members.
TEST(TableAutomation, EveryMemberOfTheBlockAnswersByIdAndName)
{
    const auto& table = CPhotoTblCtrl::dispatchTable();
    int members = 0;
    for (DISPID id = DISPID_MAINT1METHOD; id <= DISPID_DONTSERIALIZEFONT; ++id) {
        // 0x10031 is the one unused place of the block.
        EXPECT_EQ(table.contains(id), id != 0x10031) << std::hex << id;
        members += table.contains(id);
    }
    EXPECT_EQ(members, 70);
    struct Name {
        const char16_t* name;
        DISPID id;
    } names[] = {{u"AddData", DISPID_ADDDATA},
                 {u"validatecolumnname", DISPID_VALIDATECOLUMNNAME},
                 {u"GetSampleIds", DISPID_GETSAMPLEIDS},
                 {u"DontSerializeFont", DISPID_DONTSERIALIZEFONT}};
    for (const Name& n : names) {
        // The literals are read as OLECHAR, so both character types must be 16 bits wide. The name
        // in small letters shows that names are found in any case.
        const OLECHAR* list[] = {reinterpret_cast<const OLECHAR*>(n.name)};
        DISPID id = 0;
        EXPECT_EQ(table.GetIDsOfNames(list, 1, &id), S_OK);
        EXPECT_EQ(id, n.id);
    }
}

TEST(TableAutomation, NamesAndEquationsCheckedById)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("A"), QString()), 1);
    // Each refusal has a code of its own: one for "Log10", one for the name of the column made
    // above and one for "a/b". The codes are cast because they do not fit a positive LONG.
    struct Case {
        const char* name;
        LONG result;
    } cases[] = {{"Log10", LONG(0x80040202)}, {"A", LONG(0x80040200)}, {"a/b", LONG(0x80040201)}, {"B", 0}};
    for (const Case& c : cases) {
        Variant result;
        ASSERT_EQ(invoke(*t.t, DISPID_VALIDATECOLUMNNAME, {text(QString::fromLatin1(c.name))}, &result),
                  S_OK);
        EXPECT_EQ(result.lVal, c.result) << c.name;
    }
    // The rebuilt equation comes back through the caller's string.
    Platform::Com::BStr rebuilt(QStringLiteral("old"));
    Variant out;
    out.vt = VT_BYREF | VT_BSTR;
    out.pbstrVal = rebuilt.put();
    *out.pbstrVal = SysAllocQString(QStringLiteral("old"));
    Variant result;
    ASSERT_EQ(invoke(*t.t, DISPID_VALIDATEEQUATION, {text(QStringLiteral("A*2")), out}, &result), S_OK);
    // The string belongs to `rebuilt`; emptying the variant keeps it from being touched when `out`
    // is destroyed.
    out.vt = VT_EMPTY;
    EXPECT_EQ(result.lVal, 0);
    EXPECT_EQ(rebuilt.toQString(), QStringLiteral("(A*2)"));
}

TEST(TableAutomation, HaveMeasurementFiresWhenTheFlagTurnsOn)
{
    Held t;
    QSignalSpy fired(t.t, &CPhotoTblCtrl::HaveMeasurement);
    // Only a change from off to on sends the event: the first and the last TRUE do, while the
    // repeated TRUE and the FALSE do not, which makes two.
    for (BOOL on : {TRUE, TRUE, FALSE, TRUE})
        t->SetHaveMeasurement(on);
    EXPECT_EQ(fired.count(), 2);
    EXPECT_TRUE(t->Automation().HaveMeasuredData());
}

} // namespace TableAutomationTesting

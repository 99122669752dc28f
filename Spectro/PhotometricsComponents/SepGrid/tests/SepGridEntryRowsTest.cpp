// Where a reading goes and where the set stands: the row a reading makes room for, the laboratory
// value that repeat rows follow, the events of a reading, and a saved table that, read back, goes
// on with the same sample and entry row as before the save.
#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"
#include "Spectro/PhotometricsComponents/SepGrid/tests/SepGridTestSupport.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <new>

using namespace SepGrid;
using namespace SepGridTest;
using Platform::Com::Variant;

namespace SepGridEntryRowsTesting {

void addReadingColumn(Table& t)
{
    ASSERT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
    auto* column = dynamic_cast<PhotoTbl::CWavelengthColNode*>(
        t->Model().FindColumnByName(QStringLiteral("A500"), FALSE));
    ASSERT_NE(column, nullptr);
    column->m_nRangeKind = 0; // a point column: the reading is the value
}

QStringList gridIds(Table& t)
{
    QStringList ids;
    for (TevGrid::ROWCOL r = 1; r <= t->Grid()->GetRowCount(); ++r)
        ids << t->View().SampleIdAtRow(int(r));
    return ids;
}

// Every cell a user sees, row by row.
std::string gridCells(Table& t)
{
    QStringList rows;
    for (TevGrid::ROWCOL r = 1; r <= t->Grid()->GetRowCount(); ++r) {
        QStringList row;
        for (TevGrid::ROWCOL c = 1; c <= t->Grid()->GetColCount(); ++c)
            row << t->Grid()->GetValueRowCol(r, c);
        rows << row.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n')).toStdString();
}

// Which cells of the rows read take no typing ('x') and which do ('.').
std::string lockedCells(Table& t)
{
    QStringList rows;
    for (TevGrid::ROWCOL r = 1; r <= TevGrid::ROWCOL(t->SepRows().CountCompletedRows()); ++r) {
        QString row;
        for (TevGrid::ROWCOL c = 1; c <= t->Grid()->GetColCount(); ++c)
            row += t->Grid()->ComposeStyleRowCol(r, c).GetReadOnly() ? u'x' : u'.';
        rows << row;
    }
    return rows.join(QLatin1Char('\n')).toStdString();
}

// Where the set stands, as the host and the user see it.
std::string entryState(Table& t)
{
    return QStringLiteral("next [%1] entry row %2 read %3 more rows %4 repeats [%5]")
        .arg(t->Automation().GetNextSampleIDToRead())
        .arg(t->CurrentEntryRow())
        .arg(t->SepRows().CountCompletedRows())
        .arg(t->SepRows().CanAddSampleRow())
        .arg(t->RepeatNames().join(QLatin1Char(',')))
        .toStdString();
}

// Reads whatever the table offers next until it offers nothing; the IDs read.
QStringList readToTheEnd(Table& t)
{
    QStringList read_;
    for (int guard = 0; guard < 40; ++guard) {
        const QString next = t->Automation().GetNextSampleIDToRead();
        if (next.isEmpty())
            break;
        read_ << next;
        EXPECT_EQ(readA500(t, next, 0.25 + 0.01 * guard), 0) << next.toStdString();
    }
    return read_;
}

// A table saved part of the way through its set reads back offering the same next sample and
// entry row, with the same cells, and the rest of the set is read as it would have been.
TEST(SepGridLoadedEntry, ASavedTableGoesOnWhereItStood)
{
    const struct {
        const char* what;
        bool readings; // a wavelength column takes the readings; else the host writes predictions
        short repeats;
        int reads;
    } cases[] = {
        {"empty set", true, 1, 0},
        {"one of three read", true, 1, 1},
        {"complete set", true, 1, 3},
        {"repeats: nothing read", true, 3, 0},
        {"repeats: first sample's first repeat", true, 3, 1},
        {"repeats: first sample's second repeat", true, 3, 2},
        {"repeats: first sample with its average", true, 3, 3},
        {"repeats: into the second sample", true, 3, 4},
        {"repeats: complete set", true, 3, 9},
        {"predictions only", false, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedTable source;
        Table& t = source.t;
        if (c.readings)
            addReadingColumn(t);
        t->SetSepSamplesCnt(3);
        t->SepAutomation().SetRepeatCount(c.repeats);
        t->SepAutomation().SetDefaultSampleIDName(QStringLiteral("S"));
        t->Automation().SetAutoFillSelected(TRUE);
        for (int k = 0; k < c.reads; ++k) {
            const QString next = t->Automation().GetNextSampleIDToRead();
            ASSERT_FALSE(next.isEmpty()) << "reading " << k;
            if (c.readings)
                ASSERT_EQ(readA500(t, next, 0.5 + 0.1 * k), 0);
            else
                ASSERT_EQ(t->Automation().AddData(t->SepAutomation().GetPredictedConcColName(), next,
                                                  Variant::fromDouble(1.5)),
                          0);
        }
        ComPtr<IStorage> storage = memoryStorage();
        ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);

        RecordedTable target;
        Table& loaded = target.t;
        ASSERT_EQ(loaded->Storage().ReadFromStg(storage.get()), S_OK);
        EXPECT_EQ(entryState(loaded), entryState(t));
        EXPECT_EQ(gridCells(loaded), gridCells(t));
        EXPECT_EQ(lockedCells(loaded), lockedCells(t));
        EXPECT_EQ(loaded->IsSepCalcComplete(), t->IsSepCalcComplete());

        if (c.readings) {
            const QStringList before = readToTheEnd(t);
            EXPECT_EQ(readToTheEnd(loaded).join(u' ').toStdString(), before.join(u' ').toStdString());
            EXPECT_EQ(gridIds(loaded).join(u' ').toStdString(), gridIds(t).join(u' ').toStdString());
            EXPECT_TRUE(loaded->IsSepCalcComplete());
        }
        EXPECT_TRUE(source.messages.messages().isEmpty());
        EXPECT_TRUE(target.messages.messages().isEmpty());
    }
}

// A template without IDs reads back as a new set: nothing measured, the first sample offered.
TEST(SepGridLoadedEntry, ATemplateStartsANewSet)
{
    RecordedTable source;
    Table& t = source.t;
    addReadingColumn(t);
    t->SepAutomation().SetDefaultSampleIDName(QStringLiteral("S"));
    t->Automation().SetAutoFillSelected(TRUE);
    ASSERT_EQ(readA500(t, t->Automation().GetNextSampleIDToRead(), 0.5), 0);
    ASSERT_TRUE(t->Automation().HaveMeasuredData());
    t->Automation().SaveAsTemplate(TRUE, FALSE);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);

    RecordedTable target;
    Table& loaded = target.t;
    ASSERT_EQ(loaded->Storage().ReadFromStg(storage.get()), S_OK);
    EXPECT_FALSE(loaded->Automation().HaveMeasuredData());
    EXPECT_EQ(loaded->SepRows().CountCompletedRows(), 0);
    EXPECT_EQ(loaded->CurrentEntryRow(), 0);
    EXPECT_TRUE(loaded->SepRows().CanAddSampleRow());
    EXPECT_EQ(loaded->TemplateMode(), -1);
}

// Samples listed before they are read: each repeat row makes room for itself below its sample,
// and the next sample moves down with the rows below.
TEST(SepGridEntryRows, RepeatRowsMakeRoomBelowTheirSample)
{
    RecordedTable r;
    Table& t = r.t;
    addReadingColumn(t);
    t->SetSepSamplesCnt(2);
    t->SepAutomation().SetRepeatCount(2);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("P")), 0);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Q")), 0);
    ASSERT_EQ(readA500(t, QStringLiteral("P"), 0.2), 0);
    EXPECT_EQ(t->SepRows().FindEntryRowForSample(QStringLiteral("P")), 2) << "the row of P-2 made room for";
    EXPECT_EQ(gridIds(t).mid(0, 3), (QStringList{"P", "", "Q"}));
    ASSERT_EQ(readA500(t, QStringLiteral("P"), 0.4), 0);
    EXPECT_EQ(gridIds(t).mid(0, 4), (QStringList{"P", "P-2", "P-Avg", "Q"}));
    ASSERT_EQ(readA500(t, QStringLiteral("Q"), 0.6), 0);
    ASSERT_EQ(readA500(t, QStringLiteral("Q"), 0.8), 0);
    EXPECT_EQ(gridIds(t), (QStringList{"P", "P-2", "P-Avg", "Q", "Q-2", "Q-Avg", "SepResult"}));
}

// Without repeats a listed sample's reading goes to its own row, an unlisted one to the grid's
// last (entry) row, which is never pushed down.
TEST(SepGridEntryRows, WithoutRepeatsTheSamplesOwnRowOrTheLastRow)
{
    RecordedTable r;
    Table& t = r.t;
    addReadingColumn(t);
    t->SetSepSamplesCnt(3);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("P")), 0);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Q")), 0);
    const QStringList before = gridIds(t);
    const short last = short(t->Grid()->GetRowCount());
    const struct {
        const char* id;
        short row;
    } cases[] = {{"P", 1}, {"q", 2}, {"R", last}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(t->SepRows().FindEntryRowForSample(QString::fromLatin1(c.id)), c.row);
        EXPECT_EQ(gridIds(t), before);
    }
}

// A sample's laboratory value, typed before its repeats are read, follows into its repeat and
// average rows; the average's difference is taken against it.
TEST(SepGridEntryRows, RepeatRowsFollowTheLaboratoryValueAbove)
{
    RecordedTable r;
    Table& t = r.t;
    addReadingColumn(t);
    t->SetSepSamplesCnt(1);
    t->SepAutomation().SetRepeatCount(3);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_1")), 0);
    ASSERT_EQ(t->Automation().AddData(t->SepAutomation().GetLabConcColName(), QStringLiteral("S_1"),
                                      Variant::fromDouble(2.5)),
              0);
    for (double v : {0.1, 0.2, 0.3})
        ASSERT_EQ(readA500(t, QStringLiteral("S_1"), v), 0);
    const short lab = t->Model().GetColumnTblPos(t->SepAutomation().GetLabConcColName());
    for (const char* id : {"S_1", "S_1-2", "S_1-3", "S_1-Avg"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(t.cellAt(t->Model().GetRowPosBySampleIdName(QString::fromLatin1(id)), lab),
                  QStringLiteral("2.500"));
    }
    ASSERT_EQ(t->Automation().AddData(t->SepAutomation().GetPredictedConcColName(), QStringLiteral("S_1-Avg"),
                                      Variant::fromDouble(3.0)),
              0);
    const QString difference = t.cellAt(t->Model().GetRowPosBySampleIdName(QStringLiteral("S_1-Avg")),
                                        t->Model().GetColumnTblPos(t->SepAutomation().GetDiffColName()));
    EXPECT_NEAR(std::abs(difference.toDouble()), 0.5, 1e-6) << difference.toStdString();
}

// A reading tells the host once (without repeats and without a curve column), with the row of the
// sample; an equation column of the reading is computed with its EquationData; with repeats the
// repeat rows leave the equation and the reports to the average row, which computes it from the
// mean.
TEST(SepGridEntryRows, AReadingsEventsAndEquations)
{
    for (short repeats : {short(1), short(2)}) {
        SCOPED_TRACE(repeats);
        RecordedTable r;
        Table& t = r.t;
        addReadingColumn(t);
        ASSERT_EQ(t->Placement().CreateColumn(PhotoTbl::colEquation, TRUE, QStringLiteral("E"), QString()),
                  1);
        ASSERT_TRUE(t->Equations().SetEquationParams(QStringLiteral("E"), 0, QStringLiteral("(A500*2)"),
                                                     QStringLiteral("(A500*2)"), QStringLiteral("A500"),
                                                     QString(), QString(), QStringLiteral("*")));
        t->SetSepSamplesCnt(2);
        t->SepAutomation().SetRepeatCount(repeats);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("P")), 0);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Q")), 0);
        QSignalSpy added(&*t, &PhotoTbl::CPhotoTblCtrl::AddedInstrumentData);
        QSignalSpy equations(&*t, &PhotoTbl::CPhotoTblCtrl::EquationData);
        for (int k = 0; k < repeats; ++k)
            ASSERT_EQ(readA500(t, QStringLiteral("Q"), 0.5), 0);
        const short e = t->Model().GetColumnTblPos(QStringLiteral("E"));
        if (repeats > 1) {
            // The repeat rows leave it to the average; the host hears of the average only.
            const short average = t->Model().GetRowPosBySampleIdName(QStringLiteral("Q-Avg"));
            EXPECT_EQ(t.cellAt(t->Model().GetRowPosBySampleIdName(QStringLiteral("Q")), e), QString());
            EXPECT_EQ(t.cellAt(t->Model().GetRowPosBySampleIdName(QStringLiteral("Q-2")), e), QString());
            EXPECT_EQ(t.cellAt(average, e), QStringLiteral("1.000"));
            ASSERT_EQ(added.count(), 1);
            EXPECT_EQ(added.at(0).at(0).toInt(), average);
            ASSERT_EQ(equations.count(), 1);
            EXPECT_EQ(equations.at(0).at(0).toInt(), average);
            EXPECT_DOUBLE_EQ(equations.at(0).at(2).toDouble(), 1.0);
            EXPECT_EQ(equations.at(0).at(3).toString(), QStringLiteral("Q-Avg"));
            continue;
        }
        EXPECT_EQ(t.cellAt(2, e), QStringLiteral("1.000"));
        ASSERT_EQ(added.count(), 1);
        EXPECT_EQ(added.at(0).at(0).toInt(), 2);
        EXPECT_EQ(added.at(0).at(1).toString(), QStringLiteral("A500"));
        EXPECT_DOUBLE_EQ(added.at(0).at(2).toDouble(), 0.5);
        ASSERT_EQ(equations.count(), 1);
        EXPECT_EQ(equations.at(0).at(1).toString(), QStringLiteral("E"));
        EXPECT_DOUBLE_EQ(equations.at(0).at(2).toDouble(), 1.0);
        EXPECT_EQ(equations.at(0).at(3).toString(), QStringLiteral("Q"));

        // With a curve column the reading itself is not reported.
        t->SetCurveColumnName(QStringLiteral("E"));
        ASSERT_EQ(readA500(t, QStringLiteral("P"), 0.5), 0);
        EXPECT_EQ(added.count(), 1);
    }
}

// A table that runs out of memory while it stores a reading.
class ScarceBlanks : public PhotoTbl::CTableBlanks {
public:
    using CTableBlanks::CTableBlanks;
    BOOL StoreWavelengthReading(PhotoTbl::CWavelengthColNode&, short, short, double&, const QString&,
                                const QString&) override
    {
        throw std::bad_alloc();
    }
};

class ScarceTable : public CSepGridCtrl {
public:
    ScarceTable() { Parts().blanks = std::make_unique<ScarceBlanks>(*this); }
};

TEST(SepGridEntryRows, AReadingThatRunsOutOfMemoryIsReported)
{
    TevUtil::ScopedRecordingMessages messages;
    auto* t = new ScarceTable;
    t->AddRef();
    t->resize(760, 300);
    ASSERT_EQ(t->OnCreate(), 0);
    ASSERT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
    dynamic_cast<PhotoTbl::CWavelengthColNode*>(t->Model().FindColumnByName(QStringLiteral("A500"), FALSE))
        ->m_nRangeKind = 0;
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("P")), 0);
    EXPECT_EQ(t->Automation().AddInstrumentData(QStringLiteral("A500"), QStringLiteral("P"),
                                                QStringLiteral("S"), Variant::fromDouble(500.0),
                                                Variant::fromDouble(0.5), QString(), QString()),
              0);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().at(0).text.contains(QStringLiteral("Table: AddInstrumentEntry().")))
        << messages.messages().at(0).text.toStdString();
    EXPECT_FALSE(t->IsSepCalcComplete());
    t->Release();
}

// The table shown, with calibration data, for typing on its grid.
struct ShownTable : Table {
    ShownTable()
    {
        EXPECT_EQ(control->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
        EXPECT_EQ(control->SepAutomation().AddCalibrationColumn(QStringLiteral("A500"), TRUE, QString()), 1);
        control->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(control));
    }
    ~ShownTable() { control->hide(); }

    // Moves to the ID cell and types the text key by key; Tab ends the edit.
    void typeId(int row, const QString& text)
    {
        control->Grid()->setFocus();
        ASSERT_TRUE(control->Grid()->SetCurrentCellView(TevGrid::ROWCOL(row), 1));
        QTest::keyClick(control->Grid(), text.at(0).toLatin1());
        ASSERT_TRUE(Testing::waitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QString stem() const
    {
        return static_cast<PhotoTbl::CSampleIDColNode*>(
                   control->Model().FindColumnByType(PhotoTbl::colSampleId))
            ->m_strDefaultName;
    }
};

// Under automatic fill an ID typed into a new row keeps the stem when it is one more of the stem's
// numbering, and otherwise makes its own name the stem the automatic IDs number on from.
TEST(SepGridEntryRows, ATypedIdOfAnotherNameBecomesTheStem)
{
    const struct {
        const char* what;
        const char* stem;
        bool autoFill;
        const char* typed;
        const char* stemAfter;
    } cases[] = {
        {"the stem's numbering", "S", true, "S_9", "S"},
        {"the stem in other letters", "S", true, "s_4", "S"},
        {"another name", "S", true, "X_4", "X"},
        {"another name without a number", "S", true, "Blank", "Blank"},
        {"a number under a numeric stem", "7", true, "12", "7"},
        {"a name under a numeric stem", "7", true, "Q_2", "Q"},
        {"without automatic fill", "S", false, "X_4", "S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        ShownTable t;
        t->SetSepSamplesCnt(3);
        t->SepAutomation().SetDefaultSampleIDName(QString::fromLatin1(c.stem));
        t->Automation().SetAutoFillSelected(c.autoFill);
        if (!c.autoFill) {
            ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_1")), 0);
        }
        // The first row without an ID: the automatic ones stand above it.
        short row = 1;
        while (!t->View().SampleIdAtRow(row).isEmpty())
            ++row;
        ASSERT_GE(row, 2);
        ASSERT_LE(row, 3);
        t.typeId(row, QString::fromLatin1(c.typed));
        EXPECT_TRUE(messages.messages().isEmpty())
            << (messages.messages().isEmpty() ? std::string()
                                              : messages.messages().first().text.toStdString());
        EXPECT_FALSE(t->View().SampleIdAtRow(row).isEmpty());
        EXPECT_EQ(t.stem().toStdString(), c.stemAfter);
    }
}

} // namespace SepGridEntryRowsTesting

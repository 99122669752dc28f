// The table model without a window (no QApplication in this program): which columns the look-ups
// find (names in any case, deleted columns only where asked, purged ones never) and how one
// sample's cells move, change and disappear across all columns together; which sample each row
// shows; where its failures go.
#include "Spectro/PhotometricsComponents/PhotoTbl/TableModel.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/BlankManager.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableChange.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableFailureReport.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/ModelBytes.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>

using namespace PhotoTbl;

namespace TableModelTesting {

// Keeps every failure the model reports, as the control library's report would show it.
struct RecordedFailures : ITableFailureReport {
    void ReportFailure(const QString& message) override { texts << message; }
    // One entry for each report, in order. A detail follows its message after a line break, as in
    // "first\nwhy".
    QStringList texts;
};

// Builds a column of the class the test names and hands it to the model, which owns it from then
// on. The reference returned is good only while the model lives. The table position is whatever
// the caller says and is independent of the index in the list.
template <class Node> Node& addColumn(CTableModel& model, const char* name, short type, short pos)
{
    // The downcast holds because the node handed in was made as a Node on this same line.
    auto& node = static_cast<Node&>(
        model.AppendColumn(std::make_unique<Node>(type, VT_BSTR, 0, kAlignVCenter, kAlignLeft, TRUE)));
    node.m_strName = QLatin1String(name);
    node.m_nTablePos = pos;
    return node;
}

// Sample ID, Type, Ex, Conc, a deleted factor column "A600", the factor column "F1" and a purged
// column "F9"; the samples S1 (row 1), S2 (row 2, excluded) and Blank1 (row 3, a blank).
struct Filled {
    // List index and table position differ on purpose: A600 has index 4 but position 6, and F1
    // index 5 but position 7. Position 5 is left free, and a later test puts its comments column
    // there.
    Filled()
    {
        auto& ids = addColumn<CSampleIDColNode>(model, "Sample ID", colSampleId, 1);
        auto& types = addColumn<CTypeColNode>(model, "Type", colType, 2);
        auto& exclude = addColumn<CExcludeColNode>(model, "Ex", colExclude, 3);
        auto& conc = addColumn<CConcColNode>(model, "Conc", colConcentration, 4);
        auto& old = addColumn<CFactorColNode>(model, "A600", colFactor, 6);
        auto& factor = addColumn<CFactorColNode>(model, "F1", colFactor, 7);
        auto& purged = addColumn<CFactorColNode>(model, "F9", colFactor, 8);
        conc.m_nColumnKind = 18;
        // A600 and F1 share a kind, so a look-up by kind has both a deleted and an undeleted
        // column to choose from.
        old.m_nColumnKind = factor.m_nColumnKind = 19;
        old.SetDeleted(TRUE);
        purged.SetDeleted(TRUE);
        // Purged here means deleted and also stripped of type and kind. With both at -1, the
        // column no longer answers to colFactor, although it is still in the list.
        purged.m_nColumnType = purged.m_nColumnKind = -1;
        // S2 carries both the exclusion mark and an invalid concentration, so one sample serves
        // the tests of exclusion and of left-out values.
        const struct {
            const char* id;
            short type;
            short mark;
            double conc;
        } samples[] = {{"S1", sampleUnknown, 0, 1.5},
                       {"S2", sampleUnknown, 1, kInvalidValue},
                       {"Blank1", sampleBlank, 0, 0.25}};
        short row = 0;
        for (const auto& s : samples) {
            const QString id = QLatin1String(s.id);
            // Raised before use, so the samples stand at rows 1 to 3; row 0 holds none.
            ++row;
            ids.AddCell(id, s.type, row, FALSE, row);
            types.AddCell(id, s.type, row, QString());
            exclude.AddCell(id, s.mark, row, FALSE);
            // The last argument gives three decimals: 1.5 is later read back as "1.500".
            conc.AddCell(id, row, QString(), s.conc, TRUE, 3);
            old.AddCell(id, row, QString(), 1.0, FALSE, 3);
            factor.AddCell(id, row, QString(), 2.0, FALSE, 3);
            // The sample's type is kept on its cell in each column, so each column that got cells
            // must be told. The purged column has no cells and is left out.
            for (CColumnNode* c :
                 std::initializer_list<CColumnNode*>{&ids, &types, &exclude, &conc, &old, &factor})
                c->SetCellType(id, s.type);
        }
    }
    // The order of these members matters. The report refers to the recorder, so the recorder is
    // made first; the model is destroyed first, while the report is still installed.
    RecordedFailures failures;
    ScopedTableFailureReport report{failures};
    CTableModel model;
};

// Gives "-" for no column, so a table of cases can state a miss as plain text.
QString nameOf(const CColumnNode* c)
{
    return c ? c->m_strName : QStringLiteral("-");
}

// A reading goes only to an undeleted wavelength column that stands in the table.
TEST(TableModelColumns, AReadingsColumnIsAPlacedWavelengthColumn)
{
    RecordedFailures failures;
    ScopedTableFailureReport report{failures};
    CTableModel model;
    // One column for each reason to be refused: A260 has position 0 and so is not placed, A280 is
    // deleted and F1 has another type. Only A500 may be found, and in any case of its name.
    addColumn<CWavelengthColNode>(model, "A500", colWavelength, 5);
    addColumn<CWavelengthColNode>(model, "A260", colWavelength, 0);
    addColumn<CWavelengthColNode>(model, "A280", colWavelength, 6).SetDeleted(TRUE);
    addColumn<CFactorColNode>(model, "F1", colFactor, 7);
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {{"a500", "A500"}, {"A260", "-"}, {"A280", "-"}, {"F1", "-"}, {"A999", "-"}};
    for (const auto& c : cases)
        EXPECT_EQ(nameOf(model.FindPlacedWavelengthColumn(QLatin1String(c.name))), QLatin1String(c.expected))
            << c.name;
    // A look-up that finds nothing is an ordinary answer, not a failure to report.
    EXPECT_TRUE(failures.texts.isEmpty());
}

TEST(TableModelColumns, TheLookUpsFollowTheColumnRules)
{
    // The exact class name is compared, because a QApplication would also pass as a
    // QCoreApplication and the test would no longer show that the model works without one.
    ASSERT_EQ(QCoreApplication::instance()->metaObject()->className(), QByteArray("QCoreApplication"));
    Filled f;
    // The look-ups go through a const reference, so the test also fails to compile if one of them
    // stops being const.
    const CTableModel& m = f.model;
    // Gives the fill call an empty list and joins what it adds with commas, so order and content
    // are compared at once.
    auto names = [&](auto fill) {
        QStringList out;
        fill(out);
        return out.join(u',');
    };
    // The flags do not all point the same way. TRUE adds deleted columns in GetColNames, but takes
    // purged ones out in GetDeletedColNames. The two searches by type differ as well:
    // FindColumnByType skips the deleted A600 and finds F1, while GetFirstColNameOfType answers
    // A600. The last position for colFactor is 7, not 8, because the purged F9 has lost its type.
    const struct {
        const char* what;
        std::function<QString()> answer;
        const char* expected;
    } cases[] = {
        {"a name in another case", [&] { return nameOf(m.FindColumnByName(QStringLiteral("conc"), FALSE)); },
         "Conc"},
        {"a deleted column", [&] { return nameOf(m.FindColumnByName(QStringLiteral("A600"), FALSE)); }, "-"},
        {"a deleted column, asked for",
         [&] { return nameOf(m.FindColumnByName(QStringLiteral("a600"), TRUE)); }, "A600"},
        {"a purged column, asked for", [&] { return nameOf(m.FindColumnByName(QStringLiteral("F9"), TRUE)); },
         "-"},
        {"an empty name", [&] { return nameOf(m.FindColumnByName(QString(), TRUE)); }, "-"},
        {"the first undeleted of a type", [&] { return nameOf(m.FindColumnByType(colFactor)); }, "F1"},
        {"no type", [&] { return nameOf(m.FindColumnByType(-1)); }, "-"},
        {"a deleted position", [&] { return nameOf(m.FindColumnByTblPos(6, FALSE)); }, "-"},
        {"a deleted position, asked for", [&] { return nameOf(m.FindColumnByTblPos(6, TRUE)); }, "A600"},
        {"the name at a position", [&] { return m.GetColNameAtTblPos(3); }, "Ex"},
        {"the first of a type, deleted or not", [&] { return m.GetFirstColNameOfType(colFactor); }, "A600"},
        {"undeleted names", [&] { return names([&](QStringList& n) { m.GetColNames(n, FALSE); }); },
         "Sample ID,Type,Ex,Conc,F1"},
        {"with the deleted, never the purged",
         [&] { return names([&](QStringList& n) { m.GetColNames(n, TRUE); }); },
         "Sample ID,Type,Ex,Conc,A600,F1"},
        {"deleted names", [&] { return names([&](QStringList& n) { m.GetDeletedColNames(n, FALSE); }); },
         "A600,F9"},
        {"deleted names without the purged",
         [&] { return names([&](QStringList& n) { m.GetDeletedColNames(n, TRUE); }); }, "A600"},
        {"a kind", [&] { return names([&](QStringList& n) { m.GetColNamesOfSubKind(n, 19, FALSE); }); },
         "F1"},
        {"a kind with the deleted",
         [&] { return names([&](QStringList& n) { m.GetColNamesOfSubKind(n, 19, TRUE); }); }, "A600,F1"},
        {"a deleted kind",
         [&] { return names([&](QStringList& n) { m.GetDeletedColNamesOfSubKind(n, 19, TRUE); }); }, "A600"},
        {"names of a type", [&] { return names([&](QStringList& n) { m.GetColNamesOfType(n, colFactor); }); },
         "F1"},
        {"the position by name", [&] { return QString::number(m.GetColumnTblPos(QStringLiteral("ex"))); },
         "3"},
        {"no position for a deleted name",
         [&] { return QString::number(m.GetColumnTblPos(QStringLiteral("A600"))); }, "-1"},
        {"the type by name", [&] { return QString::number(m.GetColumnType(QStringLiteral("F1"))); }, "8"},
        {"the last position of a type",
         [&] { return QString::number(m.GetLastColumnTblPosOfType(colFactor)); }, "7"},
        {"the first position of a type",
         [&] { return QString::number(m.GetColumnTblPosOfType(colConcentration)); }, "4"},
        {"no position of a missing type",
         [&] { return QString::number(m.GetColumnTblPosOfType(colEquation)); }, "-1"},
        {"a type at a position", [&] { return QString::number(m.IsColumnOfTypeAt(4, colConcentration)); },
         "1"},
        {"a type at a deleted position", [&] { return QString::number(m.IsColumnOfTypeAt(6, colFactor)); },
         "0"},
        {"undeleted columns", [&] { return QString::number(m.GetUndeletedColumnCount()); }, "5"},
        {"the list", [&] { return QString::number(m.GetColumnListCount()); }, "7"},
        {"a list index", [&] { return nameOf(m.GetColumnAt(4)); }, "A600"},
        {"beyond the list", [&] { return nameOf(m.GetColumnAt(7)); }, "-"},
        {"the index a column knows", [&] { return QString::number(m.GetColumnAt(5)->m_nArrayPos); }, "5"},
    };
    // The answers are worked out here, one by one, all on the same model. They are compared as
    // std::string, which gtest prints readably.
    for (const auto& c : cases)
        EXPECT_EQ(c.answer().toStdString(), c.expected) << c.what;
}

TEST(TableModelColumns, ColumnValuesComeFromNumberColumnsInTheSamplesOrder)
{
    Filled f;
    // The order differs from the rows, and the result follows this list: Blank1 gives 0.25, S2 is
    // invalid, Nobody is unknown and S1 gives 1.5.
    const QStringList ids{QStringLiteral("Blank1"), QStringLiteral("S2"), QStringLiteral("Nobody"),
                          QStringLiteral("S1")};
    std::vector<double> values;
    EXPECT_TRUE(f.model.GetColumnValues(QStringLiteral("Conc"), values, ids));
    EXPECT_EQ(values, (std::vector<double>{0.25, 1.5}))
        << "the invalid value and the unknown sample are left out";
    // Emptied so that the last check can show that a refused call adds nothing.
    values.clear();
    // F1 is refused for being a factor column, although its cells hold the value 2.0; A600 is also
    // deleted.
    EXPECT_FALSE(f.model.GetColumnValues(QStringLiteral("F1"), values, ids));
    EXPECT_FALSE(f.model.GetColumnValues(QStringLiteral("A600"), values, ids));
    EXPECT_TRUE(values.empty());
}

// Where each undeleted column has the sample's cell, by row; "-" for none.
QString rowsOf(CTableModel& m, const QString& id)
{
    QStringList out;
    // Five columns are undeleted in Filled, so an untouched S2 gives "2,2,2,2,2". A single column
    // left behind by an operation would show as an odd entry.
    for (const auto& c : m.Columns())
        if (!c->m_bDeleted)
            out << (c->FindCell(id) ? QString::number(c->GetCurrentCellPos(id)) : QStringLiteral("-"));
    return out.join(u',');
}

TEST(TableModelSamples, ASampleActsAcrossAllItsColumns)
{
    const QString s1 = QStringLiteral("S1"), s2 = QStringLiteral("S2");
    // Each case changes a fresh model with act and describes it with look. RenameSampleId takes
    // the new ID first and the old one second.
    const struct {
        const char* what;
        std::function<void(CTableModel&)> act;
        std::function<QString(CTableModel&)> look;
        const char* expected;
    } cases[] = {
        {"rows by sample ID, in any case", [](CTableModel&) {},
         [&](CTableModel& m) {
             // The two look-ups miss with different values: GetRowPosBySampleIdName gives -1, also
             // for an empty ID, while GetSampleIDCurrentTblPos gives 0.
             return QStringLiteral("%1 %2 %3 %4")
                 .arg(m.GetRowPosBySampleIdName(QStringLiteral("s2")))
                 .arg(m.GetRowPosBySampleIdName(QStringLiteral("Nobody")))
                 .arg(m.GetRowPosBySampleIdName(QString()))
                 .arg(m.GetSampleIDCurrentTblPos(QStringLiteral("Nobody")));
         },
         "2 -1 -1 0"},
        {"a deleted sample leaves every column", [&](CTableModel& m) { m.DeleteSample(s2); },
         [&](CTableModel& m) {
             // The type of a deleted sample can still be asked for, in any case of its ID, and is
             // the type it had. For a sample that is not deleted the answer is -1, as the next
             // case shows.
             return rowsOf(m, s2) + QStringLiteral(" type %1 row %2")
                                        .arg(m.GetDeletedSampleIDType(QStringLiteral("s2")))
                                        .arg(m.GetRowPosBySampleIdName(s2));
         },
         "-,-,-,-,- type 0 row -1"},
        {"and comes back to its row",
         [&](CTableModel& m) {
             m.DeleteSample(s2);
             m.UnDeleteSample(s2);
         },
         [&](CTableModel& m) {
             return rowsOf(m, s2) + QStringLiteral(" %1").arg(m.GetDeletedSampleIDType(s2));
         },
         "2,2,2,2,2 -1"},
        {"a purged sample is gone for good",
         [&](CTableModel& m) {
             // The order counts: the purge acts on a sample already deleted, and the undelete
             // after it must find nothing to bring back.
             m.DeleteSample(s2);
             m.PurgeDeletedSample(s2);
             m.UnDeleteSample(s2);
         },
         [&](CTableModel& m) {
             // The names and the count disagree by design of the expectation: two names are
             // listed, but the count still includes the purged sample and stays 3. The count is no
             // substitute for the length of the list.
             QStringList ids;
             m.GetSampleIdNames(ids);
             return rowsOf(m, s2) + QStringLiteral(" %1 %2 of %3")
                                        .arg(m.GetDeletedSampleIDType(s2))
                                        .arg(ids.join(u'+'))
                                        .arg(m.GetSampleIdNamesCnt());
         },
         "-,-,-,-,- -1 S1+Blank1 of 3"},
        {"moved cells remember where they were", [&](CTableModel& m) { m.MoveSampleCells(s1, 5); },
         [&](CTableModel& m) {
             // Index 3 is the Conc column. Its cell now stands at row 5, while m_nInitPos still
             // holds row 1.
             return rowsOf(m, s1) +
                    QStringLiteral(" from %1").arg(m.GetColumnAt(3)->FindCell(s1)->m_nInitPos);
         },
         "5,5,5,5,5 from 1"},
        {"a renamed sample keeps its rows",
         [&](CTableModel& m) { m.RenameSampleId(QStringLiteral("S1b"), s1); },
         [&](CTableModel& m) { return rowsOf(m, QStringLiteral("S1b")) + QLatin1Char(' ') + rowsOf(m, s1); },
         "1,1,1,1,1 -,-,-,-,-"},
        {"the undeleted samples are visited with their rows as found at each visit",
         [&](CTableModel& m) { m.DeleteSample(s2); },
         [&](CTableModel& m) {
             QStringList seen;
             // S2 is deleted and is passed over. While S1 is visited, Blank1 moves from row 3 to
             // row 5, and its own visit then reports 5. The rows are therefore not collected
             // before the walk begins, and a callback may move samples still to come.
             m.ForEachUndeletedSampleRow([&](const QString& id, short row) {
                 seen << QStringLiteral("%1@%2").arg(id).arg(row);
                 if (id == s1)
                     m.MoveSampleCells(QStringLiteral("Blank1"), 5);
             });
             return seen.join(u' ');
         },
         "S1@1 Blank1@5"},
        {"a sample's type in every column", [&](CTableModel& m) { m.SetSampleType(s1, sampleRepeat); },
         [&](CTableModel& m) {
             QStringList out;
             // Each undeleted column answers for itself, so a column that kept the old type would
             // show.
             for (const auto& c : m.Columns())
                 if (!c->m_bDeleted)
                     out << QString::number(c->GetCellType(s1, FALSE));
             return out.join(u',');
         },
         "2,2,2,2,2"},
        {"exclusion marks the sample's cells, the exclude column's mark stays",
         [&](CTableModel& m) { m.SetSampleExcluded(s1, TRUE); },
         [&](CTableModel& m) {
             // Two separate records are read here. Excluding S1 sets the first, on its cells, and
             // leaves the bit in the exclude column at 0. S2 has that bit from the fixture, and an
             // unknown sample gives -1, so the bit has three answers and must not be read as a
             // plain yes or no.
             return QStringLiteral("%1 %2 %3 %4")
                 .arg(m.IsSampleIdSetExcluded(s1))
                 .arg(m.IsSampleIdExcludeBitOn(s1))
                 .arg(m.IsSampleIdExcludeBitOn(QStringLiteral("s2")))
                 .arg(m.IsSampleIdExcludeBitOn(QStringLiteral("Nobody")));
         },
         "1 0 1 -1"},
    };
    for (const auto& c : cases) {
        // A model of its own for each case, so that no case sees another's changes.
        Filled f;
        c.act(f.model);
        EXPECT_EQ(c.look(f.model).toStdString(), c.expected) << c.what;
        EXPECT_TRUE(f.failures.texts.isEmpty()) << c.what;
    }
}

// The sample at each row from 0 to 4 ("-" for none) and the last sample row.
QString rowsShown(const CTableModel& m)
{
    QStringList out;
    // One row more at each end than the samples fill, so that the empty answers at rows 0 and 4
    // are checked too.
    for (short row = 0; row <= 4; ++row) {
        const QString id = m.SampleIdAtRow(row);
        out << (id.isEmpty() ? QStringLiteral("-") : id);
    }
    // SampleRowCount gives the last row with a sample, not how many there are: with S2 deleted it
    // is still 3.
    return out.join(u',') + QStringLiteral(" last %1").arg(m.SampleRowCount());
}

TEST(TableModelRows, EachRowShowsItsSampleUpToTheLastSampleRow)
{
    const QString s1 = QStringLiteral("S1"), s2 = QStringLiteral("S2"), blank = QStringLiteral("Blank1");
    // Rows can be shared. With S1 moved to row 2, row 1 is empty, and S1 hides S2 because its cell
    // comes first in the Sample ID column. S2 keeps its place underneath and shows once S1 is
    // deleted.
    const struct {
        const char* what;
        std::function<void(CTableModel&)> act;
        const char* expected;
    } cases[] = {
        {"every sample at its row", [](CTableModel&) {}, "-,S1,S2,Blank1,- last 3"},
        {"a deleted sample leaves its row empty", [&](CTableModel& m) { m.DeleteSample(s2); },
         "-,S1,-,Blank1,- last 3"},
        {"the last sample deleted", [&](CTableModel& m) { m.DeleteSample(blank); }, "-,S1,S2,-,- last 2"},
        {"and restored",
         [&](CTableModel& m) {
             // Deleting the last sample lowers the last row to 2, and the undelete must raise it
             // to 3 again.
             m.DeleteSample(blank);
             m.UnDeleteSample(blank);
         },
         "-,S1,S2,Blank1,- last 3"},
        {"a moved sample at its new row", [&](CTableModel& m) { m.MoveSampleCells(blank, 4); },
         "-,S1,S2,-,Blank1 last 4"},
        {"a renamed sample", [&](CTableModel& m) { m.RenameSampleId(QStringLiteral("S1b"), s1); },
         "-,S1b,S2,Blank1,- last 3"},
        {"two samples at one row: the first in the column", [&](CTableModel& m) { m.MoveSampleCells(s1, 2); },
         "-,-,S1,Blank1,- last 3"},
        {"the first one deleted: the other shows",
         [&](CTableModel& m) {
             m.MoveSampleCells(s1, 2);
             m.DeleteSample(s1);
         },
         "-,-,S2,Blank1,- last 3"},
    };
    for (const auto& c : cases) {
        Filled f;
        c.act(f.model);
        EXPECT_EQ(rowsShown(f.model).toStdString(), c.expected) << c.what;
    }
}

TEST(TableModelSamples, WithoutASampleIdColumnNoSampleIsFound)
{
    // Conc does hold a cell for S1 at row 1, yet nothing finds the sample: the sample look-ups
    // depend on the Sample ID column alone. The values for a miss are those of an unknown sample,
    // so callers need no extra case for a missing column.
    CTableModel m;
    addColumn<CConcColNode>(m, "Conc", colConcentration, 1)
        .AddCell(QStringLiteral("S1"), 1, QString(), 1.0, TRUE, 3);
    EXPECT_EQ(m.GetRowPosBySampleIdName(QStringLiteral("S1")), -1);
    EXPECT_EQ(m.GetSampleIDCurrentTblPos(QStringLiteral("S1")), 0);
    EXPECT_EQ(m.GetSampleIdNamesCnt(), 0);
    EXPECT_EQ(rowsShown(m).toStdString(), "-,-,-,-,- last 0");
    EXPECT_EQ(m.IsSampleIdExcludeBitOn(QStringLiteral("S1")), -1);
    EXPECT_FALSE(m.IsSampleIdSetExcluded(QStringLiteral("S1")));
}

// The ID each row from 0 to 6 shows ("-" for none), the last shown and last sample rows and the
// entry rows.
QString entryView(const CTableModel& m)
{
    QStringList out, entries;
    // Up to row 6, three rows past the last sample, to leave room for entry rows there.
    for (short row = 0; row <= 6; ++row) {
        const QString id = m.ShownIdAtRow(row);
        out << (id.isEmpty() ? QStringLiteral("-") : id);
    }
    // Lists hidden entry rows too, so a row can be named here while the sample standing on it is
    // what shows.
    for (short row : m.EntryRows())
        entries << QString::number(row);
    // The shown count reaches to the last sample row or the last entry row, whichever is lower in
    // the table: samples to row 3 and an entry at row 6 give 6.
    return out.join(u',') + QStringLiteral(" shown %1 samples %2 entries %3")
                                .arg(m.ShownRowCount())
                                .arg(m.SampleRowCount())
                                .arg(entries.join(u'+'));
}

TEST(TableModelEntryRows, EntryRowsShowWhereNoSampleStandsAndFollowTheGridsRows)
{
    const QString s2 = QStringLiteral("S2"), blank = QStringLiteral("Blank1");
    // An entry row is an ID or typed texts kept for a row that may have no sample. In each case
    // the expected text shows both sides: what the rows display and which entry rows are stored.
    const struct {
        const char* what;
        std::function<void(CTableModel&)> act;
        const char* expected;
    } cases[] = {
        {"no entry rows: the samples alone", [](CTableModel&) {},
         "-,S1,S2,Blank1,-,-,- shown 3 samples 3 entries "},
        {"entry rows below the samples, kept in row order",
         [](CTableModel& m) {
             // Row 6 is set before row 4, and the list still comes out as 4+6.
             m.SetEntryRow(6, QStringLiteral("S_6"));
             m.SetEntryRow(4, QStringLiteral("S4"));
         },
         "-,S1,S2,Blank1,S4,-,S_6 shown 6 samples 3 entries 4+6"},
        {"a second ID for the row replaces the first",
         [](CTableModel& m) {
             m.SetEntryRow(4, QStringLiteral("S4"));
             m.SetEntryRow(4, QStringLiteral("typed"));
         },
         "-,S1,S2,Blank1,typed,-,- shown 4 samples 3 entries 4"},
        {"rows below 1 hold none",
         [](CTableModel& m) {
             // Row 0 and negative rows are ignored without an error, for IDs and for texts alike.
             m.SetEntryRow(0, QStringLiteral("X"));
             m.SetEntryRow(-2, QStringLiteral("X"));
             m.SetEntryCellText(0, QStringLiteral("Conc"), QStringLiteral("1"));
         },
         "-,S1,S2,Blank1,-,-,- shown 3 samples 3 entries "},
        {"a sample at the row hides its entry row",
         [](CTableModel& m) { m.SetEntryRow(2, QStringLiteral("typed")); },
         "-,S1,S2,Blank1,-,-,- shown 3 samples 3 entries 2"},
        {"the sample deleted: the entry row shows",
         [&](CTableModel& m) {
             // The entry row is stored under S2 and is not lost to it; deleting the sample only
             // uncovers it.
             m.SetEntryRow(2, QStringLiteral("typed"));
             m.DeleteSample(s2);
         },
         "-,S1,typed,Blank1,-,-,- shown 3 samples 3 entries 2"},
        {"and undeleted: hidden again",
         [&](CTableModel& m) {
             m.SetEntryRow(2, QStringLiteral("typed"));
             m.DeleteSample(s2);
             m.UnDeleteSample(s2);
         },
         "-,S1,S2,Blank1,-,-,- shown 3 samples 3 entries 2"},
        {"the last sample deleted, an entry row below it",
         [&](CTableModel& m) {
             // The last sample row falls to 2, but the entry at row 5 keeps the shown rows at 5.
             m.SetEntryRow(5, QStringLiteral("S1(B)"));
             m.DeleteSample(blank);
         },
         "-,S1,S2,-,-,S1(B),- shown 5 samples 2 entries 5"},
        {"rows inserted: entry rows at and below the row move down",
         [](CTableModel& m) {
             // One row inserted at 5 takes B from 5 to 6 and leaves A at 4. Inserting no rows at 2
             // changes nothing, although both entries lie below it.
             m.SetEntryRow(4, QStringLiteral("A"));
             m.SetEntryRow(5, QStringLiteral("B"));
             m.InsertEntryRowSpace(5, 1);
             m.InsertEntryRowSpace(2, 0);
         },
         "-,S1,S2,Blank1,A,-,B shown 6 samples 3 entries 4+6"},
        {"rows removed: their entry rows go, those below move up",
         [](CTableModel& m) {
             // Removing row 5 drops B and brings C from 6 to 5. A count of 0 removes nothing.
             m.SetEntryRow(4, QStringLiteral("A"));
             m.SetEntryRow(5, QStringLiteral("B"));
             m.SetEntryRow(6, QStringLiteral("C"));
             m.RemoveEntryRowSpace(5, 1);
             m.RemoveEntryRowSpace(1, 0);
         },
         "-,S1,S2,Blank1,A,C,- shown 5 samples 3 entries 4+5"},
        {"two rows removed at once",
         [](CTableModel& m) {
             // Rows 4 and 5 go with A and B, and C moves up by two, from 6 to 4.
             m.SetEntryRow(4, QStringLiteral("A"));
             m.SetEntryRow(5, QStringLiteral("B"));
             m.SetEntryRow(6, QStringLiteral("C"));
             m.RemoveEntryRowSpace(4, 2);
         },
         "-,S1,S2,Blank1,C,-,- shown 4 samples 3 entries 4"},
        {"rows moved up: the rows between make room below them",
         [](CTableModel& m) {
             // Rows 4 and 5 go to rows 1 and 2. The old rows 1 to 3 move down by two, so A goes
             // from 2 to 4, and D at 6 lies outside the move. B and C are now stored at rows 1 and
             // 2, where S1 and S2 hide them.
             m.SetEntryRow(2, QStringLiteral("A"));
             m.SetEntryRow(4, QStringLiteral("B"));
             m.SetEntryRow(5, QStringLiteral("C"));
             m.SetEntryRow(6, QStringLiteral("D"));
             m.MoveEntryRows(4, 5, 1);
         },
         "-,S1,S2,Blank1,A,-,D shown 6 samples 3 entries 1+2+4+6"},
        {"a row moved down: the rows between move up",
         [](CTableModel& m) {
             // The third argument is the row where the first moved row ends up: row 4 moved to 5
             // puts A at 5 and B at 4. It is not a row to insert in front of, which would leave
             // the two as they were.
             m.SetEntryRow(4, QStringLiteral("A"));
             m.SetEntryRow(5, QStringLiteral("B"));
             m.SetEntryRow(6, QStringLiteral("C"));
             m.MoveEntryRows(4, 4, 5);
             m.MoveEntryRows(2, 1, 1); // no rows
             m.MoveEntryRows(6, 6, 6); // onto itself
         },
         "-,S1,S2,Blank1,B,A,C shown 6 samples 3 entries 4+5+6"},
        {"an ID taken away: the entry row goes unless texts were typed in it",
         [](CTableModel& m) {
             // Row 4 held only an ID and disappears. Row 5 also holds a typed text, so it stays
             // without an ID: it shows as "-" but still counts in the shown rows. Row 6 has no
             // entry row, and dropping its ID does nothing.
             m.SetEntryRow(4, QStringLiteral("A"));
             m.SetEntryRow(5, QStringLiteral("B"));
             m.SetEntryCellText(5, QStringLiteral("Conc"), QStringLiteral("1"));
             m.DropEntryRowId(4);
             m.DropEntryRowId(5);
             m.DropEntryRowId(6);
         },
         "-,S1,S2,Blank1,-,-,- shown 5 samples 3 entries 5"},
        {"cleared",
         [](CTableModel& m) {
             // A typed text alone makes an entry row, with no ID needed, so both sorts have to be
             // cleared.
             m.SetEntryRow(4, QStringLiteral("A"));
             m.SetEntryCellText(6, QStringLiteral("Conc"), QStringLiteral("1"));
             m.ClearEntryRows();
         },
         "-,S1,S2,Blank1,-,-,- shown 3 samples 3 entries "},
    };
    for (const auto& c : cases) {
        Filled f;
        c.act(f.model);
        EXPECT_EQ(entryView(f.model).toStdString(), c.expected) << c.what;
    }
}

TEST(TableModelEntryRows, AnEntryRowsTextsAndHowItBecomesASample)
{
    Filled f;
    CTableModel& m = f.model;
    const QString conc = QStringLiteral("Conc"), s4 = QStringLiteral("S4");
    // The texts are typed before the row has an ID. Giving it one afterwards must not lose them.
    m.SetEntryCellText(4, conc, QStringLiteral("2"));
    m.SetEntryCellText(4, QStringLiteral("CONC"), QStringLiteral("2.5"));
    m.SetEntryCellText(4, QStringLiteral("F1"), QStringLiteral("0.5"));
    // A sample stands at row 1, so this text is stored but must not show.
    m.SetEntryCellText(1, conc, QStringLiteral("9"));
    m.SetEntryRow(4, s4);
    const struct {
        const char* column;
        short row;
        const char* entry;
        const char* shown;
    } reads[] = {
        {"conc", 4, "2.5", "2.5"}, // typed twice, the name in another case: the later text
        {"F1", 4, "0.5", "0.5"},   // another column of the same row
        {"Type", 4, "", ""},       // nothing typed in that column
        {"Conc", 5, "", ""},       // no entry row
        {"Conc", 1, "9", "1.500"}, // a sample stands at row 1: its own cell's text shows
        {"Nobody", 1, "", ""},     // no such column
    };
    // The two calls take their arguments in opposite order: EntryCellText the row first, TextAtRow
    // the column first. The first reads only what was typed; the second prefers a sample's cell,
    // so row 1 gives "9" and "1.500".
    for (const auto& r : reads) {
        EXPECT_EQ(m.EntryCellText(r.row, QLatin1String(r.column)).toStdString(), r.entry)
            << r.column << r.row;
        EXPECT_EQ(m.TextAtRow(QLatin1String(r.column), r.row).toStdString(), r.shown) << r.column << r.row;
    }

    // Starts as "-" rather than empty, so that a refused take can be seen to leave it alone.
    QString id = QStringLiteral("-");
    std::vector<std::pair<QString, QString>> cells;
    EXPECT_FALSE(m.TakeEntryRow(5, id, cells));
    EXPECT_EQ(id, QStringLiteral("-"));
    // Taking the row hands over its ID and texts and removes it from the model, so it can be taken
    // only once. The rest of the test needs it to succeed, hence ASSERT.
    ASSERT_TRUE(m.TakeEntryRow(4, id, cells));
    EXPECT_EQ(id, s4);
    QStringList typed;
    for (const auto& [column, text] : cells)
        typed << column + u'=' + text;
    // The two texts typed under "Conc" and "CONC" became one cell. It keeps the name as first
    // typed and the text as last typed.
    EXPECT_EQ(typed.join(u' ').toStdString(), "Conc=2.5 F1=0.5");
    EXPECT_FALSE(m.IsEntryRow(4));
    // Only row 4 was taken; the entry hidden behind S1 is still there.
    EXPECT_TRUE(m.IsEntryRow(1));
    EXPECT_EQ(m.EntryRowCount(), 1);
    EXPECT_EQ(entryView(m).toStdString(), "-,S1,S2,Blank1,-,-,- shown 3 samples 3 entries 1");

    // The sample the table makes of it stands where the entry row stood.
    static_cast<CSampleIDColNode*>(m.FindColumnByType(colSampleId))->AddCell(s4, sampleUnknown, 4, FALSE, 4);
    static_cast<CConcColNode*>(m.FindColumnByName(conc, FALSE))->AddCell(s4, 4, QString(), 2.5, TRUE, 3);
    EXPECT_EQ(entryView(m).toStdString(), "-,S1,S2,Blank1,S4,-,- shown 4 samples 4 entries 1");
    // The text now comes from the sample's cell, as the value with three decimals, and no longer
    // from the typed "2.5".
    EXPECT_EQ(m.TextAtRow(conc, 4).toStdString(), "2.500");
    EXPECT_TRUE(f.failures.texts.isEmpty());
}

// What the model reports, from a blank manager and from a cell record cut inside its own fields.
TEST(TableModelFailures, TheModelsFailuresGoToTheInstalledReport)
{
    // A complete record is written first, so that the cut below leaves a valid beginning. The
    // inner block ends the archive before the bytes are used again.
    QByteArray whole;
    {
        CConcData cell;
        cell.SetValue(1.25);
        CArchive ar(&whole, CArchive::store);
        // Write answers 0 when it succeeds; the failing Read below answers 1.
        ASSERT_EQ(cell.Write(ar), 0);
    }
    const struct {
        const char* what;
        std::function<void()> fail;
        const char* text;
        bool detail;
    } cases[] = {
        {"a blank without an ID",
         [] {
             // This failure comes from a manager with no table model near it: reports go to
             // whichever one is installed, not to one passed in.
             CBlankManager blanks;
             blanks.ExcludeBlank(QString(), TRUE);
         },
         "BlankManager: ExcludeBlank().", false},
        {"a cell record cut after its base fields",
         [&] {
             // Just the part common to all cells is kept. The base fields can be read, and the
             // first field of CConcData's own finds no data.
             QByteArray cut = whole.left(int(CCellData::kMinRecordSize));
             CArchive ar(&cut, CArchive::load);
             CConcData cell;
             EXPECT_EQ(cell.Read(ar), 1);
         },
         "ConcData: Read().", true},
    };
    for (const auto& c : cases) {
        RecordedFailures failures;
        ScopedTableFailureReport report(failures);
        c.fail();
        // Exactly one report is wanted, and ASSERT stops here because the next line reads the
        // first entry.
        ASSERT_EQ(failures.texts.size(), 1) << c.what;
        const QStringList lines = failures.texts[0].split(u'\n');
        EXPECT_EQ(lines[0].toStdString(), c.text) << c.what;
        EXPECT_EQ(lines.size(), c.detail ? 2 : 1) << c.what;
        // The wording of the detail is left open; it only has to be there.
        if (c.detail) {
            EXPECT_FALSE(lines[1].isEmpty()) << c.what;
        }
    }
}

// Global because Qt's message handler is a plain function pointer and cannot carry a list of its
// own.
QStringList g_logged;

// Stands in for Qt's handler for a moment and keeps warnings only. Other messages are dropped
// while it is installed.
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_logged << text;
}

TEST(TableModelFailures, ReportsNestAndWithoutOneTheFailureIsLogged)
{
    RecordedFailures outer, inner;
    {
        // The newest report receives the failures, and the end of its scope puts the one before it
        // back. So "first" reaches only the inner one and "second" only the outer one.
        ScopedTableFailureReport o(outer);
        {
            ScopedTableFailureReport i(inner);
            ReportTableFailure(QStringLiteral("first"), QStringLiteral("why"));
        }
        ReportTableFailure(QStringLiteral("second"));
    }
    EXPECT_EQ(inner.texts, QStringList{QStringLiteral("first\nwhy")});
    EXPECT_EQ(outer.texts, QStringList{QStringLiteral("second")});

    g_logged.clear();
    // Qt returns the handler it replaces. It is put back straight after the one report, before the
    // checks, so their own messages take the usual way.
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    ReportTableFailure(QStringLiteral("third"), QStringLiteral("logged"));
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_logged, QStringList{QStringLiteral("third\nlogged")});
    // Still one entry: after its scope ended, the outer report no longer hears of failures.
    EXPECT_EQ(outer.texts.size(), 1);
}

TEST(TableModelEntryRows, AWavelengthColumnsTextAtARowIsTheTextOfThatRowsReading)
{
    Filled f;
    // Cells made in another order than the rows: a cell's index is not its row.
    auto& wave = addColumn<CWavelengthColNode>(f.model, "A260", colWavelength, 9);
    wave.AddCell(QStringLiteral("S2"), 2, QStringLiteral("0.200"), 0.2, 3, FALSE, 0, 0);
    wave.AddCell(QStringLiteral("Blank1"), 3, QStringLiteral("0.300"), 0.3, 3, FALSE, 0, 0);
    wave.AddCell(QStringLiteral("S1"), 1, QStringLiteral("0.100"), 0.1, 3, FALSE, 0, 0);
    // Row 4 has no sample, so this typed text is what the row must show.
    f.model.SetEntryCellText(4, QStringLiteral("A260"), QStringLiteral("typed"));
    QStringList shown;
    // Rows 1 to 3 give readings, row 4 the typed text and row 5 nothing, which is why the expected
    // line ends with a comma. The column is asked for in lower case.
    for (short row = 1; row <= 5; ++row)
        shown << f.model.TextAtRow(QStringLiteral("a260"), row);
    EXPECT_EQ(shown.join(u',').toStdString(), "0.100,0.200,0.300,typed,");
}

// An edit's change applied and reverted as an undo step replays it: the cell takes the new text,
// and the model is again exactly what it was (and, applied again, what it was after the edit).
TEST(TableModelChanges, ACellEditAppliedAndRevertedLeavesTheModelAsItWas)
{
    Filled f;
    // Blank1 gets no comment cell, and S2's is empty, so an existing empty cell is told apart from
    // a missing one.
    auto& comments = addColumn<CCommentsColNode>(f.model, "Comments", colComments, 5);
    comments.AddCell(QStringLiteral("S1"), 1, QStringLiteral("old"));
    comments.AddCell(QStringLiteral("S2"), 2, QString());
    // Apply answers whether an undeleted column stands at the position, not whether anything
    // changed. Row 9 and the Conc column therefore give true with the model untouched, while
    // position 6, the deleted A600, gives false.
    const struct {
        const char* what;
        short tablePos;
        short row;
        bool applies;     // an undeleted column stands at the position
        const char* text; // the cell's text once applied (null: the model is unchanged)
    } cases[] = {
        {"a comment", 5, 1, true, "new"},
        {"an empty comment", 5, 2, true, "new"},
        {"a row without a cell", 5, 9, true, nullptr},
        {"a column without text cells", 4, 1, true, nullptr},
        {"a deleted column's position", 6, 1, false, nullptr},
        {"no column", 40, 1, false, nullptr},
    };
    for (const auto& c : cases) {
        QString before;
        // The old text is read from the comments column in each case, even where the change is
        // aimed at another position.
        comments.GetCellText(c.row, before);
        // The comparison takes the bytes of the model, not just the edited cell, so a side effect
        // elsewhere in them would show too.
        const QByteArray original = PhotoTblTest::modelBytes(f.model);
        // The change holds the position, the row and both texts but no pointer to a cell. Apply
        // and Revert get the model passed in, so one constant change can be replayed in both
        // directions.
        const CCellTextChange change(c.tablePos, c.row, before, QStringLiteral("new"));
        EXPECT_EQ(change.Apply(f.model), c.applies) << c.what;
        const QByteArray applied = PhotoTblTest::modelBytes(f.model);
        if (c.text) {
            QString text;
            comments.GetCellText(c.row, text);
            EXPECT_EQ(text, QLatin1String(c.text)) << c.what;
        } else {
            EXPECT_EQ(applied, original) << c.what;
        }
        // Revert must give the same answer as Apply, also where there was no column to change.
        EXPECT_EQ(change.Revert(f.model), c.applies) << c.what;
        EXPECT_EQ(PhotoTblTest::modelBytes(f.model), original) << c.what;
        // Applied again after the revert, the change must lead to the same bytes as the first
        // time, as a redo would need.
        change.Apply(f.model);
        EXPECT_EQ(PhotoTblTest::modelBytes(f.model), applied) << c.what << " (applied again)";
        // All cases share one model here, so each has to leave it as it found it for the next.
        change.Revert(f.model);
    }
    EXPECT_TRUE(f.failures.texts.isEmpty());
}

} // namespace TableModelTesting

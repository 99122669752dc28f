// What a standards table saved and read back keeps of its readings: every cell the grid shows,
// each row's type, and the times and dates of the readings.
#include "StandardGridTestSupport.h"

#include "Platform/Com/Automation.h"
#include "Platform/Storage/Storage.h"

#include <QSignalSpy>

using namespace StandardGrid;
using StandardGridTest::Table;
using TevGrid::ROWCOL;

namespace StandardGridReadBackTesting {

using StandardGridTest::Stored::memoryStorage;
using StandardGridTest::Stored::reload;

const QString kA = QStringLiteral("A500");
const QString kTime = QStringLiteral("10:01:02");
const QString kDate = QStringLiteral("12/14/2026");

void read(Table& t, const char* sample, double value, const char* type)
{
    VARIANT x{}, y{};
    x.vt = y.vt = VT_R8;
    x.dblVal = 500.0;
    y.dblVal = value;
    ASSERT_EQ(
        t->Automation().AddInstrumentData(kA, QLatin1String(sample), QLatin1String(type), x, y, kTime, kDate),
        0);
}

// Each row as shown, with the type of its sample.
QStringList rows(Table& t)
{
    QStringList out;
    PhotoTbl::CColumnNode* exclude = t->Model().FindColumnByType(PhotoTbl::colExclude);
    for (ROWCOL r = 1; r <= t->Grid()->GetRowCount(); ++r) {
        QStringList row;
        for (ROWCOL c = 1; c <= t->Grid()->GetColCount(); ++c) {
            // An exclude cell shows its mark as a picture once read back: compare the mark.
            QString text = t->Grid()->GetValueRowCol(r, c);
            if (exclude && ROWCOL(exclude->m_nTablePos) == c)
                exclude->GetCellText(short(r), text);
            row << text;
        }
        out << row.join(u'|') + QStringLiteral(" type %1").arg(t->SampleRows().GetSampleIDType(short(r)));
    }
    return out;
}

struct Reading {
    const char* sample;
    double value;
    const char* type;
};

TEST(StandardGridReadBack, ATableReadBackShowsEveryCellAndTypeItWasSavedWith)
{
    struct Case {
        const char* name;
        short repeats;
        short statistics;
        std::vector<Reading> readings;
        QStringList types; // the type column, row by row, as measured
    } cases[] = {
        {"read once", 1, 0, {{"Std_1", 0.1, "S"}, {"Std_2", 0.2, "S"}}, {"Standard", "Standard"}},
        {"repeats and their average",
         3,
         0,
         {{"Std_1", 0.1, "S"}, {"Std_1", 0.11, "S"}, {"Std_1", 0.12, "S"}},
         {"Std-Repeat", "Std-Repeat", "Std-Repeat", "Average"}},
        {"repeats with a statistics row",
         3,
         1,
         {{"Std_1", 0.1, "S"}, {"Std_1", 0.11, "S"}, {"Std_1", 0.12, "S"}},
         {"Std-Repeat", "Std-Repeat", "Std-Repeat", "Average", "Std-Dev"}},
        {"repeats with a standard error row",
         3,
         2,
         {{"Std_1", 0.1, "S"}, {"Std_1", 0.11, "S"}, {"Std_1", 0.12, "S"}},
         {"Std-Repeat", "Std-Repeat", "Std-Repeat", "Average", "Std-ErrMean"}},
        {"a blank read with repeats",
         3,
         0,
         {{"Blank1", 0.05, "B"}, {"Blank1", 0.05, "B"}, {"Blank1", 0.05, "B"}},
         {"Blnk_Repeat", "Blnk_Repeat", "Blnk_Repeat", "Blnk_Avg"}},
        {"standards after a blank, all with repeats, blanks measured",
         3,
         0,
         {{"Blank1", 0.05, "B"},
          {"Blank1", 0.05, "B"},
          {"Blank1", 0.05, "B"},
          {"Std_1", 0.25, "S"},
          {"Std_1", 0.26, "S"},
          {"Std_1", 0.27, "S"}},
         {"Blnk_Repeat", "Blnk_Repeat", "Blnk_Repeat", "Blnk_Avg", "Std-Repeat", "Std-Repeat", "Std-Repeat",
          "Average"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(kA);
        t->SetCurveColumnName(kA);
        t->OwnAutomation().SetRepeatCount(c.repeats);
        t->TitledAutomation().SetStandardDistribution(c.statistics);
        if (QString::fromLatin1(c.name).contains(QLatin1String("blanks measured"))) {
            t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
            t->Automation().DoBlanks(1);
        }
        QStringList samples;
        for (const Reading& r : c.readings)
            if (!samples.contains(QLatin1String(r.sample)))
                samples << QLatin1String(r.sample);
        for (const QString& sample : samples)
            ASSERT_EQ(t->Automation().AddRow(sample), 0);
        for (const Reading& r : c.readings)
            read(t, r.sample, r.value, r.type);
        const int type = t->Model().GetTypeColumnTblPos();
        QStringList shown;
        for (int row = 1; row <= c.types.size(); ++row)
            shown << t.cellAt(row, type);
        ASSERT_EQ(shown.join(u',').toStdString(), c.types.join(u',').toStdString());

        Table back;
        reload(t, back);
        EXPECT_EQ(rows(back).join(u'\n').toStdString(), rows(t).join(u'\n').toStdString());
        // The reading rows keep their time and date (the date column is not shown, but kept).
        for (const auto& [kind, text] :
             {std::pair{PhotoTbl::colTime, kTime}, std::pair{PhotoTbl::colDate, kDate}}) {
            PhotoTbl::CColumnNode* column = back->Model().FindColumnByType(kind);
            ASSERT_NE(column, nullptr);
            for (short row = 1; row <= short(c.types.size()); ++row) {
                // Average and statistics rows carry the time they were made, not a reading's.
                if (!QStringList{"Standard", "Std-Repeat", "Blnk_Repeat"}.contains(c.types.at(row - 1)))
                    continue;
                QString stored;
                column->GetCellText(row, stored);
                EXPECT_EQ(stored.toStdString(), text.toStdString()) << row;
            }
        }
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// Typed readings with repeats: the standard's own row takes its concentration (the repeat and
// average rows follow it), as its row does without repeats and in instrument mode.
TEST(StandardGridReadBack, AStandardsOwnRowTakesItsTypedConcentration)
{
    struct Case {
        const char* name;
        BOOL instrument;
        short repeats;
    } cases[] = {
        {"typed, read once", FALSE, 1},
        {"typed, with repeats", FALSE, 3},
        {"instrument, with repeats", TRUE, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(kA);
        t->SetCurveColumnName(kA);
        ASSERT_EQ(t->Automation().SetDataAcquireMode(c.instrument), 0);
        t->OwnAutomation().SetRepeatCount(c.repeats);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        const int conc = t->Model().GetConcColumnTblPos();
        ASSERT_TRUE(t->Grid()->EditCell(1, ROWCOL(conc), QStringLiteral("2")));
        EXPECT_EQ(t.cellAt(1, conc), QStringLiteral("2.000"));
        if (c.instrument)
            continue;
        // The readings typed next are taken; the rows of the set carry the concentration.
        const int a = t->Model().GetColumnTblPos(kA);
        for (int row = 1; row <= c.repeats; ++row)
            ASSERT_TRUE(t->Grid()->EditCell(ROWCOL(row), ROWCOL(a), QString::number(0.1 * row)));
        EXPECT_TRUE(messages.messages().isEmpty());
        if (c.repeats < 2)
            continue;
        ASSERT_EQ(t.cellAt(c.repeats + 1, 1), QStringLiteral("Std_1-Avg"));
        for (int row = 2; row <= c.repeats + 1; ++row) {
            EXPECT_EQ(t.cellAt(row, conc), QStringLiteral("2.000")) << row;
            EXPECT_TRUE(t->Grid()->ComposeStyleRowCol(ROWCOL(row), ROWCOL(conc)).GetReadOnly()) << row;
        }
    }
}

// Blanks measured with the standards: a table read back corrects its standards, and computes
// their equations, from the blank as the saved one did, whether the blank was excluded or not.
TEST(StandardGridReadBack, ATableReadBackKeepsItsBlanksEffectOnEquations)
{
    const QString e = QStringLiteral("E1");
    for (const bool excludedBefore : {false, true}) {
        SCOPED_TRACE(excludedBefore ? "blank excluded before the save" : "blank included");
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(kA);
        ASSERT_EQ(t->Automation().AddEquationColumn(e, TRUE, QString(), QString(), QString()), 0);
        ASSERT_EQ(t->Automation().AddEquationsColParams(e, 0, QStringLiteral("(A500*2)"),
                                                        QStringLiteral("(A500*2)"), kA, QString(), QString(),
                                                        QString()),
                  0);
        t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
        t->Automation().DoBlanks(1);
        for (const char* id : {"Blank1", "Std_1", "Std_2"})
            ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
        read(t, "Blank1", 0.050, "B");
        read(t, "Std_1", 0.250, "S");
        read(t, "Std_2", 0.450, "S");
        // The blank's exclude cell, as the user marks it.
        const auto exclude = [](Table& table, bool on) {
            const int col = table->Model().FindColumnByType(PhotoTbl::colExclude)->m_nTablePos;
            const QString text = on ? QStringLiteral("1") : QString();
            table->Grid()->SetCellText(1, ROWCOL(col), text);
            table->UserEntry().GetUserEdit(1, short(col), text, DBL_MAX);
        };
        if (excludedBefore)
            exclude(t, true);
        const int a = t->Model().GetColumnTblPos(kA);
        const int eq = t->Model().GetColumnTblPos(e);
        const auto shown = [&](Table& table) {
            QStringList out;
            for (int row = 2; row <= 3; ++row)
                out << table.cellAt(row, a) + u'/' + table.cellAt(row, eq);
            return out.join(u' ').toStdString();
        };
        const std::string corrected = "0.200/0.400 0.400/0.800";
        const std::string raw = "0.250/0.500 0.450/0.900";
        ASSERT_EQ(shown(t), excludedBefore ? raw : corrected);

        Table back;
        reload(t, back);
        EXPECT_EQ(rows(back).join(u'\n').toStdString(), rows(t).join(u'\n').toStdString());
        // Excluding or including the blank in the table read back works on its standards.
        exclude(back, !excludedBefore);
        EXPECT_EQ(shown(back), excludedBefore ? corrected : raw);
        exclude(back, excludedBefore);
        EXPECT_EQ(shown(back), excludedBefore ? raw : corrected);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// Under GLP a table read back keeps the weight factors of its read standards locked; without it,
// and for standards not read yet, they stay open.
TEST(StandardGridReadBack, ReadStandardsKeepTheirFactorsLockedUnderGlp)
{
    struct Case {
        const char* name;
        BOOL glp;
        bool read1Locked;
    } cases[] = {
        {"GLP", TRUE, true},
        {"no GLP", FALSE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(kA);
        t->SetCurveColumnName(kA);
        for (const char* id : {"Std_1", "Std_2"})
            ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
        read(t, "Std_1", 0.2, "S");
        Table back;
        back->SetGLPConfigured(c.glp);
        reload(t, back);
        PhotoTbl::CColumnNode* factor = back->Model().FindColumnByType(PhotoTbl::colFactor);
        ASSERT_NE(factor, nullptr);
        EXPECT_EQ(bool(factor->GetCellReadStatus(QStringLiteral("Std_1"))), c.read1Locked);
        EXPECT_FALSE(factor->GetCellReadStatus(QStringLiteral("Std_2")));
        // A factor handed to the read standard is kept only where it is not locked.
        QSignalSpy modified(back.control, &CStandardGridCtrl::ModifiedWgtFactor);
        back->Grid()->SetCellText(1, ROWCOL(factor->m_nTablePos), QStringLiteral("2"));
        back->UserEntry().GetUserEdit(1, factor->m_nTablePos, QStringLiteral("2"), DBL_MAX);
        QString kept;
        factor->GetCellText(1, kept);
        EXPECT_EQ(kept, c.read1Locked ? QStringLiteral("1.000") : QStringLiteral("2.000"));
        EXPECT_EQ(modified.count(), c.read1Locked ? 0 : 1);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// Typed readings with repeats: the typed set, its average and its texts read back as shown.
TEST(StandardGridReadBack, ATypedRepeatedStandardReadsBackAsShown)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(kA);
    t->SetCurveColumnName(kA);
    ASSERT_EQ(t->Automation().SetDataAcquireMode(FALSE), 0);
    t->OwnAutomation().SetRepeatCount(3);
    t->TitledAutomation().SetStandardDistribution(1);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    ASSERT_TRUE(t->Grid()->EditCell(1, ROWCOL(t->Model().GetConcColumnTblPos()), QStringLiteral("2")));
    const int a = t->Model().GetColumnTblPos(kA);
    for (int row = 1; row <= 3; ++row)
        ASSERT_TRUE(t->Grid()->EditCell(ROWCOL(row), ROWCOL(a), QString::number(0.1 * row)));
    const int type = t->Model().GetTypeColumnTblPos();
    ASSERT_EQ(t.cellAt(4, type), QStringLiteral("Average"));
    ASSERT_EQ(t.cellAt(4, a), QStringLiteral("0.200"));
    Table back;
    reload(t, back);
    EXPECT_EQ(rows(back).join(u'\n').toStdString(), rows(t).join(u'\n').toStdString());
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace StandardGridReadBackTesting

// The photometric document's commands on its tables and method: which are enabled when, clearing a
// table, the tables' repeat statistics, blank subtraction, making standards from samples and the
// calibration curve's statistics switches.
#include "Spectro/Photometric/Document/PhotoDocCommands.h"
#include "Spectro/Photometric/Document/tests/PhotoDocReadingFixture.h"

#include "Common/TevUtil/IntlDateTime.h"
#include "Container/Interfaces/CmdUI.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Document/CommandStrings.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/PhotoDialogs.h"

#include <QApplication>
#include <QTimer>

namespace {

using namespace Photometric;
using C = CPhotoDocCommands;

// Answers the next modal dialog of type D: what it showed is kept, then the callback acts on it.
template <class D> class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(D&)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            m_timer.stop();
            ++shown;
            m_act(*dialog);
        });
        m_timer.start();
    }
    int shown = 0;

private:
    std::function<void(D&)> m_act;
    QTimer m_timer;
};

class PhotoDocTableCommandsTest : public PhotoDocTesting::PhotoDocReadingTest {
protected:
    // A document whose method calibrates the standards' "WL500" column with a curve of the type,
    // its panes arranged for that type.
    CPhotoDoc* curveDocument(int type)
    {
        CPhotoDoc* doc = makeDocument({500.0});
        CCalibrationData& record = doc->GetMethodSheet()->GetCalibrationData();
        record.FormulaKind = 0;
        record.WavelengthNames = QStringList{QStringLiteral("WL500")};
        record.WavelengthExpression = record.ColumnName = QStringLiteral("WL500");
        doc->GetMethodSheet()->SetCalibrationType(type);
        EXPECT_TRUE(doc->ApplyMethodToStandardTables());
        EXPECT_TRUE(doc->ApplyMethodToSampleTable());
        doc->Graphs().ArrangeForCalibrationType(type);
        EXPECT_EQ(doc->Graphs().GetLayoutType(), type);
        return doc;
    }
    static CTableLink link(CPhotoDoc* doc, int kind)
    {
        return CTableLink::ForKind(kind, doc->GetStandardGrid(), doc->GetSampleGrid(), doc->GetSepGrid());
    }
    // Rows with a number in every wavelength column (and, where there is one, the concentration).
    void fill(CPhotoDoc* doc, int kind, const QStringList& ids, double value = 0.5)
    {
        CTableLink table = link(doc, kind);
        QStringList columns;
        ASSERT_TRUE(VariantToStringArray(table.GetWLColNames(), columns));
        for (const QString& id : ids) {
            ASSERT_EQ(table.AddRow(id), S_OK) << id.toStdString();
            for (const QString& column : columns)
                ASSERT_EQ(table.AddData(column, id, Platform::Com::Variant::fromDouble(value)), S_OK);
            if (table.HasConcentrationColumn()) {
                ASSERT_EQ(table.AddData(table.GetConcColName(), id, Platform::Com::Variant::fromDouble(value)),
                          S_OK);
            }
        }
    }
    static QStringList ids(CPhotoDoc* doc, int kind)
    {
        QStringList list;
        link(doc, kind).GetSampleIDsInRowOrder(list);
        return list;
    }
    static BOOL enabled(CPhotoDoc* doc, UINT id, int* check = nullptr)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(doc->GetDocumentCommands().OnUpdateCommand(id, &ui)) << id;
        if (check)
            *check = ui.checkSet() ? ui.check() : -1;
        return ui.enabled() ? TRUE : FALSE;
    }
    // The texts shown, as the commands' string ids give them.
    static QStringList texts(std::initializer_list<UINT> ids)
    {
        QStringList list;
        for (UINT id : ids)
            list << commandString(id);
        return list;
    }
};

TEST_F(PhotoDocTableCommandsTest, OneTableOfRightsAcquisitionStateActiveTableAndCalibrationTypeEnablesTheCommands)
{
    container->securityEnable = TRUE;
    CPhotoDoc* doc = makeDocument();
    QString denied;
    doc->SetRightsSource([&](const QString& right) { return right != denied; });
    struct Case {
        const char* name;
        UINT command;
        const char* denied;
        int state, table, type;
        BOOL expected;
    } const cases[] = {
        {"manipulation on the sample table", C::ID_MANIPULATION, "", 0, 1, 3, TRUE},
        {"manipulation without its right", C::ID_MANIPULATION, "Perform Manipulation", 0, 1, 3, FALSE},
        {"manipulation while reading", C::ID_MANIPULATION, "", 2, 1, 3, FALSE},
        {"manipulation on the standard table", C::ID_MANIPULATION, "", 0, 0, 3, FALSE},
        {"blanks on the standard table", C::ID_BLANK_SUBTRACTION, "", 0, 0, 3, TRUE},
        {"blanks on the SEP table", C::ID_BLANK_SUBTRACTION, "", 0, 2, 3, FALSE},
        {"blanks while reading", C::ID_BLANK_SUBTRACTION, "", 2, 0, 3, FALSE},
        {"blanks without a right of their own", C::ID_BLANK_SUBTRACTION, "Perform Manipulation", 0, 1, 3, TRUE},
        {"settings while reading", C::ID_SETTINGS, "", 2, 2, 3, TRUE},
        {"settings without their right", C::ID_SETTINGS, "Edit Settings", 0, 0, 3, FALSE},
        {"method without an instrument, reading, SEP table", C::ID_METHOD, "", 2, 2, 0, TRUE},
        {"method without its right", C::ID_METHOD, "Edit Method", 0, 0, 0, FALSE},
        {"statistics without readings", C::ID_STATISTICAL_ANALYSIS, "", 0, 1, 0, FALSE},
        {"make standard for raw data", C::ID_MAKE_STANDARD, "", 0, 1, 3, FALSE},
        {"clear an empty table", C::ID_CLEAR_SAMPLE, "", 0, 1, 3, FALSE},
        {"file properties with calibration", C::ID_FILE_PROPERTIES, "", 2, 2, 3, TRUE},
        {"customize the sample graph", C::ID_CUSTOMIZE_SAMPLE_GRAPH, "", 2, 2, 3, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        denied = QString::fromLatin1(c.denied);
        doc->SetAcquisitionState(c.state);
        doc->SetActiveTable(c.table, FALSE);
        doc->GetMethodSheet()->SetCalibrationType(c.type);
        EXPECT_EQ(doc->GetDocumentCommands().IsEnabled(c.command), c.expected);
        EXPECT_EQ(enabled(doc, c.command), c.expected);
    }
    doc->SetAcquisitionState(0);
    // Other ids are not these commands'.
    CCmdUI ui(ID_CONTEXT_PRINT);
    EXPECT_FALSE(doc->GetDocumentCommands().OnUpdateCommand(ID_CONTEXT_PRINT, &ui));
    EXPECT_FALSE(doc->GetDocumentCommands().OnCommand(ID_CONTEXT_PRINT));
}

TEST_F(PhotoDocTableCommandsTest, TableStatisticsNeedRepeatsAndNoReadingsAndAreOffWithTheSepTable)
{
    CPhotoDoc* doc = makeDocument({500.0}, 2);
    doc->SetActiveTable(CPhotoDoc::StandardTable, FALSE);
    int check = -1;
    EXPECT_TRUE(enabled(doc, C::ID_STATISTICS_SD, &check));
    EXPECT_EQ(check, 0);
    EXPECT_TRUE(enabled(doc, C::ID_STATISTICS_NONE, &check));
    EXPECT_EQ(check, 1);
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_STATISTICS_SEM));
    EXPECT_EQ(link(doc, CPhotoDoc::StandardTable).GetStandardDistribution(), 2);
    EXPECT_TRUE(enabled(doc, C::ID_STATISTICS_SEM, &check));
    EXPECT_EQ(check, 1);

    // The SEP table: unchecked and disabled, and the command changes nothing.
    doc->SetActiveTable(CPhotoDoc::SepTable, FALSE);
    EXPECT_FALSE(enabled(doc, C::ID_STATISTICS_SEM, &check));
    EXPECT_EQ(check, 0);

    // Without repeats, and with readings, the items are disabled.
    CPhotoDoc* single = makeDocument({500.0}, 1);
    single->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    EXPECT_FALSE(enabled(single, C::ID_STATISTICS_SD));
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    EXPECT_TRUE(enabled(doc, C::ID_STATISTICS_SD));
    connect(doc);
    addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")});
    readAndWait(doc);
    ASSERT_TRUE(link(doc, CPhotoDoc::SampleTable).HaveMeasuredData());
    EXPECT_FALSE(enabled(doc, C::ID_STATISTICS_SD));
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_STATISTICS_SD));
    EXPECT_EQ(link(doc, CPhotoDoc::SampleTable).GetStandardDistribution(), 0);
}

TEST_F(PhotoDocTableCommandsTest, ClearTableAsksToSaveAModifiedDocumentAndKeepsWhatASaveFailureLeaves)
{
    CPhotoDoc* doc = makeDocument({500.0});
    BOOL saved = FALSE;
    int saves = 0;
    doc->GetDocumentCommands().SetSaveHandler([&] {
        ++saves;
        return saved;
    });
    struct Case {
        const char* name;
        bool modified;
        int answer;
        BOOL saveResult;
        int saves;
        bool cleared;
    } const cases[] = {
        {"unmodified: no question", false, 0, TRUE, 0, true},
        {"cancel changes nothing", true, IDCANCEL, TRUE, 0, false},
        {"no clears without saving", true, IDNO, TRUE, 0, true},
        {"a failed save leaves the table", true, IDYES, FALSE, 1, false},
        {"a save, then the clear", true, IDYES, TRUE, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        saves = 0;
        saved = c.saveResult;
        if (ids(doc, CPhotoDoc::SampleTable).isEmpty())
            fill(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1"), QStringLiteral("U2")});
        doc->SetModifiedFlag(c.modified);
        if (c.answer)
            messages.queueAnswer(c.answer);
        EXPECT_TRUE(enabled(doc, C::ID_CLEAR_SAMPLE));
        EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_CLEAR_SAMPLE));
        EXPECT_EQ(messageTexts(), c.modified ? texts({IDS_SAVE_TABLES_FIRST}) : QStringList());
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(ids(doc, CPhotoDoc::SampleTable).isEmpty(), c.cleared);
        if (c.saves && c.saveResult) {
            EXPECT_FALSE(doc->IsModified());
        }
    }
    EXPECT_FALSE(enabled(doc, C::ID_CLEAR_SAMPLE));
}

TEST_F(PhotoDocTableCommandsTest, ClearingTheStandardsClearsTheSepTableAndASampleBlankStaysOnNo)
{
    CPhotoDoc* doc = makeDocument({500.0});
    fill(doc, CPhotoDoc::StandardTable, {QStringLiteral("S1"), QStringLiteral("S2")});
    // The standards go, and the SEP table (even when empty) follows.
    doc->SetModifiedFlag(false);
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_CLEAR_STANDARD));
    EXPECT_TRUE(ids(doc, CPhotoDoc::StandardTable).isEmpty());
    fill(doc, CPhotoDoc::StandardTable, {QStringLiteral("S1")});
    fill(doc, CPhotoDoc::SepTable, {QStringLiteral("P1")});
    doc->GetBlankList(CPhotoDoc::StandardTable).append(Blank{});
    doc->SetModifiedFlag(false);
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_CLEAR_STANDARD));
    EXPECT_TRUE(ids(doc, CPhotoDoc::StandardTable).isEmpty());
    EXPECT_TRUE(ids(doc, CPhotoDoc::SepTable).isEmpty());
    EXPECT_TRUE(doc->GetBlankList(CPhotoDoc::StandardTable).isEmpty());

    // A multi point layout with a blank in the sample table's first row asks about it.
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDNO ? "no keeps the blank" : "yes removes it");
        doc = curveDocument(0);
        CTableLink sample = link(doc, CPhotoDoc::SampleTable);
        messages.clear();
        sample.DoBlanks(TRUE);
        QString blank;
        sample.AddBlankRow(QStringLiteral("B1"), &blank);
        const auto reading = Platform::Com::Variant::fromDouble(0.01);
        ASSERT_EQ(sample.AddInstrumentReading(QStringLiteral("WL500"), blank, QStringLiteral("B"), reading, reading,
                                              TevUtil::CIntlDateTime::GetCurrentTime()),
                  0);
        fill(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")});
        ASSERT_EQ(sample.GetSampleType(sample.GetSampleIDByRowPos(1)), 4);
        messages.queueAnswer(answer);
        doc->SetModifiedFlag(false);
        EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(C::ID_CLEAR_SAMPLE));
        EXPECT_EQ(messageTexts(), texts({IDS_REMOVE_BLANK_TOO}));
        const QStringList left = ids(doc, CPhotoDoc::SampleTable);
        EXPECT_FALSE(left.contains(QStringLiteral("U1")));
        EXPECT_EQ(left.size(), answer == IDNO ? 1 : 0);
    }
}

} // namespace

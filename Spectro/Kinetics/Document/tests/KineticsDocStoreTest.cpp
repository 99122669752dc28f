// A finished run's points, left in the overlay graph's series as a run leaves them, stored as
// time-course data sets: through the Save Wizard and with numbered names, with their header,
// parameters, activity region, blanks and method snapshot; the cells that cannot be stored named,
// and a counter without free names handing the run to the wizard.
#include "KineticsDocTestSupport.h"

#include "Common/TevUtil/DataExchange.h"
#include "Platform/Com/Activation.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Files/Data/EventList.h"
#include "Spectro/Kinetics/Files/Data/KineStorage.h"
#include "Spectro/Kinetics/Files/Dialogs/BrowseFileName.h"
#include "Spectro/Kinetics/Files/Dialogs/DataSaveWiz.h"
#include "Spectro/Kinetics/Files/Dialogs/SaveWizardStrings.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/Kinetics/Measurement/BlankCell.h"
#include "Spectro/Kinetics/Measurement/KineticsRuns.h"
#include "Spectro/Kinetics/Measurement/TimeCourseRun.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/MethodTextFake/FakeMethodText.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace {

using namespace KineticsDocTesting;
using Paragraphs = QList<Testing::FakeMethodText::Paragraph>;

class KineticsDocStoreTest : public KineticsDocFixture {
protected:
    void SetUp() override
    {
        KineticsDocFixture::SetUp();
        SpectrumGraph::CSpectrumGraph::registerClass();
        CoCreateInstance(CLSID_MethodTextControl, method);
        ASSERT_NE(Testing::FakeMethodText::fromUnknown(method.get()), nullptr);
        Spectrum::AddMethodParagraph(method.get(), QStringLiteral("Measurement"),
                                     {{QStringLiteral("Total Time"), QStringLiteral("10")}});
    }
    void TearDown() override
    {
        if (doc)
            doc->GetTmcViews().ReleaseTmcGraphs();
        docs.clear();
        KineticsDocFixture::TearDown();
    }
    void makeDocument(bool glp = false, bool security = true)
    {
        container->glpCompliant = glp ? 1 : 0;
        if (!security)
            container->securityStore.reset();
        doc = newDocument();
        ASSERT_NE(doc->GetTmcViews().CreateTmcActiveGraph(&host), nullptr);
        ASSERT_NE(doc->GetTmcViews().CreateTmcOverlayGraph(&host), nullptr);
    }
    CTimeCourseRun run(int cells, int mode = CTimeCourseRun::SingleWavelength)
    {
        CTimeCourseRun r;
        r.cellCount = cells;
        r.wavelengthMode = mode;
        r.activityStart = 2.0;
        r.activityEnd = 6.0;
        r.analyst = QStringLiteral("Run Analyst");
        r.fileNameBase = at(QStringLiteral("auto.kin"));
        for (int cell = 0; cell < cells; ++cell)
            r.seriesNames.push_back(CTimeCourseRun::SeriesNames(cell, mode));
        r.methodControl = method.get();
        return r;
    }
    // The cell's series as a run leaves them: n readings a second apart, series s of cell c at
    // value (c + 1) * i + s.
    void plot(const CTimeCourseRun& r, int cell, int n = 10)
    {
        auto* graph = qobject_cast<SpectrumGraph::CSpectrumGraph*>(
            doc->GetTmcViews().GetTmcOverlayGraph()->GetControlWindow());
        ASSERT_NE(graph, nullptr);
        for (int s = 0; s < int(r.seriesNames[size_t(cell)].size()); ++s) {
            const QByteArray name = r.SeriesName(cell, s).toUtf8();
            graph->BeginLiveData(name.constData(), n, 2, 0xFF, 0);
            for (int i = 0; i < n; ++i)
                graph->AddPoint(name.constData(), double(i), double((cell + 1) * i + s));
        }
    }
    CTmcElementData* course(const QString& packed) const
    {
        CKineDataBase* set = nullptr;
        doc->GetTimeCourseManager()->FindDataSet(packed, &set);
        return dynamic_cast<CTmcElementData*>(set);
    }
    static Paragraphs storedMethod(const CTmcElementData& set)
    {
        ComPtr<IUnknown> control;
        CoCreateInstance(CLSID_MethodTextControl, control);
        Testing::FakeMethodText* text = Testing::FakeMethodText::fromUnknown(control.get());
        if (!text || !set.m_method.Restore(control.get(), TRUE, FALSE))
            return {};
        return text->paragraphs;
    }
    static QStringList titles(const Paragraphs& paragraphs)
    {
        QStringList out;
        for (const auto& p : paragraphs)
            out << p.title;
        return out;
    }
    QStringList heldFiles() const
    {
        QStringList names;
        doc->GetTimeCourseManager()->GetFileNames(names);
        return names;
    }
    // The wizard's answer: file and storage typed on its last page, then Finish.
    void finishWizardWith(const QString& file, const QString& storage)
    {
        doc->GetRuns().SetSaveWizardRunner([this, file, storage](CDataSaveWiz& wizard) {
            ++wizardRuns;
            wizard.show();
            while (wizard.GetActivePage() != wizard.lastPage())
                if (!wizard.PressButton(PSBTN_NEXT))
                    return int(IDCANCEL);
            wizard.lastPage()->fileEdit()->setText(file);
            TevUtil::SetControlText(TevUtil::FindControl(wizard.lastPage(), IDC_SAVE_STORAGE), storage);
            wizard.PressButton(PSBTN_FINISH);
            return wizard.hasEnded() ? wizard.result() : int(IDCANCEL);
        });
    }

    Testing::FakeMethodTextRegistration methodText;
    ComPtr<IUnknown> method;
    QWidget host;
    CKineticsDoc* doc = nullptr;
    int wizardRuns = 0;
};

// One cell through the wizard, with and without a security store (then nobody is named): the
// data set under the wizard's names with its points, times, header, parameters, history, method
// snapshot, shown and active; the method control keeps only the method's own text.
TEST_F(KineticsDocStoreTest, TheWizardStoresTheCellUnderItsNames)
{
    for (const bool security : {true, false}) {
        SCOPED_TRACE(security);
        makeDocument(false, security);
        const CTimeCourseRun r = run(1);
        plot(r, 0);
        finishWizardWith(at(QStringLiteral("run.kin")), QStringLiteral("S"));
        EXPECT_TRUE(doc->GetRuns().SaveWithWizard(r));
        const QString packed = at(QStringLiteral("run.kin")) + QStringLiteral("?S|RawData");
        CTmcElementData* set = course(packed);
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->m_nPoints, 10);
        EXPECT_EQ(set->GetDataArray()[9], 9.0);
        EXPECT_EQ(set->GetTimeArray(TimeUnitSeconds)[9], 9.0);
        EXPECT_DOUBLE_EQ(set->GetTimeArray(TimeUnitMinutes)[9], 9.0 / 60.0);
        EXPECT_EQ(set->m_nMeasuringMode, 2);
        EXPECT_EQ(set->m_strSampleId, QStringLiteral("Not Defined"));
        EXPECT_EQ(set->m_dWavelength, 300.0);
        EXPECT_EQ(set->m_dActivityStart, 2.0);
        EXPECT_EQ(set->m_dActivityEnd, 6.0);
        TevUtil::CIntlDateTime when;
        QString analyst, comments, registered;
        int glp = -1;
        set->GetUserInformation(when, analyst, comments, registered, glp);
        EXPECT_EQ(analyst, security ? QStringLiteral("Ann Analyst") : QString());
        EXPECT_EQ(glp, 0);
        EXPECT_EQ(set->m_strSoftwareName, QStringLiteral("Orvexa"));
        ASSERT_EQ(set->GetHistoryCount(), 1);
        Spectrum::CHistoryEvent event;
        set->GetHistoryEvent(0, &event);
        EXPECT_EQ(
            event.m_strDescription,
            QStringLiteral("Created new data set:  S - RawData - %1.").arg(at(QStringLiteral("run.kin"))));
        EXPECT_EQ(event.m_strUser, security ? QStringLiteral("Ann Analyst") : QString());
        EXPECT_EQ(titles(storedMethod(*set)),
                  (QStringList{QStringLiteral("Measurement"), QStringLiteral("Parameters of this data")}));
        EXPECT_EQ(titles(Testing::FakeMethodText::fromUnknown(method.get())->paragraphs),
                  QStringList{QStringLiteral("Measurement")});
        EXPECT_EQ(doc->GetTmcActiveName(), packed);
        QStringList shown;
        doc->GetTmcViews().GetTmcOverlayGraph()->GetDataNames(&shown);
        EXPECT_TRUE(shown.contains(packed));
        EXPECT_TRUE(doc->GetTimeCourseManager()->IsFileModified(at(QStringLiteral("run.kin"))));
        EXPECT_TRUE(messages.messages().isEmpty());
        doc->GetTmcViews().ReleaseTmcGraphs();
        doc = nullptr;
        docs.clear();
    }
}

// Cancel (or Escape) on the wizard asks first: Yes throws the readings away, stores nothing and
// leaves a line in the audit log and the output window; No returns to the wizard, whose Finish
// then stores the run.
TEST_F(KineticsDocStoreTest, CancellingTheWizardAsksBeforeTheReadingsAreThrownAway)
{
    makeDocument();
    const CTimeCourseRun r = run(2);
    plot(r, 0);
    plot(r, 1);
    doc->GetRuns().SetSaveWizardRunner([](CDataSaveWiz&) { return int(IDCANCEL); });
    messages.queueAnswer(IDYES);
    EXPECT_FALSE(doc->GetRuns().SaveWithWizard(r));
    EXPECT_TRUE(heldFiles().isEmpty());
    ASSERT_EQ(messages.ids(), QList<UINT>{IDS_SAVE_DISCARD_QUESTION});
    EXPECT_TRUE(messages.messages().first().text.contains(QStringLiteral("20 in 2 cell(s)")))
        << messages.messages().first().text.toStdString();
    // Return is No: the readings stay unless the user chooses otherwise.
    EXPECT_EQ(TevUtil::defaultAnswer(messages.messages().first().style), IDNO);
    ASSERT_EQ(store->events.size(), 1);
    EXPECT_TRUE(store->events.first().contains(QStringLiteral("20 readings in 2 cell(s)")))
        << store->events.first().toStdString();
    EXPECT_TRUE(container->outputText.contains(store->events.first()));

    messages.clear();
    store->events.clear();
    int runs = 0;
    const auto finish = [&](CDataSaveWiz& wizard) {
        wizard.show();
        while (wizard.GetActivePage() != wizard.lastPage())
            if (!wizard.PressButton(PSBTN_NEXT))
                return int(IDCANCEL);
        wizard.lastPage()->fileEdit()->setText(at(QStringLiteral("kept.kin")));
        TevUtil::SetControlText(TevUtil::FindControl(wizard.lastPage(), IDC_SAVE_STORAGE),
                                QStringLiteral("S"));
        wizard.PressButton(PSBTN_FINISH);
        return wizard.hasEnded() ? wizard.result() : int(IDCANCEL);
    };
    doc->GetRuns().SetSaveWizardRunner(
        [&](CDataSaveWiz& wizard) { return ++runs == 1 ? int(IDCANCEL) : finish(wizard); });
    messages.queueAnswer(IDNO);
    EXPECT_TRUE(doc->GetRuns().SaveWithWizard(r));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_SAVE_DISCARD_QUESTION});
    EXPECT_EQ(heldFiles(),
              (QStringList{at(QStringLiteral("kept_001.kin")), at(QStringLiteral("kept_002.kin"))}));
    EXPECT_TRUE(store->events.isEmpty());
}

// Single-file mode without a target, GLP: the wizard's new file with "Set specified file as single
// target" ticked becomes the manager's target, and each stored cell's file is on disk at once.
TEST_F(KineticsDocStoreTest, UnderGlpTheWizardsFileIsSavedAndMayBecomeTheSingleTarget)
{
    makeDocument(true);
    doc->GetTimeCourseManager()->SetSingleFileMode(1);
    const CTimeCourseRun r = run(2);
    plot(r, 0);
    plot(r, 1);
    const QString file = at(QStringLiteral("target.kin"));
    doc->GetRuns().SetSaveWizardRunner([&](CDataSaveWiz& wizard) {
        wizard.show();
        QWidget* page = wizard.createOrSelectPage();
        auto* create = qobject_cast<QAbstractButton*>(TevUtil::FindControl(page, IDC_SAVE_CREATE_NEW));
        auto* target = qobject_cast<QAbstractButton*>(TevUtil::FindControl(page, IDC_SAVE_SINGLE_TARGET));
        if (!create || !target)
            return int(IDCANCEL);
        create->setChecked(true);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Space);
        if (!wizard.PressButton(PSBTN_NEXT))
            return int(IDCANCEL);
        wizard.lastPage()->fileEdit()->setText(file);
        TevUtil::SetControlText(TevUtil::FindControl(wizard.lastPage(), IDC_SAVE_STORAGE),
                                QStringLiteral("S"));
        wizard.PressButton(PSBTN_FINISH);
        return wizard.hasEnded() ? wizard.result() : int(IDCANCEL);
    });
    EXPECT_TRUE(doc->GetRuns().SaveWithWizard(r));
    QStringList storages;
    doc->GetTimeCourseManager()->GetStorageNames(file, storages);
    EXPECT_EQ(storages, (QStringList{QStringLiteral("S_001"), QStringLiteral("S_002")}));
    EXPECT_EQ(doc->GetTimeCourseManager()->GetFlaggedFileName(), file);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(doc->GetTimeCourseManager()->IsFileModified(file));
}

// Two wavelengths: three data sets per cell, the third at wavelength 0; a cell's blanks go into
// the snapshots of their own wavelength; the run's events into every cell's storage.
TEST_F(KineticsDocStoreTest, TwoWavelengthsGiveThreeDataSetsPerCellWithTheirBlanks)
{
    makeDocument();
    CTimeCourseRun r = run(2, CTimeCourseRun::Difference);
    r.sameFile = TRUE;
    CBlankCellArray blanks;
    CBlankCell first;
    first.m_bHasValue1 = first.m_bHasValue2 = true;
    first.m_dValue1 = 0.25;
    first.m_dValue2 = 0.5;
    blanks.Add(first);
    blanks.Add(CBlankCell());
    r.blanks = &blanks;
    CEventArray events;
    events.AddEvent(TevUtil::CIntlDateTime(45000.0), TevUtil::CIntlDateTime(45000.1),
                    QStringLiteral("added"));
    r.events = &events;
    plot(r, 0);
    plot(r, 1);
    EXPECT_TRUE(doc->GetRuns().SaveAutomatically(r));
    const QString file = at(QStringLiteral("auto-001.kin"));
    EXPECT_EQ(heldFiles(), QStringList{file});
    const struct Row {
        const char* storage;
        const char* set;
        double wavelength, last;
        const char* blank; // the cell blank row's value; null: no such paragraph
    } rows[] = {
        {"Cell_1", "RawDataWl1", 300.0, 9.0, "0.2500"}, {"Cell_1", "RawDataWl2", 500.0, 10.0, "0.5000"},
        {"Cell_1", "Manipulated", 0.0, 11.0, nullptr},  {"Cell_2", "RawDataWl1", 300.0, 18.0, nullptr},
        {"Cell_2", "RawDataWl2", 500.0, 19.0, nullptr}, {"Cell_2", "Manipulated", 0.0, 20.0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.storage) + "|" + row.set);
        CTmcElementData* set =
            course(PackName(file, QString::fromUtf8(row.storage), QString::fromUtf8(row.set)));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->m_dWavelength, row.wavelength);
        EXPECT_EQ(set->GetDataArray()[9], row.last);
        const Paragraphs method = storedMethod(*set);
        QStringList expected{QStringLiteral("Measurement")};
        if (row.blank)
            expected << QStringLiteral("Cell Blank Parameters");
        expected << QStringLiteral("Parameters of this data");
        ASSERT_EQ(titles(method), expected);
        if (row.blank) {
            EXPECT_EQ(method[1].rows,
                      (MethodText::Rows{{QStringLiteral("Cell Blank Value"), QString::fromUtf8(row.blank)}}));
        }
    }
    for (const char* storage : {"Cell_1", "Cell_2"}) {
        CMMStorageBase* held = nullptr;
        ASSERT_TRUE(doc->GetTimeCourseManager()->FindStorage(file, QString::fromUtf8(storage), &held));
        auto* courses = dynamic_cast<CTmcStorageBase*>(held);
        ASSERT_NE(courses, nullptr);
        ASSERT_NE(courses->GetEventArray(), nullptr);
        EXPECT_EQ(courses->GetEventArray()->GetCount(), 1);
    }
}

// Numbered saving: one file per cell or all cells in one; in GLP mode each file is on disk at once.
TEST_F(KineticsDocStoreTest, AutomaticSavingNamesTheFilesFromTheCounter)
{
    const struct Case {
        bool sameFile, glp;
        QStringList files;
        QStringList storages; // per file, in order
    } cases[] = {
        {true, false, {QStringLiteral("auto-001.kin")}, {QStringLiteral("Cell_1,Cell_2,Cell_3")}},
        {true, true, {QStringLiteral("auto-001.kin")}, {QStringLiteral("Cell_1,Cell_2,Cell_3")}},
        {false,
         true,
         {QStringLiteral("auto-001.kin"), QStringLiteral("auto-002.kin"), QStringLiteral("auto-003.kin")},
         {QStringLiteral("Cell_1"), QStringLiteral("Cell_2"), QStringLiteral("Cell_3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sameFile << c.glp);
        for (int i = 1; i <= 3; ++i)
            QFile::remove(at(QStringLiteral("auto-%1.kin").arg(i, 3, 10, QLatin1Char('0'))));
        makeDocument(c.glp);
        CTimeCourseRun r = run(3);
        r.sameFile = c.sameFile;
        for (int cell = 0; cell < 3; ++cell)
            plot(r, cell);
        EXPECT_TRUE(doc->GetRuns().SaveAutomatically(r));
        QStringList expected;
        for (const QString& f : c.files)
            expected << at(f);
        EXPECT_EQ(heldFiles(), expected);
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QStringList storages;
            doc->GetTimeCourseManager()->GetStorageNames(expected[i], storages);
            EXPECT_EQ(storages.join(QLatin1Char(',')), c.storages[i]);
            EXPECT_EQ(QFileInfo::exists(expected[i]), c.glp);
        }
        EXPECT_TRUE(messages.messages().isEmpty());
        doc->GetTmcViews().ReleaseTmcGraphs();
        doc = nullptr;
        docs.clear();
    }
}

// A cell whose points are not in the graph is named with its file; the others are stored and its
// file is not kept.
TEST_F(KineticsDocStoreTest, CellsThatCannotBeStoredAreNamed)
{
    makeDocument();
    const CTimeCourseRun r = run(3);
    plot(r, 0);
    plot(r, 2);
    EXPECT_FALSE(doc->GetRuns().SaveAutomatically(r));
    EXPECT_EQ(heldFiles(),
              (QStringList{at(QStringLiteral("auto-001.kin")), at(QStringLiteral("auto-003.kin"))}));
    ASSERT_EQ(messages.ids(), QList<UINT>{IDS_SAVE_CELLS_NOT_STORED});
    EXPECT_TRUE(messages.messages().front().text.contains(QStringLiteral("2: ") +
                                                          at(QStringLiteral("auto-002.kin"))));
}

// Every numbered name taken on disk: one round of the counter, a word to the user, and the Save
// Wizard keeps the run.
TEST_F(KineticsDocStoreTest, ACounterWithoutFreeNamesHandsTheRunToTheWizard)
{
    makeDocument();
    for (int i = 1; i <= 999; ++i) {
        QFile f(at(QStringLiteral("auto-%1.kin").arg(i, 3, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const CTimeCourseRun r = run(1);
    plot(r, 0);
    finishWizardWith(at(QStringLiteral("kept.kin")), QStringLiteral("S"));
    EXPECT_TRUE(doc->GetRuns().SaveAutomatically(r));
    EXPECT_EQ(wizardRuns, 1);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_SAVE_NAMES_USED_UP});
    EXPECT_EQ(heldFiles(), QStringList{at(QStringLiteral("kept.kin"))});
}

// A region other than the method's is said with why: in the data set's history and the output
// window, naming the region it got, the method's and the readings' times.
TEST_F(KineticsDocStoreTest, ANarrowedRegionIsRecordedAndShownWithWhy)
{
    makeDocument();
    CTimeCourseRun r = run(1);
    r.activityStart = -1.0;
    r.activityEnd = 6.0;
    plot(r, 0);
    container->outputText.clear();
    finishWizardWith(at(QStringLiteral("run.kin")), QStringLiteral("S"));
    EXPECT_TRUE(doc->GetRuns().SaveWithWizard(r));
    CTmcElementData* set = course(at(QStringLiteral("run.kin")) + QStringLiteral("?S|RawData"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_dActivityStart, 1.0);
    EXPECT_EQ(set->m_dActivityEnd, 7.0);
    const QString note =
        QStringLiteral(
            "S - RawData - %1: activity region 1.00 to 7.00 s. The method's region, -1.00 to 6.00 s, reaches "
            "past this data set's readings (0.00 to 9.00 s), so the activity is taken between its 20 % and "
            "80 % "
            "points.")
            .arg(at(QStringLiteral("run.kin")));
    ASSERT_EQ(set->GetHistoryCount(), 2);
    Spectrum::CHistoryEvent event;
    set->GetHistoryEvent(1, &event);
    EXPECT_EQ(event.m_strDescription, note);
    EXPECT_TRUE(container->outputText.contains(note)) << container->outputText.toStdString();
}

// The activity region is kept inside the readings; one reaching past either end becomes the
// readings at (n - 1) / 5 and 4 (n - 1) / 5, or the first and last when those coincide.
TEST_F(KineticsDocStoreTest, ARegionPastTheReadingsBecomesTheirTwentyAndEightyPercentPoints)
{
    makeDocument();
    const struct Case {
        int n;
        double start, end, expectedStart, expectedEnd;
    } cases[] = {
        {11, 2.0, 6.0, 2.0, 6.0}, {11, -1.0, 6.0, 2.0, 8.0}, {11, 2.0, 10.5, 2.0, 8.0},
        {3, 0.0, 5.0, 0.0, 1.0},  {2, 0.0, 5.0, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        CTimeCourseRun r = run(1);
        r.activityStart = c.start;
        r.activityEnd = c.end;
        r.methodControl = nullptr;
        plot(r, 0, c.n);
        CTmcElementData set;
        ASSERT_TRUE(doc->GetRuns().FillTimeCourseData(r, 0, set, QStringLiteral("RawData"),
                                                      r.SeriesName(0, 0), QString(), QString(), nullptr,
                                                      nullptr));
        EXPECT_EQ(set.m_dActivityStart, c.expectedStart);
        EXPECT_EQ(set.m_dActivityEnd, c.expectedEnd);
    }
    CTmcElementData set;
    EXPECT_FALSE(doc->GetRuns().FillTimeCourseData(run(1), 0, set, QStringLiteral("RawData"),
                                                   QStringLiteral("Cell9::RawData"), QString(), QString(),
                                                   nullptr, nullptr));
}

} // namespace

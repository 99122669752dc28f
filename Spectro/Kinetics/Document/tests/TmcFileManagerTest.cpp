// The time-course file manager in its document: the analysis controls' unsaved results count as
// changes of the file and go into the data sets before a save, and the activity lines of the
// activity selection.
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Document/tests/KineticsDocTestSupport.h"

#include "Spectro/ModuleFramework/EnumDatasets.h"
#include "Testing/AnalysisPaneFakes/AnalysisPaneFakes.h"

#include <QTextEdit>

using namespace KineticsDocTesting;

class TmcFileManagerTest : public KineticsDocFixture {
protected:
    void SetUp() override
    {
        KineticsDocFixture::SetUp();
        doc = newDocument();
        file = at(QStringLiteral("a.kin"));
        addCourse(doc, file, QStringLiteral("S"), QStringLiteral("A"));
        addCourse(doc, file, QStringLiteral("S"), QStringLiteral("B"));
        manager = doc->GetTimeCourseManager();
        manager->MarkFileSaved(file);
        for (int i = 0; i < 3; ++i)
            doc->GetTmcViews().SetAnalysisControl(kKinds[i], panes[i].get());
    }
    // The pane's own face, through which the test changes its results.
    ComPtr<Testing::IFakeAnalysisPane> face(int pane) const
    {
        ComPtr<Testing::IFakeAnalysisPane> out;
        panes[pane]->QueryInterface(Testing::IFakeAnalysisPane::iid, out.putVoid());
        return out;
    }
    CTmcElementData* course(const QString& name) const
    {
        CKineDataBase* set = nullptr;
        manager->FindDataSet(name, &set);
        return dynamic_cast<CTmcElementData*>(set);
    }

    static constexpr AnalysisKind kKinds[] = {AnalysisKind::PeakFinder, AnalysisKind::PointFinder,
                                              AnalysisKind::AreaMeter};
    ComPtr<IOcxData> panes[3] = {Testing::createAnalysisPaneFake(Testing::CLSID_PeakFinderPane),
                                 Testing::createAnalysisPaneFake(Testing::CLSID_PointFinderPane),
                                 Testing::createAnalysisPaneFake(Testing::CLSID_PeakAreaPane)};
    CKineticsDoc* doc = nullptr;
    CTmcFileManager* manager = nullptr;
    QString file;
    double x[3] = {0, 1, 2};
    double y[3] = {0.1, 0.2, 0.3};
};

TEST_F(TmcFileManagerTest, AnUnsavedAnalysisResultMakesTheFileModified)
{
    const QString b = PackName(file, QStringLiteral("S"), QStringLiteral("B"));
    for (const auto& pane : panes)
        ASSERT_EQ(pane->AddData(b.toUtf8().constData(), x, y, 3, 2), S_OK);
    EXPECT_FALSE(manager->IsFileModified(file));
    EXPECT_FALSE(manager->IsFileFlagSet(file));

    // Only the peak finder's result changed: the file is modified and keeps its own flag.
    ASSERT_TRUE(face(0)->SetState(b, QStringLiteral("peak at 1 s")));
    EXPECT_TRUE(manager->IsFileModified(file));
    EXPECT_TRUE(manager->IsFileFlagSet(file));
    EXPECT_TRUE(doc->GetFileManager(CKineticsDoc::TimeCourseFiles)->IsAnyFileModified());

    // Before a save each data set records the time unit and the three controls' objects.
    ASSERT_TRUE(face(1)->SetState(b, QStringLiteral("point at 2 s")));
    ASSERT_TRUE(face(2)->SetState(b, QStringLiteral("area 0.4")));
    doc->SetTimeUnit(TimeUnitMinutes);
    EXPECT_TRUE(manager->PrepareFileSave(file));
    CTmcElementData* set = course(b);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->m_nManipTimeUnit, TimeUnitMinutes);
    const QString states[] = {QStringLiteral("peak at 1 s"), QStringLiteral("point at 2 s"),
                              QStringLiteral("area 0.4")};
    const CLSID classes[] = {Testing::CLSID_PeakFinderPane, Testing::CLSID_PointFinderPane,
                             Testing::CLSID_PeakAreaPane};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Spectrum::CMemoryStorage* holder = set->GetAnalysisStorage(kKinds[i]);
        ASSERT_FALSE(holder->IsEmpty());
        // What the holder keeps restores the result into a fresh control.
        ComPtr<IOcxData> fresh = Testing::createAnalysisPaneFake(classes[i]);
        ASSERT_EQ(fresh->AddData(b.toUtf8().constData(), x, y, 3, 2), S_OK);
        ComPtr<IUnknown> object;
        ASSERT_EQ(fresh->GetDataSetIUnk(b.toUtf8().constData(), object.put()), S_OK);
        ASSERT_TRUE(holder->Restore(object.get(), FALSE, FALSE));
        ComPtr<Testing::IFakeAnalysisPane> freshFace;
        fresh->QueryInterface(Testing::IFakeAnalysisPane::iid, freshFace.putVoid());
        EXPECT_EQ(freshFace->State(b), states[i]);
    }
    // A data set the controls do not hold: its time unit only.
    CTmcElementData* other = course(PackName(file, QStringLiteral("S"), QStringLiteral("A")));
    EXPECT_EQ(other->m_nManipTimeUnit, TimeUnitMinutes);
    for (AnalysisKind kind : kKinds)
        EXPECT_TRUE(other->GetAnalysisStorage(kind)->IsEmpty());
}

TEST_F(TmcFileManagerTest, TheActivityLines)
{
    const QString a = PackName(file, QStringLiteral("S"), QStringLiteral("A"));
    CTmcElementData* set = course(a);
    ASSERT_TRUE(set);
    set->m_nTimeUnit = TimeUnitMinutes;
    set->m_dActivityStart = 30;
    set->m_dActivityEnd = 90;
    set->m_dFactor = 1.5;
    set->m_dCorrectionFactor = 2;
    QTextEdit edit;
    edit.resize(400, 200);
    edit.show();
    edit.setPlainText(QStringLiteral("old"));
    const auto lines = [&] { return edit.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); };

    // Without a valid activity the value is a row of stars; the region in the set's own unit.
    ASSERT_TRUE(manager->FillActivityText(a, &edit));
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("Activity\t******"), QStringLiteral("Activity Start\t0.5000(Min)"),
                           QStringLiteral("Activity End\t1.5000(Min)"), QStringLiteral("Factor\t1.5000"),
                           QStringLiteral("Correction Factor\t2.0000")}));
    EXPECT_DOUBLE_EQ(edit.tabStopDistance(), qreal(edit.viewport()->width() / 2));
    EXPECT_GT(edit.tabStopDistance(), 150);
    EXPECT_EQ(edit.textCursor().position(), 0);

    set->m_nActivityValid = 1;
    set->m_dActivity = 0.01234;
    set->m_nTimeUnit = TimeUnitSeconds;
    ASSERT_TRUE(manager->FillActivityInfo(a, &edit));
    EXPECT_EQ(lines().value(0), QStringLiteral("Activity\t0.0123"));
    EXPECT_EQ(lines().value(1), QStringLiteral("Activity Start\t30.0000(Sec)"));

    // A data set that is not held: nothing changes.
    EXPECT_FALSE(manager->FillActivityText(a + QStringLiteral("x"), &edit));
    EXPECT_EQ(lines().value(0), QStringLiteral("Activity\t0.0123"));
}

// What the kinetics dialogs ask of the manager: the data tree's enumerator and which items it
// shows, and the method snapshot of a data set.
TEST_F(TmcFileManagerTest, TheDialogsCallbacks)
{
    const QString a = PackName(file, QStringLiteral("S"), QStringLiteral("A"));
    CKuiSelectActivityDataCB& callback = *manager;
    IUnknown* enumerator = nullptr;
    ASSERT_EQ(callback.GetDatasetEnumerator(&enumerator), S_OK);
    ComPtr<Spectrum::ITevEnumDatasets> datasets;
    ASSERT_EQ(enumerator->QueryInterface(Spectrum::ITevEnumDatasets::iid, datasets.putVoid()), S_OK);
    enumerator->Release();
    EXPECT_TRUE(callback.IncludeDataset(a));
    EXPECT_TRUE(callback.IncludeDataset(a.toUpper()));
    EXPECT_FALSE(callback.IncludeDataset(PackName(file, QStringLiteral("S"), QStringLiteral("C"))));
    EXPECT_FALSE(callback.UseShortFilenames());
    EXPECT_FALSE(callback.FillMethodByUnknown(a, panes[0].get()));
}

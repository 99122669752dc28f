// The document's data operations: a removed or renamed data set leaves or changes every view,
// then memory; removals lower the recorded count of loaded data sets; the active data set shows
// in the status bar.
#include "DocumentFixture.h"

#include "Common/TevUI/DocView.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Files/MemoryStatus.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

using namespace Spectrum;
using namespace DocTesting;

namespace {

// Runs the document's remove, rename and toggle operations and compares what the views and the
// memory hold afterwards. The tests that look at views create the document, build its windows, add
// data sets under a file and "Storage 1", run the operation and then read the graphs, the recorded
// panes and legend, and the report links. Operations take the file, storage and data set apart,
// while the views are asked by the packed name that addData returns, so a rename test builds the
// new packed name itself with CKineDataSetName.
class DataOperationsTest : public DocumentTest {
protected:
    DWORD recordedCount()
    {
        // A new object for each read, so a value kept from an earlier read cannot answer for the
        // present one.
        CMemoryStatusInfo status;
        return status.ReadDataSetsLoaded();
    }

    // Whether any view still shows name.
    void expectShownNowhere(TestDoc* doc, const QString& name)
    {
        // The result of find is dereferenced unchecked, so call this helper only after
        // buildWindows, as its callers do.
        for (const CLSID& id : Testing::processingPaneClasses())
            EXPECT_EQ(panes->log->find(id)->entry(name), nullptr) << name.toStdString();
        QStringList overlay, single;
        doc->GetDocumentPanes().GetOverlayGraph()->GetDataNames(&overlay);
        doc->GetDocumentPanes().GetSingleGraph()->GetDataNames(&single);
        EXPECT_FALSE(overlay.contains(name));
        EXPECT_FALSE(single.contains(name));
        EXPECT_FALSE(legendClass.log->last->items.contains(name));
        EXPECT_FALSE(doc->GetReportLinks().GetRecent().contains(name));
    }
};

TEST_F(DataOperationsTest, ARemovedDataSetLeavesEveryViewAndMemoryAndLowersTheCount)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString file = QStringLiteral("/d.spc"), storage = QStringLiteral("Storage 1");
    const QString first = addData(doc, file, QStringLiteral("A"));
    const QString second = addData(doc, file, QStringLiteral("B"));
    Platform::Registry::Key key;
    ASSERT_EQ(Platform::Registry::Key::localMachine().create(AmbientPropsKey, key), ERROR_SUCCESS);
    // The flush comes before the value is set by hand, so whatever it writes cannot replace the 2
    // that the next checks start from.
    FlushDataSetsLoaded();
    key.setDWord(QStringLiteral("DataSetsLoaded"), 2);

    // A removal that finds nothing must leave the count as it was, at 2; only the successful one
    // below takes it to 1.
    EXPECT_FALSE(doc->RemoveDataSet(file, storage, QStringLiteral("missing")));
    EXPECT_EQ(recordedCount(), 2u);

    ASSERT_TRUE(doc->RemoveDataSet(file, storage, QStringLiteral("A")));
    expectShownNowhere(doc, first);
    EXPECT_FALSE(doc->m_memoryManager.FullNameExists(first));
    EXPECT_TRUE(doc->m_memoryManager.FullNameExists(second));
    EXPECT_EQ(recordedCount(), 1u);
    // B shares its file and storage with A, so these checks fail if the removal takes more than
    // the one data set.
    for (const CLSID& id : Testing::processingPaneClasses())
        EXPECT_NE(panes->log->find(id)->entry(second), nullptr);
    EXPECT_TRUE(legendClass.log->last->items.contains(second));
    EXPECT_EQ(doc->GetReportLinks().GetRecent(), QStringList{second});

    // The storage goes with its last data set; the count stays at 0 below that.
    key.setDWord(QStringLiteral("DataSetsLoaded"), 0);
    // B is still loaded while the count is already 0. Subtracting one without a floor would wrap
    // the DWORD to 4294967295.
    ASSERT_TRUE(doc->RemoveStorage(file, storage));
    expectShownNowhere(doc, second);
    EXPECT_EQ(doc->m_memoryManager.GetStorageCount(file), 0);
    EXPECT_EQ(recordedCount(), 0u);
    EXPECT_FALSE(doc->RemoveStorage(file, storage));

    // Removing the last storage does not remove the file: it stays in the memory with no storages
    // and is still the first file.
    QString firstFile;
    EXPECT_TRUE(doc->GetFirstFileName(firstFile));
    EXPECT_EQ(firstFile, file);
}

// Returns the names by value so that a test can compare the whole list, which also catches a
// leftover or an additional name. The graph must not be null.
QStringList graphNames(CSpectrum* graph)
{
    QStringList names;
    graph->GetDataNames(&names);
    return names;
}

TEST_F(DataOperationsTest, RemovingFilesMovesTheActiveFileAndClearsTheSelectionWithTheLast)
{
    TevUI::CWinApp app;
    QMainWindow main;
    app.setMainWindow(&main);
    // The document is given no pointer to this label. It can be reached through the main window's
    // status bar, by the string id in decimal as its object name. The status bar takes ownership
    // when the label is added, so the test does not delete it.
    auto* pane = new QLabel;
    pane->setObjectName(QString::number(IDS_STATUS_ACTIVE));
    main.statusBar()->addPermanentWidget(pane);

    TestDoc* doc = newDocument();
    buildWindows(doc);
    QList<CMemoryStorage*> shownMethods;
    QWidget methodView;
    // The callback records null pointers too, since a null is how the method view is told to show
    // nothing. It holds shownMethods by reference, so the list must outlive the calls.
    doc->GetViews().SetActiveView(&methodView, [&](CMemoryStorage* method) { shownMethods << method; });
    const QString a = addData(doc, QStringLiteral("/a.spc"), QStringLiteral("A"));
    const QString b = addData(doc, QStringLiteral("/b.spc"), QStringLiteral("B"));
    doc->SelectDataSet(b);
    // The callback was already set when the two data sets were added, so a size of 1 means that
    // only the selection reported a method. The assertion also protects last(), which must not be
    // called on an empty list.
    ASSERT_EQ(shownMethods.size(), 1);
    EXPECT_NE(shownMethods.last(), nullptr);
    EXPECT_EQ(doc->m_strActiveFile, QStringLiteral("/b.spc"));
    EXPECT_TRUE(pane->text().contains(QStringLiteral("B")));

    // The active file goes: the first one left becomes active, the selection stays (it is the
    // caller's to change), and the selected data set's method leaves the method view.
    ASSERT_TRUE(doc->RemoveFile(QStringLiteral("/b.spc")));
    EXPECT_EQ(doc->m_strActiveFile, QStringLiteral("/a.spc"));
    EXPECT_EQ(doc->GetSelectedDataSet(), b);
    ASSERT_EQ(shownMethods.size(), 2);
    EXPECT_EQ(shownMethods.last(), nullptr);
    expectShownNowhere(doc, b);

    // Removing a data set that is not selected leaves the method view alone.
    doc->SelectDataSet(a);
    ASSERT_TRUE(doc->RemoveFile(QStringLiteral("/a.spc")) == TRUE);
    // After the first removal the selection still named the removed data set because a file was
    // left; with no file left it must be empty.
    EXPECT_TRUE(doc->GetSelectedDataSet().isEmpty());
    EXPECT_EQ(pane->text(), documentString(IDS_STATUS_ACTIVE, documentString(IDS_NONE)));
    // The pane must be at least as wide as its new text, or the text would be cut off.
    EXPECT_GE(pane->minimumWidth(), pane->fontMetrics().horizontalAdvance(pane->text()));
    EXPECT_TRUE(doc->GetReportLinks().GetActiveDataSet().isEmpty());
    EXPECT_FALSE(doc->RemoveFile(QStringLiteral("/a.spc")));
}

TEST_F(DataOperationsTest, RenamingTheSelectedDataSetMovesTheSelectionAnotherLeavesTheSingleGraph)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString file = QStringLiteral("/r.spc"), storage = QStringLiteral("Storage 1");
    const QString a = addData(doc, file, QStringLiteral("A"));
    const QString b = addData(doc, file, QStringLiteral("B"));
    doc->SelectDataSet(a);
    ASSERT_EQ(graphNames(doc->GetDocumentPanes().GetSingleGraph()), QStringList{a});

    // B is renamed while A is selected, so the single graph must go on holding A alone; B2 may
    // appear only in the views that show all data sets.
    ASSERT_TRUE(doc->RenameDataSet(file, storage, QStringLiteral("B"), QStringLiteral("B2")));
    const QString b2 = CKineDataSetName(file, storage, QStringLiteral("B2")).GetPackedName();
    EXPECT_EQ(graphNames(doc->GetDocumentPanes().GetSingleGraph()), QStringList{a});
    EXPECT_EQ(doc->GetSelectedDataSet(), a);
    EXPECT_TRUE(graphNames(doc->GetDocumentPanes().GetOverlayGraph()).contains(b2));
    EXPECT_TRUE(doc->m_memoryManager.FullNameExists(b2));
    // Comparing the whole list demands exactly one event, found under the new name and giving the
    // old packed name.
    EXPECT_EQ(historyTexts(doc, b2), QStringList{documentString(IDS_HISTORY_DATASET_RENAMED, b)});

    ASSERT_TRUE(doc->RenameDataSet(file, storage, QStringLiteral("A"), QStringLiteral("A2")));
    const QString a2 = CKineDataSetName(file, storage, QStringLiteral("A2")).GetPackedName();
    EXPECT_EQ(doc->GetSelectedDataSet(), a2);
    // The new name must replace the old one: a graph holding both A and A2 would fail here.
    EXPECT_EQ(graphNames(doc->GetDocumentPanes().GetSingleGraph()), QStringList{a2});
    for (const CLSID& id : Testing::processingPaneClasses()) {
        EXPECT_EQ(panes->log->find(id)->selected(), a2);
        EXPECT_EQ(panes->log->find(id)->entry(a), nullptr);
    }
    EXPECT_TRUE(legendClass.log->last->items.contains(a2));
    // value(0) gives an empty string for an empty list, so a lost entry fails the comparison
    // instead of stopping the test run.
    EXPECT_EQ(doc->GetReportLinks().GetRecent().value(0), a2);
    expectShownNowhere(doc, a);
}

TEST_F(DataOperationsTest, RenamingAStorageRenamesEachDataSetEverywhereWithOneEventEach)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString file = QStringLiteral("/s.spc");
    QStringList before;
    for (const char* ds : {"A", "B", "C"})
        before << addData(doc, file, QString::fromLatin1(ds));
    // Selecting C makes the storage rename cover both kinds of data set: C is selected, A and B
    // are not.
    doc->SelectDataSet(before.last());

    ASSERT_TRUE(doc->RenameStorage(file, QStringLiteral("Storage 1"), QStringLiteral("Run 2")));
    // The index pairs each old packed name with its letter: for i = 1, before[1] is B under
    // "Storage 1" and renamed is B under "Run 2".
    for (int i = 0; i < before.size(); ++i) {
        const QString renamed =
            CKineDataSetName(file, QStringLiteral("Run 2"), QStringList{"A", "B", "C"}[i]).GetPackedName();
        EXPECT_EQ(historyTexts(doc, renamed),
                  QStringList{documentString(IDS_HISTORY_STORAGE_RENAMED, before[i])});
        EXPECT_TRUE(graphNames(doc->GetDocumentPanes().GetOverlayGraph()).contains(renamed));
        EXPECT_TRUE(legendClass.log->last->items.contains(renamed));
        for (const CLSID& id : Testing::processingPaneClasses())
            EXPECT_NE(panes->log->find(id)->entry(renamed), nullptr) << renamed.toStdString();
        expectShownNowhere(doc, before[i]);
    }
}

TEST_F(DataOperationsTest, RenamingAFileMovesTheStoreTargetAndWritesEventsOnlyWhenAsked)
{
    struct Case {
        const char* storeName;
        int storeMode;
        BOOL addHistory;
        const char* storeAfter;
    };
    const Case cases[] = {
        {"/OLD.SPC", 1, TRUE, "/new.spc"},      // the target compares without letter case
        {"/old.spc", 0, FALSE, "/old.spc"},     // no target set: the name stays
        {"/other.spc", 2, FALSE, "/other.spc"}, // another file's target stays
    };
    // Each row gets its own document, so neither the store target nor the history of one row
    // reaches the next.
    for (const Case& c : cases) {
        TestDoc* doc = newDocument();
        buildWindows(doc);
        const QString old = addData(doc, QStringLiteral("/old.spc"), QStringLiteral("A"));
        doc->SetStoreInfo(QString::fromLatin1(c.storeName), c.storeMode);

        ASSERT_TRUE(doc->RenameFile(QStringLiteral("/old.spc"), QStringLiteral("/new.spc"), c.addHistory));
        const QString renamed =
            CKineDataSetName(QStringLiteral("/new.spc"), QStringLiteral("Storage 1"), QStringLiteral("A"))
                .GetPackedName();
        QString target;
        // The mode must survive the rename in all three rows, whether or not the target's name
        // changes.
        EXPECT_EQ(doc->GetStoreInfo(target), c.storeMode);
        EXPECT_EQ(target, QString::fromLatin1(c.storeAfter));
        // Without addHistory the list must be empty, yet the overlay graph below must show the new
        // name all the same.
        EXPECT_EQ(historyTexts(doc, renamed),
                  c.addHistory ? QStringList{documentString(IDS_HISTORY_FILE_RENAMED, old)} : QStringList{});
        EXPECT_TRUE(graphNames(doc->GetDocumentPanes().GetOverlayGraph()).contains(renamed));
    }
}

// Calls RenameInViews directly, so that one view can fail while the others are watched.
TEST_F(DataOperationsTest, AGraphThatRefusesTheRenameLeavesNoOtherViewUnderTheOldName)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString file = QStringLiteral("/g.spc"), storage = QStringLiteral("Storage 1");
    const QString a = addData(doc, file, QStringLiteral("A"));
    doc->SelectDataSet(a);
    // The selected data set is not in the single graph: that graph refuses its rename.
    ASSERT_TRUE(doc->GetDocumentPanes().GetSingleGraph()->RemoveData(a));
    ASSERT_TRUE(graphNames(doc->GetDocumentPanes().GetSingleGraph()).isEmpty());

    const QString renamed =
        CKineDataSetName(QStringLiteral("/h.spc"), storage, QStringLiteral("A")).GetPackedName();
    // The result reports the refusal, but the renaming must not stop there: the checks below
    // expect the new name in the overlay graph, legend, panes, report links and selection.
    EXPECT_FALSE(doc->RenameInViews(a, renamed));
    EXPECT_TRUE(graphNames(doc->GetDocumentPanes().GetOverlayGraph()).contains(renamed));
    EXPECT_TRUE(legendClass.log->last->items.contains(renamed));
    for (const CLSID& id : Testing::processingPaneClasses())
        EXPECT_NE(panes->log->find(id)->entry(renamed), nullptr) << renamed.toStdString();
    EXPECT_EQ(doc->GetReportLinks().GetRecent().value(0), renamed);
    EXPECT_EQ(doc->GetSelectedDataSet(), renamed);
    expectShownNowhere(doc, a);
}

TEST_F(DataOperationsTest, TogglingTwiceRestoresTheOverlayGraphAndTheLegend)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString name = addData(doc, QStringLiteral("/t.spc"), QStringLiteral("A"));
    // The tick the legend was last given for the name.
    const auto lastTick = [&] {
        // The loop runs through all calls and lets later matches overwrite earlier ones, so the
        // newest tick wins. The result stays empty if the legend never got one for this name.
        QString state;
        for (const Testing::FakeLegendCall& call : legendClass.log->calls)
            if (call.id == 5 && call.args.value(0) == name)
                state = call.args.value(1);
        return state;
    };
    ASSERT_TRUE(doc->GetDocumentPanes().GetOverlayGraph()->IsDataVisible(name));
    ASSERT_EQ(lastTick(), QStringLiteral("1"));

    // On a visible data set ShowDataSet hides it, so it works as a toggle. It takes the name in
    // three parts, where ToggleOverlayDataSet below takes the packed name and brings the data set
    // back.
    ASSERT_TRUE(doc->ShowDataSet(QStringLiteral("/t.spc"), QStringLiteral("Storage 1"), QStringLiteral("A")));
    EXPECT_FALSE(doc->GetDocumentPanes().GetOverlayGraph()->IsDataVisible(name));
    EXPECT_EQ(lastTick(), QStringLiteral("0"));
    ASSERT_TRUE(doc->ToggleOverlayDataSet(name));
    EXPECT_TRUE(doc->GetDocumentPanes().GetOverlayGraph()->IsDataVisible(name));
    EXPECT_EQ(lastTick(), QStringLiteral("1"));

    // A data set the graph does not hold cannot be shown; the legend is left alone.
    const size_t calls = legendClass.log->calls.size();
    // A packed name reads file, "?", storage, "|", data set. File and storage exist here, so only
    // the data set is unknown.
    EXPECT_FALSE(doc->ToggleOverlayDataSet(QStringLiteral("/t.spc?Storage 1|none")));
    EXPECT_EQ(legendClass.log->calls.size(), calls);
}

TEST_F(DataOperationsTest, WithoutFilesThereIsNoFirstFile)
{
    TestDoc* doc = newDocument();
    // The name starts filled so that the test can tell a cleared output from an untouched one.
    QString name = QStringLiteral("stale");
    EXPECT_FALSE(doc->GetFirstFileName(name));
    EXPECT_TRUE(name.isEmpty());
}

} // namespace

// The window's views: the graph tabs, the processing view, the method view and their base; the
// decimal-places undo task, the pinned-sheet helpers and the links page.
#include "Spectro/Spectrum/Window/tests/WindowFixture.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/ITEVUndoManager.h"
#include "Spectro/ModuleFramework/ControlHelpers.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Window/LegendBar.h"
#include "Spectro/Spectrum/Window/ManipView.h"
#include "Spectro/Spectrum/Window/MethodView.h"
#include "Spectro/Spectrum/Window/ModuleHelpers.h"
#include "Spectro/Spectrum/Window/SpectrumView.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QDrag>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

namespace SpectrumViewsTesting {

using namespace WindowTesting;
using Spectrum::CSpectrumView;

// An undo manager that counts the releases of the current context.
class CountingUndoManager : public Platform::Com::ComObject<ITEVUndoManager> {
public:
    // Raised by ReleaseContext alone. Attaching the manager or preparing a view may already raise
    // it, so the tests zero it or take a snapshot before the step they measure.
    int releases = 0;
    // The calls that change the undo list report success and do nothing; AddTask neither keeps the
    // task nor takes a reference to it.
    HRESULT AddTask(LONG, ITEVUndoRedo*, LONG) override { return S_OK; }
    HRESULT Reserved(LONG, LONG, LONG) override { return S_OK; }
    HRESULT RemoveAll(LONG, LONG) override { return S_OK; }
    HRESULT UndoTo(ITEVUndoRedo*, LONG) override { return S_OK; }
    HRESULT RedoTo(ITEVUndoRedo*, LONG) override { return S_OK; }
    HRESULT ReleaseContext(LONG) override
    {
        ++releases;
        return S_OK;
    }
    // The calls with an out-parameter answer E_NOTIMPL and leave that parameter unwritten, so a
    // caller must look at the result before using it.
    HRESULT EnumUndo(IEnumTEVUndoRedo**, LONG) override { return E_NOTIMPL; }
    HRESULT EnumRedo(IEnumTEVUndoRedo**, LONG) override { return E_NOTIMPL; }
    HRESULT GetUndoDescription(BSTR*, LONG) override { return E_NOTIMPL; }
    HRESULT GetRedoDescription(BSTR*, LONG) override { return E_NOTIMPL; }
    HRESULT NewContext(LONG*) override { return E_NOTIMPL; }
    HRESULT NewTaskId(LONG*) override { return E_NOTIMPL; }
};

// Each test opens a window through open(), acts on one of its views and then reads the effect
// where it arrives: in the graph controls, the registry, the pinned sheet's recorded calls or the
// undo manager. `doc` and `frame` belong to the latest open() and are stale once closeDocument has
// run, until open() sets them again.
class SpectrumViewsTest : public WindowTest {
protected:
    // A fatal ASSERT cannot be used in a function that returns a value, so a missing frame is
    // recorded and null returned; callers wrap the call in ASSERT_TRUE to stop there.
    Spectrum::CSpectrumChildFrame* open()
    {
        doc = openWindow();
        frame = frameOf(doc);
        EXPECT_TRUE(frame);
        return frame;
    }
    // Goes from the pane wrapper to the concrete control, whose decimals and display mode the
    // tests read. The result is null for a null wrapper or a control of another class.
    SpectrumGraph::CSpectrumGraph* graphControl(Spectrum::CSpectrum* graph)
    {
        return graph ? dynamic_cast<SpectrumGraph::CSpectrumGraph*>(graph->graph()) : nullptr;
    }
    TestDoc* doc = nullptr;
    Spectrum::CSpectrumChildFrame* frame = nullptr;
};

TEST_F(SpectrumViewsTest, AFirstStartShowsTheActiveTabWithTheDefaultRanges)
{
    ASSERT_TRUE(open());
    CSpectrumView* view = frame->graphView();
    EXPECT_EQ(view->GetCurrentTab(), CSpectrumView::TabActive);
    ASSERT_EQ(view->tabBar()->count(), 3);
    EXPECT_EQ(view->tabBar()->tabText(0), QStringLiteral("激活"));
    EXPECT_EQ(view->tabBar()->tabText(1), QStringLiteral("重叠"));
    EXPECT_EQ(view->tabBar()->tabText(2), QStringLiteral("堆叠"));
    // The active and the overlay pane each have a control of their own, so the default ranges must
    // have reached both: 190 to 1100 across and 0 to 4 upward.
    for (Spectrum::CSpectrum* graph :
         {doc->GetDocumentPanes().GetSingleGraph(), doc->GetDocumentPanes().GetOverlayGraph()}) {
        ASSERT_TRUE(graph && graph->graph());
        double low = 0, high = 0;
        ASSERT_TRUE(graph->graph()->GetXRange(&low, &high));
        EXPECT_DOUBLE_EQ(low, 190.0);
        EXPECT_DOUBLE_EQ(high, 1100.0);
        ASSERT_TRUE(graph->graph()->GetYRange(&low, &high));
        EXPECT_DOUBLE_EQ(low, 0.0);
        EXPECT_DOUBLE_EQ(high, 4.0);
    }
    // Decimals 2 and 3 reached the graphs.
    EXPECT_EQ(graphControl(doc->GetDocumentPanes().GetSingleGraph())->xDecimals(), 2);
    EXPECT_EQ(graphControl(doc->GetDocumentPanes().GetSingleGraph())->yDecimals(), 3);
    EXPECT_EQ(view->currentGraph(), doc->GetDocumentPanes().GetSingleGraph());
}

// Each tab shows its own 13-pixel picture beside its text.
TEST_F(SpectrumViewsTest, EachTabShowsItsPicture)
{
    ASSERT_TRUE(open());
    QTabBar* tabs = frame->graphView()->tabBar();
    EXPECT_EQ(tabs->iconSize(), QSize(13, 13));
    // QImage compares by content, so contains() finds two tabs with the same drawing even when
    // they come from separate image objects.
    QList<QImage> pictures;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_FALSE(tabs->tabIcon(tab).isNull());
        const QImage picture = CSpectrumView::tabImage(tab).toImage();
        EXPECT_EQ(picture.size(), QSize(13, 13));
        EXPECT_FALSE(pictures.contains(picture)) << "each tab's picture is its own";
        pictures << picture;
    }
    // The window is shown and its pending events handled so that the tab bar is laid out before it
    // is grabbed. The saved picture is for looking at; a failed save does not fail the test.
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWMAXIMIZED);
    QCoreApplication::processEvents();
    tabs->grab().save(QStringLiteral("/tmp/spectrum-graph-tabs.png"));
}

TEST_F(SpectrumViewsTest, TheOverlayTabsSetTheirModeAndTheActiveGraphKeepsItsOwn)
{
    ASSERT_TRUE(open());
    CSpectrumView* view = frame->graphView();
    SpectrumGraph::CSpectrumGraph* single = graphControl(doc->GetDocumentPanes().GetSingleGraph());
    SpectrumGraph::CSpectrumGraph* overlay = graphControl(doc->GetDocumentPanes().GetOverlayGraph());
    ASSERT_TRUE(single && overlay);
    // Read before any switching and not written as a number, since the point is that the tabs
    // leave the active graph's mode alone, whatever it is.
    const SHORT singleMode = single->displayMode();
    view->SelectTab(CSpectrumView::TabStacked);
    // The overlay and the stacked tab share one graph control and differ only in its display mode,
    // 1 for overlay and 2 for stacked.
    EXPECT_EQ(overlay->displayMode(), 2);
    EXPECT_EQ(view->currentGraph(), doc->GetDocumentPanes().GetOverlayGraph());
    EXPECT_EQ(view->caption(), QStringLiteral("堆叠光谱"));
    view->SelectTab(CSpectrumView::TabOverlay);
    EXPECT_EQ(overlay->displayMode(), 1);
    // Passing from active to stacked and back would expose a mode set on whichever graph happens
    // to be current instead of on the overlay graph.
    view->SelectTab(CSpectrumView::TabActive);
    view->SelectTab(CSpectrumView::TabStacked);
    view->SelectTab(CSpectrumView::TabActive);
    EXPECT_EQ(single->displayMode(), singleMode);
    EXPECT_EQ(view->currentGraph(), doc->GetDocumentPanes().GetSingleGraph());
    // The user's click on a tab does the same.
    view->tabBar()->setCurrentIndex(CSpectrumView::TabStacked);
    EXPECT_EQ(view->GetCurrentTab(), CSpectrumView::TabStacked);
    EXPECT_EQ(overlay->displayMode(), 2);
    // Auto scale is off for the stacked graph.
    CCmdUI ui(Spectrum::ID_GRAPH_AUTOSCALE);
    frame->OnUpdateCommand(Spectrum::ID_GRAPH_AUTOSCALE, &ui);
    EXPECT_FALSE(ui.enabled());
}

TEST_F(SpectrumViewsTest, TheChosenTabSurvivesARestart)
{
    ASSERT_TRUE(open());
    frame->graphView()->SelectTab(CSpectrumView::TabOverlay);
    // The choice is checked in the registry once the document has closed; the second open() then
    // stands for the restart, with a new frame and view that have only the stored value to go by.
    closeDocument(doc);
    EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("Graph Tabs")), 1u);
    ASSERT_TRUE(open());
    EXPECT_EQ(frame->graphView()->GetCurrentTab(), CSpectrumView::TabOverlay);
    // The tab bar's index is checked beside the view's own tab, because the two could disagree if
    // only one of them were restored.
    EXPECT_EQ(frame->graphView()->tabBar()->currentIndex(), CSpectrumView::TabOverlay);
}

TEST_F(SpectrumViewsTest, TheVisibleGraphGoesToThePinnedSheetUnderItsCaption)
{
    ASSERT_TRUE(open());
    ASSERT_FALSE(sheet->calls.empty());
    // Opening the window has already put the active graph in the sheet, before any tab was
    // selected. `calls.back()` is the latest hand-over, so each check concerns the last switch
    // only.
    EXPECT_EQ(sheet->calls.back().caption, QStringLiteral("激活光谱 属性"));
    EXPECT_EQ(sheet->calls.back().object, doc->GetDocumentPanes().GetSingleGraph()->GetControlUnknown());
    frame->graphView()->SelectTab(CSpectrumView::TabOverlay);
    EXPECT_EQ(sheet->calls.back().caption, QStringLiteral("重叠光谱 属性"));
    EXPECT_EQ(sheet->calls.back().object, doc->GetDocumentPanes().GetOverlayGraph()->GetControlUnknown());
}

TEST_F(SpectrumViewsTest, AViewWithoutAnEditControlDisablesTheEditCommands)
{
    ASSERT_TRUE(open());
    // The list type is spelled out because the three views have different classes, and a bare
    // braced list of their pointers has no common type to deduce.
    for (Spectrum::CSpcBaseView* view : std::initializer_list<Spectrum::CSpcBaseView*>{
             frame->methodView(), frame->graphView(), frame->manipView()}) {
        frame->SetActiveView(view);
        for (UINT id : {Spectrum::ID_EDIT_COPY, Spectrum::ID_EDIT_CUT, Spectrum::ID_EDIT_PASTE,
                        Spectrum::ID_SELECT_ALL}) {
            CCmdUI ui(id);
            // The frame must claim the command and disable it as well; the return value alone
            // would not tell a disabled command from an enabled one.
            EXPECT_TRUE(frame->OnUpdateCommand(id, &ui));
            EXPECT_FALSE(ui.enabled()) << view->objectName().toStdString() << " " << id;
        }
    }
}

TEST_F(SpectrumViewsTest, SwitchingViewsReleasesTheUndoContextOncePerSwitch)
{
    ASSERT_TRUE(open());
    ComPtr<CountingUndoManager> undo(new CountingUndoManager);
    ComPtr<ITEVUndoManagerClient> client;
    ASSERT_EQ(doc->GetControllingUnknown()->QueryInterface(ITEVUndoManagerClient::iid, client.putVoid()),
              S_OK);
    client->InitUndoRedo(undo->unknown(), 7);
    // Makes the graph view active before the count is zeroed, so the first counted switch starts
    // from a known view.
    frame->SetActiveView(frame->graphView());
    undo->releases = 0;
    frame->SetActiveView(frame->methodView());
    EXPECT_EQ(undo->releases, 1);
    // Activating the view that is already active is no switch and releases nothing. The two real
    // switches below bring the count from 1 to 3.
    frame->SetActiveView(frame->methodView());
    EXPECT_EQ(undo->releases, 1);
    frame->SetActiveView(frame->manipView());
    frame->SetActiveView(frame->graphView());
    EXPECT_EQ(undo->releases, 3);
    // Detaches the counting manager again, so that the document does not go on using it after the
    // test's own pointer is gone.
    client->InitUndoRedo(nullptr, 0);
}

TEST_F(SpectrumViewsTest, SettingTheActivePaneAgainChangesNothing)
{
    ASSERT_TRUE(open());
    addFile(doc, QStringLiteral("/data/a.spc"));
    ComPtr<CountingUndoManager> undo(new CountingUndoManager);
    ComPtr<ITEVUndoManagerClient> client;
    ASSERT_EQ(doc->GetControllingUnknown()->QueryInterface(ITEVUndoManagerClient::iid, client.putVoid()),
              S_OK);
    client->InitUndoRedo(undo->unknown(), 7);
    Spectrum::CManipView* view = frame->manipView();
    QWidget* pane = doc->GetDocumentPanes().ActivatePane(Spectrum::CPeakFinder::staticMetaObject);
    ASSERT_TRUE(pane);
    view->SetActivePane(pane, Spectrum::IDS_PANE_PEAK_FINDER);
    // Snapshots taken after the first SetActivePane, which may itself release a context and fill
    // the sheet; only the repeated call is measured.
    const int released = undo->releases;
    const size_t sheetCalls = sheet->calls.size();
    // The same pane comes with another title id on purpose. The title stays "峰值检测", so it is the
    // pane that decides whether anything changes, and the new id is ignored.
    view->SetActivePane(pane, Spectrum::IDS_PANE_DATA_LIST);
    EXPECT_EQ(view->title(), QStringLiteral("峰值检测"));
    EXPECT_EQ(undo->releases, released);
    EXPECT_EQ(sheet->calls.size(), sheetCalls);
    client->InitUndoRedo(nullptr, 0);
}

TEST_F(SpectrumViewsTest, AnEmptyDocumentShowsTheOperationPanelAndItsPicture)
{
    ASSERT_TRUE(open());
    addFile(doc, QStringLiteral("/data/a.spc"));
    Spectrum::CManipView* view = frame->manipView();
    QWidget* pane = doc->GetDocumentPanes().ActivatePane(Spectrum::CDataList::staticMetaObject);
    view->SetActivePane(pane, Spectrum::IDS_PANE_DATA_LIST);
    ASSERT_EQ(view->title(), QStringLiteral("数据打印"));
    doc->m_memoryManager.RemoveFile(QStringLiteral("/data/a.spc"));
    // The file is taken straight out of the memory manager, so the views are told to update before
    // the empty state is checked.
    doc->GetDocumentPanes().UpdateAllViews();
    EXPECT_EQ(view->title(), QStringLiteral("操作面板"));
    // Starts as the old pane, so that a null afterwards proves GetActivePane wrote its answer.
    QWidget* active = pane;
    QString title;
    view->GetActivePane(&active, title);
    EXPECT_EQ(active, nullptr);
    EXPECT_FALSE(pane->isVisible());
    // The picture stands in the middle of the empty area.
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWMAXIMIZED);
    QCoreApplication::processEvents();
    const QImage picture = Spectrum::CManipView::emptyPicture();
    // The picture has to fit below the caption; otherwise the offsets worked out next could go
    // negative and pixel() would read outside the image.
    ASSERT_GT(view->height(), view->captionHeight() + picture.height());
    const QImage shot = view->grab().toImage();
    // Centred in the area below the caption, not in the whole view. With a caption of 20, a view
    // of 420 and a picture of 100, top is 20 + (420 - 20 - 100) / 2 = 170.
    const int top = view->captionHeight() + (view->height() - view->captionHeight() - picture.height()) / 2;
    const int left = (view->width() - picture.width()) / 2;
    // Sampled two pixels in from the bottom left corner, away from the centred picture, so the
    // test depends on no fixed colour.
    const QRgb background = shot.pixel(2, view->height() - 2);
    // Counts the pixels that differ from the background. Parts of the picture may match it or be
    // transparent, so a count above 200 is asked for and not a full match.
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (shot.pixel(left + x, top + y) != background)
                ++differing;
    EXPECT_GT(differing, 200) << "the picture stands in the empty area";
}

// A left press on a view drags its graph, pane or method out as an embedded object (copy or move)
// for a report; on the method view the press may land on the method text, which lets it through.
TEST_F(SpectrumViewsTest, APressDragsTheGraphThePaneOrTheMethodOut)
{
    ASSERT_TRUE(open());
    addFile(doc, QStringLiteral("/data/a.spc"));
    Spectrum::CManipView* manip = frame->manipView();
    manip->SetActivePane(doc->GetDocumentPanes().ActivatePane(Spectrum::CDataList::staticMetaObject),
                         Spectrum::IDS_PANE_DATA_LIST);
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWMAXIMIZED);
    QCoreApplication::processEvents();
    // What the callback sees of a drag is copied out here, so the checks after the mouse events
    // need not touch the QDrag, which may be gone by then.
    struct Offered {
        QObject* source;
        bool embedded;
        Qt::DropActions allowed;
    };
    std::vector<Offered> offered;
    // The callback records the offer and answers IgnoreAction, as if the drag had been dropped
    // nowhere. It writes to `offered` by reference, so `runner` is declared after the vector and
    // destroyed before it.
    const Spectrum::ScopedDragRunner runner([&offered](QDrag& drag, Qt::DropActions allowed) {
        offered.push_back(
            {drag.source(), drag.mimeData()->hasFormat(TevOcx::EmbeddedObjectMimeType()), allowed});
        return Qt::IgnoreAction;
    });
    CSpectrumView* graphs = frame->graphView();
    Spectrum::CMethodView* method = frame->methodView();
    ASSERT_TRUE(manip->editControl() && method->methodControl());
    // Each case names the view to press, the point, and the object that must come out as the
    // drag's source: the graph near the bottom left corner, the pane two pixels below the top
    // edge, the method in the middle of its view.
    const struct {
        QWidget* view;
        QPoint at;
        QObject* dragged;
        const char* what;
    } cases[] = {
        {graphs, QPoint(2, graphs->height() - 2), doc->GetDocumentPanes().GetSingleGraph(),
         "graph, from the view's margin"},
        {manip, QPoint(manip->width() / 2, 2), manip->editControl(), "pane, from the caption"},
        {method, method->rect().center(), method->methodControl(), "method, from the method text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.view->isVisible());
        offered.clear();
        // The middle button goes first and must offer nothing. Each press is paired with a
        // release, so that no button counts as held when the next press arrives.
        QTest::mousePress(c.view, Qt::MiddleButton, {}, c.at);
        QTest::mouseRelease(c.view, Qt::MiddleButton, {}, c.at);
        EXPECT_TRUE(offered.empty()) << "only the left button drags";
        QTest::mousePress(c.view, Qt::LeftButton, {}, c.at);
        QTest::mouseRelease(c.view, Qt::LeftButton, {}, c.at);
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0].source, c.dragged);
        EXPECT_TRUE(offered[0].embedded);
        EXPECT_EQ(offered[0].allowed, Qt::CopyAction | Qt::MoveAction);
    }
}

TEST_F(SpectrumViewsTest, TheDecimalPlacesTaskUndoesAndRedoes)
{
    ASSERT_TRUE(open());
    // The numbers are pairs of new and old: X goes from 2 to 4 and Y from 3 to 5. Constructing the
    // task applies nothing; the first Redo does. The test owns the reference that comes with `new`
    // and gives it up at the end.
    auto* task = new Spectrum::CDecPtsTask(doc, 4, 2, 5, 3, "decimals");
    ASSERT_EQ(task->Redo(), S_OK);
    EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("XDecimals")), 4u);
    EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("YDecimals")), 5u);
    // The values must reach the graphs as well as the registry. X is read from one graph and Y
    // from the other, so both controls are covered.
    EXPECT_EQ(graphControl(doc->GetDocumentPanes().GetSingleGraph())->xDecimals(), 4);
    EXPECT_EQ(graphControl(doc->GetDocumentPanes().GetOverlayGraph())->yDecimals(), 5);
    ASSERT_EQ(task->Undo(), S_OK);
    EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("XDecimals")), 2u);
    EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("YDecimals")), 3u);
    EXPECT_EQ(graphControl(doc->GetDocumentPanes().GetSingleGraph())->xDecimals(), 2);
    EXPECT_EQ(graphControl(doc->GetDocumentPanes().GetOverlayGraph())->yDecimals(), 3);
    // A task that outlives its document does nothing.
    closeDocument(doc);
    // With the document closed, Redo still reports success. XDecimals staying at 2, where the undo
    // left it, shows that it wrote nothing; a working redo would have stored 4.
    EXPECT_EQ(task->Redo(), S_OK);
    EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("XDecimals")), 2u);
    task->Release();
}

TEST_F(SpectrumViewsTest, ThePinnedSheetCountsAsShownWithoutAContainer)
{
    // The lambda sets the state and asks in one expression, so the question is sure to come after
    // the sheet was marked as closed.
    EXPECT_FALSE([this] {
        sheet->open = false;
        return ::IsPinnedPropertySheetShown();
    }());
    sheet->open = true;
    EXPECT_TRUE(::IsPinnedPropertySheetShown());
    ::HidePinnedPropertySheet();
    ::ShowPinnedPropertySheet();
    EXPECT_EQ(sheet->hides, 1);
    EXPECT_EQ(sheet->shows, 1);
    // Takes the container's services away. Hiding the sheet must then be a quiet no-op: the count
    // stays at the 1 from the earlier call.
    services.reset();
    EXPECT_TRUE(::IsPinnedPropertySheetShown());
    ::HidePinnedPropertySheet();
    EXPECT_EQ(sheet->hides, 1);
}

TEST_F(SpectrumViewsTest, TheLinksPageWidensItsColumnsToTheirTexts)
{
    struct Case {
        QStringList descriptions, dataSets;
    };
    // 120 wide letters need far more than half of a page 300 pixels across, which makes the text
    // decide the column's width in the last case. In the first case there are no texts, so only
    // the headings and minimum widths count.
    const QString wide = QString(120, QLatin1Char('W'));
    const Case cases[] = {
        {{}, {}},
        {{QStringLiteral("Link 1")}, {QStringLiteral("a.spc?S|D")}},
        {{wide}, {QStringLiteral("a.spc?S|D")}},
    };
    for (const Case& c : cases) {
        // A new page for each case, so the widths of one cannot carry over into the next. The
        // lists are set before InitPage, which is expected to fill the tree from them.
        Spectrum::CLinksPPG page;
        page.resize(300, 200);
        page.SetLinkLists(c.descriptions, c.dataSets);
        page.InitPage();
        QTreeWidget* list = page.list();
        const int width = list->viewport()->width();
        const QFontMetrics metrics(list->font());
        int widest = 0;
        for (const QString& d : c.descriptions)
            widest = std::max(widest, metrics.horizontalAdvance(d));
        // Nothing is cut: each column holds its texts with their margins, and its heading.
        for (int column = 0; column < 2; ++column) {
            // QTreeView makes sizeHintForColumn protected, while it is public in
            // QAbstractItemView; the cast gives access to the same virtual method.
            EXPECT_GE(list->columnWidth(column),
                      static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column))
                << column;
            EXPECT_GE(list->columnWidth(column), list->header()->sectionSizeHint(column)) << column;
        }
        // A description wider than half the view keeps its margin beside the text.
        if (widest > width / 2) {
            // Strictly greater, because a column exactly as wide as its text would have no room
            // for the margin and the text would be cut.
            EXPECT_GT(list->columnWidth(0), widest);
        }
        // The minimum widths hold even without texts: with a viewport of 280 pixels the first
        // column is at least 140 and the second at least 280. Together they are wider than the
        // view.
        EXPECT_GE(list->columnWidth(0), width / 2);
        EXPECT_GE(list->columnWidth(1), width);
        EXPECT_EQ(list->topLevelItemCount(), c.descriptions.size());
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("链接描述"));
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("数据集"));
    }
}

TEST_F(SpectrumViewsTest, ANormalisationIsShownInTheOverlayDisplay)
{
    ASSERT_TRUE(open());
    // Starts on the active tab, so that the overlay tab found afterwards can only be the work of
    // OnNormalize.
    frame->graphView()->SelectTab(CSpectrumView::TabActive);
    // As the manipulation panel asks; the names need not be in memory for the display to change.
    doc->GetControlEvents().OnNormalize(QStringLiteral("a.spc?S|A"), QStringLiteral("a.spc?S|B"));
    EXPECT_EQ(frame->graphView()->GetCurrentTab(), CSpectrumView::TabOverlay);
}

TEST_F(SpectrumViewsTest, ALegendTickShowsOrHidesTheDataSetInTheOverlayGraph)
{
    ASSERT_TRUE(open());
    // These arrays live on the test's stack, while the fixture is torn down only after the body
    // has returned. That is why the document is closed explicitly at the end.
    double x[] = {400, 401}, y[] = {0.1, 0.2};
    const QString name = QStringLiteral("t.spc?Storage 1|A");
    doc->GetDocumentPanes().AddDataSetToPanes(name, x, y, 2, 2, TRUE);
    Spectrum::CSpectrum* overlay = doc->GetDocumentPanes().GetOverlayGraph();
    ASSERT_TRUE(overlay && overlay->IsDataVisible(name));
    // Fires the legend control's event as a user's tick would. The data set is identified by its
    // full name, with 0 to hide and 1 to show; it starts visible, so hiding comes first and the
    // second event has something to restore.
    legendClass->log->last->fireItemChecked(name, 0);
    EXPECT_FALSE(overlay->IsDataVisible(name));
    legendClass->log->last->fireItemChecked(name, 1);
    EXPECT_TRUE(overlay->IsDataVisible(name));
    closeDocument(doc); // before the points go
}

} // namespace SpectrumViewsTesting

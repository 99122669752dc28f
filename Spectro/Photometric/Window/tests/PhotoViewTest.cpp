// The photometric window's panes on the real table, curve and method text controls: what each
// makes and shows, the edit commands through the control's clipboard interface, Properties under
// security, and dragging a curve out as an embedded object.
#include "Spectro/Photometric/Window/PhotoView.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Container/Interfaces/CmdUI.h"
#include "Spectro/ModuleFramework/ControlHelpers.h"
#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoPanes.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/Window/WindowStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Photometric;
using Platform::Registry::Key;

// Puts the four panes on one document in one window. The tests address them by index: 0 standard
// table, 1 standard curve, 2 sample tables, 3 sample graph. SetUp registers the control libraries,
// then creates the panes' controls and only then starts the new document, so the controls exist
// when it is initialised.
class PhotoViewTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        for (const char* library : {STANDARDGRID_LIBRARY, UNKNOWNGRID_LIBRARY, SEPGRID_LIBRARY,
                                    CURVEVIEW_LIBRARY, METHODVIEW_LIBRARY})
            ASSERT_TRUE(Testing::loadAndRegister(library));
        ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Test\\Photometric"), moduleKey),
                  ERROR_SUCCESS);
        container->addModule(CLSID_PhotometricModule, {}, moduleKey);
        container->securityEnable = 0;
        services = std::make_unique<Testing::ScopedContainerServices>(ComPtr<ITEVContainer>(container));
        doc = new CPhotoDoc;
        window.resize(800, 600);
        // The views are children of window, which destroys them as their Qt parent. The array
        // holds plain pointers and nothing here deletes them.
        views[0] = new CStandardGridView(doc, &window);
        views[1] = new CCalCrvView(doc, &window);
        views[2] = new CUnknownGridView(doc, &window);
        views[3] = new CUnkGrfView(doc, &window);
        for (CPhotoView* view : views)
            ASSERT_TRUE(view->CreateControls());
        ASSERT_TRUE(doc->OnNewDocument());
        window.show(); // hidden panes hear of their size only when shown
    }
    void TearDown() override
    {
        // Closing leaves the document's destruction to a deferred delete. No event loop runs here,
        // so the posted events are sent by hand, while the container services still exist.
        doc->OnCloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        services.reset();
        TempEnvTest::TearDown();
    }
    // OnUpdateCommand's own result says whether the view handles the command; whether the command
    // is available is left in ui. The two are kept apart because a handled command may be
    // disabled.
    static bool enabled(const CPhotoView* view, UINT id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(view->OnUpdateCommand(id, &ui));
        return ui.enabled();
    }

    Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    CPhotoDoc* doc = nullptr;
    QWidget window;
    CPhotoView* views[4] = {};
};

TEST_F(PhotoViewTest, EachPaneShowsItsControlsFillingIt)
{
    const struct {
        Spectrum::CControlWrapper* control;
        const char* title;
    } panes[] = {{doc->GetStandardGrid(), "Standard Table"},
                 {doc->GetCurve(), "Standard Curve"},
                 {doc->GetSampleGrid(), "Sample Table"},
                 {doc->GetSampleGraph(), "Sample Graph"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(panes[i].control);
        EXPECT_EQ(views[i]->GetControl(), panes[i].control);
        EXPECT_EQ(views[i]->GetTitle(), QString::fromLatin1(panes[i].title));
        // Each pane gets a width of its own, 300, 310, 320 and 330, so a control that kept another
        // size shows. The view's rect starts at 0,0, which is also the control's origin within it.
        views[i]->setGeometry(10, 10, 300 + 10 * i, 200);
        EXPECT_EQ(panes[i].control->geometry(), views[i]->rect());
    }
    // The method text lives hidden beside the standard table.
    ASSERT_TRUE(doc->GetMethodControl());
    // isHidden tells that the control itself was hidden. It would not be true merely because a
    // parent is not shown.
    EXPECT_TRUE(doc->GetMethodControl()->isHidden());

    // The sample row holds both tables, the SEP table hidden, and both fill it.
    EXPECT_TRUE(doc->GetSepGrid()->isHidden());
    // The hidden SEP table follows the new size too, so it already fits when SetSepMode brings it
    // forward and the pane's control and title change with it.
    views[2]->resize(420, 250);
    EXPECT_EQ(doc->GetSepGrid()->geometry(), views[2]->rect());
    doc->Panes().SetSepMode(TRUE);
    EXPECT_EQ(views[2]->GetControl(), doc->GetSepGrid());
    EXPECT_EQ(views[2]->GetTitle(), QStringLiteral("Standard Error Prediction Table"));

    // A pane without a document makes nothing.
    CUnkGrfView lonely(nullptr, &window);
    EXPECT_FALSE(lonely.CreateControls());
    EXPECT_EQ(lonely.GetControl(), nullptr);
    CCmdUI ui(ID_EDIT_COPY);
    // A pane without a control still handles the command and disables it, instead of leaving it to
    // others.
    EXPECT_TRUE(lonely.OnUpdateCommand(ID_EDIT_COPY, &ui));
    EXPECT_FALSE(ui.enabled());
}

// A table pane given the focus (as Tab gives it) hands it to its table's grid, where typing goes.
TEST_F(PhotoViewTest, ATablePaneHandsTheFocusToItsGrid)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (CPhotoView* view : {views[0], views[2]}) {
        view->setFocus(Qt::TabFocusReason);
        // On the second pass a focus widget already exists and this wait ends at once, so the
        // ancestor check below is what tells this pane's grid from the other one's.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }));
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(qobject_cast<PhotoTbl::CTblGrid*>(focus)) << focus->metaObject()->className();
        EXPECT_TRUE(view->isAncestorOf(focus));
    }
}

TEST_F(PhotoViewTest, EditCommandsGoThroughTheControlsClipboard)
{
    CPhotoView* table = views[0];
    const ComPtr<IOcxClipboard> clipboard = Spectrum::GetOcxClipboard(table->GetControl());
    ASSERT_TRUE(clipboard);
    for (UINT id : {UINT(ID_EDIT_COPY), UINT(ID_EDIT_CUT), UINT(ID_EDIT_PASTE), UINT(ID_EDIT_SELECT_ALL)}) {
        SCOPED_TRACE(id);
        // The expected state is asked from the control in each pass, directly before the
        // comparison, since the commands run in earlier passes may have changed it.
        const LONG expected = id == ID_EDIT_COPY    ? clipboard->CanCopy()
                              : id == ID_EDIT_CUT   ? clipboard->CanCut()
                              : id == ID_EDIT_PASTE ? clipboard->CanPaste()
                                                    : clipboard->CanSelectAll();
        EXPECT_EQ(enabled(table, id), expected != 0);
        // Expected to be TRUE even if the control cannot perform the command just now. Only a
        // command the view does not know, such as the one after the loop, answers FALSE.
        EXPECT_TRUE(table->OnCommand(id));
    }
    EXPECT_FALSE(table->OnCommand(ID_AUTO_ZERO));

    // Select all and copy put the table's rows on the clipboard.
    ASSERT_EQ(doc->GetStandardGrid()->AddRow(QStringLiteral("Std 7")), S_OK);
    // As after the user's click into the table.
    auto* grid = dynamic_cast<PhotoTbl::CPhotoTblCtrl*>(
        TevOcx::CTevOleControl::FromUnknown(doc->GetStandardGrid()->GetControlUnknown()));
    ASSERT_TRUE(grid && grid->Grid());
    // The copy needs a current cell, which a user's click would have set.
    grid->Grid()->SetCurrentCell(1, 1);
    // The loop above has already run Copy once. Clearing removes its text, so what is found below
    // can only come from this copy.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(table->OnCommand(ID_EDIT_SELECT_ALL));
    ASSERT_TRUE(enabled(table, ID_EDIT_COPY));
    ASSERT_TRUE(table->OnCommand(ID_EDIT_COPY));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Std 7")))
        << qPrintable(QGuiApplication::clipboard()->text());
}

TEST_F(PhotoViewTest, PropertiesNeedTheRightToEditSettingsUnderSecurity)
{
    EXPECT_TRUE(enabled(views[1], ID_VIEW_PROPERTIES)); // no security
    QStringList asked;
    // This source refuses whatever it is asked and notes the names, so the test sees both the
    // effect and which right was wanted.
    doc->ContainerLinks().SetRightsSource([&asked](const QString& right) {
        asked << right;
        return FALSE;
    });
    container->securityEnable = 1;
    // The document is started anew after security was switched on, and the next check confirms
    // that it now sees it.
    ASSERT_TRUE(doc->OnNewDocument());
    ASSERT_TRUE(doc->ContainerLinks().IsSecurityEnabled());
    EXPECT_FALSE(enabled(views[1], ID_VIEW_PROPERTIES));
    EXPECT_EQ(asked.value(0), QStringLiteral("Edit Settings"));
}

TEST_F(PhotoViewTest, DraggingACurveOffersItsSavedState)
{
    QStringList formats;
    // Takes the place of the real drag loop, which would wait for the mouse. It notes the formats
    // offered and answers as if the target had accepted a copy.
    Spectrum::ScopedDragRunner runner([&formats](QDrag& drag, Qt::DropActions) {
        formats = drag.mimeData()->formats();
        return Qt::CopyAction;
    });
    for (int pane : {1, 3}) {
        SCOPED_TRACE(pane);
        formats.clear();
        // The curve control's press in its area starts the drag.
        QWidget* control = views[pane]->GetControl()->GetControlWindow();
        ASSERT_TRUE(control);
        // Calls the control's method by name, and fails if there is none with these argument
        // types. The drag runs inside the call, so formats is filled when it returns.
        ASSERT_TRUE(QMetaObject::invokeMethod(control, "LButtonDown", Q_ARG(LONG, 1), Q_ARG(LONG, 20),
                                              Q_ARG(LONG, 30)));
        EXPECT_EQ(formats, QStringList{TevOcx::EmbeddedObjectMimeType()});
    }
    // DragControl turns the Qt action from the runner into the matching OLE drop effect.
    EXPECT_EQ(views[1]->DragControl(), Spectrum::DROPEFFECT_COPY);
}

} // namespace

// What the object insertion tests share: the report window over a client with three printable
// items, its tool box, and the helpers that insert, copy, drop and count the page's objects.
#pragma once

#include "ReportWindowFixture.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVReportField.h"
#include "Platform/Resources/ToolBarStrip.h"
#include "Report/DrawObjects/IDrawObjects.h"
#include "Report/DrawObjects/LinkPaneCtrl.h"
#include "Report/DrawObjects/ShapeObjectCtrl.h"
#include "Report/DrawObjects/TextObjectCtrl.h"
#include "Report/ReportMaker/ObjectBar.h"
#include "Report/ReportMaker/RGChildFrame.h"
#include "Report/ReportMaker/RGDocTemplate.h"
#include "Report/ReportMaker/RGView.h"
#include "Report/ReportMaker/ReportMenus.h"
#include "Testing/ControlHost/ControlHost.h"

#include <QClipboard>
#include <QDialog>
#include <QDragEnterEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <dlfcn.h>

namespace ReportTesting {
namespace {

// SetUp puts the client into the container under this GUID and registerClient passes the same one
// to the module, so both must go on using one value.
constexpr GUID kSamplesClient = makeGuid("{0B1D2C3E-4F50-4617-8A9B-0C1D2E3F4A51}");
constexpr GUID kInstrumentClient = makeGuid("{0B1D2C3E-4F50-4617-8A9B-0C1D2E3F4A52}");
constexpr GUID kEmptyClient = makeGuid("{0B1D2C3E-4F50-4617-8A9B-0C1D2E3F4A53}");
// Keep this class out of registerControls: the third item of registerClient depends on its not
// being registered.
constexpr GUID kMissingClass = makeGuid("{0B1D2C3E-4F50-4617-8A9B-0C1D2E3F4A5F}");
constexpr GUID kClientLinkPane = makeGuid("{0B1D2C3E-4F50-4617-8A9B-0C1D2E3F4A60}");

// SetUp makes the client known to the container only. A test that needs its group and printable
// items in the module calls registerClient itself.
class ObjectInsertionTest : public ReportWindowFixture {
protected:
    void registerControls() override
    {
        DrawObjects::CTextObjectCtrl::registerClass();
        DrawObjects::CShapeObjectCtrl::registerClasses();
        DrawObjects::CDefaultLinkPaneCtrl::registerClass();
        // The minimum is static and outlives the fixture, which is why TearDown sets it back to 0.
        CRGRectTracker::SetSetupMinimum(16);
    }
    void SetUp() override
    {
        ReportWindowFixture::SetUp();
        // A fatal failure in the base's SetUp returns only from that function, so without this
        // check the lines below would use a view and container that may not have been set up.
        if (HasFatalFailure())
            return;
        // Requests are only recorded, in the order they arrive, so a test can check which item
        // asked and whether the request was forced.
        QObject::connect(view, &CRGView::linkPaneRequested, [this](CRGCntrItem* item, bool forced) {
            linkPanes.append({item, forced});
        });
        container->addModule(kSamplesClient, ComPtr<IUnknown>(client->unknown()));
    }
    void TearDown() override
    {
        module->SetSilentMode(FALSE);
        // The clipboard belongs to the whole process, so what one test copied would otherwise be
        // there for the next.
        QGuiApplication::clipboard()->clear();
        ReportWindowFixture::TearDown();
        CRGRectTracker::SetSetupMinimum(0);
    }
    // The client's group and its three printable items (a test control, a picture and a class
    // that is not registered): the link value is a boolean, the names lists hold strings.
    void registerClient()
    {
        const QString group = QStringLiteral("Samples"), menu = QStringLiteral("&Samples");
        // A failed ASSERT leaves registerClient but not the test that called it, which runs on
        // unless it checks HasFatalFailure.
        ASSERT_EQ(module->AddClient(&kSamplesClient, &group, &menu), S_OK);
        struct Item {
            GUID clsid;
            const char* prompt;
            const char* menuText;
        };
        const Item items[] = {
            {Testing::CLSID_TestControl, "Insert the sample table\nSample Table", "Sample &Table"},
            {Picture::CLSID_PictureCtrl, "Insert the sample photo\nSample Photo", "Sample &Photo"},
            {kMissingClass, "Insert the sample chart\nSample Chart", "Sample &Chart"}};
        for (const Item& i : items) {
            const QString prompt = QString::fromLatin1(i.prompt), text = QString::fromLatin1(i.menuText);
            Platform::Com::Variant first, second, link = Platform::Com::Variant::fromBool(true);
            Platform::Com::PutBstrVector(&first, {QStringLiteral("Sample")});
            Platform::Com::PutBstrVector(&second, {QStringLiteral("Result"), QStringLiteral("Unit")});
            ASSERT_EQ(module->AddPrintableItem(&kSamplesClient, &i.clsid, &prompt, &first, &second, &link, 1,
                                               &kClientLinkPane, &text),
                      S_OK);
        }
    }
    QStringList toolBoxButtons() const
    {
        // Separators become "|" and buttons their command number in decimal, so a button for 30800
        // reads "30800". An action without the property reads "0".
        QStringList out;
        for (QAction* a : frame->toolBox()->actions())
            out << (a->isSeparator() ? QStringLiteral("|")
                                     : QString::number(a->property(kCommandIdProperty).toUInt()));
        return out;
    }
    // A control's natural size in twips as the view converts it.
    QSize naturalTwips(REFCLSID clsid)
    {
        // The scratch item is used only for measuring and is gone on return, so the report's item
        // count does not change.
        CRGCntrItem scratch;
        EXPECT_TRUE(scratch.CreateNewItem(clsid));
        QSize himetric;
        EXPECT_TRUE(scratch.GetExtent(&himetric));
        const CMapMode& map = view->mapMode();
        // There are 2540 himetric units to an inch. The size is rounded to whole pixels before it
        // becomes twips: 1000 units at a density of 96 are 37.8, hence 38 pixels. Converting
        // straight to twips would skip that rounding and could differ slightly from the view's
        // sizes.
        return {map.PixelsToTwips(int(std::lround(himetric.width() * map.HorizontalDensity() / 2540.0)),
                                  kLogPixelsX),
                map.PixelsToTwips(int(std::lround(himetric.height() * map.VerticalDensity() / 2540.0)),
                                  kLogPixelsY)};
    }
    // Counts the report's whole list, without filtering by page.
    int itemCount() const { return int(report->items().size()); }
    QString fieldOf(CRGCntrItem* item) const
    {
        // The group starts zeroed and stays so for an object without ITEVReportField, which then
        // fails the comparison below.
        GUID group{};
        QString groupName, name;
        if (const ComPtr<ITEVReportField> field = QueryObject<ITEVReportField>(item->GetObject()))
            field->GetField(&group, &groupName, &name);
        // A field of the module's own group gives, for example, "Samples/Result"; a field of
        // another group gives an empty string.
        return group == CLSID_RGModule ? groupName + QLatin1Char('/') + name : QString();
    }
    DrawObjects::CTextObjectCtrl* textOf(CRGCntrItem* item) const
    {
        // The cast gives null for a control of another class, so callers can also use textOf to
        // ask whether an item is a text object.
        return dynamic_cast<DrawObjects::CTextObjectCtrl*>(
            TevOcx::CTevOleControl::FromUnknown(item->GetObject()));
    }
    // Sends one event straight to the viewport and waits for its handling, so a full drag takes a
    // call each for enter, move and drop. The event does not own the data; the caller must keep it
    // alive and free it.
    void sendDrag(QEvent::Type type, QMimeData* data, QPoint at, Qt::KeyboardModifiers keys,
                  Qt::DropAction* result)
    {
        if (type == QEvent::DragEnter) {
            QDragEnterEvent e(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton,
                              keys);
            QCoreApplication::sendEvent(view->viewport(), &e);
            *result = e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
        } else if (type == QEvent::DragMove) {
            QDragMoveEvent e(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton,
                             keys);
            QCoreApplication::sendEvent(view->viewport(), &e);
            *result = e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
        } else {
            // Every type other than enter and move ends here as a drop. An accepted drop is
            // reported as CopyAction whichever action the view set, so the result tells only
            // whether it was taken.
            QDropEvent e(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, keys);
            QCoreApplication::sendEvent(view->viewport(), &e);
            *result = e.isAccepted() ? Qt::CopyAction : Qt::IgnoreAction;
        }
    }

    ComPtr<Testing::FakeReportClient> client = Testing::FakeReportClient::create();
    // The item pointers are not owned and may outlast their items.
    QList<std::pair<CRGCntrItem*, bool>> linkPanes;
};

} // namespace
} // namespace ReportTesting

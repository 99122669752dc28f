// A header typed in place, then the page clicked, a bar toggled and the view zoomed, with the pinned
// property sheet holding the objects it shows as the container's sheet does: the window stays
// whole, shows its page and keeps the text (run under AddressSanitizer too).
#include "ReportWindowFixture.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Report/DrawObjects/LinkPaneCtrl.h"
#include "Report/DrawObjects/ShapeObjectCtrl.h"
#include "Report/DrawObjects/TextObjectCtrl.h"
#include "Report/ReportMaker/ObjectBar.h"
#include "Report/ReportMaker/RGChildFrame.h"
#include "Report/ReportMaker/RGDocTemplate.h"
#include "Report/ReportMaker/RGView.h"
#include "Report/ReportMaker/ReportMenus.h"
#include "Report/ReportMaker/StyleBar.h"

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

namespace ReportTesting {
namespace {

// The container's sheet holds a reference to every object whose pages it shows, until it is given
// others.
class HoldingPinnedSheet : public Testing::RecordingPinnedSheet {
public:
    std::vector<ComPtr<IUnknown>> held;

    HRESULT SetObjects(IUnknown* object, const QString& caption, BOOL replace, BOOL create) override
    {
        hold(object, replace);
        return RecordingPinnedSheet::SetObjects(object, caption, replace, create);
    }
    HRESULT UpdateObjects(IUnknown* object, const QString& caption, BOOL replace, BOOL create) override
    {
        hold(object, replace);
        return RecordingPinnedSheet::UpdateObjects(object, caption, replace, create);
    }
    HRESULT Clear() override
    {
        held.clear();
        return S_OK;
    }

private:
    void hold(IUnknown* object, BOOL replace)
    {
        if (replace)
            held.clear();
        if (object)
            held.push_back(ComPtr<IUnknown>(object));
    }
};

class InPlaceEditTest : public ReportWindowFixture {
protected:
    void registerControls() override
    {
        DrawObjects::CTextObjectCtrl::registerClass();
        DrawObjects::CShapeObjectCtrl::registerClasses();
        DrawObjects::CDefaultLinkPaneCtrl::registerClass();
    }
    IUnknown* pinnedSheet() override { return sheet.get(); }
    bool withMenuBar() const override { return true; }
    void TearDown() override
    {
        sheet->held.clear();
        ReportWindowFixture::TearDown();
    }
    // How much of the view's viewport is the page's white.
    double whiteShare()
    {
        QImage image(view->viewport()->size(), QImage::Format_RGB32);
        view->viewport()->render(&image);
        qint64 white = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                white += image.pixel(x, y) == qRgb(255, 255, 255);
        return double(white) / double((image.height() / 4 + 1) * (image.width() / 4 + 1));
    }

    ComPtr<HoldingPinnedSheet> sheet{new HoldingPinnedSheet};
};

TEST_F(InPlaceEditTest, AHeaderTypedInPlaceSurvivesAClickOnThePageABarToggleAndZoom)
{
    const double pageShown = whiteShare();
    ASSERT_GT(pageShown, 0.2);
    frame->OnCommand(ID_INSERT_HEADER);
    ASSERT_EQ(report->items().size(), 1u);
    CRGCntrItem* header = report->items().front().get();
    // The properties of the header are open: its link pane is on the sheet.
    view->linkPane().UpdateLinkPane(TRUE);
    ASSERT_TRUE(view->linkPane().LinkPaneControl());
    // A double click opens it for typing.
    CItemRect r;
    header->GetItemRect(&r);
    const CTrackRect inside = view->DocToClient({r.left + 60, r.top + 60, r.left + 75, r.top + 75});
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, {inside.left, inside.top});
    ASSERT_EQ(view->GetInPlaceItem(), header);
    QWidget* typing = QApplication::focusWidget();
    ASSERT_TRUE(typing);
    QTest::keyClicks(typing, QStringLiteral("Lab report"));

    // A click on the page below the header ends the typing; the view's own widgets stay, and the
    // link pane lives as long as the sheet holds it.
    const QPointer<QWidget> port(view->viewport()), bar(view->verticalScrollBar());
    auto whole = [&] { return port && bar && frame->GetView() == view; };
    const CTrackRect below = view->DocToClient({r.left, r.bottom + 2880, r.left + 15, r.bottom + 2895});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, {below.left, below.top});
    EXPECT_EQ(view->GetInPlaceItem(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(whole());
    EXPECT_GT(whiteShare(), pageShown * 0.5) << "the page is still shown";

    for (UINT command : {UINT(ID_VIEW_TOOLBAR), UINT(ID_VIEW_STYLE_BAR), UINT(ID_VIEW_STYLE_BAR),
                         UINT(ID_VIEW_TOOLBAR), UINT(ID_ZOOM_IN), UINT(ID_ZOOM_IN)}) {
        frame->OnCommand(command);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(whole()) << command;
    }
    EXPECT_GT(whiteShare(), 0.2) << "the zoomed page is shown";
    auto* text =
        dynamic_cast<DrawObjects::CTextObjectCtrl*>(TevOcx::CTevOleControl::FromUnknown(header->GetObject()));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), QStringLiteral("Lab report"));
    // The header's pages can be shown again.
    view->SetSelection(header);
    view->linkPane().UpdateLinkPane(TRUE);
    frame->OnCommand(ID_ZOOM_IN);
    EXPECT_TRUE(view->linkPane().LinkPaneControl());
}

} // namespace
} // namespace ReportTesting

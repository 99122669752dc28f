// The summary's Properties command: the container's pinned sheet shows its font page.
#include "Common/TevOcx/StockPages.h"
#include "Common/TevOcx/TevOcx.h"
#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Platform/Com/Activation.h"
#include "Report/Summary/SummaryCtrl.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QMenu>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace Summary;

namespace {

// A pinned sheet as the container shows it: every page the object lists, opened on it.
class TestPinnedSheet : public Platform::Com::ComObject<IPinnedOlePropertySheet> {
public:
    HRESULT IsOpen() override { return pages.empty() ? S_FALSE : S_OK; }
    // Stands in for the container: asks the object for its page ids, then creates each page, binds
    // it to the object and activates it in the window. The call is counted and its arguments kept
    // before anything can fail, so the test can check them even after an error.
    HRESULT SetObjects(IUnknown* object, const QString& text, BOOL, BOOL create) override
    {
        ++calls;
        caption = text;
        created = create;
        pages.clear();
        ComPtr<ISpecifyPropertyPages> specify;
        if (!object || object->QueryInterface(ISpecifyPropertyPages::iid, specify.putVoid()) != S_OK)
            return E_UNEXPECTED;
        CAUUID ids;
        if (specify->GetPages(&ids) != S_OK)
            return E_UNEXPECTED;
        for (ULONG i = 0; i < ids.cElems; ++i) {
            ComPtr<IPropertyPage> page;
            // The order is fixed by the short circuit: a page gets its object before it is
            // activated. A page that fails any step is left out, which the page count in the test
            // would reveal.
            if (CoCreateInstance(ids.pElems[i], page) == S_OK && page->SetObjects(1, &object) == S_OK &&
                page->Activate(&window) == S_OK)
                pages.push_back(page);
        }
        // The id array was allocated by GetPages and belongs to the caller, so it is freed here
        // once the loop is done.
        CoTaskMemFree(ids.pElems);
        window.show();
        return pages.empty() ? E_UNEXPECTED : S_OK;
    }
    HRESULT SetPages(const CAUUID*, IUnknown**, ULONG, const QString&, BOOL) override { return E_NOTIMPL; }
    HRESULT Clear() override { return E_NOTIMPL; }
    HRESULT IsVisible() override { return window.isVisible() ? 1 : 0; }
    HRESULT Hide() override { return E_NOTIMPL; }
    HRESULT Show() override { return E_NOTIMPL; }
    HRESULT UpdateObjects(IUnknown*, const QString&, BOOL, BOOL) override { return E_NOTIMPL; }
    HRESULT Activate() override { return E_NOTIMPL; }

    QWidget window;
    std::vector<ComPtr<IPropertyPage>> pages;
    QString caption;
    BOOL created = FALSE;
    int calls = 0;
};

} // namespace

// Follows one font change through the whole chain: menu key, Properties command, pinned sheet,
// font page, Apply, and finally the control's font and its document.
TEST(SummaryProperties, TheMenuShowsTheFontPageAndItsFontReachesTheText)
{
    TevOcx::InitTevOcx(); // as the library does when a host loads it: the stock pages by class id
    auto container = Testing::FakeContainer::create();
    ComPtr<TestPinnedSheet> sheet(new TestPinnedSheet);
    // The fake container hands out the sheet when asked for this interface, which is how the
    // control's command reaches it.
    container->answerInterface(IPinnedOlePropertySheet::iid,
                               ComPtr<IUnknown>(static_cast<IUnknown*>(sheet.get())));
    Testing::ScopedContainerServices services(ComPtr<ITEVContainer>(container.get()));

    Testing::ControlHost<CSummaryCtrl> host(QSize(420, 200), QRect(10, 10, 400, 180));
    ComPtr<Testing::StandardCommandsProvider> provider(new Testing::StandardCommandsProvider);
    ASSERT_EQ(host->RegisterContextMenu(provider.get()), S_OK);
    host.window.show();
    // Key events need a shown window and a focused text view, so the test waits for exposure
    // before it sets the focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    host->textView()->setFocus();
    // By keyboard: the menu key, then the command's mnemonic.
    QTest::keyClick(host->textView(), Qt::Key_Menu);
    // The popup appears asynchronously, so the test waits for it before sending a key to it, and
    // then for its closing before looking at the sheet.
    ASSERT_TRUE(Testing::waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
    // R is the mnemonic in the control's own menu text "P&roperties".
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_R);
    ASSERT_TRUE(Testing::waitFor([] { return QApplication::activePopupWidget() == nullptr; }));

    ASSERT_EQ(sheet->calls, 1);
    EXPECT_EQ(sheet->caption, QStringLiteral("Summary"));
    EXPECT_TRUE(sheet->created);
    ASSERT_EQ(sheet->pages.size(), 1u) << "the font page only";
    auto* page = sheet->window.findChild<TevOcx::CStockFontPage*>();
    ASSERT_TRUE(page);
    auto* size = page->findChild<QSpinBox*>(QStringLiteral("size"));
    ASSERT_TRUE(size);
    // The value must differ from the current one, or the checks below would pass without any
    // change: 17 normally, 19 if the size is already 17.
    const int chosen = size->value() == 17 ? 19 : 17;
    size->setValue(chosen);
    // Setting the spin box alone is not enough for this check; Apply is the step that carries the
    // page's value to the control.
    ASSERT_EQ(sheet->pages[0]->Apply(), S_OK);
    EXPECT_EQ(host->GetControlFont().pointSize(), chosen);
    EXPECT_EQ(host->textView()->document()->defaultFont().pointSize(), chosen)
        << "the text shows in the chosen font";
    EXPECT_TRUE(host->IsModified());
    host->RevokeContextMenu(provider.get());
}

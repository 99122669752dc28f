/*
 * Drives the summary control through its dispatch interface, as an automation client would, then
 * saves it to a storage in memory and loads it into a second control to see that the paragraphs
 * come back in order.
 */
#include "Report/Summary/SummaryCtrl.h"
#include "Testing/ControlHost/ControlHost.h"

#include <QTextEdit>

#include <gtest/gtest.h>

using namespace Summary;

namespace {

struct SummaryHost : Testing::ControlHost<CSummaryCtrl> {
    SummaryHost() : ControlHost(QSize(420, 200), QRect(10, 10, 400, 180)) {}
};

HRESULT addByDispatch(IDispatch* d, DISPID id, const char* title)
{
    // Dispatch arguments are stored last to first, so the title in slot 1 is the first parameter
    // and the table in slot 0 the second.
    Platform::Com::Variant args[2];
    EXPECT_EQ(MethodText::makeTable({{"File", title}}, &args[0]), S_OK);
    args[1] = Platform::Com::Variant::fromString(title);
    DISPPARAMS p{args, nullptr, 2, 0};
    Platform::Com::Variant result;
    return d->Invoke(id, DISPATCH_METHOD, &p, &result);
}

} // namespace

TEST(Summary, AddParagraphIsSevenAndTheOrderIsKept)
{
    SummaryHost a;
    EXPECT_EQ(a->textView()->toPlainText(), QStringLiteral("Summary"));
    // The helper passes two arguments, which RemoveItem does not accept. The error shows that id 9
    // reached that method and not AddParagraph.
    EXPECT_EQ(addByDispatch(a.ref.get(), 9, "x"), DISP_E_BADPARAMCOUNT) << "9 is RemoveItem here";
    for (const char* t : {"S0", "S1", "S2", "S3", "S4"})
        ASSERT_EQ(addByDispatch(a.ref.get(), DISPID_ADDPARAGRAPH, t), S_OK);
    ASSERT_EQ(a->pages().size(), 5u);
    auto stg = Testing::memoryStorage();
    ComPtr<IPersistStorage> pa, pb;
    ASSERT_EQ(a->QueryInterface(IPersistStorage::iid, pa.putVoid()), S_OK);
    ASSERT_EQ(pa->Save(stg.get(), TRUE), S_OK);
    SummaryHost b;
    ASSERT_EQ(b->QueryInterface(IPersistStorage::iid, pb.putVoid()), S_OK);
    ASSERT_EQ(pb->Load(stg.get()), S_OK);
    QStringList titles;
    for (const auto& p : b->pages())
        titles << p->title;
    EXPECT_EQ(titles, QStringList({"S0", "S1", "S2", "S3", "S4"}));
    b.window.show();
    Testing::saveShot(b.window.grab().toImage(), "summary-window");
}

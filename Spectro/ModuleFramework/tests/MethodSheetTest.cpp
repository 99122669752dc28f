// The method text control's window and the base method sheet, against the fake method text control.
#include "Spectro/ModuleFramework/BasePropSheet.h"
#include "Spectro/ModuleFramework/Method.h"

#include "Testing/MethodTextFake/FakeMethodText.h"
#include "Testing/TestEnvironment.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Spectrum;
using Testing::FakeMethodText;
using Testing::FakeMethodTextCall;

namespace {

// A page that describes itself with a fixed title and rows.
class DescribedPage : public CPropertyPage {
public:
    // Passing this to m_object here is harmless, because the object only stores the pointer and
    // reads the title and rows later, when it is asked for them.
    DescribedPage(QString title, MethodText::Rows rows)
        : m_object(this), m_title(std::move(title)), m_rows(std::move(rows))
    {
        setWindowTitle(m_title);
    }
    // Lends the address of the embedded object without counting a reference. The pointer is good
    // only while the page lives, and it is the same on each call, so a test can compare it.
    IUnknown* GetControllingUnknown() override { return &m_object; }

private:
    // The page's COM face is a plain member of the page, so it goes away with the page and not
    // when a reference count reaches zero.
    struct Object final : ITEVMethodText {
        explicit Object(DescribedPage* page) : page(page) {}
        // Both accepted interfaces share one pointer, since ITEVMethodText is the object's only
        // base. No reference is added, because this object keeps no count.
        HRESULT QueryInterface(REFIID riid, void** ppv) override
        {
            if (riid != IUnknown::iid && riid != ITEVMethodText::iid)
                return E_NOINTERFACE;
            *ppv = static_cast<ITEVMethodText*>(this);
            return S_OK;
        }
        // The fixed numbers satisfy the interface only. Release must not delete, as the object's
        // memory belongs to the page.
        ULONG AddRef() override { return 2; }
        ULONG Release() override { return 1; }
        HRESULT GetTitle(char* buffer, int size) override
        {
            return MethodText::copyTitle(page->m_title, buffer, size);
        }
        HRESULT GetText(VARIANT* table) override { return MethodText::makeTable(page->m_rows, table); }
        DescribedPage* page;
    } m_object;
    QString m_title;
    MethodText::Rows m_rows;
};

// Keeps the order of the list, which matters because the rows come out in that order in the
// control's text.
MethodText::Rows rows(std::initializer_list<std::pair<const char*, const char*>> list)
{
    MethodText::Rows out;
    for (const auto& [label, value] : list)
        out.append({QString::fromUtf8(label), QString::fromUtf8(value)});
    return out;
}

// Compares the id alone, whatever the arguments. The result is an int so that it compares with
// plain literals without a signedness warning.
int countCalls(const std::vector<FakeMethodTextCall>& calls, DISPID id)
{
    return int(
        std::count_if(calls.begin(), calls.end(), [id](const FakeMethodTextCall& c) { return c.id == id; }));
}

class MethodSheetTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // The registration comes after the base set-up and goes before the base tear-down, so it
        // lives wholly inside the environment the base fixture provides.
        fake = std::make_unique<Testing::FakeMethodTextRegistration>();
    }
    void TearDown() override
    {
        fake.reset();
        TempEnvTest::TearDown();
    }
    // Held by pointer so that a test can drop the registration early and run without the control.
    // The reset in TearDown then finds it empty and does nothing.
    std::unique_ptr<Testing::FakeMethodTextRegistration> fake;
};

TEST_F(MethodSheetTest, EveryMemberReachesTheControlWithItsIdAndArguments)
{
    QWidget parent;
    CMethod method;
    ASSERT_TRUE(method.Create(QStringLiteral("method"), WS_CHILD | WS_VISIBLE, QRect(0, 0, 300, 200), &parent,
                              21008));
    EXPECT_EQ(method.parentWidget(), &parent);
    EXPECT_EQ(TevUtil::ControlId(&method), 21008);
    // The unknown leads back to the fake widget itself, so its text and paragraphs can be checked
    // directly beside the logged calls.
    FakeMethodText* control = FakeMethodText::fromUnknown(method.GetControlUnknown());
    ASSERT_TRUE(control);
    EXPECT_EQ(control->parentWidget(), &method);

    CBasePropSheet sheet(QStringLiteral("Method"));
    EXPECT_TRUE(method.RegisterPropertySheet(sheet.GetControllingUnknown()));
    EXPECT_TRUE(method.UpdateText());
    VARIANT table;
    ASSERT_EQ(MethodText::makeTable(rows({{"Start", "800"}, {"End", "200"}}), &table), S_OK);
    EXPECT_TRUE(method.AddParagraph(QStringLiteral("Scan"), table));
    // The table still belongs to the caller after AddParagraph. The text checked below is read
    // after this clear, so the control must have taken the rows by then.
    VariantClear(&table);
    // The first argument is looked up as a row's label and the second becomes its value: End goes
    // from 200 to 190. No row is labelled Speed, so the next call answers false and leaves the
    // text alone.
    EXPECT_TRUE(method.SearchAndReplace(QStringLiteral("End"), QStringLiteral("190")));
    EXPECT_FALSE(method.SearchAndReplace(QStringLiteral("Speed"), QStringLiteral("fast")));
    EXPECT_EQ(control->text(), QStringLiteral("Scan\nStart: 800\nEnd: 190"));
    method.ResetControl();
    EXPECT_TRUE(control->paragraphs.isEmpty());

    // The failed search for Speed is in the list too, because a call is logged whether or not it
    // succeeds.
    const std::vector<FakeMethodTextCall> expected = {
        {DISPID_METHODTEXT_REGISTERPROPERTYSHEET, {QStringLiteral("sheet")}},
        {DISPID_METHODTEXT_UPDATETEXT, {}},
        {DISPID_METHODTEXT_ADDPARAGRAPH, {QStringLiteral("Scan"), QStringLiteral("Start=800;End=200")}},
        {DISPID_METHODTEXT_SEARCHANDREPLACE, {QStringLiteral("End"), QStringLiteral("190")}},
        {DISPID_METHODTEXT_SEARCHANDREPLACE, {QStringLiteral("Speed"), QStringLiteral("fast")}},
        {DISPID_METHODTEXT_RESETCONTROL, {}},
    };
    // This has to stop the test on a mismatch, as the loop below indexes the log by the size of
    // the expected list.
    ASSERT_EQ(fake->log->calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fake->log->calls[i].id, expected[i].id) << i;
        EXPECT_EQ(fake->log->calls[i].args, expected[i].args) << i;
    }
}

TEST_F(MethodSheetTest, WithoutTheControlCreateFailsAndCallsAnswerFalse)
{
    // With the registration gone before Create, there is no control to make. The object must
    // remain usable all the same: a null unknown and a false answer, not a crash.
    fake.reset();
    CMethod method;
    EXPECT_FALSE(method.Create(QStringLiteral("method"), WS_CHILD, QRect(), nullptr, 21008));
    EXPECT_EQ(method.GetControlUnknown(), nullptr);
    EXPECT_FALSE(method.UpdateText());
}

TEST_F(MethodSheetTest, TheControlKeepsItsTextAsOneStreamPerPage)
{
    CMethod method;
    ASSERT_TRUE(method.Create(QStringLiteral("method"), WS_CHILD, QRect(), nullptr, 21008));
    // Each title becomes one paragraph with a single row, for example Scan with Item: Scan, so the
    // two pages differ in both title and value.
    for (const char* title : {"Scan", "Sample"}) {
        VARIANT table;
        ASSERT_EQ(MethodText::makeTable(rows({{"Item", title}}), &table), S_OK);
        method.AddParagraph(QString::fromUtf8(title), table);
        VariantClear(&table);
    }
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    // The compound file lies on memory bytes, so the round trip needs no file on disk.
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, storage.put()),
              S_OK);
    ComPtr<IPersistStorage> persist;
    ASSERT_EQ(ComPtr<IUnknown>(method.GetControlUnknown()).queryInterface(persist), S_OK);
    // OleSave also writes the object's class id into the storage. OleLoad further down relies on
    // it to know which class to create.
    ASSERT_EQ(OleSave(persist.get(), storage.get(), FALSE), S_OK);
    // The stream number is the paragraph's index from zero, so two paragraphs give PageTexts0 and
    // PageTexts1.
    for (const char* name : {"PageTexts0", "PageTexts1"}) {
        ComPtr<IStream> stream;
        EXPECT_EQ(storage->OpenStream(olestr(QString::fromLatin1(name)), nullptr,
                                      STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put()),
                  S_OK)
            << name;
    }

    ComPtr<IUnknown> copy;
    // Makes a second control from the storage alone, while the first still exists. Equal
    // paragraphs therefore show that all of the content went through the streams.
    ASSERT_EQ(OleLoad(storage.get(), IUnknown::iid, nullptr, copy.putVoid()), S_OK);
    FakeMethodText* loaded = FakeMethodText::fromUnknown(copy.get());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->paragraphs, FakeMethodText::fromUnknown(method.GetControlUnknown())->paragraphs);
}

TEST_F(MethodSheetTest, TheSheetHasNoHelpOrApplyButtonAndOffersItsPages)
{
    CBasePropSheet sheet(QStringLiteral("Method"));
    DescribedPage scan(QStringLiteral("Scan"), rows({{"Start", "800"}}));
    CPropertyPage plain;
    sheet.AddPage(&scan);
    sheet.AddPage(&plain);
    // The dialog has to be initialised before its buttons are looked up.
    ASSERT_TRUE(sheet.InitDialog());
    // The sheet is never shown, so isVisible would be false for each button. isVisibleTo asks
    // whether the button would appear if the sheet did.
    EXPECT_FALSE(sheet.button(PSBTN_APPLYNOW)->isVisibleTo(&sheet));
    for (QPushButton* b : sheet.findChildren<QPushButton*>())
        EXPECT_FALSE(b->isVisibleTo(&sheet) &&
                     b->text().contains(QStringLiteral("Help"), Qt::CaseInsensitive));

    ComPtr<ITEVMethodPropertySheet> pages;
    ASSERT_EQ(ComPtr<IUnknown>(sheet.GetControllingUnknown()).queryInterface(pages), S_OK);
    // A page without a COM face still counts, so an index from GetPageCount can give null from
    // GetPage and callers have to check for it.
    EXPECT_EQ(pages->GetPageCount(), 2);
    EXPECT_EQ(pages->GetPage(0), scan.GetControllingUnknown());
    EXPECT_EQ(pages->GetPage(1), nullptr); // a page without a COM face
    EXPECT_EQ(pages->GetPage(-1), nullptr);
    EXPECT_EQ(pages->GetPage(2), nullptr);
}

TEST_F(MethodSheetTest, AttachMethodControlTakesOnlyAMethodTextWindow)
{
    CBasePropSheet sheet(QStringLiteral("Method"));
    QLabel other;
    CMethod method;
    ASSERT_TRUE(method.Create(QStringLiteral("method"), WS_CHILD, QRect(), nullptr, 21008));
    EXPECT_TRUE(sheet.AttachMethodControl(&method));
    EXPECT_EQ(sheet.methodControl(), &method);
    // Attaching is what registers the sheet with the control; the test makes no call of its own
    // for it.
    EXPECT_EQ(countCalls(fake->log->calls, DISPID_METHODTEXT_REGISTERPROPERTYSHEET), 1);
    EXPECT_FALSE(sheet.AttachMethodControl(&other));
    EXPECT_EQ(sheet.methodControl(), &method); // unchanged
    // Null is accepted and detaches the control, unlike a window of the wrong kind, which is
    // refused and leaves the attached one in place.
    EXPECT_TRUE(sheet.AttachMethodControl(nullptr));
    EXPECT_EQ(sheet.methodControl(), nullptr);
}

TEST_F(MethodSheetTest, OkUpdatesTheMethodTextOnceAndCancelNever)
{
    for (const int button : {PSBTN_OK, PSBTN_CANCEL}) {
        SCOPED_TRACE(button);
        // Both passes share the fixture's one log, so the calls of the OK pass would otherwise
        // count against Cancel.
        fake->log->calls.clear();
        CMethod method;
        ASSERT_TRUE(method.Create(QStringLiteral("method"), WS_CHILD, QRect(), nullptr, 21008));
        CBasePropSheet sheet(QStringLiteral("Method"));
        DescribedPage scan(QStringLiteral("Scan"), rows({{"Start", "800"}, {"End", "200"}}));
        DescribedPage sample(QStringLiteral("Sample"), rows({{"Dilution", "1:10"}}));
        sheet.AddPage(&scan);
        sheet.AddPage(&sample);
        ASSERT_TRUE(sheet.AttachMethodControl(&method));
        // DoModal blocks, so the press is queued first. The zero timer fires once the modal event
        // loop runs, when there is a dialog to close.
        QTimer::singleShot(0, &sheet, [&sheet, button] { sheet.PressButton(button); });
        EXPECT_EQ(sheet.DoModal(), button == PSBTN_OK ? IDOK : IDCANCEL);
        const int updates = countCalls(fake->log->calls, DISPID_METHODTEXT_UPDATETEXT);
        EXPECT_EQ(updates, button == PSBTN_OK ? 1 : 0);
        if (button == PSBTN_OK) {
            // No paragraph was added by hand: the single update fetched the title and rows of both
            // pages, in page order, through the registered sheet.
            EXPECT_EQ(FakeMethodText::fromUnknown(method.GetControlUnknown())->text(),
                      QStringLiteral("Scan\nStart: 800\nEnd: 200\nSample\nDilution: 1:10"));
        }
    }
}

TEST_F(MethodSheetTest, AControlThatOutlivesItsSheetFindsNoPages)
{
    // Declared outside the block so that this reference outlives the sheet and its page.
    ComPtr<ITEVMethodPropertySheet> kept;
    {
        CBasePropSheet sheet(QStringLiteral("Method"));
        DescribedPage scan(QStringLiteral("Scan"), {});
        sheet.AddPage(&scan);
        ASSERT_EQ(ComPtr<IUnknown>(sheet.GetControllingUnknown()).queryInterface(kept), S_OK);
        EXPECT_EQ(kept->GetPageCount(), 1);
    }
    // The reference keeps the COM object alive but not the sheet behind it. The object has to
    // notice that the sheet is gone and answer as if it were empty.
    EXPECT_EQ(kept->GetPageCount(), 0);
    EXPECT_EQ(kept->GetPage(0), nullptr);
}

} // namespace

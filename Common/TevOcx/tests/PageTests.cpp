// The page list of a control and the property pages: the page base's batch notices and the
// stock font, colour and picture pages.
#include "TevOcxTestSupport.h"

#include "Common/TevOcx/StockPages.h"
#include "Common/TevOcx/TevOlePpg.h"
#include "Common/TevUI/SysColors.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Com/Activation.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QComboBox>
#include <QDir>
#include <QSpinBox>

namespace TevOcxTests {
namespace {

using Platform::Com::Variant;

constexpr CLSID CLSID_TestPage = makeGuid("{3D5C1E7A-8B2F-4A6D-9C0E-5F1B2A3C4D5E}");
// No page class here answers to this id. It serves only as a further entry in the page lists.
constexpr CLSID CLSID_OtherPage = makeGuid("{3D5C1E7A-8B2F-4A6D-9C0E-5F1B2A3C4D5F}");

// A page of the test control's own properties.
class TestPage final : public TevOcx::CTevOlePpg {
public:
    TestPage() : CTevOlePpg(0, 0) {}
    CLSID GetPageClassID() const override { return CLSID_TestPage; }
    LONG value = 0;
    LONG rows = 10;
    // Set by OnSetPageSite, so a test can tell that the page was built as soon as it got its site.
    bool built = false;
    QString heading; // text 100, as the page found it while being built

protected:
    // The text is loaded at this moment on purpose: the resources of the page's language library
    // are current only while the page is being built.
    void OnSetPageSite() override
    {
        built = true;
        heading = Platform::Resources::loadString(100);
    }
    // Serves both directions. The variants start with the page's values, which is what gets
    // written on saving; on loading DDP_Property replaces them with those of the control.
    // DDP_PostProcessing comes last because functions queued during the exchange run there.
    void DoDataExchange(TevUtil::CDataExchange* pDX) override
    {
        Variant v = Variant::fromLong(value), r = Variant::fromLong(rows);
        DDP_Property(pDX, TestControl::DISPID_VALUE, v);
        DDP_Property(pDX, TestControl::DISPID_ROWCOUNT, r);
        // Only loading may change the members; on saving they are the source.
        if (!pDX->m_bSaveAndValidate) {
            value = v.lVal;
            rows = r.lVal;
        }
        DDP_PostProcessing(pDX);
    }
};

class FakePageSite final : public Platform::Com::ComObject<IPropertyPageSite> {
public:
    // By default the site knows no locale. A test sets S_OK to get one.
    HRESULT localeResult = E_NOTIMPL;
    HRESULT OnStatusChange(DWORD) override { return S_OK; }
    HRESULT GetLocaleID(LCID* locale) override
    {
        // The locale is written only on success, so a failing call leaves the caller's variable as
        // it was.
        if (SUCCEEDED(localeResult))
            *locale = 0x0407;
        return localeResult;
    }
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
};

class PageTest : public ControlTest {
protected:
    // Returns the page ids in the order the control reports them and checks what an empty list
    // looks like.
    static std::vector<GUID> pageList(TestControl* c)
    {
        CAUUID pages;
        // A wrong count on purpose, so that GetPages has to set it even when there are no pages.
        pages.cElems = 99;
        EXPECT_EQ(as<ISpecifyPropertyPages>(c)->GetPages(&pages), S_OK);
        // Copies the ids before the array is freed. A null pointer with count 0 is an empty range
        // and gives an empty vector.
        std::vector<GUID> out(pages.pElems, pages.pElems + pages.cElems);
        if (pages.cElems == 0) {
            EXPECT_EQ(pages.pElems, nullptr);
        }
        // The array belongs to the caller. Freeing a null pointer does nothing, so the empty list
        // needs no case of its own.
        CoTaskMemFree(pages.pElems);
        return out;
    }
    // Takes a page through the steps a host would: the site first, which builds the page, then the
    // selected controls, then activation in the parent. The callers declare the parent before the
    // page, so the page's reference is given up while the parent still exists.
    template <class Page>
    static ComPtr<Page> open(std::initializer_list<TestControl*> controls, QWidget* parent)
    {
        ComPtr<Page> page(new Page);
        auto site = Platform::Com::makeObject<FakePageSite>();
        EXPECT_EQ(page->SetPageSite(site.get()), S_OK);
        std::vector<IUnknown*> objects;
        // Each control is passed through its IDispatch base, which settles the way it converts to
        // IUnknown.
        for (TestControl* c : controls)
            objects.push_back(static_cast<IDispatch*>(c));
        EXPECT_EQ(page->SetObjects(ULONG(objects.size()), objects.data()), S_OK);
        EXPECT_EQ(page->Activate(parent), S_OK);
        return page;
    }
    // Picks the batch notices out of the journal. The first number is 1 for opening and 0 for
    // closing a batch, the second is 1 for saving and 0 for loading.
    static QStringList hooks(const TestControl& c)
    {
        QStringList out;
        for (const QString& s : c.journal)
            if (s.startsWith("hook"))
                out << s;
        return out;
    }
};

TEST_F(PageTest, FontPageIsLeftOutWhenHidden)
{
    auto c = makeControl();
    EXPECT_TRUE(pageList(c.get()).empty()); // no table
    EXPECT_EQ(as<ISpecifyPropertyPages>(c.get())->GetPages(nullptr), E_POINTER);

    // The table holds pointers to the ids, and the list must keep its order.
    c->pages = {&CLSID_StockFontPage, &CLSID_TestPage, &CLSID_OtherPage};
    EXPECT_EQ(pageList(c.get()), (std::vector<GUID>{CLSID_StockFontPage, CLSID_TestPage, CLSID_OtherPage}));
    // Hiding the font page drops just that entry; the others stay in their order.
    ASSERT_EQ(as<ITevOleControl>(c.get())->ShowFontPage(FALSE), S_OK);
    EXPECT_EQ(pageList(c.get()), (std::vector<GUID>{CLSID_TestPage, CLSID_OtherPage}));

    c->pages = {&CLSID_StockFontPage};
    EXPECT_TRUE(pageList(c.get()).empty()); // nothing left: count 0, no array
}

TEST_F(PageTest, ValuesReachEverySelectedControlBetweenTheHooks)
{
    auto a = makeControl(), b = makeControl();
    a->setValue(3);
    QWidget frame;
    auto page = open<TestPage>({a.get(), b.get()}, &frame);
    EXPECT_TRUE(page->built);
    EXPECT_EQ(page->value, 3);                                   // loaded from the first control
    EXPECT_EQ(hooks(*a), QStringList({"hook 1 0", "hook 0 0"})); // loading is a batch too
    // Drops the notices of loading, so that only those of Apply are compared.
    a->journal.clear();
    b->journal.clear();
    page->value = 11;
    page->rows = 4;
    EXPECT_EQ(page->Apply(), S_OK);
    // Both controls take both values, although the page loaded only from the first. Each sees a
    // single pair of notices around the two properties, not a pair for each property.
    for (TestControl* c : {a.get(), b.get()}) {
        EXPECT_EQ(c->value(), 11);
        EXPECT_EQ(c->rowCount(), 4);
        EXPECT_EQ(hooks(*c), QStringList({"hook 1 1", "hook 0 1"}));
    }
}

TEST_F(PageTest, ClosingHooksRunWhenWritingThrows)
{
    auto a = makeControl(), b = makeControl();
    QWidget frame;
    auto page = open<TestPage>({a.get(), b.get()}, &frame);
    a->journal.clear();
    b->journal.clear();
    // The refusal reaches the host as the result of Apply, and both controls still get their
    // closing notice.
    page->rows = -1; // the control refuses it
    EXPECT_EQ(page->Apply(), E_INVALIDARG);
    for (TestControl* c : {a.get(), b.get()})
        EXPECT_EQ(hooks(*c), QStringList({"hook 1 1", "hook 0 1"}));

    // The exception itself leaves the post-processing after the closing hooks.
    a->journal.clear();
    b->journal.clear();
    // The second argument selects saving, which is why the notices below end in 1.
    TevUtil::CDataExchange dx(page.get(), true);
    // Queuing calls nothing yet. The function throws only once DDP_PostProcessing runs it, between
    // the opening and closing notices.
    page->DDP_Queue(&dx, [](IUnknown*) -> HRESULT { throw std::runtime_error("refused"); });
    EXPECT_THROW(page->DDP_PostProcessing(&dx), std::runtime_error);
    for (TestControl* c : {a.get(), b.get()})
        EXPECT_EQ(hooks(*c), QStringList({"hook 1 1", "hook 0 1"}));
    page->DDP_PostProcessing(nullptr); // nothing to do, nothing called
    // Still the one pair from before, so the call without an exchange sent no notice.
    EXPECT_EQ(hooks(*a).size(), 2);
}

TEST_F(PageTest, PageWithoutSiteLocaleIsBuilt)
{
    ComPtr<TestPage> page(new TestPage);
    auto site = Platform::Com::makeObject<FakePageSite>();
    site->localeResult = E_NOTIMPL;
    ASSERT_EQ(page->SetPageSite(site.get()), S_OK);
    EXPECT_TRUE(page->built);
    EXPECT_EQ(page->languageLibrary(), nullptr); // no language library registered for it
    PROPPAGEINFO info;
    EXPECT_EQ(page->GetPageInfo(&info), S_OK);
    // Being built does not make a page dirty; only a change by the user should.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
}

TEST_F(PageTest, PageIsBuiltWithItsLanguageLibrary)
{
    // The library has to be registered before the page gets its site, because it is chosen while
    // the page is built. It is registered for this page class and language 7, the primary language
    // within the locale 0x0407 that the site reports.
    ASSERT_TRUE(TevUtil::AddLanguageDLL(
        CLSID_TestPage, 7, Testing::buildLibDir() + QStringLiteral("/libOrvexaTestLanguageDE.so")));
    // Kept to show that building the page puts the resource handle back.
    const auto before = Platform::Resources::currentResourceHandle();
    ComPtr<TestPage> page(new TestPage);
    auto site = Platform::Com::makeObject<FakePageSite>();
    site->localeResult = S_OK; // German
    ASSERT_EQ(page->SetPageSite(site.get()), S_OK);
    EXPECT_NE(page->languageLibrary(), nullptr);
    // The text was read inside OnSetPageSite, so it proves that the library was already current at
    // that point.
    EXPECT_EQ(page->heading, QStringLiteral("Spektrum"));
    EXPECT_EQ(Platform::Resources::currentResourceHandle(), before); // only while it was built
}

TEST_F(PageTest, StockFontPageIsCreatedByClassIdAndSetsTheFont)
{
    ComPtr<IPropertyPage> created;
    // Shows that the class id is registered. The checks that follow use a page of their own, made
    // by open.
    ASSERT_EQ(CoCreateInstance(CLSID_StockFontPage, created), S_OK);

    auto a = makeControl(), b = makeControl();
    QFont f("Courier New");
    f.setPointSize(9);
    a->SetControlFont(f);
    QWidget frame;
    auto page = open<TevOcx::CStockFontPage>({a.get(), b.get()}, &frame);
    // The fields are found by their object names, so those names must stay as they are on the
    // page.
    auto* size = page->findChild<QSpinBox*>("size");
    auto* bold = page->findChild<QCheckBox*>("bold");
    auto* face = page->findChild<QFontComboBox*>("face");
    ASSERT_TRUE(size && bold && face);
    EXPECT_EQ(size->value(), 9);
    // The face shown is one that is installed: the one the missing face is drawn with.
    EXPECT_EQ(face->currentText(), QFontInfo(f).family());
    EXPECT_TRUE(QFontDatabase::families().contains(face->currentText()));
    a->journal.clear();
    b->journal.clear();
    // Only size and weight are touched; the face stays as loaded.
    size->setValue(14);
    bold->setChecked(true);
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    EXPECT_EQ(page->Apply(), S_OK);
    for (TestControl* c : {a.get(), b.get()}) {
        // The name of the face survives although the box may show a substitute for it. An
        // untouched box must not write the substitute back. The second control ends up with this
        // face too, though only the first was given it.
        EXPECT_EQ(c->GetControlFont().family(), QStringLiteral("Courier New"));
        EXPECT_EQ(c->GetControlFont().pointSize(), 14);
        EXPECT_EQ(c->GetControlFont().weight(), QFont::Bold);
        EXPECT_EQ(hooks(*c), QStringList({"hook 1 1", "hook 0 1"}));
    }
    // A successful Apply makes the page clean again.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);

    // Another face picked is taken.
    const QString other = QFontDatabase::families().value(0);
    ASSERT_FALSE(other.isEmpty());
    face->setCurrentFont(QFont(other));
    EXPECT_EQ(page->Apply(), S_OK);
    // Compared with what the box shows, since that is the name the page takes over, whatever the
    // box makes of the font it was given.
    EXPECT_EQ(a->GetControlFont().family(), face->currentText());
}

TEST_F(PageTest, StockColorPageSetsColourProperties)
{
    auto c = makeControl();
    QWidget frame;
    auto page = open<TevOcx::CStockColorPage>({c.get()}, &frame);
    auto* property = page->findChild<QComboBox*>("property");
    ASSERT_TRUE(property);
    EXPECT_EQ(property->count(), 2); // BackColor and ForeColor, by their captions
    EXPECT_EQ(property->itemText(0), QStringLiteral("Background color"));
    EXPECT_EQ(property->itemText(1), QStringLiteral("Text color"));
    // With the top bit set the low part is the index of a system colour, here 5. Without it the
    // value is the colour itself.
    EXPECT_EQ(page->color(TevOcx::DISPID_BACKCOLOR), 0x80000005u);
    page->setColor(TevOcx::DISPID_BACKCOLOR, 0x000000FF);
    // The system colour box acts on the property selected here, so the choice below goes to the
    // text colour and leaves the back colour just set alone.
    property->setCurrentIndex(1);
    auto* system = page->findChild<QComboBox*>("systemColor");
    system->setCurrentIndex(system->findData(0x80000000u | COLOR_HIGHLIGHT));
    // A single Apply writes both colours, also the one that is no longer selected.
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(c->GetBackColor(), 0x000000FFu);
    EXPECT_EQ(c->GetForeColor(), 0x80000000u | COLOR_HIGHLIGHT);

    // The swatch shows the colour; Choose opens the colour dialog on it and takes its answer.
    property->setCurrentIndex(0);
    auto* swatch = page->findChild<QFrame*>("swatch");
    auto* choose = page->findChild<QPushButton*>("choose");
    ASSERT_TRUE(swatch && choose);
    EXPECT_EQ(swatch->palette().color(QPalette::Window), QColor(Qt::red));
    QColor offered;
    // The key press below does not return until the modal dialog closes, so the answer is
    // scheduled beforehand. The timer fires in the dialog's own event loop, while the local
    // variables it captures are still alive.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        offered = dialog->currentColor();
        dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
        dialog->accept();
    });
    QTest::keyClick(choose, Qt::Key_Space);
    EXPECT_EQ(offered, QColor(Qt::red));
    EXPECT_EQ(swatch->palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(c->GetBackColor(), 0x00563412u); // OLE colours are 0x00BBGGRR
}

// Every label of the stock pages carries a mnemonic and leads to its field.
TEST_F(PageTest, StockPageLabelsCarryMnemonics)
{
    auto c = makeControl();
    QWidget frame;
    auto font = open<TevOcx::CStockFontPage>({c.get()}, &frame);
    auto colour = open<TevOcx::CStockColorPage>({c.get()}, &frame);
    auto picture = open<TevOcx::CStockPicturePage>({c.get()}, &frame);
    // The explicit list type lets three different page classes go through one loop as plain
    // widgets.
    for (QWidget* page : std::initializer_list<QWidget*>{font.get(), colour.get(), picture.get()}) {
        int labels = 0;
        for (QLabel* label : page->findChildren<QLabel*>()) {
            // The preview shows a picture and names no field, so it needs neither a mnemonic nor a
            // buddy.
            if (label->objectName() == QLatin1String("preview"))
                continue;
            ++labels;
            EXPECT_TRUE(label->text().contains(u'&')) << label->text().toStdString();
            // The buddy is the field that gets the focus when the label's mnemonic is pressed.
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }
        // Without this count a page with no labels at all would pass unnoticed.
        EXPECT_GT(labels, 0) << page->metaObject()->className();
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
            EXPECT_TRUE(button->text().contains(u'&')) << button->text().toStdString();
    }
    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
    // Pictures of the pages are written only when the variable names a directory; an ordinary run
    // leaves none behind.
    if (!dir.isEmpty()) {
        font->grab().save(dir + "/stock-font-page.png");
        colour->grab().save(dir + "/stock-color-page.png");
        picture->grab().save(dir + "/stock-picture-page.png");
    }
}

TEST_F(PageTest, StockPicturePageLoadsAnImageIntoThePicture)
{
    // Width and height differ, so mixing them up would show in the size check.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = QDir(env().root()).filePath("picture.png");
    ASSERT_TRUE(image.save(path));

    auto c = makeControl();
    QWidget frame;
    auto page = open<TevOcx::CStockPicturePage>({c.get()}, &frame);
    // A file that does not exist is refused, and the page must still load another afterwards.
    EXPECT_FALSE(page->loadPicture(QDir(env().root()).filePath("missing.png")));
    ASSERT_TRUE(page->loadPicture(path));
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(c->picture.size(), QSize(8, 6));
    EXPECT_EQ(c->picture.pixelColor(0, 0), QColor(Qt::red));

    // The preview stands in a frame and shows the picture inside it.
    auto* preview = page->findChild<QLabel*>("preview");
    ASSERT_NE(preview, nullptr);
    EXPECT_NE(preview->frameShape(), QFrame::NoFrame);
    ASSERT_FALSE(preview->pixmap().isNull());
    // Moves the pixmap's rectangle so that its centre meets the centre of the area inside the
    // frame, as a centred picture would lie. It fits only if the pixmap is no larger than that
    // area in either direction.
    EXPECT_TRUE(preview->contentsRect().contains(QRect(QPoint(0, 0), preview->pixmap().size()).translated(
        preview->contentsRect().center() - QRect(QPoint(0, 0), preview->pixmap().size()).center())));
}

} // namespace
} // namespace TevOcxTests

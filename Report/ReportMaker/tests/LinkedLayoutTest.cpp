// A client's linked object on the report page shows its data as soon as it is inserted or its
// link is chosen, not only in the preview and on paper: the view is grabbed offscreen and the
// table's rows are counted in its pixels.
#include "ObjectInsertionFixture.h"

namespace ReportTesting {
namespace {

// A module that fills a table object with one row per sample its link names; an object it has
// not linked shows no rows.
class RowsClient : public Platform::Com::ComObject<ITEVReportMakerClient> {
public:
    static ComPtr<RowsClient> create() { return ComPtr<RowsClient>(new RowsClient); }
    QStringList samples; // what the link description offers
    int links = 0;

    HRESULT LinkObject(IUnknown** object, VARIANT* names, VARIANT*) override
    {
        ++links;
        if (Testing::TestControl* table = tableOf(object)) {
            table->setLabel(QStringLiteral("Sample"));
            table->setRowCount(LONG(Platform::Com::ReadBstrVector(names).size()));
        }
        return S_OK;
    }
    HRESULT InitObject(IUnknown** object) override
    {
        if (Testing::TestControl* table = tableOf(object))
            table->setRowCount(0);
        return S_OK;
    }
    HRESULT GetLinkDescription(const CLSID*, VARIANT* out) override
    {
        Platform::Com::PutBstrVector(out, samples);
        return S_OK;
    }
    HRESULT LoadLinkFromFile(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetFieldText(LONG, const char*, QString*) override { return E_NOTIMPL; }
    HRESULT ResolveLinks(void*) override { return E_NOTIMPL; }
    HRESULT ReleaseObject(IUnknown**) override { return S_OK; }
    HRESULT RefreshObject(IUnknown** object, VARIANT* names) override
    {
        return LinkObject(object, names, nullptr);
    }

private:
    RowsClient() = default;
    static Testing::TestControl* tableOf(IUnknown** object)
    {
        return object && *object
                   ? dynamic_cast<Testing::TestControl*>(TevOcx::CTevOleControl::FromUnknown(*object))
                   : nullptr;
    }
};

class LinkedLayoutTest : public ObjectInsertionTest {
protected:
    static constexpr GUID kRowsClient = makeGuid("{0B1D2C3E-4F50-4617-8A9B-0C1D2E3F4A61}");

    void SetUp() override
    {
        ObjectInsertionTest::SetUp();
        container->addModule(kRowsClient, ComPtr<IUnknown>(rows->unknown()));
        const QString group = QStringLiteral("Assay"), menu = QStringLiteral("&Assay");
        ASSERT_EQ(module->AddClient(&kRowsClient, &group, &menu), S_OK);
        const QString prompt = QStringLiteral("Insert the sample table\nSample Table");
        const QString text = QStringLiteral("Sample &Table");
        Platform::Com::Variant first, second, link = Platform::Com::Variant::fromBool(true);
        Platform::Com::PutBstrVector(&first, {QStringLiteral("Sample")});
        Platform::Com::PutBstrVector(&second, {QStringLiteral("Result")});
        ASSERT_EQ(module->AddPrintableItem(&kRowsClient, &Testing::CLSID_TestControl, &prompt, &first,
                                           &second, &link, 1, &kClientLinkPane, &text),
                  S_OK);
    }
    // The table's rows as the page shows them: the shaded bands (every second row) down a line
    // through the object, counted in the grabbed viewport.
    int shadedBandsShown(CRGCntrItem* item)
    {
        view->viewport()->repaint();
        const QImage shot = shotOf(view->viewport());
        const CItemRect r = rectOf(item);
        const CTrackRect shown = view->DocToClient({int(r.left), int(r.top), int(r.right), int(r.bottom)});
        const int x = shown.right - 6; // right of the rows' texts
        int bands = 0;
        bool inBand = false;
        for (int y = std::max(0, shown.top); y < std::min(shot.height(), shown.bottom); ++y) {
            const bool shaded = QColor(shot.pixel(x, y)) == QColor(200, 220, 255);
            bands += shaded && !inBand;
            inBand = shaded;
        }
        return bands;
    }

    ComPtr<RowsClient> rows = RowsClient::create();
};

TEST_F(LinkedLayoutTest, ALinkedTableShowsItsRowsOnThePageAtOnce)
{
    struct Case {
        int samples;    // rows the link names
        int bandsShown; // every second row is shaded
    };
    const Case cases[] = {{4, 2}, {6, 3}, {10, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        rows->samples.clear();
        for (int i = 1; i <= c.samples; ++i)
            rows->samples << QStringLiteral("S%1").arg(i);
        view->SetSelection(nullptr);
        const int links = rows->links;
        CRGCntrItem* item = view->InsertToolObject(30807, FALSE);
        ASSERT_TRUE(item);
        // Tall enough for every row at the view's zoom.
        CItemRect r = rectOf(item);
        item->SetItemRect(r.left, r.top, r.left + 2880, r.top + 20 * 15 * (c.samples + 1));
        EXPECT_EQ(rows->links, links + 1) << "linked once, on insertion";
        auto* table =
            dynamic_cast<Testing::TestControl*>(TevOcx::CTevOleControl::FromUnknown(item->GetObject()));
        ASSERT_TRUE(table);
        EXPECT_EQ(table->rowCount(), c.samples);
        EXPECT_EQ(shadedBandsShown(item), c.bandsShown);
    }
}

TEST_F(LinkedLayoutTest, ChoosingAnotherLinkShowsItsRowsAndAnObjectWithoutLinkStaysEmpty)
{
    rows->samples = {QStringLiteral("S1"), QStringLiteral("S2")};
    CRGCntrItem* item = view->InsertToolObject(30807, FALSE);
    ASSERT_TRUE(item);
    CItemRect r = rectOf(item);
    item->SetItemRect(r.left, r.top, r.left + 2880, r.top + 2880);
    EXPECT_EQ(shadedBandsShown(item), 1);
    // The link pane's choice: eight samples.
    Platform::Com::Variant data, link = Platform::Com::Variant::fromBool(true);
    QStringList eight;
    for (char c = 'A'; c <= 'H'; ++c)
        eight << QString(QLatin1Char(c));
    Platform::Com::PutBstrVector(&data, eight);
    view->SetSelection(item);
    view->OnLinkSelectionChanged(data, link);
    EXPECT_EQ(shadedBandsShown(item), 4);
    // No client answers for an object of the built-in tools: nothing is linked, nothing fails.
    const int links = rows->links;
    CRGCntrItem* shape = view->InsertToolObject(30802, FALSE);
    ASSERT_TRUE(shape);
    EXPECT_FALSE(view->ShowLinkedData(shape));
    EXPECT_EQ(rows->links, links);
}

} // namespace
} // namespace ReportTesting

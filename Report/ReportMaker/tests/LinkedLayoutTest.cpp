// A client's linked object on the report page shows its data as soon as it is inserted or its
// link is chosen, not only in the preview and on paper: the view is grabbed offscreen and the
// table's rows and the graph's curve are counted in its pixels.
#include "ObjectInsertionFixture.h"

#include "Platform/Com/Activation.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"

#include <cmath>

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

// The report window with a module that offers one kind of linked object.
class LinkedObjectTest : public ObjectInsertionTest {
protected:
    struct Offer {
        GUID client;
        IUnknown* object; // the module
        const char* group;
        GUID control;
        const char* prompt;
        const char* menuText;
        QString first, second; // the names lists
    };
    // The module joins the report generator with its item (its link value a boolean).
    void offer(const Offer& o)
    {
        container->addModule(o.client, ComPtr<IUnknown>(o.object));
        const QString group = QString::fromLatin1(o.group), menu = QLatin1Char('&') + group;
        ASSERT_EQ(module->AddClient(&o.client, &group, &menu), S_OK);
        const QString prompt = QString::fromLatin1(o.prompt), text = QString::fromLatin1(o.menuText);
        Platform::Com::Variant first, second, link = Platform::Com::Variant::fromBool(true);
        Platform::Com::PutBstrVector(&first, {o.first});
        Platform::Com::PutBstrVector(&second, {o.second});
        ASSERT_EQ(module->AddPrintableItem(&o.client, &o.control, &prompt, &first, &second, &link, 1,
                                           &kClientLinkPane, &text),
                  S_OK);
    }
};

class LinkedLayoutTest : public LinkedObjectTest {
protected:
    static constexpr GUID kRowsClient = makeGuid("{0B1D2C3E-4F50-4617-8A9B-0C1D2E3F4A61}");

    void SetUp() override
    {
        LinkedObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        offer({kRowsClient, rows->unknown(), "Assay", Testing::CLSID_TestControl,
               "Insert the sample table\nSample Table", "Sample &Table", QStringLiteral("Sample"),
               QStringLiteral("Result")});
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
    view->linkPane().OnLinkSelectionChanged(data, link);
    EXPECT_EQ(shadedBandsShown(item), 4);
    // No client answers for an object of the built-in tools: nothing is linked, nothing fails.
    const int links = rows->links;
    CRGCntrItem* shape = view->InsertToolObject(30802, FALSE);
    ASSERT_TRUE(shape);
    EXPECT_FALSE(view->ShowLinkedData(shape));
    EXPECT_EQ(rows->links, links);
}

// A module that links a graph object to one curve of its data, drawn in a colour no axis, grid or
// label of the graph takes; with no data it links nothing.
class CurveClient : public Platform::Com::ComObject<ITEVReportMakerClient> {
public:
    static ComPtr<CurveClient> create() { return ComPtr<CurveClient>(new CurveClient); }
    static constexpr LONG kCurveColour = 0x0000FF; // 0x00BBGGRR: pure red
    std::vector<double> x, y;
    int links = 0;

    HRESULT LinkObject(IUnknown** object, VARIANT* names, VARIANT*) override
    {
        ++links;
        const QString name = Platform::Com::ReadBstrVector(names).value(0);
        const ComPtr<SpectrumGraph::ISpectrumGraph> graph =
            object && *object ? QueryObject<SpectrumGraph::ISpectrumGraph>(*object) : nullptr;
        if (!graph || x.empty() || name.isEmpty())
            return S_FALSE;
        graph->RemoveAllData();
        if (!graph->AddData(name.toUtf8().constData(), x.data(), y.data(), LONG(x.size()), 0, kCurveColour, 0,
                            0) ||
            !graph->SetXRange(x.front(), x.back()) || !graph->SetYRange(-1.2, 1.2))
            return S_FALSE;
        return S_OK;
    }
    HRESULT InitObject(IUnknown**) override { return S_OK; }
    HRESULT GetLinkDescription(const CLSID*, VARIANT* out) override
    {
        Platform::Com::PutBstrVector(out, {QStringLiteral("Active Spectrum")});
        return S_OK;
    }
    HRESULT LoadLinkFromFile(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetFieldText(LONG, const char*, QString*) override { return E_NOTIMPL; }
    HRESULT ResolveLinks(void*) override { return E_NOTIMPL; }
    HRESULT ReleaseObject(IUnknown**) override { return S_OK; }
    HRESULT RefreshObject(IUnknown**, VARIANT*) override { return S_OK; }

private:
    CurveClient() = default;
};

class LinkedGraphLayoutTest : public LinkedObjectTest {
protected:
    static constexpr GUID kCurveClient = makeGuid("{0B1D2C3E-4F50-4617-8A9B-0C1D2E3F4A62}");

    void registerControls() override
    {
        ObjectInsertionTest::registerControls();
        SpectrumGraph::CSpectrumGraph::registerClass();
        // A report holds only classes it may load again from its file.
        RegisterLoadableClass(SpectrumGraph::CLSID_SpectrumGraph);
    }
    void SetUp() override
    {
        LinkedObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(
            offer({kCurveClient, curves->unknown(), "Spectra", SpectrumGraph::CLSID_SpectrumGraph,
                   "Insert the spectrum graph\nSpectrum Graph", "&Graph", QStringLiteral("Active Spectrum"),
                   QStringLiteral("Active Spectrum")}));
        graphCommand = toolBoxButtons().last().toUInt();
        ASSERT_GE(graphCommand, 30800u);
    }
    // The curve as the page shows it: pixels of its colour inside the object's rectangle.
    int curvePixelsShown(CRGCntrItem* item)
    {
        view->viewport()->repaint();
        const QImage shot = shotOf(view->viewport());
        const CItemRect r = rectOf(item);
        const CTrackRect shown = view->DocToClient({int(r.left), int(r.top), int(r.right), int(r.bottom)});
        int pixels = 0;
        for (int y = std::max(0, shown.top); y < std::min(shot.height(), shown.bottom); ++y)
            for (int x = std::max(0, shown.left); x < std::min(shot.width(), shown.right); ++x) {
                const QColor c(shot.pixel(x, y));
                pixels += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        return pixels;
    }

    ComPtr<CurveClient> curves = CurveClient::create();
    UINT graphCommand = 0;
};

TEST_F(LinkedGraphLayoutTest, ALinkedGraphShowsItsCurveOnThePageAtOnce)
{
    for (int i = 0; i <= 200; ++i) {
        curves->x.push_back(200.0 + 2.0 * i);
        curves->y.push_back(std::sin(i / 20.0));
    }
    CRGCntrItem* item = view->InsertToolObject(graphCommand, FALSE);
    ASSERT_TRUE(item);
    EXPECT_EQ(curves->links, 1) << "linked on insertion";
    const CItemRect r = rectOf(item);
    item->SetItemRect(r.left, r.top, r.left + 4320, r.top + 2880);
    // A sine across the plot crosses well over a hundred pixels however the view is zoomed; the
    // axes, ticks and labels alone give none of that colour.
    EXPECT_GT(curvePixelsShown(item), 100);
    // Without data the client links nothing: the object shows no curve.
    curves->x.clear();
    curves->y.clear();
    view->SetSelection(nullptr);
    CRGCntrItem* empty = view->InsertToolObject(graphCommand, FALSE);
    ASSERT_TRUE(empty);
    const CItemRect e = rectOf(empty);
    empty->SetItemRect(e.left, r.top + 3200, e.left + 4320, r.top + 6080);
    EXPECT_EQ(curvePixelsShown(empty), 0);
}

} // namespace
} // namespace ReportTesting

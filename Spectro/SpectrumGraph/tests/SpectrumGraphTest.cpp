/*
 * Tests a spectrum graph control from its caller's side: C++ calls, COM interfaces, dispatch
 * calls, and simulated mouse and keyboard input. Most tests build a graph, feed it named data sets
 * and read the result back through getters, signals, pixels, PDF text or a second graph loaded
 * from the first one's storage. Points are handed over as plain arrays, so a test has to keep them
 * alive until the set is removed or the graph takes them over. Live points are queued by the
 * sender and appear once the test's thread has merged them. Tests that change the default locale
 * set it back to C, since that setting belongs to the whole process.
 */
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Spectro/SpectrumGraph/SpectrumRecord.h"

#include "Platform/Com/Automation.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Storage/Storage.h"
#include "Testing/PdfText.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace SpectrumGraph;

namespace {

// A graph held as its creator holds it, shown at a fixed size.
struct Graph {
    // Keeps two handles on one object: g reaches the class's own methods and its Qt side, ref
    // carries the COM reference. The fixed 600 by 400 gives the mouse tests a plot large enough
    // that a rounded pixel is a small step on the axes.
    Graph()
    {
        g = new CSpectrumGraph;
        ref = ComPtr<ISpectrumGraph>(static_cast<ISpectrumGraph*>(g));
        g->resize(600, 400);
    }
    CSpectrumGraph* operator->() const { return g; }
    // The result of QueryInterface is not checked here; a refusal shows as an empty pointer at the
    // caller, which uses it at once.
    ComPtr<IPersistStorage> persist() const
    {
        ComPtr<IPersistStorage> p;
        g->QueryInterface(IPersistStorage::iid, reinterpret_cast<void**>(p.put()));
        return p;
    }
    CSpectrumGraph* g;
    ComPtr<ISpectrumGraph> ref;
};

// A compound file in memory (the storage holds its bytes).
ComPtr<IStorage> memoryStorage()
{
    // With a null handle and TRUE, the byte array allocates its own global memory and frees it on
    // its last release. The checks are EXPECT and not ASSERT because ASSERT returns without a
    // value and so cannot stand in a function that returns one; callers therefore test the storage
    // they get.
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, storage.put()),
              S_OK);
    return storage;
}

// Five ascending x values, with y running from 0.25 to 2.0 out of order. The values are exact in
// binary, so tests may compare them with == after a round trip. As constants of the namespace they
// outlive every graph in the tests.
const double kX[] = {1, 2, 3, 4, 5};
const double kY[] = {0.5, 1.5, 1.0, 2.0, 0.25};

// Draws through IViewObject the way a container would, with the QPainter passed where a device
// context is expected and -1 asking for the whole content. The image is filled with white first
// because a new QImage has undefined pixels, which would spoil comparisons between two drawings.
QImage draw(CSpectrumGraph* g, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    ComPtr<IViewObject> view;
    EXPECT_EQ(g->QueryInterface(IViewObject::iid, reinterpret_cast<void**>(view.put())), S_OK);
    const QRect bounds(QPoint(0, 0), size);
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, &p, &bounds), S_OK);
    return image;
}

// Does nothing unless the environment variable names a directory, so ordinary runs leave no files.
// The directory has to exist already, because saving an image does not create it, and a failed
// save goes unnoticed.
void saveShot(const QImage& image, const char* name)
{
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        image.save(QStringLiteral("%1/%2.png").arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS"), name));
}

} // namespace

TEST(SpectrumGraph, DataSetsAddHideShowRenameAndReadBack)
{
    Graph g;
    // A and B pass colour 0, which asks the graph to choose: they get palette entries 0 and 1 in
    // order of adding. C names its colour, so it keeps 0x0000FF.
    ASSERT_TRUE(g->AddData("A", kX, kY, 5, 0, 0, 0, 0));
    ASSERT_TRUE(g->AddData("B", kX, kY, 5, 0, 0, 0, 0));
    ASSERT_TRUE(g->AddData("C", kX, kY, 5, 1, 0x0000FF, 2, 1));
    // Differs from "A" in case alone, so the refusal shows that names are compared without regard
    // to case.
    EXPECT_FALSE(g->AddData("a", kX, kY, 5, 0, 0, 0, 0)) << "names are held once";

    LONG kind, colour, style, width, marker, colour2;
    ASSERT_TRUE(g->GetDataAttributes("A", &kind, &colour, &style, &width, &marker, &colour2));
    EXPECT_EQ(colour, kPalette[0]);
    // Out arguments the caller has no use for may be null; the graph skips them.
    ASSERT_TRUE(g->GetDataAttributes("B", nullptr, &colour, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(colour, kPalette[1]);
    ASSERT_TRUE(g->GetDataAttributes("C", &kind, &colour, &style, &width, &marker, &colour2));
    // C was added with kind 1, colour 0x0000FF, style 2 and marker 1. The width of 1 and the
    // second colour of 0 were not passed to AddData; they are what the graph fills in.
    EXPECT_EQ((DataAttributes{kind, colour, style, width, marker, colour2}),
              (DataAttributes{1, 0x0000FF, 2, 1, 1, 0}));

    EXPECT_TRUE(g->ShowDataSet("B", FALSE));
    EXPECT_FALSE(g->IsDataSetShown("B"));
    EXPECT_TRUE(g->ShowDataSet("B", TRUE));
    EXPECT_TRUE(g->IsDataSetShown("B"));

    // A name that another set holds is refused and both sets stay as they were. The rename that
    // succeeds keeps the set's place, so the list below still begins with it.
    EXPECT_FALSE(g->RenameData("A", "C"));
    EXPECT_TRUE(g->RenameData("A", "Renamed"));
    QStringList names;
    ASSERT_TRUE(g->GetDataSetNames(&names));
    EXPECT_EQ(names, (QStringList{"Renamed", "B", "C"}));

    std::vector<double> x, y;
    LONG count = 0;
    ASSERT_TRUE(g->GetDataArrays("Renamed", &x, &y, &count));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(x, std::vector<double>(kX, kX + 5));
    EXPECT_EQ(y, std::vector<double>(kY, kY + 5));
    EXPECT_NE(x.data(), kX) << "a copy that the caller owns";
    double a, b;
    ASSERT_TRUE(g->GetDataXExtent("Renamed", &a, &b));
    EXPECT_EQ(std::pair(a, b), std::pair(1.0, 5.0));

    EXPECT_TRUE(g->RemoveData("Renamed"));
    EXPECT_FALSE(g->GetDataArrays("Renamed", &x, &y, &count));
}

TEST(SpectrumGraph, RemovedDataIsNeverReadAgain)
{
    Graph g;
    auto* x = new double[5]{1, 2, 3, 4, 5};
    auto* y = new double[5]{1, 2, 3, 4, 5};
    ASSERT_TRUE(g->AddData("A", x, y, 5, 0, 0, 0, 0));
    // Scaling and drawing once while the arrays are alive gives the graph the chance to keep
    // anything it derives from them. The second round after the removal would then expose a
    // pointer left behind in that state.
    g->AutoScale(TRUE);
    draw(g.g, QSize(300, 200));
    ASSERT_TRUE(g->RemoveData("A"));
    delete[] x;
    delete[] y;
    g->AutoScale(TRUE);
    const QImage image = draw(g.g, QSize(300, 200)); // under ASan a read of the freed arrays fails here
    EXPECT_FALSE(image.isNull());
}

TEST(SpectrumGraph, OcxDataAddsByReferenceAndTakesOverMemoryWhenAsked)
{
    Graph g;
    ComPtr<IOcxData> data;
    ASSERT_EQ(g->QueryInterface(IOcxData::iid, reinterpret_cast<void**>(data.put())), S_OK);
    // These come from new[] and the test has no delete[] for them: FreeDataMemory with TRUE passes
    // their ownership to the graph, which releases them on RemoveData. Memory from the stack or
    // another allocator must not be handed over this way.
    auto* x = new double[3]{1, 2, 3};
    auto* y = new double[3]{4, 5, 6};
    EXPECT_EQ(data->AddData("Set", x, y, 3, 2), S_OK);
    // A name already held gives E_NOTIMPL through this interface, where the class's own AddData
    // answers FALSE. The set from the first call stays in place, as the calls below use it.
    EXPECT_EQ(data->AddData("Set", x, y, 3, 2), E_NOTIMPL);
    EXPECT_EQ(data->FreeDataMemory("Set", TRUE), S_OK);
    EXPECT_EQ(data->SelectData("Set"), S_OK);
    char name[8];
    EXPECT_EQ(data->GetSelectedData(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "Set");
    EXPECT_EQ(data->RemoveData("Set"), S_OK); // frees x and y (LeakSanitizer checks)
    // Failing HRESULTs are negative, so this accepts whichever error code the graph picks for an
    // unknown name.
    EXPECT_LT(data->RemoveData("Set"), 0);
    ComPtr<IUnknown> object;
    EXPECT_LT(data->GetDataSetIUnk("Set", object.put()), 0);
}

// A host asks a new object of a data set each time it wants to know whether to save it.
TEST(SpectrumGraph, ADataSetIsDirtyUntilAnyOfItsObjectsSavedItAndAgainAfterAChange)
{
    Graph g;
    ASSERT_TRUE(g->AddData("S", kX, kY, 5, 3, 0, 0, 0));
    ComPtr<IOcxData> data;
    g->QueryInterface(IOcxData::iid, reinterpret_cast<void**>(data.put()));
    // Fetches a fresh object on each call, and the temporary is released at the end of the
    // statement that uses it. Saving through one object and asking another therefore works only if
    // the dirty state lives in the data set and not in the object. A failed lookup yields an empty
    // pointer, which the first assertion below catches.
    auto objectOf = [&] {
        ComPtr<IUnknown> object;
        ComPtr<IPersistStorage> persist;
        if (SUCCEEDED(data->GetDataSetIUnk("S", object.put())))
            object->QueryInterface(IPersistStorage::iid, reinterpret_cast<void**>(persist.put()));
        return persist;
    };
    ASSERT_TRUE(objectOf());
    EXPECT_EQ(objectOf()->IsDirty(), S_OK);
    ComPtr<ILockBytes> bytes;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    ComPtr<IStorage> storage;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, storage.put()),
              S_OK);
    // The set counts as saved as soon as Save returns, although FALSE says this is not the storage
    // it was loaded from and no SaveCompleted follows.
    ASSERT_EQ(objectOf()->Save(storage.get(), FALSE), S_OK);
    EXPECT_EQ(objectOf()->IsDirty(), S_FALSE);
    // Any change of the look is enough to make the set dirty again: here the colour moves to
    // 0x0000FF while the points stay the same.
    ASSERT_TRUE(g->SetDataAttributes("S", 0x0000FF, 1, 2, 0, 0));
    EXPECT_EQ(objectOf()->IsDirty(), S_OK);
    g->RemoveAllData();
}

// A copy of the control made from its storage (a report printed by another program) draws the same
// curves; a later save of fewer sets into that storage leaves none of the earlier ones behind.
TEST(SpectrumGraph, TheControlsStorageCarriesItsDataSets)
{
    const ComPtr<IStorage> storage = memoryStorage();
    ASSERT_TRUE(storage);
    auto persistOf = [](const Graph& g) { return g.persist(); };
    const double y2[] = {3, 2, 1, 0, -1};
    {
        // The block ends the first graph's life before the second one loads, so whatever the
        // second shows can have come from the storage alone. The hidden state of "Second" is set
        // before saving because it has to travel as well.
        Graph one;
        ASSERT_TRUE(one->AddData("First", kX, kY, 5, 3, 0x00FF00, 1, 1));
        ASSERT_TRUE(one->AddData("Second", kX, y2, 5, 3, 0x0000FF, 2, 1));
        one->ShowDataSet("Second", FALSE);
        ASSERT_EQ(OleSave(persistOf(one).get(), storage.get(), TRUE), S_OK);
    }
    Graph two;
    ASSERT_EQ(persistOf(two)->Load(storage.get()), S_OK);
    // Loading fills the graph with sets and attributes, yet it must not count as a change;
    // otherwise a host would ask to save a document that was merely opened.
    EXPECT_EQ(persistOf(two)->IsDirty(), S_FALSE);
    QStringList names;
    ASSERT_TRUE(two->GetDataSetNames(&names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    std::vector<double> x, y;
    LONG count = 0;
    ASSERT_TRUE(two->GetDataArrays("Second", &x, &y, &count));
    EXPECT_EQ(x, std::vector<double>(kX, kX + 5));
    EXPECT_EQ(y, std::vector<double>(y2, y2 + 5));
    LONG kind, colour, style, width, marker, colour2;
    ASSERT_TRUE(two->GetDataAttributes("Second", &kind, &colour, &style, &width, &marker, &colour2));
    EXPECT_EQ(colour, 0x0000FF);
    EXPECT_FALSE(two->IsDataSetShown("Second"));

    // Saves one set into the storage that still holds two. The third graph must find "Second"
    // alone, so saving has to clear out entries of earlier sets and not just overwrite those it
    // writes again.
    two->RemoveData("First");
    ASSERT_EQ(OleSave(persistOf(two).get(), storage.get(), TRUE), S_OK);
    Graph three;
    ASSERT_EQ(persistOf(three)->Load(storage.get()), S_OK);
    ASSERT_TRUE(three->GetDataSetNames(&names));
    EXPECT_EQ(names, QStringList{QStringLiteral("Second")});
}

// A copy of the control made from its storage (a report's graph printed by another program) shows
// its curves in the original's ranges and display mode, not in the default 0 to 100.
TEST(SpectrumGraph, TheControlsStorageCarriesItsRangesAndDisplayMode)
{
    const ComPtr<IStorage> storage = memoryStorage();
    ASSERT_TRUE(storage);
    {
        Graph one;
        ASSERT_TRUE(one->AddData("First", kX, kY, 5, 3, 0x00FF00, 1, 1));
        // None of these values equals the default 0 to 100, and all are exact in binary (400.5,
        // 800.25, -0.125, 2.5), so the loaded ranges can be compared without a tolerance.
        ASSERT_TRUE(one->SetXRange(400.5, 800.25));
        ASSERT_TRUE(one->SetYRange(-0.125, 2.5));
        ASSERT_TRUE(one->SetDisplayMode(3));
        ASSERT_EQ(OleSave(one.persist().get(), storage.get(), TRUE), S_OK);
    }
    Graph two;
    ASSERT_EQ(two.persist()->Load(storage.get()), S_OK);
    double low = 0, high = 0;
    ASSERT_TRUE(two->GetXRange(&low, &high));
    EXPECT_EQ(std::pair(low, high), std::pair(400.5, 800.25));
    ASSERT_TRUE(two->GetYRange(&low, &high));
    EXPECT_EQ(std::pair(low, high), std::pair(-0.125, 2.5));
    EXPECT_EQ(two->displayMode(), 3);
}

TEST(SpectrumGraph, DataSetObjectSavedAndLoadedIntoASecondGraph)
{
    Graph one, two;
    ASSERT_TRUE(one->AddData("S", kX, kY, 5, 3, 0x00FF00, 1, 1));
    // A null out pointer is answered with E_POINTER before anything is written through it.
    ASSERT_EQ(one->QueryInterface(IOcxData::iid, nullptr), E_POINTER);
    ComPtr<IOcxData> data1;
    one->QueryInterface(IOcxData::iid, reinterpret_cast<void**>(data1.put()));
    // Both settings lie outside the six attributes: visibility and the set's own Y range are
    // stored with the set and checked separately after the load.
    one->ShowDataSet("S", FALSE);
    one->SetDataYRange("S", -1, 3);

    ComPtr<ILockBytes> bytes;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    ComPtr<IStorage> storage;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, storage.put()),
              S_OK);
    ComPtr<IUnknown> object;
    ASSERT_EQ(data1->GetDataSetIUnk("S", object.put()), S_OK);
    ComPtr<IPersistStorage> persist;
    ASSERT_EQ(object->QueryInterface(IPersistStorage::iid, reinterpret_cast<void**>(persist.put())), S_OK);
    ASSERT_EQ(persist->Save(storage.get(), TRUE), S_OK);

    // The second graph: an empty set of that name, filled by loading its object.
    ComPtr<IOcxData> data2;
    two->QueryInterface(IOcxData::iid, reinterpret_cast<void**>(data2.put()));
    // Null arrays with a count of 0 are accepted and make an empty set. It has to exist before the
    // load, because the persistent object is asked for by the set's name and fills the set it
    // belongs to.
    ASSERT_EQ(data2->AddData("S", nullptr, nullptr, 0, 0), S_OK);
    ComPtr<IUnknown> object2;
    ASSERT_EQ(data2->GetDataSetIUnk("S", object2.put()), S_OK);
    ComPtr<IPersistStorage> persist2;
    object2->QueryInterface(IPersistStorage::iid, reinterpret_cast<void**>(persist2.put()));
    ASSERT_EQ(persist2->Load(storage.get()), S_OK);

    std::vector<double> x, y;
    LONG count = 0;
    ASSERT_TRUE(two->GetDataArrays("S", &x, &y, &count));
    EXPECT_EQ(x, std::vector<double>(kX, kX + 5));
    EXPECT_EQ(y, std::vector<double>(kY, kY + 5));
    // The six attributes in the order kind, colour, style, width, marker, second colour, held as
    // arrays so that both graphs can be compared in one step.
    LONG a[6], b[6];
    one->GetDataAttributes("S", &a[0], &a[1], &a[2], &a[3], &a[4], &a[5]);
    two->GetDataAttributes("S", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    EXPECT_TRUE(std::equal(a, a + 6, b));
    EXPECT_FALSE(two->IsDataSetShown("S"));
    double lo, hi;
    ASSERT_TRUE(two->GetDataYRange("S", &lo, &hi));
    EXPECT_EQ(std::pair(lo, hi), std::pair(-1.0, 3.0));

    // Marked as loaded, the next AddData of the name gives the graph the caller's arrays and keeps the look.
    const double x2[] = {10, 20};
    const double y2[] = {1, 2};
    // Without this mark AddData would refuse the name, since the set exists. With it the two new
    // points replace the five loaded ones, while the zeros passed for kind, colour and style are
    // ignored: the attributes still equal those in a, with kind 3 and colour 0x00FF00.
    ASSERT_TRUE(two->MarkLoadedData("S"));
    ASSERT_TRUE(two->AddData("S", x2, y2, 2, 0, 0, 0, 0));
    ASSERT_TRUE(two->GetDataArrays("S", &x, &y, &count));
    EXPECT_EQ(x, (std::vector<double>{10, 20}));
    two->GetDataAttributes("S", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    EXPECT_TRUE(std::equal(a, a + 6, b));
}

// The data's photometric mode is the first attribute, whichever way the data came in, and again
// after the data set's object has been stored and loaded into another graph (as a file is read).
TEST(SpectrumGraph, TheFirstAttributeIsTheModeTheDataCameInWithAlsoAfterALoad)
{
    Graph one, two;
    ComPtr<IOcxData> data1, data2;
    one->QueryInterface(IOcxData::iid, reinterpret_cast<void**>(data1.put()));
    two->QueryInterface(IOcxData::iid, reinterpret_cast<void**>(data2.put()));
    ComPtr<IScanGraphData> live;
    ASSERT_EQ(one->QueryInterface(IScanGraphData::iid, reinterpret_cast<void**>(live.put())), S_OK);
    double x[] = {1, 2, 3, 4, 5};
    double y[] = {0.5, 1.5, 1.0, 2.0, 0.25};
    ASSERT_TRUE(one->AddData("Added", kX, kY, 5, 4, 0, 0, 0));
    ASSERT_EQ(data1->AddData("By reference", x, y, 5, 1), S_OK);
    // The live path takes the mode as its third argument, here 2; the 5 before it is the number of
    // points announced. The points are sent from the test's own thread this time, but they are
    // still merged later, which is why the loop below waits.
    live->BeginLiveData("Measured", 5, 2, 0x0000FF, 0);
    for (int i = 0; i < 5; ++i)
        live->AddPoint("Measured", kX[i], kY[i]);
    live->EndLiveData("Measured");
    // A record stored before the mode was the first attribute: mode 3, first attribute 0.
    SpectrumRecord older;
    // Written straight as a record, because a graph stores the mode as the first attribute too and
    // so could not produce this older form. On loading, the mode has to fill in for the attribute
    // that was left at 0.
    older.name = QStringLiteral("Older");
    older.mode = 3;
    older.x.assign(kX, kX + 5);
    older.y.assign(kY, kY + 5);

    const struct {
        const char* name;
        LONG mode;
    } cases[] = {{"Added", 4}, {"By reference", 1}, {"Measured", 2}, {"Older", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<ILockBytes> bytes;
        ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
        ComPtr<IStorage> storage;
        ASSERT_EQ(StgCreateDocfileOnILockBytes(
                      bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, storage.put()),
                  S_OK);
        // The mode value picks the branch: 3 belongs to "Older" alone. Another case with mode 3
        // would be stored from this record instead of from the graph, so the modes in the table
        // have to stay distinct.
        if (c.mode == older.mode) {
            ASSERT_EQ(SaveSpectrumRecord(storage.get(), older), S_OK);
        } else {
            std::vector<double> xs;
            // For "Measured" this gives the thread time to create the set from the queue; the
            // other sets are there at once. It waits for the set to exist and not for its five
            // points, which is enough since the mode is what gets compared.
            ASSERT_TRUE(Testing::waitFor([&] { return one->GetDataArrays(c.name, &xs, nullptr, nullptr); }));
            // Starts at -1, which none of the cases uses, so a call that reports success without
            // writing the value still fails the comparison.
            LONG mode = -1;
            ASSERT_TRUE(one->GetDataAttributes(c.name, &mode, nullptr, nullptr, nullptr, nullptr, nullptr));
            EXPECT_EQ(mode, c.mode);
            ComPtr<IUnknown> object;
            ASSERT_EQ(data1->GetDataSetIUnk(c.name, object.put()), S_OK);
            ComPtr<IPersistStorage> persist;
            ASSERT_EQ(object->QueryInterface(IPersistStorage::iid, reinterpret_cast<void**>(persist.put())),
                      S_OK);
            ASSERT_EQ(persist->Save(storage.get(), FALSE), S_OK);
        }
        // As a file is read: an empty data set of the name, filled by loading its object.
        ASSERT_EQ(data2->AddData(c.name, nullptr, nullptr, 0, 0), S_OK);
        ComPtr<IUnknown> object2;
        ASSERT_EQ(data2->GetDataSetIUnk(c.name, object2.put()), S_OK);
        ComPtr<IPersistStorage> persist2;
        ASSERT_EQ(object2->QueryInterface(IPersistStorage::iid, reinterpret_cast<void**>(persist2.put())),
                  S_OK);
        ASSERT_EQ(persist2->Load(storage.get()), S_OK);
        LONG loaded = -1;
        ASSERT_TRUE(two->GetDataAttributes(c.name, &loaded, nullptr, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(loaded, c.mode);
    }
}

// A document takes a loaded data set over with a copy of its points and shows it again with its own
// look: neither leaves the data set unsaved; other points or another look do.
TEST(SpectrumGraph, TakingOverALoadedDataSetUnchangedKeepsItClean)
{
    // samePoints and sameLook say what the document changes between loading and asking; dirtyAfter
    // is the IsDirty answer expected then, S_FALSE for a clean set and S_OK for a dirty one.
    struct Case {
        const char* name;
        bool samePoints;
        bool sameLook;
        HRESULT dirtyAfter;
    };
    const Case cases[] = {
        {"the loaded points and look", true, true, S_FALSE},
        {"other points", false, true, S_OK},
        {"another colour", true, false, S_OK},
    };
    // Saved once and loaded afresh by each case, so all three start from the same stored set.
    Graph one;
    ASSERT_TRUE(one->AddData("S", kX, kY, 5, 3, 0x00FF00, 1, 1));
    ComPtr<IOcxData> data1;
    one->QueryInterface(IOcxData::iid, reinterpret_cast<void**>(data1.put()));
    ComPtr<ILockBytes> bytes;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    ComPtr<IStorage> storage;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, storage.put()),
              S_OK);
    ComPtr<IUnknown> saved;
    ASSERT_EQ(data1->GetDataSetIUnk("S", saved.put()), S_OK);
    ComPtr<IPersistStorage> savedPersist;
    saved->QueryInterface(IPersistStorage::iid, reinterpret_cast<void**>(savedPersist.put()));
    ASSERT_EQ(savedPersist->Save(storage.get(), TRUE), S_OK);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Graph two;
        ComPtr<IOcxData> data2;
        two->QueryInterface(IOcxData::iid, reinterpret_cast<void**>(data2.put()));
        ASSERT_EQ(data2->AddData("S", nullptr, nullptr, 0, 0), S_OK);
        ComPtr<IUnknown> object;
        ASSERT_EQ(data2->GetDataSetIUnk("S", object.put()), S_OK);
        ComPtr<IPersistStorage> persist;
        object->QueryInterface(IPersistStorage::iid, reinterpret_cast<void**>(persist.put()));
        ASSERT_EQ(persist->Load(storage.get()), S_OK);
        EXPECT_EQ(persist->IsDirty(), S_FALSE);

        std::vector<double> x, y;
        LONG count = 0;
        ASSERT_TRUE(two->GetDataArrays("S", &x, &y, &count));
        // Changes y[1] from 1.5 to 2.0 and leaves the count and the x values alone. The graph can
        // notice this only by comparing the values, not by the number of points or the address of
        // the arrays, which is new in the unchanged case too.
        if (!c.samePoints)
            y[1] += 0.5;
        ASSERT_TRUE(two->MarkLoadedData("S"));
        ASSERT_TRUE(two->AddData("S", x.data(), y.data(), count, 0, 0, 0, 0));
        LONG kind, colour, style, width, marker, colour2;
        ASSERT_TRUE(two->GetDataAttributes("S", &kind, &colour, &style, &width, &marker, &colour2));
        // Writing back the values just read must not count as a change, so the setter has to
        // compare before it marks the set dirty. The other case passes 0x0000FF against the stored
        // 0x00FF00.
        ASSERT_TRUE(
            two->SetDataAttributes("S", c.sameLook ? colour : 0x0000FF, style, width, marker, colour2));
        // Asks the object obtained before the takeover: it has to follow the set through the
        // exchange of its arrays.
        EXPECT_EQ(persist->IsDirty(), c.dirtyAfter);
        // x and y are declared after the graph, so they are destroyed before it. Removing the sets
        // here means the graph holds none built on those arrays by the time they go.
        two->RemoveAllData();
    }
}

TEST(SpectrumGraph, ZoomByDragAndEscapeStepsBack)
{
    Graph g;
    g->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g.g));
    g->AddData("A", kX, kY, 5, 0, 0, 0, 0);
    ASSERT_TRUE(g->SetXRange(0, 10));
    ASSERT_TRUE(g->SetYRange(0, 4));
    const QRectF plot = g->plotArea();
    // Fractions of the plot turn into axis values: with X from 0 to 10, 0.2 and 0.6 of the width
    // are 2 and 6. Y grows upwards while pixels grow downwards, so with 0 to 4 the point a quarter
    // from the top is 3 and the one three quarters down is 1. Rounding to whole pixels is what the
    // tolerance of 0.05 allows for.
    const QPoint from = (plot.topLeft() + QPointF(plot.width() * 0.2, plot.height() * 0.25)).toPoint();
    const QPoint to = (plot.topLeft() + QPointF(plot.width() * 0.6, plot.height() * 0.75)).toPoint();
    QSignalSpy axes(g.g, &CSpectrumGraph::axesChanged);
    QTest::mousePress(g.g, Qt::LeftButton, {}, from);
    QTest::mouseMove(g.g, to);
    QTest::mouseRelease(g.g, Qt::LeftButton, {}, to);
    double x0, x1, y0, y1;
    g->GetXRange(&x0, &x1);
    g->GetYRange(&y0, &y1);
    EXPECT_NEAR(x0, 2, 0.05);
    EXPECT_NEAR(x1, 6, 0.05);
    EXPECT_NEAR(y0, 1, 0.05);
    EXPECT_NEAR(y1, 3, 0.05);
    // One signal for the whole drag: the axes change on release, not with each mouse move.
    EXPECT_EQ(axes.count(), 1);

    QTest::keyClick(g.g, Qt::Key_Escape);
    g->GetXRange(&x0, &x1);
    g->GetYRange(&y0, &y1);
    // Compared exactly, because stepping back restores the stored ranges and does not calculate
    // them from the zoomed ones. With that one step undone nothing is left to go back to.
    EXPECT_EQ(std::tuple(x0, x1, y0, y1), std::tuple(0.0, 10.0, 0.0, 4.0));
    EXPECT_FALSE(g->canZoomBack());

    // By keyboard: + halves the X range around the cursor's point, Escape steps back.
    ASSERT_EQ(g->QueryInterface(IOcxData::iid, nullptr), E_POINTER);
    g->HighlightData("A", SelectPoint);
    // Moves the cursor to x = 2. Halving 0 to 10 gives a width of 5, centred on the point: 2 - 2.5
    // = -0.5 and 2 + 2.5 = 4.5. Had the point kept its relative place in the window, the range
    // would be 1 to 6. Nothing stops the range from going below the data.
    QTest::keyClick(g.g, Qt::Key_Right);
    QTest::keyClick(g.g, Qt::Key_Plus);
    g->GetXRange(&x0, &x1);
    EXPECT_EQ(std::pair(x0, x1), std::pair(-0.5, 4.5));
    QTest::keyClick(g.g, Qt::Key_Escape);
    g->GetXRange(&x0, &x1);
    EXPECT_EQ(std::pair(x0, x1), std::pair(0.0, 10.0));
}

TEST(SpectrumGraph, SelectionModesFireTheRangeEventAndTheCursorNamesTheNearestPoint)
{
    Graph g;
    g->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g.g));
    g->AddData("A", kX, kY, 5, 0, 0, 0, 0);
    g->SetXRange(0, 10);
    g->SetYRange(0, 4);
    const QRectF plot = g->plotArea();
    // Turns an x value into a pixel at half the plot's height, assuming the X range 0 to 10 set
    // above; another range would need another divisor. The int conversion cuts off the fraction,
    // so a dragged value can be off by up to a pixel.
    auto at = [&](double x) {
        return QPoint(int(plot.left() + x / 10 * plot.width()), int(plot.center().y()));
    };
    QSignalSpy picked(g.g, &CSpectrumGraph::rangeSelected);

    ASSERT_TRUE(g->HighlightData("A", SelectRange));
    QTest::mousePress(g.g, Qt::LeftButton, {}, at(2));
    QTest::mouseMove(g.g, at(7));
    QTest::mouseRelease(g.g, Qt::LeftButton, {}, at(7));
    ASSERT_EQ(picked.count(), 1);
    // Arguments 1 and 2 of the signal are the lower and upper end of the pick. In range mode they
    // come from the mouse position, hence the tolerance.
    EXPECT_NEAR(picked[0][1].toDouble(), 2, 0.05);
    EXPECT_NEAR(picked[0][2].toDouble(), 7, 0.05);
    double x0, x1;
    g->GetXRange(&x0, &x1);
    EXPECT_EQ(std::pair(x0, x1), std::pair(0.0, 10.0)) << "a range pick does not zoom";

    ASSERT_TRUE(g->HighlightData("A", SelectPoint));
    // The click at 3.3 lies nearest to the point at x = 3, which has index 2. The signal carries
    // the data's own value and not the mouse position, so both ends are exactly 3.0.
    QTest::mouseClick(g.g, Qt::LeftButton, {}, at(3.3));
    ASSERT_EQ(picked.count(), 2);
    EXPECT_EQ(picked[1][1].toDouble(), 3.0);
    EXPECT_EQ(picked[1][2].toDouble(), 3.0);
    EXPECT_EQ(g->cursorIndex(), 2);

    // By keyboard: the cursor walks the points, Enter picks.
    QTest::keyClick(g.g, Qt::Key_Right);
    QTest::keyClick(g.g, Qt::Key_Return);
    ASSERT_EQ(picked.count(), 3);
    EXPECT_EQ(picked[2][1].toDouble(), 4.0);

    // The readout follows the default locale, with two decimals for x and four for y by default.
    // The cursor is on the fourth point (4, 2.0) after the Right key above. The check below is an
    // EXPECT, so the locale is set back even when it fails.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(g->cursorText(), QStringLiteral("A: x = 4,00, y = 2,0000"));
    QLocale::setDefault(QLocale::c());
}

TEST(SpectrumGraph, LiveDataFromAWorkerArrivesInOrder)
{
    Graph g;
    ComPtr<IScanGraphData> live;
    ASSERT_EQ(g->QueryInterface(IScanGraphData::iid, reinterpret_cast<void**>(live.put())), S_OK);
    const QThread* uiThread = QThread::currentThread();
    std::thread worker([&] {
        live->BeginLiveData("Live", 10000, 1, 0x0000FF, 0);
        for (int i = 0; i < 10000; ++i)
            live->AddPoint("Live", i, i * 0.5);
        live->EndLiveData("Live");
    });
    // Joining first means this thread handles no events while the worker sends 10000 points.
    // BeginLiveData, AddPoint and EndLiveData must therefore return without waiting for this
    // thread, or the join would never end.
    worker.join();
    // The points wait in the queue until this thread merges them.
    EXPECT_EQ(QThread::currentThread(), uiThread);
    std::vector<double> x, y;
    LONG count = 0;
    // The points may arrive in several portions, so an existing set is not enough; the loop goes
    // on until the count is complete. When it gives up, the message shows how far merging got.
    ASSERT_TRUE(Testing::waitFor([&] { return g->GetDataArrays("Live", &x, &y, &count) && count == 10000; }))
        << count << " points merged";
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(x[size_t(i)], i);
        ASSERT_EQ(y[size_t(i)], i * 0.5);
    }
}

TEST(SpectrumGraph, LookTravelsThroughTheRegistryAndSettingsObjects)
{
    // Declared first, so it is in place before the registry key is created and is destroyed after
    // the graphs.
    Testing::ScopedTestEnvironment env;
    Graph one, two, three;
    one->SetTitle("Kinetics");
    one->SetXLabel("Time");
    one->SetYLabel(0, "Abs");
    one->SetXRange(-1.5, 12.25);
    one->SetYRange(0.125, 3);
    one->SetDisplayMode(StackedOwnRanges);
    one->SetXDecimals(3);
    one->SetShowGrid(FALSE);
    one->SetStyleValue(12);
    one->SetNameFormatEnabled(TRUE);

    Platform::Registry::Key key;
    ASSERT_EQ(Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Orvexa\\Graph"), key,
                                                            {}, Platform::Registry::Access::ReadWrite),
              0);
    ASSERT_TRUE(one->SaveSettings(key));
    ASSERT_TRUE(two->LoadSettings(key));
    // Compares the whole look at once, so a setting added to it is covered as soon as the
    // comparison includes it, provided the test gives it a value that differs from the default.
    EXPECT_EQ(two->look(), one->look());

    ComPtr<IUnknown> settings;
    ASSERT_TRUE(one->GetSettingsObject(settings.put()));
    ASSERT_TRUE(three->ApplySettingsObject(settings.get()));
    EXPECT_EQ(three->look(), one->look());
    // A null settings object is refused with FALSE.
    EXPECT_FALSE(three->ApplySettingsObject(nullptr));

    // The settings of one set are applied to a set of another name in another graph: B takes over
    // A's colour, style, marker and X range of 2 to 4 while keeping its own name.
    one->AddData("A", kX, kY, 5, 0, 0x123456, 2, 1);
    one->SetDataXRange("A", 2, 4);
    three->AddData("B", kX, kY, 5, 0, 0, 0, 0);
    ComPtr<IUnknown> dataSettings;
    ASSERT_TRUE(one->GetDataSettingsObject("A", dataSettings.put()));
    ASSERT_TRUE(three->ApplyDataSettingsObject("B", dataSettings.get()));
    LONG colour, style, marker;
    three->GetDataAttributes("B", nullptr, &colour, &style, nullptr, &marker, nullptr);
    EXPECT_EQ(std::tuple(colour, style, marker), std::tuple(0x123456, 2, 1));
    double lo, hi;
    three->GetDataXRange("B", &lo, &hi);
    EXPECT_EQ(std::pair(lo, hi), std::pair(2.0, 4.0));
}

TEST(SpectrumGraph, InvokeAnswersTheDispatchIds)
{
    Graph g;
    using Platform::Com::Variant;
    Variant args[2] = {Variant::fromDouble(9), Variant::fromDouble(-2)}; // last argument first
    DISPPARAMS params{args, nullptr, 2, 0};
    Variant result;
    ASSERT_EQ(g->Invoke(DISPID_SETXRANGE, DISPATCH_METHOD, &params, &result), S_OK);
    // The method's own answer comes back in the result as 1 or 0; the HRESULT says merely that the
    // call was delivered.
    EXPECT_EQ(result.lVal, 1);
    double a, b;
    g->GetXRange(&a, &b);
    EXPECT_EQ(std::pair(a, b), std::pair(-2.0, 9.0));
    // Read last argument first, this is min 5 and max 1. Invoke still returns S_OK and the refusal
    // shows in the result alone.
    Variant bad[2] = {Variant::fromDouble(1), Variant::fromDouble(5)};
    DISPPARAMS reversed{bad, nullptr, 2, 0};
    ASSERT_EQ(g->Invoke(DISPID_SETYRANGE, DISPATCH_METHOD, &reversed, &result), S_OK);
    EXPECT_EQ(result.lVal, 0) << "min above max is refused";
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(g->Invoke(DISPID_BACKGROUNDCOLOR, DISPATCH_METHOD, &none, &result), S_OK);
    EXPECT_EQ(result.lVal, 0xFFFFFF);

    // Arrays by reference in, new arrays out, out arguments by reference.
    double xs[] = {1, 2, 3}, ys[] = {7, 8, 9};
    // Passes the address of an array's first element as a double by reference. The variant carries
    // no length, so the count argument has to match the array.
    auto refDouble = [](double* p) {
        Variant v;
        v.vt = VT_BYREF | VT_R8;
        v.pdblVal = p;
        return v;
    };
    // Read from the end, this is AddData("Set", xs, ys, 3, 0, 0x00FF00, 0, 0).
    Variant add[8] = {Variant::fromLong(0), Variant::fromLong(0),      Variant::fromLong(0x00FF00),
                      Variant::fromLong(0), Variant::fromLong(3),      refDouble(ys),
                      refDouble(xs),        Variant::fromString("Set")};
    DISPPARAMS addParams{add, nullptr, 8, 0};
    ASSERT_EQ(g->Invoke(DISPID_ADDDATA, DISPATCH_METHOD, &addParams, &result), S_OK);
    EXPECT_EQ(result.lVal, 1);

    VARIANT outX, outY;
    LONG count = 0;
    Variant get[4];
    // Again reversed: name, X, Y, count. The two arrays come back in variants that the caller owns
    // and has to clear.
    get[0].vt = VT_BYREF | VT_I4, get[0].plVal = &count;
    get[1].vt = VT_BYREF | VT_VARIANT, get[1].pvarVal = &outY;
    get[2].vt = VT_BYREF | VT_VARIANT, get[2].pvarVal = &outX;
    get[3] = Variant::fromString("Set");
    DISPPARAMS getParams{get, nullptr, 4, 0};
    ASSERT_EQ(g->Invoke(DISPID_GETDATAARRAYS, DISPATCH_METHOD, &getParams, &result), S_OK);
    EXPECT_EQ(result.lVal, 1);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(outY.vt, VT_ARRAY | VT_R8);
    double* data = nullptr;
    SafeArrayAccessData(outY.parray, reinterpret_cast<void**>(&data));
    EXPECT_EQ(std::vector<double>(data, data + 3), (std::vector<double>{7, 8, 9}));
    EXPECT_NE(data, ys);
    // Ends the access begun above; a safe array that is still locked cannot be destroyed, so
    // VariantClear would fail to free it.
    SafeArrayUnaccessData(outY.parray);
    VariantClear(&outX);
    VariantClear(&outY);

    LONG colour = 0;
    Variant attrs[7];
    // In reversed order index 6 is the name, 5 the kind and 4 the colour. The other out arguments
    // are references to null, which the graph has to skip as it does for direct calls.
    for (int i = 0; i < 6; ++i)
        attrs[i].vt = VT_BYREF | VT_I4, attrs[i].plVal = i == 4 ? &colour : nullptr;
    attrs[6] = Variant::fromString("Set");
    DISPPARAMS attrParams{attrs, nullptr, 7, 0};
    ASSERT_EQ(g->Invoke(DISPID_GETDATAATTRIBUTES, DISPATCH_METHOD, &attrParams, &result), S_OK);
    EXPECT_EQ(colour, 0x00FF00);

    VARIANT names;
    Variant nameArg;
    nameArg.vt = VT_BYREF | VT_VARIANT, nameArg.pvarVal = &names;
    DISPPARAMS nameParams{&nameArg, nullptr, 1, 0};
    ASSERT_EQ(g->Invoke(DISPID_GETDATASETNAMES, DISPATCH_METHOD, &nameParams, &result), S_OK);
    ASSERT_EQ(names.vt, VT_ARRAY | VT_BSTR);
    LONG first = 0;
    BSTR name = nullptr;
    // Hands out a copy of the string, which is freed by itself below; clearing the variant frees
    // the array with its own strings.
    SafeArrayGetElement(names.parray, &first, &name);
    EXPECT_EQ(QStringFromBSTR(name), QStringLiteral("Set"));
    SysFreeString(name);
    VariantClear(&names);
}

TEST(SpectrumGraph, PropertySheetWorksByKeyboard)
{
    Graph g;
    g->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g.g));
    QSignalSpy titles(g.g, &CSpectrumGraph::titlesChanged);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // Invoke returns while the dialog is still open, which is what lets the test look it up and
    // type into it. The null result pointer is allowed for a caller that wants no answer.
    ASSERT_EQ(g->Invoke(DISPID_CUSTOMIZE, DISPATCH_METHOD, &none, nullptr), S_OK);
    auto* dialog = g->findChild<QDialog*>(QStringLiteral("GraphProperties"));
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // Keyboard focus belongs to the active window, so without this focusWidget could stay null.
    QApplication::setActiveWindow(dialog);
    auto* title = dialog->findChild<QLineEdit*>(QStringLiteral("title"));
    ASSERT_TRUE(title);
    // The dialog opens with the keys in its first field.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == title; }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    // The keys go to whichever widget has the focus and not to the field found above. That puts
    // the tab order under test: if Tab led anywhere but to the X label, "Time" would end up in the
    // wrong place.
    QTest::keyClicks(QApplication::focusWidget(), "Rates");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "Time");
    saveShot(dialog->grab().toImage(), "spectrumgraph-properties");
    // Enter confirms the dialog from within a field; the graph has the new texts as soon as the
    // key press returns.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(g->title(), QStringLiteral("Rates"));
    EXPECT_EQ(g->xLabel(), QStringLiteral("Time"));
    EXPECT_GE(titles.count(), 1);
}

TEST(SpectrumGraph, DrawingIntoAnImageMatchesTheScreenAndThePrinterKeepsItsResolution)
{
    Graph g;
    g->AddData("A", kX, kY, 5, 0, 0, 0, 0);
    g->AddData("B", kX, kY, 5, 0, 0x0000FF, 0, 1);
    g->AutoScale(TRUE);
    // QImage's == also compares the pixel format, so the grabbed picture is converted to the
    // format draw uses. The drawing likewise takes the widget's own size.
    const QImage screen = g->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage image = draw(g.g, g->size());
    EXPECT_EQ(screen, image);

    // A PDF page at 1200 dpi: the reduced line keeps one column per device pixel.
    std::vector<double> x(100000), y(100000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = double(i), y[i] = std::sin(double(i) / 500);
    g->RemoveAllData();
    g->AddData("Long", x.data(), y.data(), LONG(x.size()), 0, 0, 0, 0);
    g->AutoScale(TRUE);
    // The process id in the name keeps test runs going on at the same time from writing to the
    // same file.
    const QString path =
        QDir::temp().filePath(QStringLiteral("graph-%1.pdf").arg(QCoreApplication::applicationPid()));
    QPdfWriter pdf(path);
    pdf.setResolution(1200);
    QPainter p(&pdf);
    ComPtr<IViewObject> view;
    g->QueryInterface(IViewObject::iid, reinterpret_cast<void**>(view.put()));
    const QRect bounds(0, 0, pdf.width(), pdf.height() / 2);
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, &pdf, &p, &bounds), S_OK);
    // Ending the painter completes the PDF; before that the file's size says nothing reliable.
    p.end();
    EXPECT_GT(QFileInfo(path).size(), 20000) << "far more line than one point per screen pixel";
    QFile::remove(path);
}

// On a printer the painter's units are screen pixels: the graph's texts keep their screen size, so a
// page at 1200 dpi reads as the same page at the screen's resolution.
TEST(SpectrumGraph, APrintedPageReadsAsTheSamePageAtTheScreensResolution)
{
    Graph g;
    g->AddData("A", kX, kY, 5, 0, 0, 0, 0);
    g->AutoScale(TRUE);
    QTemporaryDir dir;
    // Prints the graph at the given resolution and returns the words found in the page. The inner
    // block destroys the painter and then the writer, so that the file is complete when its text
    // is read.
    auto printedWords = [&](int dpi) {
        const QString path = dir.filePath(QStringLiteral("graph-%1.pdf").arg(dpi));
        {
            QPdfWriter pdf(path);
            pdf.setResolution(dpi);
            QPainter p(&pdf);
            ComPtr<IViewObject> view;
            g->QueryInterface(IViewObject::iid, reinterpret_cast<void**>(view.put()));
            // Keeps the printed size the same at each resolution. On a screen of 96 dpi, 1200 dpi
            // gives a scale of 12.5 and a rectangle of 5000 by 3750 in place of 400 by 300.
            const double scale = dpi / double(TevOcx::CTevOleControl::GetLogPixels(nullptr).width());
            const QRect bounds(0, 0, int(400 * scale), int(300 * scale));
            EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, &pdf, &p, &bounds), S_OK);
        }
        QString why;
        const std::optional<QString> text = Testing::pdfText(path, why);
        EXPECT_TRUE(text) << why.toStdString();
        QStringList words =
            text.value_or(QString()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // Sorted because the order in which a page stores its texts is not what is being compared.
        words.sort();
        return words;
    };
    const QStringList screen = printedWords(TevOcx::CTevOleControl::GetLogPixels(nullptr).width());
    // Guards the comparison below, which two pages without text would pass.
    EXPECT_GE(screen.size(), 6) << "the axes' numbers";
    EXPECT_EQ(printedWords(1200).join(u' ').toStdString(), screen.join(u' ').toStdString());
}

TEST(SpectrumGraph, ReducedDrawingTouchesTheSameExtremesInEveryColumn)
{
    Graph g;
    const size_t n = 1000000;
    std::vector<double> x(n), y(n);
    // A fixed start value makes the noise the same in every run; the unsigned arithmetic wraps at
    // 32 bits by definition. state >> 8 is below 2^24, so the quotient lies in [0, 1) and the
    // noise in [0, 0.3). A million points over fewer than 1000 columns put over a thousand in
    // each, enough for the reduction to matter.
    uint32_t state = 12345;
    for (size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        x[i] = double(i);
        y[i] = std::sin(double(i) / 20000) + (state >> 8) / double(1 << 24) * 0.3;
    }
    // The grid is off and the curve is 0x0000FF, which is red here as the low byte holds the red
    // part. The scan below can then take red pixels for the curve.
    g->SetShowGrid(FALSE);
    g->AddData("M", x.data(), y.data(), LONG(n), 0, 0x0000FF, 0, 0);
    g->AutoScale(TRUE);
    const QSize size(1000, 400);
    g->resize(size); // the plot area below is the drawing's
    g->setDecimation(true);
    const QImage reduced = draw(g.g, size);
    g->setDecimation(false);
    const QImage full = draw(g.g, size);
    const QRect plot = g->plotArea().toRect();
    int columns = 0, exact = 0;
    // The plot's outermost columns and rows are left out, so that its border plays no part in the
    // scan.
    for (int c = plot.left() + 1; c < plot.right(); ++c) {
        // Gives the first and last row with pure red in column c, or -1 for both if there is none.
        // A column the reduced drawing leaves empty therefore fails against the full one's rows.
        auto extent = [&](const QImage& im) {
            int lo = -1, hi = -1;
            for (int r = plot.top() + 1; r < plot.bottom(); ++r)
                if (im.pixelColor(c, r) == QColor(Qt::red)) {
                    if (lo < 0)
                        lo = r;
                    hi = r;
                }
            return std::pair(lo, hi);
        };
        const auto want = extent(full);
        if (want.first < 0)
            continue;
        ++columns;
        // The rasteriser may step a segment that enters a column from the neighbouring one a pixel
        // or two apart from the longer full segment; the data's extremes themselves must be there.
        const auto got = extent(reduced);
        EXPECT_NEAR(got.first, want.first, 2) << "column " << c;
        EXPECT_NEAR(got.second, want.second, 2) << "column " << c;
        exact += got == want;
    }
    // Makes sure that the loop compared something: a drawing without a curve would skip every
    // column. The next check asks for more than 95 percent exact matches; with 900 columns that is
    // at least 856.
    EXPECT_GT(columns, 500);
    EXPECT_GT(exact, columns * 95 / 100);
}

// Every text of the graph whole and in its place, at the spectrum window's size and for numbers
// of any width: inside the graph, as wide as its rectangle allows, over no other text; point labels
// inside the plot (a label whose point the ranges leave out is not drawn), the cursor's readout
// beside it, not over the data or the axes.
TEST(SpectrumGraph, EveryTextIsWholeAndApart)
{
    // One layout to check: window size, data and display mode. The sizes and the length of the
    // axis numbers vary because they decide how much room is left for the texts.
    struct Case {
        const char* what;
        QSize size;
        double x0, x1, yScale; // the data: x0 to x1, a band of height yScale
        SHORT mode;
        std::optional<std::pair<double, double>> xRange; // set after the auto scale
    };
    const Case cases[] = {
        {"the spectrum window's graph, 400 to 800 nm", {270, 340}, 400, 800, 0.55, Overlaid, std::nullopt},
        {"a wide graph of 190 to 1100 nm", {900, 400}, 190, 1100, 2.5, Overlaid, std::nullopt},
        {"millions on the Y axis", {400, 300}, 400, 800, 1.2e6, Overlaid, std::nullopt},
        {"hundreds of millions on the X axis", {400, 300}, 1e8, 5e8, 1, Overlaid, std::nullopt},
        {"three stacked bands", {400, 400}, 400, 800, 1, Stacked, std::nullopt},
        {"a range that leaves the labels' points out",
         {400, 300},
         400,
         800,
         1,
         Overlaid,
         std::pair{700.0, 800.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Graph g;
        g->resize(c.size);
        g->SetTitle("Spectra");
        g->SetXLabel("Wavelength (nm)");
        g->SetYLabel(0, "Abs");
        g->SetXDecimals(2); // as the spectrum window shows its numbers
        g->SetYDecimals(3);
        std::vector<double> x(201), y[3];
        // 201 points and a divisor of 200 place the first point on x0 and the last on x1. For 400
        // to 800 nm the step is 2.
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = c.x0 + (c.x1 - c.x0) * double(i) / 200;
        for (int k = 0; k < 3; ++k) {
            // Three bell curves with their tops at points 40, 80 and 120, each exactly yScale
            // high. For 400 to 800 nm that is 480, 560 and 640, so a range of 700 to 800 leaves
            // out every P1 label, while the label at point 200 stays inside.
            y[k].resize(x.size());
            for (size_t i = 0; i < x.size(); ++i)
                y[k][i] = c.yScale * std::exp(-std::pow((double(i) - 40.0 * (k + 1)) / 25, 2));
            const QByteArray name = "Sample " + QByteArray::number(k + 1);
            // The colour is 0 for the first set, which lets the graph choose one; the other two
            // get 0x0000FF and 0x0001FE.
            g->AddData(name.constData(), x.data(), y[k].data(), LONG(x.size()), 0, 0x0000FF * k, 0, 0);
            // A label at each band's top, and one at the very end of the range.
            g->AddPointLabel(name.constData(), 1, x[size_t(40 * (k + 1))], c.yScale, "P1", 0);
            if (k == 0)
                g->AddPointLabel(name.constData(), 2, x[200], y[k][200], "Peak 2", 0);
        }
        g->AutoScale(TRUE);
        // Has to come after AutoScale, which would replace the range.
        if (c.xRange)
            g->SetXRange(c.xRange->first, c.xRange->second);
        g->SetDisplayMode(c.mode);
        g->HighlightData("Sample 1", SelectPoint);
        // The point finder's point (x, 0.0): that point, not a band from zero.
        g->SetRegion(x[100], 0.0);
        EXPECT_EQ(g->region(), (std::pair{x[100], x[100]}));
        g->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(g.g));
        // Puts the cursor on the last point, at the right edge, so that a readout exists while the
        // texts are checked.
        QTest::keyClick(g.g, Qt::Key_End);
        // drawnTexts reports what a drawing placed, so the graph has to be drawn in its final
        // state before the list is read.
        const QImage shot = g->grab().toImage();
        saveShot(shot, QStringLiteral("spectrumgraph-layout-%1").arg(&c - cases).toUtf8().constData());
        const QRectF bounds(QPointF(0, 0), QSizeF(c.size));
        const QRectF plot = g->plotArea();
        const QFontMetricsF fm(g->font());
        const auto& texts = g->drawnTexts();
        ASSERT_FALSE(texts.empty());
        bool readout = false;
        for (size_t i = 0; i < texts.size(); ++i) {
            const auto& t = texts[i];
            const std::string what = t.text.toStdString();
            EXPECT_TRUE(bounds.adjusted(-0.5, -0.5, 0.5, 0.5).contains(t.ink)) << what << " leaves the graph";
            EXPECT_TRUE(t.rect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(t.ink)) << what << " is cut";
            // The full text's advance is compared with the extent actually drawn, taken along the
            // height for vertical text. A text that was clipped or shortened falls short of its
            // advance; the half pixel allows for rounding.
            EXPECT_LE(fm.horizontalAdvance(t.text), (t.vertical ? t.ink.height() : t.ink.width()) + 0.5)
                << what << " is cut";
            // Takes each pair of texts once. The rectangle is shrunk by half a pixel on each side,
            // so neighbours that just touch do not count as overlapping.
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(t.ink.adjusted(0.5, 0.5, -0.5, -0.5).intersects(texts[j].ink))
                    << what << " lies over " << texts[j].text.toStdString();
            if (t.text == QLatin1String("P1")) {
                EXPECT_FALSE(c.xRange) << "a label whose point is out of range was drawn";
                EXPECT_TRUE(plot.contains(t.ink)) << what << " leaves the plot";
            }
            if (t.text == g->cursorText()) {
                readout = true;
                EXPECT_FALSE(t.ink.intersects(plot)) << "the readout covers the plot";
            }
        }
        // The readout has to be there when the curves are overlaid and absent when they are
        // stacked. The flag also keeps the check above from passing just because no readout was
        // drawn.
        EXPECT_EQ(readout, c.mode == Overlaid) << g->cursorText().toStdString();
    }
}

TEST(SpectrumGraph, Screenshots)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Graph g;
    std::vector<double> x(300), y1(300), y2(300), y3(300);
    // The first curve peaks at 420 with height 1, where its label is set, and the second at 500
    // with 0.6, in the middle of its area from 460 to 540. The third swings between 0.1 and 0.5.
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = 300 + double(i);
        y1[i] = std::exp(-std::pow((x[i] - 420) / 30, 2));
        y2[i] = 0.6 * std::exp(-std::pow((x[i] - 500) / 45, 2));
        y3[i] = 0.3 + 0.2 * std::sin(x[i] / 20);
    }
    g->SetTitle("Spectra");
    g->SetXLabel("Wavelength (nm)");
    g->SetYLabel(0, "Abs");
    g->AddData("Sample 1", x.data(), y1.data(), 300, 0, 0, 0, 0);
    g->AddData("Sample 2", x.data(), y2.data(), 300, 0, 0x0000FF, 0, 0);
    g->AddData("Sample 3", x.data(), y3.data(), 300, 0, 0x008000, 1, 0);
    g->AddPointLabel("Sample 1", 1, 420, 1, "Peak 420", 0);
    g->AddArea("Sample 2", 1, 460, 540, 1, 0xFF8000, 0);
    g->SetRangeMarker("Sample 3", 1, 350, 380, FALSE, 255, 2);
    g->AutoScale(TRUE);
    g->HighlightData("Sample 1", SelectPoint);
    g->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g.g));
    QTest::keyClick(g.g, Qt::Key_End);
    // End moves the cursor to the last of 300 points, at 300 + 299 = 599, written with a decimal
    // comma by the German locale set above.
    EXPECT_TRUE(g->cursorText().contains(QStringLiteral("599,00")));
    // The pictures are meant for looking at: the test checks that each mode is accepted and gives
    // an image, not what it shows.
    for (SHORT mode : {Overlaid, Stacked, StackedOwnRanges}) {
        ASSERT_TRUE(g->SetDisplayMode(mode));
        const QImage shot = g->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        saveShot(shot, QStringLiteral("spectrumgraph-mode%1").arg(mode).toUtf8().constData());
    }
    QLocale::setDefault(QLocale::c());
}

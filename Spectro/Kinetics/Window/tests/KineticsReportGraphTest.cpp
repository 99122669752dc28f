// The module object linking graph report objects (real spectrum graph controls made by class id)
// to the time courses the document's graphs show, and making a new graph object a time-course
// graph.
#include "Spectro/Kinetics/Window/tests/KineticsWindowFixture.h"

#include "Platform/Storage/Storage.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Files/Data/tests/KineticsTestSupport.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"

namespace KineticsReportGraphTesting {

using namespace Kinetics;
using namespace KineticsWindowTesting;

// Links real spectrum graph controls to the time courses of an open document and checks the names,
// titles, display mode and points they end up with. The set-up puts sets A and B into the
// document's graphs; each test then makes its own report graph by class id, hands it to the module
// and reads it back through the control wrapper or the control class. One test also sends a linked
// graph through a compound storage held in memory, to show that the copy needs nothing from the
// first object.
class KineticsReportGraphTest : public KineticsWindowTest {
protected:
    void SetUp() override
    {
        KineticsWindowTest::SetUp();
        doc = openWindow();
        ASSERT_TRUE(doc);
        // The overlay graph has to exist already, because a test sets its title to recognise a
        // copied look.
        ASSERT_TRUE(doc->GetTmcViews().GetTmcOverlayGraph());
        // A and B shown in the document's graphs, B the active one.
        CTmcFileManager* m = doc->GetTimeCourseManager();
        ASSERT_TRUE(m->CreateFile(file, 1, 0, TRUE));
        ASSERT_TRUE(m->CreateStorage(file, QStringLiteral("S")));
        // The order matters: B is shown last and so becomes the active set, which the "Active Time
        // Course File" case relies on.
        for (const char* set : {"A", "B"}) {
            std::unique_ptr<CKineDataBase> made = KineticsTest::course(QString::fromLatin1(set), 4, 1.0);
            ASSERT_TRUE(m->AddDataSet(file, QStringLiteral("S"), QString::fromLatin1(set), made));
            ASSERT_TRUE(doc->GetTmcViews().ShowTmcDataSet(name(set)));
        }
    }
    QString name(const char* set) const { return file + QStringLiteral("?S|") + QString::fromLatin1(set); }
    static QStringList shown(IUnknown* object)
    {
        Spectrum::CSpectrumOcxWrapper graph;
        QStringList names;
        // If the control cannot be attached the list stays empty, so an empty result alone does
        // not prove that the graph holds no data.
        if (graph.AttachControl(object))
            graph.GetDataNames(&names);
        graph.DetachControl();
        return names;
    }
    static Platform::Com::Variant linkList(const QString& link)
    {
        Platform::Com::Variant v;
        EXPECT_EQ(Platform::Com::PutBstrVector(&v, QStringList{link}), S_OK);
        return v;
    }

    // The path is only a name inside the document here; these tests do not save the file.
    const QString file = QStringLiteral("/data/graphs.kin");
    CKineticsDoc* doc = nullptr;
};

TEST_F(KineticsReportGraphTest, GraphObjectsShowTheTimeCoursesTheirLinksNameWithTheCopiedLook)
{
    // A title unlike the default one shows whether the look was copied from the document's graph
    // or not.
    doc->GetTmcViews().GetTmcOverlayGraph()->graph()->SetTitle("Document overlay");
    struct Case {
        const char* link;
        bool copyLook;
        HRESULT answer;
        QStringList shown;
        const char* title;
        SHORT displayMode; // 0: not looked at
    };
    // Overlay and stacked links bring both sets, the active link only B. Only the stacked case
    // asks for the look, so it alone carries the document's title. The Hill link finds no data and
    // answers S_FALSE, and its null title skips the title check.
    const Case cases[] = {
        {"Overlay Time Course Files", false, S_OK, {name("A"), name("B")}, "Time Course Graph", 0},
        {"Stacked Time Course Files",
         true,
         S_OK,
         {name("A"), name("B")},
         "Document overlay",
         SpectrumGraph::StackedOwnRanges},
        {"Active Time Course File", false, S_OK, {name("B")}, "Time Course Graph", 0},
        {"Overlay Hill Files", false, S_FALSE, {}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        ComPtr<IUnknown> object;
        ASSERT_EQ(CoCreateInstance(SpectrumGraph::CLSID_SpectrumGraph, object), S_OK);
        IUnknown* ref = object.get();
        Platform::Com::Variant links = linkList(QString::fromLatin1(c.link));
        Platform::Com::Variant copy;
        // The flag travels as a variant boolean, whose true value is VARIANT_TRUE (-1) and not 1.
        copy.vt = VT_BOOL;
        copy.boolVal = c.copyLook ? VARIANT_TRUE : VARIANT_FALSE;
        EXPECT_EQ(module->LinkObject(&ref, &links, &copy), c.answer);
        EXPECT_EQ(shown(ref), c.shown);
        auto* report = dynamic_cast<SpectrumGraph::CSpectrumGraph*>(TevOcx::CTevOleControl::FromUnknown(ref));
        ASSERT_TRUE(report);
        if (c.title) {
            EXPECT_EQ(report->title(), QString::fromLatin1(c.title));
        }
        if (c.displayMode) {
            EXPECT_EQ(report->displayMode(), c.displayMode);
        }
    }
}

// A linked graph object saved (as the report generator writes the copy it prints in another
// program) and made again from its storage still holds every linked time course with its points.
TEST_F(KineticsReportGraphTest, ALinkedGraphObjectKeepsItsTimeCoursesInItsStorage)
{
    // With C added, the storage has to carry three courses, not just the two from the set-up.
    std::unique_ptr<CKineDataBase> made = KineticsTest::course(QStringLiteral("C"), 4, 1.0);
    ASSERT_TRUE(
        doc->GetTimeCourseManager()->AddDataSet(file, QStringLiteral("S"), QStringLiteral("C"), made));
    ASSERT_TRUE(doc->GetTmcViews().ShowTmcDataSet(name("C")));
    ComPtr<IUnknown> object;
    ASSERT_EQ(CoCreateInstance(SpectrumGraph::CLSID_SpectrumGraph, object), S_OK);
    IUnknown* ref = object.get();
    Platform::Com::Variant links = linkList(QStringLiteral("Overlay Time Course Files"));
    Platform::Com::Variant copy;
    ASSERT_EQ(module->LinkObject(&ref, &links, &copy), S_OK);

    ComPtr<ILockBytes> bytes;
    // A null handle makes the call allocate the memory itself, and TRUE frees it when the byte
    // array is released.
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    ComPtr<IStorage> storage;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, storage.put()),
              S_OK);
    // FALSE says that this is not the storage the object was loaded from, so the object has to
    // write itself out in full.
    ASSERT_EQ(OleSave(object.as<IPersistStorage>().get(), storage.get(), FALSE), S_OK);
    ComPtr<IUnknown> again;
    ASSERT_EQ(CoCreateInstance(SpectrumGraph::CLSID_SpectrumGraph, again), S_OK);
    // The second object was made separately and never linked, so whatever it shows can only have
    // come from the storage.
    ASSERT_EQ(again.as<IPersistStorage>()->Load(storage.get()), S_OK);

    const QStringList courses{name("A"), name("B"), name("C")};
    EXPECT_EQ(shown(again.get()), courses);
    auto* copied =
        dynamic_cast<SpectrumGraph::CSpectrumGraph*>(TevOcx::CTevOleControl::FromUnknown(again.get()));
    ASSERT_TRUE(copied);
    for (const QString& course : courses) {
        SCOPED_TRACE(course.toStdString());
        std::vector<double> x, y;
        LONG count = 0;
        ASSERT_TRUE(copied->GetDataArrays(course.toUtf8().constData(), &x, &y, &count));
        // Each course was made with four points. Checking the count as well as the names shows
        // that the data was stored and not just the list of names.
        EXPECT_EQ(count, 4);
    }
}

TEST_F(KineticsReportGraphTest, ANewGraphObjectBecomesAnEmptyTimeCourseGraphInTheDocumentsUnit)
{
    ComPtr<IUnknown> object;
    ASSERT_EQ(CoCreateInstance(SpectrumGraph::CLSID_SpectrumGraph, object), S_OK);
    auto* report =
        dynamic_cast<SpectrumGraph::CSpectrumGraph*>(TevOcx::CTevOleControl::FromUnknown(object.get()));
    ASSERT_TRUE(report);
    // The title is changed first so that the check below proves InitObject set it, and not that
    // the control started out with it.
    report->SetTitle("Untitled graph");
    IUnknown* ref = object.get();
    EXPECT_EQ(module->InitObject(&ref), S_OK);
    EXPECT_EQ(report->title(), QStringLiteral("Time Course Graph"));
    EXPECT_EQ(report->xLabel(), QStringLiteral("Time ( Second )"));
    // Sets A and B are shown in the document, but preparing a new object must not link them; that
    // is left to LinkObject.
    EXPECT_TRUE(shown(ref).isEmpty());
}

} // namespace KineticsReportGraphTesting

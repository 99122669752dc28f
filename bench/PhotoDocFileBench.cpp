// The photometric document file of 5,000 read samples and 500 read standards on the real table,
// curve and method text controls: saving it (goal: under 2 s) and opening it into a new document
// (goal: under 2 s).
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoHostedControls.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/RegistryAndHome.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <memory>

namespace {

using Photometric::CPhotoDoc;

// Rows are numbered from 1 and row i reads 0.001 * i, so the samples run from 0.001 to 5.0 and the
// standards from 0.001 to 0.5.
constexpr int kSamples = 5000;
constexpr int kStandards = 500;

bool registerLibrary(const char* path)
{
    // RTLD_NOW resolves the library's symbols here, so a missing one fails the load instead of a
    // later call. The handle is not closed, which keeps the library loaded for the rest of the
    // run.
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    auto registerServer =
        handle ? reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer")) : nullptr;
    // A library that did not load or has no DllRegisterServer leaves a null pointer and counts as
    // a failure, like any result other than S_OK.
    return registerServer && registerServer() == S_OK;
}

// A registry and home of the run's own, the control classes, a container of fakes and a window.
struct Host {
    Host()
    {
        // Comes before the registrations, so that what DllRegisterServer writes goes to the run's
        // own registry.
        Testing::useRegistryAndHomeBelow(dir.path());
        // The call stands to the left of &&, so the remaining libraries are still registered after
        // one has failed, and one failure keeps ready false.
        for (const char* library : {STANDARDGRID_LIBRARY, UNKNOWNGRID_LIBRARY, SEPGRID_LIBRARY,
                                    CURVEVIEW_LIBRARY, METHODVIEW_LIBRARY})
            ready = registerLibrary(library) && ready;
        container->addModule(Photometric::CLSID_PhotometricModule, {});
        auto* grid = new QGridLayout(&window);
        for (int i = 0; i < 4; ++i) {
            views[i] = new QWidget(&window);
            views[i]->setMinimumSize(420, 320);
            grid->addWidget(views[i], i / 2, i % 2);
        }
        window.show();
    }
    std::unique_ptr<CPhotoDoc> document()
    {
        // The controls are made before OnNewDocument, and the first step that fails ends the chain
        // and gives a null document. The sample table and the separate grid share views[2]. Each
        // call uses the same four views again, so a caller drops one document before it asks for
        // the next.
        auto doc = std::make_unique<CPhotoDoc>();
        if (!doc->Controls().CreateStandardTableControls(views[0]) ||
            !doc->Controls().CreateCurve(views[1]) || !doc->Controls().CreateSampleTable(views[2]) ||
            !doc->Controls().CreateSepGrid(views[2]) || !doc->Controls().CreateSampleGraph(views[3]) ||
            !doc->OnNewDocument())
            return {};
        return doc;
    }

    // Members are destroyed in reverse order: the window goes first, then the services before the
    // container they were given, and the directory with its files last.
    QTemporaryDir dir;
    bool ready = true;
    TevUtil::ScopedRecordingMessages messages;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    Testing::ScopedContainerServices services{container};
    QWidget window;
    // Owned by the window as child widgets, so nothing here deletes them.
    QWidget* views[4] = {};
};

// rows read rows of the table, each with one reading at 500 nm.
template <class Table> void fill(Table& table, const QString& prefix, int rows)
{
    // The column comes first because each reading below is filed under its name and the row's id.
    table.AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString());
    table.AddWavelengthColParams(QStringLiteral("A500"), FALSE, 0, 500.0, 500.0);
    VARIANT x{}, y{};
    x.vt = y.vt = VT_R8;
    x.dblVal = 500.0;
    for (int i = 1; i <= rows; ++i) {
        const QString id = prefix + QString::number(i);
        table.AddRow(id);
        // The reading tells the row: row 250 gets 0.25.
        y.dblVal = 0.001 * i;
        table.AddInstrumentData(QStringLiteral("A500"), id, QStringLiteral("S"), x, y,
                                QStringLiteral("10:00:00"), QStringLiteral("2026-12-16"));
    }
}

// A document of kSamples samples and kStandards standards saved as a photometric file; its path.
QString savedFile(Host& host, CPhotoDoc& doc)
{
    // Only fills the two tables and builds the path. The callers write the file with
    // OnSaveDocument, so that the save can be timed apart from the filling.
    fill(*doc.GetSampleGrid(), QStringLiteral("S"), kSamples);
    fill(*doc.GetStandardGrid(), QStringLiteral("Std"), kStandards);
    doc.SetKindToSave(0);
    return QDir(host.dir.path()).filePath(QStringLiteral("bench.pho"));
}

void BM_SavePhotometricFile(benchmark::State& state)
{
    Host host;
    std::unique_ptr<CPhotoDoc> doc = host.document();
    if (!host.ready || !doc) {
        state.SkipWithError("the controls cannot be made");
        return;
    }
    const QString path = savedFile(host, *doc);
    // The tables are filled once outside the loop, and each iteration saves the same document to
    // the same path, so the later ones replace an existing file.
    for (auto _ : state)
        if (!doc->OnSaveDocument(path))
            state.SkipWithError("the save failed");
    state.counters["file KB"] = double(QFileInfo(path).size()) / 1024.0;
}
BENCHMARK(BM_SavePhotometricFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenPhotometricFile(benchmark::State& state)
{
    Host host;
    std::unique_ptr<CPhotoDoc> writer = host.document();
    if (!host.ready || !writer) {
        state.SkipWithError("the controls cannot be made");
        return;
    }
    const QString path = savedFile(host, *writer);
    if (!writer->OnSaveDocument(path)) {
        state.SkipWithError("the save failed");
        return;
    }
    // Frees the four views before the first reader puts its own controls there.
    writer.reset();
    for (auto _ : state) {
        // Making the document and its controls is not part of opening a file, so the clock stands
        // still for it.
        state.PauseTiming();
        std::unique_ptr<CPhotoDoc> reader = host.document();
        state.ResumeTiming();
        if (!reader || !reader->OnOpenDocument(path))
            state.SkipWithError("the file did not open");
        state.PauseTiming();
        // Dropped by hand while the clock is stopped; left to the end of the scope, the teardown
        // would be timed.
        reader.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPhotometricFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

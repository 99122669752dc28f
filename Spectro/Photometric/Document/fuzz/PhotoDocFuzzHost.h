// What the photometric document's fuzz entry points stand on: a container of fakes, one window with
// the four panes and one document with its real controls (table, curve and method text libraries
// registered as their own libraries do it).
#pragma once

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Document/PhotoHostedControls.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/FuzzHost.h"

#include <QGridLayout>
#include <QWidget>

#include <dlfcn.h>

#include <memory>

namespace PhotoDocFuzz {

class FuzzDoc : public Photometric::CPhotoDoc {
public:
    using CPhotoDoc::LoadFromStorage;
    using CPhotoDoc::SaveToStorage;
    void setFilePath(const QString& path) { m_strFilePath = path; }
    void setLines(const Photometric::CLineAttributeMap& lines)
    {
        Graphs().CurveLineAttributes() = Graphs().SampleLineAttributes() = lines;
    }
};

inline void registerLibrary(const char* entry, const char* path)
{
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    auto registerServer =
        handle ? reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer")) : nullptr;
    if (!registerServer || registerServer() != S_OK)
        Testing::fuzzFinding(entry, "a control library cannot be registered", QString::fromLocal8Bit(path));
}

// The document's controls made in the four panes, and the document started.
inline bool startDocument(FuzzDoc& doc, QWidget* const (&views)[4])
{
    return doc.Controls().CreateStandardTableControls(views[0]) && doc.Controls().CreateCurve(views[1]) &&
           doc.Controls().CreateSampleTable(views[2]) && doc.Controls().CreateSepGrid(views[2]) &&
           doc.Controls().CreateSampleGraph(views[3]) && doc.OnNewDocument();
}

// A container of fakes, one window with the four panes and one document with its controls.
struct Host {
    Host(const char* entry, const QString& fileName) : m_entry(entry), m_fileName(fileName)
    {
        for (const char* library : {STANDARDGRID_LIBRARY, UNKNOWNGRID_LIBRARY, SEPGRID_LIBRARY,
                                    CURVEVIEW_LIBRARY, METHODVIEW_LIBRARY})
            registerLibrary(entry, library);
        Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Fuzz\\Photometric"),
                                                      moduleKey);
        container->addModule(Photometric::CLSID_PhotometricModule, {}, moduleKey);
        TEVRegisterContainerServices(TEVContainerServices{container, {}, {}, {}});
        renew();
    }

    // A new window and document in place of the old: an entry whose every input starts from the
    // same state (so that an input found failing fails alone) calls it before each.
    void renew()
    {
        doc.reset();
        window = std::make_unique<QWidget>();
        auto* grid = new QGridLayout(window.get());
        for (int i = 0; i < 4; ++i) {
            views[i] = new QWidget(window.get());
            grid->addWidget(views[i], i / 2, i % 2);
        }
        doc = std::make_unique<FuzzDoc>();
        if (!startDocument(*doc, views))
            Testing::fuzzFinding(m_entry, "the document cannot be made", {});
        doc->setFilePath(m_fileName);
    }

    TevUtil::ScopedRecordingMessages messages;
    Platform::Registry::Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    std::unique_ptr<QWidget> window;
    QWidget* views[4] = {};
    std::unique_ptr<FuzzDoc> doc; // goes before the window that holds its controls

private:
    const char* m_entry;
    QString m_fileName;
};

} // namespace PhotoDocFuzz

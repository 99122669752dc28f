// What the photometric document's tests on the real controls set up alike: the module's settings key
// known to the container, and a shown window of four views for the document's panes.
#pragma once

#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ControlRegistration.h"

#include <QGridLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace PhotoDocTesting {

// Loads and registers the controls a document hosts: the three tables, the curve and the method text.
inline void loadHostedControls()
{
    for (const char* library :
         {STANDARDGRID_LIBRARY, UNKNOWNGRID_LIBRARY, SEPGRID_LIBRARY, CURVEVIEW_LIBRARY, METHODVIEW_LIBRARY})
        ASSERT_TRUE(Testing::loadAndRegister(library)) << library;
}

inline void addModuleKey(Testing::FakeContainer& container, Platform::Registry::Key& moduleKey)
{
    ASSERT_EQ(Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Photometric"),
                                                            moduleKey),
              ERROR_SUCCESS);
    container.addModule(Photometric::CLSID_PhotometricModule, {}, moduleKey);
}

// The test container's security is on: a document that is to open files holds every right.
inline void grantAllRights(Photometric::CPhotoDoc& doc)
{
    doc.ContainerLinks().SetRightsSource([](const QString&) { return TRUE; });
}

// A method that does not ask for a data file's name when its file is opened (a standards file, a
// method or a template then opens under its own kind).
inline void keepKindOnOpening(Photometric::CPhotoDoc& doc)
{
    if (Photometric::CPhotoMethodSht* sheet = doc.GetMethodSheet())
        sheet->SetCommonSetting(0);
}

inline void showFourViews(QWidget& window, QWidget* (&views)[4])
{
    window.resize(900, 700);
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 4; ++i) {
        views[i] = new QWidget(&window);
        views[i]->setMinimumSize(420, 320);
        grid->addWidget(views[i], i / 2, i % 2);
    }
    window.show();
}

} // namespace PhotoDocTesting

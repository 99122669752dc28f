// What the photometric document's tests on the real controls set up alike: the module's settings key
// known to the container, and a shown window of four views for the document's panes.
#pragma once

#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

#include <QGridLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace PhotoDocTesting {

inline void addModuleKey(Testing::FakeContainer& container, Platform::Registry::Key& moduleKey)
{
    ASSERT_EQ(Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Photometric"),
                                                            moduleKey),
              ERROR_SUCCESS);
    container.addModule(Photometric::CLSID_PhotometricModule, {}, moduleKey);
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

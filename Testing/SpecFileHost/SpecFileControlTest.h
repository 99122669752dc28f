// Fixture for tests that save a spectrum data file with a real analysis control in its pane and
// read it back: a temporary environment and folder, numbers in English while the test runs.
#pragma once

#include "Common/TevOcx/OcxData.h"
#include "Testing/TestEnvironment.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Testing {

class SpecFileControlTest : public TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }

    // The control as the document's pane sees it.
    template <class Control> static ComPtr<IOcxData> paneOf(Control* control)
    {
        ComPtr<IOcxData> data;
        EXPECT_EQ(control->QueryInterface(IOcxData::iid, data.putVoid()), S_OK);
        return data;
    }

    QTemporaryDir m_dir;
};

} // namespace Testing

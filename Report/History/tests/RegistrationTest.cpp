// The history library as a host registers it: the control's class keys and program id, the page
// registered by program id but no control, and no secure-object export.
#include "Report/History/IHistory.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

TEST(HistoryRegistration, TheControlAndItsPageByProgramId)
{
    Testing::ScopedTestEnvironment env;
    void* handle = Testing::loadAndRegister(HISTORY_LIBRARY);
    ASSERT_TRUE(handle);
    EXPECT_EQ(::dlsym(handle, "DllRegisterSecureObject"), nullptr);
    Testing::expectRegisteredClass("Tessarin.HISTORY.HistoryCtrl.1", History::CLSID_HistoryCtrl, true);
    Testing::expectRegisteredClass("HISTORY.HistoryPropPage.1", History::CLSID_HistoryPropPage, false);
}

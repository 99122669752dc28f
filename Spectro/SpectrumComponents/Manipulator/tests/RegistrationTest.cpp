// The manipulator library as a host registers it: the control's class keys and program id, the
// debug page by its program id (no control keys), the secure-object exports, and class objects
// for both classes.
#include "Platform/Com/Unknown.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorIds.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

TEST(ManipulatorRegistration, TheControlAndItsDebugPage)
{
    Testing::ScopedTestEnvironment env;
    void* handle = Testing::loadAndRegister(MANIPULATOR_LIBRARY);
    ASSERT_TRUE(handle);
    EXPECT_NE(::dlsym(handle, "DllRegisterSecureObject"), nullptr);
    EXPECT_NE(::dlsym(handle, "DllUnregisterSecureObject"), nullptr);
    Testing::expectRegisteredClass("Tessarin.MANIPULATOR.ManipulatorCtrl.1",
                                   Manipulator::CLSID_ManipulatorCtrl, true);
    Testing::expectRegisteredClass("Manipulator.CDebugPropertyPage", Manipulator::CLSID_ManipulatorDebugPage,
                                   false);
    auto getClassObject =
        reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(::dlsym(handle, "DllGetClassObject"));
    ASSERT_NE(getClassObject, nullptr);
    for (const CLSID& clsid : {Manipulator::CLSID_ManipulatorCtrl, Manipulator::CLSID_ManipulatorDebugPage}) {
        IUnknown* factory = nullptr;
        EXPECT_EQ(getClassObject(clsid, IClassFactory::iid, reinterpret_cast<void**>(&factory)), S_OK);
        if (factory)
            factory->Release();
    }
}

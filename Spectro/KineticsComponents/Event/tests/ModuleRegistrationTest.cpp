// The library as a host registers it: the control's class keys and program id, the page's and
// the row classes' keys, the row classes marked as classes files may name, and the secure object.
#include "Common/TevUtil/SecureObject.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/KineticsComponents/Event/EventCtl.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace EventRegistrationTesting {

using namespace Event;
using Platform::Registry::Key;

TEST(EventRegistration, ClassesProgramIdsLoadableRowsAndTheSecureObject)
{
    Testing::ScopedTestEnvironment env;
    void* handle = Testing::loadAndRegister(EVENT_LIBRARY);
    ASSERT_TRUE(handle);
    Testing::expectRegisteredClass(kEventProgId, CLSID_EventCtl, true);
    Testing::expectRegisteredClass("Tessarin.Event.PPG.Event.1", CLSID_EventPpg, false);
    Testing::expectRegisteredClass("Tessarin.Event.Data.1", CLSID_EventData, false);
    Testing::expectRegisteredClass("Tessarin.Event.Dataset.1", CLSID_EventDataset, false);
    EXPECT_TRUE(IsLoadableClass(CLSID_EventData));
    EXPECT_TRUE(IsLoadableClass(CLSID_EventDataset));
    EXPECT_FALSE(IsLoadableClass(CLSID_EventPpg));

    // The control made by its program id, as the kinetics module makes it.
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(QString::fromLatin1(kEventProgId), clsid), S_OK);
    ComPtr<IDispatch> control;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IDispatch::iid, control.putVoid()),
              S_OK);
    control = nullptr;

    auto secure = reinterpret_cast<LONG (*)(const char*)>(::dlsym(handle, "DllRegisterSecureObject"));
    ASSERT_NE(secure, nullptr);
    EXPECT_EQ(secure("Orvexa"), 0);
    Key k;
    EXPECT_EQ(Key::localMachine().open(
                  QStringLiteral("%1\\Orvexa\\%2")
                      .arg(QString::fromLatin1(TevUtil::kSecureObjectsKey), StringFromGUID(CLSID_EventCtl)),
                  k),
              ERROR_SUCCESS);
}

} // namespace EventRegistrationTesting

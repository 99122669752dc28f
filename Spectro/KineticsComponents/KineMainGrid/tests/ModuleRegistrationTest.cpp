// The library as a host registers it: the control's class keys and program id, the pages' and the
// row classes' keys, the row classes marked as classes files may name, and the secure object.
#include "Common/TevUtil/SecureObject.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"
#include "Testing/UnwritableRegistry.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace ModuleRegistrationTesting {

using namespace KineMainGrid;
using Platform::Registry::Key;

TEST(KineMainGridRegistration, ClassesProgramIdsLoadableRowsAndTheSecureObject)
{
    // The environment must exist before the library is loaded and registered, so that the keys are
    // written inside it.
    Testing::ScopedTestEnvironment env;
    void* handle = Testing::loadAndRegister(KINEMAINGRID_LIBRARY);
    ASSERT_TRUE(handle);
    Testing::expectRegisteredClass(kKineticsTableProgId, CLSID_KineticsTable, true);
    Testing::expectRegisteredClass("Tessarin.KineticsMainTable.PPG.Columns.1", CLSID_ColumnsPpg, false);
    Testing::expectRegisteredClass("Tessarin.KineticsMainTable.PPG.TimeUnit.1", CLSID_TimeUnitPpg, false);
    Testing::expectRegisteredClass("Tessarin.KineticsMainTable.Data.1", CLSID_KineticsData, false);
    Testing::expectRegisteredClass("Tessarin.KineticsMainTable.Dataset.1", CLSID_KineticsDataset, false);
    // RegisterControlModule marks the classes in its loadable list, the row and the data set. A
    // property page is registered as well but must not gain that mark.
    EXPECT_TRUE(IsLoadableClass(CLSID_KineticsData));
    EXPECT_TRUE(IsLoadableClass(CLSID_KineticsDataset));
    EXPECT_FALSE(IsLoadableClass(CLSID_ColumnsPpg));

    // The entry point is found by name in the loaded library. dlsym returns an untyped pointer, so
    // the signature written here must match the export by hand.
    auto secure = reinterpret_cast<LONG (*)(const char*)>(::dlsym(handle, "DllRegisterSecureObject"));
    ASSERT_NE(secure, nullptr);
    EXPECT_EQ(secure("Orvexa"), 0);
    Key k;
    // The name passed to the export becomes the middle part of the key, followed by the control's
    // class id.
    EXPECT_EQ(Key::localMachine().open(QStringLiteral("%1\\Orvexa\\%2")
                                           .arg(QString::fromLatin1(TevUtil::kSecureObjectsKey),
                                                StringFromGUID(CLSID_KineticsTable)),
                                       k),
              ERROR_SUCCESS);
    // Declared after env and so destroyed before it. While it is active, the export must return
    // the registry's write error, not 0.
    const Testing::ScopedUnwritableRegistry unwritable(env.root());
    ASSERT_TRUE(unwritable.active());
    EXPECT_EQ(secure("Orvexa"), LONG(ERROR_CANTWRITE));
}

} // namespace ModuleRegistrationTesting

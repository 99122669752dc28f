// The two control libraries as a host registers them: class keys of a control, program ids, and
// the method text's secure-object export (the summary has none).
#include "Common/TevUtil/SecureObject.h"
#include "Platform/Registry/Registry.h"
#include "Report/MethodView/IMethodView.h"
#include "Report/Summary/ISummary.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"
#include "Testing/UnwritableRegistry.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

using Platform::Registry::Key;

// What one library is expected to register; secureObject tells whether it must export
// DllRegisterSecureObject.
struct Library {
    const char* path;
    CLSID clsid;
    const char* progId;
    bool secureObject;
};

const Library kLibraries[] = {
    {METHODVIEW_LIBRARY, MethodView::CLSID_MethodViewCtrl, "Tessarin.METHODVIEW.MethodViewCtrl.1", true},
    {SUMMARY_LIBRARY, Summary::CLSID_SummaryCtrl, "Tessarin.SUMMARY.SummaryCtrl.1", false},
};

} // namespace

TEST(MethodTextRegistration, ControlKeysProgramIdsAndTheSecureObject)
{
    for (const Library& library : kLibraries) {
        SCOPED_TRACE(library.progId);
        // A new environment for each library, so that keys written by the first cannot satisfy the
        // checks of the second.
        Testing::ScopedTestEnvironment env;
        void* handle = Testing::loadAndRegister(library.path);
        ASSERT_TRUE(handle);
        Testing::expectRegisteredClass(library.progId, library.clsid, true);

        auto secure = reinterpret_cast<LONG (*)(const char*)>(::dlsym(handle, "DllRegisterSecureObject"));
        // Checked in both directions: a missing export fails for the method text, and an
        // unexpected one fails for the summary, which then has nothing more to test.
        ASSERT_EQ(secure != nullptr, library.secureObject);
        if (!secure)
            continue;
        EXPECT_EQ(secure("Orvexa"), 0);
        Key k;
        // The name passed to the export becomes a key of its own under the secure objects key,
        // with the class id below it.
        EXPECT_EQ(Key::localMachine().open(QStringLiteral("%1\\Orvexa\\%2")
                                               .arg(QString::fromLatin1(TevUtil::kSecureObjectsKey),
                                                    StringFromGUID(library.clsid)),
                                           k),
                  ERROR_SUCCESS);
        // Comes after the successful call, since from here on nothing can be written. The same
        // call must now report ERROR_CANTWRITE; without the active() check a registry that stayed
        // writable would be mistaken for a fault in the library.
        const Testing::ScopedUnwritableRegistry unwritable(env.root());
        ASSERT_TRUE(unwritable.active());
        EXPECT_EQ(secure("Orvexa"), LONG(ERROR_CANTWRITE));
    }
}

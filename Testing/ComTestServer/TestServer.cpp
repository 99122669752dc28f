/*
 * Implements a small in-process COM server with one calculator class. kClasses binds its class id
 * and ProgIDs to a factory, and ORVEXA_COM_SERVER_EXPORTS receives that table. LiveObjects hands
 * out the module's object count, so a caller can watch it change.
 */
#include "Testing/ComTestServer/TestServer.h"
#include "Platform/Com/ComServer.h"
#include "Platform/Registry/Registry.h"

namespace {

class TestCalc final : public Platform::Com::ComObject<ITestCalc> {
public:
    HRESULT Add(LONG a, LONG b, LONG* sum) override
    {
        if (!sum)
            return E_POINTER;
        *sum = a + b;
        return S_OK;
    }
    HRESULT LiveObjects(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        *count = LONG(Platform::Com::thisModule().objects());
        return S_OK;
    }
};

const Platform::Com::ServerClass kClasses[] = {
    {CLSID_TestCalc, "Orvexa Test Calculator", kTestCalcProgId, kTestCalcVersionIndependentProgId, "1.0",
     &Platform::Com::createFactoryFor<TestCalc>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)

// Secure-object registration as the installer calls it: a key below the parent group.
extern "C" ORVEXA_EXPORT DWORD DllRegisterSecureObject(const char* parent)
{
    using Platform::Registry::Key;
    Key k;
    QString path = QStringLiteral("Software\\Tessarin\\Security\\Secure Objects\\");
    // A null parent leaves out the group level, and the class id then lands directly below Secure
    // Objects.
    if (parent)
        path += QString::fromUtf8(parent) + QLatin1Char('\\');
    path += StringFromGUID(CLSID_TestCalc);
    return Key::localMachine().create(path, k) == ERROR_SUCCESS ? 0 : 1013;
}

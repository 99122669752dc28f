// Administration pages in a property sheet: a fresh store in login mode against the scriptable
// authentication control, with "ito" logged in.
#pragma once

#include "SecurityTestSupport.h"

#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/Schema.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Common/TevUI/PropertySheet.h"
#include "Testing/AttestFake/FakeAttestControl.h"

#include <QApplication>

#include <initializer_list>
#include <vector>

namespace SecurityTest {

// The visible top-level dialog of a type, if any.
template <class Dialog>
Dialog* shownDialog()
{
    // A hidden dialog of the type is skipped, and with several on show the first one in Qt's list
    // is returned. Null means that none is up, so a test can also use this to check that a dialog
    // has closed.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// A test calls openStore before showSheet or events, because both use the store or the fake that
// openStore creates. A failed ASSERT inside openStore leaves only that helper, and the calling
// test runs on.
class LoggedInStoreTest : public SecurityDbTest {
protected:
    // The server's users; "ito" logs in.
    void openStore(std::vector<Testing::FakeAttestUser> serverUsers)
    {
        ASSERT_EQ(Security::CreateSecurityDatabase(dbPath(), securityKey(), {}), Security::CreateResult::Created);
        fake = std::make_unique<Testing::FakeAttestRegistration>();
        // The list has to contain "ito" with the password used below, or the login at the end of
        // this helper fails.
        fake->script->users = std::move(serverUsers);
        Testing::writeAttestServerKey(QStringLiteral("0"), QStringLiteral("/srv/auth.db"));
        store = new Security::CSecurityStore;
        ASSERT_EQ(store->Open(TRUE, dbPath(), FALSE, nullptr), TRUE);
        ASSERT_EQ(store->Login(QStringLiteral("ito"), QStringLiteral("Ito-pw")), TEV_LOGIN_OK);
    }
    void showSheet(std::initializer_list<CPropertyPage*> pages)
    {
        sheet = std::make_unique<CPropertySheet>(QStringLiteral("Security"));
        for (CPropertyPage* page : pages)
            sheet->AddPage(page);
        sheet->show();
        // Cleared after the sheet is shown, so that a test sees only the messages and server calls
        // its own actions cause.
        messages.clear();
        fake->script->calls.clear();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of set-up: the sheet goes while the store still exists,
        // and the store while the control it talks to is still registered.
        sheet.reset();
        store.reset();
        fake.reset();
        SecurityDbTest::TearDown();
    }
    QStringList events()
    {
        QStringList texts;
        Security::SqlStatement rows(*store->database(), R"(SELECT "Event" FROM "EventLog" ORDER BY "ID")");
        while (rows.next())
            texts << rows.textValue(0);
        return texts;
    }
    QString lastEvent()
    {
        // An empty log gives a null string rather than a failure.
        const QStringList all = events();
        return all.isEmpty() ? QString() : all.last();
    }

    std::unique_ptr<Testing::FakeAttestRegistration> fake;
    ComPtr<Security::CSecurityStore> store;
    std::unique_ptr<CPropertySheet> sheet;
};

} // namespace SecurityTest

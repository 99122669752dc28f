// What the event table's tests share: the row, list and control classes registered for each
// test, a control in a host window, times of one day, and the control's lists and rows as text.
#pragma once

#include "Common/TevUtil/DatasetName.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/KineticsComponents/Event/EventCtl.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/Printers.h"
#include "Testing/StorageHelpers.h"
#include "Testing/TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace EventTestSupport {

using namespace Event;
using TevGrid::ROWCOL;

// A control whose rights the test switches.
class RightsEventCtl : public CEventCtl {
public:
    std::set<UINT> disabled;
    BOOL IsTokenEnabled(UINT id) const override
    {
        return disabled.count(id) ? FALSE : CEventCtl::IsTokenEnabled(id);
    }
    using CEventCtl::IsTokenEnabled;
};

using EventHost = Testing::ControlHost<RightsEventCtl>;

class EventTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        ASSERT_EQ(TevOcx::RegisterControlClass<CEventCtl>(CLSID_EventCtl, &m_control), S_OK);
        ASSERT_EQ(TevGrid::RegisterGridClass<CEventData>(CLSID_EventData, &m_row), S_OK);
        ASSERT_EQ(TevGrid::RegisterGridClass<CEventDataset>(CLSID_EventDataset, &m_list), S_OK);
    }
    void TearDown() override
    {
        for (DWORD cookie : {m_control, m_row, m_list})
            CoRevokeClassObject(cookie);
        Testing::TempEnvTest::TearDown();
        Platform::Locale::refreshUserLocale();
    }
    // The user's locale, as the International settings of the registry name it.
    static void useLocale(const char* name)
    {
        Platform::Registry::Key intl;
        ASSERT_EQ(Platform::Registry::Key::currentUser().create(
                      QStringLiteral("Control Panel\\International"), intl),
                  ERROR_SUCCESS);
        intl.setString(QStringLiteral("LocaleName"), QString::fromLatin1(name));
        Platform::Locale::refreshUserLocale();
    }
    // A control in a window; shown (its window made) when asked.
    static std::unique_ptr<EventHost> newControl(bool shown)
    {
        auto host = std::make_unique<EventHost>(QSize(640, 300), QRect(10, 10, 600, 260));
        if (shown) {
            host->window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&host->window));
        }
        return host;
    }
    DWORD m_control = 0, m_row = 0, m_list = 0;
};

// 15 December 2025 at h:m (local wall-clock time), with whole days added.
inline DATE at(int hour, int minute, int days = 0)
{
    return DATE(TevUtil::CIntlDateTime(2025, 12, 15, hour, minute, 0)) + days;
}

// The ids of the control's lists and their names, "1:A 2:B".
inline QString listsOf(const CEventCtl& control)
{
    QStringList out;
    for (const auto& [id, set] : control.Lists())
        out << QStringLiteral("%1:%2").arg(id).arg(set->Name());
    return out.join(u' ');
}

// The tabs of the strip: label and tool tip, "1=A 2=B".
inline QString tabsOf(const CEventCtl& control)
{
    QStringList out;
    for (const auto& [id, set] : control.Lists()) {
        QString text, tip;
        if (control.tabs()->GetItem(UINT(id), text, tip))
            out << text + u'=' + tip;
    }
    return out.join(u' ');
}

} // namespace EventTestSupport

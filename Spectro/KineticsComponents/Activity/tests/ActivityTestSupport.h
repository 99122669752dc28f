// What the activity table's tests share: a table in a host window with its data-set class
// registered, the worked course, and the user's locale switched for a test.
#pragma once

#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/KineticsComponents/Activity/ActivityTable.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace ActivityTestSupport {

using namespace Activity;
// A table whose rights the test switches.
class RightsTable : public CActivityTable {
public:
    std::set<UINT> disabled;
    BOOL IsTokenEnabled(UINT id) const override
    {
        return disabled.count(id) ? FALSE : CActivityTable::IsTokenEnabled(id);
    }
    using CActivityTable::IsTokenEnabled;
};
using TableHost = Testing::ControlHost<RightsTable>;

// Points (0 s, 0.1), (10 s, 0.2), (20 s, 0.4).
inline const std::vector<double> kWorkedTimes{0, 10, 20};
inline const std::vector<double> kWorkedAbs{0.1, 0.2, 0.4};

class ActivityTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        ASSERT_EQ(TevGrid::RegisterGridClass<CActivityDataset>(CLSID_ActivityDataset, &m_setCookie), S_OK);
    }
    void TearDown() override
    {
        CoRevokeClassObject(m_setCookie);
        Testing::TempEnvTest::TearDown();
        Platform::Locale::refreshUserLocale();
    }
    static std::unique_ptr<TableHost> newTable()
    {
        return std::make_unique<TableHost>(QSize(720, 420), QRect(10, 10, 700, 400));
    }
    // A course handed over from arrays the caller drops right after the call.
    static BOOL addCourse(CActivityTable* table, const QString& name, const std::vector<double>& t,
                          const std::vector<double>& a)
    {
        auto times = std::make_unique<std::vector<double>>(t);
        auto abs = std::make_unique<std::vector<double>>(a);
        return table->AddData(name, times->data(), abs->data(), LONG(times->size()));
    }
    static void useGermanLocale()
    {
        Platform::Registry::Key intl;
        ASSERT_EQ(Platform::Registry::Key::currentUser().create(
                      QStringLiteral("Control Panel\\International"), intl),
                  ERROR_SUCCESS);
        intl.setString(QStringLiteral("LocaleName"), QStringLiteral("de-DE"));
        Platform::Locale::refreshUserLocale();
    }
    // The texts of column col in the time rows.
    static QStringList columnTexts(CActivityTable* table, ROWCOL col)
    {
        QStringList out;
        CActivityGrid* grid = table->grid();
        for (ROWCOL row = 2; row <= grid->GetRowCount(); ++row)
            out << grid->GetTextRowCol(row, col);
        return out;
    }

    DWORD m_setCookie = 0;
};

} // namespace ActivityTestSupport

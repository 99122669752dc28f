// What the tests of a control in the analysis host share: a temporary environment, English
// number formats, the control's class registered under its class id, and the host's event lines.
#pragma once

#include "Common/TevOcx/TevOleControl.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QStringList>

#include <gtest/gtest.h>

namespace Testing {

template <class Control, const CLSID& Clsid> class HostTestFixture : public TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_EQ(TevOcx::RegisterControlClass<Control>(Clsid, &m_cookie), S_OK);
    }
    void TearDown() override
    {
        CoRevokeClassObject(m_cookie);
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    DWORD m_cookie = 0;
};

// The lines that start with prefix.
inline QStringList startingWith(const QStringList& lines, const QString& prefix)
{
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith(prefix))
            out << l;
    return out;
}

// A left-button drag on a widget (a range picked on the host's graph).
inline void drag(QWidget* w, QPoint from, QPoint to)
{
    QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace Testing

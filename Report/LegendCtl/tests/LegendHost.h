// The legend in the shared test host window, as a graph's legend bar holds it, with its events
// recorded.
#pragma once

#include "Report/LegendCtl/LegendCtlCtrl.h"
#include "Report/LegendCtl/LegendList.h"
#include "Testing/ControlHost/ControlHost.h"

#include <gtest/gtest.h>

namespace LegendTests {

struct LegendHost : Testing::ControlHost<LegendCtl::CLegendCtlCtrl> {
    LegendHost() : ControlHost(QSize(320, 240), QRect(10, 10, 300, 220))
    {
        QObject::connect(control, &LegendCtl::CLegendCtlCtrl::ItemDblClick,
                         [this](const QString& name) { doubleClicked << name; });
        QObject::connect(control, &LegendCtl::CLegendCtlCtrl::ItemChecked,
                         [this](const QString& name, long state) {
                             checked << QStringLiteral("%1=%2").arg(name).arg(state);
                         });
    }
    LegendCtl::CLegend* list() const { return control->list(); }
    // Adds an entry with the style values given and the others 0.
    BOOL add(const char* name, LONG color = 0x0000FF, LONG type = 0, LONG width = 1, LONG marker = 0,
             LONG back = 0xFFFFFF, LONG option = 0)
    {
        return control->AddItem(name, color, type, width, marker, back, option);
    }
    QStringList listTexts() const
    {
        QStringList out;
        for (int i = 0; list() && i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    QStringList doubleClicked, checked;
};

} // namespace LegendTests

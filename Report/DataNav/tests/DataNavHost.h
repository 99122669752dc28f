// The data tree in the shared test host window, as a module's data-set dialog holds it, with its
// events recorded as texts ("file|storage|dataset" for three parts, the canonical name else).
#pragma once

#include "Report/DataNav/DataNavCtrl.h"
#include "Report/DataNav/DataNavTree.h"
#include "Testing/ControlHost/ControlHost.h"

#include <gtest/gtest.h>

#include <functional>

namespace DataNavTests {

struct DataNavHost : Testing::ControlHost<DataNav::CDataNavCtrl> {
    DataNavHost() : ControlHost(QSize(260, 320), QRect(10, 10, 240, 300))
    {
        using C = DataNav::CDataNavCtrl;
        auto parts = [](const QString& f, const QString& s, const QString& d) {
            return QStringList({f, s, d}).join(u'|');
        };
        QObject::connect(control, &C::ItemSelected,
                         [this, parts](auto f, auto s, auto d) { selected << parts(f, s, d); });
        QObject::connect(control, &C::ItemSelectedEx, [this](const QString& c) { selected << c; });
        QObject::connect(control, &C::ItemDblClick,
                         [this, parts](auto f, auto s, auto d) { doubleClicked << parts(f, s, d); });
        QObject::connect(control, &C::ItemDblClickEx, [this](const QString& c) { doubleClicked << c; });
    }
    DataNav::CDataNavTree* tree() const { return control->tree(); }
    // The tree's texts, depth first, indented by two spaces a level.
    QStringList texts() const
    {
        QStringList out;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            out << QString(depth * 2, u' ') + item->text(0);
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        for (int i = 0; tree() && i < tree()->topLevelItemCount(); ++i)
            walk(tree()->topLevelItem(i), 0);
        return out;
    }
    BOOL add(const char* f, const char* s = "", const char* d = "", BOOL saved = TRUE, BOOL show = TRUE,
             LONG color = 0)
    {
        return control->AddItem(f, s, d, saved, show, color);
    }
    QStringList selected, doubleClicked;
};

} // namespace DataNavTests

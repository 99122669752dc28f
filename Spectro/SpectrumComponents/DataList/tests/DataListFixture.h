// What the data list's control tests share: spectra, a recorder of the control's signals and a
// fixture that makes the control with an undo manager.
#pragma once

#include "Spectro/SpectrumComponents/DataList/DListCtrl.h"
#include "Spectro/SpectrumComponents/DataList/DataListIds.h"
#include "Spectro/SpectrumComponents/SpectroControl/SymbolCell.h"

#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace DataListTesting {

using namespace DataList;
using TevGrid::ROWCOL;

// Evenly spaced points from..to, Y = f(X).
struct Series {
    std::vector<double> x, y;
    template <class F> Series(double from, double to, double step, F f)
    {
        // Rounding to the nearest whole step keeps the last point when the division falls just
        // short: 400 to 600 by 0.5 gives 400 steps and so 401 points, both ends included.
        const int n = int(std::lround((to - from) / step)) + 1;
        for (int i = 0; i < n; ++i) {
            // Each X comes from its index, not from the X before it, so rounding errors don't add
            // up along the series.
            x.push_back(from + i * step);
            y.push_back(f(x.back()));
        }
    }
};

// 400-600 nm: peaks at 450 and 550, a valley at 500.
inline Series spectrum(double shift = 0.0)
{
    // At 400 the cosine's argument is -pi, so Y is 0.5 - 0.4 = 0.1; at 450 it is 0 and Y is 0.9.
    // The shift moves the range and the curve together, so the extremes stay at the same indexes.
    return Series(400 + shift, 600 + shift, 1, [shift](double x) {
        return 0.5 + 0.4 * std::cos(2 * M_PI * (x - 400 - shift) / 100.0 - M_PI);
    });
}

struct UnMark {
    QString name;
    LONG count;
};

class DataListFixture : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // Cell texts such as "4.0" are compared literally, so the decimal sign must not depend on
        // the machine. TearDown sets the C locale again.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ctrl = ComPtr<CDListCtrl>(new CDListCtrl);
        undo = Testing::FakeUndoManager::create();
        ctrl->InitUndoRedo(undo.get(), 7);
        // Both recorders capture this and write to members, so the tests read what the control
        // signalled without spies of their own.
        QObject::connect(ctrl.get(), &CDListCtrl::DataSetSelected,
                         [this](const QString& n) { selected << n; });
        QObject::connect(
            ctrl.get(), &CDListCtrl::UnMarkPoint,
            [this](const QString& n, const QVector<double>&, const QVector<double>&, LONG count) {
                unmarks.push_back({n, count});
            });
    }
    void TearDown() override
    {
        // The control is let go before the undo manager it was given, the reverse of the order in
        // SetUp.
        ctrl = nullptr;
        undo = nullptr;
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    // AddData gets pointers into the series' own vectors, hence a named, non-const Series and not
    // a temporary.
    BOOL add(const char* name, Series& s, LONG mode = 2)
    {
        return ctrl->AddData(name, s.x.data(), s.y.data(), LONG(s.x.size()), mode);
    }
    TevGrid::CGXGridCore& grid() const { return ctrl->table(); }
    // Row 0 holds the headers and column 1 the X values, so data starts at row 1 and data sets at
    // column 2.
    QString cell(int row, int col) const { return grid().GetValueRowCol(ROWCOL(row), ROWCOL(col)); }
    UINT kind(int row, int col) const
    {
        return grid().ComposeStyleRowCol(ROWCOL(row), ROWCOL(col)).GetControl();
    }
    int rows() const { return int(grid().GetRowCount()); }
    // The row whose X cell reads text; 0 for none.
    int rowOf(const QString& x) const
    {
        for (int r = 1; r <= rows(); ++r)
            if (cell(r, 1) == x)
                return r;
        return 0;
    }
    // The result of dataSet is dereferenced at once: the name must belong to a data set in the
    // control.
    int column(const char* name) const { return ctrl->dataSet(QString::fromUtf8(name))->column; }
    size_t tasks() { return undo->undoList().size(); }
    QString newestText()
    {
        QString text;
        if (!undo->undoList().empty())
            undo->undoList().front().task->GetDescription(&text);
        return text;
    }
    // The newest task is at the front of the list. The list must not be empty here, unlike in
    // newestText, which returns an empty text for that case.
    void undoNewest() { undo->manager().undoTo(undo->undoList().front().task.get(), 0); }
    void redoNewest() { undo->manager().redoTo(undo->redoList().front().task.get(), 0); }
    int countKind(int col, UINT k) const
    {
        int n = 0;
        // The comparison counts as 1 or 0; the header row is left out.
        for (int r = 1; r <= rows(); ++r)
            n += kind(r, col) == k;
        return n;
    }

    ComPtr<CDListCtrl> ctrl;
    ComPtr<Testing::FakeUndoManager> undo;
    QStringList selected;
    std::vector<UnMark> unmarks;
};

} // namespace DataListTesting

// What the peak finder's control tests share: test spectra, a recorder of the control's signals
// and a fixture that makes the control.
#pragma once

#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderCtrl.h"

#include "Testing/TestEnvironment.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace PeakFinderTesting {

using namespace PeakFinder;

// 400-600 nm: peaks at 450 and 550, a valley at 500 (and falling ends, which are no valleys).
struct Spectrum {
    std::vector<double> x, y;
    Spectrum()
    {
        // Both ends are included, giving 201 points 1 nm apart. The curve is 0.1 at 400, 500 and
        // 600 and 0.9 at 450 and 550.
        for (int i = 0; i <= 200; ++i) {
            x.push_back(400.0 + i);
            y.push_back(0.5 + 0.4 * std::cos(2 * M_PI * i / 100.0 - M_PI));
        }
    }
};

// A flat line: nothing to find.
struct Flat {
    std::vector<double> x, y;
    Flat()
    {
        for (int i = 0; i < 50; ++i) {
            x.push_back(400.0 + i);
            y.push_back(0.25);
        }
    }
};

// Holds the arguments of one mark signal. The recorder fills it by position, so the fields must
// keep the order of the signal's parameters.
struct Mark {
    QString name;
    QVector<double> x, y;
    LONG count;
    QStringList labels;
    SHORT style;
    QStringList keys;
};
struct UnMark {
    QString name;
    LONG count;
    QStringList keys;
};
struct History {
    QString name, text;
    LONG one;
};

// Records the control's signals in order ("M" mark, "U" unmark, "H" history, "S" selected).
struct Recorder {
    explicit Recorder(CPeakFinderCtrl& c)
    {
        // The lambdas hold this object's address and the connection has no receiver to end it, so
        // the recorder must stay where it is while the control sends signals.
        QObject::connect(&c, &CPeakFinderCtrl::MarkPoint,
                         [this](const QString& n, const QVector<double>& x, const QVector<double>& y,
                                LONG count, const QStringList& labels, SHORT style, const QStringList& keys) {
                             marks.push_back({n, x, y, count, labels, style, keys});
                             order += 'M';
                         });
        QObject::connect(&c, &CPeakFinderCtrl::UnMarkPoint,
                         [this](const QString& n, LONG count, const QStringList& k) {
                             unmarks.push_back({n, count, k});
                             order += 'U';
                         });
        QObject::connect(&c, &CPeakFinderCtrl::HistoryChange,
                         [this](const QString& n, const QString& t, LONG one) {
                             history.push_back({n, t, one});
                             order += 'H';
                         });
        QObject::connect(&c, &CPeakFinderCtrl::DataSetSelected, [this](const QString& n) {
            selected << n;
            order += 'S';
        });
    }
    // Assigns an empty recorder over this one. The address stays the same, so the connections made
    // in the constructor go on recording here.
    void clear() { *this = Recorder(); }
    std::vector<Mark> marks;
    std::vector<UnMark> unmarks;
    std::vector<History> history;
    QStringList selected;
    // One letter per signal over all kinds, which shows an order the separate lists cannot, such
    // as "UUMM".
    QString order;

private:
    // Connects nothing; private so that only clear() can make such a recorder.
    Recorder() = default;
};

class PeakFinderFixture : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // The expected texts use a decimal point, as in "450.0". The default locale belongs to the
        // whole process, so TearDown sets it again.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ctrl = ComPtr<CPeakFinderCtrl>(new CPeakFinderCtrl);
        rec = std::make_unique<Recorder>(*ctrl);
    }
    void TearDown() override
    {
        rec.reset();
        ctrl = nullptr;
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    // Only the length of x is passed on, so y must have at least as many values.
    BOOL add(const char* name, std::vector<double>& x, std::vector<double>& y, LONG mode = 2)
    {
        return ctrl->AddData(name, x.data(), y.data(), LONG(x.size()), mode);
    }
    QString cell(int row, int col) const { return ctrl->table().GetValueRowCol(ROWCOL(row), ROWCOL(col)); }
    // Starts at 1 because row 0 is the heading; a table without results gives an empty list.
    QStringList column(int col) const
    {
        QStringList out;
        for (ROWCOL r = 1; r <= ctrl->table().GetRowCount(); ++r)
            out << cell(int(r), col);
        return out;
    }
    using ROWCOL = TevGrid::ROWCOL;

    ComPtr<CPeakFinderCtrl> ctrl;
    std::unique_ptr<Recorder> rec;
    // A member, so its arrays outlive the control, which TearDown releases before the fixture is
    // destroyed.
    Spectrum spectrum;
};

} // namespace PeakFinderTesting

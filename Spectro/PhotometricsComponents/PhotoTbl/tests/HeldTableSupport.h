// What the tests of the table controls share: the control made directly and held as a host holds
// it (one reference), with its window and columns made; its wavelength columns and cells (and,
// from TableTestSupport.h, a storage in memory).
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableAutomation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/TableTestSupport.h"

#include <QString>

#include <gtest/gtest.h>

namespace PhotoTblTest {

template <class Control> class HeldTable {
public:
    // method: the name of the calibration the table holds; none when empty.
    explicit HeldTable(const QString& method = {})
    {
        control = new Control;
        control->AddRef();
        control->resize(760, 300);
        EXPECT_EQ(control->OnCreate(), 0);
        if (!method.isEmpty())
            control->Model().Calibration().m_strName = method;
    }
    ~HeldTable() { control->Release(); }
    HeldTable(const HeldTable&) = delete;
    HeldTable& operator=(const HeldTable&) = delete;

    Control* operator->() const { return control; }
    Control& operator*() const { return *control; }

    // A point-evaluated wavelength column at 500 nm.
    void addWavelength(const QString& name)
    {
        ASSERT_EQ(control->Automation().AddWavelengthColumn(name, TRUE, QString()), 0);
        ASSERT_EQ(control->Automation().AddWavelengthColParams(name, 0, 0, 500.0, 500.0), 0);
    }
    QString cellAt(int row, int col) const
    {
        return control->Grid()->GetValueRowCol(TevGrid::ROWCOL(row), TevGrid::ROWCOL(col));
    }

    Control* control = nullptr;
};

// A titled table's own automation part (own) is the one part that the framework's rows and the titled
// tables' rows call, and it kept the caption the table was made with.
template <class Control, class Part>
void expectOneAutomationPart(Control& table, Part& own, const QString& caption)
{
    const PhotoTbl::CTableAutomation* part = &table.Automation();
    EXPECT_EQ(static_cast<const PhotoTbl::CTableAutomation*>(&own), part);
    EXPECT_EQ(static_cast<const PhotoTbl::CTableAutomation*>(&table.TitledAutomation()), part);
    EXPECT_EQ(table.TitledAutomation().GetCaption(), caption);
}

} // namespace PhotoTblTest

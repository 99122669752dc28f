// What the unknown-table tests share: the control made directly, with a method and a
// wavelength column, and the cells of a row by column name.
#pragma once

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/HeldTableSupport.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace UnknownGridTest {

// The control held as a host holds it (one reference), with its window and columns made.
class Table : public PhotoTblTest::HeldTable<UnknownGrid::CUnknownGridCtrl> {
public:
    Table() : HeldTable(QStringLiteral("Method1")) {}

    QString cell(const QString& sample, const QString& column) const
    {
        const short row = control->Model().GetRowPosBySampleIdName(sample);
        return control->Grid()->GetValueRowCol(TevGrid::ROWCOL(row),
                                               TevGrid::ROWCOL(control->Model().GetColumnTblPos(column)));
    }
    // A reading as the instrument sends it: two plain doubles (the value is the second).
    void read(const QString& column, const QString& sample, double value, const char* type = "U")
    {
        VARIANT x{}, y{};
        x.vt = VT_R8;
        x.dblVal = 500.0;
        y.vt = VT_R8;
        y.dblVal = value;
        control->Automation().AddInstrumentData(column, sample, QString::fromLatin1(type), x, y,
                                                QStringLiteral("10:00:00"), QStringLiteral("2026-12-14"));
    }

    // Samples <stem>1, <stem>2, ... added and read into column in turn, one for each value.
    void readSamples(const QString& column, const QString& stem, std::initializer_list<double> values)
    {
        int n = 0;
        for (double value : values) {
            const QString id = stem + QString::number(++n);
            ASSERT_EQ(control->Automation().AddRow(id), 0);
            read(column, id, value);
        }
    }

    // An active table with a blank, a sample's three repeats, their average and SD row.
    void fillShowcase()
    {
        addWavelength(QStringLiteral("A260"));
        control->TitledAutomation().SetMeasuringMode(2);
        control->Automation().DoBlanks(1);
        ASSERT_EQ(control->Automation().AddRow(QStringLiteral("Blank1")), 0);
        read(QStringLiteral("A260"), QStringLiteral("Blank1"), 0.05, "B");
        control->UnknownAutomation().SetRepeatCount(3);
        control->TitledAutomation().SetStandardDistribution(1);
        ASSERT_EQ(control->Automation().AddRow(QStringLiteral("S1")), 0);
        for (double v : {0.45, 0.55, 0.50})
            read(QStringLiteral("A260"), QStringLiteral("S1"), v);
        control->TitledAutomation().SetTableActive(TRUE);
    }
};

} // namespace UnknownGridTest

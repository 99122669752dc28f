// What the standards-table tests share: the control made directly, held as a host holds it, with
// a method and a wavelength column, and the cells of a row by column name.
#pragma once

#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/HeldTableSupport.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

#include <gtest/gtest.h>

namespace StandardGridTest {

class Table : public PhotoTblTest::HeldTable<StandardGrid::CStandardGridCtrl> {
public:
    Table() : HeldTable(QStringLiteral("Method1")) {}

    // A wavelength column that the calibration curve is drawn from.
    void addCurveWavelength(const QString& name)
    {
        addWavelength(name);
        control->SetCurveColumnName(name);
    }
};

inline VARIANT number(double v)
{
    VARIANT out{};
    out.vt = VT_R8;
    out.dblVal = v;
    return out;
}

// One reading of the sample at 500 nm into the column "A500", of the given sample type.
inline void readA500(Table& t, const QString& sample, double value, const char* type = "S")
{
    t->Automation().AddInstrumentData(QStringLiteral("A500"), sample, QLatin1String(type), number(500.0),
                                      number(value), QStringLiteral("10:00:00"),
                                      QStringLiteral("2026-12-14"));
}

} // namespace StandardGridTest

// Apart from the namespace of Table, so that a test's own helper of one of these names is no rival.
namespace StandardGridTest::Stored {

using PhotoTblTest::memoryStorage;

// Saves the table and reads it into a fresh one.
inline void reload(Table& from, Table& into)
{
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(from->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
    ASSERT_EQ(into->Storage().ReadFromStg(storage.get()), S_OK);
}

} // namespace StandardGridTest::Stored

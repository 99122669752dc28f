// What the SEP-table tests share: the control made directly and held as a host holds it, its
// members called by dispatch id or by name, and the cells of a row.
#pragma once

#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/HeldTableSupport.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace SepGridTest {

class Table : public PhotoTblTest::HeldTable<SepGrid::CSepGridCtrl> {
public:
    // A method call by dispatch id; the arguments in their natural order.
    HRESULT call(DISPID id, std::vector<Platform::Com::Variant> args, VARIANT* result = nullptr) const
    {
        std::vector<VARIANT> reversed;
        for (auto it = args.rbegin(); it != args.rend(); ++it)
            reversed.push_back(*it);
        DISPPARAMS params{};
        params.rgvarg = reversed.empty() ? nullptr : reversed.data();
        params.cArgs = UINT(reversed.size());
        return control->Invoke(id, DISPATCH_METHOD, &params, result);
    }
};

// A table whose message boxes are answered and recorded.
struct RecordedTable {
    TevUtil::ScopedRecordingMessages messages;
    Table t;
};

using PhotoTblTest::memoryStorage;

// One reading of the sample at 500 nm into the column "A500".
inline LONG readA500(Table& t, const QString& id, double value)
{
    return t->Automation().AddInstrumentData(
        QStringLiteral("A500"), id, QStringLiteral("S"), Platform::Com::Variant::fromDouble(500.0),
        Platform::Com::Variant::fromDouble(value), QStringLiteral("10:00:00"), QStringLiteral("2026-12-14"));
}

// A set of `samples` read from the instrument, repeats shown; S_1 and S_2 added and read
// `repeats` times each (values 0.6, 0.7, ...).
inline void readTwoSamples(Table& t, short samples, short repeats)
{
    t->SetDataAcquireModeValue(1);
    t->SetSepSamplesCnt(samples);
    t->SepAutomation().SetRepeatCount(repeats);
    t->TitledAutomation().SetShowRepeatsMember(TRUE);
    for (const char* id : {"S_1", "S_2"}) {
        EXPECT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        for (short k = 1; k <= std::max<short>(repeats, 1); ++k)
            EXPECT_EQ(readA500(t, QString::fromLatin1(id), 0.5 + 0.1 * k), 0);
    }
}

} // namespace SepGridTest

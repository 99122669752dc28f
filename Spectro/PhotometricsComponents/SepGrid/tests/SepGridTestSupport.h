// What the SEP-table tests share: the control made directly and held as a host holds it, its
// members called by dispatch id or by name, and the cells of a row.
#pragma once

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"

#include <gtest/gtest.h>

#include <vector>

namespace SepGridTest {

class Table {
public:
    Table()
    {
        control = new SepGrid::CSepGridCtrl;
        control->AddRef();
        control->resize(760, 300);
        EXPECT_EQ(control->OnCreate(), 0);
    }
    ~Table() { control->Release(); }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    SepGrid::CSepGridCtrl* operator->() const { return control; }
    SepGrid::CSepGridCtrl& operator*() const { return *control; }

    QString cellAt(int row, int col) const
    {
        return control->Grid()->GetValueRowCol(TevGrid::ROWCOL(row), TevGrid::ROWCOL(col));
    }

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

    SepGrid::CSepGridCtrl* control = nullptr;
};

// A table whose message boxes are answered and recorded.
struct RecordedTable {
    TevUtil::ScopedRecordingMessages messages;
    Table t;
};

} // namespace SepGridTest

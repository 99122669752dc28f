// A table model as the bytes of its column records and their cells, each as the storage writes
// it: two models with the same bytes hold the same columns and cells. Without the rows cells came
// from, a cell's remembered earlier row (its initial position) is left out.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableModel.h"

#include <QByteArray>

namespace PhotoTblTest {

inline QByteArray modelBytes(const PhotoTbl::CTableModel& model, bool withEarlierRows = true)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    for (const auto& column : model.Columns()) {
        column->WriteColumn(ar);
        for (int i = 0; i < column->CellArraySize(); ++i)
            if (PhotoTbl::CCellData* cell = column->CellAt(i)) {
                const short earlier = cell->m_nInitPos;
                if (!withEarlierRows)
                    cell->m_nInitPos = -1;
                cell->Write(ar);
                cell->m_nInitPos = earlier;
            }
    }
    ar.Close();
    return bytes;
}

} // namespace PhotoTblTest

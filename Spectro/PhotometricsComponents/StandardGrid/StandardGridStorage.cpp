// The standards table's storage steps; each write is a CStandardTableWrite.
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardTableWrite.h"

namespace StandardGrid {

using namespace PhotoTbl;

// Keeps the table under its own type as well, because writing and AfterLoad need members of the
// standards control.
CStandardGridStorage::CStandardGridStorage(CStandardGridCtrl& table)
    : CTableStorage(table), m_standards(table)
{
}

HRESULT CStandardGridStorage::SaveToStorage(IStorage* storage, BOOL)
{
    // Refused before a CStandardTableWrite is made.
    if (!storage)
        return STG_E_INVALIDPOINTER;
    return CStandardTableWrite(m_standards).Write(storage);
}

QString CStandardGridStorage::WriteFailureText(BOOL columnData) const
{
    return columnData ? QStringLiteral("StdCtl: WriteToStg().") : CTableStorage::WriteFailureText(FALSE);
}

void CStandardGridStorage::AfterLoad()
{
    // The entry state follows from the loaded rows, so it is set up only after loading.
    m_standards.EntryRows().InitEntryState();
}

} // namespace StandardGrid

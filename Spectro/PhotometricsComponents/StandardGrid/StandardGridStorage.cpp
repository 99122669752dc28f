// The standards table in its host's storage; each write is a CStandardTableWrite.
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardTableWrite.h"

namespace StandardGrid {

using namespace PhotoTbl;

HRESULT CStandardGridCtrl::SaveToStorage(IStorage* storage, BOOL)
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    return CStandardTableWrite(*this).Write(storage);
}

QString CStandardGridCtrl::WriteFailureText(BOOL columnData) const
{
    return columnData ? QStringLiteral("StdCtl: WriteToStg().") : CPhotoTblCtrl::WriteFailureText(FALSE);
}

} // namespace StandardGrid

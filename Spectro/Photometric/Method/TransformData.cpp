/*
 * Stores and loads one transform column, with the fields in the same order both ways.
 */
#include "Spectro/Photometric/Method/TransformData.h"

namespace Photometric {

void CTransfmIndividualData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreHeader(ar);
        ar << Name << SourceColumn << Operator << Formula << Equation << qint32(Fresh);
        StoreLastChange(ar);
        return;
    }
    // The fields are read straight into the members, but the header is applied only after the last
    // change has been read.
    const Header header = LoadHeader(ar);
    qint32 fresh = 1;
    ar >> Name >> SourceColumn >> Operator >> Formula >> Equation >> fresh;
    LastChange = LoadLastChange(ar);
    ApplyHeader(header);
    Fresh = fresh;
}

} // namespace Photometric

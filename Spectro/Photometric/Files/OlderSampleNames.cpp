/*
 * Packs a sample number and a code into one decimal identifier and takes it apart again for
 * display, with the code above the last four digits.
 */
#include "Spectro/Photometric/Files/OlderSampleNames.h"

namespace Photometric {

long ComposeOlderSampleId(long number, long code)
{
    return code == 99 ? number + 990000 : number + code * 10000;
}

QString FormatOlderSampleName(long id, int position)
{
    // Id 990012 at position 7 splits into q 99 and r 12 and gives "007_0012_m".
    const long q = id / 10000;
    const long r = id % 10000;
    QString name = QString::asprintf("%03d_%04ld", position, r);
    if (q == 99)
        name += QStringLiteral("_m");
    else if (q > 0)
        name += QString::asprintf("_%02ld", q);
    return name;
}

} // namespace Photometric

// Sample identifiers of the instrument's own result files: a number and a code make one
// identifier, shown in the tables with the sample's position.
#pragma once

#include <QString>

namespace Photometric {

// number + code x 10000; code 99 (a measured sample) gives number + 990000.
long ComposeOlderSampleId(long number, long code);
// "ppp_rrrr" with q = id / 10000 and r = id mod 10000: "_m" after it for q 99, "_qq" for other
// q above 0 (position 1, id 10023: "001_0023_01").
QString FormatOlderSampleName(long id, int position);

} // namespace Photometric

#include "Spectro/Instruments/UVComSrc/Shared/NumComboBox.h"

#include <cfloat>
#include <cmath>

namespace UVCom {

double RoundToDecimals(double value, int decimals)
{
    // The fraction gets the smallest normal float added, so that a half that the scaling left
    // a hair below 0.5 still rounds up.
    const double scale = std::pow(10.0, decimals);
    double whole = 0;
    const double fraction = std::modf(std::fabs(value) * scale, &whole);
    const double rounded = (fraction + double(FLT_MIN) >= 0.5 ? whole + 1 : whole) / scale;
    return std::copysign(rounded, value);
}

int CNumComboBox::AddNumber(float value, const char* prefix, const char* suffix)
{
    // Always the C form: numbers in these lists read the same in every locale.
    const QString text = QString::fromUtf8(prefix ? prefix : "") + QString::asprintf("%.*f", m_decimals, double(value)) +
                         QString::fromUtf8(suffix ? suffix : "");
    addItem(text);
    return count() - 1;
}

} // namespace UVCom

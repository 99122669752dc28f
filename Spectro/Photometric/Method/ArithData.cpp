/*
 * Stores one arithmetic column in an archive and builds its equation text, for which
 * ConstantDecimals tells ArithmeticFormula how many decimals to write.
 */
#include "Spectro/Photometric/Method/ArithData.h"

#include "Common/TevUtil/IntlNumber.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Photometric {

namespace {

constexpr int kMaxConstantDecimals = 9;

} // namespace

void CArithIndividualData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreHeader(ar);
        ar << Name << SourceColumn << Operator << Constant << qint32(Fresh) << Formula << Equation;
        StoreLastChange(ar);
        return;
    }
    const Header header = LoadHeader(ar);
    double constant = 0.0;
    qint32 fresh = 1;
    // The order must mirror the writing branch, since values in the archive are told apart by
    // position alone; Fresh travels as 32 bits both ways.
    ar >> Name >> SourceColumn >> Operator >> constant >> fresh >> Formula >> Equation;
    LastChange = LoadLastChange(ar);
    ApplyHeader(header);
    Constant = constant;
    Fresh = fresh;
}

int ConstantDecimals(double constant)
{
    // The longest double in this form takes 327 characters: a sign, 309 digits, the point and 16
    // decimals.
    char text[512];
    std::snprintf(text, sizeof text, "%#.16f", constant);
    const char* point = std::strchr(text, '.');
    if (!point)
        return 0;
    int digits = int(std::strlen(point + 1));
    // digits doubles as the index of the last digit after the point: 1.5 prints as
    // 1.5000000000000000 and goes from 16 down to 1, while 2.0 ends at 0.
    while (digits > 0 && point[digits] == '0')
        --digits;
    return std::min(digits, kMaxConstantDecimals);
}

QString ArithmeticFormula(const QString& source, const QString& op, double constant)
{
    TevUtil::CIntlNumber number;
    QString text = number.Format(constant, ConstantDecimals(constant));
    if (constant < 0)
        text = QStringLiteral("(%1)").arg(text);
    if (source.isEmpty() || op.isEmpty() || text.isEmpty())
        return {};
    return QStringLiteral("(%1%2%3)").arg(source, op, text);
}

} // namespace Photometric

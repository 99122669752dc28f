// The area meter's text export of one data set's regions.
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"

#include "Common/TevUtil/IntlNumber.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterStrings.h"
#include "Spectro/SpectrumComponents/SpectroControl/TextExport.h"

namespace AreaMeter {

namespace {

QString title(UINT id)
{
    // ",title,width"
    QString s;
    Platform::Resources::loadComponentString(areaMeterBuiltInResources(), id, s);
    return s.section(QLatin1Char(','), 1, 1);
}

QString exportNumber(double value, int decimals)
{
    return IsSet(value) ? TevUtil::CIntlNumber(value, decimals).Format(decimals) : QStringLiteral("****");
}

} // namespace

BOOL CAreaMeterCtrl::SaveAsAscii(const char* name, const char* fileName, const char* delimiter,
                                 const char* qualifier)
{
    // Checked before the file is touched; the rows are those of the data set named.
    const CAcDataObj* set = find(QString::fromUtf8(name ? name : ""));
    if (!set || !fileName || !*fileName)
        return FALSE;
    const QString d = QString::fromUtf8(delimiter ? delimiter : "");
    const QString q = QString::fromUtf8(qualifier ? qualifier : "");
    const QString eol = QStringLiteral("\r\n");
    QString out = q + displayName(set->name) + q + eol;
    QStringList titles;
    for (UINT id = IDS_HEADING_START; id <= IDS_HEADING_DESCRIPTION; ++id)
        titles << q + title(id) + q;
    out += titles.join(d) + eol;
    for (const CAcRegionObj* r : set->regions.InRowOrder()) {
        if (!IsSet(r->start) && !IsSet(r->end))
            continue;
        out += exportNumber(r->start, m_rangeDecPts) + d + exportNumber(r->end, m_rangeDecPts) + d +
               exportNumber(r->divisor, m_resultsDecPts) + d + exportNumber(r->area, m_resultsDecPts) + d +
               exportNumber(r->result, m_resultsDecPts) + d + q + r->description + q + eol;
    }
    // Written beside the target and renamed, so a failure leaves an existing file as it was.
    return SpectroControl::WriteTextBeside(QString::fromUtf8(fileName), out) ? TRUE : FALSE;
}

} // namespace AreaMeter

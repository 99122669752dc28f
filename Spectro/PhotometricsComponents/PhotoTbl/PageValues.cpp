/*
 * Helpers for the property pages. The variant readers and the string look-up fall back to a plain
 * value instead of raising an error, and the last two functions decide which sample-ID stem is
 * accepted and when the stem and step fields can be edited.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/PageValues.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"

#include <QLineEdit>
#include <QWidget>

namespace PhotoTbl {

using Platform::Com::Variant;

double VariantNumber(const Variant& v)
{
    Variant d;
    // The conversion goes into d and leaves v as it was. A true Boolean converts to -1, so test
    // the result against 0, not 1.
    return SUCCEEDED(VariantChangeType(&d, &v, 0, VT_R8)) ? d.dblVal : 0.0;
}

QString VariantText(const Variant& v)
{
    Variant s;
    return SUCCEEDED(VariantChangeType(&s, &v, 0, VT_BSTR)) ? QStringFromBSTR(s.bstrVal) : QString();
}

long LeadingNumber(const QString& text)
{
    qsizetype digits = 0;
    // Nine digits give at most 999999999, which fits a 32-bit long. "12ab" gives 12 and "ab12"
    // gives 0.
    while (digits < text.size() && digits < 9 && text[digits].isDigit())
        ++digits;
    return digits ? text.left(digits).toLong() : 0;
}

void SetTabStop(QWidget* w, bool on)
{
    w->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

QString PageString(Platform::Resources::ResourceHandle language, Platform::Resources::ResourceHandle builtIn,
                   UINT id)
{
    QString text;
    if (language && Platform::Resources::loadString(language, id, text))
        return text;
    Platform::Resources::loadString(builtIn, id, text);
    return text;
}

bool StemIsFree(CPhotoTblCtrl& table, const QString& text)
{
    if (text.compare(table.RowOperations().GetAutoSampleName(), Qt::CaseInsensitive) == 0)
        return true;
    // With repeats the first automatic ID of a stem carries "_1"; that is the one that must be free.
    QString candidate = text;
    // With 3 repeats "Std" is tested as "Std_1", but "7" stays "7", because a stem starting with a
    // nonzero number takes no suffix.
    if (table.RepeatState().GetRepetitionCount() > 1 && LeadingNumber(text) == 0)
        candidate += QStringLiteral("_1");
    return !table.RowOperations().IsSampleIdInUse(candidate) &&
           table.RowOperations().ValidateSampleIdText(candidate);
}

void ApplyAutoFillEditRules(const CPhotoTblCtrl& table, bool autoFill, QLineEdit* step, QLineEdit* sampleId)
{
    const bool editable = autoFill && !table.EntryState().IsInstrumentReading();
    step->setEnabled(editable);
    if (!editable && step->text().isEmpty())
        step->setText(QStringLiteral("1"));
    sampleId->setEnabled(editable);
}

} // namespace PhotoTbl

#include "Spectro/Photometric/Method/FormulaReferenceTracker.h"

#include "Common/TevUtil/IntlNumber.h"
#include "Spectro/Photometric/Method/CalibrationData.h"
#include "Spectro/Photometric/Method/EquationsData.h"
#include "Spectro/Photometric/Method/FactorsData.h"
#include "Spectro/Photometric/Method/PassFailData.h"
#include "Spectro/Photometric/Method/WavelengthData.h"

#include <QSet>

namespace Photometric {

namespace {

const QString kSeparators = QStringLiteral("!&()*+-/<=>^|~");

bool isFunctionName(const QString& token)
{
    static const char* const kFunctions[] = {"sqrt", "abs",   "trans", "loginv", "log10inv",
                                             "inv",  "log10", "km",    "ln",     "SUM"};
    for (const char* f : kFunctions)
        if (token.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool FormulaReferenceTracker::Tokenize(const QString& formula, QStringList& tokens)
{
    TevUtil::CIntlNumber number;
    QString token;
    auto finish = [&] {
        if (!token.isEmpty() && !number.Parse(token))
            tokens << token;
        token.clear();
    };
    for (const QChar c : formula) {
        if (kSeparators.contains(c))
            finish();
        else
            token += c; // blanks belong to the token
    }
    finish();
    return true;
}

CMethodParams* FormulaReferenceTracker::findItem(const QString& token) const
{
    if (Calibration && Calibration->CalibrationType != CCalibrationData::RawData &&
        Calibration->FormulaKind != 0 && Calibration->ColumnName.compare(token, Qt::CaseInsensitive) == 0)
        return Calibration;
    if (Wavelengths)
        if (auto* item = FindEntry(Wavelengths->Entries, token))
            return item;
    if (Factors)
        if (auto* item = FindEntry(Factors->Entries, token))
            return item;
    if (Equations)
        if (auto* item = FindEntry(Equations->Entries, token))
            return item;
    if (PassFail)
        if (auto* item = FindEntry(PassFail->Entries, token))
            return item;
    for (const FormulaItemList* list : {Arithmetic, DataSetCalculations, Transforms})
        if (list)
            if (CMethodParams* item = list->FindItem(token))
                return item;
    return nullptr;
}

void FormulaReferenceTracker::count(const QString& formula, int step)
{
    QStringList tokens;
    Tokenize(formula, tokens);
    for (const QString& token : tokens) {
        if (isFunctionName(token))
            continue;
        if (CMethodParams* item = findItem(token); item && !item->Deleted)
            item->ReferenceCount += step;
    }
}

void FormulaReferenceTracker::AddReferences(const QString& formula)
{
    count(formula, 1);
}

void FormulaReferenceTracker::RemoveReferences(const QString& formula)
{
    count(formula, -1);
}

bool FormulaReferenceTracker::RefersTo(const QString& name, const QString& formula) const
{
    QSet<QString> path, cleared;
    return refersTo(name, formula, path, cleared);
}

// path: the equations and criteria being followed (meeting one again is a circle); cleared: those
// known not to lead to name.
bool FormulaReferenceTracker::refersTo(const QString& name, const QString& formula, QSet<QString>& path,
                                       QSet<QString>& cleared) const
{
    QStringList tokens;
    Tokenize(formula, tokens);
    for (const QString& token : tokens) {
        if (token.compare(name, Qt::CaseInsensitive) == 0)
            return true;
        const QString* next = nullptr;
        if (Equations)
            if (const auto* e = FindEntry(Equations->Entries, token))
                next = &e->Formula;
        if (!next && PassFail)
            if (const auto* c = FindEntry(PassFail->Entries, token))
                next = &c->Formula;
        if (!next)
            continue;
        const QString key = token.toCaseFolded();
        if (path.contains(key))
            return true;
        if (cleared.contains(key))
            continue;
        path.insert(key);
        const bool found = refersTo(name, *next, path, cleared);
        path.remove(key);
        if (found)
            return true;
        cleared.insert(key);
    }
    return false;
}

} // namespace Photometric

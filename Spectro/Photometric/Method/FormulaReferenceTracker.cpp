/*
 * Splits formulas into names and uses them for two jobs: keeping the reference counts of method
 * items in step with the formulas that mention them, and finding formulas that lead back to a
 * given name. Both start at Tokenize. Counting looks each name up in the lists the caller has set,
 * while the search follows equations and pass/fail criteria alone, as formulaOf gives a text for
 * nothing else. A list pointer left null takes no part.
 */
#include "Spectro/Photometric/Method/FormulaReferenceTracker.h"

#include "Common/TevUtil/IntlNumber.h"
#include "Spectro/Photometric/Method/CalibrationData.h"
#include "Spectro/Photometric/Method/EquationsData.h"
#include "Spectro/Photometric/Method/FactorsData.h"
#include "Spectro/Photometric/Method/PassFailData.h"
#include "Spectro/Photometric/Method/WavelengthData.h"

#include <QSet>

#include <vector>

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

// Cuts the text at the separators and drops the pieces that parse as numbers, so "sqrt(A 260)/2"
// leaves "sqrt" and "A 260". Function names stay in the result; count skips them itself.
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

// The first list that knows the name wins. The calibration answers only when it is not raw data
// and its formula kind is set.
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

// Works per mention: "A*A" moves A's count by two steps. Adding and removing must therefore be
// given the same text, or the counts drift.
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

std::optional<QString> FormulaReferenceTracker::formulaOf(const QString& token) const
{
    if (Equations)
        if (const auto* e = FindEntry(Equations->Entries, token))
            return e->References();
    if (PassFail)
        if (const auto* c = FindEntry(PassFail->Entries, token))
            return c->Formula;
    return std::nullopt;
}

// A walk through the formulas with a stack of its own, so that a long chain of stored formulas
// cannot exhaust the thread's stack. path: the equations and criteria being followed (meeting one
// again is a circle); cleared: those known not to lead to name.
bool FormulaReferenceTracker::RefersTo(const QString& name, const QString& formula) const
{
    struct Frame {
        QStringList tokens;
        qsizetype next = 0;
        QString key; // the item whose formula this is; empty for the formula asked about
    };
    std::vector<Frame> stack;
    QSet<QString> path, cleared;
    auto follow = [&](const QString& text, const QString& key) {
        Frame frame;
        Tokenize(text, frame.tokens);
        frame.key = key;
        stack.push_back(std::move(frame));
        if (!key.isEmpty())
            path.insert(key);
    };
    follow(formula, {});
    while (!stack.empty()) {
        // follow may reallocate the stack, so top is fetched anew each round and not touched after
        // that call.
        Frame& top = stack.back();
        // None of this formula's tokens led to name, so its key moves from path to cleared.
        if (top.next == top.tokens.size()) {
            if (!top.key.isEmpty()) {
                path.remove(top.key);
                cleared.insert(top.key);
            }
            stack.pop_back();
            continue;
        }
        // Stepping next before descending lets this frame resume behind the token. With name "A",
        // formula "B+1", B as "C*2" and C as "A", three frames are open when A is met.
        const QString token = top.tokens.at(top.next++);
        if (token.compare(name, Qt::CaseInsensitive) == 0)
            return true;
        const std::optional<QString> next = formulaOf(token);
        if (!next)
            continue;
        // Folded, so that "Eq1" and "EQ1" are one item in both sets.
        const QString key = token.toCaseFolded();
        if (path.contains(key))
            return true;
        // An item reached by several routes is walked only once.
        if (!cleared.contains(key))
            follow(*next, key);
    }
    return false;
}

} // namespace Photometric

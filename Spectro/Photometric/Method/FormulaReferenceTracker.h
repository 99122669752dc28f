// Counts how many formulas of a method refer to each of its items (ReferenceCount), so that an item
// in use cannot be deleted, and finds formulas that refer to themselves. Built on the stack for one
// operation over the lists the caller hands it; it owns none of them.
#pragma once

#include "Spectro/Photometric/Method/MethodParams.h"

#include <optional>

namespace Photometric {

class CCalibrationData;
class CEquationsData;
class CFactorsData;
class CPassFailData;
class CWLData;

// A list of the manipulation settings (arithmetic, transforms, data-set calculations): its item
// whose column name is name (without regard to case), or null.
class FormulaItemList {
public:
    virtual ~FormulaItemList() = default;
    virtual CMethodParams* FindItem(const QString& name) const = 0;
};

class FormulaReferenceTracker {
public:
    FormulaReferenceTracker() = default;
    void Clear() { *this = FormulaReferenceTracker(); }

    CCalibrationData* Calibration = nullptr;
    CEquationsData* Equations = nullptr;
    CFactorsData* Factors = nullptr;
    CPassFailData* PassFail = nullptr;
    CWLData* Wavelengths = nullptr;
    const FormulaItemList* Arithmetic = nullptr;
    const FormulaItemList* Transforms = nullptr;
    const FormulaItemList* DataSetCalculations = nullptr;

    // Every item the formula names (not deleted) gains or loses one reference per mention.
    void AddReferences(const QString& formula);
    void RemoveReferences(const QString& formula);
    // Whether the formula refers to name, directly or through equations and pass/fail criteria. A
    // circle among the stored formulas answers true (such a formula cannot be computed either).
    bool RefersTo(const QString& name, const QString& formula) const;
    // The formula's tokens that are not numbers, in order, duplicates included. Always true.
    static bool Tokenize(const QString& formula, QStringList& tokens);

private:
    CMethodParams* findItem(const QString& token) const;
    void count(const QString& formula, int step);
    // What the equation or criterion the token names refers to; nothing for other tokens.
    std::optional<QString> formulaOf(const QString& token) const;
};

} // namespace Photometric

// The equations of a photometric method (kind 7, "Equations"): computed columns of the sample table.
#pragma once

#include "Spectro/Photometric/Method/MethodParams.h"

namespace Photometric {

class CEquIndividualData : public CMethodEntry {
public:
    // Equation kinds (the equation page's type box 0 to 4 gives 1, 2, 3, 5, 6).
    enum : qint16 { NoKind = -1, Ratio = 1, Difference = 2, Area = 3, ThreeWavelength = 5, Custom = 6 };

    CEquIndividualData();

    // Header; Name, Formula, EquationText, OperatorText; Kind (16 bits); Unit; the three
    // wavelength names; the last change.
    void Serialize(CArchive& ar) override;

    // The text whose names an equation refers to: its formula, or for a fixed kind (whose formula
    // is empty: the tables compute it from its picks) the picked columns.
    static QString References(const QString& formula, const QString& pick1, const QString& pick2,
                              const QString& pick3);
    QString References() const
    {
        return References(Formula, Wavelength1Name, Wavelength2Name, Wavelength3Name);
    }

    QString Formula;      // as the tables compute it and the reference tracker reads it
    QString EquationText; // as shown on the page
    QString OperatorText; // kept for the equation page, not interpreted here
    qint16 Kind = NoKind;
    QString Wavelength1Name, Wavelength2Name, Wavelength3Name;
    QString Unit;        // "mg/l"
    int AddedOnPage = 1; // not stored
};

class CEquationsData : public CMethodParams {
public:
    HRESULT WriteToStorage(IStorage* storage) override;
    HRESULT ReadFromStorage(IStorage* storage) override;

    CEntriesArray<CEquIndividualData> Entries;
};

} // namespace Photometric

// CEquPropPage "Equations": a page of the photometric method sheet. It edits the method's
// equations: calculated columns of the sample table, each a ratio or a difference of two columns,
// the area of a range wavelength, a three-wavelength correction or a custom formula, with its unit.
// The fixed kinds are built by picking their columns from the Columns list (each pick leaves it);
// a custom formula is written with the Columns and Operators lists or typed, and checked by the
// sample table. Every Add and Remove acts at once on the method, its history and the sample table;
// an equation in use by another formula cannot be removed, and none may reach its own column.
// Its method text lists each equation with its formula and unit.
#pragma once

#include "Spectro/Photometric/Method/EquationsData.h"
#include "Spectro/Photometric/Method/FormulaPropPage.h"

#include <array>

class QComboBox;

namespace Photometric {

class CEquPropPage : public CFormulaPropPage {
    Q_OBJECT
public:
    // The type box's positions.
    enum TypePosition : int { RatioType = 0, DifferenceType, AreaType, ThreeWavelengthType, CustomType };

    CEquPropPage();
    ~CEquPropPage() override;

    // The method's lists (the sheet's, whenever it has a new method).
    void SetContext(CEquationsData* equations, CWLData* wavelengths, CFactorsData* factors,
                    CCalibrationData* calibration, CParameterChecking* columnNames);
    // A column made elsewhere (an older file's calibration expression) offered at once.
    void AddColumnItem(const QString& name);

    void OnColumnDoubleClick() override;
    void OnClear() override;
    void OnTypeChange(int position);

    QComboBox* typeBox() const { return m_cbType; }
    QLineEdit* unitsEdit() const { return m_editUnits; }

    // The kind code of a type box position, and back (-1 for a code of no position).
    static qint16 KindOf(int position);
    static int PositionOf(qint16 kind);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    BOOL GetMethodTitle(QString& title) override;
    BOOL GetMethodText(CPropPageSafeArray& table) override;

    CMethodEntry* FindFormulaEntry(const QString& name) const override { return FindEntry(name); }
    // A fixed kind refers to its picks (its parsed form is empty).
    QString ReferencesOf(const CMethodEntry& entry) const override;
    QString InputReferences() const override;
    int FreshOf(const CMethodEntry& entry) const override;
    void ClearFresh(CMethodEntry& entry) override;
    CMethodParams* EntryList() const override { return m_pEquations; }
    QStringList EntryNames() const override;
    QStringList ColumnNames() const override;
    void LoadEntry(CMethodEntry& entry) override;
    void ResetInputs() override;
    void ClearInputs() override;
    bool ValidateEquation() override;
    void CreateEntry(const QString& name) override;
    void SendToTable(const QString& name) override;
    void UpdateEntry() override;
    UINT DeletedText() const override;
    QString OperatorInsertion(const QString& item) const override;
    void SwitchToRawData() override;
    void UpdateControls() override;

private:
    CEquIndividualData* FindEntry(const QString& name) const;
    // The inputs every start empties (the name and the type stay).
    void EmptyInputs();
    // The Operators list and a writable equation for a custom formula only; the Columns list
    // enabled unless the entry is read-only.
    void ShowTypeControls();
    // Takes a pick: the equation becomes text and the name leaves the Columns list.
    void TakePick(size_t pick, const QString& name, const QString& text);
    void RemoveColumnItem(const QString& name);
    void ShowEquation();

    int m_nType = CustomType;
    QString m_strUnit;
    std::array<QString, 3> m_strPick;

    QComboBox* m_cbType;
    QLineEdit* m_editUnits;
};

} // namespace Photometric

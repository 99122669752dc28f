// CManipulatorCtrl: the manipulation control. A host hands it its spectrum data sets (borrowed
// arrays, or handed over with FreeDataMemory); the user picks a manipulation type, fills in the
// type's panel and presses "Calculate..."; the control computes the new curve and hands it back in
// CalculationPerformed with a history text. For normalization it only names the two data sets
// (Normalize). It never stores results, names them or writes files. Dispatch ids in
// IManipulator.h; Invoke answers them through the dispatch table.
//
// User-interface thread only.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Spectro/SpectrumComponents/Manipulator/DataSetRecord.h"
#include "Spectro/SpectrumComponents/Manipulator/Form/OperationForm.h"
#include "Spectro/SpectrumComponents/Manipulator/IManipulator.h"

#include <QVector>

#include <map>
#include <memory>
#include <vector>

namespace Manipulator {

class CManipulationPanel;

class ORVEXA_EXPORT CManipulatorCtrl : public ManipulatorForm::COperationForm {
    Q_OBJECT
public:
    CManipulatorCtrl();
    ~CManipulatorCtrl() override;

    CLSID GetControlClassID() const override;
    void GetSecureObjectName(QString& name) const override;
    BOOL InitRights() override;

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    using DispatchTable = TevOcx::DispatchTable<CManipulatorCtrl>;
    static const DispatchTable& dispatchTable();

    // The data-set operations.
    BOOL RenameData(const char* oldName, const char* newName) override;
    BOOL AddData(const char* name, double* x, double* y, LONG count, LONG type) override;
    void RemoveAllData() override;
    BOOL RemoveData(const char* name) override;
    BOOL GetSelectedData(QString* name) override;
    BOOL SelectData(const char* name) override;
    BOOL FreeDataMemory(const char* name, BOOL free) override;
    BOOL SetDataSetNameFormat(SHORT format) override;

    // Properties.
    SHORT GetXDecimalPoints() { return m_xDecimals; }
    void PutXDecimalPoints(SHORT places);
    SHORT GetYDecimalPoints() { return m_yDecimals; }
    void PutYDecimalPoints(SHORT places);
    QString GetUnits() { return m_units; }
    void SetUnits(const QString& units);
    double GetIntervalLimit() { return m_intervalLimit; }
    void SetIntervalLimit(double limit);
    LONG GetNumDataSets() { return LONG(m_sets.size()); }
    SHORT GetManipulationType() { return m_type; }
    void SetManipulationType(SHORT type);

    // What a property browser shows for ManipulationType: the current type's title, the seven
    // titles with the types as cookies, and the value a cookie stands for. Other properties:
    // false, the browser's own texts.
    bool GetDisplayString(DISPID id, QString& text) const;
    bool GetPredefinedStrings(DISPID id, QStringList& texts, QList<LONG>& cookies) const;
    bool GetPredefinedValue(DISPID id, LONG cookie, VARIANT* value) const;

    // Dispatch forms.
    void DispRemoveAllData() { RemoveAllData(); }
    // Kept for hosts that call it; it computes nothing.
    void Calculate(double* x, double* y, LONG count);
    void AboutBox();

    // What the panels and the host's tests use.
    const CManipDataSet* FindDataSet(const QString& name) const;
    std::vector<const CManipDataSet*> DataSetsInOrder() const;
    CManipulationPanel* currentPanel() const { return m_panel; }
    QComboBox* typeBox() const { return operationBox(); }
    SHORT nameFormat() const { return m_nameFormat; }
    // Runs the current panel's calculation ("Calculate...").
    void OnCalculate();

    // Raised by the panels.
    void FireCalculationPerformed(const QString& name, const std::vector<double>& x,
                                  const std::vector<double>& y, LONG type, const QString& history);
    void FireNormalize(const QString& reference, const QString& normalized);
    void FireDataSetSelected(const QString& name);

signals:
    void Normalize(const QString& referenceName, const QString& normalizedName);
    void DataSetSelected(const QString& name);
    // The host keeps x and y (count values each) and gives the result its own name.
    void CalculationPerformed(const QString& name, const QVector<double>& x, const QVector<double>& y,
                              LONG count, LONG type, const QString& history);

protected:
    void OnInitialUpdate() override;
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnShowVerb() override;

private:
    void buildForm();
    // The user picked a title in the type box.
    void OnTypeChosen(int index);
    // Destroys the current panel and makes the one of the current type, filled from the table.
    bool SwitchPanel();
    void UpdateCalculateButton();

    std::map<QString, std::unique_ptr<CManipDataSet>> m_sets;
    SHORT m_type = kArithmetic;
    SHORT m_nameFormat = 0;
    SHORT m_xDecimals = 3;
    SHORT m_yDecimals = 0;
    QString m_units;
    double m_intervalLimit = 0.01;

    CManipulationPanel* m_panel = nullptr;
};

} // namespace Manipulator

// CSplicerCtrl: the trim and stitch control. A host hands it its data sets (borrowed arrays, or
// handed over with FreeDataMemory); the user picks an operation, a data set (two for a stitch) and
// the ranges, and presses "Calculate..."; the control computes the new curve and hands it back in
// CalculationPerformed with a history text. It also drives the host graph's range selection
// (DataSetSelected, EnableRangeSelection, RangeSelected) and takes ranges back (SetRange).
// Dispatch ids in SplicerIds.h; Invoke answers them through the dispatch table.
//
// User-interface thread only.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Spectro/SpectrumComponents/Manipulator/Form/OperationForm.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerIds.h"
#include "Spectro/SpectrumComponents/Splicer/TrimStitch.h"

#include <QVector>

#include <map>
#include <memory>
#include <vector>

namespace Splicer {

class CSplicerPanel;

class ORVEXA_EXPORT CSplicerCtrl : public ManipulatorForm::COperationForm {
    Q_OBJECT
public:
    CSplicerCtrl();
    ~CSplicerCtrl() override;

    CLSID GetControlClassID() const override;
    void GetSecureObjectName(QString& name) const override;
    BOOL InitRights() override;
    // The control lists its "General" page only; the debug page is shown by its class id.
    const GUID* const* GetRawPropPageIDs() const override;

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    using DispatchTable = TevOcx::DispatchTable<CSplicerCtrl>;
    static const DispatchTable& dispatchTable();

    // The data-set operations (host calls: they raise no events).
    BOOL RenameData(const char* oldName, const char* newName) override;
    BOOL AddData(const char* name, double* x, double* y, LONG count, LONG type) override;
    void RemoveAllData() override;
    BOOL RemoveData(const char* name) override;
    BOOL GetSelectedData(QString* name) override;
    BOOL SelectData(const char* name) override;
    BOOL FreeDataMemory(const char* name, BOOL free) override;
    BOOL SetDataSetNameFormat(SHORT format) override;
    // A range from the host graph for the current panel; always TRUE.
    BOOL SetRange(const char* name, double start, double end);
    // The same for hosts that call by Qt's meta-object (a range dragged on their graph).
    Q_INVOKABLE BOOL SetDataSetRange(const QString& name, double start, double end)
    {
        return SetRange(name.toUtf8().constData(), start, end);
    }
    void DispRemoveAllData() { RemoveAllData(); }

    // Properties.
    SHORT GetNumDataSets() { return SHORT(m_sets.size()); }
    void SetNumDataSets(SHORT) {}
    SHORT GetRegionType() { return m_regionType; }
    void SetRegionType(SHORT region);
    BOOL GetInterpolateExtrapolate() { return m_interpolate; }
    void SetInterpolateExtrapolate(BOOL on);
    SHORT GetOperationType() { return m_operation; }
    void SetOperationType(SHORT operation);
    SHORT GetOptimizer() { return m_optimizer; }
    // Values below 1 leave no interpolation step: refused (property unchanged).
    void SetOptimizer(SHORT optimizer);
    double GetStartingValue1() { return m_start1; }
    void SetStartingValue1(double v);
    double GetStartingValue2() { return m_start2; }
    void SetStartingValue2(double v);
    double GetEndingValue1() { return m_end1; }
    void SetEndingValue1(double v);
    double GetEndingValue2() { return m_end2; }
    void SetEndingValue2(double v);
    SHORT GetXDecimalPoints() { return m_xDecimals; }
    void PutXDecimalPoints(SHORT places);
    SHORT GetYDecimalPoints() { return m_yDecimals; }
    void PutYDecimalPoints(SHORT places);
    double GetIntervalLimit() { return m_intervalLimit; }
    void SetIntervalLimit(double limit);
    BOOL GetEnableShiftData() { return m_enableShift; }
    void SetEnableShiftData(BOOL on);

    // What the panels use.
    const CDataSetObj* Find(const QString& name) const;
    std::vector<const CDataSetObj*> DataSetsInOrder() const;
    // Announces a data set to the host graph (nothing for an unknown one or while events are held).
    void Announce(const QString& name, bool reset, double lo = 0, double hi = 0);
    // Raised whatever the events-allowed flag says (a user's edit).
    void FireRangeSelected(const QString& name, double start, double end);
    void FireCalculationPerformed(const QString& name, const std::vector<double>& x,
                                  const std::vector<double>& y, LONG type, const QString& history);
    void SetLastNames(const QString& first, const QString& second);
    QString firstName() const { return m_firstName; }
    QString secondName() const { return m_secondName; }
    void SetCalculationRange(double lo1, double hi1, double lo2, double hi2, bool stitch);
    BOOL shiftValue() const { return m_shift; }
    void setShiftValue(BOOL on) { m_shift = on; }
    SHORT nameFormat() const { return m_nameFormat; }
    bool eventsAllowed() const { return m_eventsAllowed; }

    CSplicerPanel* currentPanel() const { return m_panel; }
    // "Calculate...".
    void OnCalculate();

signals:
    void DataSetSelected(const QString& name);
    void EnableRangeSelection(BOOL state, const QString& name);
    void RangeSelected(const QString& name, double start, double end);
    // The host keeps x and y (count values each) and gives the result its own name.
    void CalculationPerformed(const QString& name, const QVector<double>& x, const QVector<double>& y,
                              LONG count, LONG type, const QString& history);

protected:
    void OnInitialUpdate() override;
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnShowVerb() override;
    void OnHideVerb() override;

private:
    friend class HostCall;
    void buildForm();
    void OnOperationChosen(int index);
    // The control's own switch (to trim after a removal): quiet when asked.
    void SwitchOperation(SHORT operation, bool quiet);
    bool BuildPanel();
    void UpdateCalculateButton();
    QString HeldName(const QString& name) const;

    std::map<QString, std::unique_ptr<CDataSetObj>> m_sets;
    SHORT m_regionType = 0;
    BOOL m_interpolate = FALSE;
    SHORT m_operation = kTrim;
    SHORT m_optimizer = 1800;
    double m_start1 = 300.0, m_start2 = 300.0, m_end1 = 500.0, m_end2 = 500.0;
    SHORT m_xDecimals = 3;
    SHORT m_yDecimals = 3;
    double m_intervalLimit = 0.01;
    BOOL m_enableShift = FALSE;
    BOOL m_shift = FALSE;
    QString m_firstName, m_secondName;
    QString m_selected;
    bool m_eventsAllowed = true;
    bool m_quiet = false;
    SHORT m_nameFormat = 0;

    CSplicerPanel* m_panel = nullptr;
};

} // namespace Splicer

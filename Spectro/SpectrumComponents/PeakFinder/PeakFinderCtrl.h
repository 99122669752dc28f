// CPeakFinderCtrl: the peak finder control. It keeps the host's spectrum data sets by canonical
// name, finds their peaks and valleys, shows the results of one data set in its table above a tab
// strip (one tab per data set) and tells the host through its signals where to put marks on the
// host's graph. Dispatch ids in IPeakFinder.h; Invoke answers them through the dispatch table.
//
// User-interface thread only.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Spectro/SpectrumComponents/PeakFinder/DataSetObj.h"
#include "Spectro/SpectrumComponents/PeakFinder/Detection.h"
#include "Spectro/SpectrumComponents/PeakFinder/IPeakFinder.h"
#include "Spectro/SpectrumComponents/SpectroControl/SpectroControl.h"

#include <QStringList>
#include <QVector>

#include <map>

class CIndexCtrl;

namespace PeakFinder {

class CTblGrid;

class ORVEXA_EXPORT CPeakFinderCtrl : public SpectroControl::CSpectroControl,
                                      private DataSetOwner,
                                      private DetectionHost {
    Q_OBJECT
public:
    CPeakFinderCtrl();
    ~CPeakFinderCtrl() override;

    CLSID GetControlClassID() const override;
    // The type name (string 1).
    void GetSecureObjectName(QString& name) const override;

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    using DispatchTable = TevOcx::DispatchTable<CPeakFinderCtrl>;
    static const DispatchTable& dispatchTable();

    // The data-set operations.
    BOOL RenameData(const char* oldName, const char* newName) override;
    BOOL AddData(const char* name, double* x, double* y, LONG count, LONG photometricMode) override;
    void RemoveAllData() override;
    BOOL RemoveData(const char* name) override;
    BOOL GetDataSetIUnk(const char* name, IUnknown** object) override;
    BOOL SelectData(const char* name) override;
    BOOL FreeDataMemory(const char* name, BOOL free) override;
    BOOL SetDataSetNameFormat(SHORT format) override;
    BOOL SetXDecimalPoints(SHORT places) override;
    BOOL SetYDecimalPoints(SHORT places) override;

    // Dispatch forms (the table's member signatures).
    void DispRemoveAllData() { RemoveAllData(); }
    BOOL DispGetDataSetIUnk(const char* name, IUnknown** object) { return GetDataSetIUnk(name, object); }

    // Properties.
    SHORT GetNumDataSets() { return SHORT(m_sets.size()); }
    void SetNumDataSets(SHORT) { SetModifiedFlag(); }
    double GetPeakThreshold() { return m_rules.properties.threshold; }
    void SetPeakThreshold(double threshold);
    SHORT GetPointsPerPeak() { return m_rules.properties.pointsPerPeak; }
    void SetPointsPerPeak(SHORT points);
    SHORT GetXDecimalPoints() { return m_xDecimals; }
    SHORT GetYDecimalPoints() { return m_yDecimals; }
    void PutXDecimalPoints(SHORT places) { SetXDecimalPoints(places); }
    void PutYDecimalPoints(SHORT places) { SetYDecimalPoints(places); }
    LONG GetPkLabelType() { return m_marks.peakLabelType; }
    LONG GetVlyLabelType() { return m_marks.valleyLabelType; }
    void SetPkLabelType(LONG type) { SetLabelType(true, type); }
    void SetVlyLabelType(LONG type) { SetLabelType(false, type); }
    BOOL GetEnableHistory() { return m_enableHistory; }
    void SetEnableHistory(BOOL on)
    {
        m_enableHistory = on;
        SetModifiedFlag();
    }

    // What the window shows (tests and the host).
    CTblGrid& table() const { return *m_table; }
    CIndexCtrl& indexStrip() const { return *m_index; }
    QString activeDataSet() const { return m_active; }

signals:
    void Print();
    void Properties(IUnknown* control, const QString& title);
    void DataSetSelected(const QString& name);
    void MarkPoint(const QString& name, const QVector<double>& x, const QVector<double>& y, LONG count,
                   const QStringList& labels, SHORT markStyle, const QStringList& keys);
    void UnMarkPoint(const QString& name, LONG count, const QStringList& keys);
    void HistoryChange(const QString& name, const QString& text, LONG one);

protected:
    BOOL CreateDataSet(const char* name) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // DataSetOwner.
    MarkSettings GetMarkSettings() const override { return m_marks; }
    void SetMarkSettings(const MarkSettings& marks) override { m_marks = marks; }
    std::array<LONG, 5> GetColumnWidths() const override { return m_columnWidths; }
    void SetColumnWidths(const std::array<LONG, 5>& widths) override { m_columnWidths = widths; }
    void SetUndoBaselines(const DetectionSettings&) override {}
    void RemoveMarks(CDataSetObj& set) override;
    BOOL ShowDataSet(CDataSetObj& set) override;
    QString MarkKey(bool peak, double x) const override;

    // DetectionHost.
    void UnmarkResults(DataSetDetection& set) override;
    void MarkResults(DataSetDetection& set) override;
    void RefillTable() override;
    void History(HistoryCode code) override;
    void SetModified() override { SetModifiedFlag(); }

    CDataSetObj* find(const QString& name) const;
    CDataSetObj* findByDetection(const DataSetDetection& set) const;
    CDataSetObj* findByOrder(int order) const;
    CDataSetObj* activeSet() const { return find(m_active); }
    CDataSetObj& enter(const QString& name, int order);
    void select(CDataSetObj& set, bool byUser);
    void mark(CDataSetObj& set, bool peaks);
    void unmark(CDataSetObj& set, bool peaks);
    void fillTable(CDataSetObj* set);
    void SetLabelType(bool peaks, LONG type);
    QString number(double value, bool isX) const;
    QString displayName(const QString& name) const;

    std::map<QString, ComPtr<CDataSetObj>> m_sets;
    DetectionRules m_rules{*this};
    MarkSettings m_marks{1, 1, 9, 8};
    std::array<LONG, 5> m_columnWidths{-1, -1, -1, -1, -1};
    QString m_active;
    SHORT m_xDecimals = 1, m_yDecimals = 1, m_nameFormat = 0;
    BOOL m_enableHistory = TRUE;
    bool m_markPeaksDefault = true, m_markValleysDefault = true;
    bool m_selecting = false;
    int m_counter = 0;
    CTblGrid* m_table = nullptr;
    CIndexCtrl* m_index = nullptr;
};

} // namespace PeakFinder

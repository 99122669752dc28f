// The unknown-sample table's own automation members (IUnknownGrid.h) that the table answers
// itself: the automatic-ID stem, the acquisition setting, the factor columns' initial value, the
// instrument-reading switch, blank rows placed by the host, renaming a wavelength column and a
// cell's value for the host. It is the table's automation part (the titled tables' part with the
// framework members the table answers otherwise: the wavelength column list, clearing and what
// follows the Auto Fill switch and the step). The dispatch rows call it; the result columns'
// members are CResultColumns'.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableAutomation.h"

#include <QString>

namespace PhotoTbl {
class CSampleIDColNode;
class CTitledSampleRows;
} // namespace PhotoTbl

namespace UnknownGrid {

class CUnknownGridCtrl;

class CUnknownGridAutomation : public PhotoTbl::CTitledTableAutomation {
public:
    CUnknownGridAutomation(CUnknownGridCtrl& table, const PhotoTbl::TitledTableKind& kind,
                           const QString& caption);

    // The names of the wavelength columns that are not deleted, less those of external data sets
    // (VT_EMPTY without one).
    Platform::Com::Variant GetWLColNames() override;
    // The sample-ID column's repetition count; the list is updated and the table modified.
    void SetRepeatCount(SHORT count);
    // The settings page's bound property: always TRUE; a write tells the page.
    BOOL GetUpdateUnkPage() { return TRUE; }
    void SetUpdateUnkPage(BOOL);
    // Deletes the sample rows; keepBlank keeps a blank that stands in row 1 with its reading.
    void ClearAllData(BOOL keepBlank) override;

    // The stem of the automatic sample IDs: the sample-ID column's, or the stem the last sample
    // row shows (result rows aside) when that differs.
    QString GetDefaultSampleIDName();
    // A new stem (letter case aside) under Auto Fill: the row that showed the old stem and the
    // samples still to be read take it. The next automatic ID starts from it.
    void SetDefaultSampleIDName(const QString& name);
    // Whether a new stem waits for the next automatic ID; StemTaken once one followed it.
    bool StemChanged() const { return m_stemChanged; }
    void StemTaken() { m_stemChanged = false; }

    QString GetDataAcquiredSetting();
    void SetDataAcquiredSetting(const QString&) {}
    // The factor column's initial factor; 1 without a factor column.
    double GetInitialFactorValue();
    void SetInitialFactorValue(double value);
    BOOL HaveCalibrationData();
    LONG SetMeasureMode(SHORT) { return 0; }
    LONG AddBlankColumn(const QString&, BOOL, const QString&) { return 0; }
    LONG AddBlankColParams(const QString&, const QString&, const VARIANT&) { return 0; }
    void TableCoupled(BOOL coupled);
    // The instrument starts or stops reading: the sample IDs it reads into close or open again.
    void SetInstrumentReadingMember(BOOL on);
    // A blank row at the top: an average's name names its blank; a name in use is numbered until
    // it is free (newBlankName then says which).
    LONG AddBlankRow(const QString& blankName, QString* newBlankName);
    // The equations that read the column follow its new name.
    LONG ChangeWLColumnName(const QString& oldName, const QString& newName);
    // A cell's value for the host: a pass/fail column's text, else the number; empty when the
    // column or row is not shown.
    Platform::Com::Variant GetDataInAscii(const QString& sampleId, const QString& column);

protected:
    // The control is modified; the table fires no change of its content and its storage stays.
    void StepValueTaken() override;
    // The control is modified; refilled IDs make the storage dirty too, without a change signal.
    void AutoFillTaken(bool refilled) override;

private:
    // The sample-ID column; without one the member's failure is reported and null answered.
    PhotoTbl::CSampleIDColNode* sampleIds(const char* member) const;
    // Rows from row on that hold no reading take automatic IDs from the stem again.
    void renumberUnreadSampleIds(PhotoTbl::CSampleIDColNode& ids, short from);

    CUnknownGridCtrl& m_table;
    PhotoTbl::CTitledSampleRows& m_rows;
    bool m_stemChanged = false;
};

} // namespace UnknownGrid

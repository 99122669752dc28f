// CMethodPropSheet "Kinetics Method": the kinetics module's method sheet. Its pages are the
// measurement page, the sample preparation page and the file options page, then the driver's;
// its configuration file is "kinetics.cfg" in the container folder, the driver's settings go into
// "InstrumentStream" and the method version is "1.1". The measurement code and the document read
// and steer the method through the accessors.
#pragma once

#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/ModuleFramework/TevBasePropertySheet.h"

namespace Kinetics {

class CFileOptionPPG;
class CIncrementCallback;
class CKineMeasurePPG;
class CSampPrepPPG;

class CMethodPropSheet : public Spectrum::CTEVBasePropertySheet {
    Q_OBJECT
public:
    explicit CMethodPropSheet(const QString& caption, QWidget* parent = nullptr, UINT selectPage = 0);
    // Captioned "Kinetics Method".
    explicit CMethodPropSheet(QWidget* parent = nullptr);

    BOOL CreatePages() override;
    QString GetVersionString() override { return QStringLiteral("1.1"); }
    QString GetInstrumentStreamName() override { return QStringLiteral("InstrumentStream"); }
    QString GetConfigFileName() override { return QStringLiteral("kinetics.cfg"); }

    // Loads a method file into the pages and the instrument; with saveAsDefault the configuration
    // file becomes a copy of it.
    BOOL LoadMethod(const QString& path, BOOL saveAsDefault) { return OpenMethodFile(path, saveAsDefault); }
    // The version a method file was saved with (unchanged when it holds none); FALSE when the file
    // is no compound file.
    static BOOL ReadMethodVersion(const QString& path, QString& version);
    // Whether this sheet reads methods of that version (not newer than its own).
    BOOL IsVersionSupported(const QString& version);

    // Null when the page at its place is another one.
    CKineMeasurePPG* GetMeasurePage() const;
    CSampPrepPPG* GetSampPrepPage() const;
    CFileOptionPPG* GetFileOptionPage() const;

    // In the method's time unit.
    void GetTotalTime(double& value) const;
    void GetCycleTime(double& value) const;
    int GetTimeUnit() const;
    void GetReadingCount(int& value) const;
    // In seconds.
    void GetActivityRegion(double& start, double& end) const;
    BOOL IsRecordEvents() const;
    BOOL IsDelayEnabled() const;
    double GetYAxisUpper() const;
    double GetYAxisLower() const;
    double GetFactor() const;
    double GetCorrectionFactor() const;
    int GetWavelengthType() const;
    double GetWavelength1() const;
    double GetWavelength2() const;
    // (WL1, WL1) for a single wavelength, else the two in ascending order.
    void GetWavelengthSpan(double& low, double& high) const;
    ULONG GetMinCycleMs() const;
    // The cell changer's used cells; 0 without instrument or answer.
    int GetUsedCellCount();
    // Whether the used cells and the light source change wavelength the timing was computed with
    // are still the instrument's.
    BOOL IsTimingCurrent();
    // The instrument's cell timing again, and the timing recomputed in its mode and unit.
    void RecalculateTiming();
    // Auto timing goes to seconds and is recomputed; Manual stays.
    void ResetAutoUnit();
    void SetTimeUnitWarning(BOOL warn);

    BOOL IsAutoIncrement() const;
    BOOL IsSameFileForCells() const;
    void GetFileNameBase(QString& out) const;
    void GetAnalyst(QString& out) const;
    void GetComments(QString& out) const;
    void SetAnalystOverride(const QString& analyst);
    void SetAnalystRequired(BOOL required);
    void SetIncrementCallback(CIncrementCallback* counter);

protected:
    void ShowSheetMessage(UINT id, const QString& detail) override;
};

// The sheet as the document's file commands reach it: method files are written and read as the
// sheet's configuration file is. apply hands a loaded method on to its document (none: the sheet
// serves no document).
class CMethodSheetFiles : public CKineMethodFiles {
public:
    explicit CMethodSheetFiles(CMethodPropSheet& sheet, std::function<BOOL()> apply = {})
        : m_sheet(sheet), m_apply(std::move(apply))
    {
    }
    BOOL SaveMethodFile(const QString& path) override { return m_sheet.SaveConfigFile(path); }
    BOOL ReadMethodVersion(const QString& path, QString& version) override
    {
        return CMethodPropSheet::ReadMethodVersion(path, version);
    }
    QString GetMethodVersion() override { return m_sheet.GetVersionString(); }
    BOOL LoadMethod(const QString& path, BOOL saveAsDefault) override
    {
        return m_sheet.LoadMethod(path, saveAsDefault);
    }
    void RecalculateTiming() override { m_sheet.RecalculateTiming(); }
    BOOL ApplyMethod() override { return m_apply ? m_apply() : TRUE; }

private:
    CMethodPropSheet& m_sheet;
    std::function<BOOL()> m_apply;
};

} // namespace Kinetics

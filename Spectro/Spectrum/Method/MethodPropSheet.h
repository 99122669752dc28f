// CMethodPropSheet "光谱方法": the spectrum module's method sheet. Its pages are the measurement
// page and the sample preparation page; its configuration file is "spectrum.cfg" in the container
// folder, the driver's settings go into "InstrumentStream" and the method version is "1.0". The
// document reads the measurement settings through the typed accessors.
#pragma once

#include "Spectro/ModuleFramework/TevBasePropertySheet.h"

namespace Spectrum {

class CMeasurePageHost;
class CMeasurePPG;

class CMethodPropSheet : public CTEVBasePropertySheet {
    Q_OBJECT
public:
    explicit CMethodPropSheet(const QString& caption, QWidget* parent = nullptr, UINT selectPage = 0);

    BOOL CreatePages() override;
    QString GetVersionString() override { return QStringLiteral("1.0"); }
    QString GetInstrumentStreamName() override { return m_strInstrumentStream; }
    QString GetConfigFileName() override { return QStringLiteral("spectrum.cfg"); }

    // The first module page when it is the measurement page.
    CMeasurePPG* GetMeasurePage() const;
    void SetDocument(CMeasurePageHost* document);
    void GetScanRange(double* start, double* end);
    void SetScanRange(double start, double end);
    void GetSamplingIntervalIndex(int* index);
    void GetSamplingInterval(double* value);
    void GetScanSpeedIndex(int* index);
    void GetScanMode(int* mode);
    void GetRepeatCount(int* count);
    void GetTimeInterval(int* seconds);
    void GetFileName(QString* name);
    void GetReportFileName(QString* name);
    QString GetAnalyst();
    QString GetComment();
    // Series with a missing data folder, and automatic printing with a missing report file, are
    // each shown (folder first); FALSE then. Nothing is changed.
    BOOL ValidateMethodPaths();

private:
    const QString m_strInstrumentStream = QStringLiteral("InstrumentStream");
};

} // namespace Spectrum

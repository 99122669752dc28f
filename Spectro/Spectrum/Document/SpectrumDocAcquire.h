// Storing a finished scan of the spectrum document: the curve the scan graph collected becomes a
// data set of a file (single scans, automatic and repeated series, each with its names), shown in
// every view, saved at once under GLP, and what the instrument does after it (back to the start
// wavelength, the sipper). A part the document CSpectrumDoc holds (SpectrumDoc.h), which it reaches through
// the document it is given.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/MemoryStorage.h"
#include <QString>
#include <memory>

namespace Spectrum {

class CSpectrumDoc;

class ORVEXA_EXPORT CScanStore {
public:
    explicit CScanStore(CSpectrumDoc& document) : m_doc(document) {}
    ~CScanStore() = default;
    CScanStore(const CScanStore&) = delete;
    CScanStore& operator=(const CScanStore&) = delete;

    int StoreScanData(QString& fileName);
    int StoreAutoScanData(int scanNumber, QString& fileName);
    int StoreRepeatScanData(int scanNumber, QString& fileName);
    BOOL AddDataSetToViews(const QString& file, const QString& storage, const QString& curve,
                           std::unique_ptr<CMemoryStorage> method, const QString& analyst,
                           const QString& comment, const QString& dataSet);
    // Page folder, base, "_", series start time, extension; the name the user gave the series in
    // place of a loaded file's, while the series lasts.
    QString MakeSeriesFileName() const;
    // The base (set to the time now when empty), plus "_Cell%d" with a cell changer.
    QString MakeSeriesStorageName(QString& base) const;
    void ReturnToStartWavelength();
    void AdvanceSipperAfterScan();
    void RedrawGraphPanes();
    // Saves a file of the document at once (GLP) and hands it to the LIMS program.
    BOOL SaveScanFile(const QString& file, const char* caller);
    // The instrument's start key started a sipper sequence that advances after the scan.
    void SetStartKeyPending(BOOL pending) { m_bStartKeyPending = pending; }

public:
    CSpectrum* scanGraph() const;
    long scanPointCount(const QString& curve) const;
    void dropScanCurve(const QString& curve);
    std::unique_ptr<CMemoryStorage> methodSnapshot(const QString& curve);
    int storeCurve(QString& fileName, const QString& storage, const QString& curve, const QString& analyst,
                   const QString& comment, const QString& dataSet, BOOL createStorage);
    void seriesAnalyst(QString& analyst, QString& comment) const;

private:
    CSpectrumDoc& m_doc;
    BOOL m_bStartKeyPending = FALSE;
};

} // namespace Spectrum

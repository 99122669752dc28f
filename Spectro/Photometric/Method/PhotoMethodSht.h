// CPhotoMethodSht "Photometric Method": the sheet in which the user edits the photometric method,
// and the owner of that method (CMethodsData), which the document stores in and loads from the
// "Method" storage of its files. The document keeps one sheet for its life and shows it modally,
// as an ordinary sheet or, while the method has no wavelength yet, as a wizard; the importer of
// standards makes a second one only to read a standards file's method.
//
// The sheet holds eight method pages in a fixed order (PagePlace) and, behind them, the pages that
// the connected instrument's driver offers (group 0 its instrument page, group 1 its accessory
// page); the driver owns those. The table controls reach the pages through the document's
// wrappers; the document itself through CPhotoMethodHost.
#pragma once

#include "Spectro/ModuleFramework/BasePropSheet.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Photometric/Method/AcqParamsPage.h"
#include "Spectro/Photometric/Method/CommentsPropPage.h"
#include "Spectro/Photometric/Method/CurvePropPage.h"
#include "Spectro/Photometric/Method/EquPropPage.h"
#include "Spectro/Photometric/Method/FactorsDlg.h"
#include "Spectro/Photometric/Method/FileNameDialogs.h"
#include "Spectro/Photometric/Method/MethodPropPage.h"
#include "Spectro/Photometric/Method/MethodsData.h"
#include "Spectro/Photometric/Method/PassFailPropPage.h"
#include "Spectro/Photometric/Method/WLPropPage.h"

#include <array>
#include <memory>
#include <vector>

namespace Spectrum {
class CInstrument;
}

namespace Photometric {

class CPhotoMethodHost;

class CPhotoMethodSht : public Spectrum::CBasePropSheet {
    Q_OBJECT
public:
    // The method pages' places, in the sheet's order.
    enum PagePlace : int {
        PageWavelengths = 0,
        PageCalibration,
        PageStandardsParams,
        PageSamplesParams,
        PageFile, // the wizard's data-file page
        PageEquations,
        PagePassFail,
        PageSummary,
        MethodPageCount,
    };
    // The driver's page groups.
    enum : int { InstrumentPages = 0, AccessoryPages = 1, PageGroupCount = 2 };

    // creationValue: 1 for the document's sheet, 0 for the importer's (handed to every method
    // record the sheet makes).
    CPhotoMethodSht(UINT captionId, int creationValue, QWidget* parent = nullptr);
    ~CPhotoMethodSht() override;

    void SetDocument(CPhotoMethodHost* host) { m_pHost = host; }
    CPhotoMethodHost* document() const { return m_pHost; }
    // The driver's pages of the instrument in place of the previous ones (none for null).
    void SetInstrument(Spectrum::CInstrument* instrument);
    Spectrum::CInstrument* instrument() const { return m_pInstrument; }
    void SetTableControls(CStandardGrid* standard, CUnknownGrid* sample, CSepGrid* sep);
    // The instrument's wavelength range, for the wavelength page's inputs.
    void SetWavelengthPageValues(double lower, double upper);
    // locked: the side's tables hold readings; side 0 standards, 1 samples.
    void SetModeFlags(int locked, int side);

    // Only a method text control is taken (and given the sheet); anything else, null included,
    // leaves the control attached before.
    BOOL AttachMethodControl(QWidget* control);

    HRESULT SaveMethod(IStorage* storage);
    void SetUnlockOnLoad(int value);
    // A fresh method (standards-only mode kept) read from the storage; the read's result as it
    // came. On success the method's lock and common setting apply.
    HRESULT LoadMethod(IStorage* storage);
    int IsMethodModified();
    void ClearMethodModified();

    CMethodsData& Method() const { return *m_pMethod; }
    CCalibrationData& GetCalibrationData() const { return m_pMethod->Calibration(); }
    CWLData& GetWavelengthList() const { return m_pMethod->Wavelengths(); }
    int GetCalibrationType() const { return m_pMethod->GetCalibrationType(); }
    int GetCalibrationCurveValue() const { return m_pMethod->GetCalibrationFormula(); }
    void SetCalibrationType(int type);
    bool HasWavelengths() const { return m_pMethod->HasWavelengths(); }
    // The wavelength page's entries and acquisition modes into the tables.
    void ApplyWavelengthsToTables();
    void MarkMeasurementParamsModified(int side);
    void SetCommonSetting(int value);
    // With a single wavelength entry and a method that reads from the instrument, the instrument
    // goes to that wavelength (not while a table holds readings, unless forced).
    void MoveToSingleWavelength(bool force);
    int GetUsedCellCount();
    // Exact comparison with the names the standard, sample and SEP tables report.
    bool IsColumnNameInTables(const QString& name);
    bool IsStandardsSideActive();
    bool SampleTableHasData();
    bool StandardTablesHaveData();

    // Wizard support.
    void SetWizardStyle();
    void ClearWizardStyle();
    bool HasFilePage() const { return m_bHasFilePage; }
    void RemoveFilePage();
    void SetPageTitles();
    // What the wizard's data-file page took at Finish: the new file's name, title, analyst,
    // comments and whether replacing an existing file was agreed; and its kind (0 photometric
    // file, 2 sample file, -1 before a name was taken).
    void GetFileWizardSettings(QString& fileName, QString& title, QString& analyst, QString& comments,
                               int& overwriteConfirmed) const;
    int GetFileWizardOption() const { return m_filePage.FileKind(); }
    CWizFilePpg& FilePage() { return m_filePage; }

    // Older-file conversion. Told that the document's data came from a file of the earlier
    // package: a wizard the sheet showed ends, the method is the file's now.
    void SetDataFromOlderFile(bool fromOlderFile);
    bool IsDataFromOlderFile() const { return m_bDataFromOlderFile; }
    // The pages take the sheet's state again (their titles).
    void RefreshPages() { SetPageTitles(); }
    void AddWavelengthEntry(const QString& name, int kind, double wavelength, double end, int rangeType);
    void NotifyItemAdded(const QString& name, int count);
    // New calibration settings through the calibration page, which makes them the method's.
    void UpdateCalibration(const CCalibrationData& settings)
    {
        m_calibrationPage.SetCalibration(settings, this);
    }

    CWLPropPage& WavelengthPage() { return m_wlPage; }
    CCurvePropPage& CalibrationPage() { return m_calibrationPage; }
    CEquPropPage& EquationsPage() { return m_equationsPage; }
    CPassFailPropPage& PassFailPage() { return m_passFailPage; }
    CCommentsPropPage& SummaryPage() { return m_summaryPage; }
    // The factors dialog the pages open.
    CFactorsDlg& FactorsDialog() { return m_factorsDlg; }
    CMethodPropPage* MethodPage(PagePlace place) const { return m_pages[size_t(place)]; }
    QList<CPropertyPage*> driverPages(int group) const;
    // Whether the driver's pages are editable now: every table control is there and none holds
    // readings.
    bool InstrumentPagesEditable();

    void setVisible(bool visible) override;

    BYTE m_bWizard = 0;
    bool m_bDataFromOlderFile = false;
    int m_nLocked = 0;
    int m_nFileFormatVersion = kCurrentFileFormatVersion; // of the file about to be loaded
    int m_nGLP = 0;
    bool m_bSkipCalibrationValidation = false; // the calibration page's; nothing sets it

protected:
    BOOL OnInitDialog() override;

private:
    struct DriverPage {
        ComPtr<IUnknown> object; // the driver's page object, which owns the widget
        CPropertyPage* page = nullptr;
    };
    void AttachMethodToPages();
    void RemoveDriverPages();
    void setDriverPagesEditable(int group, bool editable);

    int m_nCreationValue;
    std::unique_ptr<CMethodsData> m_pMethod;
    CPhotoMethodHost* m_pHost = nullptr;
    Spectrum::CInstrument* m_pInstrument = nullptr;
    CStandardGrid* m_pStandardGrid = nullptr;
    CUnknownGrid* m_pSampleGrid = nullptr;
    CSepGrid* m_pSepGrid = nullptr;
    bool m_bHasFilePage = true;
    bool m_bShownBefore = false;

    CWLPropPage m_wlPage;
    CCurvePropPage m_calibrationPage;
    CAcqParamsPPG m_standardsParamsPage;
    CAcqParamsPpgUnk m_samplesParamsPage;
    CPassFailPropPage m_passFailPage;
    CWizFilePpg m_filePage;
    CEquPropPage m_equationsPage;
    CCommentsPropPage m_summaryPage;
    CFactorsDlg m_factorsDlg{this};
    std::array<CMethodPropPage*, MethodPageCount> m_pages{};
    std::array<std::vector<DriverPage>, PageGroupCount> m_driverPages;
};

} // namespace Photometric

// CPhotoManipSheet "Manipulation": the data manipulation sheet of the photometric document, one
// page per kind of calculated sample-table column (arithmetic, transforms, data-set calculation),
// and the owner of the settings (CManipData) that the document stores in the "Manipulation" storage
// of its files. Every change on a page acts at once on the settings and the sample table; the
// sheet closes with its one "Close" button and undoes nothing.
//
// The document hands it the sample table, the method's wavelength list (whose names become the
// source columns), its instrument (whose photometric mode decides the transforms' operators), its
// GLP setting and whether the sample table holds readings; then runs it modally.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Spectro/Photometric/Method/ArithPropPage.h"
#include "Spectro/Photometric/Method/DataCalcPropPage.h"
#include "Spectro/Photometric/Method/ManipData.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/Method/ManipulationPropPage.h"
#include "Spectro/Photometric/Method/TransfmPropPage.h"

#include <array>
#include <memory>

namespace Spectrum {
class CInstrument;
}

namespace Photometric {

class CPhotoManipSheet : public CCSHelpPSheet {
    Q_OBJECT
public:
    // The pages' places.
    enum PagePlace : int { PageArithmetic = 0, PageTransforms, PageDataCalculation, PageCount };

    // creationValue: kept and handed to every settings object the sheet makes (the document
    // passes 1).
    CPhotoManipSheet(UINT captionId, int creationValue, QWidget* parent = nullptr);
    ~CPhotoManipSheet() override;

    // The sample table for the sheet and its pages.
    void SetTableControl(CUnknownGrid* table);
    // The document's data-set name (its file), for the data-set calculation page.
    void SetDataSetName(const QString& name);
    const QString& dataSetName() const { return m_strDataSetName; }
    // The method's wavelength list (not owned); the pages are refreshed.
    void SetWavelengthData(CWLData* wavelengths);
    // The wavelength list's names as the kinds' source columns; their number.
    int UpdateSourceColumns(QWidget* window = nullptr);
    void SetInstrument(Spectrum::CInstrument* instrument);
    // Hands every page its kind, the settings' column names and the wavelength list.
    void RefreshPages();

    HRESULT SaveToStorage(IStorage* manipulation);
    // Fresh settings (the skip flag of the previous ones kept) read from the storage; the history
    // is collected after a read that did not fail. The read's result.
    HRESULT LoadFromStorage(IStorage* manipulation);

    CManipData& Data() const { return *m_pData; }
    CArithPropPage& ArithmeticPage() { return m_arithmeticPage; }
    CTransfmPropPage& TransformsPage() { return m_transformsPage; }
    CDataCalcPropPage& DataCalculationPage() { return m_dataCalculationPage; }
    CManipulationPropPage* Page(PagePlace place) const { return m_pages[size_t(place)]; }

    int m_bHasData = 0; // the sample table holds readings (set by the document before a showing)

protected:
    BOOL OnInitDialog() override;

private:
    int m_nCreationValue;
    std::unique_ptr<CManipData> m_pData;
    CWLData* m_pWLData = nullptr;
    CUnknownGrid* m_pSampleGrid = nullptr;
    QString m_strDataSetName;

    CArithPropPage m_arithmeticPage;
    CTransfmPropPage m_transformsPage;
    CDataCalcPropPage m_dataCalculationPage;
    std::array<CManipulationPropPage*, PageCount> m_pages{};
};

} // namespace Photometric

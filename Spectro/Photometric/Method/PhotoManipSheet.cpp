/*
 * Holds the manipulation settings in one object and lets three pages work on it through plain
 * pointers. The constructor makes the settings and adds the pages; a load replaces the object, so
 * RefreshPages must follow at once to give the pages the new addresses. The sample table,
 * wavelength list and instrument come from outside through setters, which pass them on to the
 * pages concerned.
 */
#include "Spectro/Photometric/Method/PhotoManipSheet.h"

#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QPushButton>

namespace Photometric {

namespace {

// The base class needs the caption before the constructor's body runs, so the resource scope has
// to live in a function of its own.
QString manipCaption(UINT captionId)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    return manipString(captionId);
}

} // namespace

CPhotoManipSheet::CPhotoManipSheet(UINT captionId, int creationValue, QWidget* parent)
    : CCSHelpPSheet(manipCaption(captionId), parent), m_nCreationValue(creationValue),
      m_pData(std::make_unique<CManipData>(creationValue))
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    // The order must match PagePlace, because Page() uses that value as an index.
    m_pages = {&m_arithmeticPage, &m_transformsPage, &m_dataCalculationPage};
    for (CManipulationPropPage* page : m_pages) {
        AddPage(page);
        page->SetSheet(this);
    }
    RefreshPages();
}

CPhotoManipSheet::~CPhotoManipSheet() = default;

void CPhotoManipSheet::SetTableControl(CUnknownGrid* table)
{
    m_pSampleGrid = table;
    for (CManipulationPropPage* page : m_pages)
        page->SetTable(table);
}

void CPhotoManipSheet::SetDataSetName(const QString& name)
{
    m_strDataSetName = name;
    m_dataCalculationPage.SetDocumentPath(name);
}

void CPhotoManipSheet::SetWavelengthData(CWLData* wavelengths)
{
    m_pWLData = wavelengths;
    RefreshPages();
}

int CPhotoManipSheet::UpdateSourceColumns(QWidget*)
{
    return m_pData->SetSourceColumns(m_pWLData);
}

void CPhotoManipSheet::SetInstrument(Spectrum::CInstrument* instrument)
{
    m_transformsPage.SetInstrument(instrument);
}

void CPhotoManipSheet::RefreshPages()
{
    m_arithmeticPage.SetData(m_pData->Arithmetic(), m_pData->ColumnNames.get(), m_pWLData);
    m_transformsPage.SetData(&m_pData->Transforms(), m_pData->ColumnNames.get(), m_pWLData);
    m_dataCalculationPage.SetData(m_pData->DataCalculation(), m_pData->ColumnNames.get(), m_pWLData);
}

HRESULT CPhotoManipSheet::SaveToStorage(IStorage* manipulation)
{
    return m_pData->WriteToStorage(manipulation);
}

HRESULT CPhotoManipSheet::LoadFromStorage(IStorage* manipulation)
{
    const unsigned char skip = m_pData->SkipDataSetCalculation;
    // The assignment destroys the old settings, leaving the pages with pointers to freed memory
    // until RefreshPages runs. If the read fails, the old settings are not restored.
    m_pData = std::make_unique<CManipData>(m_nCreationValue);
    m_pData->SkipDataSetCalculation = skip;
    RefreshPages();
    const HRESULT hr = m_pData->ReadFromStorage(manipulation);
    if (SUCCEEDED(hr))
        m_pData->CollectHistory();
    return hr;
}

BOOL CPhotoManipSheet::OnInitDialog()
{
    CCSHelpPSheet::OnInitDialog();
    Platform::Resources::ResourceScope scope(moduleResources());
    SetTitle(manipString(IDS_MANIP_SHEET_TITLE));
    // One button, "Close", where Cancel stood.
    QPushButton* ok = button(PSBTN_OK);
    QPushButton* cancel = button(PSBTN_CANCEL);
    if (ok && cancel) {
        ok->setText(manipString(IDS_SHEET_CLOSE));
        ok->setDefault(true);
        cancel->hide();
    }
    return TRUE;
}

} // namespace Photometric

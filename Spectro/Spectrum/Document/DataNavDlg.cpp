#include "Spectro/Spectrum/Document/DataNavDlg.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Spectrum/Document/DocumentHelpers.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

namespace Spectrum {

CDataNavDlg::CDataNavDlg(CSpectrumDoc* document, int mode, QWidget* parent)
    : CDataNavDlgBase(IDD, IDC_DATA_TREE, mode,
                      {CLSID_SpectrumModule, QStringLiteral("SaveAsDataNav"), kPlacementSides}, parent),
      m_pDocument(document)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(spectrumString(IDS_DATA_NAV_TITLE));
}

CDataNavDlg::~CDataNavDlg() = default;

BOOL CDataNavDlg::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    return CDataNavDlgBase::OnInitDialog();
}

BOOL CDataNavDlg::UseShortFilenames()
{
    return m_pDocument ? m_pDocument->GetMemoryManager().Reserved() : FALSE;
}

HRESULT CDataNavDlg::CreateEnumerator(IUnknown** out)
{
    *out = nullptr;
    if (!m_pDocument)
        return E_FAIL;
    ITevEnumDatasets* records = nullptr;
    if (m_pDocument->GetMemoryManager().CreateDataSetEnumerator(&records) != S_OK || !records)
        return E_FAIL;
    *out = records;
    return S_OK;
}

} // namespace Spectrum

/*
 * Gives the base navigation dialog a spectrum document's memory to show. memorySource packs two
 * callbacks, one telling whether memory is reserved and one making a data set enumerator, and the
 * constructor hands them to the base with the tree id, the mode and the placement key.
 */
#include "Spectro/Spectrum/Document/DataNavDlg.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Spectrum/Document/DocumentHelpers.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

namespace Spectrum {

namespace {

// The document's memory; no document leaves the tree empty.
DataNavSource memorySource(CSpectrumDoc* document)
{
    if (!document)
        return {};
    // Both callbacks capture the bare document pointer, so the document must outlive the dialog
    // that holds them.
    return {[document] { return document->GetMemoryManager().Reserved(); },
            [document](IUnknown** out) -> HRESULT {
                *out = nullptr;
                ITevEnumDatasets* records = nullptr;
                // S_OK with a null enumerator counts as failure too, so a caller that sees S_OK
                // has a usable pointer in out.
                if (document->GetMemoryManager().CreateDataSetEnumerator(&records) != S_OK || !records)
                    return E_FAIL;
                *out = records;
                return S_OK;
            }};
}

} // namespace

CDataNavDlg::CDataNavDlg(CSpectrumDoc* document, int mode, QWidget* parent)
    : CDataNavDlgBase(IDD, IDC_DATA_TREE, mode,
                      {CLSID_SpectrumModule, QStringLiteral("SaveAsDataNav"), kPlacementSides},
                      memorySource(document), parent)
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

} // namespace Spectrum

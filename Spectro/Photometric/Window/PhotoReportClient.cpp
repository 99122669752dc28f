// The module object as the report generator's client: report objects get copies of the current
// document's tables, curves and method text, or its summary and history, and the "Active Data
// File" field gets the document's file name.
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/ModuleFramework/ProgressScope.h"
#include "Spectro/Photometric/Controls/ControlState.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/PhotoDocReports.h"
#include "Spectro/Photometric/Files/FileNames.h"
#include "Spectro/Photometric/Method/LinksSheet.h"
#include "Spectro/Photometric/Method/PhotoFileDialogs.h"
#include "Spectro/Photometric/Method/ReportObjects.h"
#include "Spectro/Photometric/Method/ReportStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/Window/PhotometricModule.h"
#include "Spectro/Photometric/Window/WindowStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WaitCursor.h"

namespace Photometric {

// The file dialogs' texts (their table also names dialog items that clash with the document's).
QString fileDialogString(UINT id);

namespace {

using Spectrum::CTEVManageState;

constexpr UINT kAlreadyOpened = 22672; // "This file is already opened. Please select another file."

// Whether the document's five display controls and its method text are all there.
bool hasAllControls(const CPhotoDoc& doc)
{
    return doc.GetStandardGrid() && doc.GetCurve() && doc.GetSampleGrid() && doc.GetSampleGraph() &&
           doc.GetSepGrid() && doc.GetMethodControl();
}

// The object gets the state of the document's control of its own class.
template <class Control> BOOL copyFromControl(Control* control, IUnknown* object, const CLSID& objectClass)
{
    IUnknown* source = control ? control->GetControlUnknown() : nullptr;
    CLSID sourceClass{};
    if (!source || !GetControlClassId(source, sourceClass) || sourceClass != objectClass)
        return FALSE;
    return CopyControlData(source, object);
}

bool isFirstLink(const VARIANT* links)
{
    return links && Platform::Com::ReadBstrVector(links).value(0) == reportString(IDS_REPORT_FIRST_LINK);
}

} // namespace

HRESULT CPhotometricModule::LinkObject(IUnknown** objectRef, VARIANT* links, VARIANT*)
{
    CTEVManageState state(moduleResources());
    CPhotoDoc* doc = document();
    IUnknown* object = objectRef ? *objectRef : nullptr;
    if (!doc || !object)
        return S_FALSE;
    // One link: two steps, the first taken.
    Spectrum::ProgressScope meter(windowString(IDS_REPORT_PROCESSING), 2,
                                  Spectrum::ProgressScope::Counting::Steps);
    PhotoTbl::CWaitCursor wait;
    // The document's file name; empty while it is untitled.
    const QString fileName = Files(*doc).GetSaveName(FALSE);
    BOOL filled = FALSE;
    const Platform::Com::Variant noLinks;
    CLSID clsid{};
    if (hasAllControls(*doc) && GetControlClassId(object, clsid)) {
        meter.step();
        const auto is = [&clsid](int type) { return clsid == CReportObjectList::GetObjectClassId(type); };
        if (is(MethodTextObject))
            filled = !fileName.isEmpty() && copyFromControl(doc->GetMethodControl(), object, clsid);
        else if (is(StandardTableObject))
            filled = copyFromControl(doc->GetStandardGrid(), object, clsid);
        else if (is(SampleTableObject))
            filled = copyFromControl(doc->GetSampleGrid(), object, clsid);
        else if (is(GraphObject))
            filled =
                copyFromControl(isFirstLink(links) ? doc->GetCurve() : doc->GetSampleGraph(), object, clsid);
        else if (is(SepTableObject))
            filled = copyFromControl(doc->GetSepGrid(), object, clsid);
        else if (is(SummaryObject))
            filled = !fileName.isEmpty() && CPhotoDocReports(*doc).FillSummaryObject(object);
        else if (is(HistoryObject))
            filled = CPhotoDocReports(*doc).FillHistoryObject(
                object, links ? *links : static_cast<const VARIANT&>(noLinks));
    }
    meter.step();
    m_strLinkedFileName = filled ? fileName : QString();
    return filled ? S_OK : S_FALSE;
}

HRESULT CPhotometricModule::LoadLinkFromFile(IUnknown** report)
{
    CTEVManageState state(moduleResources());
    CPhotoDoc* doc = document();
    IUnknown* object = report ? *report : nullptr;
    if (!doc || !object)
        return E_FAIL;
    QString path;
    if (Files(*doc).BrowseForFile(QString(), path,
                                  FilterPhotometric | FilterStandard | FilterSample | FilterMethod) != 1)
        return E_FAIL;
    // The document's own file is open here already: the same file by any spelling of its path,
    // but a name that differs only in case is another file.
    if (doc->HasName() && IsSameFile(path, doc->GetPathName())) {
        TevUtil::Message message;
        message.text = fileDialogString(kAlreadyOpened);
        message.id = kAlreadyOpened;
        TevUtil::messageService().show(message);
        return E_FAIL;
    }
    // Nothing loaded (no graph chosen, no such part in the file) is no success: the report
    // generator would otherwise take the object as linked to the file.
    const int loaded = CPhotoDocReports(*doc).LoadLinkedObject(path, object, FALSE);
    if (loaded < 0)
        return HRESULT(loaded);
    return loaded == 0 ? S_OK : E_FAIL;
}

HRESULT CPhotometricModule::GetFieldText(LONG, const char* name, QString* text)
{
    if (!text)
        return E_POINTER;
    CTEVManageState state(moduleResources());
    CPhotoDoc* doc = document();
    const bool activeDataFile = name && QString::fromUtf8(name) == reportString(IDS_REPORT_TEXT_FIELD);
    *text = doc && activeDataFile ? Files(*doc).GetSaveName(TRUE) : QString();
    return S_OK;
}

HRESULT CPhotometricModule::ResolveLinks(void*)
{
    CTEVManageState state(moduleResources());
    CPhotoDoc* doc = document();
    if (!doc)
        return S_OK;
    m_strLinkedFileName = Files(*doc).GetSaveName(FALSE);
    Photometric::ResolveLinks sheet(IDS_VIEW_LINKS, frame());
    sheet.Page().SetDataSet(m_strLinkedFileName);
    if (m_resolveLinksRunner)
        m_resolveLinksRunner(sheet);
    else
        sheet.DoModal();
    return S_OK;
}

HRESULT CPhotometricModule::InitObject(IUnknown**)
{
    return S_OK;
}

HRESULT CPhotometricModule::ReleaseObject(IUnknown**)
{
    return S_OK;
}

HRESULT CPhotometricModule::RefreshObject(IUnknown** objectRef, VARIANT*)
{
    CTEVManageState state(moduleResources());
    CPhotoDoc* doc = document();
    IUnknown* object = objectRef ? *objectRef : nullptr;
    CLSID clsid{};
    if (!doc || !hasAllControls(*doc) || !GetControlClassId(object, clsid))
        return E_FAIL;
    return Files(*doc).SaveInPlace() ? S_OK : E_FAIL;
}

HRESULT CPhotometricModule::GetLinkDescription(const CLSID*, VARIANT* links)
{
    if (!links)
        return E_POINTER;
    CTEVManageState state(moduleResources());
    return Platform::Com::PutBstrVector(links, {QStringLiteral("%1 1").arg(reportString(IDS_REPORT_LINK))});
}

} // namespace Photometric

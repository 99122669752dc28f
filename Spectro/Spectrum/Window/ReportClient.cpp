// The module object as the report generator's client: report objects (graphs, legends, data
// lists, analysis panes, method, history and summary texts) get the registered document's data
// by their link keys.
#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUI/DocView.h"
#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/WaitCursor.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVMethodText.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/MemoryStorage.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/ProgressScope.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/LoadFromFile.h"
#include "Spectro/Spectrum/Document/OpenStrings.h"
#include "Spectro/Spectrum/Files/LoadFromFileDlg.h"
#include "Spectro/Spectrum/SpectrumStrings.h"
#include "Spectro/Spectrum/Window/ReportClientStrings.h"
#include "Spectro/Spectrum/Window/ResolveLinks.h"
#include "Spectro/Spectrum/Window/SpectrumModule.h"
#include "Spectro/Spectrum/Window/WindowShared.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>

namespace Spectrum {

namespace {

// Row limit that InitObject sets on a data list placed in a report.
constexpr LONG kDataListRowLimit = 1000;

// The class of a report object: its control's class id. An object that is none of the suite's
// controls matches no class.
bool reportObjectClass(IUnknown* object, CLSID* clsid)
{
    // The class id is written only on success, so callers start with an empty one and test the
    // result before comparing.
    TevOcx::CTevOleControl* control = object ? TevOcx::CTevOleControl::FromUnknown(object) : nullptr;
    if (!control)
        return false;
    *clsid = control->GetControlClassID();
    return true;
}

// A dispatch call on an object; the call's result.
HRESULT dispatch(IUnknown* object, DISPID member, WORD flags, std::initializer_list<const VARIANT*> args,
                 VARIANT* result)
{
    // Arguments are given in the order of the method's parameters. The local pointer keeps the
    // interface alive for the length of the call.
    ComPtr<IDispatch> disp;
    if (!object || FAILED(object->QueryInterface(IDispatch::iid, disp.putVoid())) || !disp)
        return E_NOINTERFACE;
    // IDispatch expects the last argument first. For a title and a table, the title goes to index
    // 1 and the table to index 0. The entries are plain copies that own nothing, so the caller
    // still has to clear its variants.
    std::vector<VARIANT> reversed(args.size());
    size_t i = args.size();
    for (const VARIANT* a : args)
        reversed[--i] = *a;
    DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
    DISPID named = DISPID_PROPERTYPUT;
    // Automation requires the value of a property put to be passed as a named argument with this
    // special id.
    if (flags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    return disp->Invoke(member, flags, &params, result);
}

// The default serves twice, as the starting value and as the fallback for a missing entry.
DWORD settingsValue(const QString& name, DWORD defaultValue)
{
    const CTEVModuleRegKey key(CLSID_SpectrumModule);
    int value = int(defaultValue);
    key.GetRegistryInt(kSettings, name, value, int(defaultValue));
    return DWORD(value);
}

// The copy flag counts only as VT_BOOL holding exactly 1.
bool copyFlagSet(const VARIANT* copy)
{
    return copy && copy->vt == VT_BOOL && copy->boolVal == 1;
}

// The source's state for a data set into the destination, through a compound file in memory.
BOOL copyDataSetObject(IUnknown* source, IUnknown* destination)
{
    if (!source || !destination)
        return FALSE;
    // The stream in memory lives just for this call. Restore is tried only after Store succeeded,
    // so a failed save does not touch the destination.
    CMemoryStorage state;
    return state.Store(source, FALSE, FALSE) && state.Restore(destination, FALSE, FALSE);
}

} // namespace

// The outputs are reset before the document is tested, so a caller finds an empty list and the
// overlay kind when there is no document. byKey is TRUE for report objects and FALSE for field
// texts, which give the link as display text.
BOOL CSpectrumModule::resolveLink(const QString& link, QStringList& names, int* kind, BOOL byKey) const
{
    names.clear();
    *kind = LinkKindOverlay;
    if (!document())
        return FALSE;
    return document()->GetReportLinks().ResolveLink(link, names, kind, byKey);
}

// Connects a report object with the data behind its links, in one of three ways chosen by the
// object's class: text controls take the first name of the first link, a legend takes all links,
// and anything else gets its data sets through IOcxData. Failure is reported as S_FALSE, which
// counts as success for SUCCEEDED, so a caller must compare with S_OK.
HRESULT CSpectrumModule::LinkObject(IUnknown** objectRef, VARIANT* linkList, VARIANT* copy)
{
    QStringList links;
    if (!linkList || !SafeArrayToStringArray(*linkList, links))
        return S_FALSE;
    IUnknown* object = objectRef ? *objectRef : nullptr;
    // A null argument means no copy: the data is then added without the pane's state or decimal
    // places.
    const bool copyState = copyFlagSet(copy);

    TevUtil::CWaitCursor wait;
    // One link: two steps, the first taken; then a step for each name.
    ProgressScope progress(spectrumString(IDS_REPORT_PROCESSING), 2, ProgressScope::Counting::Steps);
    CLSID clsid{};
    const bool hasClass = reportObjectClass(object, &clsid);
    BOOL result = TRUE;

    QStringList names;
    int kind = 0;
    const QString first = links.value(0);
    // A text control whose first link does not resolve falls through to the last branch, where a
    // link that fails to resolve sets the result to FALSE.
    if (hasClass && resolveLink(first, names, &kind, TRUE) &&
        (clsid == CLSID_MethodTextControl || clsid == CLSID_HistoryControl ||
         clsid == CLSID_SummaryControl)) {
        // Method, history and summary show the link's own data set.
        if (clsid == CLSID_MethodTextControl)
            result = LinkMethod(object, names.value(0));
        else if (clsid == CLSID_HistoryControl)
            result = LinkHistory(object, names.value(0));
        else
            result = LinkSummary(object, names.value(0));
    } else if (hasClass && clsid == CLSID_LegendControl) {
        result = LinkLegend(object, links);
    } else {
        // A missing interface is noticed per name below, after the look-up in memory, and counts
        // as a failure there.
        ComPtr<IOcxData> data;
        if (object)
            object->QueryInterface(IOcxData::iid, data.putVoid());
        // No window messages are let through here: a report object must not change under the
        // walk, and the meter repaints on its own.
        for (const QString& link : links) {
            // A failure ends the walk at the next link, not at the next name. If the second of
            // three names cannot be added, the third is still tried.
            if (!result)
                break;
            if (!resolveLink(link, names, &kind, TRUE)) {
                result = FALSE;
                continue;
            }
            // The meter starts over for each link with as many steps as the link has names.
            progress.restart(LONG(names.size()), spectrumString(IDS_REPORT_PROCESSING));
            for (const QString& name : names) {
                progress.step();
                // Splits the full name into file, storage and data set, the three keys that the
                // memory manager looks up by.
                const TevUtil::CDatasetName parts(name);
                // The arrays come from the memory manager and are passed straight on; nothing here
                // copies or frees them.
                double* x = nullptr;
                double* y = nullptr;
                long count = 0, mode = 0;
                if (!document() ||
                    !document()->GetMemoryManager().GetDataSet(parts.GetFilename(), parts.GetStorage(),
                                                               parts.GetDataset(), &x, &y, &count, &mode)) {
                    // A name that memory does not hold fails without the object being called.
                    result = FALSE;
                    continue;
                }
                if (!data) {
                    result = FALSE;
                    continue;
                }
                // Kept in a variable because the calls below use its bytes, up to three times.
                const QByteArray utf8 = name.toUtf8();
                HRESULT added = data->AddData(utf8.constData(), x, y, count, mode);
                // An object read from a report, or its print clone, holds the data set as it was
                // saved and refuses the name: it takes the current data instead.
                if (added == E_NOTIMPL && SUCCEEDED(data->RemoveData(utf8.constData())))
                    added = data->AddData(utf8.constData(), x, y, count, mode);
                if (FAILED(added)) {
                    result = FALSE;
                    continue;
                }
                if (!copyState)
                    continue;
                result = CopyPaneState(name, object, kind);
                ComPtr<IOcxDecimal> decimals;
                // Set after the pane's state was copied, so the stored settings have the last
                // word. The fallbacks 2 and 3 are the same as on the settings page.
                if (SUCCEEDED(object->QueryInterface(IOcxDecimal::iid, decimals.putVoid())) && decimals) {
                    decimals->SetXDecimalPoints(SHORT(settingsValue(QStringLiteral("XDecimals"), 2)));
                    decimals->SetYDecimalPoints(SHORT(settingsValue(QStringLiteral("YDecimals"), 3)));
                }
            }
        }
    }

    // The data list takes the pane's column order and the name format.
    if (copyState && hasClass && clsid == CLSID_DataListControl && document()) {
        if (auto* pane = qobject_cast<CDataList*>(
                document()->GetDocumentPanes().FindPane(CDataList::staticMetaObject))) {
            // The pane hands its layout out through its by-reference argument, not as its result.
            IUnknown* layout = nullptr;
            // The variant carries the address of the local pointer, and the pane writes its layout
            // object there.
            Platform::Com::Variant out;
            out.vt = VT_BYREF | VT_UNKNOWN;
            out.ppunkVal = &layout;
            const bool saved = dispatch(pane->GetControlUnknown(), CDataList::DISPID_SAVECOLUMNORDER,
                                        DISPATCH_METHOD, {&out}, nullptr) == S_OK;
            // The variant is emptied so that it no longer refers to the local pointer, and held
            // takes over the reference the pane handed out. With no layout, held is empty and the
            // column order is left alone.
            out.vt = VT_EMPTY;
            const ComPtr<IUnknown> held = ComPtr<IUnknown>::attach(layout);
            CDataListWrapper wrapper;
            if (wrapper.AttachControl(object)) {
                if (saved && held) {
                    const Platform::Com::Variant order = Platform::Com::Variant::fromUnknown(held.get());
                    dispatch(object, CDataList::DISPID_LOADCOLUMNORDER, DISPATCH_METHOD, {&order}, nullptr);
                }
                // Set even when the pane gave no column order, because the name format comes from
                // the settings and not from the pane.
                wrapper.SetDataSetNameFormat(SHORT(settingsValue(QStringLiteral("NameFormat"), 0)));
                wrapper.DetachControl();
            }
        }
    }
    return result ? S_OK : S_FALSE;
}

// Copies the look of one data set from the document's pane to the report object. Analysis panes
// and data lists need just the data set's own object; a graph also takes the graph settings, and
// its ranges or display mode by link kind. TRUE also covers the cases with nothing to copy, such
// as a class not handled here.
BOOL CSpectrumModule::CopyPaneState(const QString& name, IUnknown* object, int kind)
{
    BOOL result = TRUE;
    CLSID clsid{};
    if (!document() || !reportObjectClass(object, &clsid))
        return result;
    const QByteArray utf8 = name.toUtf8();

    // The report object's own object for the data set.
    auto reportDataSet = [&](ComPtr<IUnknown>& out) {
        // Without the interface, out stays null, and copyDataSetObject then reports failure.
        ComPtr<IOcxData> data;
        if (SUCCEEDED(object->QueryInterface(IOcxData::iid, data.putVoid())) && data)
            data->GetDataSetIUnk(utf8.constData(), out.put());
    };

    if (clsid == CLSID_PointFinderControl || clsid == CLSID_AreaMeterControl ||
        clsid == CLSID_PeakFinderControl || clsid == CLSID_DataListControl) {
        ComPtr<IUnknown> source;
        // A pane that the document does not have leaves source null, which is tested once for all
        // four classes below.
        if (clsid == CLSID_PointFinderControl) {
            if (auto* pane = qobject_cast<CPointFinder*>(
                    document()->GetDocumentPanes().FindPane(CPointFinder::staticMetaObject)))
                pane->GetDataSetIUnk(name, source.put());
        } else if (clsid == CLSID_AreaMeterControl) {
            if (auto* pane = qobject_cast<CAreameter*>(
                    document()->GetDocumentPanes().FindPane(CAreameter::staticMetaObject)))
                pane->GetDataSetIUnk(name, source.put());
        } else if (clsid == CLSID_PeakFinderControl) {
            if (auto* pane = qobject_cast<CPeakFinder*>(
                    document()->GetDocumentPanes().FindPane(CPeakFinder::staticMetaObject)))
                pane->GetDataSetIUnk(name, source.put());
        } else if (auto* pane = qobject_cast<CDataList*>(
                       document()->GetDocumentPanes().FindPane(CDataList::staticMetaObject))) {
            pane->GetDataSetIUnk(name, source.put());
        }
        // Without the pane's object there is nothing to copy, and the report object stays as it is.
        if (!source)
            return FALSE;
        ComPtr<IUnknown> destination;
        reportDataSet(destination);
        if (!copyDataSetObject(source.get(), destination.get()))
            result = FALSE;
        return result;
    }
    if (clsid != SpectrumGraph::CLSID_SpectrumGraph)
        return result;

    // The active link copies from the single graph; overlay and stacked links both copy from the
    // overlay graph.
    CSpectrum* pane = kind == LinkKindActive ? document()->GetDocumentPanes().GetSingleGraph()
                                             : document()->GetDocumentPanes().GetOverlayGraph();
    SpectrumGraph::ISpectrumGraph* paneGraph = pane ? pane->graph() : nullptr;
    if (!paneGraph)
        return FALSE;
    ComPtr<IUnknown> source;
    pane->GetDataSetIUnk(name, source.put());
    if (!source)
        return FALSE;
    ComPtr<IUnknown> destination;
    reportDataSet(destination);
    // A failed copy is remembered, but the graph settings below are still applied.
    if (!copyDataSetObject(source.get(), destination.get()))
        result = FALSE;

    ComPtr<IUnknown> settings, dataSetSettings;
    paneGraph->GetSettingsObject(settings.put());
    // Settings of a single data set are fetched for the active link alone, and applied further
    // down under the same condition.
    if (kind == LinkKindActive)
        paneGraph->GetDataSettingsObject(utf8.constData(), dataSetSettings.put());
    CSpectrumOcxWrapper wrapper;
    if (!wrapper.AttachControl(object) || !wrapper.graph())
        return FALSE;
    SpectrumGraph::ISpectrumGraph* reportGraph = wrapper.graph();
    // Applied before the ranges and the display mode, so that those later calls decide over what
    // the general settings bring.
    if (settings)
        reportGraph->ApplySettingsObject(settings.get());
    if (kind == LinkKindActive && dataSetSettings)
        reportGraph->ApplyDataSettingsObject(utf8.constData(), dataSetSettings.get());
    if (kind == LinkKindStacked) {
        // A range is set only if the pane's graph has one, so the leftover X values in low and
        // high are never used for Y.
        double low = 0, high = 0;
        if (paneGraph->GetDataXRange(utf8.constData(), &low, &high))
            reportGraph->SetDataXRange(utf8.constData(), low, high);
        if (paneGraph->GetDataYRange(utf8.constData(), &low, &high))
            reportGraph->SetDataYRange(utf8.constData(), low, high);
        reportGraph->SetDisplayMode(3);
    } else if (kind == LinkKindOverlay) {
        // The active kind sets no display mode itself and stays with what the settings object
        // gave.
        reportGraph->SetDisplayMode(1);
    }
    wrapper.DetachControl();
    return result;
}

// Despite its name, link is a resolved data-set name here: LinkObject passes the first name of the
// link. The storage stays with the memory manager and is not released.
BOOL CSpectrumModule::LinkMethod(IUnknown* object, const QString& link)
{
    const TevUtil::CDatasetName parts(link);
    CMemoryStorage* method = nullptr;
    if (!document() ||
        !document()->GetMemoryManager().GetMethodStorage(parts.GetFilename(), parts.GetStorage(),
                                                         parts.GetDataset(), &method) ||
        !method)
        return FALSE;
    return method->Restore(object, TRUE, TRUE);
}

// As with LinkMethod, link is a resolved name. The events are looked up before the object is asked
// for its interface, so a data set without history leaves the object uncalled.
BOOL CSpectrumModule::LinkHistory(IUnknown* object, const QString& link)
{
    const TevUtil::CDatasetName parts(link);
    CHistoryEventArray* events = nullptr;
    if (!document() ||
        !document()->GetMemoryManager().GetHistory(parts.GetFilename(), parts.GetStorage(),
                                                   parts.GetDataset(), &events) ||
        !events)
        return FALSE;
    // The events travel typed: the history control keeps copies.
    ComPtr<ITEVHistoryControl> history;
    if (!object || FAILED(object->QueryInterface(ITEVHistoryControl::iid, history.putVoid())) || !history)
        return FALSE;
    history->SetHistoryEvents(*events);
    return TRUE;
}

// Writes three paragraphs in a fixed order: software, data and instrument. The header information
// is fetched first, so without it the report object is not touched.
BOOL CSpectrumModule::LinkSummary(IUnknown* object, const QString& link)
{
    const TevUtil::CDatasetName parts(link);
    CSpcDataSetInfo* info = nullptr;
    // A data set without its header gets no paragraphs.
    if (!document() ||
        !document()->GetMemoryManager().GetDataSetInfo(parts.GetFilename(), parts.GetStorage(),
                                                       parts.GetDataset(), &info) ||
        !info)
        return FALSE;
    CSummaryWrapper wrapper;
    if (!wrapper.AttachControl(object))
        return FALSE;

    auto paragraph = [&](UINT heading, const QList<QPair<QString, QString>>& rows) {
        // Builds a table with one row per pair, heading in the first column and value in the
        // second, and sends it with its title. If the table cannot be created, the paragraph is
        // still sent, with whatever Detach returns.
        CPropPageSafeArray table;
        if (table.CreateTable(LONG(rows.size())))
            for (int i = 0; i < rows.size(); ++i)
                table.SetElement(i, rows[i].first, rows[i].second);
        const Platform::Com::Variant title = Platform::Com::Variant::fromString(spectrumString(heading));
        // Detach hands the array to value, which must be cleared here. That has to wait until
        // after the call, because dispatch passes a plain copy that refers to the same array.
        VARIANT value = table.Detach();
        dispatch(object, CSummary::DISPID_ADDPARAGRAPH, DISPATCH_METHOD, {&title, &value}, nullptr);
        VariantClear(&value);
    };
    auto s = [](UINT id) { return spectrumString(id); };

    paragraph(IDS_SUMMARY_SOFTWARE,
              {{s(IDS_SUMMARY_SOFTWARE_NAME), info->m_strSoftwareName},
               {s(IDS_SUMMARY_VERSION), info->m_strSoftwareVersion},
               {s(IDS_SUMMARY_MODE),
                s(IDS_SUMMARY_MODE_FORMAT).replace(QStringLiteral("%s"), info->GetModeText())}});
    paragraph(IDS_SUMMARY_DATA,
              {{s(IDS_SUMMARY_DATA_IS), info->GetDataStateText()},
               {s(IDS_SUMMARY_ANALYST), info->m_strAnalyst},
               {s(IDS_SUMMARY_DATE_TIME),
                QStringLiteral("%1 %2").arg(info->m_dtCreated.DateFormat(), info->m_dtCreated.TimeFormat())},
               {s(IDS_SUMMARY_COMMENTS), info->m_strComment}});
    QList<QPair<QString, QString>> instrument{{s(IDS_SUMMARY_INSTRUMENT_NAME), info->m_strInstrumentName},
                                              {s(IDS_SUMMARY_INSTRUMENT_TYPE), info->m_strInstrumentType}};
    // With no attachments the serial row still appears, with an empty value, giving three rows.
    // Two attachments give four rows: name, type, the serial heading with the first one, and a
    // blank heading with the second.
    if (info->m_arrAttachments.empty())
        instrument.append({s(IDS_SUMMARY_SERIAL), QString()});
    for (size_t i = 0; i < info->m_arrAttachments.size(); ++i)
        instrument.append(
            {i == 0 ? s(IDS_SUMMARY_SERIAL) : QString(), info->m_arrAttachments[i].GetDisplayText()});
    paragraph(IDS_SUMMARY_INSTRUMENT, instrument);
    wrapper.DetachControl();
    return TRUE;
}

// Rebuilds the report's legend from the document's legend pane, which supplies the name format and
// the values of each entry. Unlike the text controls, it takes the names of more than one link.
BOOL CSpectrumModule::LinkLegend(IUnknown* object, const QStringList& links)
{
    CTEVLegend* source =
        document()
            ? qobject_cast<CTEVLegend*>(document()->GetDocumentPanes().FindPane(CTEVLegend::staticMetaObject))
            : nullptr;
    CDTEVLegend legend;
    if (!legend.AttachControl(object))
        return FALSE;
    // Cleared first, so linking the same object again does not double its entries.
    legend.RemoveAllItems();
    if (source)
        legend.SetnDataSetNameFormat(source->GetnDataSetNameFormat());
    BOOL result = TRUE;
    for (const QString& link : links) {
        if (!result)
            break;
        QStringList names;
        int kind = 0;
        if (!resolveLink(link, names, &kind, TRUE)) {
            result = FALSE;
            continue;
        }
        for (const QString& name : names) {
            long a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
            // Without a legend pane each name fails and no entry is added. The sixth value read is
            // not passed on; AddItem gets the fixed 2 in its place.
            result = source ? source->GetItem(name, &a, &b, &c, &d, &e, &f) : FALSE;
            if (result)
                result = legend.AddItem(name, a, b, c, d, e, 2);
        }
    }
    legend.DetachControl();
    return result;
}

// The form without a link means the active data set: it passes that link's display text to the
// other overload. The bytes are held in a variable for the length of the call.
HRESULT CSpectrumModule::GetFieldText(LONG field, const char* name, QString* text)
{
    const QByteArray active = spectrumString(IDS_LINK_ACTIVE).toUtf8();
    return GetFieldText(field, name, active.constData(), text);
}

// A link that does not resolve gives the "none" text with S_FALSE, and a field of another name
// gives S_FALSE with the text left as it was. A resolved link with an empty name also gives the
// "none" text, but with S_OK.
HRESULT CSpectrumModule::GetFieldText(LONG, const char* fieldName, const char* link, QString* text)
{
    if (!text)
        return E_POINTER;
    QStringList names;
    int kind = 0;
    // Field texts name the active data set by its display text.
    if (!resolveLink(QString::fromUtf8(link), names, &kind, FALSE)) {
        *text = spectrumString(IDS_NONE);
        return S_FALSE;
    }
    if (QString::fromUtf8(fieldName) != spectrumString(IDS_SPECTRUM_TEXT_GROUP))
        return S_FALSE;
    const TevUtil::CDatasetName first(names.value(0));
    if (first.GetCanonicalString().isEmpty())
        *text = spectrumString(IDS_NONE);
    else
        *text =
            first.GetString(TevUtil::CDatasetName::Format(settingsValue(QStringLiteral("NameFormat"), 0)));
    return S_OK;
}

// The argument is read as a pointer to the control's class id, and null gives an empty id. The
// result is S_OK however the sheet is closed.
HRESULT CSpectrumModule::ResolveLinks(void* links)
{
    // Switches to the module's resources for as long as the function runs, so it has to precede
    // the strings and the sheet.
    CTEVManageState state(moduleResources());
    const CLSID control = links ? *static_cast<const CLSID*>(links) : CLSID{};
    QStringList descriptions, names;
    FillResolveLinksTable(document(), control, descriptions, names);
    CResolveLinks sheet(IDS_VIEW_LINKS, descriptions, names, nullptr, 0, {}, linksPageText);
    // A runner, when set, takes the place of the modal loop and receives the finished sheet.
    if (m_resolveLinksRunner)
        m_resolveLinksRunner(sheet);
    else
        sheet.DoModal();
    return S_OK;
}

// Prepares a new report object, which matters just for data lists and only while the document has
// a data-list pane. Other objects, null included, return S_OK unchanged.
HRESULT CSpectrumModule::InitObject(IUnknown** objectRef)
{
    IUnknown* object = objectRef ? *objectRef : nullptr;
    CLSID clsid{};
    if (!document() || !document()->GetDocumentPanes().FindPane(CDataList::staticMetaObject) ||
        !reportObjectClass(object, &clsid) || clsid != CLSID_DataListControl)
        return S_OK;
    // The warning returns for each new data list until the user ticks the box's option. The row
    // limit below is set whether or not the warning was shown.
    if (m_bWarnTruncation) {
        CDontAskAgainDlg box;
        box.DoMessageBox(spectrumString(IDS_REPORT_TRUNCATION), QString(), MB_OK | MB_ICONEXCLAMATION);
        m_bWarnTruncation = !box.OptionSelected();
    }
    CDataListWrapper wrapper;
    if (wrapper.AttachControl(object)) {
        wrapper.SetLimitDisplay(kDataListRowLimit);
        wrapper.DetachControl();
    }
    return S_OK;
}

// The link functions above store no pointer to a report object, so there is nothing to let go.
HRESULT CSpectrumModule::ReleaseObject(IUnknown**)
{
    return E_NOTIMPL;
}

HRESULT CSpectrumModule::RefreshObject(IUnknown**, VARIANT* links)
{
    return RefreshLinks(links) ? S_OK : E_FAIL;
}

// Saves the files behind the links if they have unsaved changes. An unusable list returns TRUE,
// and a link that does not resolve is passed over without counting as a failure.
BOOL CSpectrumModule::RefreshLinks(VARIANT* linkList)
{
    QStringList links;
    if (!linkList || !SafeArrayToStringArray(*linkList, links))
        return TRUE;
    BOOL result = TRUE;
    for (const QString& link : links) {
        QStringList names;
        int kind = 0;
        if (!resolveLink(link, names, &kind, TRUE))
            continue;
        for (const QString& name : names) {
            // The document needs no test here, since resolveLink fails without one. Three data
            // sets of one file lead to three calls for that file.
            result = document()->GetSaving().SaveDirtyFile(TevUtil::CDatasetName(name).GetFilename());
            if (!result)
                break;
        }
    }
    return result;
}

HRESULT CSpectrumModule::GetLinkDescription(const CLSID* control, VARIANT* links)
{
    if (!document())
        return E_FAIL;
    CTEVManageState state(moduleResources());
    return document()->GetCommands().GetLinkDescription(control, links);
}

HRESULT CSpectrumModule::LoadLinkFromFile(IUnknown** report)
{
    CTEVManageState state(moduleResources());
    // The application object or its main window may be missing; the dialog then opens without a
    // parent.
    QWidget* main = TevUI::AfxGetApp() ? TevUI::AfxGetApp()->mainWindow() : nullptr;
    CLoadFromFileDlg dialog(QStringLiteral("spc"), QString(), spectrumString(IDS_LOAD_FROM_FILE_FILTER),
                            main);
    dialog.setWindowTitle(spectrumString(IDS_OPEN_DIALOG_TITLE));
    const QString folder = GetDefaultDataDir(CLSID_SpectrumModule);
    // A default folder that does not exist is ignored, and the dialog keeps its own starting
    // directory.
    if (QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
    const int answer = m_loadFromFileRunner ? m_loadFromFileRunner(dialog)
                                            : (dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL);
    QString storage, dataSet;
    // The selection is read only after OK. Cancelling and confirming without a usable selection
    // both return E_FAIL, so a caller cannot tell them apart.
    if (answer != IDOK || !dialog.GetSelection(storage, dataSet))
        return E_FAIL;
    return LoadDataSetLink(dialog.GetPathName(), storage, dataSet, report);
}

HRESULT CSpectrumModule::LoadDataSetLink(const QString& path, const QString& storage, const QString& dataSet,
                                         IUnknown** target)
{
    // Without a frame window, the application's active window serves as the parent, and that may
    // be null as well.
    QWidget* parent = frame();
    if (!parent)
        parent = QApplication::activeWindow();
    // Reduces the result to two values: S_FALSE and other success codes become S_OK, and each
    // error code becomes E_FAIL.
    return SUCCEEDED(LoadDataSetFromFile(path, storage, dataSet, target, parent)) ? S_OK : E_FAIL;
}

} // namespace Spectrum

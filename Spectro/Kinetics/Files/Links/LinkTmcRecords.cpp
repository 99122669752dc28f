/*
 * Fills linked event, data list and analysis controls with time-course data and carries settings
 * over from the document's source controls. PrepareObject sets up a control as a whole, while
 * FillDataSet adds one data set. The shared FillDataSet hands over the arrays through AddOcxData
 * before it touches any state, because the state is then looked up in the control by the data
 * set's name. In names mode that state comes from the source control, and only with m_bCopyLook;
 * otherwise it comes from the storage that GetSavedState finds. Work done before a FALSE answer is
 * not undone.
 */
#include "Common/TevOcx/OcxData.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Files/Data/KineStorage.h"
#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"
#include "Spectro/Kinetics/Files/Data/MemManager.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/Kinetics/Files/Links/AttachedControl.h"
#include "Spectro/Kinetics/Files/Links/LinkRecords.h"
#include "Spectro/Kinetics/Files/Links/LinkStrings.h"
#include "Spectro/KineticsComponents/Event/EventCtl.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/MemoryStorage.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/ProgressScope.h"
#include "Spectro/SpectrumComponents/DataList/IDataList.h"

namespace Kinetics {

using Platform::Com::Variant;

// The unit indexes kUnitNames, so 1 gives the text of IDS_UNIT_MINUTE. A unit outside 0 to 2 still
// yields a label, with nothing in the place of the unit name.
QString CLinkTmcData::GetTimeLabel() const
{
    static constexpr UINT kUnitNames[] = {IDS_UNIT_SECOND, IDS_UNIT_MINUTE, IDS_UNIT_HOUR};
    const int unit = m_document.GetTimeUnit();
    const QString name = unit >= 0 && unit < 3 ? KineticsText(kUnitNames[unit]) : QString();
    return KineticsLinkText(IDS_LINK_TIME_LABEL).arg(name);
}

IUnknown* CLinkEventData::GetSourceControl() const
{
    return m_document.GetSourceControl(CLSID_EventControl);
}

BOOL CLinkEventData::PrepareObject()
{
    CAttachedControl object(m_pObject);
    if (!object.attached())
        return FALSE;
    // The name format is set before the source is looked up, so it stays on the object even when a
    // missing source makes the answer FALSE.
    object.set(::Event::DISPID_EVENT_DATASETFORMAT, shortValue(m_nNameFormat));
    CAttachedControl source(GetSourceControl());
    if (!source.attached())
        return FALSE;
    if (IsNamesMode() && m_bCopyLook) {
        const Variant settings =
            Variant::fromUnknown(source.objectOf(::Event::DISPID_EVENT_SAVESETTINGS).get());
        object.method(::Event::DISPID_EVENT_LOADSETTINGS, {&settings});
    }
    return TRUE;
}

BOOL CLinkEventData::FillDataSet(const QString& name, CKineDataBase*)
{
    // FindStorage needs the file and storage parts separately, while the event control is given
    // the whole packed name as its key.
    Spectrum::CKineDataSetName parts;
    parts.ParsePackedName(name);
    CMMStorageBase* storage = nullptr;
    if (!manager() || !manager()->FindStorage(parts.m_strFile, parts.m_strStorage, &storage))
        return FALSE;
    CAttachedControl object(m_pObject);
    const Variant set = Variant::fromString(name);
    if (!object.attached() || !object.method(::Event::DISPID_EVENT_CREATEEVENTDATA, {&set}))
        return FALSE;
    // A storage of another type, or one without an event array, is no failure: the control keeps
    // an event set with no items and the answer is TRUE. An event that GetEvent refuses is skipped
    // and the rest are still added.
    auto* tmcStorage = dynamic_cast<CTmcStorageBase*>(storage);
    const CEventArray* events = tmcStorage ? tmcStorage->GetEventArray() : nullptr;
    for (int i = 0; events && i < events->GetCount(); ++i) {
        TevUtil::CIntlDateTime from, to;
        QString description;
        if (!events->GetEvent(i, from, to, description))
            continue;
        const Variant start = Variant::fromDate(DATE(from)), end = Variant::fromDate(DATE(to)),
                      text = Variant::fromString(description);
        object.method(::Event::DISPID_EVENT_ADDEVENTITEM, {&set, &start, &end, &text});
    }
    return TRUE;
}

BOOL CIOcxSupportData::ApplyLink()
{
    // One step at the start and one before each name.
    Spectrum::ProgressScope progress(KineticsLinkText(IDS_LINK_PROGRESS), LONG(m_names.size()),
                                     Spectrum::ProgressScope::Counting::Steps);
    return applyAll([&progress] { progress.step(); });
}

BOOL CIOcxSupportData::PrepareObject()
{
    const ComPtr<IOcxData> data = ocxData(m_pObject);
    if (!data)
        return FALSE;
    data->SetDataSetNameFormat(m_nNameFormat);
    return TRUE;
}

// Times are taken in the document's time unit, the same one GetTimeLabel names, so the numbers and
// the column heading agree.
BOOL CIOcxSupportData::AddOcxData(const QString& name, CKineDataBase* dataSet)
{
    auto* set = dynamic_cast<CTmcElementData*>(dataSet);
    const ComPtr<IOcxData> data = ocxData(m_pObject);
    if (!set || !data)
        return FALSE;
    // The object keeps the arrays by reference; the data manager holds them.
    auto* times = const_cast<double*>(set->GetTimeArray(m_document.GetTimeUnit()));
    auto* values = const_cast<double*>(set->GetDataArray());
    if (!times || !values)
        return FALSE;
    // S_OK is the one accepted answer; another success code counts as a failure here.
    return data->AddData(name.toUtf8().constData(), times, values, set->m_nPoints, set->m_nMeasuringMode) ==
           S_OK;
}

// Source and target are asked for the data set under the same UTF-8 key, so it has to be present
// in both before its state can be copied.
BOOL CIOcxSupPlusStorageData::CopyDataSetState(const QString& name)
{
    const ComPtr<IOcxData> object = ocxData(m_pObject), source = ocxData(GetSourceControl());
    if (!object || !source)
        return FALSE;
    const QByteArray key = name.toUtf8();
    ComPtr<IUnknown> to, from;
    if (FAILED(object->GetDataSetIUnk(key.constData(), to.put())) || !to ||
        FAILED(source->GetDataSetIUnk(key.constData(), from.put())) || !from)
        return FALSE;
    return Spectrum::CopyPersistedState(from.get(), to.get());
}

BOOL CIOcxSupPlusStorageData::FillDataSet(const QString& name, CKineDataBase* dataSet)
{
    if (!AddOcxData(name, dataSet))
        return FALSE;
    if (IsNamesMode())
        return m_bCopyLook ? CopyDataSetState(name) : TRUE;
    const ComPtr<IOcxData> object = ocxData(m_pObject);
    ComPtr<IUnknown> state;
    if (!object || FAILED(object->GetDataSetIUnk(name.toUtf8().constData(), state.put())) || !state)
        return FALSE;
    // Without a saved state the control keeps the state it gave the new data set, and the answer
    // is still TRUE.
    const Spectrum::CMemoryStorage* saved = GetSavedState(dataSet);
    return saved ? saved->Restore(state.get(), FALSE, FALSE) : TRUE;
}

IUnknown* CLinkDataListData::GetSourceControl() const
{
    return m_document.GetSourceControl(Spectrum::CLSID_DataListControl);
}

BOOL CLinkDataListData::SetTimeColumnText()
{
    Spectrum::CDataListWrapper list;
    if (!list.AttachControl(m_pObject))
        return FALSE;
    list.SetMainColumnText(GetTimeLabel());
    list.DetachControl();
    return TRUE;
}

// PrepareObject leaves the display limit alone, so it applies only where this method is called.
BOOL CLinkDataListData::LimitReportLines()
{
    Spectrum::CDataListWrapper list;
    if (!list.AttachControl(m_pObject))
        return FALSE;
    list.SetLimitDisplay(1001);
    list.DetachControl();
    return TRUE;
}

BOOL CLinkDataListData::PrepareObject()
{
    if (!CIOcxSupportData::PrepareObject())
        return FALSE;
    CAttachedControl source(GetSourceControl()), object(m_pObject);
    if (!source.attached() || !object.attached())
        return FALSE;
    // Decimal places are copied whatever the mode; the start, end and interval further down only
    // in names mode with m_bCopyLook.
    copyProperties(source, object,
                   {Spectrum::CDataList::DISPID_XDECIMALPOINTS, Spectrum::CDataList::DISPID_YDECIMALPOINTS});
    if (!SetTimeColumnText())
        return FALSE;
    if (IsNamesMode() && m_bCopyLook) {
        const Variant on = Variant::fromBool(true), off = Variant::fromBool(false);
        // The three values go over while updates are frozen. Keep any return out of the stretch
        // between the two freeze calls, or the list would stay frozen.
        object.method(DataList::DISPID_FREEZEUPDATE, {&on});
        copyProperties(source, object,
                       {DataList::DISPID_STARTVALUE, DataList::DISPID_ENDVALUE, DataList::DISPID_INTERVAL});
        object.method(DataList::DISPID_FREEZEUPDATE, {&off});
    }
    return TRUE;
}

BOOL CLinkDataListData::ApplyLink()
{
    if (!CIOcxSupportData::ApplyLink())
        return FALSE;
    // The column order is taken over in names mode even when m_bCopyLook is off, and only after
    // the base class has applied the link.
    if (IsNamesMode()) {
        // The column order follows the document's list; the link stands whatever it answers.
        CAttachedControl source(GetSourceControl()), object(m_pObject);
        if (source.attached() && object.attached()) {
            const Variant order =
                Variant::fromUnknown(source.objectOf(DataList::DISPID_SAVECOLUMNORDER).get());
            object.method(DataList::DISPID_LOADCOLUMNORDER, {&order});
        }
    }
    return TRUE;
}

// The panes' members: decimals to copy, the time-column text, and the results each data set keeps.
const CLinkAnalysisData::Pane CLinkPeakAreaData::kPane{
    Spectrum::CLSID_AreaMeterControl, {5, 4}, 3, AnalysisKind::AreaMeter};
// The numbers are dispatch ids of the control that the clsid names. For this pane, PrepareObject
// copies properties 2 and 7 from the source control, and SetTimeColumnText writes the time label
// to property 3.
const CLinkAnalysisData::Pane CLinkPointFinderData::kPane{
    Spectrum::CLSID_PointFinderControl, {2, 7}, 3, AnalysisKind::PointFinder};
const CLinkAnalysisData::Pane CLinkPeakFinderData::kPane{
    Spectrum::CLSID_PeakFinderControl, {13, 14}, 2, AnalysisKind::PeakFinder};

CLinkAnalysisData::CLinkAnalysisData(const Pane& pane, const CLinkDocument& document, IUnknown* object,
                                     const QStringList& names, BOOL copyLook)
    : CIOcxSupPlusStorageData(document, object, names, copyLook), m_pane(pane)
{
}

CLinkAnalysisData::CLinkAnalysisData(const Pane& pane, const CLinkDocument& document, IUnknown* object,
                                     const QString& name, CKineDataBase* dataSet)
    : CIOcxSupPlusStorageData(document, object, name, dataSet), m_pane(pane)
{
}

IUnknown* CLinkAnalysisData::GetSourceControl() const
{
    return m_document.GetSourceControl(m_pane.clsid);
}

BOOL CLinkAnalysisData::SetTimeColumnText()
{
    CAttachedControl object(m_pObject);
    if (!object.attached())
        return FALSE;
    object.set(m_pane.timeText, Variant::fromString(GetTimeLabel()));
    return TRUE;
}

// Only the two decimals come from the source control; the time text is built anew from the
// document's time unit, so it does not depend on what the source shows.
BOOL CLinkAnalysisData::PrepareObject()
{
    if (!CIOcxSupportData::PrepareObject())
        return FALSE;
    CAttachedControl source(GetSourceControl()), object(m_pObject);
    if (!source.attached() || !object.attached())
        return FALSE;
    copyProperties(source, object, {m_pane.decimals[0], m_pane.decimals[1]});
    return SetTimeColumnText();
}

// FillDataSet reads nullptr as nothing to restore, so empty results are turned into nullptr
// instead of being restored as an empty state. A data set that is not a CTmcElementData gets the
// same answer.
Spectrum::CMemoryStorage* CLinkAnalysisData::GetSavedState(CKineDataBase* dataSet)
{
    auto* set = dynamic_cast<CTmcElementData*>(dataSet);
    if (!set)
        return nullptr;
    Spectrum::CMemoryStorage* results = set->GetAnalysisStorage(m_pane.results);
    return results && !results->IsEmpty() ? results : nullptr;
}

} // namespace Kinetics

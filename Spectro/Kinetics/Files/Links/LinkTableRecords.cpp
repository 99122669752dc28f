// The records of the kinetics tables and the method text: main table, activity table, enzyme
// table and method snapshot.
#include "Container/Interfaces/ITEVMethodText.h"
#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/Kinetics/Files/Links/AttachedControl.h"
#include "Spectro/Kinetics/Files/Links/LinkRecords.h"
#include "Spectro/KineticsComponents/Activity/ActivityTable.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/KineticsComponents/EnzymeFit/IEnzymeFit.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"
#include "Spectro/ModuleFramework/MemoryStorage.h"

namespace Kinetics {

using Platform::Com::Variant;

namespace {

// The enzyme table's decimals: X, Y, [S], Km, Vmax, v, inhibitor, KI, slope, r2, K.
constexpr DISPID kEnzymeDecimals[] = {
    ::EnzymeFit::DISPID_MM_DP_X,         ::EnzymeFit::DISPID_MM_DP_Y,    ::EnzymeFit::DISPID_MM_DP_SUBSTRATE,
    ::EnzymeFit::DISPID_MM_DP_KM,        ::EnzymeFit::DISPID_MM_DP_VMAX, ::EnzymeFit::DISPID_MM_DP_VELOCITY,
    ::EnzymeFit::DISPID_MM_DP_INHIBITOR, ::EnzymeFit::DISPID_MM_DP_KI,   ::EnzymeFit::DISPID_MM_DP_SLOPE,
    ::EnzymeFit::DISPID_MM_DP_R2,        ::EnzymeFit::DISPID_MM_DP_K,
};

} // namespace

IUnknown* CLinkMethodData::GetSourceControl() const
{
    return m_document.GetSourceControl(CLSID_MethodTextControl);
}

// The cast gives null for a null set as well as for one that is not time-course data, so both end
// in FALSE, as do a set without a method snapshot and a null object.
BOOL CLinkMethodData::FillDataSet(const QString&, CKineDataBase* dataSet)
{
    auto* set = dynamic_cast<CTmcElementData*>(dataSet);
    const Spectrum::CMemoryStorage* method = set ? set->GetAnalysisStorage(AnalysisKind::Method) : nullptr;
    return method && m_pObject ? method->Restore(m_pObject, TRUE, TRUE) : FALSE;
}

IUnknown* CLinkMainTblData::GetSourceControl() const
{
    return m_document.GetSourceControl(CLSID_KineMainGridControl);
}

// Needs the document's own table as well as the object: without either it returns FALSE, and
// applyAll then fills nothing. Decimals and time unit are copied in both modes, the full settings
// only for named sets with the copied look.
BOOL CLinkMainTblData::PrepareObject()
{
    CAttachedControl source(GetSourceControl()), object(m_pObject);
    if (!source.attached() || !object.attached())
        return FALSE;
    copyProperties(source, object,
                   {CKineMainGrid::DISPID_DP_TIME, CKineMainGrid::DISPID_DP_YDATA,
                    CKineMainGrid::DISPID_DP_ACTIVITY, CKineMainGrid::DISPID_DP_WAVELENGTH,
                    CKineMainGrid::DISPID_DP_FACTORS, CKineMainGrid::DISPID_DP_SD,
                    CKineMainGrid::DISPID_DP_MABSMIN});
    // The format comes from the record, which took it from the view settings, and not from the
    // document's table like the properties around it.
    object.set(CKineMainGrid::DISPID_DATASETFORMAT, shortValue(m_nNameFormat));
    copyProperties(source, object, {CKineMainGrid::DISPID_TIMEUNIT});
    if (IsNamesMode() && m_bCopyLook) {
        // The document's table saves its settings into an object, which is handed as it is to the
        // report table to load.
        const Variant settings =
            Variant::fromUnknown(source.objectOf(::KineMainGrid::DISPID_KINE_SAVESETTINGS).get());
        object.method(::KineMainGrid::DISPID_KINE_LOADSETTINGS, {&settings});
    }
    return TRUE;
}

BOOL CLinkMainTblData::FillDataSet(const QString& name, CKineDataBase* dataSet)
{
    auto* set = dynamic_cast<CTmcElementData*>(dataSet);
    CDKineMainGrid table;
    // The type is tested first, so a set of another kind never touches the control. The FALSE ends
    // applyAll, whereas a name that is not held is merely skipped.
    if (!set || !table.AttachControl(m_pObject))
        return FALSE;
    const BOOL answer = table.AddData(name, *set);
    table.DetachControl();
    return answer;
}

IUnknown* CLinkActivityData::GetSourceControl() const
{
    return m_document.GetSourceControl(CLSID_ActivityControl);
}

// The base class goes first: it sets the name format and refuses an object without IOcxData, so
// nothing is copied to a control that could not take the data.
BOOL CLinkActivityData::PrepareObject()
{
    if (!CIOcxSupportData::PrepareObject())
        return FALSE;
    CAttachedControl source(GetSourceControl()), object(m_pObject);
    if (!source.attached() || !object.attached())
        return FALSE;
    copyProperties(
        source, object,
        {CActivity::DISPID_DP_TIME, CActivity::DISPID_DP_ABSORBANCE, CActivity::DISPID_DP_ACTIVITY});
    if (IsNamesMode() && m_bCopyLook) {
        copyProperties(source, object, {::Activity::DISPID_ACT_COLUMNS});
        // Start, end and pitch are read one by one but set in a single call, so the object
        // receives the three together.
        const Variant start = source.get(::Activity::DISPID_ACT_STARTTIME),
                      end = source.get(::Activity::DISPID_ACT_ENDTIME),
                      pitch = source.get(::Activity::DISPID_ACT_DISPLAYPITCH);
        object.method(::Activity::DISPID_ACT_SETTIMEDATA, {&start, &end, &pitch});
        copyProperties(source, object, {::Activity::DISPID_ACT_FACTOR});
    }
    return TRUE;
}

// The data must be in the object before the settings that refer to it are loaded. Only the data
// and the name vector decide the answer; if a table cannot be attached, the settings are left out
// and the result is still TRUE.
BOOL CLinkActivityData::FillDataSet(const QString& name, CKineDataBase* dataSet)
{
    if (!AddOcxData(name, dataSet))
        return FALSE;
    if (!IsNamesMode())
        return TRUE;
    // The document table's settings for the linked sets follow each set into the object.
    Variant names;
    // The vector holds all names of the link, not just the one being filled. A link with A, B and
    // C, all held, loads settings for the same three names after each set, three times in all.
    // This does not depend on m_bCopyLook.
    if (FAILED(Platform::Com::PutBstrVector(&names, m_names)))
        return FALSE;
    CAttachedControl source(GetSourceControl()), object(m_pObject);
    if (source.attached() && object.attached()) {
        const Variant settings =
            Variant::fromUnknown(source.objectOf(::Activity::DISPID_ACT_SAVESETTINGS, nullptr, &names).get());
        object.method(::Activity::DISPID_ACT_LOADSETTINGS, {&settings, &names});
    }
    return TRUE;
}

IUnknown* CLinkMMOcxData::GetSourceControl() const
{
    return m_document.GetSourceControl(CLSID_EnzymeFitControl);
}

// ApplyLink calls this before applyFirst, so FALSE here means that no data set is looked up or
// filled.
BOOL CLinkMMOcxData::PrepareObject()
{
    CAttachedControl source(GetSourceControl()), object(m_pObject);
    if (!source.attached() || !object.attached())
        return FALSE;
    for (DISPID member : kEnzymeDecimals)
        object.set(member, source.get(member));
    object.set(CEnzymeFit::DISPID_DATASETFORMAT, shortValue(m_nNameFormat));
    copyProperties(source, object, {::EnzymeFit::DISPID_MM_CONCENTRATIONUNIT});
    if (IsNamesMode() && m_bCopyLook) {
        // The enzyme type goes with both the save and the load, so the settings asked for and the
        // settings applied belong to the same type.
        const Variant type = shortValue(short(m_nEnzymeType));
        const Variant settings =
            Variant::fromUnknown(source.objectOf(::EnzymeFit::DISPID_MM_SAVESETTINGS, &type).get());
        object.method(::EnzymeFit::DISPID_MM_LOADSETTINGS, {&type, &settings});
    }
    return TRUE;
}

// Works in a fixed order: CreateData makes the set's entry, activity rows and the common
// concentration are added to it by name, and the transform is applied last. Once CreateData has
// succeeded the answer is TRUE, whatever the later steps do.
BOOL CLinkMMOcxData::FillDataSet(const QString& name, CKineDataBase* dataSet)
{
    auto* set = dynamic_cast<CMMBaseDataSet*>(dataSet);
    CDEnzymeFit table;
    if (!set || !table.AttachControl(m_pObject))
        return FALSE;
    const short type = short(m_nEnzymeType);
    // One slot for each of the four plots. The arrays start at zero, so a plot for which
    // GetOutputValues writes nothing passes zeros along with its returned flag in valid.
    long valid[4] = {};
    double vmax[4] = {}, km[4] = {}, intercept[4] = {}, slope[4] = {}, correlation[4] = {};
    for (int plot = 0; plot < 4; ++plot)
        valid[plot] = set->GetOutputValues(plot, &vmax[plot], &km[plot], &intercept[plot], &slope[plot],
                                           &correlation[plot]);
    if (!table.CreateData(type, name, valid, vmax, km, intercept, slope, correlation)) {
        table.DetachControl();
        return FALSE;
    }
    for (int i = 0; i < set->GetNoofActivityData(); ++i) {
        QString row;
        double s = 0, inhibitor = 0, v = 0;
        int weight = 0;
        // A row that cannot be read is skipped and the remaining rows are still added.
        if (set->GetActivityData(i, row, &s, &inhibitor, &v, &weight))
            table.AddActivityData(type, name, row, s, inhibitor, v, weight);
    }
    double common = 0;
    // Only inhibitor sets of type 1 get this far. The validity test runs before the read, and a
    // failed read skips the call, so the initial 0 is never sent as a concentration.
    if (auto* inhibition = dynamic_cast<CInhiDataSet*>(set); type == 1 && inhibition &&
                                                             inhibition->IsCommonConcentationValid() &&
                                                             inhibition->GetCommonSubstrate(&common))
        table.SetCommonConcentration(name, common);
    table.DetachControl();
    // The object shows the document table's transform for the set.
    CDEnzymeFit source;
    // This step is optional: without a document table, or when it reports no active table, the fit
    // results stay as filled. The object was detached above and is attached again here.
    if (source.AttachControl(GetSourceControl())) {
        short activeTable = 0, transform = 0;
        QString shown;
        if (source.GetActiveTableInfo(activeTable, transform, shown) && table.AttachControl(m_pObject)) {
            // Only the transform is taken from the document's table; type and name are the
            // record's own. If the document shows type 0 with transform 2 and this record is of
            // type 1, the object gets type 1 with transform 2.
            table.SetActiveTableInfo(type, transform, name);
            table.DetachControl();
        }
        source.DetachControl();
    }
    return TRUE;
}

} // namespace Kinetics

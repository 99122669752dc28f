/*
 * Links the in-memory file manager of time courses to the document that shows them. Without an
 * owner a load throws, while the other notifications do nothing or return FALSE. Unsaved work in
 * the hosted analysis controls is found by fetching each control's object for a data set and
 * asking it whether it is dirty. PrepareFileSave copies those same objects into the data sets, so
 * it has to run before the data sets are written. The activity dialog is served from the data sets
 * alone.
 */
#include "Spectro/Kinetics/Files/Data/TmcFileManager.h"

#include "Common/TevUtil/IntlNumber.h"
#include "Spectro/Kinetics/Files/Data/EnumDatasets.h"
#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"
#include "Spectro/Kinetics/Files/Data/TimeUnit.h"

#include <QTextEdit>

#include <algorithm>

namespace Kinetics {

namespace {

constexpr AnalysisKind kAnalysisOrder[] = {AnalysisKind::PeakFinder, AnalysisKind::PointFinder,
                                           AnalysisKind::AreaMeter};

// A missing control and a failed lookup both give null, so callers need to test only the returned
// pointer.
ComPtr<IUnknown> objectOf(IOcxData* control, const QString& packedName)
{
    ComPtr<IUnknown> object;
    if (control && SUCCEEDED(control->GetDataSetIUnk(packedName.toUtf8().constData(), object.put())))
        return object;
    return {};
}

// Only S_OK counts as changed: IsDirty answers S_FALSE for an unchanged object, and that would
// pass a SUCCEEDED test. A missing object, or one without IPersistStorage, counts as unchanged.
bool isDirty(IOcxData* control, const QString& packedName)
{
    const ComPtr<IUnknown> object = objectOf(control, packedName);
    ComPtr<IPersistStorage> persist;
    if (!object ||
        FAILED(object->QueryInterface(IPersistStorage::iid, reinterpret_cast<void**>(persist.put()))))
        return false;
    return persist->IsDirty() == S_OK;
}

} // namespace

CTmcFileOwner::~CTmcFileOwner() = default;

BOOL StoreAnalysisResults(IOcxData* control, const QString& packedName, Spectrum::CMemoryStorage& holder)
{
    // Emptied before the lookup, so a control without an object for this name leaves no results of
    // an earlier save behind.
    holder.Empty();
    const ComPtr<IUnknown> object = objectOf(control, packedName);
    return object && holder.Store(object.get(), FALSE, FALSE);
}

CTmcFileManager::CTmcFileManager() = default;
CTmcFileManager::~CTmcFileManager() = default;

// A data set of another class gives null just as an unknown name does, because the dynamic_cast
// fails.
CTmcElementData* CTmcFileManager::timeCourse(const QString& packedName) const
{
    CKineDataBase* set = nullptr;
    return FindDataSet(packedName, &set) ? dynamic_cast<CTmcElementData*>(set) : nullptr;
}

BOOL CTmcFileManager::IsFileModified(const QString& file) const
{
    CMMFileBase* f = nullptr;
    if (!FindFile(file, &f))
        return FALSE;
    // The qualified call runs the base rule without coming back to this override. The controls are
    // asked only when that rule finds no change.
    bool modified = CMMMemManager::IsFileModified(file);
    if (!modified && m_pTmcOwner) {
        for (const QString& name : DataSetNamesOf(file)) {
            for (AnalysisKind kind : kAnalysisOrder)
                if (isDirty(m_pTmcOwner->GetAnalysisControl(kind).get(), name)) {
                    modified = true;
                    break;
                }
            // The break above ends only the loop over the analysis kinds; this one ends the loop
            // over the data sets.
            if (modified)
                break;
        }
    }
    // Although the method is const, the query writes its answer into the file object, and can
    // clear the flag as well as set it.
    f->SetModifiedFlag(modified ? 1 : 0);
    return modified ? TRUE : FALSE;
}

BOOL CTmcFileManager::AddHistoryText(const QString& packedName, const QString& text)
{
    return m_pTmcOwner ? m_pTmcOwner->AddTmcHistoryText(packedName, text) : FALSE;
}

void CTmcFileManager::OnDataSetRenamed(const QString& oldName, const QString& newName,
                                       const QString& historyText)
{
    if (m_pTmcOwner)
        m_pTmcOwner->RenameTmcDataSet(oldName, newName, historyText);
}

void CTmcFileManager::OnDataSetRemoved(const QString& packedName)
{
    if (m_pTmcOwner)
        m_pTmcOwner->RemoveTmcDataSet(packedName);
}

void CTmcFileManager::OnRemoveFinished()
{
    if (m_pTmcOwner)
        m_pTmcOwner->TmcRemoveFinished(ActiveName());
}

BOOL CTmcFileManager::ShowHideChanged(const QString& packedName)
{
    CTmcElementData* set = timeCourse(packedName);
    if (!m_pTmcOwner || !set)
        return FALSE;
    // The flag is read from the data set, so it must already hold the new value when this method
    // is called.
    m_pTmcOwner->ApplyShowHide(packedName, set->GetShowHideFlag());
    return TRUE;
}

void CTmcFileManager::OnDataSetLoaded(const QString& packedName)
{
    // A missing owner counts as a refusal, so SetTmcOwner has to come before any load.
    if (!m_pTmcOwner || !m_pTmcOwner->LoadTmcDataSet(packedName))
        throw CFileException(CFileException::genericException, -1, packedName);
}

BOOL CTmcFileManager::PrepareFileSave(const QString& file)
{
    for (const QString& name : DataSetNamesOf(file)) {
        CTmcElementData* set = timeCourse(name);
        if (!set || !m_pTmcOwner)
            continue;
        set->m_nManipTimeUnit = m_pTmcOwner->GetTimeUnit();
        for (AnalysisKind kind : kAnalysisOrder) {
            const ComPtr<IOcxData> control = m_pTmcOwner->GetAnalysisControl(kind);
            // An absent control leaves the results the data set already holds; a present one
            // replaces them.
            if (control)
                StoreAnalysisResults(control.get(), name, *set->GetAnalysisStorage(kind));
        }
    }
    return TRUE;
}

BOOL CTmcFileManager::FillActivityText(const QString& packedName, QTextEdit* edit)
{
    const CTmcElementData* set = timeCourse(packedName);
    if (!set || !edit)
        return FALSE;
    // The unit is added to the string id below, so an unknown value falls back to seconds instead
    // of selecting some unrelated text.
    const int unit = IsTimeUnit(set->m_nTimeUnit) ? set->m_nTimeUnit : TimeUnitSeconds;
    const QString unitName = KineticsText(IDS_ACTIVITY_UNIT_SEC + UINT(unit));
    TevUtil::CIntlNumber number;
    const auto format = [&](double value) { return number.Format(value, 4); };
    const auto line = [](UINT label, const QString& value) {
        return KineticsText(label) + QLatin1Char('\t') + value + QLatin1Char('\n');
    };
    // The region is kept in seconds and shown in the data set's own unit.
    const auto time = [&](UINT label, double seconds) {
        // With unit 1 (minutes), a start of 90 seconds is formatted from 1.5.
        return KineticsText(label) + QLatin1Char('\t') +
               format(ConvertTimeUnit(seconds, TimeUnitSeconds, unit)) + QLatin1Char('(') + unitName +
               QStringLiteral(")\n");
    };
    QString text =
        line(IDS_ACTIVITY, set->m_nActivityValid ? format(set->m_dActivity) : QStringLiteral("******"));
    text += time(IDS_ACTIVITY_START, set->m_dActivityStart);
    text += time(IDS_ACTIVITY_END, set->m_dActivityEnd);
    text += line(IDS_FACTOR, format(set->m_dFactor));
    text += line(IDS_CORRECTION_FACTOR, format(set->m_dCorrectionFactor));
    edit->setPlainText(text);
    // Label and value in two columns: one tab stop at half the visible width.
    edit->setTabStopDistance(std::max(1, edit->viewport()->width() / 2));
    // textCursor() returns a copy, so the move takes effect only once setTextCursor() hands it
    // back.
    QTextCursor cursor = edit->textCursor();
    cursor.movePosition(QTextCursor::Start);
    edit->setTextCursor(cursor);
    return TRUE;
}

// detach() leaves the reference with the caller, who has to release it.
HRESULT CTmcFileManager::GetDatasetEnumerator(IUnknown** out)
{
    if (!out)
        return E_POINTER;
    *out = ComPtr<IUnknown>(new CEnumDatasets(this)).detach();
    return S_OK;
}

bool CTmcFileManager::IncludeDataset(const QString& canonicalName)
{
    return HasDataSetName(canonicalName);
}

bool CTmcFileManager::FillMethodByUnknown(const QString& dataset, IUnknown* methodView)
{
    CTmcElementData* set = timeCourse(dataset);
    return set && methodView && set->m_method.Restore(methodView, FALSE, FALSE);
}

} // namespace Kinetics

#include "Spectro/Kinetics/Files/Data/MMFileManager.h"

#include "Spectro/Kinetics/Files/Data/EnumDatasets.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"

namespace Kinetics {

CEnzymeFileOwner::~CEnzymeFileOwner() = default;

CMMFileManager::CMMFileManager() = default;
CMMFileManager::~CMMFileManager() = default;

int CMMFileManager::GetEnzymeType() const
{
    if (!m_pDataSetClass)
        return -1;
    if (m_pDataSetClass->IsDerivedFrom(RUNTIME_CLASS(CMMDataSet)))
        return 0;
    if (m_pDataSetClass->IsDerivedFrom(RUNTIME_CLASS(CInhiDataSet)))
        return 1;
    if (m_pDataSetClass->IsDerivedFrom(RUNTIME_CLASS(CHillDataSet)))
        return 2;
    return -1;
}

BOOL CMMFileManager::AddHistoryText(const QString& packedName, const QString& text)
{
    const int type = GetEnzymeType();
    return m_pEnzymeOwner && type >= 0 ? m_pEnzymeOwner->AddEnzymeHistoryText(type, packedName, text) : FALSE;
}

void CMMFileManager::OnDataSetRenamed(const QString& oldName, const QString& newName,
                                      const QString& historyText)
{
    if (const int type = GetEnzymeType(); m_pEnzymeOwner && type >= 0)
        m_pEnzymeOwner->RenameEnzymeDataSet(type, oldName, newName, historyText);
}

void CMMFileManager::OnDataSetRemoved(const QString& packedName)
{
    if (const int type = GetEnzymeType(); m_pEnzymeOwner && type >= 0)
        m_pEnzymeOwner->RemoveEnzymeDataSet(type, packedName);
}

void CMMFileManager::OnRemoveFinished()
{
    if (m_pEnzymeOwner)
        m_pEnzymeOwner->RefreshEnzymeViews();
}

void CMMFileManager::OnShowHideChanged(const QString&)
{
    if (m_pEnzymeOwner)
        m_pEnzymeOwner->RefreshEnzymeViews();
}

void CMMFileManager::OnDataSetLoaded(const QString& packedName)
{
    const int type = GetEnzymeType();
    if (!m_pEnzymeOwner || type < 0 || !m_pEnzymeOwner->LoadEnzymeDataSet(type, packedName))
        throw CFileException(CFileException::genericException, -1, packedName);
}

HRESULT CMMFileManager::GetDatasetEnumerator(IUnknown** out)
{
    if (!out)
        return E_POINTER;
    *out = ComPtr<IUnknown>(new CEnumDatasets(this)).detach();
    return S_OK;
}

bool CMMFileManager::GetKmVmax(const QString& dataset, int plot, double* km, double* vmax, double* r2)
{
    CKineDataBase* found = nullptr;
    const auto* set = FindDataSet(dataset, &found) ? dynamic_cast<CMMBaseDataSet*>(found) : nullptr;
    double v = 0, k = 0, intercept = 0, slope = 0, r = 0;
    if (!set || !set->IsOutputValid(plot) || !set->GetOutputValues(plot, &v, &k, &intercept, &slope, &r))
        return false;
    if (km)
        *km = k;
    if (vmax)
        *vmax = v;
    if (r2)
        *r2 = r;
    return true;
}

bool CMMFileManager::GetLoggedOnAnalyst(QString* analyst)
{
    if (!analyst)
        return false;
    analyst->clear();
    QString user, fullName, group;
    if (m_pEnzymeOwner && m_pEnzymeOwner->GetLoggedOnUser(user, fullName, group))
        *analyst = fullName;
    return analyst->isEmpty();
}

bool CMMFileManager::GetActiveFile(QString* path)
{
    if (!GetSingleFileMode() || !path)
        return false;
    *path = GetFlaggedFileName();
    return !path->isEmpty();
}

} // namespace Kinetics

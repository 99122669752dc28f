#include "Spectro/Kinetics/Files/Data/MMFileManager.h"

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

} // namespace Kinetics

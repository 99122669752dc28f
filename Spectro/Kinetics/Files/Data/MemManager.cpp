#include "Spectro/Kinetics/Files/Data/MemManager.h"

#include <new>

namespace Kinetics {

QString PackName(const QString& file, const QString& storage, const QString& dataSet)
{
    return Spectrum::CKineDataSetName(file, storage, dataSet).GetPackedName();
}

namespace {

QStringList partsOf(const QString& packedName)
{
    Spectrum::CKineDataSetName name;
    name.ParsePackedName(packedName);
    return {name.m_strFile, name.m_strStorage, name.m_strDataSet};
}

} // namespace

CMMMemManager::CMMMemManager() = default;
CMMMemManager::~CMMMemManager() = default;

BOOL CMMMemManager::SetDataClasses(const CRuntimeClass* fileClass, const CRuntimeClass* storageClass,
                                   const CRuntimeClass* dataSetClass)
{
    if (!fileClass || !fileClass->IsDerivedFrom(RUNTIME_CLASS(CMMFileBase)))
        return FALSE;
    m_pFileClass = fileClass;
    if (!storageClass || !storageClass->IsDerivedFrom(RUNTIME_CLASS(CMMStorageBase)))
        return FALSE;
    m_pStorageClass = storageClass;
    if (!dataSetClass || !dataSetClass->IsDerivedFrom(RUNTIME_CLASS(CKineDataBase)))
        return FALSE;
    m_pDataSetClass = dataSetClass;
    return TRUE;
}

int CMMMemManager::FileIndex(const QString& file) const
{
    for (size_t i = 0; i < m_files.size(); ++i)
        if (SameName(m_files[i]->GetName(), file))
            return int(i);
    return -1;
}

CMMFileBase* CMMMemManager::GetFile(int index) const
{
    return index >= 0 && index < GetFileCount() ? m_files[size_t(index)].get() : nullptr;
}

BOOL CMMMemManager::CreateFile(const QString& name, int modified, int target, BOOL newFile)
{
    if (FileIndex(name) >= 0 || !m_pFileClass)
        return FALSE;
    try {
        std::unique_ptr<CObject> made(m_pFileClass->CreateObject());
        auto* file = dynamic_cast<CMMFileBase*>(made.get());
        if (!file || !file->SetClasses(m_pStorageClass, m_pDataSetClass, newFile))
            return FALSE;
        made.release();
        std::unique_ptr<CMMFileBase> owned(file);
        owned->SetName(name);
        owned->SetModifiedFlag(modified);
        owned->SetTargetFlag(target);
        m_files.push_back(std::move(owned));
        return TRUE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

BOOL CMMMemManager::FindFile(const QString& file, CMMFileBase** out) const
{
    CMMFileBase* found = GetFile(FileIndex(file));
    if (out)
        *out = found;
    return found != nullptr;
}

BOOL CMMMemManager::FindStorage(const QString& file, const QString& storage, CMMStorageBase** out) const
{
    CMMFileBase* f = GetFile(FileIndex(file));
    CMMStorageBase* found = f ? f->FindStorage(storage) : nullptr;
    if (out)
        *out = found;
    return found != nullptr;
}

BOOL CMMMemManager::FindDataSet(const QString& file, const QString& storage, const QString& dataSet,
                                CKineDataBase** out) const
{
    CMMStorageBase* s = nullptr;
    CKineDataBase* found = FindStorage(file, storage, &s) ? s->FindDataSet(dataSet) : nullptr;
    if (out)
        *out = found;
    return found != nullptr;
}

BOOL CMMMemManager::FindDataSet(const QString& packedName, CKineDataBase** out) const
{
    const QStringList p = partsOf(packedName);
    return FindDataSet(p[0], p[1], p[2], out);
}

BOOL CMMMemManager::CreateStorage(const QString& file, const QString& storage)
{
    CMMFileBase* f = GetFile(FileIndex(file));
    if (!f || f->FindStorage(storage))
        return FALSE;
    if (!m_pStorageClass)
        return TRUE;
    try {
        std::unique_ptr<CObject> made(m_pStorageClass->CreateObject());
        auto* s = dynamic_cast<CMMStorageBase*>(made.get());
        if (!s || !s->SetDataSetClass(m_pDataSetClass))
            return FALSE;
        made.release();
        std::unique_ptr<CMMStorageBase> owned(s);
        owned->SetName(storage);
        f->AddStorage(std::move(owned));
        return TRUE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

BOOL CMMMemManager::AddDataSet(const QString& file, const QString& storage, const QString& dataSetName,
                               std::unique_ptr<CKineDataBase>& dataSet)
{
    CMMStorageBase* s = nullptr;
    if (!dataSet || !FindStorage(file, storage, &s))
        return FALSE;
    dataSet->SetDataSetName(dataSetName);
    s->AddDataSet(std::move(dataSet));
    return TRUE;
}

BOOL CMMMemManager::AddDataSet(const QString& packedName, std::unique_ptr<CKineDataBase>& dataSet)
{
    const QStringList p = partsOf(packedName);
    return AddDataSet(p[0], p[1], p[2], dataSet);
}

BOOL CMMMemManager::HasFileName(const QString& file) const
{
    return FileIndex(file) >= 0;
}

BOOL CMMMemManager::HasStorageName(const QString& file, const QString& storage) const
{
    return FindStorage(file, storage, nullptr);
}

BOOL CMMMemManager::HasDataSetName(const QString& file, const QString& storage, const QString& dataSet) const
{
    return FindDataSet(file, storage, dataSet, nullptr);
}

BOOL CMMMemManager::HasDataSetName(const QString& packedName) const
{
    return FindDataSet(packedName, nullptr);
}

BOOL CMMMemManager::GetFileNames(QStringList& names) const
{
    for (const auto& f : m_files)
        names.append(f->GetName());
    return !m_files.empty();
}

BOOL CMMMemManager::GetStorageNames(const QString& file, QStringList& names) const
{
    const CMMFileBase* f = GetFile(FileIndex(file));
    if (!f || f->GetStorageCount() == 0)
        return FALSE;
    QStringList own;
    f->GetStorageNames(own);
    names.append(own);
    return TRUE;
}

BOOL CMMMemManager::GetDataSetNames(const QString& file, const QString& storage, QStringList& names) const
{
    CMMStorageBase* s = nullptr;
    if (!FindStorage(file, storage, &s) || s->GetDataSetCount() == 0)
        return FALSE;
    QStringList own;
    s->GetDataSetNames(own);
    names.append(own);
    return TRUE;
}

BOOL CMMMemManager::GetAllDataSetNames(QStringList& names) const
{
    if (m_files.empty())
        return FALSE;
    for (const auto& f : m_files) {
        if (f->GetStorageCount() == 0)
            return FALSE;
        for (int i = 0; i < f->GetStorageCount(); ++i) {
            const CMMStorageBase* s = f->GetStorage(i);
            if (s->GetDataSetCount() == 0)
                return FALSE;
            for (int j = 0; j < s->GetDataSetCount(); ++j)
                names.append(PackName(f->GetName(), s->GetName(), s->GetDataSet(j)->GetDataSetName()));
        }
    }
    return TRUE;
}

int CMMMemManager::GetStorageCount(const QString& file) const
{
    const CMMFileBase* f = GetFile(FileIndex(file));
    return f ? f->GetStorageCount() : -1;
}

int CMMMemManager::GetDataSetCount(const QString& file, const QString& storage) const
{
    CMMStorageBase* s = nullptr;
    return FindStorage(file, storage, &s) ? s->GetDataSetCount() : -1;
}

BOOL CMMMemManager::GetLastDataSetName(QString& packedName) const
{
    if (m_files.empty())
        return FALSE;
    const CMMFileBase* f = m_files.back().get();
    const CMMStorageBase* s = f->GetStorage(f->GetStorageCount() - 1);
    const CKineDataBase* d = s ? s->GetDataSet(s->GetDataSetCount() - 1) : nullptr;
    if (!d)
        return FALSE;
    packedName = PackName(f->GetName(), s->GetName(), d->GetDataSetName());
    return TRUE;
}

BOOL CMMMemManager::SetActiveDataSet(const QString& packedName)
{
    if (!HasDataSetName(packedName))
        return FALSE;
    m_strActiveDataSet = packedName;
    return TRUE;
}

BOOL CMMMemManager::GetActiveDataSet(QString& packedName, CKineDataBase** dataSet) const
{
    CKineDataBase* found = nullptr;
    if (!FindDataSet(m_strActiveDataSet, &found))
        return FALSE;
    packedName = m_strActiveDataSet;
    if (dataSet)
        *dataSet = found;
    return TRUE;
}

BOOL CMMMemManager::GetActiveNameParts(QString& file, QString& storage, QString& dataSetName,
                                       CKineDataBase** dataSet) const
{
    CKineDataBase* found = nullptr;
    if (!FindDataSet(m_strActiveDataSet, &found))
        return FALSE;
    const QStringList p = partsOf(m_strActiveDataSet);
    file = p[0];
    storage = p[1];
    dataSetName = p[2];
    if (dataSet)
        *dataSet = found;
    return TRUE;
}

void CMMMemManager::PushRecentName(const QString& name)
{
    if (m_recent.size() >= m_nRecentCapacity && !m_recent.isEmpty()) {
        const QString oldest = m_recent.last();
        for (qsizetype i = 0; i < m_recent.size(); ++i) {
            if (SameName(m_recent[i], oldest)) {
                m_recent.removeAt(i);
                break;
            }
        }
    }
    m_recent.prepend(name);
}

void CMMMemManager::RemoveRecentName(const QString& name)
{
    for (qsizetype i = 0; i < m_recent.size(); ++i) {
        if (SameName(m_recent[i], name)) {
            m_recent.removeAt(i);
            return;
        }
    }
}

void CMMMemManager::RenameRecentName(const QString& newName, const QString& oldName)
{
    for (QString& entry : m_recent) {
        if (SameName(entry, oldName)) {
            entry = newName;
            return;
        }
    }
}

BOOL CMMMemManager::GetRecentName(int index, QString& name) const
{
    if (index < 0 || index >= m_recent.size())
        return FALSE;
    name = m_recent[index];
    return TRUE;
}

BOOL CMMMemManager::IsFileModified(const QString& file) const
{
    const CMMFileBase* f = GetFile(FileIndex(file));
    if (!f)
        return FALSE;
    if (f->GetModifiedFlag())
        return TRUE;
    for (int i = 0; i < f->GetStorageCount(); ++i) {
        const CMMStorageBase* s = f->GetStorage(i);
        for (int j = 0; j < s->GetDataSetCount(); ++j)
            if (s->GetDataSet(j)->GetDirtyFlag())
                return TRUE;
    }
    return FALSE;
}

BOOL CMMMemManager::SetFileFlag(const QString& file, int flag)
{
    CMMFileBase* f = GetFile(FileIndex(file));
    if (!f)
        return FALSE;
    f->SetModifiedFlag(flag);
    return TRUE;
}

BOOL CMMMemManager::IsFileFlagSet(const QString& file) const
{
    const CMMFileBase* f = GetFile(FileIndex(file));
    return f && f->GetModifiedFlag();
}

BOOL CMMMemManager::IsAnyFileModified() const
{
    for (const auto& f : m_files)
        if (IsFileModified(f->GetName()))
            return TRUE;
    return FALSE;
}

BOOL CMMMemManager::MarkFileSaved(const QString& file)
{
    CMMFileBase* f = GetFile(FileIndex(file));
    if (!f)
        return FALSE;
    for (int i = 0; i < f->GetStorageCount(); ++i) {
        const CMMStorageBase* s = f->GetStorage(i);
        for (int j = 0; j < s->GetDataSetCount(); ++j)
            s->GetDataSet(j)->SetDirtyFlag(0);
    }
    f->SetModifiedFlag(0);
    return TRUE;
}

BOOL CMMMemManager::SetShowHide(const QString& file, const QString& storage, const QString& dataSet, int flag)
{
    CKineDataBase* d = nullptr;
    if (!FindDataSet(file, storage, dataSet, &d))
        return FALSE;
    d->SetShowHideFlag(flag);
    return TRUE;
}

BOOL CMMMemManager::GetShowHide(const QString& file, const QString& storage, const QString& dataSet,
                                int& flag) const
{
    CKineDataBase* d = nullptr;
    if (!FindDataSet(file, storage, dataSet, &d))
        return FALSE;
    flag = d->GetShowHideFlag();
    return TRUE;
}

BOOL CMMMemManager::AddHistoryEvent(const QString& file, const QString& storage, const QString& dataSet,
                                    const Spectrum::CHistoryEvent& event)
{
    CKineDataBase* d = nullptr;
    return FindDataSet(file, storage, dataSet, &d) && d->AddHistoryEvent(event);
}

BOOL CMMMemManager::AddHistoryEvent(const QString& packedName, const Spectrum::CHistoryEvent& event)
{
    CKineDataBase* d = nullptr;
    return FindDataSet(packedName, &d) && d->AddHistoryEvent(event);
}

BOOL CMMMemManager::GetHistory(const QString& file, const QString& storage, const QString& dataSet,
                               Spectrum::CHistoryEventArray& history) const
{
    CKineDataBase* d = nullptr;
    if (!FindDataSet(file, storage, dataSet, &d))
        return FALSE;
    history.clear();
    for (int i = 0; i < d->GetHistoryCount(); ++i) {
        Spectrum::CHistoryEvent e;
        d->GetHistoryEvent(i, &e);
        history.append(e);
    }
    return TRUE;
}

BOOL CMMMemManager::SetDataSetComments(const QString& file, const QString& storage, const QString& dataSet,
                                       const QString& comments)
{
    CKineDataBase* d = nullptr;
    if (!FindDataSet(file, storage, dataSet, &d))
        return FALSE;
    TevUtil::CIntlDateTime time;
    QString text1, text2, text3;
    int number = 0;
    d->GetUserInformation(time, text1, text2, text3, number);
    d->SetUserInformation(time, text1, comments, text3, number);
    return TRUE;
}

void CMMMemManager::DeleteAll()
{
    m_files.clear();
}

void CMMMemManager::ClearActiveIfUnder(const QStringList& parts)
{
    const QStringList active = partsOf(m_strActiveDataSet);
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (!SameName(active[i], parts[i]))
            return;
    m_strActiveDataSet.clear();
}

void CMMMemManager::RenameActiveIfUnder(const QStringList& parts, int level, const QString& newName)
{
    QStringList active = partsOf(m_strActiveDataSet);
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (!SameName(active[i], parts[i]))
            return;
    active[level] = newName;
    m_strActiveDataSet = PackName(active[0], active[1], active[2]);
}

BOOL CMMMemManager::RemoveDataSet(const QString& packedName)
{
    const QStringList p = partsOf(packedName);
    return CMMMemManager::RemoveDataSet(p[0], p[1], p[2]);
}

BOOL CMMMemManager::RemoveDataSet(const QString& file, const QString& storage, const QString& dataSet)
{
    CMMStorageBase* s = nullptr;
    int index = -1;
    if (!FindStorage(file, storage, &s) || !s->FindDataSet(dataSet, &index))
        return FALSE;
    s->TakeDataSet(index);
    ClearActiveIfUnder({file, storage, dataSet});
    return TRUE;
}

BOOL CMMMemManager::RemoveStorage(const QString& file, const QString& storage)
{
    CMMFileBase* f = GetFile(FileIndex(file));
    int index = -1;
    if (!f || !f->FindStorage(storage, &index))
        return FALSE;
    f->TakeStorage(index);
    ClearActiveIfUnder({file, storage});
    return TRUE;
}

BOOL CMMMemManager::RemoveFile(const QString& file)
{
    const int index = FileIndex(file);
    if (index < 0)
        return FALSE;
    m_files.erase(m_files.begin() + index);
    ClearActiveIfUnder({file});
    return TRUE;
}

BOOL CMMMemManager::RenameDataSet(const QString& file, const QString& storage, const QString& dataSet,
                                  const QString& newName)
{
    CKineDataBase* d = nullptr;
    if (!FindDataSet(file, storage, dataSet, &d))
        return FALSE;
    d->SetDataSetName(newName);
    RenameActiveIfUnder({file, storage, dataSet}, 2, newName);
    return TRUE;
}

BOOL CMMMemManager::RenameStorage(const QString& file, const QString& storage, const QString& newName)
{
    CMMStorageBase* s = nullptr;
    if (!FindStorage(file, storage, &s))
        return FALSE;
    s->SetName(newName);
    RenameActiveIfUnder({file, storage}, 1, newName);
    return TRUE;
}

BOOL CMMMemManager::RenameFile(const QString& file, const QString& newName)
{
    CMMFileBase* f = GetFile(FileIndex(file));
    if (!f)
        return FALSE;
    f->SetName(newName);
    RenameActiveIfUnder({file}, 0, newName);
    return TRUE;
}

} // namespace Kinetics

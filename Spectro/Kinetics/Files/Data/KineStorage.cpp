/*
 * Saves and loads one data storage: its name, a part that the derived class adds, and a group of
 * numbered data sets that it owns. SetDataSetClass must be called before Load, which makes each
 * data set from that class and then lets it read its own element. The list keeps the order of the
 * file, and lookups by name go through SameName, which the file object uses for its storages too.
 */
#include "Spectro/Kinetics/Files/Data/KineStorage.h"

#include "Spectro/Kinetics/Files/Data/StorageSteps.h"

namespace Kinetics {

IMPLEMENT_DYNAMIC(CMMStorageBase, CObject)
IMPLEMENT_DYNCREATE(CTmcStorageBase, CMMStorageBase)
IMPLEMENT_DYNCREATE(CEnzStorageBase, CMMStorageBase)

namespace {

const QString kStorageNameStream = QStringLiteral("DataStgName");
const QString kEventStream = QStringLiteral("EventTableStream");
const QString kGroupStorage = QStringLiteral("DataSetGroup");
const QString kGroupHeaderStream = QStringLiteral("DataSetGroupHdrInfo");
const QString kDataSetStem = QStringLiteral("DataSet");

} // namespace

// The one rule for equal names of storages and data sets: only case is ignored, so "Run 1" equals
// "RUN 1" but a trailing blank makes a difference.
bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

CMMStorageBase::~CMMStorageBase() = default;

BOOL CMMStorageBase::SetDataSetClass(const CRuntimeClass* dataSetClass)
{
    // The creation function is checked as well, since Load can only make objects of a class that
    // has one.
    if (!dataSetClass || !dataSetClass->IsDerivedFrom(RUNTIME_CLASS(CKineDataBase)) ||
        !dataSetClass->m_pfnCreateObject)
        return FALSE;
    m_pDataSetClass = dataSetClass;
    return TRUE;
}

CKineDataBase* CMMStorageBase::GetDataSet(int index) const
{
    return index >= 0 && index < GetDataSetCount() ? m_dataSets[size_t(index)].get() : nullptr;
}

// The first match wins, and *index is written only on a match.
CKineDataBase* CMMStorageBase::FindDataSet(const QString& name, int* index) const
{
    for (size_t i = 0; i < m_dataSets.size(); ++i) {
        if (SameName(m_dataSets[i]->GetDataSetName(), name)) {
            if (index)
                *index = int(i);
            return m_dataSets[i].get();
        }
    }
    return nullptr;
}

void CMMStorageBase::GetDataSetNames(QStringList& names) const
{
    names.clear();
    for (const auto& set : m_dataSets)
        names.append(set->GetDataSetName());
}

void CMMStorageBase::AddDataSet(std::unique_ptr<CKineDataBase> dataSet)
{
    if (dataSet)
        m_dataSets.push_back(std::move(dataSet));
}

std::unique_ptr<CKineDataBase> CMMStorageBase::TakeDataSet(int index)
{
    if (index < 0 || index >= GetDataSetCount())
        return nullptr;
    std::unique_ptr<CKineDataBase> out = std::move(m_dataSets[size_t(index)]);
    // Data sets behind this one move down a position, so a loop that takes several should run from
    // the end.
    m_dataSets.erase(m_dataSets.begin() + index);
    return out;
}

void CMMStorageBase::Save(const QString& elementName, IStorage* parent)
{
    ComPtr<IStorage> storage = Steps::CreateStorage(parent, elementName);
    Steps::WriteStream(storage.get(), kStorageNameStream, [this](CArchive& ar) { ar << m_strName; });
    SaveOwnPart(storage.get());
    ComPtr<IStorage> group = Steps::CreateStorage(storage.get(), kGroupStorage);
    // The count and the element names come from the same list: two data sets give the count 2,
    // "DataSet1" and "DataSet2", just the names Load will ask for.
    const qint32 count = qint32(m_dataSets.size());
    Steps::WriteStream(group.get(), kGroupHeaderStream, [count](CArchive& ar) { ar << count; });
    for (qint32 i = 0; i < count; ++i)
        m_dataSets[size_t(i)]->Save(kDataSetStem + QString::number(i + 1), group.get());
}

void CMMStorageBase::Load(const QString& elementName, IStorage* parent, CKineVersionCB* version)
{
    ComPtr<IStorage> storage = Steps::OpenStorage(parent, elementName);
    QString name;
    Steps::ReadStream(storage.get(), kStorageNameStream, [&](CArchive& ar) { ar >> name; });
    // The derived part takes effect at once, before the group is read. CMMFileBase::Load makes a
    // fresh storage for each element and drops it on an exception, so a half-read one never joins
    // a file.
    LoadOwnPart(storage.get());
    ComPtr<IStorage> group = Steps::OpenStorage(storage.get(), kGroupStorage);
    qint32 count = 0;
    Steps::ReadStream(group.get(), kGroupHeaderStream,
                      [&](CArchive& ar) { count = Steps::ReadCheckedCount(ar, 0, "data sets"); });
    // Each data set is a storage of the group: more than the group holds cannot be there.
    if (quint64(count) > Steps::CountElements(group.get()))
        Steps::ThrowInvalidFile(
            Steps::ElementPath(group.get(), kGroupHeaderStream),
            QStringLiteral("%1 data sets announced, more than the group holds").arg(count));
    std::vector<std::unique_ptr<CKineDataBase>> read;
    for (qint32 i = 0; i < count; ++i) {
        std::unique_ptr<CObject> made(m_pDataSetClass ? m_pDataSetClass->CreateObject() : nullptr);
        auto* set = dynamic_cast<CKineDataBase*>(made.get());
        // With no data-set class set, every element is passed over and the storage ends up without
        // data sets, with no error.
        if (!set)
            continue;
        made.release();
        std::unique_ptr<CKineDataBase> owned(set);
        owned->Load(kDataSetStem + QString::number(i + 1), group.get(), version);
        read.push_back(std::move(owned));
    }
    // Name and data sets are taken over only after all of them were read. The sets are appended,
    // so loading into a storage that already has some adds to them.
    m_strName = name;
    for (auto& set : read)
        m_dataSets.push_back(std::move(set));
}

void CTmcStorageBase::SaveOwnPart(IStorage* storage)
{
    Steps::WriteStream(storage, kEventStream, [this](CArchive& ar) {
        // Without events an empty array is written, so that the stream exists and LoadOwnPart,
        // which needs it, can read the storage back.
        CEventArray none;
        (m_events ? *m_events : none).Serialize(ar);
    });
}

void CTmcStorageBase::LoadOwnPart(IStorage* storage)
{
    // Filled apart from m_events, so an exception while reading keeps the old events. After a load
    // m_events is set even if the array is empty.
    auto events = std::make_unique<CEventArray>();
    Steps::ReadStream(storage, kEventStream, [&](CArchive& ar) { events->Serialize(ar); });
    m_events = std::move(events);
}

} // namespace Kinetics

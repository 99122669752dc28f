// A data storage of a kinetics or enzyme file: the storage's name as the user sees it and its data
// sets, which it owns. Stored as "DataStg<i>": "DataStgName", in kinetics files the event table
// "EventTableStream", and the group "DataSetGroup" with "DataSetGroupHdrInfo" (the count M) and
// the data sets "DataSet1" ... "DataSet<M>". Names compare without regard to case.
#pragma once

#include "Spectro/Kinetics/Files/Data/EventList.h"
#include "Spectro/KineticsComponents/EnzymeData/KineDataBase.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace Kinetics {

class CMMStorageBase : public CObject {
    DECLARE_DYNAMIC(CMMStorageBase)
public:
    ~CMMStorageBase() override;

    QString GetName() const { return m_strName; }
    void SetName(const QString& name) { m_strName = name; }
    // FALSE unless the class derives from CKineDataBase and can make objects.
    BOOL SetDataSetClass(const CRuntimeClass* dataSetClass);
    const CRuntimeClass* GetDataSetClass() const { return m_pDataSetClass; }

    int GetDataSetCount() const { return int(m_dataSets.size()); }
    CKineDataBase* GetDataSet(int index) const;
    // The first data set of that name (without regard to case), and its index; null when none.
    CKineDataBase* FindDataSet(const QString& name, int* index = nullptr) const;
    void GetDataSetNames(QStringList& names) const;
    void AddDataSet(std::unique_ptr<CKineDataBase> dataSet);
    std::unique_ptr<CKineDataBase> TakeDataSet(int index);

    // Reads the storage element of that name of parent; throws on any failure.
    virtual void Load(const QString& elementName, IStorage* parent, CKineVersionCB* version);
    virtual void Save(const QString& elementName, IStorage* parent);

protected:
    CMMStorageBase() = default;
    // The kind's own stream between the name and the data sets (the time course's event table).
    virtual void SaveOwnPart(IStorage*) {}
    virtual void LoadOwnPart(IStorage*) {}

private:
    QString m_strName;
    const CRuntimeClass* m_pDataSetClass = nullptr;
    std::vector<std::unique_ptr<CKineDataBase>> m_dataSets;
};

class CTmcStorageBase : public CMMStorageBase {
    DECLARE_DYNCREATE(CTmcStorageBase)
public:
    // The storage's event table; null until one was set or read.
    CEventArray* GetEventArray() const { return m_events.get(); }
    void SetEventArray(const CEventArray& events) { m_events = std::make_unique<CEventArray>(events); }

protected:
    // A storage without an event table stores an empty one.
    void SaveOwnPart(IStorage* storage) override;
    void LoadOwnPart(IStorage* storage) override;

private:
    std::unique_ptr<CEventArray> m_events;
};

class CEnzStorageBase : public CMMStorageBase {
    DECLARE_DYNCREATE(CEnzStorageBase)
};

// True when the texts are equal without regard to case.
bool SameName(const QString& a, const QString& b);

} // namespace Kinetics

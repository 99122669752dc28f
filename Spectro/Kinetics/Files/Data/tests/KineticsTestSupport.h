// What the kinetics data tests share: an owner that asks through the message service and keeps
// "NotifyConverting" in memory, a time-course file manager that records its notifications, graphs
// that record what they are given, the time courses and result holders of the fixtures, and the
// document's steps of saving and opening a file.
#pragma once

#include "Spectro/Kinetics/Files/Data/EnumDatasets.h"
#include "Spectro/Kinetics/Files/Data/FileManager.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/KineticsComponents/EnzymeData/EnzymeData.h"
#include "Testing/StorageHelpers.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QMap>

namespace KineticsTest {

using namespace Kinetics;

inline constexpr CLSID kHolderClsid = makeGuid("{5B8E2C14-9A3F-4D71-B0C6-2E7A9F13D845}");

// A holder of a persisted state: a compound file with a class id and one stream "Contents".
inline Spectrum::CMemoryStorage holderWith(const QByteArray& contents)
{
    ComPtr<IStorage> source = Testing::memoryStorage();
    WriteClassStg(source.get(), kHolderClsid);
    WriteWholeStream(source.get(), QStringLiteral("Contents"), contents);
    Spectrum::CMemoryStorage holder;
    holder.CopyFrom(source.get());
    return holder;
}

// A time course of n readings step seconds apart (values 0.1, 0.2, ...), with a method snapshot.
inline std::unique_ptr<CTmcElementData> course(const QString& name, int n, double step, int timeUnit = 0)
{
    auto set = std::make_unique<CTmcElementData>();
    set->SetDataSetName(name);
    set->m_nPoints = n;
    set->m_nTimeUnit = timeUnit;
    set->m_nMeasuringMode = 2;
    set->m_strSampleId = QStringLiteral("Not Defined");
    auto times = std::make_unique<double[]>(size_t(std::max(n, 1)));
    auto values = std::make_unique<double[]>(size_t(std::max(n, 1)));
    for (int i = 0; i < n; ++i) {
        times[size_t(i)] = i * step;
        values[size_t(i)] = 0.1 * (i + 1);
    }
    set->SetDataArray(n, std::move(values));
    set->SetTimeArray(TimeUnitSeconds, n, std::move(times));
    set->m_method = holderWith(name.toUtf8() + " method");
    return set;
}

// The owner a document would be: questions and notices through the message service (a test's
// RecordingMessageService answers them), the setting in memory.
class RecordingOwner : public CFileManagerOwner {
public:
    int AskYesNo(UINT id, const QString& text) override { return show(id, text, MB_YESNO | MB_ICONQUESTION); }
    void ShowMessage(UINT id, const QString& text) override { show(id, text, MB_OK | MB_ICONEXCLAMATION); }
    bool ShowConversionNotice(const QString& text) override
    {
        bool ticked = false;
        TevUtil::Message message;
        message.text = text;
        message.id = 23784;
        message.style = MB_OK | MB_ICONINFORMATION;
        message.checkText = QStringLiteral("Do not show this message again");
        message.checked = &ticked;
        TevUtil::messageService().show(message);
        return ticked;
    }
    int GetNotifyConverting() override { return notifyConverting; }
    void SetNotifyConverting(int value) override
    {
        notifyConverting = value;
        written.append(value);
    }

    int notifyConverting = 1;
    QList<int> written;

private:
    static int show(UINT id, const QString& text, UINT style)
    {
        TevUtil::Message message;
        message.text = text;
        message.id = id;
        message.style = style;
        return TevUtil::messageService().show(message);
    }
};

// A file manager of the given classes that records what it tells the document.
class RecordingManager : public CBaseFileManager {
public:
    explicit RecordingManager(const CRuntimeClass* file = RUNTIME_CLASS(CTmcFileBase),
                              const CRuntimeClass* storage = RUNTIME_CLASS(CTmcStorageBase),
                              const CRuntimeClass* dataSet = RUNTIME_CLASS(CTmcElementData))
    {
        SetDataClasses(file, storage, dataSet);
        SetDocument(&owner);
    }
    BOOL AddHistoryText(const QString& name, const QString& text) override
    {
        notes << QStringLiteral("history %1: %2").arg(name, text);
        return TRUE;
    }
    void OnDataSetRenamed(const QString& oldName, const QString& newName, const QString& text) override
    {
        notes << QStringLiteral("renamed %1 -> %2: %3").arg(oldName, newName, text);
    }
    void OnDataSetRemoved(const QString& name) override { notes << QStringLiteral("removed ") + name; }
    void OnRemoveFinished() override { notes << QStringLiteral("finished"); }
    void OnShowHideChanged(const QString& name) override { notes << QStringLiteral("shown ") + name; }
    void OnDataSetLoaded(const QString& name) override { notes << QStringLiteral("loaded ") + name; }
    BOOL PrepareFileSave(const QString& file) override
    {
        notes << QStringLiteral("prepare ") + file;
        return TRUE;
    }

    RecordingOwner owner;
    QStringList notes;
};

// A graph that keeps the names it holds and gives each a colour of its own.
class FakeGraph : public IDataSetGraph {
public:
    void RemoveAllData() override { added.clear(); }
    BOOL AddData(const QString& name, int mode, DWORD color, CKineDataBase*) override
    {
        added << QStringLiteral("%1 mode %2 colour %3").arg(name).arg(mode).arg(color);
        return TRUE;
    }
    BOOL GetDataAttributes(const QString& name, GraphDataAttributes& out) override
    {
        if (!attributes.contains(name.toLower()))
            return FALSE;
        out = attributes.value(name.toLower());
        return TRUE;
    }
    BOOL SetDataAttributes(const QString& name, const GraphDataAttributes& in) override
    {
        attributes[name.toLower()] = in;
        return TRUE;
    }
    void Redraw(BOOL all) override { redraws << all; }
    void DestroyWindow() override {}

    QStringList added;
    QMap<QString, GraphDataAttributes> attributes;
    QList<BOOL> redraws;
};

class FakeGraphFactory : public CGraphFactory {
public:
    explicit FakeGraphFactory(bool records = false) : m_records(records) {}
    std::unique_ptr<IDataSetGraph> CreateGraph(QObject*, UINT) override
    {
        if (refuse)
            return nullptr;
        auto graph = std::make_unique<FakeGraph>();
        made.append(graph.get());
        return graph;
    }
    bool HasDataRecords() const override { return m_records; }

    bool refuse = false;
    QList<FakeGraph*> made;

private:
    bool m_records;
};

// The document's save: a new compound file with the version record (and an enzyme file's type),
// the file object of that name and "Contents", committed.
inline void saveFile(CBaseFileManager& manager, const QString& path, qint32 enzymeType = 0)
{
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
    WriteFileHeader(root.get(), enzymeType);
    manager.SetCurrentFileName(path);
    manager.SaveToStorage(root.get());
    WriteContents(root.get());
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

// The document's open: the version record, then the manager's load under the name given.
inline void openFile(CBaseFileManager& manager, const QString& path, const QString& name = {})
{
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put())))
        throw CFileException(CFileException::fileNotFound, -1, path);
    CKineFileVersion version = ReadFileVersion(root.get());
    manager.SetCurrentFileName(name.isEmpty() ? path : name);
    manager.LoadFromStorage(root.get(), &version);
}

// Rewrites the format version of a written file.
inline void setFormatVersion(const QString& path, DWORD formatVersion)
{
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
    Spectrum::CVersionInfo record;
    ASSERT_TRUE(record.ReadVersionInfo(root.get()));
    record.m_dwFileFormatVersion = formatVersion;
    ASSERT_TRUE(record.WriteVersionInfo(root.get()));
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

} // namespace KineticsTest

// What the tests of opening and importing files share: files on disk written by a document (and
// altered afterwards), a fixed clock, a scripted import plug-in, and a look at memory.
#pragma once

#include "DocumentFixture.h"

#include "Spectro/ModuleFramework/VersionInfo.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/OpenStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace DocTesting {

// An import plug-in that answers as told and records what it was handed.
class FakeImporter : public Platform::Com::ComObject<ITEVSpectrumImport> {
public:
    // Keeps only whether the key was open at the moment of the call. The key itself is not stored,
    // so a test can ask about it through settingsKeyOpen after the import is over.
    HRESULT SetSettingsKey(const Platform::Registry::Key& key) override
    {
        settingsKeyOpen = key.isOpen();
        return S_OK;
    }
    HRESULT GetFileFilter(QString* filter) override
    {
        *filter = QStringLiteral("Text (*.txt)");
        return S_OK;
    }
    HRESULT CanImport(const QString& file) override
    {
        // The name is recorded before the answer is given, so a file the plug-in turns down still
        // appears in the list.
        asked << file;
        return canImport;
    }
    HRESULT RunWizard(const QString& file) override
    {
        wizards << file;
        return wizard;
    }
    HRESULT Reserved(const QString&) override { return S_OK; }
    HRESULT GetData(std::unique_ptr<double[]>* x, std::unique_ptr<double[]>* y) override
    {
        // Any wizard result other than S_OK, S_FALSE included, means no data here, and so does an
        // empty xs. In both cases the two output pointers are left as the caller passed them.
        if (wizard != S_OK || xs.empty())
            return E_FAIL;
        *x = std::make_unique<double[]>(xs.size());
        *y = std::make_unique<double[]>(ys.size());
        std::copy(xs.begin(), xs.end(), x->get());
        std::copy(ys.begin(), ys.end(), y->get());
        return S_OK;
    }
    HRESULT GetStatus(long* count) override
    {
        *count = long(xs.size());
        return S_OK;
    }
    // The point count is taken from xs at the time of the call, so the default data reports "3".
    // Names and values are parallel lists: an entry added to one needs its partner at the same
    // position in the other.
    HRESULT GetProperties(QStringList* names, QStringList* values) override
    {
        *names = {QStringLiteral("File"), QStringLiteral("Points"), QStringLiteral("METHOD_TEXT_PARAGRAPH")};
        *values = {QStringLiteral("in.txt"), QString::number(xs.size()), QStringLiteral("ASCII import")};
        return S_OK;
    }
    HRESULT GetMeasMode(long* mode) override
    {
        *mode = 1;
        return S_OK;
    }
    HRESULT GetNameText(QString* text) override
    {
        *text = QStringLiteral("from the wizard");
        return S_OK;
    }

    // The answers below are public so that a test can change them before the import runs.
    // canImport and wizard are returned as they stand, which lets a test script any HRESULT, not
    // only success and failure.
    HRESULT canImport = S_OK;
    HRESULT wizard = S_OK;
    // xs and ys must keep the same length, because GetStatus reports the size of xs alone as the
    // count for both arrays. The default values are exact in binary, so they can be compared for
    // equality after a round trip.
    std::vector<double> xs{400.0, 401.0, 402.0};
    std::vector<double> ys{0.5, 0.25, 0.125};
    bool settingsKeyOpen = false;
    QStringList asked, wizards;
};

// Adds to the document fixture a folder for files, builders that put real files there, and static
// readers that look at a file or at a document's memory without changing either.
class OpenTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        m_folder = QDir(env().homeDir()).filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }
    QString path(const QString& name) const { return QDir(m_folder).filePath(name); }

    // A document with its windows and a clock standing at hh:mm:ss.
    TestDoc* openingDocument(int hour = 14, int minute = 3, int second = 9)
    {
        TestDoc* doc = newDocument();
        buildWindows(doc);
        // The time is captured by value, so the clock goes on working after this call returns. It
        // never advances: with the defaults every reading gives 14:03:09, which makes texts
        // containing the time predictable.
        doc->SetClock([=] { return QDateTime(QDate(2026, 12, 14), QTime(hour, minute, second)); });
        return doc;
    }
    // A spectrum data file on disk with the data sets named (each 5 points), written by a
    // document of its own.
    void writeSpectrumFile(const QString& file, const QStringList& dataSets)
    {
        // The writer is separate from the document under test, so that document has to get the
        // data from disk and cannot already hold it in memory.
        TestDoc* writer = newDocument();
        buildWindows(writer);
        double seed = 0.1;
        // The seed is raised before it is passed, so the first data set gets 1.1, the second 2.1
        // and so on. Each data set therefore has its own seed.
        for (const QString& ds : dataSets)
            addData(writer, file, ds, 5, 2, seed += 1.0);
        // A failed ASSERT leaves only this helper, not the test that called it. The test is marked
        // as failed but runs on with whatever is on disk.
        ASSERT_TRUE(writer->GetSaving().SaveDirtyFile(file));
    }
    // Changes the file's format version (the rest stays as written).
    static void setFormatVersion(const QString& file, DWORD version)
    {
        // The storage is opened exclusively, so no document may have the file open at this point.
        // The pointer releases it on return, after which the file can be opened again.
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(file, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
        Spectrum::CVersionInfo record;
        // The whole record is read first and then written back with one field changed, which is
        // what keeps its other fields as they were.
        ASSERT_TRUE(record.ReadVersionInfo(root.get()));
        record.m_dwFileFormatVersion = version;
        ASSERT_TRUE(record.WriteVersionInfo(root.get()));
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    // The save count that the file records.
    static long savedCount(const QString& file)
    {
        // The chain below stops at the first failure, so root is used only once it has been
        // opened. The stream is opened with exclusive sharing because structured storage demands
        // that for streams inside a storage, even for reading.
        ComPtr<IStorage> root;
        ComPtr<IStream> stream;
        quint32 count = 0;
        ULONG read = 0;
        if (StgOpenStorage(file, STGM_READ | STGM_SHARE_DENY_WRITE, root.put()) != S_OK ||
            root->OpenStream(u"NumberofSaved", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put()) !=
                S_OK ||
            FAILED(stream->Read(&count, 4, &read)) || read != 4)
            return -1;
        // The four bytes are stored low byte first: 05 00 00 00 gives 5. The -1 above stands for a
        // file, stream or read that failed.
        return long(qFromLittleEndian(count));
    }
    // An empty result can mean an empty file or one that could not be opened, so a comparison of
    // two files should also check that the bytes are not empty.
    static QByteArray readAll(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    static QStringList files(TestDoc* doc)
    {
        QStringList out;
        doc->m_memoryManager.GetFileNames(out);
        return out;
    }
    // The names of all storages are joined into one list, storage by storage. A name present in
    // two storages appears twice.
    static QStringList dataSets(TestDoc* doc, const QString& file)
    {
        QStringList out, storages;
        doc->m_memoryManager.GetStorageNames(file, storages);
        for (const QString& s : storages) {
            QStringList names;
            doc->m_memoryManager.GetDataSetNames(file, s, names);
            out += names;
        }
        return out;
    }
    // The history texts of every data set of the file.
    static QStringList history(TestDoc* doc, const QString& file)
    {
        QStringList out, storages;
        doc->m_memoryManager.GetStorageNames(file, storages);
        for (const QString& s : storages) {
            QStringList names;
            doc->m_memoryManager.GetDataSetNames(file, s, names);
            for (const QString& d : names) {
                // The array is only borrowed from the memory manager and is not freed here. A data
                // set without history adds nothing, so the texts cannot be matched to data sets by
                // position.
                Spectrum::CHistoryEventArray* events = nullptr;
                if (doc->m_memoryManager.GetHistory(file, s, d, &events) && events)
                    for (const auto& e : *events)
                        out << e.m_strDescription;
            }
        }
        return out;
    }
    // The key is opened for reading and not created, so asking leaves the registry as it was. If
    // the key is not there the fallback comes back; 99 serves as a value a test can tell from a
    // real setting.
    DWORD setting(const QString& name, DWORD fallback = 99) const
    {
        Platform::Registry::Key settings;
        DWORD value = fallback;
        if (moduleKey.open(QStringLiteral("Settings"), settings, Platform::Registry::Access::Read) ==
            ERROR_SUCCESS)
            settings.queryDWord(name, value);
        return value;
    }
    void setSetting(const QString& name, DWORD value)
    {
        Platform::Registry::Key settings;
        ASSERT_EQ(moduleKey.create(QStringLiteral("Settings"), settings), ERROR_SUCCESS);
        ASSERT_EQ(settings.setDWord(name, value), ERROR_SUCCESS);
    }
    // The texts of the messages shown, in order.
    QStringList texts() const
    {
        QStringList out;
        for (const TevUtil::Message& m : messages.messages())
            out << m.text;
        return out;
    }

    QString m_folder;
};

} // namespace DocTesting

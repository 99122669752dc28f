// What the instrument bar's tests share: a temporary registry with the container doubles, a fake
// container with a recording report generator, a main frame, and instruments in the registry.
#pragma once

#include "Spectro/Instruments/InstrumentBar/EventLog.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentBarExtension.h"
#include "Testing/ContainerFakes/ContainerDoubles.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QTabBar>
#include <QtEndian>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace InstrumentBarTesting {

using Platform::Registry::Key;

inline const QString kSettingsPath = QStringLiteral("Software\\Tessarin\\Orvexa");
inline const QString kManagerPath = kSettingsPath + QStringLiteral("\\InstrumentManager");
inline const QString kExtensionPath = kSettingsPath + QStringLiteral("\\InstrumentBar");

// Calls an export of a server library ("DllRegisterServer", ...); E_FAIL when it does not load.
inline HRESULT callExport(const char* library, const char* name)
{
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return E_FAIL;
    auto fn = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, name));
    return fn ? fn() : E_FAIL;
}

// The events of a log in file order: "number category user description".
inline QStringList eventLines(InstrumentBar::CEventLog& log)
{
    QStringList out;
    InstrumentBar::CEventLogIterator it(&log);
    InstrumentBar::EVENT_LOG_ENTRY e;
    while (it.Next(e))
        out << QStringLiteral("%1 %2 %3 %4").arg(e.number).arg(e.category).arg(e.user, e.description);
    return out;
}

// Ways a sound log's streams come to disagree with its header (a crash between writes, a copy
// cut short, an older program that appended at the stream's end).
struct LogDamage {
    const char* what;
    int extraBytes = 0;          // appended to "Events" behind the records
    int cutEvents = 0;           // bytes taken off the end of "Events"
    LONG missingDescription = 0; // that event's description stream removed
    LONG last = 0;               // the header's last number, when not 0
    bool renumberThird = false;  // the third record says 1 again
};

inline const LogDamage kLogDamages[] = {
    {"extra bytes", 5},
    {"an extra record", 72},
    {"a partial record", 0, 42},
    {"a missing description", 0, 0, 2},
    {"last 0x7fffffff", 0, 0, 0, 0x7fffffff},
    {"last below the count", 0, 0, 0, 2},
    {"numbers out of order", 0, 0, 0, 0, true},
};

// Damages the log of three events (numbers 1 to 3) in the file at path.
inline void damageLog(const QString& path, const LogDamage& d)
{
    constexpr DWORD element = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    ComPtr<IStorage> root, log, descriptions;
    ComPtr<IStream> events, header;
    ASSERT_EQ(StgOpenStorage(path, element | STGM_TRANSACTED, root.put()), S_OK);
    ASSERT_EQ(root->OpenStorage(olestr(QStringLiteral("EventLog")), nullptr, element, nullptr, 0, log.put()),
              S_OK);
    ASSERT_EQ(log->OpenStream(olestr(QStringLiteral("Events")), nullptr, element, 0, events.put()), S_OK);
    ASSERT_EQ(log->OpenStream(olestr(QStringLiteral("Header")), nullptr, element, 0, header.put()), S_OK);
    ASSERT_EQ(log->OpenStorage(olestr(QStringLiteral("Descriptions")), nullptr, element, nullptr, 0,
                               descriptions.put()),
              S_OK);
    if (d.extraBytes) {
        QByteArray extra(d.extraBytes, '\0');
        extra[0] = 4; // reads as event 4 when whole
        events->Seek(makeLargeInteger(0), STREAM_SEEK_END, nullptr);
        events->Write(extra.constData(), ULONG(extra.size()), nullptr);
    }
    if (d.cutEvents)
        events->SetSize(makeULargeInteger(3 * InstrumentBar::CEventLog::kRecordSize - d.cutEvents));
    if (d.missingDescription) {
        ASSERT_EQ(descriptions->DestroyElement(olestr(QString::number(d.missingDescription))), S_OK);
    }
    char number[4];
    if (d.last) {
        qToLittleEndian<qint32>(d.last, number);
        header->Seek(makeLargeInteger(4), STREAM_SEEK_SET, nullptr);
        header->Write(number, 4, nullptr);
    }
    if (d.renumberThird) {
        qToLittleEndian<qint32>(1, number);
        events->Seek(makeLargeInteger(2 * InstrumentBar::CEventLog::kRecordSize), STREAM_SEEK_SET, nullptr);
        events->Write(number, 4, nullptr);
    }
    events.reset();
    header.reset();
    descriptions.reset();
    log.reset();
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

// A sink that records every notification and answers CanChangeInstrument as told.
class RecordingSink : public Platform::Com::ComObject<ITEVInstrumentBarSink> {
public:
    static ComPtr<RecordingSink> create(QStringList* journal, QString name)
    {
        return ComPtr<RecordingSink>(new RecordingSink(journal, std::move(name)));
    }
    HRESULT answer = S_OK;
    HRESULT CanChangeInstrument() override
    {
        note(QStringLiteral("CanChange"));
        return answer;
    }
    HRESULT OnInstrumentChanged() override { return note(QStringLiteral("Changed")); }
    HRESULT OnInstrumentAdded(const char* n) override { return note(QStringLiteral("Added ") + QString::fromUtf8(n)); }
    HRESULT OnInstrumentRemoved(const char* n) override
    {
        return note(QStringLiteral("Removed ") + QString::fromUtf8(n));
    }
    HRESULT OnInstrumentUpdated() override { return note(QStringLiteral("Updated")); }

private:
    RecordingSink(QStringList* journal, QString name) : m_journal(journal), m_name(std::move(name)) {}
    HRESULT note(const QString& what)
    {
        m_journal->append(m_name + QLatin1Char(' ') + what);
        return S_OK;
    }
    QStringList* m_journal;
    QString m_name;
};

class BarTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ASSERT_EQ(Testing::registerContainerDoubles(), S_OK);
        container = Testing::FakeContainer::create();
        container->registryPath = kSettingsPath;
        reportMaker = Testing::RecordingReportMaker::create();
        container->setReportMaker(Testing::CLSID_ReportMakerDouble, reportMaker);
        services = std::make_unique<Testing::ScopedContainerServices>(ComPtr<ITEVContainer>(container));
        frame = std::make_unique<QMainWindow>();
        frame->resize(600, 300);
        frame->statusBar();
        Testing::clearDoubleJournal();
    }
    void TearDown() override
    {
        if (bar)
            bar->Destroy(0);
        bar.reset();
        frame.reset();
        services.reset();
        TempEnvTest::TearDown();
    }

    // An instrument key; an empty class writes no "ComName".
    static Key addInstrument(const QString& name, const QString& comName)
    {
        Key k;
        Key::localMachine().create(kManagerPath + QLatin1Char('\\') + name, k);
        if (!comName.isEmpty())
            k.setString(QStringLiteral("ComName"), comName);
        return k;
    }
    static QString fakeProgId() { return QString::fromLatin1(Testing::FakeDriver::progId); }
    static QString fakeClsid() { return Testing::clsidText(Testing::FakeDriver::clsid); }
    static QStringList managerKeys()
    {
        Key k;
        Key::localMachine().open(kManagerPath, k);
        return k.subKeyNames();
    }

    // A new extension, initialised with its key and created in the frame.
    ComPtr<InstrumentBar::CInstrumentBarExtension> makeBar(bool create = true)
    {
        ComPtr<InstrumentBar::CInstrumentBarExtension> b(new InstrumentBar::CInstrumentBarExtension);
        Key ext;
        Key::localMachine().create(kExtensionPath, ext);
        EXPECT_EQ(b->Initialize(ext, 0), S_OK);
        if (create) {
            EXPECT_EQ(b->Create(frame.get(), 30401), S_OK);
        }
        return b;
    }
    QTabBar* tabs() const { return bar->bar().window()->tabs(); }
    QStringList tabTexts() const
    {
        QStringList out;
        for (int i = 0; i < tabs()->count(); ++i)
            out << tabs()->tabText(i);
        return out;
    }
    static QString currentName(ITEVInstrumentBar* b, DWORD cookie = TEV_MASTER_COOKIE)
    {
        char name[TEV_INSTRUMENT_NAME_SIZE] = {};
        if (FAILED(b->GetCurrentInstrumentWithLock(cookie, nullptr, name, sizeof name)))
            return QStringLiteral("<none>");
        return QString::fromUtf8(name);
    }

    ComPtr<Testing::FakeContainer> container;
    ComPtr<Testing::RecordingReportMaker> reportMaker;
    std::unique_ptr<Testing::ScopedContainerServices> services;
    std::unique_ptr<QMainWindow> frame;
    ComPtr<InstrumentBar::CInstrumentBarExtension> bar;
};

} // namespace InstrumentBarTesting

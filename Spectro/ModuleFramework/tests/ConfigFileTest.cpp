// The method sheet base: method pages and the driver's page groups, the method configuration file
// (layout, round trip, instrument families, failures that keep the old file), OK and Cancel, and
// damaged files.
#include "Spectro/ModuleFramework/TevBasePropertySheet.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/ModuleBasePropPage.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>

#include <map>

#include <gtest/gtest.h>

using namespace Spectrum;
using Testing::FakeDriver;

namespace ConfigFileTesting {

// The tests save a small method sheet to a compound file, change or reset what is in memory, load
// the file again and compare. The sheet has two pages with one text each, and a fake driver behind
// a CInstrument supplies the instrument's name, its settings and its property pages. Each page and
// the sheet's version, instrument name and instrument settings have streams of their own, which
// some tests read or remove directly. The sheet only borrows the instrument, and most tests attach
// it with SetInstrument only when they need it.
constexpr UINT IDS_TEST_TITLE = 30001;

// A method page with one text setting in its own stream.
class TextPage : public CModuleBasePropPage {
public:
    // The initial text is only kept here; the page's text stays empty until InitNewSettings copies
    // it. The stream name also serves as the page title.
    explicit TextPage(QString stream, QString initial)
        : CModuleBasePropPage(500), m_stream(std::move(stream)), m_initial(std::move(initial))
    {
        setWindowTitle(m_stream);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
    }
    QString text;
    QString versionSeen; // the file version when the page's stream was last read or written

protected:
    void GetStreamName(QString& name) override { name = m_stream; }
    void GetTextTable(QStringList& labels, QStringList& values) override
    {
        labels << QStringLiteral("Text");
        values << text;
    }
    UINT GetTitleId() override { return IDS_TEST_TITLE; }
    HRESULT InitNewSettings() override
    {
        text = m_initial;
        return S_OK;
    }
    // There is nothing to carry over: the line edit is not tied to the text, and the tests set the
    // text directly.
    void SaveRestoreSettings(BOOL) override {}
    // Large enough for the longest text tested: 65535 characters with a 7 byte length prefix take
    // 65542 bytes. A lower limit would get in the way of the round trip.
    ULONG GetMaxStreamSize() override { return 70000; }
    void Serialize(CArchive& ar) override
    {
        // Noted before the text is transferred, for reading as well as writing, so a test can tell
        // which version the page was given at that moment.
        versionSeen = fileVersion();
        if (ar.IsStoring())
            ar << text;
        else
            ar >> text;
    }

private:
    QString m_stream, m_initial;
};

class TestSheet : public CTEVBasePropertySheet {
public:
    TestSheet() : CTEVBasePropertySheet(QStringLiteral("Method")) {}
    // The order of the calls fixes the page indices, FirstStream at 0 and SecondStream at 1.
    // InitNewPages runs only if both pages were added, and gives them their texts "one" and "two".
    BOOL CreatePages() override
    {
        return AddPageByClass([] {
                   return std::make_unique<TextPage>(QStringLiteral("FirstStream"), QStringLiteral("one"));
               }) &&
               AddPageByClass([] {
                   return std::make_unique<TextPage>(QStringLiteral("SecondStream"), QStringLiteral("two"));
               }) &&
               InitNewPages();
    }
    QString GetVersionString() override { return versionText; }
    QString GetInstrumentStreamName() override { return QStringLiteral("InstrumentStream"); }
    QString GetConfigFileName() override { return QStringLiteral("test.cfg"); }
    // The cast holds because CreatePages adds nothing but TextPage objects.
    TextPage* page(int i) { return static_cast<TextPage*>(methodPage(i)); }
    // Tests change this between saving and loading to see whether a version came from the file or
    // from the sheet.
    QString versionText = QStringLiteral("1.0");
};

// A driver page object: owns its page widget and answers the editable state.
class DriverPage : public Platform::Com::ComObject<ISpectroInstrumentPageWidget, ISpectroInstrumentPage> {
public:
    explicit DriverPage(const QString& title) { page.setWindowTitle(title); }
    QWidget* PageWidget() override { return &page; }
    HRESULT GetEditable(BOOL* out) override
    {
        *out = editable;
        return S_OK;
    }
    // Calls are counted, so a test can tell a page that was left alone from one that was set to
    // the value it already had.
    HRESULT SetEditable(BOOL value) override
    {
        editable = value;
        ++sets;
        return S_OK;
    }
    // The page is a member, not a heap object of its own. The sheet may show it but must never
    // delete it, and has to release it as its parent before this object goes away.
    CPropertyPage page;
    BOOL editable = FALSE;
    int sets = 0;
};

// The fake driver with property pages: names, and a page object for some of the indices.
class PagedDriver : public FakeDriver {
public:
    static ComPtr<PagedDriver> create() { return ComPtr<PagedDriver>(new PagedDriver); }
    QStringList pageNames{QStringLiteral("Instrument")};
    // Keyed by the index of the name in pageNames. A name whose index is missing here stands for a
    // page the driver does not offer.
    std::map<long, ComPtr<IUnknown>> pages;

    HRESULT HasPropertyPage(long page, BOOL* has) override
    {
        *has = pages.count(page) ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT GetPropertyPageNames(VARIANT* names) override
    {
        return Platform::Com::PutBstrVector(names, pageNames);
    }
    // The result is cleared first, so a failed call leaves null. On success a copy of the stored
    // pointer is detached, which hands the caller a reference of its own while the map keeps the
    // other.
    HRESULT GetPropertyPage(long page, IUnknown** out) override
    {
        *out = nullptr;
        const auto found = pages.find(page);
        if (found == pages.end())
            return E_NOTIMPL;
        *out = ComPtr<IUnknown>(found->second).detach();
        return S_OK;
    }
};

// Goes through one definite interface to reach IUnknown. The pointer is borrowed, as no reference
// is added for the caller.
IUnknown* unknownOf(const ComPtr<PagedDriver>& driver)
{
    return static_cast<ISpectroInstrument*>(driver.get());
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike. Tests that compare contents check for this first.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives an empty array if the storage cannot be opened. The storage is opened for exclusive use
// and released on return, so the file must not be held open by the caller. The limit of 1048576
// bytes is far above the largest stream written here.
QByteArray streamBytes(const QString& path, const QString& stream)
{
    ComPtr<IStorage> root;
    QByteArray bytes;
    if (SUCCEEDED(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put())))
        ReadWholeStream(root.get(), stream, 1 << 20, &bytes);
    return bytes;
}

class ConfigFileTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        driver = PagedDriver::create();
        driver->name = QStringLiteral("RX-230");
        instrument = std::make_unique<CInstrument>(unknownOf(driver), nullptr);
        // The sheet starts with its own two pages and no instrument.
        ASSERT_TRUE(sheet.CreatePages());
    }
    // The name is appended without a separator, so the container path has to end with one.
    QString config() { return TEVGetContainerPath() + QStringLiteral("test.cfg"); }
    QString file(const char* name) { return env().homeDir() + u'/' + QString::fromUtf8(name); }

    // Members are destroyed from the last to the first: the sheet goes before the instrument and
    // the driver that it may still point to.
    TevUtil::ScopedRecordingMessages messages;
    ComPtr<PagedDriver> driver;
    std::unique_ptr<CInstrument> instrument;
    TestSheet sheet;
};

TEST_F(ConfigFileTest, PagesComeFirstThenTheDriversGroupsOneForEachName)
{
    auto first = ComPtr<DriverPage>(new DriverPage(QStringLiteral("Instrument")));
    auto third = ComPtr<DriverPage>(new DriverPage(QStringLiteral("Accessory")));
    third->editable = TRUE;
    // Three names but only two page objects, at 0 and 2, so the middle name has no page.
    driver->pageNames = {QStringLiteral("Instrument"), QStringLiteral("Cells"), QStringLiteral("Accessory")};
    driver->pages = {{0, ComPtr<IUnknown>(static_cast<ISpectroInstrumentPage*>(first.get()))},
                     {2, ComPtr<IUnknown>(static_cast<ISpectroInstrumentPage*>(third.get()))}};
    sheet.SetInstrument(instrument.get());
    // Two method pages and two driver pages. The name without a page adds nothing to this count.
    ASSERT_EQ(sheet.GetPageCount(), 4);
    EXPECT_EQ(sheet.GetPage(0), sheet.methodPage(0));
    EXPECT_EQ(sheet.GetPage(1), sheet.methodPage(1));
    EXPECT_EQ(sheet.GetPage(2), &first->page);
    EXPECT_EQ(sheet.GetPage(3), &third->page);
    // There is a group for every name, even an empty one, so a group's index stays equal to the
    // driver's page index: Accessory is group 2, not 1.
    ASSERT_EQ(sheet.pageGroupCount(), 3);
    EXPECT_EQ(sheet.pageGroup(0), QList<CPropertyPage*>{&first->page});
    EXPECT_TRUE(sheet.pageGroup(1).isEmpty());
    EXPECT_EQ(sheet.pageGroup(2), QList<CPropertyPage*>{&third->page});

    // Only a page whose state differs is called: the first goes from FALSE to TRUE with one call,
    // the third gets none.
    sheet.SetInstrumentPagesEditable(TRUE);
    EXPECT_EQ(first->editable, TRUE);
    EXPECT_EQ(first->sets, 1);
    EXPECT_EQ(third->sets, 0); // already editable

    // Detaching takes the driver's pages out without deleting them.
    sheet.DetachInstrument();
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.pageGroupCount(), 0);
    // A page that kept the sheet as its parent would be deleted by it, although it is a member of
    // the driver's page object.
    EXPECT_EQ(first->page.parent(), nullptr);
}

TEST_F(ConfigFileTest, AMethodFileRoundTripsWithStringsOfEveryLengthForm)
{
    sheet.SetInstrument(instrument.get());
    // The lengths lie on both sides of the borders between the prefix forms: 254 takes one byte,
    // 255 takes three, and 65534 and 65535 take seven.
    for (int length : {254, 255, 65534, 65535}) {
        sheet.page(0)->text = QString(length, u'x');
        sheet.page(1)->text = QStringLiteral("second");
        sheet.versionText = QString(length, u'v');
        driver->settings = QByteArray(length, 's');
        ASSERT_TRUE(sheet.SaveConfigFile(file("method.smd"))) << length;

        // The version stream is one archived string: the length byte 0xFF and 16 bits from 255.
        const QByteArray version = streamBytes(file("method.smd"), QStringLiteral("VersionStream"));
        // The long form is 0xFF, then 0xFFFF, then a 32 bit length. It already starts at 0xFFFE,
        // since the archive format uses that 16 bit value as a mark. A length of 255 therefore
        // gives 258 bytes, and 65534 gives 65541.
        const int prefix = length < 255 ? 1 : length < 0xFFFE ? 3 : 7;
        EXPECT_EQ(version.size(), prefix + length) << length;
        EXPECT_EQ(streamBytes(file("method.smd"), QStringLiteral("InstrumentNameStream")),
                  QByteArray("\x06RX-230"));

        // Everything in memory is replaced before loading, so the values compared below can only
        // have come from the file. With the sheet's version now "other", the page must be shown
        // the version that was saved.
        sheet.InitNewPages();
        sheet.versionText = QStringLiteral("other");
        driver->settings.clear();
        ASSERT_TRUE(sheet.OpenMethodFile(file("method.smd"), FALSE)) << length;
        EXPECT_EQ(sheet.page(0)->text, QString(length, u'x'));
        EXPECT_EQ(sheet.page(1)->text, QStringLiteral("second"));
        EXPECT_EQ(sheet.page(0)->versionSeen, QString(length, u'v'));
        EXPECT_EQ(driver->settings, QByteArray(length, 's'));
        EXPECT_EQ(sheet.fileName(), file("method.smd"));
    }
    EXPECT_TRUE(messages.ids().isEmpty());
    // Neither saving under another name nor opening without resave touches the configuration file.
    EXPECT_FALSE(QFileInfo::exists(config()));
}

TEST_F(ConfigFileTest, SettingsLoadOnlyIntoTheSameInstrumentFamily)
{
    struct Case {
        const char* saved; // null: saved without an instrument
        const char* current;
        bool sameFamily;
    };
    // Case is ignored and the last digit of the number may differ, so RX-230 matches rx-235.
    // RX-620 and RX-630 differ one digit earlier and do not match. A name that is merely the
    // beginning of the other does not match either, as with UVMINI and UVMINI2.
    const Case cases[] = {
        {"RX-230", "rx-235", true},   {"RX-620", "RX-630", false}, {"UVMINI", "uvmini", true},
        {"UVMINI", "UVMINI2", false}, {"RX-", "RX-230", false},    {"RX-2", "RX-230", false},
        {nullptr, "RX-230", false},
    };
    for (const Case& c : cases) {
        messages.clear();
        if (c.saved) {
            driver->name = QString::fromUtf8(c.saved);
            sheet.SetInstrument(instrument.get());
        } else {
            // Takes away the instrument of the round before, so that the file is saved without
            // one.
            sheet.DetachInstrument();
        }
        driver->settings = "saved";
        ASSERT_TRUE(sheet.SaveConfigFile(file("family.smd")));
        driver->name = QString::fromUtf8(c.current);
        driver->settings = "present";
        // Called again after the name has changed, and needed in the last case to attach the
        // instrument at all.
        sheet.SetInstrument(instrument.get());
        // Another family is not a failure: the file still opens and a message is given, but the
        // driver keeps its present settings.
        EXPECT_TRUE(sheet.OpenMethodFile(file("family.smd"), FALSE)) << c.current;
        EXPECT_EQ(driver->settings, c.sameFamily ? QByteArray("saved") : QByteArray("present")) << c.current;
        EXPECT_EQ(messages.ids(), c.sameFamily ? QList<UINT>{} : QList<UINT>{IDS_OTHER_INSTRUMENT_TYPE})
            << c.current;
    }
    EXPECT_TRUE(SameInstrumentFamily(QStringLiteral("RX-230"), QStringLiteral("rx-235")));
    EXPECT_FALSE(SameInstrumentFamily(QStringLiteral("RX-620"), QStringLiteral("RX-630")));
}

TEST_F(ConfigFileTest, AFailedSaveLeavesTheOldFileByteForByte)
{
    sheet.SetInstrument(instrument.get());
    sheet.page(0)->text = QStringLiteral("kept");
    ASSERT_TRUE(sheet.SaveConfigFile(file("kept.smd")));
    const QByteArray before = fileBytes(file("kept.smd"));
    ASSERT_FALSE(before.isEmpty());

    // A changed text, so that any part of the new save reaching the old file would show up in the
    // comparison.
    sheet.page(0)->text = QStringLiteral("lost");
    // The save is broken at two points, when the driver is asked for its name and when it stores
    // its settings.
    for (const char* failing : {"GetName", "Save"}) {
        driver->scriptResult(QString::fromUtf8(failing), E_FAIL);
        messages.clear();
        EXPECT_FALSE(sheet.SaveConfigFile(file("kept.smd"))) << failing;
        EXPECT_EQ(fileBytes(file("kept.smd")), before) << failing;
        // The folder must hold the old file alone, which also rules out a half written temporary
        // file left beside it.
        EXPECT_EQ(QDir(env().homeDir()).entryList(QDir::Files), QStringList{QStringLiteral("kept.smd")});
    }
    // A folder that cannot take the file fails too.
    EXPECT_FALSE(sheet.SaveConfigFile(file("missing/kept.smd")));
}

TEST_F(ConfigFileTest, OkWritesTheContainerFoldersFileAndCancelWritesNothing)
{
    // Cancel has to come first. Once OK has written the configuration file, its absence could no
    // longer be checked.
    for (int button : {PSBTN_CANCEL, PSBTN_OK}) {
        TestSheet shown;
        ASSERT_TRUE(shown.CreatePages());
        // DoModal blocks until the sheet closes, so the button press is queued beforehand and runs
        // as soon as the sheet's event loop starts.
        QTimer::singleShot(0, &shown, [&shown, button] { shown.PressButton(button); });
        EXPECT_EQ(shown.DoModal(), button == PSBTN_OK ? IDOK : IDCANCEL);
        EXPECT_EQ(QFileInfo::exists(config()), button == PSBTN_OK);
    }
    EXPECT_TRUE(messages.ids().isEmpty());
    // Opening a method file with resave copies it into the configuration file.
    sheet.page(0)->text = QStringLiteral("opened");
    ASSERT_TRUE(sheet.SaveConfigFile(file("opened.smd")));
    sheet.InitNewPages();
    ASSERT_TRUE(sheet.OpenMethodFile(file("opened.smd"), TRUE));
    EXPECT_EQ(streamBytes(config(), QStringLiteral("FirstStream")),
              streamBytes(file("opened.smd"), QStringLiteral("FirstStream")));
    // The configuration file itself is never remembered as the method file.
    EXPECT_EQ(sheet.fileName(), file("opened.smd"));
    ASSERT_TRUE(sheet.OpenMethodFile(config(), FALSE));
    EXPECT_EQ(sheet.fileName(), file("opened.smd"));
}

TEST_F(ConfigFileTest, NoVersionStreamStillLoadsThePagesWithThePreviousVersion)
{
    sheet.page(0)->text = QStringLiteral("paged");
    ASSERT_TRUE(sheet.SaveConfigFile(file("old.smd")));
    {
        // The inner block releases the storage before the sheet opens the same file, which the
        // exclusive access would otherwise prevent. No Commit is needed, as the storage is not
        // opened with STGM_TRANSACTED.
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(file("old.smd"), STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
        ASSERT_EQ(root->DestroyElement(olestr(QStringLiteral("VersionStream"))), S_OK);
    }
    sheet.versionText = QStringLiteral("2.5");
    sheet.SaveConfigFile(file("other.smd")); // makes "2.5" the sheet's version
    sheet.InitNewPages();
    ASSERT_TRUE(sheet.OpenMethodFile(file("old.smd"), FALSE));
    EXPECT_EQ(sheet.page(0)->text, QStringLiteral("paged"));
    // The file was saved as "1.0", but without its version stream that is lost, and the page sees
    // the version the sheet held before loading.
    EXPECT_EQ(sheet.page(0)->versionSeen, QStringLiteral("2.5"));
}

TEST_F(ConfigFileTest, ADamagedConfigurationFileIsMovedAsideAndThePagesReset)
{
    sheet.page(0)->text = QStringLiteral("good");
    ASSERT_TRUE(sheet.SaveConfigFile(config()));
    const QByteArray good = fileBytes(config());
    QFile damaged(config());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a compound file");
    damaged.close();

    // Loading fails here, yet the sheet stays usable: the damaged file is kept under a new name
    // for inspection, and the pages return to their initial texts.
    EXPECT_FALSE(sheet.OpenMethodFile(config(), FALSE));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_LOAD_CONFIG_FAILED});
    EXPECT_TRUE(messages.messages().first().text.contains(QDir::toNativeSeparators(config())));
    EXPECT_FALSE(QFileInfo::exists(config()));
    EXPECT_EQ(fileBytes(config() + QStringLiteral(".bad")), QByteArray("not a compound file"));
    EXPECT_EQ(sheet.page(0)->text, QStringLiteral("one"));

    // A missing file resets the pages without a message.
    messages.clear();
    sheet.page(0)->text = QStringLiteral("changed");
    // Unlike a damaged file, a missing one counts as success, as when the program starts for the
    // first time.
    EXPECT_TRUE(sheet.OpenMethodFile(config(), FALSE));
    EXPECT_EQ(sheet.page(0)->text, QStringLiteral("one"));
    EXPECT_TRUE(messages.ids().isEmpty());
    Q_UNUSED(good);
}

// Damaged method files (bounded): never a crash; a failure names the file.
TEST_F(ConfigFileTest, FuzzedMethodFilesFailWithAMessageNamingTheFile)
{
    // 300 characters need the three byte length prefix, so the damage can also hit the longer
    // form.
    sheet.page(0)->text = QString(300, u'a');
    sheet.page(1)->text = QStringLiteral("b");
    ASSERT_TRUE(sheet.SaveConfigFile(file("seed.smd")));
    const QByteArray seed = fileBytes(file("seed.smd"));
    // A fixed seed makes every run damage the same bytes, so a failing round can be repeated.
    QRandomGenerator random(6722);
    int failures = 0;
    for (int round = 0; round < 150; ++round) {
        QByteArray bytes = seed;
        // Up to six bytes change in each round, as a position may be drawn twice or receive the
        // value it already had.
        for (int n = 0; n < 6; ++n)
            bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        QFile out(file("fuzz.smd"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        messages.clear();
        // A round may also succeed, because the damage can fall on bytes that do not matter for
        // loading. Only a failure is held to exactly one message with the file's name.
        if (!sheet.OpenMethodFile(file("fuzz.smd"), FALSE)) {
            ++failures;
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_TRUE(messages.messages().first().text.contains(file("fuzz.smd")));
        }
    }
    // Without at least one failure the checks inside the loop would never have run.
    EXPECT_GT(failures, 0);
}

} // namespace ConfigFileTesting

// The print presets: which report file prints a module's item ("Custom" first, else the default),
// the page in a settings sheet by keys (its items and icons, browsing for one or two entries, a
// cancelled or refused browse, Reset, a missing file that keeps the user on the page, OK), the page
// without a report generator, an ordinary account's OK, and the server as the installer meets it.
#include "Report/PrintPresets/PrintPresets.h"
#include "Report/PrintPresets/PrintPresetsPPG.h"

#include "Common/TevUI/PropertySheet.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Base/MachineData.h"
#include "Platform/Com/Activation.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ControlRegistration.h"
#include "Testing/IsolatedTestProcess.h"
#include "Testing/OrdinaryAccount.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace PrintPresets;
using Platform::Registry::Key;

// The fake container ties this class id to moduleKey, so what the code under test reads for
// kModule is what the helpers below store.
constexpr CLSID kModule = makeGuid("{24EC9629-1CFE-11D0-BFE1-080009A418EF}");
// The first name differs from its key, "Active Graph" against "Active Spectrum Graph", so code
// that looked a report up by the displayed name would find none.
const QStringList kNames{QStringLiteral("Active Graph"), QStringLiteral("Data List"),
                         QStringLiteral("Method")};
const QStringList kKeys{QStringLiteral("Active Spectrum Graph"), QStringLiteral("Data List"),
                        QStringLiteral("Method")};

// A strip of 16-pixel cells: a coloured square on the mask colour in each.
QPixmap strip(int cells)
{
    // strip(3) is 48 x 16, with squares covering x = 4 to 11, 20 to 27 and 36 to 43; the 4 pixels
    // around each square keep the mask colour. The hues are 0, 100 and 200, so the cells can be
    // told apart.
    QPixmap out(16 * cells, 16);
    out.fill(QColor(0x00, 0x80, 0x80));
    QPainter p(&out);
    for (int i = 0; i < cells; ++i)
        p.fillRect(i * 16 + 4, 4, 8, 8, QColor::fromHsv(i * 100 % 360, 255, 200));
    return out;
}

// Alt with the key to the focused widget, as a user presses it; a button clicks a moment later,
// so the test waits until what the key does has happened.
template <class Condition> bool pressAlt(Qt::Key key, Condition&& done)
{
    // Alt with R or B works through the "(&R)" and "(&B)" in the button texts. The key goes to
    // whichever widget has the focus, so the sheet must be active before this is called.
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    return Testing::waitFor(std::forward<Condition>(done));
}

// Gives each test a module with its own registry key, a fake container with a recording report
// generator, and small report files on disk. A test stores its presets with setDefault, opens the
// page with showPage, drives it by keys and then checks the items, the recorded messages or the
// stored values.
class PrintPresetsTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ASSERT_EQ(Key::localMachine().create(QStringLiteral("Software\\Tessarin\\Orvexa\\Modules\\Spectrum"),
                                             moduleKey),
                  ERROR_SUCCESS);
        container->addModule(kModule, ComPtr<IUnknown>(maker->unknown()), moduleKey);
        container->setReportMaker(makeGuid("{FEAC08E0-2826-11D0-BFE1-080009A418EF}"),
                                  ComPtr<ITEVReportMaker>(maker.get()));
        // The services must stand before a page is made, because the page fetches the report
        // generator in its constructor and enables Browse accordingly.
        services = std::make_unique<Testing::ScopedContainerServices>(container);
        for (const char* name : {"graph.rpt", "list.rpt", "method.rpt", "mine.rpt", "other.rpt"})
            report(QString::fromLatin1(name));
    }
    void TearDown() override
    {
        // The sheet goes while the container services and the test environment still stand, so
        // nothing it does on closing meets a missing one.
        sheet.reset();
        services.reset();
        TempEnvTest::TearDown();
    }
    QString report(const QString& name)
    {
        // Makes an empty file on the first call and afterwards just answers its path, so tests use
        // it both to create a report and to name it. Empty is enough: the page checks only that
        // the file exists.
        const QString file = QDir(env().root()).filePath(name);
        if (!QFileInfo::exists(file)) {
            QFile f(file);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        return file;
    }
    void setDefault(const QString& key, const QString& path, const QString& custom = {})
    {
        Key item;
        ASSERT_EQ(moduleKey.create(QStringLiteral("PrintPresets\\") + key, item), ERROR_SUCCESS);
        ASSERT_EQ(item.setString(QString(), path), ERROR_SUCCESS);
        // A null custom leaves the value out altogether, while an empty one would be written as an
        // empty string; stored() tells the two apart.
        if (!custom.isNull()) {
            ASSERT_EQ(item.setString(QStringLiteral("Custom"), custom), ERROR_SUCCESS);
        }
    }
    QString stored(const QString& key, const QString& value)
    {
        // Three outcomes can be told apart: "(no key)" when the item has no key, "(none)" when the
        // key lacks the value, and an empty string when the value is there but empty.
        Key item;
        if (moduleKey.open(QStringLiteral("PrintPresets\\") + key, item) != ERROR_SUCCESS)
            return QStringLiteral("(no key)");
        return item.stringValue(value, QStringLiteral("(none)"));
    }
    QString reportPath(const QString& key)
    {
        QString path;
        EXPECT_EQ(presets->GetReportPath(&kModule, key, &path), 1);
        return path;
    }
    // The page the module shows: made by the extension, told the module and its items, in a sheet
    // shown offscreen and active.
    CPrintPresetsPPG* showPage(const QStringList& names = kNames, const QStringList& keys = kKeys,
                               int cells = 3)
    {
        QWidget* made = nullptr;
        IPrintPresetsPPG* face = nullptr;
        EXPECT_EQ(presets->CreatePage(&made, &face), S_OK);
        page.reset(static_cast<CPrintPresetsPPG*>(made));
        // CreatePage hands over a reference; attach takes it without adding another, so it is
        // released when this function ends. The page holds its own.
        const ComPtr<IPrintPresetsPPG> owner = ComPtr<IPrintPresetsPPG>::attach(face);
        // The module comes before the items: AddItems reads the stored choices at once, under the
        // module known at that moment.
        EXPECT_EQ(face->SetModule(&kModule), S_OK);
        const QPixmap images = strip(cells);
        EXPECT_EQ(face->AddItems(&images, names, keys), S_OK);
        sheet = std::make_unique<CPropertySheet>(QStringLiteral("Settings"));
        sheet->AddPage(page.get());
        sheet->show();
        // Without an active window there is no focus widget for the key presses that follow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
        return page.get();
    }
    QStringList shownTexts() const
    {
        QStringList out;
        for (const auto& m : messages.messages())
            out << m.text;
        return out;
    }

    TevUtil::ScopedRecordingMessages messages;
    Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    ComPtr<Testing::RecordingReportMaker> maker = Testing::RecordingReportMaker::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    ComPtr<CPrintPresets> presets{new CPrintPresets};
    std::unique_ptr<CPrintPresetsPPG> page;
    // Declared after page and so destroyed before it: the sheet never outlives a page it shows.
    std::unique_ptr<CPropertySheet> sheet;
};

TEST_F(PrintPresetsTest, AnItemPrintsWithItsCustomReportUntilResetAndOkBringBackTheDefault)
{
    // The three items cover the three cases: the first has a default and a custom report, the
    // second a default only, the third no key at all.
    setDefault(kKeys[0], report(QStringLiteral("graph.rpt")), report(QStringLiteral("mine.rpt")));
    setDefault(kKeys[1], report(QStringLiteral("list.rpt")));
    EXPECT_EQ(reportPath(kKeys[0]), report(QStringLiteral("mine.rpt"))) << "the user's choice first";
    EXPECT_EQ(reportPath(kKeys[1]), report(QStringLiteral("list.rpt")));
    EXPECT_EQ(reportPath(QStringLiteral("Peak Finder")), QString()) << "an item without a report";

    CPrintPresetsPPG* p = showPage();
    ASSERT_EQ(p->itemList()->count(), 3);
    EXPECT_EQ(p->reportEdit()->text(), report(QStringLiteral("mine.rpt"))) << "the first item is shown";
    EXPECT_EQ(p->reportEdit()->selectedText(), p->reportEdit()->text());
    // Reset replaces mine.rpt by the default graph.rpt in the page; the registry still holds the
    // custom path until Return presses OK.
    EXPECT_TRUE(
        pressAlt(Qt::Key_R, [&] { return p->reportEdit()->text() == report(QStringLiteral("graph.rpt")); }));
    EXPECT_TRUE(messages.messages().empty()) << "every default exists (or is none)";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible()) << "OK closed the sheet";
    // The value is emptied and not removed, so this reads as an empty string and not as "(none)".
    EXPECT_EQ(stored(kKeys[0], QStringLiteral("Custom")), QString());
    EXPECT_EQ(stored(kKeys[0], QString()), report(QStringLiteral("graph.rpt")));
    EXPECT_EQ(reportPath(kKeys[0]), report(QStringLiteral("graph.rpt"))) << "the default serves again";
}

TEST_F(PrintPresetsTest, BrowsingSetsEveryEntryThatIsSelectedOrFocusedAndACancelChangesNothing)
{
    setDefault(kKeys[0], report(QStringLiteral("graph.rpt")));
    setDefault(kKeys[1], report(QStringLiteral("list.rpt")));
    setDefault(kKeys[2], report(QStringLiteral("method.rpt")));
    struct Case {
        const char* what;
        bool secondFocused; // the selection stays on the first, the focus moves to the second
        // What the fake dialog gives back: the path it leaves and the result of BrowseReport,
        // where 1 accepts the file and 0 does not.
        std::pair<QString, HRESULT> answer;
        QStringList reports; // the items' files afterwards
        QStringList states;
        int warnings;
    };
    const QString graph = report(QStringLiteral("graph.rpt")), list = report(QStringLiteral("list.rpt")),
                  method = report(QStringLiteral("method.rpt")), mine = report(QStringLiteral("mine.rpt"));
    const QStringList defaults{"Default", "Default", "Default"};
    // The last two cases both answer 0 and differ only in the path: empty is a cancel and stays
    // silent, other.rpt is a refused file and brings one warning. In neither do the items change.
    const Case cases[] = {
        {"one entry", false, {mine, 1}, {mine, list, method}, {"Custom", "Default", "Default"}, 0},
        {"two entries", true, {mine, 1}, {mine, mine, method}, {"Custom", "Custom", "Default"}, 0},
        {"a cancelled browse", true, {QString(), 0}, {graph, list, method}, defaults, 0},
        {"a file that is no report",
         false,
         {report(QStringLiteral("other.rpt")), 0},
         {graph, list, method},
         defaults,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // A new page for each case reads the registry again. No case presses OK, so nothing was
        // written and each starts from the three defaults.
        CPrintPresetsPPG* p = showPage();
        p->itemList()->setFocus();
        // (A single-selection list moves its selection with the focus: the focus moves alone here.)
        if (c.secondFocused)
            p->itemList()->selectionModel()->setCurrentIndex(p->itemList()->model()->index(1, 0),
                                                             QItemSelectionModel::NoUpdate);
        EXPECT_EQ(p->itemList()->currentRow(), c.secondFocused ? 1 : 0);
        EXPECT_TRUE(p->itemList()->item(0)->isSelected());
        maker->browseAnswers = {c.answer};
        // The report generator is shared by the cases, so its record is emptied for the wait below
        // to count this case's browse alone.
        maker->browseStarts.clear();
        EXPECT_TRUE(pressAlt(Qt::Key_B, [&] { return maker->browseStarts.size() == 1; }));
        EXPECT_EQ(int(messages.messages().size()), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(messages.messages().front().text, QStringLiteral("报告无效,请选择其它报告。"));
        }
        QStringList reports, states;
        for (const auto& item : p->items()) {
            reports << item.reportFile;
            states << item.state;
        }
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(states, c.states);
        // The sheet is taken down before the page it shows, as in the fixture's own order of
        // destruction.
        sheet.reset();
        page.reset();
    }
}

TEST_F(PrintPresetsTest, AMissingReportKeepsTheUserOnThePageAndSaysWhich)
{
    // Only the path is made here, never the file, so the second item's default points at nothing.
    const QString gone = QDir(env().root()).filePath(QStringLiteral("gone.rpt"));
    setDefault(kKeys[0], report(QStringLiteral("graph.rpt")));
    setDefault(kKeys[1], gone);
    CPrintPresetsPPG* p = showPage();
    // Return asks for OK, and OnKillActive refuses it: the first item's graph.rpt exists, the
    // second item's file does not, and its path is put before the warning text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible()) << "the page keeps the user";
    EXPECT_EQ(shownTexts(), QStringList{gone + QStringLiteral("\n报告无效,请选择其它报告。")});
    // OnOK would have written an empty "Custom" even for an item in its default state, so the
    // absence of the value shows that it never ran.
    EXPECT_EQ(stored(kKeys[0], QStringLiteral("Custom")), QStringLiteral("(none)")) << "nothing written";
    // Reset tells of it too; a chosen file then lets the user go.
    messages.clear();
    // Reset reads the same missing default again, so the same text is expected; the messages were
    // cleared first to keep it apart from the earlier one.
    EXPECT_TRUE(pressAlt(Qt::Key_R, [&] { return !messages.messages().empty(); }));
    EXPECT_EQ(shownTexts(), QStringList{gone + QStringLiteral("\n报告无效,请选择其它报告。")});
    p->itemList()->setFocus();
    // The items stand side by side as icons, so the right arrow moves from the first to the
    // second, and the edit follows the current row.
    QTest::keyClick(p->itemList(), Qt::Key_Right);
    EXPECT_EQ(p->reportEdit()->text(), gone);
    maker->browseAnswers = {{report(QStringLiteral("list.rpt")), 1}};
    // The fake's answer being used up shows that the dialog was asked.
    EXPECT_TRUE(pressAlt(Qt::Key_B, [&] { return maker->browseAnswers.empty(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible());
    // The item took the custom state with the browsed file, so its path lands in "Custom" and the
    // missing default no longer matters.
    EXPECT_EQ(stored(kKeys[1], QStringLiteral("Custom")), report(QStringLiteral("list.rpt")));
}

TEST_F(PrintPresetsTest,
       ThePageHoldsAsManyItemsAsNamesAndKeysWithTheirIconsAndBrowsesOnlyWithAReportGenerator)
{
    // More names than keys: only the items with both.
    CPrintPresetsPPG* p = showPage(kNames + QStringList{QStringLiteral("Extra")}, kKeys, 4);
    // Four names and four pictures but three keys: min(4, 3) = 3, so "Extra" and the fourth
    // picture go unused.
    ASSERT_EQ(p->items().size(), 3u);
    ASSERT_EQ(p->itemList()->count(), 3);
    EXPECT_EQ(p->itemList()->item(2)->text(), QStringLiteral("Method"));
    // The cell is doubled from 16 to 32 pixels, so its square of 4 to 11 becomes 8 to 23: pixel
    // (1, 1) lies in the background and (16, 16) within the square.
    const QImage icon = p->itemList()->item(1)->icon().pixmap(32, 32).toImage();
    ASSERT_EQ(icon.size(), QSize(32, 32)) << "a 16-pixel cell shown at 32 x 32";
    EXPECT_EQ(qAlpha(icon.pixel(1, 1)), 0) << "the mask colour is clear";
    EXPECT_NE(qAlpha(icon.pixel(16, 16)), 0) << "the picture is not";
    EXPECT_TRUE(p->browseButton()->isEnabled());
    const QString shot = QDir(env().root()).filePath(QStringLiteral("presets.png"));
    ASSERT_TRUE(sheet->grab().save(shot));
    // The picture is also kept in a folder of the user's choice when the variable names one; the
    // test itself does not depend on it.
    if (!qEnvironmentVariableIsEmpty("ORVEXA_SCREENSHOTS"))
        sheet->grab().save(qEnvironmentVariable("ORVEXA_SCREENSHOTS") + QStringLiteral("/print-presets.png"));
    sheet.reset();
    page.reset();

    // Without a report generator the page is made all the same, without a report dialog.
    container->setReportMaker(GUID_NULL, ComPtr<ITEVReportMaker>());
    QWidget* made = nullptr;
    IPrintPresetsPPG* face = nullptr;
    // S_FALSE is a success code: both results are still filled, and the caller owns the page and
    // one reference to its interface.
    EXPECT_EQ(presets->CreatePage(&made, &face), S_FALSE);
    ASSERT_TRUE(made && face);
    const std::unique_ptr<CPrintPresetsPPG> without(static_cast<CPrintPresetsPPG*>(made));
    // Gives back the caller's reference; the page keeps its own, so it can still be used below.
    face->Release();
    EXPECT_FALSE(without->browseButton()->isEnabled());
}

// The kinetics window's longest item names stand whole under their pictures: the cells are as tall
// as the longest name needs, wrapped at the cell's width.
TEST_F(PrintPresetsTest, LongItemNamesFitTheirCells)
{
    const QStringList names{QStringLiteral("Peak Finder"),
                            QStringLiteral("Overlay Michaelis Menten Enzyme Graph"),
                            QStringLiteral("Stacked Michaelis Menten Enzyme Graph")};
    // The names serve as keys too. Nothing is stored for them, so the items have no report files
    // and only the layout matters.
    CPrintPresetsPPG* shown = showPage(names, names);
    auto* list = shown->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 3);
    const QSize grid = list->gridSize();
    const QFontMetrics metrics(list->font());
    // The same margin as in fitGrid; with another one the names could wrap at other words here and
    // the heights would not compare.
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int i = 0; i < list->count(); ++i) {
        const QString name = list->item(i)->text();
        const int text =
            metrics.boundingRect(QRect(0, 0, grid.width() - margin, 1000), Qt::TextWordWrap, name).height();
        // One spare line is demanded where fitGrid leaves two, so the test asks for room under the
        // text without fixing the exact height.
        EXPECT_GE(grid.height(), list->iconSize().height() + text + metrics.lineSpacing())
            << name.toStdString();
    }
    // Four lines: more than the three that fit before.
    EXPECT_GT(grid.height(), 88);
}

// As an account of the group "orvexa" meets the machine registry, the page's OK writes the report
// it chose for an item as its own (a report of its folders), not into the laboratory's shared hive.
TEST_F(PrintPresetsTest, AnOrdinaryAccountsOkWritesTheChoices)
{
    // Giving files to another account and running as it both need root, so the test is skipped for
    // anybody else.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run a part of the test as another account";
    const struct group* lab = ::getgrnam(Platform::kMachineGroup);
    if (!lab)
        GTEST_SKIP() << "the machine has no group " << Platform::kMachineGroup << " (scripts/run makes it)";
    const gid_t labGid = lab->gr_gid;
    const uid_t id = Testing::unusedAccountId();
    Testing::openFolderToOthers(env().root());
    ASSERT_TRUE(Testing::shareMachineHive(labGid));
    // The reports were made by root, so their mode is set to let the other account read them.
    for (const QString& r : {report(QStringLiteral("graph.rpt")), report(QStringLiteral("mine.rpt"))})
        ::chmod(QFile::encodeName(r).constData(), 0644);
    // The default is stored and the page built while still root; only the browse, the check and
    // the writing run as the other account.
    setDefault(kKeys[0], report(QStringLiteral("graph.rpt")));
    CPrintPresetsPPG* p = showPage();
    maker->browseAnswers = {{report(QStringLiteral("mine.rpt")), 1}};

    // The test's own registry stands for the account's.
    const QString ownRegistry = env().registryDir();
    // entryList answers bare file names, so the folder's path is put before each; the folder
    // itself comes first in the list and is used as it is. Both must belong to the account for it
    // to write its registry there.
    for (const QString& path : QStringList{ownRegistry} + QDir(ownRegistry).entryList(QDir::Files))
        ASSERT_EQ(
            ::chown(QFile::encodeName(path == ownRegistry ? path : ownRegistry + QLatin1Char('/') + path)
                        .constData(),
                    id, id),
            0);
    // The page's methods are called directly, without key presses, in the order the sheet needs
    // them: OnKillActive must agree before OnOK writes. Reading the choice back as the same
    // account shows that its own registry answers for the module's key.
    const int code = Testing::runAsAccount(id, {labGid}, [&] {
        p->OnBrowse();
        if (!p->OnKillActive())
            return 1;
        p->OnOK();
        return ReadReportChoice(kModule, kKeys[0]).path == report(QStringLiteral("mine.rpt")) ? 0 : 2;
    });
    EXPECT_EQ(code, 0)
        << "1: kept on the page, 2: the choice not written, 100: no account, 101: no normal end";
    const auto bytesOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray mine = QFile::encodeName(report(QStringLiteral("mine.rpt")));
    // The path must be found in the account's own registry file and be absent from the shared one,
    // which tells where the write went; the read above could not tell the two apart.
    EXPECT_TRUE(bytesOf(ownRegistry + QStringLiteral("/HKEY_CURRENT_USER.reg")).contains(mine));
    EXPECT_FALSE(bytesOf(qEnvironmentVariable("ORVEXA_MACHINE_REGISTRY") +
                         QStringLiteral("/shared/HKEY_LOCAL_MACHINE.reg"))
                     .contains(mine));
}

TEST(PrintPresetsServerTest, TheServerRegistersTheExtensionThatTheContainerLoads)
{
    Testing::ScopedTestEnvironment env;
    // Registration comes first, since both the lookups by ProgID and the creation by class id
    // depend on it.
    ASSERT_TRUE(Testing::loadAndRegister(PRINTPRESETS_LIBRARY));
    CLSID found = GUID_NULL;
    EXPECT_EQ(CLSIDFromProgID(QStringLiteral("TESSARIN.PrintPresets.1"), found), S_OK);
    EXPECT_EQ(found, CLSID_PrintPresets);
    EXPECT_EQ(CLSIDFromProgID(QStringLiteral("TESSARIN.PrintPresets"), found), S_OK);
    ComPtr<ITEVExtension> extension;
    ASSERT_EQ(CoCreateInstance(CLSID_PrintPresets, extension), S_OK);
    EXPECT_EQ(extension->Initialize(Key(), 0), S_OK);
    // The container loads the object as an extension and must be able to ask that same object for
    // the presets interface.
    EXPECT_TRUE(extension.as<IPrintPresets>());
}

} // namespace

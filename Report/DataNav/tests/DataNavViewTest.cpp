// The data tree as the user meets it: keyboard and mouse, data-set colours, the images, the
// control drawn into an image, its page and its rights token.
#include "DataNavHost.h"

#include "Report/DataNav/DataNavImages.h"
#include "Report/DataNav/DataNavPage.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QMenu>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QSet>

#include <gtest/gtest.h>

using namespace DataNav;
using DataNavTests::DataNavHost;

namespace {

// A shown, active host with two files (one unsaved), two storages and three coloured data sets.
struct ShownTree : DataNavHost {
    // Colours are given with red in the low byte: 0x0000FF is the red that the colour test looks
    // for as QColor(255, 0, 0). The window has to be active and the tree focused before a test
    // sends keys. The wait uses EXPECT because gtest's ASSERT macros return from the function and
    // cannot be used in a constructor.
    ShownTree()
    {
        add("/data/first.spc", "Storage 1", "Sample A", TRUE, TRUE, 0x0000FF);
        add("/data/first.spc", "Storage 1", "Sample B", TRUE, FALSE, 0x00A000);
        add("/data/second.spc", "Storage 2", "Blank", FALSE, TRUE, 0xC00000);
        control->SetShortFilenames(TRUE);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        tree()->setFocus();
    }
    // Stops at the deepest level named: with no storage it gives the file's node and ignores the
    // data set, with no data set the storage's node. The names must be ones already added.
    QTreeWidgetItem* item(const QString& file, const QString& storage = {}, const QString& dataset = {})
    {
        const CFileItem& f = control->items().at(file);
        if (storage.isEmpty())
            return f.item;
        const CStorageItem& s = f.storages.at(storage);
        return dataset.isEmpty() ? s.item : s.datasets.at(dataset).item;
    }
    // The point is in viewport coordinates, so mouse events aimed with it go to the viewport and
    // not to the tree. Each parent must be expanded first, as a row inside a closed branch has no
    // visible rectangle.
    QPoint centre(QTreeWidgetItem* item) const { return tree()->visualItemRect(item).center(); }
};

// Pixels close to a colour.
int countNear(const QImage& image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel must differ by less than 40. For pure red, (216, 39, 39) still counts
            // and (215, 0, 0) does not, so strongly blended glyph edges drop out.
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40 &&
                qAbs(c.blue() - colour.blue()) < 40)
                ++n;
        }
    return n;
}

// A host's menu provider with one command of its own.
class HostCommands final : public Platform::Com::ComObject<ITevContextMenu> {
public:
    HRESULT AddMenuItems(QMenu* menu, UINT index, IUnknown*) override
    {
        // The ampersand makes R the mnemonic that the menu test presses. The result is the
        // position after the inserted entry, so a success here is a positive number and not S_OK.
        TevUtil::InsertContextMenuCommand(menu, int(index), 42001, QStringLiteral("&Remove Data Set"));
        return HRESULT(index + 1);
    }
    HRESULT InvokeCommand(UINT command, IUnknown*) override
    {
        // Keeps the ids in order of arrival, so a test sees both how often a command ran and that
        // its id came back unchanged.
        invoked.append(command);
        return S_OK;
    }
    HRESULT GetCommandString(UINT, char*, UINT, IUnknown*) override { return E_NOTIMPL; }
    HRESULT GetCommandState(UINT, TevContextMenuUI* state, IUnknown*) override
    {
        state->bEnabled = TRUE;
        return S_OK;
    }
    HRESULT OnMenuEvent(UINT, quintptr, qintptr, IUnknown*) override { return S_OK; }
    HRESULT IsStandardCommandAllowed(UINT, IUnknown*) override { return S_OK; }
    QList<UINT> invoked;
};

// Derives only to make the inherited token map public for the rights test; it adds no state.
struct TokenProbe : CDataNavCtrl {
    using CDataNavCtrl::m_tokenMap;
};

} // namespace

// Seven keys lead to four selection reports: both Right keys only expand, and Space on the item
// that is already selected adds nothing. In a canonical name the storage follows a question mark
// and the data set a bar.
TEST(DataNavView, KeyboardMovesSelectsExpandsAndEnterDoubleClicksTheCurrentItem)
{
    ShownTree h;
    // Going to the end first gives Home a real move to make, so the first file is reported as a
    // change.
    QTest::keyClick(h.tree(), Qt::Key_End);   // the last file
    QTest::keyClick(h.tree(), Qt::Key_Home);  // the first
    QTest::keyClick(h.tree(), Qt::Key_Right); // expands it
    QTest::keyClick(h.tree(), Qt::Key_Down);  // its storage
    QTest::keyClick(h.tree(), Qt::Key_Right);
    QTest::keyClick(h.tree(), Qt::Key_Down); // its first data set
    QTest::keyClick(h.tree(), Qt::Key_Space);
    EXPECT_EQ(h.selected, QStringList({"/data/second.spc", "/data/first.spc", "/data/first.spc?Storage 1",
                                       "/data/first.spc?Storage 1|Sample A"}));
    // Return and the keypad's Enter are different Qt keys; each must give one double click, hence
    // the same name twice.
    QTest::keyClick(h.tree(), Qt::Key_Return);
    QTest::keyClick(h.tree(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(h.doubleClicked, QStringList(2, QStringLiteral("/data/first.spc?Storage 1|Sample A")));
    // The first Left moves up from the data set, which has nothing to close; the second closes the
    // storage and leaves it selected.
    QTest::keyClick(h.tree(), Qt::Key_Left); // to the storage
    QTest::keyClick(h.tree(), Qt::Key_Left); // collapses it
    EXPECT_FALSE(h.item("/data/first.spc", "Storage 1")->isExpanded());
    EXPECT_EQ(h.selected.last(), QStringLiteral("/data/first.spc?Storage 1"));
}

TEST(DataNavView, TheMenuKeyShiftF10AndTheRightButtonOpenTheHostsMenu)
{
    ShownTree h;
    ComPtr<HostCommands> commands(new HostCommands);
    ASSERT_EQ(h->RegisterContextMenu(commands.get()), S_OK);
    QTest::keyClick(h.tree(), Qt::Key_Down);
    const std::function<void()> requests[] = {
        // What the platform makes of the menu key.
        [&] {
            // Keyboard requests are sent to the tree, the widget with the focus, while the mouse
            // request below goes to the viewport under the pointer.
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                      h.tree()->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(h.tree(), &menuKey);
        },
        [&] { QTest::keyClick(h.tree(), Qt::Key_F10, Qt::ShiftModifier); },
        // A right click's request reaches the control at the mouse.
        [&] {
            QWidget* viewport = h.tree()->viewport();
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    viewport->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(viewport, &click);
        },
    };
    for (const auto& request : requests) {
        request();
        // The request has to return while the menu is still open, so a menu run in a nested event
        // loop inside the handler would stall this test. The cast makes sure that the popup found
        // is a menu.
        ASSERT_TRUE(Testing::waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_R);
        // Waiting for the close keeps the next round from finding this round's menu and counting
        // it as its own.
        ASSERT_TRUE(Testing::waitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    }
    EXPECT_EQ(commands->invoked, QList<UINT>({42001, 42001, 42001}));
}

TEST(DataNavView, DoubleClicksReportTheItemHitOrNoneAndTheRightButtonIsSwallowed)
{
    ShownTree h;
    // Every branch is opened so that the data set clicked below has a row to hit.
    h->Expand("", "", EXPAND_EXPAND);
    h->SetNotifyUsingCanonicalName(FALSE);
    QWidget* viewport = h.tree()->viewport();
    QTest::mouseDClick(viewport, Qt::LeftButton, {},
                       h.centre(h.item("/data/second.spc", "Storage 2", "Blank")));
    // Near the bottom edge, below the seven rows of two files, two storages and three data sets. A
    // miss is still reported, with all three parts of the name empty.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(5, viewport->height() - 5));
    EXPECT_EQ(h.doubleClicked, QStringList({"/data/second.spc|Storage 2|Blank", "||"}));

    h.tree()->setCurrentItem(h.item("/data/first.spc"));
    // Setting the current item may itself be reported, so the list is cleared afterwards and holds
    // only what the right button causes.
    h.selected.clear();
    QTest::mousePress(viewport, Qt::RightButton, {}, h.centre(h.item("/data/second.spc")));
    QTest::mouseRelease(viewport, Qt::RightButton, {}, h.centre(h.item("/data/second.spc")));
    EXPECT_EQ(h.tree()->currentItem(), h.item("/data/first.spc"));
    EXPECT_TRUE(h.selected.isEmpty());
}

TEST(DataNavView, DataSetsTakeTheirColourUnlessSelected)
{
    ShownTree h;
    h->Expand("/data/first.spc", "", EXPAND_EXPAND);
    const QSize size(240, 300);
    const QImage plain = Testing::drawControl(h.control, size);
    EXPECT_GT(countNear(plain, QColor(255, 0, 0)), 10) << "Sample A in red";
    h.tree()->setCurrentItem(h.item("/data/first.spc", "Storage 1", "Sample A"));
    const QImage selected = Testing::drawControl(h.control, size);
    // The whole image is counted, so this also requires that no tree image or other row has a
    // pixel near pure red.
    EXPECT_EQ(countNear(selected, QColor(255, 0, 0)), 0) << "the selection's own colours";
    // From here on the test only produces pictures of the full tree, once grabbed from the window
    // and once drawn by the control; nothing is compared.
    h->Expand("", "", EXPAND_EXPAND);
    h.tree()->clearSelection();
    Testing::saveShot(h.window.grab().toImage(), "datanav-window");
    Testing::saveShot(Testing::drawControl(h.control, size), "datanav-drawn");
}

TEST(DataNavView, WithoutFocusTheSelectionShowsOnlyWhileShowSelAlwaysIsSet)
{
    DataNavHost h; // never shown: drawn as an inactive window
    h.add("f", "s", "d");
    h->Expand("", "", EXPAND_EXPAND);
    h.tree()->setCurrentItem(h->items().at("f").storages.at("s").item);
    // Taken from the active colour group although the window is inactive: the selection is
    // expected in the colour it has with focus.
    const QColor highlight = QPalette().color(QPalette::Active, QPalette::Highlight);
    const QSize size(240, 300);
    // Checked before any setter runs, so it also fixes that the property starts out on. Switching
    // it off and on again shows that each drawing follows the current value.
    EXPECT_GT(countNear(Testing::drawControl(h.control, size), highlight), 100);
    h->SetShowSelAlways(FALSE);
    EXPECT_EQ(countNear(Testing::drawControl(h.control, size), highlight), 0);
    h->SetShowSelAlways(TRUE);
    EXPECT_GT(countNear(Testing::drawControl(h.control, size), highlight), 100);
}

TEST(DataNavView, TheEightImagesAreDistinctAndTheDataSetsShareTheirSelectedImage)
{
    const QPixmap& strip = treeImageStrip();
    EXPECT_EQ(strip.size(), QSize(8 * 19, 16));
    QSet<QByteArray> distinct;
    for (int i = 0; i < IMAGE_COUNT; ++i) {
        // One common format makes the bytes comparable. At four bytes a pixel the rows carry no
        // padding, so equal pixels give equal bytes and the set drops a repeated image.
        const QImage image = treeImage(i).toImage().convertToFormat(QImage::Format_ARGB32);
        distinct.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(distinct.size(), IMAGE_COUNT);
    // The first three pairs switch to the next image when selected, such as 2 to 3; images 6 and 7
    // belong to data sets and map to themselves.
    const struct {
        int image;
        int selected;
    } pairs[] = {{0, 1}, {2, 3}, {4, 5}, {6, 6}, {7, 7}};
    for (const auto& p : pairs)
        EXPECT_EQ(selectedImageOf(p.image), p.selected) << p.image;
    Testing::saveShot(strip.scaled(strip.size() * 4).toImage(), "datanav-images");
}

TEST(DataNavView, ThePageShowsAndSetsTheThreePropertiesAndTheBorder)
{
    DataNavHost h;
    // Set before the page is made, so that all four boxes start checked and each has a change to
    // pass on.
    h->SetShortFilenames(TRUE);
    Testing::PageHost<CDataNavPpg> page(h.ref.get());
    const struct {
        int id;
        bool checked;
    } before[] = {
        {IDC_CANONICAL, true}, {IDC_SHORTFILENAMES, true}, {IDC_SHOWSELALWAYS, true}, {IDC_APPEARANCE, true}};
    // Each box is read before it is flipped; the control's properties are looked at only after
    // Apply, which has to carry all four changes over.
    for (const auto& b : before) {
        ASSERT_TRUE(page.page->box(b.id)) << b.id;
        EXPECT_EQ(page.page->box(b.id)->isChecked(), b.checked) << b.id;
        page.page->box(b.id)->setChecked(!b.checked);
    }
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(h->GetNotifyUsingCanonicalName(), FALSE);
    EXPECT_EQ(h->GetShortFilenames(), FALSE);
    EXPECT_EQ(h->GetShowSelAlways(), FALSE);
    EXPECT_EQ(h->GetAppearance(), 0);
    EXPECT_EQ(h.tree()->frameShadow(), QFrame::Plain);
    Testing::saveShot(page.window.grab().toImage(), "datanav-page");
}

TEST(DataNavView, OneModifyTokenEnabledByDefault)
{
    // The reference holds the object alive; the plain pointer is kept beside it only to reach the
    // members that IDispatch does not offer.
    auto* probe = new TokenProbe;
    ComPtr<IDispatch> ref(static_cast<IDispatch*>(probe));
    probe->ReInitRights();
    ASSERT_EQ(probe->m_tokenMap.size(), 1);
    const TevUtil::CTevSecurityToken* token = probe->m_tokenMap.Find(kModifyRight);
    ASSERT_TRUE(token);
    EXPECT_TRUE(token->m_bEnabled);
    // The expected name is Chinese for "modify" and is compared exactly, so a change to the
    // token's text fails here.
    EXPECT_EQ(token->m_strName, QStringLiteral("修改"));
}

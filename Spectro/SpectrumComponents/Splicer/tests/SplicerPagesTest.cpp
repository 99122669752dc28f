// The splicer's two pages by keyboard: the General page's Optimizer (1 to 1800) and the debug page,
// which loads earlier spectrum files into the control and drives RemoveData and SetRange through
// its dialogs. ORVEXA_SCREENSHOTS=dir keeps pictures.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/SpectrumComponents/SpectroControl/LumetaSpectrum.h"
#include "Spectro/SpectrumComponents/SpectroControl/tests/LumetaSpectrumFiles.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerCtrl.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerDebugPage.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerPanels.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerPropPage.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Splicer;
using namespace LumetaTesting;

namespace {

// Runs the General page and the debug page in a page host against a control and checks the control
// after each step. Buttons are pressed with Space and edits retyped as a user would. Where the
// debug page would open a file chooser or a dialog, the tests put in their own chooseFile and
// runDialog functions, which supply a path or work the dialog and return its result. Those
// functions must be set before the button that needs them is pressed. Messages are recorded, so
// that a refusal can be told from a silent one.
class SplicerPagesTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ctrl = ComPtr<CSplicerCtrl>(new CSplicerCtrl);
    }
    void TearDown() override
    {
        // The control is released before the environment it was made in is taken down.
        ctrl = nullptr;
        TempEnvTest::TearDown();
    }
    // Going through IDispatch settles which IUnknown is passed; a class with several COM
    // interfaces has one under each.
    IUnknown* object() { return static_cast<IDispatch*>(ctrl.get()); }
    // Checked with EXPECT because a fatal ASSERT can't be used in a function that returns a value.
    // The full path returned also becomes the front part of the data set's name.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(env().root()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static void press(QWidget* w)
    {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Space);
    }
    // Ctrl+A selects the old text, so the first key typed replaces it. Being static, it can be
    // called by dialog functions that capture nothing.
    static void retype(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }
    QStringList held() const
    {
        QStringList names;
        for (const CDataSetObj* set : ctrl->DataSetsInOrder())
            names << QString::fromStdString(set->name());
        return names;
    }

    ComPtr<CSplicerCtrl> ctrl;
    TevUtil::ScopedRecordingMessages messages;
};

TEST_F(SplicerPagesTest, TheGeneralPageTakesOptimizerFromOneTo1800)
{
    Testing::PageHost<CSplicerPPG> page(object(), QSize(320, 120));
    CSplicerPPG& p = *page.page;
    EXPECT_EQ(p.caption(), "General");
    EXPECT_EQ(p.optimizerEdit()->text(), "1800");
    Testing::saveShot(page.window.grab().toImage(), "splicer-page");
    // The refused values come first, while the control still holds 1800, so reading 1800 back
    // shows that nothing was applied. Then 1 and 1800 try both ends of the range. Each refusal
    // gives a failed Apply and one message.
    const struct {
        const char* typed;
        bool applies;
        SHORT after;
    } cases[] = {{"0", false, 1800}, {"1801", false, 1800}, {"-3", false, 1800},
                 {"x", false, 1800}, {"1", true, 1},        {"1800", true, 1800}};
    for (const auto& c : cases) {
        messages.clear();
        retype(p.optimizerEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(page.ref->Apply() == S_OK, c.applies) << c.typed;
        EXPECT_EQ(ctrl->GetOptimizer(), c.after) << c.typed;
        EXPECT_EQ(messages.messages().size(), c.applies ? 0 : 1) << c.typed;
    }
    // The control lists this page alone.
    CAUUID pages{};
    ASSERT_EQ(ctrl->GetPropPageIDs(&pages), S_OK);
    ASSERT_EQ(pages.cElems, 1u);
    EXPECT_EQ(pages.pElems[0], CLSID_SplicerPropPage);
    CoTaskMemFree(pages.pElems);
}

TEST_F(SplicerPagesTest, AddDataLoadsFilesAndRefusesDamagedOnes)
{
    Testing::PageHost<CDebugPPG> page(object(), QSize(300, 200));
    QString next;
    QString asked;
    // next is captured by reference, so each press takes the path set just before it; an empty one
    // stands for Cancel.
    page.page->chooseFile = [&](QWidget*, const QString& filter) {
        asked = filter;
        return next;
    };
    QPushButton* add = page.page->button(CDebugPPG::IDC_ADD);
    next = writeFile("down.spc", versionZero(2, 800.0f, 200.0f, 601));
    press(add);
    EXPECT_EQ(asked, "Spectrum Files (*.spc)");
    const QString name = next + "?down|down";
    ASSERT_EQ(held(), QStringList{name});
    const CDataSetObj* set = ctrl->Find(name);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->count(), 601);
    // The file runs downwards, 800 to 200 in 601 points, which is a step of -1. The control keeps
    // that order and doesn't sort it upwards.
    for (int k = 0; k < 601; ++k)
        ASSERT_EQ(set->x()[k], 800.0 - k) << k;
    EXPECT_EQ(set->y()[3], double(yValue(3)));
    EXPECT_EQ(set->type(), 2);
    EXPECT_TRUE(set->ownsArrays()) << "the control frees the file's arrays";
    EXPECT_TRUE(messages.messages().isEmpty());
    Testing::saveShot(page.window.grab().toImage(), "splicer-page-debug");

    // The same file again: refused by name (the page frees its arrays).
    press(add);
    EXPECT_EQ(ctrl->GetNumDataSets(), 1);
    EXPECT_TRUE(messages.messages().isEmpty());

    next = writeFile("two.spc", versionTwo(1, 0.5f, 5, 400, 5));
    press(add);
    ASSERT_NE(ctrl->Find(next + "?two|two"), nullptr);
    // The fifth point lies four steps on from 400 * 0.5 = 200, so 200 + 4 * 0.5 = 202.
    EXPECT_EQ(ctrl->Find(next + "?two|two")->x()[4], 202.0);

    // Damaged or too short: only the page's message, nothing added.
    const struct {
        const char* file;
        QByteArray bytes;
    } refused[] = {
        {"one.spc",
         [] {
             // Built by the same function as the accepted file, with one byte then changed; the
             // lambda is called on the spot to give the table its bytes.
             QByteArray b = versionZero(2, 800.0f, 200.0f, 3);
             b[1] = '\1';
             return b;
         }()},
        {"count.spc", versionTwo(1, 0.5f, 6, 400, 5)},
        {"negative.spc", versionTwo(1, 0.5f, -5, 400, 5)},
        {"single.spc", versionZero(2, 500.0f, 500.0f, 1)},
        {"empty.spc", versionZero(2, 500.0f, 400.0f, 0)},
    };
    for (const auto& r : refused) {
        messages.clear();
        next = writeFile(r.file, r.bytes);
        press(add);
        EXPECT_EQ(Testing::messageTexts(messages), QStringList{"Error opening spectrum file."}) << r.file;
    }
    // The two held are the two good files; none of the refused ones was added.
    EXPECT_EQ(ctrl->GetNumDataSets(), 2);

    // Cancelled: nothing happens.
    messages.clear();
    next.clear();
    press(add);
    EXPECT_TRUE(messages.messages().isEmpty());
    press(page.page->button(CDebugPPG::IDC_REMOVE_ALL));
    EXPECT_EQ(ctrl->GetNumDataSets(), 0);
}

TEST_F(SplicerPagesTest, TheRemoveDialogOffersSortedNamesAndRemovesTheChosenOne)
{
    std::vector<double> x{400, 401, 402}, y{1, 2, 3};
    // Added out of order, so the sorted list in the dialog can't come from the order of adding.
    for (const char* name : {"b", "c", "a"})
        ASSERT_TRUE(ctrl->AddData(name, x.data(), y.data(), 3, 2));
    Testing::PageHost<CDebugPPG> page(object(), QSize(300, 200));
    QStringList offered;
    page.page->runDialog = [&](CDialog& dialog) {
        auto& remove = static_cast<CRemoveDataDlg&>(dialog);
        for (int i = 0; i < remove.nameList()->count(); ++i)
            offered << remove.nameList()->itemText(i);
        EXPECT_EQ(remove.nameList()->currentIndex(), 0);
        // Shown without a modal loop: the keys are sent from here, and the page gets the result
        // that Return left in the dialog.
        remove.show();
        remove.nameList()->setFocus();
        // From a at index 0, one step down is b, the name missing from held() below.
        QTest::keyClick(remove.nameList(), Qt::Key_Down);
        QTest::keyClick(&remove, Qt::Key_Return);
        return remove.result();
    };
    press(page.page->button(CDebugPPG::IDC_REMOVE));
    EXPECT_EQ(offered, QStringList({"a", "b", "c"}));
    EXPECT_EQ(held(), QStringList({"a", "c"}));
}

TEST_F(SplicerPagesTest, TheRangeDialogShowsTheLastDataSetsRangeAndSetsIt)
{
    std::vector<double> up{400, 401, 402, 403, 404, 405}, down{705, 704, 703, 702, 701, 700}, y(6, 1.0);
    Testing::PageHost<CDebugPPG> page(object(), QSize(300, 200));
    struct Shown {
        int index;
        QString start, end;
    };
    std::vector<Shown> shown;
    // What the user does in the dialog, replaced before each new round; an empty function would
    // throw when called.
    std::function<void(CSetRangeDlg&)> act;
    page.page->runDialog = [&](CDialog& dialog) {
        auto& range = static_cast<CSetRangeDlg&>(dialog);
        range.show();
        auto* start = qobject_cast<QLineEdit*>(TevUtil::FindControl(&range, CSetRangeDlg::IDC_START));
        auto* end = qobject_cast<QLineEdit*>(TevUtil::FindControl(&range, CSetRangeDlg::IDC_END));
        // Recorded before act runs, so it holds what the dialog opened with and not what was
        // typed.
        shown.push_back({range.nameList()->currentIndex(), start->text(), end->text()});
        act(range);
        return range.result();
    };

    // No first or second data set: nothing chosen, 0 and 0.
    act = [](CSetRangeDlg& r) { QTest::keyClick(&r, Qt::Key_Escape); };
    press(page.page->button(CDebugPPG::IDC_SET_RANGE));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].index, -1);
    EXPECT_EQ(shown[0].start, "0");
    EXPECT_EQ(shown[0].end, "0");

    // The trim panel makes the data set it shows the first one; the list runs in the table's order.
    ASSERT_TRUE(ctrl->AddData("down", down.data(), y.data(), 6, 2));
    ASSERT_TRUE(ctrl->AddData("up", up.data(), y.data(), 6, 2));
    ctrl->SelectData("down");
    auto* trim = dynamic_cast<CTrimPanel*>(ctrl->currentPanel());
    ASSERT_NE(trim, nullptr);
    act = [](CSetRangeDlg& r) {
        // Choosing "up" loads its range; the start is typed between two points.
        r.nameList()->setFocus();
        QTest::keyClick(r.nameList(), Qt::Key_Down);
        auto* start = qobject_cast<QLineEdit*>(TevUtil::FindControl(&r, CSetRangeDlg::IDC_START));
        auto* end = qobject_cast<QLineEdit*>(TevUtil::FindControl(&r, CSetRangeDlg::IDC_END));
        EXPECT_EQ(start->text(), "400");
        EXPECT_EQ(end->text(), "405");
        retype(start, "401.4");
        QTest::keyClick(&r, Qt::Key_Return);
    };
    press(page.page->button(CDebugPPG::IDC_SET_RANGE));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].index, 0) << "\"down\" comes first in the table";
    // The data runs down from 705 to 700, but the dialog puts the lower limit in the start edit.
    EXPECT_EQ(shown[1].start, "700");
    EXPECT_EQ(shown[1].end, "705");
    // The panel shows "down" (its default range): SetRange for "up" is not its data set.
    EXPECT_EQ(trim->startEdit()->text(), "701");
    EXPECT_EQ(trim->endEdit()->text(), "704");

    act = [](CSetRangeDlg& r) {
        auto* start = qobject_cast<QLineEdit*>(TevUtil::FindControl(&r, CSetRangeDlg::IDC_START));
        retype(start, "702.4");
        QTest::keyClick(&r, Qt::Key_Return);
    };
    press(page.page->button(CDebugPPG::IDC_SET_RANGE));
    // 702.4 goes to the nearest point, 702. The end becomes 705 and not the panel's earlier 704,
    // because the dialog opens with the whole range of the data set.
    EXPECT_EQ(trim->startEdit()->text(), "702");
    EXPECT_EQ(trim->endEdit()->text(), "705");
}

} // namespace

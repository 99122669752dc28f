// The data list's pages by keyboard. General: the rows a range asks for, the 32,000-row and
// interval checks with their messages, the fit buttons applying at once. Columns: rows in column
// order, Enter hides and shows a data set (its own width back), Alt+Up moves its column as one
// undoable step, a refit under All Data. Peaks and Peaks / Valleys: the threshold's range and the
// four lists. Debug: the remove dialog, text export through its dialog, the edits.
#include "Spectro/SpectrumComponents/DataList/DataListPages.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/SpectrumComponents/DataList/DataListDebugPage.h"
#include "Spectro/SpectrumComponents/DataList/DataListPeakPages.h"
#include "Spectro/SpectrumComponents/DataList/OrderList.h"
#include "Spectro/SpectrumComponents/DataList/tests/DataListFixture.h"
#include "Testing/ControlHost/ControlHost.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QtEndian>

#include <bit>

namespace DataListPagesTesting {

using namespace DataListTesting;

// Opens each property page on the fixture's control, types and presses keys in it as a user would,
// and then compares the control, the table and the recorded messages. Typed values reach the
// control through Apply, while the fit buttons and the column list act at once, so the tests check
// the control both with and without an Apply.
class DataListPagesTest : public DataListFixture {
protected:
    // Going through IDispatch names the base whose IUnknown is meant, which a plain conversion
    // could not do if the control inherits it more than once.
    IUnknown* object() { return static_cast<IDispatch*>(ctrl.get()); }
    static void type(QLineEdit* edit, const QString& text)
    {
        // The old text is selected and deleted first, or the new characters would be mixed with
        // it. Real key events are sent, so the edit's own input handling takes part.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Space presses a button; the column list is driven with Return and Alt+Up through the same
    // helper.
    static void press(QWidget* w, Qt::Key key = Qt::Key_Space,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        w->setFocus();
        QTest::keyClick(w, key, modifiers);
    }
    // Takes texts, not numbers, so a test decides exactly which characters the page has to read.
    // Nothing is applied here.
    void typeRange(CDListPPG& p, const char* start, const char* end, const char* interval)
    {
        type(p.startEdit(), QString::fromLatin1(start));
        type(p.endEdit(), QString::fromLatin1(end));
        type(p.intervalEdit(), QString::fromLatin1(interval));
    }
    // The texts of the columns page's rows.
    static QStringList rowTexts(const CColsPPG& p, int column)
    {
        QStringList out;
        for (int i = 0; i < p.list()->topLevelItemCount(); ++i)
            out << p.list()->topLevelItem(i)->text(column);
        return out;
    }
    // A deque, so that adding a series doesn't move the earlier ones whose vectors AddData was
    // given.
    std::deque<Series> series;
};

TEST_F(DataListPagesTest, RowCountsOfTheGeneralPage)
{
    struct Case {
        double start, end, interval, rows;
    };
    // 200 to 800 by 1 is 600 steps and 601 rows. A hair short of a whole step still counts it
    // (9.999999 steps give 11 rows), but half a step doesn't (9.5 give 10). A reversed range
    // counts like a forward one, a zero or vanishing interval gives 0, and the count isn't capped
    // at the table's limit: 32001 comes back as it is.
    const Case cases[] = {{200, 800, 1, 601}, {0, 0.9999999, 0.1, 11}, {0, 32000, 1, 32001}, {0, 10, 0, 0},
                          {0, 10, 1e-39, 0},  {10, 0, 1, 11},          {0, 0.95, 0.1, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(PageRowCount(c.start, c.end, c.interval), c.rows)
            << c.start << " " << c.end << " " << c.interval;
}

TEST_F(DataListPagesTest, TheGeneralPageAppliesARangeOrSaysWhyNot)
{
    // Messages are recorded while this object lives, so a refusal can be checked by its text.
    TevUtil::ScopedRecordingMessages messages;
    // The spacing of 0.5 sets the lower limit for the interval: a tenth of it, the 0.05 in the
    // messages below.
    series.emplace_back(400, 600, 0.5, [](double x) { return x / 1000.0; });
    ASSERT_TRUE(add("s", series.back()));
    Testing::PageHost<CDListPPG> page(object(), QSize(420, 220));
    CDListPPG& p = *page.page;
    EXPECT_EQ(p.startLabel()->text(), QStringLiteral("&Start Wavelength nm.:"));
    EXPECT_EQ(p.endLabel()->text(), QStringLiteral("&End Wavelength nm.:"));
    EXPECT_TRUE(p.fitButton(0)->isChecked());

    typeRange(p, "200", "800", "1");
    Testing::saveShot(page.window.grab().toImage(), "datalist-page-general");
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(rows(), 601);
    EXPECT_EQ(ctrl->GetStartValue(), 200);
    EXPECT_EQ(ctrl->GetEndValue(), 800);
    // This is also the last accepted range before the refusals, so its end and interval are what
    // the control must still hold after each of them.
    typeRange(p, "0", "0.9999999", "0.1");
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(rows(), 11);
    EXPECT_TRUE(messages.messages().isEmpty());

    struct Refused {
        const char* what;
        const char* start;
        const char* end;
        const char* interval;
        const char* message;
    };
    // The first case asks for 32001 rows, one over the limit. The last one would need only 10
    // rows, so it fails by its interval alone.
    const Refused refused[] = {
        {"too many rows", "0", "32000", "1",
         "The Data List Table can hold up to 32000 rows.\nPlease adjust Start, End and Interval "
         "accordingly."},
        {"interval zero", "0", "10", "0", "Please enter a number between 0.05 and 100000."},
        {"below a tenth of the spacing", "0", "10", "0.04", "Please enter a number between 0.05 and 100000."},
        {"above the maximum", "0", "1000000", "100001", "Please enter a number between 0.05 and 100000."},
    };
    for (const Refused& r : refused) {
        typeRange(p, r.start, r.end, r.interval);
        // Clearing before each Apply lets the count below prove that a refusal gives exactly one
        // message.
        messages.clear();
        const size_t before = tasks();
        EXPECT_EQ(page.ref->Apply(), E_FAIL) << r.what;
        ASSERT_EQ(messages.messages().size(), 1) << r.what;
        EXPECT_EQ(messages.messages().front().text, QString::fromLatin1(r.message)) << r.what;
        EXPECT_EQ(ctrl->GetEndValue(), 0.9999999) << r.what;
        EXPECT_EQ(ctrl->GetInterval(), 0.1) << r.what;
        // A refused range must leave no trace in the undo list either.
        EXPECT_EQ(tasks(), before) << r.what;
    }
    // The smallest interval the spacing allows passes.
    typeRange(p, "0", "10", "0.05");
    // The limit itself is allowed: 10 / 0.05 is 200 steps, so 201 rows.
    EXPECT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(rows(), 201);
}

TEST_F(DataListPagesTest, FitButtonsApplyAtOnceAndTakeTheRangeFieldsOutOfTheCheck)
{
    TevUtil::ScopedRecordingMessages messages;
    series.emplace_back(400, 600, 1, [](double x) { return x / 1000.0; });
    ASSERT_TRUE(add("s", series.back()));
    Testing::PageHost<CDListPPG> page(object(), QSize(420, 220));
    CDListPPG& p = *page.page;
    // This range would need 32001 rows and be refused by Apply. It is only typed, and choosing a
    // fit has to replace it without a message.
    typeRange(p, "0", "32000", "1");
    press(p.fitButton(2));
    EXPECT_TRUE(p.fitButton(2)->isChecked());
    EXPECT_EQ(ctrl->GetAutoFit(), 2) << "applied without Apply";
    // Under a fit the control works out the range, so the fields are locked and show its result:
    // 400 to 600 by 1, which makes 201 rows.
    EXPECT_FALSE(p.intervalEdit()->isEnabled());
    EXPECT_FALSE(p.startEdit()->isEnabled());
    EXPECT_EQ(p.startEdit()->text(), QStringLiteral("400"));
    EXPECT_EQ(p.endEdit()->text(), QStringLiteral("600"));
    EXPECT_EQ(p.intervalEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(rows(), 201);
    // A disabled interval is not checked.
    p.intervalEdit()->setText(QStringLiteral("0"));
    // A zero interval was refused in the test above; here it passes because the field is disabled,
    // and the control keeps its 1.
    EXPECT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(ctrl->GetInterval(), 1.0);
    press(p.fitButton(1));
    EXPECT_EQ(ctrl->GetAutoFit(), 1);
    press(p.fitButton(0));
    EXPECT_EQ(ctrl->GetAutoFit(), 0);
    // Choosing button 0 gives the range back to the user, so the fields open again.
    EXPECT_TRUE(p.intervalEdit()->isEnabled());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(DataListPagesTest, TheColumnsPageFollowsTheTableAndShowsHidesAndMoves)
{
    {
        // The block closes this page before the data sets are added, so the page opened later
        // starts afresh.
        Testing::PageHost<CColsPPG> empty(object(), QSize(420, 220));
        EXPECT_EQ(empty.page->list()->topLevelItemCount(), 0);
    }
    const char* names[3] = {"f?St|s1", "f?St|s2", "f?St|s3"};
    for (int i = 0; i < 3; ++i) {
        series.emplace_back(0, 10, 1, [i](double) { return double(i); });
        ASSERT_TRUE(add(names[i], series.back()));
    }
    ASSERT_TRUE(ctrl->table().OnDropCols(4, 4, 2)); // s3 first
    ASSERT_TRUE(ctrl->SetDataSetNameFormat(6));     // the data set's own name
    // The move is the only task so far: neither adding the data sets nor changing the name format
    // recorded one.
    ASSERT_EQ(tasks(), 1u);
    Testing::PageHost<CColsPPG> page(object(), QSize(420, 220));
    CColsPPG& p = *page.page;
    // The first text is the row's position and stays 1, 2, 3 whatever moves; the second is the
    // data set's name and the third whether it is shown.
    EXPECT_EQ(rowTexts(p, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(rowTexts(p, 1), (QStringList{"s3", "s1", "s2"}));
    EXPECT_EQ(rowTexts(p, 2), (QStringList{"Show", "Show", "Show"}));

    // Enter on the second row hides s1; again shows it with its own width.
    ctrl->table().OnTrackColWidthEnd(TevGrid::ROWCOL(column("f?St|s1")), 90);
    p.list()->setFocus();
    p.list()->setCurrentItem(p.list()->topLevelItem(1));
    // Return toggles the current row, so the same key hides s1 here and shows it again below.
    press(p.list(), Qt::Key_Return);
    EXPECT_FALSE(ctrl->dataSet("f?St|s1")->shown);
    EXPECT_EQ(grid().GetColWidth(TevGrid::ROWCOL(column("f?St|s1"))), 0);
    EXPECT_EQ(rowTexts(p, 2), (QStringList{"Show", "Hide", "Show"}));
    Testing::saveShot(page.window.grab().toImage(), "datalist-page-columns");
    press(p.list(), Qt::Key_Return);
    // The 90 dragged above comes back, although the grid's width was 0 while the column was
    // hidden.
    EXPECT_EQ(grid().GetColWidth(TevGrid::ROWCOL(column("f?St|s1"))), 90);
    EXPECT_EQ(rowTexts(p, 2), (QStringList{"Show", "Show", "Show"}));
    EXPECT_EQ(tasks(), 1u) << "showing and hiding record nothing";

    // Alt+Up on the second row: s1 to column 2, one task; its undo restores the order.
    press(p.list(), Qt::Key_Up, Qt::AltModifier);
    // Row 2 of the list is column 3 of the table, as the X column comes first; one place up is
    // therefore column 2, and s3 moves to 3.
    EXPECT_EQ(column("f?St|s1"), 2);
    EXPECT_EQ(column("f?St|s3"), 3);
    EXPECT_EQ(rowTexts(p, 1), (QStringList{"s1", "s3", "s2"}));
    ASSERT_EQ(tasks(), 2u);
    EXPECT_EQ(newestText(), QStringLiteral("Move Columns"));
    // The page stays open during the undo, so its rows have to follow a change that it did not
    // make itself.
    undoNewest();
    EXPECT_EQ(column("f?St|s3"), 2);
    EXPECT_EQ(column("f?St|s1"), 3);
    EXPECT_EQ(rowTexts(p, 1), (QStringList{"s3", "s1", "s2"}));
    EXPECT_EQ(tasks(), 1u);
    // The undone move has gone from the undo list to the redo list.
    EXPECT_EQ(undo->redoList().size(), 1u);
}

TEST_F(DataListPagesTest, HidingOnTheColumnsPageRefitsUnderAllData)
{
    series.emplace_back(100, 900, 1, [](double) { return 1.0; });
    ASSERT_TRUE(add("wide", series.back()));
    series.emplace_back(400, 500, 0.5, [](double) { return 2.0; });
    ASSERT_TRUE(add("narrow", series.back()));
    ctrl->SetAutoFit(2);
    // The fit takes in both data sets, so it starts at wide's 100.
    EXPECT_EQ(ctrl->GetStartValue(), 100);
    Testing::PageHost<CColsPPG> page(object(), QSize(420, 220));
    CColsPPG& p = *page.page;
    p.list()->setFocus();
    // Row 0 is wide. Once it is hidden only narrow counts: 400 to 500 by 0.5 is 200 steps and 201
    // rows.
    p.list()->setCurrentItem(p.list()->topLevelItem(0));
    press(p.list(), Qt::Key_Return);
    EXPECT_EQ(ctrl->GetStartValue(), 400);
    EXPECT_EQ(ctrl->GetEndValue(), 500);
    EXPECT_EQ(ctrl->GetInterval(), 0.5);
    EXPECT_EQ(rows(), 201);
}

TEST_F(DataListPagesTest, ThePeakPagesSetTheThresholdAndTheFourSymbolProperties)
{
    TevUtil::ScopedRecordingMessages messages;
    {
        Testing::PageHost<CPeaksPPG> page(object(), QSize(420, 220));
        CIntlEdit* edit = page.page->thresholdEdit();
        EXPECT_EQ(edit->text(), QStringLiteral("0.001"));
        // Two values just outside the range of 0 to 100 and one that is no number. Each must fail
        // with one message and leave the threshold at 0.001.
        for (const char* refused : {"100.01", "-0.01", "x"}) {
            type(edit, QString::fromLatin1(refused));
            messages.clear();
            EXPECT_EQ(page.ref->Apply(), E_FAIL) << refused;
            EXPECT_EQ(messages.messages().size(), 1) << refused;
            EXPECT_EQ(ctrl->GetPeakThreshold(), 0.001) << refused;
        }
        type(edit, QStringLiteral("100"));
        Testing::saveShot(page.window.grab().toImage(), "datalist-page-peaks");
        EXPECT_EQ(page.ref->Apply(), S_OK);
        // The upper end itself is accepted.
        EXPECT_EQ(ctrl->GetPeakThreshold(), 100.0);
    }
    Testing::PageHost<CSymbolPPG> page(object(), QSize(420, 140));
    CSymbolPPG& p = *page.page;
    // For each list: its id, the position it must open with, the position to choose, and the
    // control's getter to compare afterwards.
    struct Case {
        int id;
        int shown, chosen; // list positions
        SHORT (CDListCtrl::*get)();
    };
    const Case cases[] = {{CSymbolPPG::IDC_PEAK_LABEL, 1, 0, &CDListCtrl::GetPkLabelType},
                          {CSymbolPPG::IDC_PEAK_MARK, 9, 3, &CDListCtrl::GetPkMarkStyle},
                          {CSymbolPPG::IDC_VALLEY_LABEL, 1, 0, &CDListCtrl::GetVlyLabelType},
                          {CSymbolPPG::IDC_VALLEY_MARK, 8, 6, &CDListCtrl::GetVlyMarkStyle}};
    for (const Case& c : cases) {
        // The list must open on the control's present value; then one Up key per place leads to
        // the wanted entry, for example six from 9 to 3.
        QComboBox* box = p.list(c.id);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentIndex(), c.shown) << c.id;
        box->setFocus();
        for (int i = c.shown; i > c.chosen; --i)
            QTest::keyClick(box, Qt::Key_Up);
    }
    EXPECT_EQ(p.list(CSymbolPPG::IDC_PEAK_MARK)->count(), 10);
    EXPECT_EQ(p.list(CSymbolPPG::IDC_PEAK_MARK)->itemText(9), QStringLiteral("Down Arrow"));
    Testing::saveShot(page.window.grab().toImage(), "datalist-page-symbols");
    // One Apply writes all four choices. The values read back equal the list positions, so the
    // order of the entries is part of the contract: a new entry in the middle would change what
    // the later ones mean.
    ASSERT_EQ(page.ref->Apply(), S_OK);
    for (const Case& c : cases)
        EXPECT_EQ((ctrl.get()->*c.get)(), c.chosen) << c.id;
}

// An earlier-package file (version 0, absorbance): 11 points from 400 to 410 nm.
QByteArray spectrumFile()
{
    // The length is given because the literal contains a zero byte, at which a plain C string
    // would end.
    QByteArray f("\1\0", 2);
    // Both helpers append little-endian bytes whatever the machine's own order. The calls that
    // follow lay out the file in sequence, so moving one shifts everything after it.
    auto i16 = [&](int v) {
        char raw[2];
        qToLittleEndian<qint16>(qint16(v), raw);
        f.append(raw, 2);
    };
    auto f32 = [&](float v) {
        char raw[4];
        // The bits of the float are taken over unchanged as an integer, so that they can be
        // written in a fixed byte order without converting the value.
        qToLittleEndian<quint32>(std::bit_cast<quint32>(v), raw);
        f.append(raw, 4);
    };
    for (int v : {2, 1, 2, 0})
        i16(v);
    f32(400.0f);
    f32(410.0f);
    f32(100.0f);
    f.append(QByteArray(4, '\0'));
    i16(0);
    i16(1);
    f.append(QByteArray(7, '\0'));
    i16(0);
    f.append(QByteArray(61 + 9 + 9, '\0'));
    // The number of points goes in front of the values, so it must match the loop below: i from 0
    // to 10 gives 0.0 to 1.0 in tenths.
    i16(11);
    for (int i = 0; i <= 10; ++i)
        f32(float(i) / 10.0f);
    return f;
}

TEST_F(DataListPagesTest, TheDebugPageAddsRemovesAndExportsDataSets)
{
    TevUtil::ScopedRecordingMessages messages;
    Testing::PageHost<CDebugPPG> page(object(), QSize(420, 200));
    CDebugPPG& p = *page.page;
    // The remove dialog of a control without data sets opens empty.
    QStringList offered{"<not opened>"};
    // The page hands its dialog to this function, which opens it, works it by keyboard and returns
    // its result. The cast is only right for the button pressed next, so the function is replaced
    // before another dialog is opened.
    p.runDialog = [&](CDialog& dialog) {
        auto& remove = static_cast<CRemovDlg&>(dialog);
        EXPECT_TRUE(remove.InitDialog());
        remove.show();
        // Removes the marker that offered started with; without it, a dialog that never opened
        // would look the same as an empty list.
        offered.clear();
        for (int i = 0; i < remove.nameList()->count(); ++i)
            offered << remove.nameList()->itemText(i);
        QTest::keyClick(&remove, Qt::Key_Return);
        return remove.result();
    };
    press(p.button(CDebugPPG::IDC_REMOVE));
    EXPECT_TRUE(offered.isEmpty());

    const QString path = QDir(env().root()).filePath(QStringLiteral("Scan A.spc"));
    {
        // The block closes the file, so its bytes are on disk before the page reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(spectrumFile());
    }
    // Stands in for the file dialog and answers with the path just written.
    p.chooseFile = [&](QWidget*, const QString&) { return path; };
    press(p.button(CDebugPPG::IDC_ADD));
    // The name is built from the full path and the file's base name.
    const QString name = path + QStringLiteral("|Scan A?RawData");
    ASSERT_EQ(ctrl->dataSetNames(), QStringList{name});
    // The points come from a file here and not from a test's vectors, so the data set has to own
    // them.
    EXPECT_TRUE(ctrl->dataSet(name)->points().owned());
    Testing::saveShot(page.window.grab().toImage(), "datalist-page-debug");

    // Save As ASCII: the chosen data set, a comma for no delimiter.
    const QString text = QDir(env().root()).filePath(QStringLiteral("table.txt"));
    ctrl->SetStartValue(400);
    // Narrows the table to three rows, which keeps the expected export short.
    ctrl->SetEndValue(402);
    p.runDialog = [&](CDialog& dialog) {
        auto& save = static_cast<CASCIIDlg&>(dialog);
        EXPECT_TRUE(save.InitDialog());
        save.show();
        save.chooseFile = [&](QWidget*, const QString&) { return text; };
        press(save.browseButton());
        EXPECT_EQ(save.nameList()->currentText(), name);
        QTest::keyClick(&save, Qt::Key_Return);
        return save.result();
    };
    press(p.button(CDebugPPG::IDC_SAVE_ASCII));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the end of the file is compared, so whatever precedes the heading is left open. The Y
    // values are the tenths written by spectrumFile, and the file is read as raw bytes, so the
    // line ends must be CR LF.
    EXPECT_TRUE(f.readAll().endsWith("\r\nWavelength nm.,Abs.\r\n400.0,0.0\r\n401.0,0.1\r\n402.0,0.2\r\n"));

    // The edits: heading and decimals.
    type(p.edit(CDebugPPG::IDC_MAIN_TEXT), QStringLiteral("nm"));
    type(p.edit(CDebugPPG::IDC_Y_DECIMALS), QStringLiteral("3"));
    // Unlike the buttons, the edits only reach the control with Apply.
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(ctrl->GetMainColumnText(), QStringLiteral("nm"));
    EXPECT_EQ(ctrl->GetYDecimalPoints(), 3);
    // Takes effect at once; the count is checked without another Apply.
    press(p.button(CDebugPPG::IDC_REMOVE_ALL));
    EXPECT_EQ(ctrl->GetNumDataSets(), 0);
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace DataListPagesTesting

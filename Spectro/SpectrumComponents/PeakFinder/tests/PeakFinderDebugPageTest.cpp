// The peak finder's debug page by keyboard: "加入数据" reads an earlier-package spectrum file into
// a data set that owns its points, an unreadable file only tells so; the remove and text-file
// dialogs act on the data set chosen in them; the edits exchange the X heading and decimals.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/SpectrumComponents/PeakFinder/DebugPage.h"
#include "Spectro/SpectrumComponents/PeakFinder/tests/PeakFinderFixture.h"
#include "Testing/ControlHost/ControlHost.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QtEndian>

#include <bit>

namespace PeakFinderDebugPageTesting {

using namespace PeakFinderTesting;
using namespace PeakFinder;

// An earlier-package file (version 0, absorbance): 201 points from 400 to 600 nm with bands at
// 450 and 550 and a valley at 500.
QByteArray spectrumFile()
{
    // The explicit length keeps the zero byte. Built from the literal alone, the array would stop
    // at the terminator and hold one byte, and every later field would sit one byte too early.
    QByteArray f("\1\0", 2);
    // Fields are written low byte first whatever the byte order of the machine running the test.
    // The conversion to qint16 drops higher bits, so a value must stay within 16 bits; the largest
    // here is 201.
    auto i16 = [&](int v) {
        char raw[2];
        qToLittleEndian<qint16>(qint16(v), raw);
        f.append(raw, 2);
    };
    // The float's bits are carried over unchanged into an integer, which can then be stored low
    // byte first: 400.0f is 0x43C80000 and goes out as 00 00 C8 43.
    auto f32 = [&](float v) {
        char raw[4];
        qToLittleEndian<quint32>(std::bit_cast<quint32>(v), raw);
        f.append(raw, 4);
    };
    i16(2);
    i16(1);
    i16(2);
    i16(0);
    f32(400.0f);
    f32(600.0f);
    f32(100.0f);
    f.append(QByteArray(4, '\0'));
    i16(0);
    i16(1);
    f.append(QByteArray(7, '\0'));
    i16(0);
    f.append(QByteArray(61 + 9 + 9, '\0'));
    // The point count lands at byte 118 and the values start at byte 120, so a field added or
    // resized above moves both. It must agree with the loop below, which includes both ends: 201
    // values of 4 bytes make a file of 924 bytes.
    i16(201);
    // One cosine period spans 100 points and starts at its lowest: i = 0 gives 0.1, i = 50 (450
    // nm) gives 0.9, i = 100 (500 nm) gives 0.1 again.
    for (int i = 0; i <= 200; ++i)
        f32(float(0.5 + 0.4 * std::cos(2 * M_PI * i / 100.0 - M_PI)));
    return f;
}

class PeakFinderDebugPageTest : public PeakFinderFixture {
protected:
    // Casting by way of IDispatch names which of the control's interface bases supplies the
    // IUnknown. No reference is added, so the pointer holds only while ctrl does.
    IUnknown* object() { return static_cast<IDispatch*>(ctrl.get()); }
    // Uses EXPECT because ASSERT needs a function that returns void. The file object closes when
    // the function returns, so all bytes are on disk before the page opens the path.
    QString writeSpectrum(const QString& name)
    {
        const QString path = QDir(env().root()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(spectrumFile());
        return path;
    }
    // A button clicks when Space is released, and keyClick sends both press and release, so the
    // page's handler has finished when this returns.
    static void press(QWidget* w)
    {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Space);
    }
};

TEST_F(PeakFinderDebugPageTest, AddDataReadsAnEarlierSpectrumFileIntoADataSetThatOwnsItsPoints)
{
    // One recorder serves both presses. The check that it is empty after the first makes the later
    // list belong to the unreadable file alone.
    TevUtil::ScopedRecordingMessages messages;
    Testing::PageHost<CDebugPPG> page(object(), QSize(420, 240));
    const QString path = writeSpectrum(QStringLiteral("band.spc"));
    QString asked;
    page.page->chooseFile = [&](QWidget*, const QString& filter) {
        asked = filter;
        return path;
    };
    press(page.page->button(CDebugPPG::IDC_ADD));
    EXPECT_EQ(asked, QStringLiteral("Spectrum Files (*.spc)"));
    // The name joins the full path and the file's base name with a bar.
    ASSERT_EQ(ctrl->dataSetNames(), QStringList{path + QStringLiteral("|band")});
    // Two peaks and the valley between them make three; the heading is row 0 and is not counted.
    EXPECT_EQ(ctrl->table().GetRowCount(), 3u);
    EXPECT_EQ(ctrl->table().GetValueRowCol(0, 4), QStringLiteral("吸收值"));
    ComPtr<IUnknown> set;
    ASSERT_TRUE(ctrl->GetDataSetIUnk((path + QStringLiteral("|band")).toUtf8().constData(), set.put()));
    // The way down to the object must go through the interface whose IUnknown was handed out.
    // Casting from another base would give a wrong address without any error.
    EXPECT_TRUE(static_cast<CDataSetObj*>(static_cast<IPersistStorage*>(set.get()))->ownsData());
    EXPECT_TRUE(messages.messages().isEmpty());
    Testing::saveShot(page.window.grab().toImage(), "peakfinder-page-debug");

    // A file that cannot be read: the reader's message, then the page's; nothing added.
    page.page->chooseFile = [&](QWidget*, const QString&) { return QDir(env().root()).filePath("none.spc"); };
    press(page.page->button(CDebugPPG::IDC_ADD));
    EXPECT_EQ(Testing::messageTexts(messages),
              (QStringList{"Error opening file.", "Error opening spectrum file."}));
    EXPECT_EQ(ctrl->GetNumDataSets(), 1);
}

TEST_F(PeakFinderDebugPageTest, TheRemoveDialogRemovesTheChosenDataSet)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    ASSERT_TRUE(add("s2", spectrum.x, spectrum.y));
    Testing::PageHost<CDebugPPG> page(object(), QSize(420, 240));
    QStringList offered;
    // Takes the place of running the dialog: it initialises and shows it, sends the keys and
    // returns its result, so Enter must have closed the dialog before the last line.
    page.page->runDialog = [&](CDialog& dialog) {
        auto& remove = static_cast<CRemovDlg&>(dialog);
        EXPECT_TRUE(remove.InitDialog());
        for (int i = 0; i < remove.nameList()->count(); ++i)
            offered << remove.nameList()->itemText(i);
        EXPECT_EQ(remove.nameList()->currentIndex(), 0);
        remove.show();
        remove.nameList()->setFocus();
        // The list opens on s1, so one step down chooses s2 and Enter confirms it; s1 is what
        // remains.
        QTest::keyClick(remove.nameList(), Qt::Key_Down);
        QTest::keyClick(&remove, Qt::Key_Return);
        return remove.result();
    };
    press(page.page->button(CDebugPPG::IDC_REMOVE));
    EXPECT_EQ(offered, (QStringList{"s1", "s2"}));
    EXPECT_EQ(ctrl->dataSetNames(), QStringList{"s1"});
    press(page.page->button(CDebugPPG::IDC_REMOVE_ALL));
    EXPECT_EQ(ctrl->GetNumDataSets(), 0);
}

TEST_F(PeakFinderDebugPageTest, TheTextFileDialogWritesTheChosenDataSetWithACommaForNoDelimiter)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    Testing::PageHost<CDebugPPG> page(object(), QSize(420, 240));
    const QString path = QDir(env().root()).filePath(QStringLiteral("table.txt"));
    page.page->runDialog = [&](CDialog& dialog) {
        auto& save = static_cast<CASCIIDlg&>(dialog);
        EXPECT_TRUE(save.InitDialog());
        save.show();
        // The dialog has a file chooser of its own, separate from the page's, and it must be
        // replaced before Space presses the browse button.
        save.chooseFile = [&](QWidget*, const QString&) { return path; };
        save.browseButton()->setFocus();
        QTest::keyClick(save.browseButton(), Qt::Key_Space);
        EXPECT_EQ(save.pathEdit()->text(), path);
        save.qualifierEdit()->setFocus();
        QTest::keyClicks(save.qualifierEdit(), QStringLiteral("''"));
        EXPECT_EQ(save.qualifierEdit()->text(), QStringLiteral("'")) << "one character";
        QTest::keyClick(&save, Qt::Key_Return);
        return save.result();
    };
    press(page.page->button(CDebugPPG::IDC_SAVE_ASCII));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is opened without text translation, so each piece keeps its \r. A closing line
    // break also counts as one more, empty piece.
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[1], QByteArray("'No.','P/V','波长(nm)','吸收值','描述'\r"));
    // The first peak is 0.5 + 0.4 = 0.9 at 450 nm. Numbers stay bare, texts get the typed
    // qualifier, and an empty description still gets its pair.
    EXPECT_EQ(lines[2], QByteArray("1,'峰',450.0,0.9,''\r"));
}

TEST_F(PeakFinderDebugPageTest, TheEditsExchangeTheXHeadingAndTheDecimals)
{
    Testing::PageHost<CDebugPPG> page(object(), QSize(420, 240));
    QLineEdit* heading = page.page->edit(CDebugPPG::IDC_X_TEXT);
    QLineEdit* xPlaces = page.page->edit(CDebugPPG::IDC_X_DECIMALS);
    EXPECT_EQ(heading->text(), QStringLiteral("波长(nm)"));
    EXPECT_EQ(xPlaces->text(), QStringLiteral("1"));
    heading->setFocus();
    // With the old text selected, the first key replaces it instead of adding to it.
    heading->selectAll();
    QTest::keyClicks(heading, QStringLiteral("Wavelength"));
    xPlaces->setFocus();
    xPlaces->selectAll();
    QTest::keyClicks(xPlaces, QStringLiteral("3"));
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(ctrl->GetXColumnText(), QStringLiteral("Wavelength"));
    EXPECT_EQ(ctrl->GetXDecimalPoints(), 3);
    EXPECT_EQ(ctrl->table().GetValueRowCol(0, 3), QStringLiteral("Wavelength"));
}

} // namespace PeakFinderDebugPageTesting

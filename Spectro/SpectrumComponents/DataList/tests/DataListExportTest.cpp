// What the data list hands outside. The text file of one data set (qualified name and headings,
// the rows as listed, blanks, hidden data sets, fields that hold the delimiter), written only for
// a name it holds and beside the target; the table's text on the clipboard (whole table,
// selection, current cell, hidden columns, line breaks, a long copy's progress and Cancel); the
// range settings in the registry (order, sizes, a damaged key).
#include "Common/TevGrid/LongOperation.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/ObjectStorage.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/SpectrumComponents/DataList/tests/DataListFixture.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <limits>

namespace DataListExportTesting {

using namespace DataListTesting;
using Platform::Registry::Key;
using Platform::Registry::Value;
using Platform::Registry::ValueType;

// Adds to the shared fixture a temporary folder, made anew for each test and deleted with it, a
// small data set with gaps, and helpers that return an export or a copy as plain bytes or text,
// with a marker in place of a refusal.
class DataListExportTest : public DataListFixture {
protected:
    void SetUp() override
    {
        DataListFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test writes into an
        // invalid folder.
        ASSERT_TRUE(dir.isValid());
    }
    // Five rows 200-204 of a data set with points at 200, 201 and 202 (Y 0.5, 0.25, 1.5).
    void listFive()
    {
        sparse.x = {200, 201, 202};
        sparse.y = {0.5, 0.25, 1.5};
        ASSERT_TRUE(add("C:\\data\\run.spc?Storage|Scan 1", sparse, 2));
        // The range goes beyond the last point, so 203 and 204 are listed as blanks.
        ctrl->SetStartValue(200);
        ctrl->SetEndValue(204);
        ASSERT_EQ(rows(), 5);
    }
    QByteArray exported(const char* name, const char* delimiter, const char* qualifier, BOOL* ok = nullptr)
    {
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        // Removes an earlier call's file, so a failed export reads as the marker and not as old
        // text.
        QFile::remove(path);
        const BOOL done = ctrl->SaveAsAscii(name, path.toUtf8().constData(), delimiter, qualifier);
        if (ok)
            *ok = done;
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    QString copied(int option)
    {
        QMimeData data;
        // Option 1 takes the whole table, 0 the selection or else the current cell. A refusal gets
        // a text of its own, as an empty string could pass for an empty copy.
        if (!ctrl->CacheData(&data, option))
            return QStringLiteral("<refused>");
        return data.text();
    }
    Key key(const char* path)
    {
        Key k;
        // An EXPECT because a fatal ASSERT can only stand in a function that returns void; 0 is
        // success.
        EXPECT_EQ(Key::currentUser().create(QString::fromLatin1(path), k), 0);
        return k;
    }
    template <class T>
    static void put(const Key& k, const char* name, T value, ValueType type = ValueType::Binary)
    {
        // The stored size is that of T, so the template argument decides it: put of float writes 4
        // bytes, put of double 8.
        k.setValue(QString::fromLatin1(name), type, &value, DWORD(sizeof value));
    }

    QTemporaryDir dir;
    Series sparse{0, 0, 1, [](double) { return 0.0; }};
};

TEST_F(DataListExportTest, TheTextFileHoldsTheNameTheHeadingsAndTheRowsAsListed)
{
    listFive();
    const char* name = "C:\\data\\run.spc?Storage|Scan 1";
    // Taken from the class that formats the names, so the expected first line follows its format
    // 0.
    const QString title =
        TevUtil::CDatasetName(QString::fromLatin1(name)).GetString(TevUtil::CDatasetName::Format(0));
    ASSERT_FALSE(title.isEmpty());
    // body is what follows the title line; the loop puts the title, wrapped in the case's
    // qualifier, in front.
    struct Case {
        const char* what;
        const char* delimiter;
        const char* qualifier;
        SHORT sort;
        QByteArray body;
    };
    // Only the title and headings are qualified, numbers and blanks stay bare. Y values are
    // written as listed: 0.25 becomes 0.3, and a row without a point holds one space.
    const Case cases[] = {
        {"comma and double quote", ",", "\"", 1,
         "\"Wavelength nm.\",\"Abs.\"\r\n200.0,0.5\r\n201.0,0.3\r\n202.0,1.5\r\n203.0, \r\n204.0, \r\n"},
        {"no qualifier: bare", ";", "", 1,
         "Wavelength nm.;Abs.\r\n200.0;0.5\r\n201.0;0.3\r\n202.0;1.5\r\n203.0; \r\n204.0; \r\n"},
        {"highest X first", "\t", "'", 2,
         "'Wavelength nm.'\t'Abs.'\r\n204.0\t \r\n203.0\t \r\n202.0\t1.5\r\n201.0\t0.3\r\n200.0\t0.5\r\n"},
    };
    for (const Case& c : cases) {
        ctrl->SetSortType(c.sort);
        BOOL ok = FALSE;
        const QByteArray bytes = exported(name, c.delimiter, c.qualifier, &ok);
        EXPECT_TRUE(ok) << c.what;
        const QByteArray q(c.qualifier);
        EXPECT_EQ(bytes.toStdString(), (q + title.toUtf8() + q + "\r\n" + c.body).toStdString()) << c.what;
    }
    // A hidden data set still exports its values.
    ctrl->SetSortType(1);
    ASSERT_TRUE(ctrl->HideData(name));
    EXPECT_TRUE(exported(name, ",", "").endsWith("202.0,1.5\r\n203.0, \r\n204.0, \r\n"));
}

TEST_F(DataListExportTest, AFieldHoldingTheDelimiterIsQualified)
{
    // German numbers use a decimal comma, the very delimiter of the first export. The empty
    // qualifier gives way to double quotes around such fields, while the blank holds no comma and
    // stays bare; with a semicolon no number needs quoting.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    listFive();
    const QByteArray bytes = exported("C:\\data\\run.spc?Storage|Scan 1", ",", "");
    EXPECT_TRUE(
        bytes.contains("\r\n\"200,0\",\"0,5\"\r\n\"201,0\",\"0,3\"\r\n\"202,0\",\"1,5\"\r\n\"203,0\", \r\n"))
        << bytes.toStdString();
    EXPECT_TRUE(exported("C:\\data\\run.spc?Storage|Scan 1", ";", "").contains("\r\n200,0;0,5\r\n"));
}

TEST_F(DataListExportTest, AnUnknownNameOrAFailedWriteLeavesTheFileAsItWas)
{
    listFive();
    const QString path = dir.filePath(QStringLiteral("kept.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's data");
    }
    // The file is compared whole afterwards: the unknown name must be refused without the target
    // having been emptied.
    EXPECT_FALSE(ctrl->SaveAsAscii("no such set", path.toUtf8().constData(), ",", "\""));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "the user's data");
    // A folder that does not exist: FALSE, nothing left behind.
    const QString missing = dir.filePath(QStringLiteral("none/out.txt"));
    EXPECT_FALSE(
        ctrl->SaveAsAscii("C:\\data\\run.spc?Storage|Scan 1", missing.toUtf8().constData(), ",", ""));
    // Lists the files of the whole folder, so a temporary file left there by either failed export
    // would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.txt"});
}

// ---- clipboard ----

// A grid of given cell texts, for the copy rules on their own.
class TextOwner : public GridOwner {
public:
    // Indexed from 0 while grid rows and columns start at 1; it must hold an entry for each row
    // and column the grid is given.
    std::vector<std::vector<QString>> cells; // [row-1][col-1]
    bool SupplyCell(ROWCOL row, ROWCOL col, QString& value, UINT& kind) const override
    {
        value = cells[row - 1][col - 1];
        kind = TevGrid::GX_IDS_CTRL_STATIC;
        return true;
    }
    void DataSetHeaderClicked(ROWCOL) override {}
    void XHeaderClicked() override {}
    void ColumnWidthTracked(ROWCOL, int) override {}
    std::vector<int> DataSetColumns() const override { return {}; }
    void RenumberDataSets(const std::vector<int>&) override {}
    bool ReplayingColumnMove() const override { return false; }
    void RecordColumnMove(int, int, int, int) override {}
    void ContextMenuAt(const QPoint&) override {}
};

TEST_F(DataListExportTest, CopiedCellsLeaveHiddenColumnsOutAndLineBreaksBecomeBlanks)
{
    TextOwner owner;
    // One CR LF, one LF and one CR inside cells: each becomes a single blank, CR LF not two.
    owner.cells = {{"a", "b\r\nc", "d"}, {"e", "f\ng", "h\ri"}};
    CTblGrid grid(nullptr, &owner);
    grid.SetColCount(3);
    grid.SetRowCount(2);
    auto copy = [&](const TevGrid::CGXRangeList& ranges, BOOL* ok = nullptr) {
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        const BOOL done = grid.CopyTextToFile(file, ranges);
        if (ok)
            *ok = done;
        return QString::fromUtf8(file.data());
    };
    struct Case {
        const char* what;
        TevGrid::CGXRange range;
        int hide; // column hidden (0: none)
        const char* text;
    };
    // A range of one cell ends without a line break; one row of two columns and two rows of one
    // column both get the final CR LF. With column 1 hidden the rows still begin with the tab that
    // column 2 brings.
    const Case cases[] = {
        {"whole", TevGrid::CGXRange(1, 1, 2, 3), 0, "a\tb c\td\r\ne\tf g\th i\r\n"},
        {"middle hidden", TevGrid::CGXRange(1, 1, 2, 3), 2, "a\td\r\ne\th i\r\n"},
        {"first hidden", TevGrid::CGXRange(1, 1, 2, 3), 1, "\tb c\td\r\n\tf g\th i\r\n"},
        {"one cell", TevGrid::CGXRange(2, 2), 0, "f g"},
        {"one row", TevGrid::CGXRange(1, 2, 1, 3), 0, "b c\td\r\n"},
        {"one column", TevGrid::CGXRange(1, 3, 2, 3), 0, "d\r\nh i\r\n"},
    };
    for (const Case& c : cases) {
        // Shows every column again, so the column hidden for one case does not reach the next.
        grid.HideCols(1, 3, FALSE);
        if (c.hide)
            grid.HideCols(ROWCOL(c.hide), ROWCOL(c.hide), TRUE);
        EXPECT_EQ(copy({c.range}), QString::fromLatin1(c.text)) << c.what;
    }
    // No cell with text: nothing counts as written.
    owner.cells = {{"", "", ""}, {"", "", ""}};
    grid.HideCols(1, 3, FALSE);
    BOOL ok = TRUE;
    copy({TevGrid::CGXRange(1, 1, 2, 3)}, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(DataListExportTest, TheClipboardGetsTheTableTheSelectionOrTheCurrentCell)
{
    listFive();
    // Y runs from 2.00 to 2.04, so each row of this data set lists 2.0.
    Series second(200, 204, 1, [](double x) { return x / 100.0; });
    ASSERT_TRUE(add("two", second));
    const QString whole = "200.0\t0.5\t2.0\r\n201.0\t0.3\t2.0\r\n202.0\t1.5\t2.0\r\n203.0\t \t2.0\r\n"
                          "204.0\t \t2.0\r\n";
    EXPECT_EQ(copied(1).toStdString(), whole.toStdString());
    // Selection: the first data set's column (hidden: left out, the rows start with the separator).
    grid().SelectRange(TevGrid::CGXRange().SetCols(2, 3));
    EXPECT_EQ(copied(0).toStdString(), "0.5\t2.0\r\n0.3\t2.0\r\n1.5\t2.0\r\n \t2.0\r\n \t2.0\r\n");
    // Hiding the first selected column leaves its separator at the start of the rows; in the whole
    // table column 1 comes first, so the hidden column 2 leaves no trace.
    ASSERT_TRUE(ctrl->HideData("C:\\data\\run.spc?Storage|Scan 1"));
    EXPECT_EQ(copied(0).toStdString(), "\t2.0\r\n\t2.0\r\n\t2.0\r\n\t2.0\r\n\t2.0\r\n");
    EXPECT_EQ(copied(1).toStdString(),
              "200.0\t2.0\r\n201.0\t2.0\r\n202.0\t2.0\r\n203.0\t2.0\r\n204.0\t2.0\r\n");
    // Nothing selected: the current cell alone; neither: nothing.
    grid().ClearSelection();
    grid().SetCurrentCell(4, 1);
    EXPECT_EQ(copied(0), "203.0");
    // The method puts the same text beside the control's own format.
    grid().SelectRange(TevGrid::CGXRange().SetCols(1, 1));
    ASSERT_TRUE(ctrl->CopyToClipboard());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "200.0\r\n201.0\r\n202.0\r\n203.0\r\n204.0\r\n");
    EXPECT_GE(data->formats().size(), 2);
}

TEST_F(DataListExportTest, CopiedControlIsTheOneAtCopyTime)
{
    listFive();
    const QString before = copied(1);
    ASSERT_FALSE(before.isEmpty());
    grid().SelectRange(TevGrid::CGXRange().SetCols(1, grid().GetColCount()));
    ASSERT_TRUE(ctrl->CopyToClipboard());
    ctrl->RemoveAllData(); // before any paste target asks for the control's own format
    // The data sets are gone by now, so these bytes can hold them only if CopyToClipboard captured
    // them.
    const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(TevOcx::EmbeddedObjectMimeType());
    ComPtr<ILockBytes> lockBytes;
    ASSERT_EQ(CreateILockBytesOnHGlobal(&bytes, TRUE, lockBytes.put()), S_OK);
    // A new control loaded from the bytes; when its whole table copies to the same text, the range
    // and the values came through.
    ComPtr<CDListCtrl> pasted(new CDListCtrl);
    ASSERT_EQ(TevUtil::LoadFromLockBytes(static_cast<IDispatch*>(pasted.get()), lockBytes.get()), S_OK);
    QMimeData again;
    ASSERT_TRUE(pasted->CacheData(&again, 1));
    EXPECT_EQ(again.text().toStdString(), before.toStdString());
}

TEST_F(DataListExportTest, ALongCopyShowsItsProgressAndCanBeCancelled)
{
    listFive();
    // With no wait the progress shows even for five rows. The setting is static, so it outlasts
    // this test and 500 is put back at the end.
    TevGrid::CGXLongOperation::SetWaitTime(0);
    bool shown = false;
    // Completed: the progress showed and the text is whole.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            shown = shown || (qobject_cast<QProgressDialog*>(w) && w->isVisible());
    });
    EXPECT_EQ(copied(1).count(QStringLiteral("\r\n")), 5);
    EXPECT_TRUE(shown);
    // Cancelled by keyboard: nothing is copied.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog*>(w) && w->isVisible())
                QTest::keyClick(w, Qt::Key_Escape);
    });
    // Escape makes CacheData return FALSE, so no partial text is handed over.
    EXPECT_EQ(copied(1), "<refused>");
    TevGrid::CGXLongOperation::SetWaitTime(500);
}

// ---- registry ----

TEST_F(DataListExportTest, SettingsAreSavedInTheirOrderAndSizes)
{
    ctrl->SetStartValue(250);
    ctrl->SetEndValue(260);
    ctrl->SetInterval(0.5);
    ctrl->SetPeakThreshold(0.02);
    const Key k = key("Software\\Test\\DataList");
    ASSERT_TRUE(ctrl->SaveToRegistry(k));
    EXPECT_EQ(k.valueNames(),
              (QStringList{"Start", "End", "Interval", "Threshold", "AutoFit", "XColumnWidth"}));
    // In the order of valueNames: four doubles, the fit as a SHORT and the width as a LONG.
    const int sizes[] = {8, 8, 8, 8, 2, 4};
    for (int i = 0; i < 6; ++i) {
        Value v;
        ASSERT_EQ(k.queryValue(k.valueNames()[i], v), 0);
        EXPECT_EQ(v.type, ValueType::Binary);
        EXPECT_EQ(v.data.size(), sizes[i]) << i;
    }
    Value interval;
    k.queryValue(QStringLiteral("Interval"), interval);
    double d = 0;
    std::memcpy(&d, interval.data.constData(), 8);
    EXPECT_EQ(d, 0.5);

    ComPtr<CDListCtrl> fresh(new CDListCtrl);
    EXPECT_TRUE(fresh->LoadFromRegistry(k));
    EXPECT_EQ(fresh->GetStartValue(), 250);
    EXPECT_EQ(fresh->GetEndValue(), 260);
    EXPECT_EQ(fresh->GetInterval(), 0.5);
    EXPECT_EQ(fresh->GetPeakThreshold(), 0.02);
    // A key that is not open: TRUE, nothing touched.
    EXPECT_TRUE(ctrl->SaveToRegistry(Key()));
    EXPECT_TRUE(ctrl->LoadFromRegistry(Key()));
    EXPECT_EQ(ctrl->GetInterval(), 0.5);
}

TEST_F(DataListExportTest, ADamagedKeyStopsAtTheFirstBadValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values load in the order Start, End, Interval, Threshold, AutoFit, XColumnWidth and stop at
    // the first bad one: those before it stand, those after it keep their defaults, here 0, 300
    // and 1. Bad means missing, of the wrong size or type, not a number, or for the interval not
    // above 0.
    struct Case {
        const char* what;
        std::function<void(const Key&)> damage;
        double start, end, interval; // expected after the load
    };
    const Case cases[] = {
        {"no interval", [](const Key& k) { k.deleteValue(QStringLiteral("Interval")); }, 10, 20, 1.0},
        {"short interval", [](const Key& k) { put<float>(k, "Interval", 0.5f); }, 10, 20, 1.0},
        {"start as a number", [](const Key& k) { put<ULONGLONG>(k, "Start", 7, ValueType::QWord); }, 0, 300,
         1.0},
        {"start not a number", [&](const Key& k) { put<double>(k, "Start", nan); }, 0, 300, 1.0},
        {"interval zero", [](const Key& k) { put<double>(k, "Interval", 0.0); }, 10, 20, 1.0},
        {"interval negative", [](const Key& k) { put<double>(k, "Interval", -2.0); }, 10, 20, 1.0},
        {"long end", [](const Key& k) { put<long double>(k, "End", 5.0L); }, 10, 300, 1.0},
    };
    for (const Case& c : cases) {
        const Key k = key("Software\\Test\\Damaged");
        // Empties the key before six good values are written, so each case differs from them by
        // its one damage.
        k.deleteTree();
        put<double>(k, "Start", 10);
        put<double>(k, "End", 20);
        put<double>(k, "Interval", 0.25);
        put<double>(k, "Threshold", 0.5);
        put<SHORT>(k, "AutoFit", 0);
        put<LONG>(k, "XColumnWidth", 140);
        c.damage(k);
        ComPtr<CDListCtrl> fresh(new CDListCtrl);
        // An odd width, to show that the load sets 100 on the column even though it stops before
        // the stored 140.
        fresh->table().SetColWidth(1, 1, 33);
        EXPECT_FALSE(fresh->LoadFromRegistry(k)) << c.what;
        EXPECT_EQ(fresh->GetStartValue(), c.start) << c.what;
        EXPECT_EQ(fresh->GetEndValue(), c.end) << c.what;
        EXPECT_EQ(fresh->GetInterval(), c.interval) << c.what;
        // 0.5 was stored, but the load stops before the threshold in each case, so the default
        // 0.001 stands.
        EXPECT_EQ(fresh->GetPeakThreshold(), 0.001) << c.what;
        // The width the control holds goes to the X column all the same.
        EXPECT_EQ(fresh->table().GetColWidth(1), 100) << c.what;
    }
}

TEST_F(DataListExportTest, LoadedValuesAreTheCommittedOnesAndAFitLimitsTheRows)
{
    const Key k = key("Software\\Test\\Fit");
    put<double>(k, "Start", 10);
    put<double>(k, "End", 20);
    put<double>(k, "Interval", 0.5);
    put<double>(k, "Threshold", 0.5);
    put<SHORT>(k, "AutoFit", 2);
    put<LONG>(k, "XColumnWidth", 140);
    ASSERT_TRUE(ctrl->LoadFromRegistry(k));
    EXPECT_EQ(tasks(), 0u);
    EXPECT_EQ(ctrl->GetAutoFit(), 2);
    // A loaded fit brings its row limit along, as choosing the fit would.
    EXPECT_EQ(ctrl->rowLimit(), CDListCtrl::kFitRowLimit);
    EXPECT_EQ(ctrl->xColumnWidth(), 140);
    EXPECT_EQ(grid().GetColWidth(1), 140);
    // The next change's undo goes back to the loaded threshold.
    ctrl->SetPeakThreshold(0.75);
    ASSERT_EQ(tasks(), 1u);
    undoNewest();
    EXPECT_EQ(ctrl->GetPeakThreshold(), 0.5);
}

} // namespace DataListExportTesting

// The column selection and the file content browser over photometric files written here: the
// method through the method code, the sample table through the real table's own storage.
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Common/TevUtil/IntlNumber.h"
#include "Spectro/Photometric/Method/CalibrationData.h"
#include "Spectro/Photometric/Method/FileDetailDlg.h"
#include "Spectro/Photometric/Method/FileDialogStrings.h"
#include "Spectro/Photometric/Method/FileParameterRows.h"
#include "Spectro/Photometric/Method/FileTypeHeader.h"
#include "Spectro/Photometric/Method/MeasurementData.h"
#include "Spectro/Photometric/Method/MethodsData.h"
#include "Testing/Printers.h"

#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <limits>

namespace FileBrowserTesting {
namespace {

using namespace SheetTests;

// Tests two file dialogs on storages built here, together with the functions under them that turn
// stored settings into rows of name and setting and that read column streams. columnSelect() hands
// a written file to the selection dialog and shows it, while content() just prepares the browser:
// the test opens the storage, keeps it open, and then shows the dialog or calls its loading
// methods itself. Tree items are reached by a path of their texts, and the list helpers flatten
// what is shown so that whole contents compare at once. Damaged or unusual streams are composed
// byte by byte.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// STGM_CREATE replaces a child that already has this name. The check is an EXPECT because a fatal
// ASSERT cannot stand in a function that returns a value.
ComPtr<IStorage> createStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> child;
    EXPECT_EQ(parent->CreateStorage(olestr(name), kCreate, 0, 0, child.put()), S_OK) << qPrintable(name);
    return child;
}

// A column stream as the tables lay it out.
QByteArray columnStream(qint16 type, qint16 overriding, quint16 count, const QStringList& texts)
{
    // The header is three 16-bit values, 6 bytes, followed by the texts. count is written as given
    // and not taken from texts, which lets a test announce more texts than the stream holds.
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    ar << type << overriding << count;
    for (const QString& text : texts)
        ar << text;
    // Closing writes out what the archive still buffers, so it has to come before bytes is
    // returned.
    ar.Close();
    return bytes;
}

// Reads the top-level rows of one column, the first unless told otherwise.
QStringList rowTexts(const QTreeWidget* list, int column = 0)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

// Pairs columns 0 and 1 of each row, so a shown list compares directly with the rows the
// formatting functions return.
ParameterRows shownRows(const QTreeWidget* list)
{
    ParameterRows rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << ParameterRow{list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1)};
    return rows;
}

// A null item gives an empty list, so a node that was not found shows up as a failed comparison
// and not as a crash.
QStringList childTexts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; item && i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

// Looks at direct children and takes the first whose text matches exactly. It returns null when
// none matches or the item itself is null, so lookups can be nested.
QTreeWidgetItem* childNamed(const QTreeWidgetItem* item, const QString& name)
{
    for (int i = 0; item && i < item->childCount(); ++i)
        if (item->child(i)->text(0) == name)
            return item->child(i);
    return nullptr;
}

class FileBrowsers : public SheetTest {
protected:
    // extra receives the root storage, where a test can add streams or overwrite those already
    // written.
    QString writeFile(const QString& name, bool withMethod = true,
                      const std::function<void(IStorage*)>& extra = {})
    {
        return writeColumnsFile(name, withMethod, extra);
    }

    // The column selection over path, shown and active.
    std::unique_ptr<CFileDetailDlg> columnSelect(const QString& path)
    {
        auto dialog = std::make_unique<CFileDetailDlg>(fileDialogString(IDS_COLUMN_SELECT));
        // The path has to be set before the dialog is shown, since the tests expect a filled tree
        // as soon as it is up.
        dialog->SetFilePath(path);
        showAndWait(dialog.get());
        return dialog;
    }

    // The content browser over the file at path (kind as the file check gives it).
    std::unique_ptr<CFileDataSets> content(IStorage* root, const QString& path, int kind = 0)
    {
        auto dialog = std::make_unique<CFileDataSets>(fileDialogString(IDS_FILE_CONTENT));
        // Path, storage and kind are all in place before anything is loaded; loading starts when
        // the test shows the dialog or calls InitDialog() or LoadFileContents().
        dialog->SetFilePath(path);
        dialog->SetStorage(root);
        dialog->SetFileKind(kind);
        return dialog;
    }
};

// ---- Column selection ------------------------------------------------------------------------

TEST_F(FileBrowsers, ColumnSelectionListsTheNodeColumnsAndShowsEachKindsRowsAndValues)
{
    const QString path = writeFile(QStringLiteral("columns.pho"));
    auto dialog = columnSelect(path);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Column Select"));
    QTreeWidget* tree = dialog->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), path);
    QTreeWidgetItem* table = childNamed(tree->topLevelItem(0), QStringLiteral("Sample Table"));
    ASSERT_TRUE(table);
    const QStringList listed = childTexts(table);
    // Sample id (0), concentration (6) and factor (8) columns are not offered.
    for (const QString& shown : {kWavelength, kEquation, kPassFail})
        EXPECT_TRUE(listed.contains(shown)) << qPrintable(shown) << qPrintable(listed.join(u','));
    // The names of the sample id and concentration columns come from the table and may be empty;
    // an empty name leaves nothing to look for.
    for (const QString& hidden : {kFactor, sample->GetSampleIDColName(), sample->GetConcColName()})
        if (!hidden.isEmpty()) {
            EXPECT_FALSE(listed.contains(hidden)) << qPrintable(hidden);
        }
    EXPECT_EQ(dialog->parameterList()->headerItem()->text(0), QStringLiteral("Parameter"));
    EXPECT_EQ(dialog->parameterList()->headerItem()->text(1), QStringLiteral("Setting"));
    EXPECT_EQ(dialog->dataList()->headerItem()->text(0), QStringLiteral("Data"));

    // The labels must match to the space, such as the two blanks in "Pass/Fail  Name". The
    // equation's values are the readings doubled: 0.5, 0.25 and 1.75 give 1.0, 0.5 and 3.5.
    const struct {
        QString column;
        ParameterRows rows;
        QList<double> values;
    } cases[] = {
        {kWavelength,
         {{"Wavelength Name", kWavelength}, {"Wavelength:", "500.00 nm"}, {"Wavelength Type:", "Point"}},
         {0.5, 0.25, 1.75}},
        {kEquation, {{"Equation Name", kEquation}, {"Equation:", "(WL500*2)"}}, {1.0, 0.5, 3.5}},
        {kPassFail,
         {{"Pass/Fail  Name", kPassFail}, {"    Pass/Fail Equation", "(WL500>0.3)"}},
         {0.0, 0.0, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.column));
        // Each pass replaces the rows of the column before, so leftovers would break the
        // comparison.
        ASSERT_TRUE(selectByKeys(tree, {path, QStringLiteral("Sample Table"), c.column}));
        EXPECT_EQ(shownRows(dialog->parameterList()), c.rows);
        EXPECT_EQ(dialog->dataList()->topLevelItemCount(), 3);
        EXPECT_TRUE(dialog->okButton()->isEnabled());
    }
    // Enter takes the wavelength column and its values as numbers.
    ASSERT_TRUE(selectByKeys(tree, {path, QStringLiteral("Sample Table"), kWavelength}));
    saveShot(dialog.get(), "column-select");
    QTest::keyClick(tree, Qt::Key_Return);
    ASSERT_TRUE(Testing::waitFor([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->result(), IDOK);
    QString name;
    QList<double> values;
    // Read after the dialog has closed: the choice must outlast the window.
    dialog->GetSelection(name, values);
    EXPECT_EQ(name, kWavelength);
    EXPECT_EQ(values, cases[0].values);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(FileBrowsers, TextsThatAreNoNumbersGiveZeroAndTheFileAndTableItemsDisableOk)
{
    // Overwrites the wavelength column of an otherwise ordinary file, so the tree and the method
    // stay intact and just the texts differ.
    const QString path = writeFile(QStringLiteral("texts.pho"), true, [](IStorage* root) {
        ComPtr<IStorage> table, columns;
        ASSERT_EQ(root->OpenStorage(olestr(kSampleTableStorage), nullptr,
                                    STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, table.put()),
                  S_OK);
        ASSERT_EQ(table->OpenStorage(olestr(kColumnDataStorage), nullptr,
                                     STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, columns.put()),
                  S_OK);
        // The largest double is the tables' mark of an invalid value.
        const QString invalid = QString::number(std::numeric_limits<double>::max(), 'g', 17);
        // Type 7 with -1 keeps the column a wavelength column, so it is still offered in the tree.
        ASSERT_EQ(WriteWholeStream(columns.get(), kWavelength,
                                   columnStream(7, -1, 5, {"1.5", "abc", "2", invalid, ""})),
                  S_OK);
        // Committed from the inside out: a child's changes go to its parent, whose own commit
        // passes them on.
        columns->Commit(0);
        table->Commit(0);
    });
    auto dialog = columnSelect(path);
    ASSERT_TRUE(selectByKeys(dialog->tree(), {path, QStringLiteral("Sample Table"), kWavelength}));
    // The list shows the stored texts unchanged, even those that are no numbers; the conversion
    // shows up in what GetSelection() returns.
    EXPECT_EQ(
        rowTexts(dialog->dataList()),
        QStringList({"1.5", "abc", "2", QString::number(std::numeric_limits<double>::max(), 'g', 17), ""}));
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    // OK gets the focus first, so it is disabled while holding it, and moving through the tree by
    // keys must still work afterwards.
    dialog->okButton()->setFocus();
    for (const QStringList& path2 : {QStringList{path, QStringLiteral("Sample Table")}, QStringList{path}}) {
        ASSERT_TRUE(selectByKeys(dialog->tree(), path2));
        EXPECT_FALSE(dialog->okButton()->isEnabled()) << qPrintable(path2.join(u'/'));
        // Neither item is a column, so the rows of the column shown before have to be gone.
        EXPECT_EQ(dialog->parameterList()->topLevelItemCount(), 0);
    }
    // Enter needs a column again, as the loop ended on the file item.
    ASSERT_TRUE(selectByKeys(dialog->tree(), {path, QStringLiteral("Sample Table"), kWavelength}));
    QTest::keyClick(dialog->tree(), Qt::Key_Return);
    ASSERT_TRUE(Testing::waitFor([&] { return !dialog->isVisible(); }));
    QString name;
    QList<double> values;
    dialog->GetSelection(name, values);
    // Five texts give five values, each in its place: "1.5" and "2" convert, while "abc", the
    // invalid mark and the empty text become 0.0.
    EXPECT_EQ(values, QList<double>({1.5, 0.0, 2.0, 0.0, 0.0}));
}

TEST_F(FileBrowsers, AFileWithoutMethodOrTableShowsNothingAndOkReturnsNoColumn)
{
    // For missing.pho the withMethod flag has no effect, because the file is not written at all.
    const struct {
        const char* file;
        bool withMethod;
        bool written;
    } cases[] = {{"no-method.pho", false, true}, {"missing.pho", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The missing file gets a path in the test's own folder, where nothing was created under
        // that name.
        const QString path = c.written ? writeFile(QLatin1String(c.file), c.withMethod)
                                       : QDir(env().root()).filePath(QLatin1String(c.file));
        auto dialog = columnSelect(path);
        EXPECT_EQ(dialog->tree()->topLevelItemCount(), 0);
        EXPECT_FALSE(dialog->okButton()->isEnabled());
        EXPECT_EQ(dialog->parameterList()->topLevelItemCount(), 0);
        QTest::keyClick(dialog->tree(), Qt::Key_Escape);
        ASSERT_TRUE(Testing::waitFor([&] { return !dialog->isVisible(); }));
        EXPECT_EQ(dialog->result(), IDCANCEL);
        // Both outputs hold something beforehand, so finding them empty shows that GetSelection()
        // clears them and does not just leave them alone.
        QString name = QStringLiteral("x");
        QList<double> values{1.0};
        dialog->GetSelection(name, values);
        EXPECT_TRUE(name.isEmpty());
        EXPECT_TRUE(values.isEmpty());
    }
    // Neither the file without a method nor the missing file may raise a message.
    EXPECT_TRUE(messages.messages().isEmpty());
}

// ---- Parameter rows ----------------------------------------------------------------------------

TEST(FileParameterRows, CalibrationRowsFollowTheTypeAndOrder)
{
    const TevUtil::CIntlNumberSettingsScope numbers;
    TevUtil::CIntlNumber number;
    // The expected numbers go through the same formatter with 3 as its second argument, so the
    // test does not depend on how a decimal is written.
    const auto n3 = [&](double value) { return number.Format(value, 3); };
    // The type picks the set of rows and the order picks the equation: for a K factor, order 2
    // lists K3 down to K0 and order 0 lists K1 and K0. Order 5 has no equation text, so that row
    // is left out while K1 and K0 remain.
    const struct {
        int type, order, curveForm;
        ParameterRows rows;
    } cases[] = {
        {CCalibrationData::KFactor,
         2,
         0,
         {{"Column for Cal. Curve", "Conc"},
          {"Cal. Curve Type", "K Factor"},
          {"Calibration Equation", "(Conc) =  K3(unk abs)^3 + K2(unk abs)^2 + K1(unk abs) + K0"},
          {"K3", n3(4.0)},
          {"K2", n3(3.0)},
          {"K1", n3(2.0)},
          {"K0", n3(1.0)},
          {"Zero Interception", "Selected"}}},
        {CCalibrationData::KFactor,
         0,
         0,
         {{"Column for Cal. Curve", "Conc"},
          {"Cal. Curve Type", "K Factor"},
          {"Calibration Equation", "(Conc) =  K1(unk abs) + K0"},
          {"K1", n3(2.0)},
          {"K0", n3(1.0)},
          {"Zero Interception", "Selected"}}},
        {CCalibrationData::KFactor,
         5,
         0,
         {{"Column for Cal. Curve", "Conc"},
          {"Cal. Curve Type", "K Factor"},
          {"K1", n3(2.0)},
          {"K0", n3(1.0)},
          {"Zero Interception", "Selected"}}},
        {CCalibrationData::MultiPoint,
         1,
         1,
         {{"Column for Cal. Curve", "Conc"},
          {"Cal. Curve Type", "Multi Point"},
          {"Cal. Curve Unit", "mg/l"},
          {"Selected Wavelength", "WL500"},
          {"Calibration Equation", "Conc = K2*(Abs)^2 + K1*(Abs) + K0"},
          {"Chi Squared", "Selected"},
          {"R  Squared", "Not Selected"},
          {"Zero Interception", "Selected"},
          {"Standard Deviation", "Not Selected"}}},
        {CCalibrationData::SinglePoint,
         0,
         0,
         {{"Column for Cal. Curve", "Conc"},
          {"Cal. Curve Type", "Single Point"},
          {"Cal. Curve Unit", "mg/l"},
          {"Selected Wavelength", "WL500"},
          {"Concentration", n3(2.5)}}},
        {CCalibrationData::RawData,
         0,
         0,
         {{"Column for Cal. Curve", "Conc"}, {"Cal. Curve Type", "Raw Data"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " order " << c.order);
        // Nearly the same fields are filled for each type, so a row that is absent was left out
        // because of the type and not for want of data.
        CCalibrationData settings;
        settings.ColumnName = QStringLiteral("Conc");
        settings.Unit = QStringLiteral("mg/l");
        settings.WavelengthExpression = QStringLiteral("WL500");
        settings.CalibrationType = c.type;
        settings.Order = c.order;
        settings.CurveForm = c.curveForm;
        // Four different values, 1 to 4, make a swapped coefficient visible.
        settings.K0 = 1.0;
        settings.K1 = 2.0;
        settings.K2 = 3.0;
        settings.K3 = 4.0;
        // With CarriedA and ZeroInterception set, the multi-point rows show two settings as
        // Selected; the two whose flags are not set here read Not Selected.
        settings.CarriedA = 1;
        settings.ZeroInterception = 1;
        settings.SinglePointConcentration = 2.5;
        EXPECT_EQ(CalibrationRows(settings), c.rows);
    }
}

TEST(FileParameterRows, MeasurementAndWavelengthRangeRows)
{
    // A disabled delay still gives its one row, whereas disabled scanning or repetition gives
    // none. In the second case both are enabled and just the AutoScan rows appear, so AutoScan
    // takes precedence over Repeat.
    const struct {
        int delay, autoScan, repeat;
        ParameterRows rows;
    } cases[] = {
        {0, 0, 0, {{"Delay sample read", "Disabled"}}},
        {1,
         1,
         1,
         {{"Delay sample read", "Enabled"},
          {"DelayTime", "30  1"},
          {"AutoScan", "Enabled"},
          {"Range", "700.00 nm  to  450.50 nm"}}},
        {0,
         0,
         1,
         {{"Delay sample read", "Disabled"},
          {"Repeat", "Enabled"},
          {"Repeat time", "5  2"},
          {"Repetitions", "3 "}}},
    };
    for (const auto& c : cases) {
        CMeasurementData parameters;
        parameters.DelayEnabled = c.delay;
        parameters.DelayTime = 30;
        // The unit appears as its stored number after two blanks, so a time of 30 with unit 1
        // reads "30  1".
        parameters.DelayUnit = 1;
        parameters.AutoScanEnabled = c.autoScan;
        parameters.RepeatEnabled = c.repeat;
        // The start is higher than the end; the row keeps that order and does not sort the two.
        parameters.ScanStart = 700.0;
        parameters.ScanEnd = 450.5;
        parameters.RepeatTime = 5;
        parameters.RepeatTimeUnit = 2;
        parameters.Repetitions = 3;
        EXPECT_EQ(MeasurementRows(parameters), c.rows) << c.delay << c.autoScan << c.repeat;
    }
    CWLIndividualData range;
    range.Name = QStringLiteral("R1");
    // With Kind 1 the wavelength row shows both ends, unlike the point wavelengths elsewhere,
    // which show one value.
    range.Kind = 1;
    range.Wavelength = 600.0;
    // An end value this short makes the padding visible: three blanks stand between "to" and 5.25.
    range.WavelengthEnd = 5.25;
    // Types 0 to 4 have a text. The 9 has none, and its row stays with an empty setting.
    for (const auto& [type, text] : {std::pair{0, "Peak"}, std::pair{1, "Valley"}, std::pair{2, "Max"},
                                     std::pair{3, "Min"}, std::pair{4, "Area"}, std::pair{9, ""}}) {
        range.RangeType = type;
        EXPECT_EQ(WavelengthRows(range), ParameterRows({{"Wavelength Name", "R1"},
                                                        {"Wavelength:", "600.00 nm  to   5.25 nm"},
                                                        {"Wavelength Type:", QLatin1String(text)}}));
    }
}

// ---- Column streams ------------------------------------------------------------------------------

TEST(ColumnStreams, CountsFromTheFileReadNothingBeyondTheStream)
{
    // A short text takes two bytes, its length and its character. The cut stream keeps the 6
    // header bytes, the 2 of "x" and 4 of the long text, so "x" survives and the incomplete text
    // is dropped. Four bytes hold just two of the three header values, so that stream cannot be
    // read at all.
    const struct {
        const char* what;
        QByteArray bytes;
        bool read;
        QStringList texts;
        bool truncated;
    } cases[] = {
        {"whole", columnStream(6, -1, 2, {"1", "two"}), true, {"1", "two"}, false},
        // 65,535 texts announced in a stream of 10 bytes: the 4 bytes after the header hold two.
        {"a huge count", columnStream(7, -1, 65535, {"a", "b"}), true, {"a", "b"}, true},
        {"a text cut short", columnStream(9, -1, 3, {"x", "long text"}).left(6 + 2 + 4), true, {"x"}, true},
        {"no count", columnStream(7, -1, 0, {}).left(4), false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IStream> stream;
        ASSERT_EQ(CreateStreamOnHGlobal(&c.bytes, TRUE, stream.put()), S_OK);
        // A new object for each case, so texts or a Truncated mark from the case before cannot
        // carry over.
        ColumnStreamData data;
        // A stream that ends early still counts as read: the complete texts are kept and Truncated
        // tells of the loss. Failure is for a header that is itself incomplete.
        EXPECT_EQ(ReadColumnStream(stream.get(), data), c.read);
        EXPECT_EQ(data.Texts, c.texts);
        EXPECT_EQ(data.Truncated, c.truncated);
    }
    // 6 bytes of header and 2 for each of the two texts; the announced 65,535 adds nothing to the
    // size.
    EXPECT_EQ(columnStream(7, -1, 65535, {"a", "b"}).size(), 10);
}

TEST(ColumnStreams, EffectiveTypesDecideTheColumnsRole)
{
    // An overriding type of -1 leaves the column's own type in force, and other values replace it:
    // 9 alone is an equation, but 9 with 12 is removed. -2 does not act like -1, so 7 with -2 is
    // listed and not a wavelength.
    const struct {
        qint16 type, overriding;
        ColumnRole role;
    } cases[] = {
        {7, -1, ColumnRole::Wavelength}, {1, 20, ColumnRole::Wavelength}, {9, -1, ColumnRole::Equation},
        {8, 10, ColumnRole::PassFail},   {6, -1, ColumnRole::Removed},    {9, 12, ColumnRole::Removed},
        {0, -1, ColumnRole::Removed},    {13, -1, ColumnRole::Listed},    {7, 21, ColumnRole::Listed},
        {7, -2, ColumnRole::Listed},
    };
    for (const auto& c : cases) {
        // The role follows from the two types alone, so the texts stay empty.
        ColumnStreamData data;
        data.ColumnType = c.type;
        data.OverridingType = c.overriding;
        EXPECT_EQ(ColumnRoleOf(data.EffectiveType()), c.role) << c.type << "/" << c.overriding;
    }
}

// ---- File content ------------------------------------------------------------------------------

TEST_F(FileBrowsers, ContentShowsTheStorageTreeButTheHiddenNamesAndEachStreamsContent)
{
    // The version block and the main stream every photometric file carries are hidden names.
    const QString path = writeFile(QStringLiteral("content.pho"), true, [](IStorage* root) {
        // Written so that the file really holds these hidden entries; without them their absence
        // from the tree would prove nothing.
        FileTypeHeader header;
        header.Set(kPhotometricFileClassId, 0x10000, 0, kFileFormatVersion);
        ASSERT_TRUE(header.WriteToStorage(root));
        ASSERT_EQ(WriteWholeStream(root, QStringLiteral("Contents"), QByteArray(4, '\0')), S_OK);
    });
    ComPtr<IStorage> root;
    // Opened for reading with writers kept out. root is declared before the dialog, so the dialog
    // is destroyed while the storage is still open.
    ASSERT_EQ(StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root.put()), S_OK);
    auto dialog = content(root.get(), path);
    showAndWait(dialog.get());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("File Content"));
    QTreeWidgetItem* file = dialog->tree()->topLevelItem(0);
    ASSERT_TRUE(file);
    QStringList top = childTexts(file);
    // A storage need not list its elements in the order they were created, so the names are sorted
    // before they are compared.
    top.sort();
    EXPECT_EQ(top, QStringList({kMethodStorage, kSampleTableStorage}));
    QTreeWidgetItem* method = childNamed(file, kMethodStorage);
    EXPECT_TRUE(childNamed(method, QStringLiteral("Method History")));
    // Names are hidden below the root as well: these two are left out of the method's node, while
    // its history is shown.
    EXPECT_FALSE(childNamed(method, QStringLiteral("Common Parameters")));
    EXPECT_FALSE(childNamed(method, QStringLiteral("Calibration Curve")));
    EXPECT_EQ(childTexts(childNamed(file, kSampleTableStorage)), QStringList({kColumnDataStorage}));
    const QString concentration = sample->GetConcColName();

    // A method entry has parameters and no data, a table column the reverse, and the side without
    // content says Not Applicable. An empty data list here means that the rows are counted and not
    // compared.
    const struct {
        QStringList path;
        ParameterRows parameters;
        QStringList data;
    } cases[] = {
        {{kMethodStorage, QStringLiteral("Wavelengths"), kWavelength},
         {{"Wavelength Name", kWavelength}, {"Wavelength:", "500.00 nm"}, {"Wavelength Type:", "Point"}},
         {"Not Applicable"}},
        {{kMethodStorage, QStringLiteral("Pass Fail"), kPassFail},
         {{"Pass/Fail  Name", kPassFail}, {"    Pass/Fail Equation", "(WL500>0.3)"}},
         {"Not Applicable"}},
        {{kSampleTableStorage, kColumnDataStorage, kWavelength}, {{"Not Applicable", ""}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.path.join(u'/')));
        // The file's path is the top item of the tree, so it goes in front of each node's path.
        ASSERT_TRUE(selectByKeys(dialog->tree(), QStringList{path} + c.path));
        EXPECT_EQ(shownRows(dialog->parameterList()), c.parameters);
        if (c.data.isEmpty()) { // the table's own texts of the three readings
            EXPECT_EQ(dialog->dataList()->topLevelItemCount(), 3);
        } else {
            EXPECT_EQ(rowTexts(dialog->dataList()), c.data);
        }
    }
    // The concentration column is checked only if the table has a name for it.
    if (!concentration.isEmpty()) {
        ASSERT_TRUE(
            selectByKeys(dialog->tree(), {path, kSampleTableStorage, kColumnDataStorage, concentration}));
        EXPECT_EQ(rowTexts(dialog->parameterList()), QStringList({"Not Applicable"}));
    }
    saveShot(dialog.get(), "file-content");
    QTest::keyClick(dialog->tree(), Qt::Key_Escape);
    ASSERT_TRUE(Testing::waitFor([&] { return !dialog->isVisible(); }));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(FileBrowsers, ContentOfNamesSummaryAndConcentrationStreams)
{
    const QString path = writeFile(QStringLiteral("streams.pho"));
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root.put()), S_OK);
    auto dialog = content(root.get(), path);
    // Initialized without being shown, which is enough here because the streams are handed in
    // directly and not picked in the tree.
    ASSERT_TRUE(dialog->InitDialog());
    const auto streamOf = [](const QByteArray& bytes) {
        ComPtr<IStream> stream;
        EXPECT_EQ(CreateStreamOnHGlobal(&bytes, TRUE, stream.put()), S_OK);
        return stream;
    };
    CCalibrationData calibration;
    calibration.ColumnName = QStringLiteral("Conc");
    calibration.CalibrationType = CCalibrationData::RawData;
    QByteArray calibrationBytes;
    {
        // The archive is closed inside its own block, so calibrationBytes is complete before it is
        // copied into the cases.
        CArchive ar(&calibrationBytes, CArchive::store);
        calibration.Serialize(ar);
        ar.Close();
    }
    const QStringList na{QStringLiteral("Not Applicable")};
    // The parent's name decides how a stream is treated: "Data" gives rows under Calibration Curve
    // but Not Applicable under Summary. Under Column Data the type counts as well: 6 lists its
    // texts, while 3, and 1 overridden by 21, do not. Raw data calibration has just the two rows
    // common to all calibration types.
    const struct {
        const char* name;
        const char* parent;
        QByteArray bytes;
        QStringList parameters;
        QStringList data;
    } cases[] = {
        {"&Data Stream Names&", "Factors", QByteArray(8, '\0'), na, na},
        {"&Data Stream Names&", "Equations", QByteArray(8, '\0'), na, na},
        {"Data", "Summary", QByteArray(40, '\1'), na, na},
        {"Data", "Sample Preparations", QByteArray(40, '\1'), na, na},
        {"Data", "Column Configuration", QByteArray(40, '\1'), na, na},
        {"Data", "Elsewhere", QByteArray(40, '\1'), na, na},
        {"Conc", "Column Data", columnStream(6, -1, 2, {"0.5", "1.0"}), na, {"0.5", "1.0"}},
        {"Dates", "Column Data", columnStream(3, -1, 1, {"12/15/26"}), na, na},
        {"Over", "Column Data", columnStream(1, 21, 1, {"1"}), na, na},
        {"Data", "Calibration Curve", calibrationBytes, {"Column for Cal. Curve", "Cal. Curve Type"}, na},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parent << "/" << c.name);
        // The local pointer keeps the stream alive over both passes.
        const ComPtr<IStream> stream = streamOf(c.bytes);
        // Shown twice: each time from the stream's start.
        for (int time = 0; time < 2; ++time) {
            // The second pass also shows that the rows are replaced and not appended to those of
            // the first.
            dialog->ShowStreamContent(stream.get(), QLatin1String(c.name), QLatin1String(c.parent));
            EXPECT_EQ(rowTexts(dialog->parameterList()), c.parameters);
            EXPECT_EQ(rowTexts(dialog->dataList()), c.data);
        }
    }
    // A damaged entry is reported; the lists stay empty.
    dialog->ShowStreamContent(streamOf(QByteArray(3, '\0')).get(), kWavelength,
                              QStringLiteral("Wavelengths"));
    // Three bytes are too few for a wavelength entry. The calibration case before it left rows in
    // both lists, so an empty list shows that they were cleared.
    EXPECT_EQ(dialog->parameterList()->topLevelItemCount(), 0);
    // The messages are not cleared in this test, so a count of one also means that the cases above
    // raised none.
    EXPECT_EQ(messages.messages().size(), 1);
}

TEST_F(FileBrowsers, ATreeNestedDeeperThanTheLimitClosesTheBrowserWithTheAccessError)
{
    // The first depth is the limit itself, which must still open; 100 lies beyond it.
    for (const int depth : {CFileDataSets::kMaxTreeDepth, 100}) {
        SCOPED_TRACE(depth);
        messages.clear();
        const ComPtr<IStorage> root = Testing::memoryStorage();
        ComPtr<IStorage> level = root;
        // Each storage is created inside the one before, giving a single chain of depth levels
        // with one stream in the innermost.
        for (int i = 0; i < depth; ++i)
            level = createStorage(level.get(), QStringLiteral("Level %1").arg(i));
        ASSERT_EQ(WriteWholeStream(level.get(), QStringLiteral("Bottom"), QByteArray("x")), S_OK);
        // The levels were created for exclusive use, so the innermost is released before the
        // browser opens the same chain.
        level.reset();
        auto dialog = content(root.get(), QStringLiteral("nested.pho"), 3);
        // A refused tree shows in two ways, a false return and an IDCANCEL result, without the
        // dialog ever being shown.
        const bool opened = dialog->InitDialog();
        if (depth > CFileDataSets::kMaxTreeDepth) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(dialog->result(), IDCANCEL);
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.messages()[0].text,
                      QStringLiteral("An error occurred while trying to access the file."));
            // The message shown is general; the limit that was exceeded is named in FillProblem().
            EXPECT_TRUE(dialog->FillProblem().contains(QStringLiteral("64")));
        } else {
            EXPECT_TRUE(opened);
            EXPECT_TRUE(messages.messages().isEmpty());
            EXPECT_TRUE(dialog->FillProblem().isEmpty());
        }
    }
}

TEST_F(FileBrowsers, KindsWithoutATableAndAnUncheckedKind)
{
    // The name ends in .pmd, but the file comes from the same writer as the others. What the
    // browser does with it follows from the kind passed in below.
    const QString path = writeFile(QStringLiteral("method.pmd"));
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root.put()), S_OK);
    // Kind -1 fails with a read fault and loads nothing. Kind 4 succeeds without any wavelength
    // nodes, so success alone does not mean that there are nodes; kinds 0 and 2 fill them.
    const struct {
        int kind;
        HRESULT result;
        bool nodes;
    } cases[] = {{-1, STG_E_READFAULT, false}, {4, S_OK, false}, {0, S_OK, true}, {2, S_OK, true}};
    for (const auto& c : cases) {
        // Each kind gets its own dialog over the same open storage, so nodes loaded for one kind
        // cannot be mistaken for those of the next.
        auto dialog = content(root.get(), path, c.kind);
        EXPECT_EQ(dialog->LoadFileContents(), c.result) << c.kind;
        EXPECT_EQ(!dialog->Nodes().WavelengthNodes.empty(), c.nodes) << c.kind;
    }
}

} // namespace
} // namespace FileBrowserTesting

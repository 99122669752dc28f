/*
 * Pins down, largely with tables of cases, how data set names are composed, parsed, compared and
 * fitted to a width, and the helpers this rests on. The canonical text is file?storage|dataset,
 * while display forms come from string resources that list alternatives, the later ones being used
 * when the earlier do not fit. Delimited lists, path shortening and system error texts are then
 * tested on their own. The test that loads string resources changes the resource chain and resets
 * it when done.
 */
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/CanonicalPath.h"
#include "Common/TevUtil/DelimStr.h"
#include "Common/TevUtil/ErrorMsg.h"
#include "Common/TevUtil/TevUtil.h"
#include "Testing/Printers.h"
#include "Testing/TestEnvironment.h"

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include <cerrno>

using namespace TevUtil;

namespace {

QStringList fields(const CDelimStr& list)
{
    QStringList out;
    for (int i = 0; i < list.GetCount(); ++i)
        out << list[i];
    return out;
}

// A fixed font; expectations are measured with the same metrics, never hard-coded pixels.
QFontMetrics testMetrics()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Pixels rather than points keep the font size independent of the screen resolution.
    font.setPixelSize(12);
    return QFontMetrics(font);
}

} // namespace

TEST(DatasetNameTest, CanonicalTextAndCount)
{
    // count covers the parts filled without a gap from the file on: file, storage and data set
    // give 3, and an empty file gives 0 whatever follows.
    struct Case {
        const char *file, *storage, *dataset, *canonical;
        UINT count;
    };
    const Case cases[] = {
        {"C:\\a.spc", "S1", "D1", "C:\\a.spc?S1|D1", 3},
        {"C:\\a.spc", "", "D1", "C:\\a.spc", 1}, // a data set without a storage is not part of it
        {"/data/a.spc", "S1", "", "/data/a.spc?S1", 2},
        {"", "S1", "D1", "", 0},
    };
    for (const Case& c : cases) {
        const CDatasetName name(QString::fromUtf8(c.file), QString::fromUtf8(c.storage),
                                QString::fromUtf8(c.dataset));
        EXPECT_EQ(name.GetCanonicalString(), QString::fromUtf8(c.canonical));
        EXPECT_EQ(name.Count(), c.count);
        EXPECT_EQ(name.IsCompleteSpec(), c.count == 3);
    }

    struct ParseCase {
        const char *text, *file, *storage, *dataset;
    };
    // The first ? ends the file and the first | after it ends the storage; later ones belong to
    // the part they stand in. So a|b?c keeps its | in the file, f?s?t|d has the storage s?t, and
    // f|x is a file alone.
    const ParseCase parses[] = {
        {"a?b", "a", "b", ""},
        {"a|b?c", "a|b", "c", ""},
        {"f?s|d", "f", "s", "d"},
        {"f?s|d|e", "f", "s", "d|e"},
        {"f?s?t|d", "f", "s?t", "d"},
        {"f|x", "f|x", "", ""},
        {"/x/y.spc", "/x/y.spc", "", ""},
        {"", "", "", ""},
    };
    for (const ParseCase& p : parses) {
        // Starting from a filled name shows that assignment also empties the parts the new text
        // lacks.
        CDatasetName name(QStringLiteral("old?old|old"));
        name = QString::fromUtf8(p.text);
        EXPECT_EQ(name.GetFilename(), QString::fromUtf8(p.file)) << p.text;
        EXPECT_EQ(name.GetStorage(), QString::fromUtf8(p.storage)) << p.text;
        EXPECT_EQ(name.GetDataset(), QString::fromUtf8(p.dataset)) << p.text;
    }
    const CDatasetName complete("/d/a.spc?S1|D1");
    EXPECT_EQ(CDatasetName(complete.GetCanonicalString()).GetCanonicalString(),
              complete.GetCanonicalString());
}

TEST(DatasetNameTest, DisplayFormsWithoutWidth)
{
    const CDatasetName name(QStringLiteral("/home/u/data/sample.spc"), QStringLiteral("S1"),
                            QStringLiteral("D1"));
    EXPECT_EQ(name.GetString(CDatasetName::Dataset), QStringLiteral("D1"));
    EXPECT_EQ(name.GetString(CDatasetName::Storage), QStringLiteral("S1"));
    EXPECT_EQ(name.GetString(CDatasetName::File), QStringLiteral("sample.spc"));
    EXPECT_EQ(name.GetString(CDatasetName::StorageDatasetPath),
              QStringLiteral("S1 - D1 - /home/u/data/sample.spc"));
    EXPECT_EQ(name.GetString(CDatasetName::StorageDatasetFile), QStringLiteral("S1 - D1 - sample.spc"));
    EXPECT_EQ(name.GetString(CDatasetName::DatasetStorage), QStringLiteral("D1 - S1"));
    EXPECT_EQ(name.GetString(CDatasetName::FileStorage), QStringLiteral("sample.spc - S1"));
    EXPECT_EQ(name.GetString(CDatasetName::DatasetStorageFile), QStringLiteral("D1 - S1 - sample.spc"));
    EXPECT_EQ(CDatasetName("C:\\x\\y.spc?S|D").GetString(CDatasetName::File), QStringLiteral("y.spc"));
    // "%%" and unknown codes produce nothing; a missing form gives an empty text.
    EXPECT_EQ(name.GetString(QStringLiteral("|<%%%d%x>")), QStringLiteral("<D1>"));
    EXPECT_EQ(name.GetString(CDatasetName::Format(15)), QString());
    EXPECT_EQ(name.GetString(QString()), QString());
}

TEST(DatasetNameTest, DisplayFormsFitTheirWidthOrFallBack)
{
    const QFontMetrics fm = testMetrics();
    auto width = [&](const QString& text) { return fm.horizontalAdvance(text); };
    const CDatasetName name(QStringLiteral("/home/user/data/2002/spectra/sample1.spc"),
                            QStringLiteral("Storage1"), QStringLiteral("Dataset1"));
    // The four texts run from the preferred one to the last resort: the full form, the same with
    // leading folders replaced by an ellipsis, the alternative without the path, and the one used
    // even when it does not fit.
    const QString full = QStringLiteral("Storage1 - Dataset1 - /home/user/data/2002/spectra/sample1.spc");
    const QString shortened = QStringLiteral("Storage1 - Dataset1 - /.../spectra/sample1.spc");
    const QString second = QStringLiteral("Storage1 - Dataset1 - ...");
    const QString last = QStringLiteral("Dataset1 ...");

    EXPECT_EQ(name.GetString(&fm, width(full) + 50, CDatasetName::StorageDatasetPath), full);
    // Room for the last folder but not the one before it ("/2002" is far wider than the slack).
    EXPECT_EQ(name.GetString(&fm, width(shortened) + 3, CDatasetName::StorageDatasetPath), shortened);
    // One pixel on either side of this text's width decides between it and the last alternative.
    EXPECT_EQ(name.GetString(&fm, width(second) + 1, CDatasetName::StorageDatasetPath), second);
    EXPECT_EQ(name.GetString(&fm, width(second) - 1, CDatasetName::StorageDatasetPath), last);
    EXPECT_EQ(name.GetString(&fm, 5, CDatasetName::StorageDatasetPath), last); // whatever its width

    // Every width gives a text that fits, or the last alternative.
    for (int w = 10; w < width(full) + 20; w += 7) {
        for (auto form : {CDatasetName::StorageDatasetPath, CDatasetName::StoragePath,
                          CDatasetName::DatasetPath, CDatasetName::StorageDatasetFile}) {
            const QString text = name.GetString(&fm, w, form);
            // Index -1 gives the whole resource text, and section takes what follows its last |:
            // from "|%s - %d|%d ..." that is "%d ...". The | put in front of it below makes it a
            // list of one alternative again, which expands to "Dataset1 ...".
            const QString fallback =
                CDelimStr(TevUtilString(IDS_TEV_DATASET_FORMAT_0 + UINT(form)))[-1].section(u'|', -1);
            EXPECT_TRUE(width(text) <= w || text == name.GetString(QStringLiteral("|") + fallback))
                << "form " << form << " width " << w << ": " << text.toStdString();
        }
    }
    // Without metrics nothing is shortened.
    EXPECT_EQ(name.GetString(nullptr, 10, CDatasetName::StorageDatasetPath), full);
}

TEST(DatasetNameTest, CompareAndIsEqual)
{
    const CDatasetName a(QStringLiteral("/a/f.spc"), QStringLiteral("S"), QStringLiteral("D"));
    // compare is the number of the part that differs: 1 for the file, 2 for the storage, 3 for the
    // data set. equal0 to equal3 are the results with that many leading parts skipped, so a
    // different storage fails for 0 and 1 and passes from 2 on. Case matters in the file, as /A
    // against /a shows.
    struct Case {
        CDatasetName other;
        UINT compare;
        bool equal0, equal1, equal2, equal3;
    };
    const Case cases[] = {
        {CDatasetName(QStringLiteral("/a/f.spc"), QStringLiteral("S"), QStringLiteral("D")), 0, true, true,
         true, true},
        {CDatasetName(QStringLiteral("/b/f.spc"), QStringLiteral("S"), QStringLiteral("D")), 1, false, true,
         true, true},
        {CDatasetName(QStringLiteral("/A/f.spc"), QStringLiteral("S"), QStringLiteral("D")), 1, false, true,
         true, true},
        {CDatasetName(QStringLiteral("/a/f.spc"), QStringLiteral("T"), QStringLiteral("D")), 2, false, false,
         true, true},
        {CDatasetName(QStringLiteral("/a/f.spc"), QStringLiteral("S"), QStringLiteral("E")), 3, false, false,
         false, true},
        // Different counts: 0, the same as for equal names, and never equal.
        {CDatasetName(QStringLiteral("/a/f.spc"), QStringLiteral("S"), QString()), 0, false, false, false,
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.Compare(c.other), c.compare) << c.other.GetCanonicalString().toStdString();
        EXPECT_EQ(a.IsEqual(c.other, 0), c.equal0) << c.other.GetCanonicalString().toStdString();
        EXPECT_EQ(a.IsEqual(c.other, 1), c.equal1) << c.other.GetCanonicalString().toStdString();
        EXPECT_EQ(a.IsEqual(c.other, 2), c.equal2) << c.other.GetCanonicalString().toStdString();
        EXPECT_EQ(a.IsEqual(c.other, 3), c.equal3) << c.other.GetCanonicalString().toStdString();
    }
    // A skip beyond the count never matches.
    const CDatasetName fileOnly(QStringLiteral("/a/f.spc"), {}, {});
    // Skipping the only part leaves nothing that could differ, so two different files compare as
    // equal.
    EXPECT_TRUE(fileOnly.IsEqual(CDatasetName(QStringLiteral("/b/g.spc"), {}, {}), 1));
    EXPECT_FALSE(fileOnly.IsEqual(CDatasetName(QStringLiteral("/b/g.spc"), {}, {}), 2));
}

TEST(DelimStrTest, SplitsOnTheFirstCharacter)
{
    struct Case {
        const char* text;
        QStringList fields;
    };
    // The first character is the delimiter, and each occurrence of it opens one field: "," holds
    // one empty field, ",a," holds a and an empty one, and the empty text has none.
    const Case cases[] = {
        {",a,b", {"a", "b"}}, {",a,", {"a", ""}},       {",", {""}},      {",a,,b", {"a", "", "b"}}, {"", {}},
        {"|x y", {"x y"}},    {";a,b;c", {"a,b", "c"}}, {",,", {"", ""}},
    };
    for (const Case& c : cases) {
        const CDelimStr list(QString::fromUtf8(c.text));
        EXPECT_EQ(fields(list), c.fields) << c.text;
        // Index -1 is the whole text, delimiters included; one past the end and -2 give an empty
        // text rather than failing.
        EXPECT_EQ(list[-1], QString::fromUtf8(c.text));
        EXPECT_EQ(list[list.GetCount()], QString());
        EXPECT_EQ(list[-2], QString());
    }
    CDelimStr copy;
    copy = CDelimStr(",a,b");
    // Self-assignment must not lose the fields.
    copy = copy;
    EXPECT_EQ(fields(copy), QStringList({"a", "b"}));
}

// GoogleTest does not let TEST and TEST_F share a suite name, so this fixture needs one apart from
// DelimStrTest.
class DelimStrResourceTest : public Testing::TempEnvTest {};

TEST_F(DelimStrResourceTest, NestedListsAndStringResources)
{
    // Every level starts with its own delimiter.
    const CDelimStr outer(QStringLiteral(";,Name,120;|Date|80|right"));
    ASSERT_EQ(outer.GetCount(), 2);
    EXPECT_EQ(fields(CDelimStr(outer[0])), QStringList({"Name", "120"}));
    EXPECT_EQ(fields(CDelimStr(outer[1])), QStringList({"Date", "80", "right"}));

    // With the chain reset, the first LoadString fails, and that failure has to leave the earlier
    // content in place.
    Platform::Resources::resetResourceChain();
    CDelimStr list(QStringLiteral(",keep"));
    EXPECT_FALSE(list.LoadString(IDS_TEV_DATASET_FORMAT_0 + 2)); // tevutil is not in the chain yet
    EXPECT_EQ(list[0], QStringLiteral("keep"));
    InitTevUtil();
    // Assigning a UINT loads the string resource with that id, here a display format with its
    // preferred form and its fallback.
    list = UINT(IDS_TEV_DATASET_FORMAT_0 + 2);
    EXPECT_EQ(fields(list), QStringList({"%s - %d", "%d ..."}));
    EXPECT_FALSE(list.LoadString(99999));
    EXPECT_EQ(list.GetCount(), 2);
    // Resets the chain again, so that later tests do not depend on this one having run.
    Platform::Resources::resetResourceChain();
}

TEST(CanonicalPathTest, SplitsWindowsUncAndPosixPaths)
{
    // root is a drive, a UNC server with its share, or the first part of a relative path; it is
    // empty for a leading slash and for a bare file name. Folders keep the separator in front of
    // them, whichever of the two it is.
    struct Case {
        const char *path, *root, *file;
        QStringList folders;
    };
    const Case cases[] = {
        {"C:\\data\\2002\\spectra\\sample1.spc", "C:", "sample1.spc", {"\\data", "\\2002", "\\spectra"}},
        {"\\\\srv\\shr\\d\\f.txt", "\\\\srv\\shr", "f.txt", {"\\d"}},
        {"C:\\f.txt", "C:", "f.txt", {}},
        {"C:/a/b.txt", "C:", "b.txt", {"/a"}},
        {"/home/user/data/sample.spc", "", "sample.spc", {"/home", "/user", "/data"}},
        {"data/sub/x.spc", "data", "x.spc", {"/sub"}},
        {"x.spc", "", "x.spc", {}},
    };
    for (const Case& c : cases) {
        const CCanonicalPath path(QString::fromUtf8(c.path));
        EXPECT_EQ(path.Root(), QString::fromUtf8(c.root)) << c.path;
        EXPECT_EQ(path.FileName(), QString::fromUtf8(c.file)) << c.path;
        EXPECT_EQ(QStringList(path.Folders()), c.folders) << c.path;
    }
}

TEST(CanonicalPathTest, ShortensToCharactersAndPixels)
{
    // limit is inclusive and counts characters; the folders nearest the root are dropped first.
    // C:\...\spectra\sample1.spc has 2 + 4 + 8 + 12 = 26, so 26 keeps spectra and 25 drops it,
    // while \2002 needs 5 more, hence 31. keepFile decides when not even the file name fits: 1
    // returns it anyway, 0 returns an empty text.
    struct Case {
        const char* path;
        int limit;
        int keepFile;
        const char* result;
    };
    // C:\f.txt has no folder that an ellipsis could replace, so its 8 characters shrink to the
    // bare file name for a limit of 6.
    const Case cases[] = {
        {"C:\\data\\2002\\spectra\\sample1.spc", 40, 0, "C:\\data\\2002\\spectra\\sample1.spc"},
        {"C:\\data\\2002\\spectra\\sample1.spc", 25, 0, "C:\\...\\sample1.spc"},
        {"C:\\data\\2002\\spectra\\sample1.spc", 26, 0, "C:\\...\\spectra\\sample1.spc"},
        {"C:\\data\\2002\\spectra\\sample1.spc", 30, 0, "C:\\...\\spectra\\sample1.spc"},
        {"C:\\data\\2002\\spectra\\sample1.spc", 31, 0, "C:\\...\\2002\\spectra\\sample1.spc"},
        {"C:\\data\\averyverylongname.spc", 10, 1, "averyverylongname.spc"},
        {"C:\\data\\averyverylongname.spc", 10, 0, ""},
        {"C:\\f.txt", 6, 0, "f.txt"},
        {"\\\\srv\\shr\\data\\more\\f.txt", 20, 0, "\\\\srv\\shr\\...\\f.txt"},
        {"/home/user/data/sample.spc", 20, 0, "/.../data/sample.spc"},
        {"/home/user/data/sample.spc", 19, 0, "/.../sample.spc"},
        {"/home/user/data/sample.spc", 26, 0, "/home/user/data/sample.spc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCanonicalPath(QString::fromUtf8(c.path)).GetString(c.limit, c.keepFile),
                  QString::fromUtf8(c.result))
            << c.path << " in " << c.limit;

    const QFontMetrics fm = testMetrics();
    const CCanonicalPath path(QStringLiteral("C:\\data\\2002\\spectra\\sample1.spc"));
    const QString lastFolder = QStringLiteral("C:\\...\\spectra\\sample1.spc");
    // The same rules hold in pixels: two spare pixels are too few for another folder, and the
    // exact width of the whole path still counts as fitting.
    EXPECT_EQ(path.GetString(&fm, fm.horizontalAdvance(lastFolder) + 2, 0), lastFolder);
    EXPECT_EQ(path.GetString(&fm, fm.horizontalAdvance(path.Path()), 0), path.Path());
    EXPECT_EQ(path.GetString(&fm, fm.horizontalAdvance(QStringLiteral("sample1.spc")), 1),
              QStringLiteral("sample1.spc"));
}

TEST(ErrorMsgTest, SystemTextsOrNothing)
{
    EXPECT_FALSE(GetErrorMsg(ENOENT).isEmpty());
    EXPECT_TRUE(GetErrorMsg(999999).isEmpty());
    QString text = QStringLiteral("unchanged");
    // The form that writes into a text leaves it alone when the system has no message, so a caller
    // can preset a default.
    GetErrorMsg(text, 999999);
    EXPECT_EQ(text, QStringLiteral("unchanged"));
    GetErrorMsg(text, EACCES);
    EXPECT_EQ(text, GetErrorMsg(EACCES));
    EXPECT_EQ(GetErrorMsgEx(EACCES, {QStringLiteral("x")}), GetErrorMsg(EACCES));
}

// The photometric document's file on the real table, curve and method text controls: the parts of
// each kind, the document record as an independent reader sees it, the format versions, the save
// counter, the overlay and the pane layout, saves that fail midway, and the progress meter.
#include "Spectro/Photometric/Document/PhotoDoc.h"

#include "Common/TevOcx/ControlExtent.h"
#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Automation.h"
#include "Platform/Profile/Profile.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/VersionInfo.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Document/InstrumentSettingsFile.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Document/PhotoHostedControls.h"
#include "Spectro/Photometric/Document/tests/PhotoDocFixture.h"
#include "Spectro/Photometric/Method/FileTypeHeader.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ControlRegistration.h"
#include "Testing/ExhaustedDisk.h"
#include "Testing/FuzzReplay/MallocWatch.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/InstrumentSim/SimulatedRx23x.h"
#include "Testing/OleListing.h"
#include "Testing/StorageHelpers.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

namespace photo_doc_file_test {

using namespace Photometric;
using Photometric::CInstrumentSettingsFile;
using Platform::Registry::Key;

// The document with its protected record values reachable, its controls' storages counted and
// one control's save made to fail or to stop the writer.
class FileDoc : public CPhotoDoc {
public:
    // Steps in before the base class by the name a part is saved under. The failing part returns
    // the error before its storage is made, while the stopping part runs the callback and then, if
    // that returns, is saved as usual.
    HRESULT SaveControl(Spectrum::CControlWrapper* control, IStorage* parent, const QString& name) override
    {
        if (name == failingSave)
            return STG_E_MEDIUMFULL;
        // The second test matters: calling an empty std::function throws, so a name set without a
        // callback falls through to the normal save.
        if (name == stoppingSave && stop)
            stop();
        return CPhotoDoc::SaveControl(control, parent, name);
    }
    HRESULT LoadControl(Spectrum::CControlWrapper* control, IStorage* parent, const QString& name) override
    {
        // The name is noted before the base call, so the list holds attempts, failed ones
        // included. A name missing from it means the document did not ask for that control, not
        // that its load went wrong.
        loaded << name;
        return CPhotoDoc::LoadControl(control, parent, name);
    }
    // The two values are protected members of the document. They come out as the third and fourth
    // integers of the record, which the byte comparison checks as 7 and 9.
    void setReserved(int a, int b)
    {
        m_nReserved1 = a;
        m_nReserved2 = b;
    }
    // The record holds the two maps one after the other, the curve's first. With one line in the
    // first and none in the second, the independent reader prints field 11 filled and field 12
    // blank.
    void setLines(const CLineAttributeMap& curve, const CLineAttributeMap& graph)
    {
        Graphs().CurveLineAttributes() = curve;
        Graphs().SampleLineAttributes() = graph;
    }
    QString failingSave, stoppingSave;
    // Runs inside the save, on the saving thread, so a callback that does not return holds the
    // document in the middle of its write.
    std::function<void()> stop;
    QStringList loaded;
};

// Elements of a file as python3-olefile lists them: "name" -> "storage" or the stream's size.
QMap<QString, QString> elementsOf(const QString& path)
{
    QMap<QString, QString> out;
    for (const QString& line : Testing::oleListing(path)) {
        // Names may hold spaces, so the columns are counted from the end. A storage line ends in
        // one extra word and a stream line in two, its size and its bytes in hex: "Version/CLSID
        // 16 <hex>" becomes "Version/CLSID" -> "16". The check for two words keeps the index size
        // - 2 from going negative.
        const QStringList words = line.split(u' ');
        if (words.size() >= 2)
            out.insert(
                words.mid(0, words.size() - (words.last() == QLatin1String("storage") ? 1 : 2)).join(u' '),
                words.last() == QLatin1String("storage") ? QStringLiteral("storage")
                                                         : words.at(words.size() - 2));
    }
    return out;
}

// Rewrites or removes elements of a saved file (a path below the root, "Version/CLSID").
void editFile(const QString& path, const std::function<void(IStorage* root)>& edit)
{
    // The ASSERT macros return from this helper and not from the test that calls it, so a failed
    // edit marks the test as failed while its later lines still run. The edit must commit what it
    // changed in storages below the root before it returns, because the root's commit comes last.
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
    edit(root.get());
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

// The result code is dropped, so a storage that cannot be opened shows as a null pointer and the
// check is left to the caller. Storages inside a compound file have to be opened with exclusive
// sharing.
ComPtr<IStorage> subStorage(IStorage* root, const QString& name)
{
    ComPtr<IStorage> out;
    root->OpenStorage(olestr(name), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, out.put());
    return out;
}

// Serves both to replace a stream, such as the format version, and to add one the save left out,
// such as the instrument type of a document saved without an instrument.
void putStream(IStorage* storage, const QString& name, const QByteArray& bytes)
{
    ASSERT_EQ(WriteWholeStream(storage, name, bytes), S_OK);
}

// Common ground of the file tests: faked container services, a window whose four panes host the
// real controls, and a folder for the files. The fixture owns the documents, so tests work with
// plain pointers that hold until docs is cleared.
class PhotoDocFileTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // A fatal failure inside a helper returns from that helper alone; the wrapper makes it end
        // the set-up too, so that no test goes on without its controls or its module key.
        ASSERT_NO_FATAL_FAILURE(PhotoDocTesting::loadHostedControls());
        ASSERT_NO_FATAL_FAILURE(PhotoDocTesting::addModuleKey(*container, moduleKey));
        // The services have to be in place before the first document is made, since the tests read
        // the document's output and its progress from these fakes.
        services = std::make_unique<Testing::ScopedContainerServices>(
            TEVContainerServices{container, {}, {}, ComPtr<ITEVProgressMeter>(meter.get())});
        window.resize(900, 700);
        auto* grid = new QGridLayout(&window);
        // Fills a two by two grid row by row: i = 2 gives row 1, column 0. The layout gives the
        // panes their size, which in turn bears on the size of the controls they host.
        for (int i = 0; i < 4; ++i) {
            views[i] = new QWidget(&window);
            grid->addWidget(views[i], i / 2, i % 2);
        }
        folder = env().root() + QStringLiteral("/files");
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    void TearDown() override
    {
        // Documents go first, while the container services and the temporary environment they were
        // made under still exist; the services follow, and the environment last.
        docs.clear();
        services.reset();
        TempEnvTest::TearDown();
    }

    // Returns a pointer that docs owns. Adding further documents moves the owning pointers in the
    // vector but not the documents, so earlier results stay valid. The checks are EXPECT because
    // the ASSERT macros need a function returning void. The sample table and the SEP grid share
    // the third pane.
    FileDoc* makeDocument()
    {
        auto doc = std::make_unique<FileDoc>();
        EXPECT_TRUE(doc->Controls().CreateStandardTableControls(views[0]));
        EXPECT_TRUE(doc->Controls().CreateCurve(views[1]));
        EXPECT_TRUE(doc->Controls().CreateSampleTable(views[2]));
        EXPECT_TRUE(doc->Controls().CreateSepGrid(views[2]));
        EXPECT_TRUE(doc->Controls().CreateSampleGraph(views[3]));
        EXPECT_TRUE(doc->OnNewDocument());
        PhotoDocTesting::grantAllRights(*doc);
        PhotoDocTesting::keepKindOnOpening(*doc);
        docs.push_back(std::move(doc));
        return docs.back().get();
    }
    QString at(const QString& name) const { return folder + u'/' + name; }
    // A document of the kind saved under name; its path.
    QString saved(int kind, const QString& name, bool asTemplate = false)
    {
        // The template flag and the kind are set before the save because they decide which parts
        // are written. The document stays alive in docs afterwards, and the path is returned even
        // when the save failed, with the failure already recorded.
        FileDoc* doc = makeDocument();
        doc->FileFlags().SetTemplate(asTemplate ? TRUE : FALSE);
        doc->SetKindToSave(kind);
        EXPECT_TRUE(doc->OnSaveDocument(at(name)));
        return at(name);
    }
    // A new document that opens path: whether it loaded.
    bool opens(const QString& path, FileDoc** out = nullptr)
    {
        // Reading into a new document keeps the writer's values from passing as loaded ones.
        // Messages are cleared after it is made, so those left over belong to the opening, and out
        // is set before the opening so that a caller can ask a refused document for its problem.
        FileDoc* doc = makeDocument();
        messages.clear();
        if (out)
            *out = doc;
        return doc->OnOpenDocument(path);
    }

    TevUtil::ScopedRecordingMessages messages;
    Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    // Shared by the documents of a test, so its calls pile up over several saves and loads until a
    // test clears them.
    ComPtr<Testing::FakeProgressMeter> meter = Testing::FakeProgressMeter::create();
    // Held by pointer so that its life can begin inside SetUp and end inside TearDown, before the
    // base class takes the environment down.
    std::unique_ptr<Testing::ScopedContainerServices> services;
    QWidget window;
    QWidget* views[4] = {};
    QString folder;
    std::vector<std::unique_ptr<FileDoc>> docs; // go before the window
};

TEST_F(PhotoDocFileTest, EachKindHoldsItsPartsAndATemplateNoPendingBlanks)
{
    // Parts expected whatever the kind, the method alone included; the cases list what comes on
    // top of these and what has to be missing.
    const QStringList always{
        "Version",  "Version/CLSID",   "Version/Module Version", "Version/File Format Version",
        "Contents", "File Properties", "File Properties/Data",   "Method"};
    struct Case {
        const char* name;
        int kind;
        bool asTemplate;
        QStringList present;
        QStringList absent;
    };
    // Kind 0 holds the parts of kinds 1 and 2 together, while kind 4 adds nothing to the common
    // ones. "Instrument Type" is missing because makeDocument sets no instrument. The template
    // differs from the first case in its flag alone, so the missing blanks lists are the flag's
    // doing.
    const Case cases[] = {
        {"photometric",
         0,
         false,
         {"Standard Table", "Pending Blanks - Standard", "Sample Table", "Manipulation",
          "Pending Blanks - Sample", "Sep Table", "Calibration Curve", "Unknown Graph", "NumberofSaved"},
         {"Pending Blanks - SEP", "Instrument Type"}},
        {"standards",
         1,
         false,
         {"Standard Table", "Pending Blanks - Standard", "Sep Table", "Calibration Curve", "NumberofSaved"},
         {"Sample Table", "Unknown Graph", "Manipulation", "Pending Blanks - Sample"}},
        {"samples",
         2,
         false,
         {"Sample Table", "Manipulation", "Pending Blanks - Sample", "Unknown Graph", "NumberofSaved"},
         {"Standard Table", "Sep Table", "Calibration Curve", "Pending Blanks - Standard"}},
        {"method",
         4,
         false,
         {},
         {"Standard Table", "Sample Table", "Sep Table", "Calibration Curve", "Unknown Graph", "Manipulation",
          "NumberofSaved", "Pending Blanks - Standard", "Pending Blanks - Sample"}},
        {"photometric template",
         0,
         true,
         {"Standard Table", "Sample Table", "Calibration Curve", "Unknown Graph"},
         {"Pending Blanks - Standard", "Pending Blanks - Sample"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name gives the file name, "photometric template" becoming
        // "photometric_template.pho", so the cases do not overwrite one another in the shared
        // folder.
        const QMap<QString, QString> elements = elementsOf(saved(
            c.kind, QString::fromLatin1(c.name).replace(u' ', u'_') + QStringLiteral(".pho"), c.asTemplate));
        for (const QString& name : always + c.present)
            EXPECT_TRUE(elements.contains(name)) << name.toStdString();
        for (const QString& name : c.absent)
            EXPECT_FALSE(elements.contains(name)) << name.toStdString();
        // The version block's streams are bare values of their own sizes.
        EXPECT_EQ(elements.value(QStringLiteral("Version/CLSID")), QStringLiteral("16"));
        EXPECT_EQ(elements.value(QStringLiteral("Version/Module Version")), QStringLiteral("8"));
        EXPECT_EQ(elements.value(QStringLiteral("Version/File Format Version")), QStringLiteral("4"));
    }
}

TEST_F(PhotoDocFileTest, AStandardsFileLeavesTheSampleSideAndATemplateItsCurvesAsTheyWere)
{
    const QString standards = saved(1, QStringLiteral("standards.std"));
    FileDoc* doc = nullptr;
    const bool loaded = opens(standards, &doc);
    ASSERT_TRUE(loaded) << doc->GetLastFileProblem().message.toStdString();
    // Sample parts are not merely empty after the load: LoadControl was not called for them, as
    // the list notes a name before trying it.
    EXPECT_FALSE(doc->loaded.contains(QStringLiteral("Sample Table")));
    EXPECT_FALSE(doc->loaded.contains(QStringLiteral("Unknown Graph")));
    EXPECT_TRUE(doc->loaded.contains(QStringLiteral("Standard Table")));
    EXPECT_TRUE(doc->loaded.contains(QStringLiteral("Calibration Curve")));
    EXPECT_EQ(doc->GetCurrentKind(), 1);

    // A template keeps its curve storages, and they are not read back.
    const QString asTemplate = saved(0, QStringLiteral("template.pho"), true);
    // The storage is first shown to be in the file. Without this, its absence from the loaded list
    // below could just as well mean that the save had left it out.
    ASSERT_TRUE(elementsOf(asTemplate).contains(QStringLiteral("Calibration Curve")));
    ASSERT_TRUE(opens(asTemplate, &doc));
    EXPECT_TRUE(doc->FileFlags().IsTemplate());
    EXPECT_TRUE(doc->loaded.contains(QStringLiteral("Sample Table")));
    EXPECT_FALSE(doc->loaded.contains(QStringLiteral("Calibration Curve")));
    EXPECT_FALSE(doc->loaded.contains(QStringLiteral("Unknown Graph")));
}

TEST_F(PhotoDocFileTest, TheDocumentRecordIsByteExactAndReadsBackInAnIndependentReader)
{
    FileDoc* doc = makeDocument();
    doc->SetKindToSave(0);
    doc->FileFlags().SetOverlay(TRUE);
    // The two differ from each other and from the other integers in the record, so a swapped or
    // shifted field shows in the comparison.
    doc->setReserved(7, 9);
    doc->Graphs().SetSampleGraphYAxisType(CPhotoDoc::YReading);
    // Only needed as the out argument of SetDecimalPoints; the test does not look at it.
    int current = 0;
    doc->SetDecimalPoints(CPhotoDoc::StandardTable, 4, current);
    doc->SetDecimalPoints(CPhotoDoc::SampleTable, 2, current);
    doc->GetInstrumentModeRecord().name = QStringLiteral("RX-230");
    doc->GetInstrumentModeRecord().mode = 2;
    CurveViewLineAttributes line(QStringLiteral("Std"));
    // The five line values 255, 1, 2, 3 and 4 are all different, so writing them in another order
    // cannot go unnoticed.
    line.colour = 0xFF;
    line.lineType = 1;
    line.lineWidth = 2;
    line.annotationType = 3;
    line.annotationColour = 4;
    doc->setLines({{QStringLiteral("Std"), line}}, {});
    const QString path = at(QStringLiteral("record.pho"));
    ASSERT_TRUE(doc->OnSaveDocument(path));

    // The caret picks the stream at the root and not those of the same name inside control
    // storages, whose lines begin with the storage's path. If there is no match, value(0) gives an
    // empty string and the comparison below fails instead of the index.
    const QString listed =
        Testing::oleListing(path).filter(QRegularExpression(QStringLiteral("^Contents "))).value(0);
    // From the third word on, the line is the stream's bytes. Eight integers take 32 bytes, the
    // name its length 06 and six letters, then come the mode, a 16-bit count of 1 with one curve
    // line, a count of 0 for the second map and a last integer: 32 + 7 + 4 + 2 + 28 + 2 + 4 = 79
    // bytes.
    EXPECT_EQ(listed.section(u' ', 2),
              QString::fromLatin1(Testing::hexBytes("00000000 01000000 07000000 09000000 "
                                                    "01000000 00000000 04000000 02000000 "
                                                    "06 52582d323330 02000000 "
                                                    "0100 03 537464 03 537464 ff000000 "
                                                    "01000000 02000000 03000000 04000000 "
                                                    "0000 00000000")
                                      .toHex()));

    // The fields as the record's own layout gives them, read with olefile and Python alone.
    const char* script = R"(
import olefile, struct, sys
data = olefile.OleFileIO(sys.argv[1]).openstream("Contents").read()
at = 0
def i32():
    global at; v = struct.unpack_from("<i", data, at)[0]; at += 4; return v
def text():
    global at; n = data[at]; at += 1
    if n == 255:
        n = struct.unpack_from("<H", data, at)[0]; at += 2
    s = data[at:at + n].decode("utf-8"); at += n; return s
def count():
    global at; n = struct.unpack_from("<H", data, at)[0]; at += 2
    if n == 0xFFFF:
        n = struct.unpack_from("<I", data, at)[0]; at += 4
    return n
def lines():
    return ";".join("%s=%s,%d,%d,%d,%d,%d" % (text(), text(), i32(), i32(), i32(), i32(), i32()) for _ in range(count()))
fields = [i32() for _ in range(8)] + [text(), i32(), lines(), lines(), i32()]
for n, f in enumerate(fields, 1):
    print(n, f)
print("left", len(data) - at)
)";
    // Python gets the script through -c, and the path becomes its first argument. Nothing of the
    // document's own reading code takes part, so a mistake made alike in writing and reading would
    // still show.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(script), path});
    // Also false when the interpreter cannot be started, so a machine without it fails here and
    // not at the comparison of the output.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    // "left 0" matters as much as the fields: it shows that the record ends where its last field
    // does, with no bytes over.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"1 0", "2 1", "3 7", "4 9", "5 1", "6 0", "7 4", "8 2", "9 RX-230", "10 2",
                           "11 Std=Std,255,1,2,3,4", "12 ", "13 0", "left 0"}));

    // Read back: the values return (the registry's own are others now), the overlay stays off.
    doc->ApplyDecimalPoints(CPhotoDoc::StandardTable, 3);
    // 3 differs from both the 4 and the 2 in the file, and the axis type set next differs from the
    // saved one. A reader that kept the current settings instead of the file's values would fail
    // below.
    doc->ApplyDecimalPoints(CPhotoDoc::SampleTable, 3);
    doc->Graphs().SetSampleGraphYAxisType(CPhotoDoc::YConcentration);
    FileDoc* reader = nullptr;
    ASSERT_TRUE(opens(path, &reader));
    EXPECT_FALSE(reader->FileFlags().IsOverlay());
    EXPECT_EQ(reader->GetDecimalPoints(CPhotoDoc::StandardTable), 4);
    EXPECT_EQ(reader->GetDecimalPoints(CPhotoDoc::SampleTable), 2);
    EXPECT_EQ(reader->Graphs().GetSampleGraphYAxisType(), int(CPhotoDoc::YReading));
    EXPECT_EQ(reader->GetInstrumentModeRecord().name, QStringLiteral("RX-230"));
    EXPECT_EQ(reader->GetInstrumentModeRecord().mode, 2);
    // A record read from a file is not applied by itself: it stays as the document had it.
    EXPECT_FALSE(reader->GetInstrumentModeRecord().valid);

    // A name an older writer stored in the legacy code page reads as that text.
    editFile(path, [](IStorage* root) {
        const QByteArray contents = Testing::streamBytes(root, QStringLiteral("Contents"));
        // The first 32 bytes are the eight integers. The old name takes 7 bytes, its length and
        // six letters, so the rest begins at 39 with the mode. The new name has its own length of
        // 5, and its byte E4 followed by a "t" is not valid UTF-8, which forces the other
        // decoding.
        putStream(root, QStringLiteral("Contents"),
                  contents.left(32) + QByteArray("\x05Ger\xe4t") + contents.mid(39));
    });
    ASSERT_TRUE(opens(path, &reader)) << reader->GetLastFileProblem().message.toStdString();
    EXPECT_EQ(reader->GetInstrumentModeRecord().name, QStringLiteral("Ger\u00e4t"));
    // The mode follows the name, so reading 2 here shows that the shorter name was measured in its
    // stored bytes and the record stayed in step.
    EXPECT_EQ(reader->GetInstrumentModeRecord().mode, 2);
}

// Compares which files the base layer takes. The accepted formats are 0x100 and 0x120; the 0x110
// between them is refused, so acceptance is not a matter of range. An unwanted format or class id
// gives one message number, a missing version block another.
TEST_F(PhotoDocFileTest, FormatVersionsAndClassIdsDecideWhetherAFileIsRead)
{
    struct Case {
        const char* name;
        std::function<void(IStorage*)> edit;
        bool loads;
        UINT message;
    };
    // Builds an edit for one format number. 0x120 is stored as the bytes 20 01 00 00, least
    // significant first.
    auto version = [](quint32 format) {
        return [format](IStorage* root) {
            const ComPtr<IStorage> block = subStorage(root, QStringLiteral("Version"));
            ASSERT_TRUE(block);
            QByteArray bytes(4, 0);
            qToLittleEndian(format, bytes.data());
            putStream(block.get(), QStringLiteral("File Format Version"), bytes);
            // The inner storage is committed before editFile commits the root, so that the change
            // is part of what the root's commit publishes.
            ASSERT_EQ(block->Commit(STGC_DEFAULT), S_OK);
        };
    };
    const Case cases[] = {
        {"format 0x120", version(0x120), true, 0},
        {"format 0x100", version(0x100), true, 0},
        {"format 0x110", version(0x110), false, 22528},
        {"another class id",
         [](IStorage* root) {
             const ComPtr<IStorage> block = subStorage(root, QStringLiteral("Version"));
             ASSERT_TRUE(block);
             putStream(block.get(), QStringLiteral("CLSID"), QByteArray(16, '\x11'));
             ASSERT_EQ(block->Commit(STGC_DEFAULT), S_OK);
         },
         false, 22528},
        {"no version block", [](IStorage* root) { root->DestroyElement(u"Version"); }, false, 22847},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            saved(0, QString::fromLatin1(c.name).replace(u' ', u'_') + QStringLiteral(".pho"));
        editFile(path, c.edit);
        FileDoc* doc = makeDocument();
        // The call below names the base class and so goes past the derived document's own opening;
        // the path is therefore given to the document by hand first.
        doc->SetDocPath(path, FALSE);
        messages.clear();
        // The file layer's own checks, behind the file check of the open road.
        EXPECT_EQ(doc->Spectrum::CBaseDoc::OnOpenDocument(path), c.loads);
        if (c.message) {
            // The whole list is compared, so a second box for the same refusal would fail too.
            EXPECT_EQ(messages.ids(), QList<UINT>{c.message});
            // The box names the file and the element.
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_TRUE(messages.messages()[0].text.contains(path));
            EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("Version")));
        } else {
            EXPECT_TRUE(messages.messages().isEmpty());
        }
    }
    // A 0x100 file is saved again as 0x120.
    const QString old = at(QStringLiteral("format_0x100.pho"));
    FileDoc* doc = nullptr;
    // The file is the one left by the "format 0x100" case, its name made from the case's. Renaming
    // that case breaks this part of the test.
    ASSERT_TRUE(opens(old, &doc));
    // Loading keeps the number found in the file; it is the save that moves it up to 0x120.
    EXPECT_EQ(doc->FileFlags().GetFileFormatVersion(), 0x100);
    doc->SetKindToSave(-1);
    ASSERT_TRUE(doc->OnSaveDocument(at(QStringLiteral("upgraded.pho"))));
    Photometric::FileTypeHeader header;
    ComPtr<IStorage> root;
    ASSERT_EQ(
        StgOpenStorage(at(QStringLiteral("upgraded.pho")), STGM_READ | STGM_SHARE_EXCLUSIVE, root.put()),
        S_OK);
    ASSERT_TRUE(header.ReadFromStorage(root.get()));
    EXPECT_EQ(header.FileFormatVersion, 0x120u);
}

TEST_F(PhotoDocFileTest, TheSaveCounterComesFromTheFileOrStartsAtOneForOlderFiles)
{
    auto counter = [](qint32 value) {
        return [value](IStorage* root) {
            QByteArray bytes(4, 0);
            qToLittleEndian(value, bytes.data());
            putStream(root, QStringLiteral("NumberofSaved"), bytes);
        };
    };
    auto format = [](quint32 value) {
        return [value](IStorage* root) {
            const ComPtr<IStorage> block = subStorage(root, QStringLiteral("Version"));
            QByteArray bytes(4, 0);
            qToLittleEndian(value, bytes.data());
            putStream(block.get(), QStringLiteral("File Format Version"), bytes);
            block->Commit(STGC_DEFAULT);
        };
    };
    auto without = [](IStorage* root) { root->DestroyElement(u"NumberofSaved"); };
    struct Case {
        const char* name;
        // A list, because a file of the older format takes two edits: its version number is
        // changed and its counter stream removed.
        std::vector<std::function<void(IStorage*)>> edits;
        bool loads;
        long counter;
    };
    // Loading gives one more than the stored number, 4 becoming 5. Without the stream the format
    // decides: a 0x100 file starts at 1, while a 0x120 file must have it and is refused.
    const Case cases[] = {
        {"stored 4", {counter(4)}, true, 5},
        {"0x100 without the stream", {format(0x100), without}, true, 1},
        {"0x120 without the stream", {without}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            saved(0, QString::fromLatin1(c.name).replace(u' ', u'_') + QStringLiteral(".pho"));
        for (const auto& edit : c.edits)
            editFile(path, edit);
        FileDoc* doc = nullptr;
        // Stops here on a mismatch, since the checks of the counter and of the problem each make
        // sense for one outcome only.
        ASSERT_EQ(opens(path, &doc), c.loads);
        if (c.loads) {
            EXPECT_EQ(doc->SaveCounter().Get(), c.counter);
        } else {
            EXPECT_EQ(messages.ids(), QList<UINT>{22847});
            EXPECT_EQ(doc->GetLastFileProblem().element, QStringLiteral("NumberofSaved"));
        }
    }
    // The counter as written: the document's value.
    FileDoc* doc = makeDocument();
    doc->SetKindToSave(2);
    // Written as it stands, 11 giving 0b 00 00 00. The step by one seen in the cases above belongs
    // to loading and not to saving.
    doc->SaveCounter().Set(11);
    ASSERT_TRUE(doc->OnSaveDocument(at(QStringLiteral("eleven.unk"))));
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(at(QStringLiteral("eleven.unk")), STGM_READ | STGM_SHARE_EXCLUSIVE, root.put()),
              S_OK);
    EXPECT_EQ(Testing::streamBytes(root.get(), QStringLiteral("NumberofSaved")),
              Testing::hexBytes("0b000000"));
}

TEST_F(PhotoDocFileTest, TheSaveCounterIsHeldAndRestoredAroundASaveUnderAnotherName)
{
    // The calls build on one another: Start gives 1 and two advances give 3. Hold sets 3 aside and
    // shows 1, and Restore brings the 3 back. After the next Hold the count is 1 again, so one
    // Advance makes it 2, and Restore leaves it there.
    FileDoc* doc = makeDocument();
    doc->SaveCounter().Start();
    doc->SaveCounter().Advance();
    doc->SaveCounter().Advance();
    EXPECT_EQ(doc->SaveCounter().Get(), 3);
    EXPECT_EQ(doc->SaveCounter().Hold(), 1);
    EXPECT_EQ(doc->SaveCounter().Hold(), 1); // the kept value stays the first one
    EXPECT_EQ(doc->SaveCounter().Restore(), 3);
    EXPECT_EQ(doc->SaveCounter().Restore(), 3);
    doc->SaveCounter().Hold();
    doc->SaveCounter().Advance(); // a save under the new name drops the kept value
    EXPECT_EQ(doc->SaveCounter().Restore(), 2);
    // A counter that was reset stays at 0 when held, unlike one that has started, which shows 1.
    doc->SaveCounter().Reset();
    EXPECT_EQ(doc->SaveCounter().Hold(), 0);
    EXPECT_EQ(doc->SaveCounter().Write(nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(doc->SaveCounter().Read(nullptr), STG_E_INVALIDPOINTER);
    // An empty storage has no counter stream, and the counter itself reports that as a read fault.
    // Accepting older files without the stream is decided by the document's loading.
    EXPECT_EQ(doc->SaveCounter().Read(Testing::memoryStorage().get()), STG_E_READFAULT);
}

TEST_F(PhotoDocFileTest, ThePaneLayoutTravelsWithTheFileWhenTheSettingSaysSo)
{
    struct Host {
        QStringList calls;
        QByteArray stored;
    };
    // The callbacks are, in order, save, load and default. They keep a reference to the host,
    // which therefore has to outlive the last save or opening of that document.
    auto install = [](CPhotoDoc* doc, Host& host) {
        doc->SetLayoutHost({[&host](IStorage* storage) {
                                host.calls << QStringLiteral("save");
                                // The length is given because the value holds zero bytes; taken as
                                // a plain string it would end after the first byte.
                                return WriteWholeStream(storage, QStringLiteral("Pane Visibility"),
                                                        QByteArray("\1\0\0\0", 4));
                            },
                            [&host](IStorage* storage) {
                                host.calls << QStringLiteral("load");
                                host.stored =
                                    Testing::streamBytes(storage, QStringLiteral("Pane Visibility"));
                            },
                            [&host] { host.calls << QStringLiteral("default"); }});
    };
    Host writer;
    FileDoc* doc = makeDocument();
    install(doc, writer);
    doc->SetKindToSave(0);
    const QString path = at(QStringLiteral("layout.pho"));
    ASSERT_TRUE(doc->OnSaveDocument(path));
    EXPECT_EQ(writer.calls, QStringList{"save"});
    const QString bare = saved(0, QStringLiteral("bare.pho")); // a document without a window

    struct Case {
        const char* name;
        QString file;
        int restore;
        QStringList calls;
        QByteArray stored;
    };
    // With the setting at 1, a file that has a layout calls load, and one without it calls neither
    // load nor default. With the setting at 0, default is called even though the file has a
    // layout, and the stored bytes stay unread.
    const Case cases[] = {
        {"restored", path, 1, {"load"}, QByteArray("\1\0\0\0", 4)},
        {"no layout in the file: the current one stays", bare, 1, {}, {}},
        {"not restored: the default layout", path, 0, {"default"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is changed before the document of this case is made, so it holds both while
        // that is built and while it opens the file.
        ASSERT_TRUE(CTEVModuleRegKey(CLSID_PhotometricModule)
                        .SetRegistryInt(QStringLiteral("Settings"),
                                        QStringLiteral("Restore Layout From Data File"), c.restore));
        Host reader;
        FileDoc* opened = makeDocument();
        install(opened, reader);
        ASSERT_TRUE(opened->OnOpenDocument(c.file));
        EXPECT_EQ(reader.calls, c.calls);
        EXPECT_EQ(reader.stored, c.stored);
        EXPECT_EQ(opened->FileFlags().GetDefaultTableKind(), -1);
    }
}

TEST_F(PhotoDocFileTest, SavingMovesTheMeterThroughItsPositions)
{
    FileDoc* doc = makeDocument();
    doc->SetKindToSave(0);
    const QString path = at(QStringLiteral("meter.pho"));
    ASSERT_TRUE(doc->OnSaveDocument(path));
    // The list is compared whole, so a repeated, missing or misplaced position fails as surely as
    // a wrong one. Loading has to pass through the same positions as saving, from 5 to 100,
    // between one Begin and one End.
    EXPECT_EQ(meter->calls,
              (std::vector<QString>{QStringLiteral("Begin 0 100 Saving file ") + path, "SetPos 5",
                                    "SetPos 25", "SetPos 45", "SetPos 65", "SetPos 75", "SetPos 80",
                                    "SetPos 85", "SetPos 90", "SetPos 100", "End"}));
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->GetCurrentKind(), 0);
    // The meter is the fixture's and still holds the calls of the save, so it is emptied before
    // the load is measured.
    meter->calls.clear();
    FileDoc* reader = nullptr;
    ASSERT_TRUE(opens(path, &reader));
    EXPECT_EQ(meter->calls,
              (std::vector<QString>{QStringLiteral("Begin 0 100 Loading file ") + path, "SetPos 5",
                                    "SetPos 25", "SetPos 45", "SetPos 65", "SetPos 75", "SetPos 80",
                                    "SetPos 85", "SetPos 90", "SetPos 100", "End"}));
}

TEST_F(PhotoDocFileTest, AFailedSaveLeavesNoNewFileAndTheOldFileAsItWas)
{
    const QString old = saved(0, QStringLiteral("old.pho"));
    const QByteArray before = Testing::fileBytes(old);
    // An empty result would make the later comparisons worthless, as two unreadable files would
    // count as equal.
    ASSERT_FALSE(before.isEmpty());
    struct Case {
        const char* name;
        QString failing;
    };
    const Case cases[] = {{"the SEP table", QStringLiteral("Sep Table")},
                          {"the sample graph", QStringLiteral("Unknown Graph")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileDoc* doc = makeDocument();
        doc->SetKindToSave(0);
        doc->failingSave = c.failing;
        messages.clear();
        // The same document then tries a new name as well. The first try has to leave the old
        // bytes alone, and the second must not leave a partial file behind.
        EXPECT_FALSE(doc->OnSaveDocument(old));
        EXPECT_EQ(Testing::fileBytes(old), before);
        const QString fresh = at(QStringLiteral("fresh.pho"));
        EXPECT_FALSE(doc->OnSaveDocument(fresh));
        EXPECT_FALSE(QFileInfo::exists(fresh));
        // Listing the whole folder also catches a temporary file under some other name that a
        // failed save might leave.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"old.pho"}); // nothing beside it either
        // Two refused saves give two boxes, one for each try. The part named in the box and in the
        // last problem is the one made to fail.
        ASSERT_EQ(messages.ids(), (QList<UINT>{22846, 22846}));
        EXPECT_TRUE(messages.messages()[0].text.contains(old));
        EXPECT_TRUE(messages.messages()[0].text.contains(c.failing));
        EXPECT_EQ(doc->GetLastFileProblem().element, c.failing);
    }
    // The old file still opens.
    EXPECT_TRUE(opens(old));
}

TEST_F(PhotoDocFileTest, AFolderThatFillsUpKeepsTheOldFile)
{
    const QString dir = at(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(dir));
    // Made before the disk is filled, so that creating the document and its controls is not what
    // fails.
    FileDoc* doc = makeDocument();
    doc->SetKindToSave(0);
    const QByteArray out =
        Testing::runWithExhaustedDisk(dir, true, [&](const std::function<void()>& exhaust) {
            const QString file = dir + QStringLiteral("/full.pho");
            // The body reports its outcome as bytes, which are compared after the helper returns.
            // A failure of the first save gets its own text, so that it is not taken for the
            // refusal the test is about.
            if (!doc->OnSaveDocument(file))
                return QByteArray("first save failed");
            const QByteArray before = Testing::fileBytes(file);
            // The disk fills up only once a complete file is there, since the test is about what
            // the second save does to it.
            exhaust();
            const bool again = doc->OnSaveDocument(file);
            return QByteArray(again ? "saved" : "refused") + ' ' +
                   (Testing::fileBytes(file) == before ? "kept" : "changed");
        });
    if (out == "skip") {
        std::printf("no user namespace or tmpfs here: the full-disk case is not run\n");
        return;
    }
    EXPECT_EQ(out, QByteArray("refused kept"));
}

TEST_F(PhotoDocFileTest, AWriterKilledDuringTheSaveLeavesTheOldFileLoadable)
{
    const QString path = saved(0, QStringLiteral("killed.pho"));
    const QByteArray before = Testing::fileBytes(path);
    FileDoc* doc = makeDocument();
    doc->SetKindToSave(0);
    // Carries one byte from the child to the parent, sent when the child's save has reached the
    // part it stops at.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    doc->stoppingSave = QStringLiteral("Unknown Graph");
    doc->stop = [&] {
        (void)!::write(fds[1], "s", 1);
        // pause returns after a signal has been handled, so the loop keeps the child in the middle
        // of its save until it is killed.
        for (;;)
            ::pause();
    };
    // The child gets its own copy of the document and the callback, while the parent's stay
    // unsaved. The file on disk is the one thing they share here.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // If the save ends without reaching the callback, the child leaves through _exit, which
        // runs neither the fixture's clean-up nor the remaining tests a second time.
        doc->OnSaveDocument(path);
        ::_exit(0);
    }
    ::close(fds[1]);
    char byte = 0;
    // The parent has closed its own writing end, so a child that ends without sending gives 0 here
    // and the test fails instead of waiting for good.
    ASSERT_EQ(::read(fds[0], &byte, 1), 1); // the writer is in the middle of its save
    ::close(fds[0]);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Tells a writer ended by the signal from one that had already finished by itself; in the
    // second case the comparison of the bytes would prove nothing.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Testing::fileBytes(path), before);
    EXPECT_TRUE(opens(path));
}

TEST_F(PhotoDocFileTest, SmallFileServices)
{
    FileDoc* doc = makeDocument();
    QDateTime time;
    QString type;
    EXPECT_FALSE(doc->GetFileTime(time)); // untitled
    doc->SetKindToSave(0);
    const QString path = at(QStringLiteral("services.pho"));
    ASSERT_TRUE(doc->OnSaveDocument(path));
    ASSERT_TRUE(doc->GetFileTime(time));
    EXPECT_EQ(time, QFileInfo(path).lastModified());
    EXPECT_FALSE(doc->ReadInstrumentType(type)); // saved without an instrument
    // Adds the stream by hand: a length byte 06 and the six letters RX-230, the same form the name
    // has in the document record.
    editFile(path, [](IStorage* root) {
        putStream(root, QStringLiteral("Instrument Type"), Testing::hexBytes("06 52582d323330"));
    });
    // The document saved no type itself, so the answer has to come from the file as it is now and
    // not from a value kept since the save.
    ASSERT_TRUE(doc->ReadInstrumentType(type));
    EXPECT_EQ(type, QStringLiteral("RX-230"));

    ComPtr<IStorage> storage;
    EXPECT_EQ(OpenStorageFile(path, storage.put()), S_OK);
    EXPECT_TRUE(storage);
    // Let go first, so that the pointer found after the failed opening says something about that
    // call and not about the earlier one.
    storage.reset();
    EXPECT_TRUE(FAILED(OpenStorageFile(at(QStringLiteral("none.pho")), storage.put())));
    EXPECT_FALSE(storage);

    // Kept for the comparison alone. Becoming untitled replaces the root storage, so this pointer
    // must not be used after it.
    IStorage* root = doc->GetRootStorage();
    ASSERT_TRUE(doc->BecomeUntitled());
    EXPECT_NE(doc->GetRootStorage(), nullptr);
    EXPECT_NE(doc->GetRootStorage(), root);
    EXPECT_EQ(doc->GetPathName(), QStringLiteral("Untitled"));
    // The kind goes back to -1 along with the name, and the file time is refused again as it was
    // for the new document at the start.
    EXPECT_EQ(doc->GetCurrentKind(), -1);
    EXPECT_FALSE(doc->GetFileTime(time));
}

TEST_F(PhotoDocFileTest, PendingBlanksRoundTripAndADamagedListIsNamedButDoesNotStopTheLoad)
{
    FileDoc* doc = makeDocument();
    Blank row;
    row.kind = Blank::KindRow;
    row.index = 2;
    row.name = QStringLiteral("Blank A");
    Blank cell;
    cell.kind = Blank::KindCell;
    cell.index = 3;
    cell.keep = 1;
    // The two tables get different lists, one entry against two, so lists exchanged between the
    // streams would show.
    doc->Blanks().GetBlankList(CPhotoDoc::StandardTable) = {row};
    doc->Blanks().GetBlankList(CPhotoDoc::SampleTable) = {row, cell};
    doc->SetKindToSave(0);
    const QString path = at(QStringLiteral("blanks.pho"));
    ASSERT_TRUE(doc->OnSaveDocument(path));
    FileDoc* reader = nullptr;
    ASSERT_TRUE(opens(path, &reader));
    EXPECT_EQ(reader->Blanks().GetBlankList(CPhotoDoc::StandardTable), CBlankArray{row});
    EXPECT_EQ(reader->Blanks().GetBlankList(CPhotoDoc::SampleTable), (CBlankArray{row, cell}));
    // Establishes that a good file gives no notice, so the text looked for below stems from the
    // damaged list.
    EXPECT_TRUE(container->outputText.isEmpty());

    // A count beyond the bytes present.
    editFile(path, [](IStorage* root) {
        // FFFF announces a 32-bit count, as in the Python reader above. The count here is
        // 0x0FFFFFFF, or 268435455 entries, with a single byte behind it.
        putStream(root, QStringLiteral("Pending Blanks - Sample"), Testing::hexBytes("ffff ffffff0f 01"));
    });
    ASSERT_TRUE(opens(path, &reader));
    EXPECT_EQ(reader->Blanks().GetBlankList(CPhotoDoc::StandardTable), CBlankArray{row});
    // The damaged list comes out empty, not half filled, and the standards' list beside it is read
    // as before.
    EXPECT_TRUE(reader->Blanks().GetBlankList(CPhotoDoc::SampleTable).isEmpty());
    // The notice goes to the container's output and not into a box; it has to name both the stream
    // and the file.
    EXPECT_TRUE(container->outputText.contains(QStringLiteral("Pending Blanks - Sample")))
        << container->outputText.toStdString();
    EXPECT_TRUE(container->outputText.contains(path));
}

// A curve control's stored extent beyond any screen, as a damaged file holds it (the largest value,
// or four bytes of text over it): the file loads with the control at the size its host gave it, and
// nothing is asked of the allocator beyond what the file's bytes describe and a graph's image of the
// screen.
TEST_F(PhotoDocFileTest, AControlExtentBeyondAnyScreenLoadsBoundedAtTheFilesCost)
{
    const QString original = saved(0, QStringLiteral("extent.pho"));
    // Asks the control itself for its extent, -1 standing for the whole object. A control without
    // the interface gives the invalid size a default QSize has, which the check for a width above
    // 0 further down would catch.
    const auto extentOf = [](CCurveView* view) {
        ComPtr<IViewObject2> object;
        QSize extent;
        if (view->GetControlUnknown()->QueryInterface(IViewObject2::iid, object.putVoid()) == S_OK)
            object->GetExtent(DVASPECT_CONTENT, -1, &extent);
        return extent;
    };
    // A damaged extent leaves the control at the extent its host gave it, that of a new document's.
    FileDoc* fresh = makeDocument();
    const QSize freshCurve = extentOf(fresh->Controls().Curve());
    const QSize freshGraph = extentOf(fresh->Controls().SampleGraph());
    // The first value is the largest signed 32-bit number, 2147483647. The second case writes the
    // four letters over the number, which read as an integer give 1954047348.
    const struct {
        const char* storage;
        const char* property;
        QByteArray value;
    } cases[] = {
        {"Calibration Curve", "_ExtentX", Testing::hexBytes("ffffff7f")},
        {"Unknown Graph", "_ExtentY", QByteArrayLiteral("text")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storage);
        const QString path = at(QString::fromLatin1(c.storage).replace(u' ', u'_') + QStringLiteral(".pho"));
        // Works on a copy, so that each case damages one property of one control and the original
        // stays whole for the next.
        ASSERT_TRUE(QFile::copy(original, path));
        editFile(path, [&](IStorage* root) {
            const ComPtr<IStorage> control = subStorage(root, QString::fromLatin1(c.storage));
            ASSERT_TRUE(control);
            QByteArray contents = Testing::streamBytes(control.get(), QStringLiteral("Contents"));
            // The name, then the value's type word and three reserved words, then its four bytes.
            const qsizetype name = contents.indexOf(c.property);
            // A name that is not found gives -1, and the replacement below would then write over
            // unrelated bytes.
            ASSERT_GE(name, 0);
            // The type word and the three reserved words make the 8 bytes skipped. Four bytes
            // replace four, so the stream keeps its length and the properties behind stay where
            // they were.
            contents.replace(name + qsizetype(std::strlen(c.property)) + 8, 4, c.value);
            putStream(control.get(), QStringLiteral("Contents"), contents);
        });
        const QSize screen = QGuiApplication::primaryScreen()->virtualSize();
        // Room for four times the file, 1 MiB, and four bytes for each pixel of the screen. On a
        // 1920 by 1080 screen the last part is 8294400 bytes, far below what an image of the
        // damaged extent would take.
        const size_t means =
            4 * size_t(QFileInfo(path).size()) + (1u << 20) + 4 * size_t(screen.width() * screen.height());
        FileDoc* doc = nullptr;
        // Refused beyond a quarter GiB, so that an unbounded graph fails here without the memory.
        Testing::startMallocWatch(256u << 20);
        // Making the new document falls inside the watch as well. The checks come after the watch
        // has ended, so their own allocations do not count.
        const bool loaded = opens(path, &doc);
        const size_t largest = Testing::stopMallocWatch();
        EXPECT_TRUE(loaded);
        EXPECT_LE(largest, means);
        // Both curve controls are held to the bounds in both cases, though one of them is damaged;
        // the comparison with a new document's extent is made for the damaged one.
        for (CCurveView* view : {doc->Controls().Curve(), doc->Controls().SampleGraph()}) {
            ComPtr<IViewObject2> object;
            ASSERT_EQ(view->GetControlUnknown()->QueryInterface(IViewObject2::iid, object.putVoid()), S_OK);
            QSize extent;
            ASSERT_EQ(object->GetExtent(DVASPECT_CONTENT, -1, &extent), S_OK);
            EXPECT_GT(extent.width(), 0);
            EXPECT_LE(extent.width(), TevOcx::kLargestExtent);
            EXPECT_LE(extent.height(), TevOcx::kLargestExtent);
        }
        if (std::strcmp(c.storage, "Calibration Curve") == 0)
            EXPECT_EQ(extentOf(doc->Controls().Curve()), freshCurve);
        else
            EXPECT_EQ(extentOf(doc->Controls().SampleGraph()), freshGraph);
    }
}

// ---- The instrument streams in the document ---------------------------------------------------

class PhotoDocInstrumentTest : public PhotoDocFileTest {
protected:
    // A document with a fake instrument of the name; the driver's settings are its name.
    FileDoc* withInstrument(const QString& name, ComPtr<Testing::FakeDriver>* out = nullptr)
    {
        FileDoc* doc = makeDocument();
        auto driver = Testing::FakeDriver::create();
        driver->name = name;
        // With the name as its settings, a driver shows afterwards whether it still has its own or
        // took over those of the file.
        driver->settings = name.toLatin1();
        driver->initializedFromRegistry = true;
        doc->SetInstrument(
            std::make_unique<Spectrum::CInstrument>(static_cast<ISpectroInstrument*>(driver.get()), nullptr));
        // The caller then shares the driver with the document's instrument and can change it, or
        // look at its settings, after the instrument has been set.
        if (out)
            *out = driver;
        return doc;
    }
};

TEST_F(PhotoDocInstrumentTest, TheSettingsTravelWithTheFileToAnInstrumentOfTheSameFamilyOnly)
{
    FileDoc* doc = withInstrument(QStringLiteral("RX-230"));
    doc->SetKindToSave(0);
    const QString path = at(QStringLiteral("instrument.pho"));
    ASSERT_TRUE(doc->OnSaveDocument(path));
    const QMap<QString, QString> elements = elementsOf(path);
    for (const char* name : {"Instrument Type", "Photometer Slit Width", "Instrument Settings"})
        EXPECT_TRUE(elements.contains(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(container->outputText.isEmpty());

    struct Case {
        const char* instrument;
        QByteArray settings;
        QList<UINT> messages;
    };
    // The match goes by family and not by equal names: "rx-23x" takes the settings saved by
    // "RX-230". "UV1" keeps its own and a message is shown, but the file loads in both cases.
    const Case cases[] = {
        {"rx-23x", QByteArrayLiteral("RX-230"), {}},
        {"UV1", QByteArrayLiteral("UV1"), {24101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instrument);
        ComPtr<Testing::FakeDriver> driver;
        FileDoc* reader = withInstrument(QString::fromLatin1(c.instrument), &driver);
        messages.clear();
        ASSERT_TRUE(reader->OnOpenDocument(path));
        EXPECT_EQ(driver->settings, c.settings);
        EXPECT_EQ(messages.ids(), c.messages);
    }
}

TEST_F(PhotoDocInstrumentTest, AnInstrumentWithoutSlitWidthsDoesNotStopTheSave)
{
    ComPtr<Testing::FakeDriver> driver;
    FileDoc* doc = withInstrument(QStringLiteral("RX-230"), &driver);
    // Cleared after the instrument was given to the document, so it is the save that meets the
    // empty list.
    driver->slitWidths.clear();
    doc->SetKindToSave(0);
    const QString path = at(QStringLiteral("no-slit.pho"));
    ASSERT_TRUE(doc->OnSaveDocument(path));
    EXPECT_TRUE(messages.messages().isEmpty());
    const QMap<QString, QString> elements = elementsOf(path);
    EXPECT_TRUE(elements.contains(QStringLiteral("Instrument Type")));
    // The type is in the file while the slit width and the settings are both missing, so one
    // failing item also costs the settings. The save counts as good and the notice goes to the
    // output, not into a box.
    EXPECT_FALSE(elements.contains(QStringLiteral("Photometer Slit Width")));
    EXPECT_FALSE(elements.contains(QStringLiteral("Instrument Settings")));
    EXPECT_TRUE(container->outputText.contains(path));
    EXPECT_TRUE(container->outputText.contains(QStringLiteral("Photometer Slit Width")));
    // The measured data are there all the same.
    EXPECT_TRUE(opens(path));
}

// ---- The rx23x driver on the simulated instrument ---------------------------------------------

class PhotoDocOnSimulator : public PhotoDocFileTest {
protected:
    // The simulator is mapped to this port and the driver is made for it, so both have to use the
    // same number.
    static constexpr int Port = 4;
    static constexpr const char* InstrumentKey = "Software\\Tessarin\\Instruments\\RX-230";

    void SetUp() override
    {
        PhotoDocFileTest::SetUp();
        // Written before the driver is made, so that the value is in place whenever the driver
        // comes to read it.
        ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                                   QStringLiteral("1000"), QStringLiteral("cmdlink32.ini")));
        Testing::InstrumentSim::SimOptions options;
        options.delayScale = 0;
        sim = std::make_unique<Testing::InstrumentSim::SerialInstrument>(options);
        // The simulator has to run and own the port before the driver is created on it.
        ASSERT_TRUE(sim->start());
        ASSERT_TRUE(sim->mapComPort(Port));
        ASSERT_NO_FATAL_FAILURE(Testing::InstrumentSim::makeRx23xDriver(driver, Port, InstrumentKey));
    }
    void TearDown() override
    {
        // Taken down from the user to the used: the documents hold instruments on the driver, and
        // the driver talks to the simulator. The base class clears the documents again, which then
        // does nothing.
        docs.clear();
        driver.reset();
        sim.reset();
        PhotoDocFileTest::TearDown();
    }
    // Successive documents share the one driver, each through a new instrument object that is
    // connected before the document gets it.
    FileDoc* withDriver()
    {
        FileDoc* doc = makeDocument();
        auto instrument = std::make_unique<Spectrum::CInstrument>(driver.get(), nullptr);
        EXPECT_EQ(instrument->Connect(), S_OK);
        doc->SetInstrument(std::move(instrument));
        return doc;
    }

    std::unique_ptr<Testing::InstrumentSim::SerialInstrument> sim;
    ComPtr<ISpectroInstrument> driver;
};

TEST_F(PhotoDocOnSimulator, TheDriversSettingsAreWrittenAndAReopenedFileLoadsThem)
{
    FileDoc* doc = withDriver();
    Spectrum::CInstrument* instrument = doc->GetInstrument();
    Platform::Com::Variant list;
    ASSERT_EQ(instrument->GetSlitWidthList(&list), S_OK);
    const QStringList widths = Platform::Com::ReadBstrVector(&list);
    ASSERT_FALSE(widths.isEmpty());
    // Starts outside the valid range, so an index the driver did not fill in is caught by the
    // range check.
    int slitIndex = -1;
    ASSERT_EQ(instrument->GetSlitWidth(&slitIndex), S_OK);
    ASSERT_TRUE(slitIndex >= 0 && slitIndex < widths.size());
    ASSERT_EQ(instrument->SetScanSpeed(2), S_OK);
    doc->SetKindToSave(0);
    const QString path = at(QStringLiteral("rx230.pho"));
    ASSERT_TRUE(doc->OnSaveDocument(path));
    EXPECT_TRUE(container->outputText.isEmpty()) << container->outputText.toStdString();
    char name[257] = {};
    ASSERT_EQ(instrument->GetName(name, 257), S_OK);
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
    QByteArray type = Testing::streamBytes(root.get(), QStringLiteral("Instrument Type"));
    // The expected stream is one length byte and the name without its closing zero. The single
    // byte holds for short names; the text form read by the script above uses 255 as the mark of a
    // longer length.
    EXPECT_EQ(type, QByteArray(1, char(std::strlen(name))) + name);
    BOOL parenthesised = FALSE;
    const float width = CInstrumentSettingsFile::ParseSlitWidth(widths[slitIndex], parenthesised);
    // Eight bytes: the parenthesis flag as a 32-bit integer, then the width as a 4-byte float,
    // both worked out from the list entry the driver has selected.
    QByteArray slit(8, 0);
    qToLittleEndian(qint32(parenthesised), slit.data());
    std::memcpy(slit.data() + 4, &width, 4);
    EXPECT_EQ(Testing::streamBytes(root.get(), QStringLiteral("Photometer Slit Width")), slit);
    EXPECT_FALSE(Testing::streamBytes(root.get(), QStringLiteral("Instrument Settings")).isEmpty());
    // The file was opened for exclusive use, so it is released before the document below opens it.
    root.reset();

    // Another scan speed now; the reopened file brings the saved one back.
    ASSERT_EQ(instrument->SetScanSpeed(0), S_OK);
    // Drops the first document with its instrument before a second one connects to the same
    // driver. The instrument pointer taken at the start is not valid from here on.
    docs.clear();
    FileDoc* reader = withDriver();
    messages.clear();
    ASSERT_TRUE(reader->OnOpenDocument(path)) << reader->GetLastFileProblem().message.toStdString();
    EXPECT_TRUE(messages.messages().isEmpty());
    // The driver was set to 0 after the save, so reading 2 means that the settings came out of the
    // file; -1 would show that the call filled in nothing.
    int speed = -1;
    ASSERT_EQ(reader->GetInstrument()->GetScanSpeed(&speed), S_OK);
    EXPECT_EQ(speed, 2);
}

} // namespace photo_doc_file_test

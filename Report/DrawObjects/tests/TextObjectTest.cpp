/*
 * Follows the text of a text object through each way it can change: paste, file, editing in place
 * and loading from storage. Each test puts a known text in first, so that a refused or failed
 * operation shows by that text still being there. Editing is checked with a fake undo manager,
 * which must receive one task for a changed text and none for an unchanged one. The storage tests
 * fix the layout of the "Text" stream as well as the round trip.
 */
#include "DrawObjectsHost.h"

#include "Report/DrawObjects/TextFile.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace DrawObjects;
using namespace DrawObjectsTests;

namespace {

// Returns void because the ASSERT macros leave the function with a plain return. A failure here
// ends only this helper, and the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST(TextObject, PasteAndLoadFileAnswerAndKeepTheTextOnFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString utf8 = dir.filePath(QStringLiteral("utf8.txt"));
    // The file starts with the UTF-8 byte order mark, which must not appear in the loaded text,
    // while the mixed line ends must stay as they are. The literal is split because a hex escape
    // takes every hex digit after it: "\x9F" followed directly by "e" would be read as one number.
    writeFile(utf8, QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                               "e\r\nZeile 2\n"));
    const QString latin1 = dir.filePath(QStringLiteral("latin1.txt"));
    // FC and DF do not form valid UTF-8, so the bytes have to be read as Latin-1, where they are ü
    // and ß, and B5 is µ.
    writeFile(latin1, QByteArray("Gr\xFC\xDF"
                                 "e\r\n\xB5g"));
    const QString exact = dir.filePath(QStringLiteral("exact.txt"));
    // A file of exactly the limit is still accepted; the bound is inclusive.
    writeFile(exact, QByteArray(int(kMaxTextFileBytes), 'a'));
    const QString large = dir.filePath(QStringLiteral("large.txt"));
    writeFile(large, QByteArray(2 << 20, 'a'));
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // Opening a pipe for reading normally blocks until a writer comes, so LoadFile has to refuse
    // it without waiting. The device among the cases is the other extreme: /dev/zero never reaches
    // an end.
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);

    enum Source { ClipboardText, ClipboardImage, File };
    const struct {
        const char* what;
        Source source;
        QString path;
        BOOL result;
        QString text; // after the call
    } cases[] = {
        {"clipboard text", ClipboardText, {}, TRUE, QStringLiteral("Hello\r\nWorld")},
        {"clipboard image only", ClipboardImage, {}, FALSE, QStringLiteral("old")},
        {"UTF-8 file", File, utf8, TRUE, QStringLiteral("Grüße\r\nZeile 2\n")},
        {"Latin-1 file", File, latin1, TRUE, QStringLiteral("Grüße\r\nµg")},
        {"missing path", File, dir.filePath(QStringLiteral("none.txt")), FALSE, QStringLiteral("old")},
        {"folder", File, dir.path(), FALSE, QStringLiteral("old")},
        {"exactly 1 MB", File, exact, TRUE, QString(int(kMaxTextFileBytes), QLatin1Char('a'))},
        {"2 MB file", File, large, FALSE, QStringLiteral("old")},
        {"a pipe without a writer", File, pipe, FALSE, QStringLiteral("old")},
        {"a device", File, QStringLiteral("/dev/zero"), FALSE, QStringLiteral("old")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectHost<CTextObjectCtrl> host;
        host->SetText(QStringLiteral("old"));
        auto file = Testing::queryAs<ITextObjectFile>(host.ref.get());
        BOOL result = FALSE;
        if (c.source == File) {
            // The path is passed as UTF-8. The temporary byte array lives until the call returns,
            // so the pointer must not be kept beyond it.
            result = file->LoadFile(c.path.toUtf8().constData());
        } else {
            // Not deleted here, because the clipboard takes ownership in setMimeData.
            auto* data = new QMimeData;
            if (c.source == ClipboardText) {
                data->setText(QStringLiteral("Hello\r\nWorld"));
            } else {
                QImage image(4, 4, QImage::Format_RGB32);
                image.fill(Qt::red);
                data->setImageData(image);
            }
            QGuiApplication::clipboard()->setMimeData(data);
            result = file->PasteText();
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(host->GetText(), c.text);
    }
}

TEST(TextObject, EditsInPlaceByKeysAndTheEditIsOneUndoTask)
{
    // The container's manager outlives its controls.
    ComPtr<Testing::FakeUndoManager> manager = Testing::FakeUndoManager::create();
    ObjectHost<CTextObjectCtrl> host;
    host->SetText(QStringLiteral("old"));
    // The manager is handed over before the edit starts, so that the task made when the edit ends
    // has somewhere to go.
    ASSERT_EQ(Testing::queryAs<ITEVUndoManagerClient>(host.ref.get())->InitUndoRedo(manager->unknown(), 5),
              S_OK);
    host.window.show();
    host.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));

    // Showing the window may already have given the object the focus, and setFocus on a widget
    // that has it sends no event. Clearing it first makes the next call a real change, which
    // starts the edit.
    host->clearFocus();
    host->setFocus(Qt::TabFocusReason);
    // The order of the two conditions matters: the editor is touched only once the object is
    // active.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->isUIActive() && host->editor()->hasFocus(); }));
    EXPECT_EQ(host->editor()->geometry(), host->rect()) << "the editor fills the object";
    QTest::keyClicks(host->editor(), QStringLiteral(" new"));
    QTest::keyClick(host->editor(), Qt::Key_Return);
    QTest::keyClicks(host->editor(), QStringLiteral("line"));
    saveShot(host.window.grab().toImage(), "text-object-editing");
    EXPECT_EQ(host->GetText(), QStringLiteral("old")) << "the text changes as the edit ends";
    // Escape ends the edit and keeps what was typed; it does not cancel.
    QTest::keyClick(host->editor(), Qt::Key_Escape);

    EXPECT_FALSE(host->isUIActive());
    EXPECT_TRUE(host->hasFocus()) << "the object keeps the keyboard";
    EXPECT_EQ(host->GetText(), QStringLiteral("old new\nline"));
    EXPECT_TRUE(host->IsModified());
    ASSERT_EQ(manager->undoList().size(), 1u);
    ASSERT_EQ(manager->UndoTo(manager->undoList().front().task.get(), 0), S_OK);
    EXPECT_EQ(host->GetText(), QStringLiteral("old"));
    EXPECT_EQ(manager->added.size(), 1u) << "undoing records nothing";

    // F2 starts the edit again; leaving without a change adds no task.
    QTest::keyClick(host.control, Qt::Key_F2);
    ASSERT_TRUE(host->isUIActive());
    QTest::keyClick(host->editor(), Qt::Key_Escape);
    EXPECT_FALSE(host->isUIActive());
    EXPECT_EQ(manager->added.size(), 1u);
}

TEST(TextObject, FontColoursAlignmentAndTextSurviveStorage)
{
    ObjectHost<CTextObjectCtrl> a;
    a->SetText(QStringLiteral("Zeile 1\r\nÜber µ"));
    // Alignment, wrap and transparency are set away from what a new object has, so a load that
    // skipped one of them would fail the checks on the second object.
    a->SetAlignment(AlignRight);
    a->SetWordWrap(FALSE);
    a->SetTransparent(TRUE);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(14);
    font.setBold(true);
    a->SetControlFont(font);
    // The two colours differ, so fore and back exchanged on the way through storage would show.
    a->SetForeColor(0x0000FF);
    a->SetBackColor(0x00FF00);
    auto stg = memoryStorage();
    ASSERT_EQ(persistOf(a.ref.get())->Save(stg.get(), TRUE), S_OK);
    const QByteArray stream = Testing::streamBytes(stg.get(), QStringLiteral("Text"));
    const QByteArray utf8 = QStringLiteral("Zeile 1\r\nÜber µ").toUtf8();
    // The expected count is built by filling one byte of four, which is right only below 256. This
    // text takes 17 bytes for its 15 characters, as Ü and µ need two each, so a count of
    // characters would fail too.
    ASSERT_LT(utf8.size(), 256);
    QByteArray count(4, '\0');
    count[0] = char(utf8.size());
    EXPECT_EQ(stream, count + utf8) << "the byte count, little-endian, then UTF-8";

    ObjectHost<CTextObjectCtrl> b;
    ASSERT_EQ(persistOf(b.ref.get())->Load(stg.get()), S_OK);
    EXPECT_EQ(b->GetText(), a->GetText());
    EXPECT_EQ(b->GetAlignment(), AlignRight);
    EXPECT_EQ(b->GetWordWrap(), FALSE);
    EXPECT_EQ(b->GetTransparent(), TRUE);
    EXPECT_EQ(b->GetControlFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(b->GetControlFont().pointSize(), 14);
    EXPECT_TRUE(b->GetControlFont().bold());
    EXPECT_EQ(b->GetForeColor(), 0x0000FFu);
    EXPECT_EQ(b->GetBackColor(), 0x00FF00u);
}

TEST(TextObject, DamagedTextStreamFailsTheLoadAndLeavesTheObject)
{
    // Each entry breaks one rule. 0x64 promises 100 bytes where three follow; 0xFFFFFFFF would
    // wrap to 3 if the four bytes of the count were added in 32 bits; two bytes cannot hold a
    // count; and in the last the length is right but FF FE is not UTF-8. The sizes are given
    // because the bytes contain zeros, at which a plain string would end.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"count past the end", QByteArray("\x64\x00\x00\x00"
                                          "abc",
                                          7)},
        {"count of 4 GB", QByteArray("\xFF\xFF\xFF\xFF"
                                     "abc",
                                     7)},
        {"shorter than a count", QByteArray("\x01\x00", 2)},
        {"not UTF-8", QByteArray("\x02\x00\x00\x00\xFF\xFE", 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectHost<CTextObjectCtrl> a;
        a->SetText(QStringLiteral("stored"));
        a->SetAlignment(AlignRight);
        auto stg = memoryStorage();
        // A complete storage is saved first and only its text stream is replaced, so the
        // properties in it, AlignRight among them, remain readable.
        ASSERT_EQ(persistOf(a.ref.get())->Save(stg.get(), TRUE), S_OK);
        {
            // The block releases the stream before the storage is loaded, since it is opened for
            // exclusive use. STGM_CREATE replaces the stream that Save wrote.
            ComPtr<IStream> stream;
            ASSERT_EQ(stg->CreateStream(u"Text", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                        stream.put()),
                      S_OK);
            ULONG written = 0;
            ASSERT_EQ(stream->Write(c.bytes.constData(), ULONG(c.bytes.size()), &written), S_OK);
        }
        ObjectHost<CTextObjectCtrl> b;
        // Text and alignment both differ from the stored ones, so a load that took over either
        // before failing would be noticed.
        b->SetText(QStringLiteral("kept"));
        b->SetAlignment(AlignCentre);
        EXPECT_EQ(persistOf(b.ref.get())->Load(stg.get()), STG_E_READFAULT);
        EXPECT_EQ(b->GetText(), QStringLiteral("kept"));
        EXPECT_EQ(b->GetAlignment(), AlignCentre) << "the properties are not taken either";
    }
    EXPECT_EQ(DecodeTextStream(EncodeTextStream(QStringLiteral("a\r\nb"))), QStringLiteral("a\r\nb"));
    // The count says 1 and two bytes follow: only "a" is decoded. A count that is too small is
    // accepted, while one that is too large fails as above.
    EXPECT_EQ(DecodeTextStream(QByteArray("\x01\x00\x00\x00"
                                          "ab",
                                          6)),
              QStringLiteral("a"))
        << "bytes after the text are ignored";
}

/*
 * Checks helpers that move object state, text and fields between forms: COM objects through
 * compound files in memory, rich-text controls through byte blocks, and strings into CSV fields.
 * The storage tests save a TestNote, load the result into another object and compare the text,
 * with the load and save counters showing which steps ran. NoteClasses and the archive-class
 * registration must both be in place before an object can be recreated from its storage alone. The
 * rich-text tests also watch the stream's mode, which returns to idle after each transfer.
 */
#include "Common/TevUtil/ObjectStorage.h"
#include "Common/TevUtil/RichStream.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Common/TevUtil/tests/TestObjects.h"

#include <QScopeGuard>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace TevUtil;
using namespace TestObjects;

namespace {

ComPtr<TestNote> note(const QString& text)
{
    ComPtr<TestNote> n(new TestNote);
    n->text = text;
    return n;
}

} // namespace

// ---- Copies through memory -------------------------------------------------------------------

TEST(ObjectStorage, CopyObjectCarriesTheStateThroughACompoundFileInMemory)
{
    ComPtr<TestNote> source = note(QStringLiteral("Kinetics run 3"));
    ComPtr<TestNote> target = note(QString());
    ASSERT_EQ(CopyObject(source->unknown(), target->unknown()), S_OK);
    EXPECT_EQ(target->text, QStringLiteral("Kinetics run 3"));
    // The counts show one load from the storage, and a save that was completed with SaveCompleted.
    // TestNote reads the inner stream directly in its storage Load, so the load is not counted
    // twice.
    EXPECT_EQ(target->loads, 1);
    EXPECT_EQ(source->saveCompleted, 1);

    EXPECT_EQ(CopyObject(nullptr, target->unknown()), E_FAIL);
    EXPECT_EQ(CopyObject(source->unknown(), static_cast<IUnknown*>(nullptr)), E_FAIL);
}

TEST(ObjectStorage, CopyObjectRefusesATargetWithoutStoragePersistence)
{
    ComPtr<TestNote> source = note(QStringLiteral("x"));
    ComPtr<StreamOnlyNote> target(new StreamOnlyNote);
    target->text = QStringLiteral("unchanged");
    EXPECT_EQ(CopyObject(source->unknown(), target->unknown()), E_NOINTERFACE);
    EXPECT_EQ(target->text, QStringLiteral("unchanged"));
    EXPECT_EQ(target->loads, 0);
    // The zero count shows that the source's save was not completed for a target that cannot load
    // it.
    EXPECT_EQ(source->saveCompleted, 0);
}

TEST(ObjectStorage, SaveToLockBytesGivesACompoundFileOrNothing)
{
    // The pointer starts as a non-null dummy that is not dereferenced, so the null check below
    // proves that a failed save clears its output.
    ILockBytes* bytes = reinterpret_cast<ILockBytes*>(0x1);
    ComPtr<StreamOnlyNote> streamOnly(new StreamOnlyNote);
    EXPECT_EQ(SaveToLockBytes(streamOnly->unknown(), bytes, FALSE), E_NOINTERFACE);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(SaveToLockBytes(nullptr, bytes, FALSE), E_FAIL);

    for (int useOleSave : {0, 1}) {
        SCOPED_TRACE(useOleSave);
        ComPtr<TestNote> source = note(QStringLiteral("saved"));
        ASSERT_EQ(SaveToLockBytes(source->unknown(), bytes, useOleSave), S_OK);
        // Attaching takes over the reference that SaveToLockBytes returned without adding another,
        // so each pass releases its own bytes. The raw pointer is only an output in the next pass.
        ComPtr<ILockBytes> held = ComPtr<ILockBytes>::attach(bytes);
        // S_OK has to be compared exactly, as S_FALSE is a success code too and means the bytes
        // hold no compound file.
        EXPECT_EQ(StgIsStorageILockBytes(held.get()), S_OK);
        ComPtr<IStorage> storage;
        ASSERT_EQ(StgOpenStorageOnILockBytes(held.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr,
                                             0, storage.put()),
                  S_OK);
        CLSID clsid;
        ASSERT_EQ(ReadClassStg(storage.get(), &clsid), S_OK);
        // Only the OLE save records the class.
        EXPECT_EQ(clsid, useOleSave ? CLSID_TestNote : GUID_NULL);
        // This storage was opened for exclusive use, so it is let go before LoadFromLockBytes
        // opens the same bytes.
        storage.reset();

        ComPtr<TestNote> loaded = note(QString());
        EXPECT_EQ(LoadFromLockBytes(loaded->unknown(), held.get()), S_OK);
        EXPECT_EQ(loaded->text, QStringLiteral("saved"));
    }
    EXPECT_EQ(LoadFromLockBytes(nullptr, nullptr), E_FAIL);
}

// ---- Storage media and controls from storages ------------------------------------------------

TEST(ObjectStorage, StorageMediumRecreatesTheObjectFromItsStorage)
{
    // The class factories are registered only while this object lives. CreateControlEx needs them
    // to make a note from the class recorded in the storage.
    NoteClasses classes;
    ComPtr<TestNote> source = note(QStringLiteral("Peak table"));
    STGMEDIUM medium;
    ASSERT_EQ(CopyObject(source->unknown(), medium), S_OK);
    EXPECT_EQ(medium.tymed, TYMED_ISTORAGE);
    ASSERT_NE(medium.pstg, nullptr);
    // With no separate release object, ReleaseStgMedium releases the storage itself.
    EXPECT_EQ(medium.pUnkForRelease, nullptr);

    ComPtr<IPersistStorage> control;
    // Only classes declared loadable are created from a storage.
    EXPECT_EQ(COleControlSiteEx::CreateControlEx(medium.pstg, control), E_ACCESSDENIED);
    EXPECT_FALSE(control);
    RegisterArchiveClass(CLSID_TestNote);
    // The guard takes the class off the list even when an assertion below returns early, so later
    // tests start without it.
    const auto unregister = qScopeGuard([] { UnregisterArchiveClass(CLSID_TestNote); });
    ASSERT_EQ(COleControlSiteEx::CreateControlEx(medium.pstg, control), S_OK);
    // The cast down is valid because the factory in NoteClasses creates a TestNote in this
    // process, with no proxy in between.
    EXPECT_EQ(static_cast<TestNote*>(control.get())->text, QStringLiteral("Peak table"));
    control.reset();
    ReleaseStgMedium(medium);
    EXPECT_EQ(medium.pstg, nullptr);
    EXPECT_EQ(medium.tymed, TYMED_NULL);

    STGMEDIUM untouched;
    EXPECT_EQ(CopyObject(nullptr, untouched), E_FAIL);
    // A failed copy leaves no storage in the medium, so there is nothing for the caller to
    // release.
    EXPECT_EQ(untouched.pstg, nullptr);
}

TEST(ObjectStorage, ControlFromAStorageWithoutObjectFailsWithOleLoadsResult)
{
    ComPtr<ILockBytes> bytes;
    // TRUE lets the lock bytes free their memory block on the last release.
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    ComPtr<IStorage> storage;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, storage.put()),
              S_OK);
    ComPtr<IUnknown> direct;
    // The new storage names no class, so OleLoad must fail. Its own result serves as the expected
    // value, which shows that CreateControlEx passes the error on unchanged.
    const HRESULT expected = OleLoad(storage.get(), IUnknown::iid, nullptr, direct.putVoid());
    ASSERT_TRUE(FAILED(expected));
    ComPtr<IUnknown> control;
    EXPECT_EQ(COleControlSiteEx::CreateControlEx(storage.get(), control), expected);
    EXPECT_FALSE(control);
    EXPECT_EQ(COleControlSiteEx::CreateControlEx(nullptr, control), E_INVALIDARG);
}

// ---- Rich text -------------------------------------------------------------------------------

TEST(RichStream, RichTextRoundTripsAsHtmlWithATerminatingZero)
{
    QTextEdit source;
    source.setHtml(QStringLiteral("<p>Sample <b>A1</b> \u5149</p>"));
    CRichStream stream;
    const QByteArray block = stream.Save(source, SF_RTF);
    ASSERT_FALSE(block.isNull());
    EXPECT_TRUE(block.endsWith('\0'));
    EXPECT_TRUE(block.contains("<!DOCTYPE HTML"));
    EXPECT_EQ(stream.mode(), CRichStream::Idle);

    QTextEdit target;
    ASSERT_TRUE(stream.Load(target, block, SF_RTF));
    EXPECT_EQ(target.toPlainText(), QStringLiteral("Sample A1 \u5149"));
    QTextCursor cursor(target.document());
    // In "Sample A1" the A is at index 7. charFormat describes the character before the cursor, so
    // position 8 reads the A, which was bold in the source.
    cursor.setPosition(8);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
}

TEST(RichStream, PlainTextAndSelections)
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("first line\nsecond"));
    CRichStream stream;
    // The text is 10 + 1 + 6 = 17 bytes with its line feed, and Save adds one zero byte, giving
    // 18.
    EXPECT_EQ(stream.Save(edit, SF_TEXT), QByteArray("first line\nsecond", 17) + '\0');

    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    EXPECT_EQ(stream.Save(edit, SF_TEXT | SFF_SELECTION), QByteArray("first", 5) + '\0');
    // The length 13 is given so that the bytes after the zero reach Load: 5 + 1 + 7. Reading stops
    // at the zero, and only the selected "first" is replaced.
    ASSERT_TRUE(stream.Load(edit, QByteArray("FIRST\0ignored", 13), SF_TEXT | SFF_SELECTION));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("FIRST line\nsecond"));

    // A block with no text before its zero gives false but still empties the control, unlike the
    // refused RTF block in the next test, which leaves the text alone.
    EXPECT_FALSE(stream.Load(edit, QByteArray("\0", 1), SF_TEXT));
    EXPECT_TRUE(edit.toPlainText().isEmpty());
}

TEST(RichStream, RtfBlocksAreRefusedAndTheControlKept)
{
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("kept"));
    CRichStream stream;
    EXPECT_FALSE(stream.Load(edit, QByteArray("{\\rtf1\\ansi hello}"), SF_RTF));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("kept"));
}

TEST(RichStream, SaveDuringAnotherTransferOfTheSameObjectGivesNothing)
{
    QTextEdit edit;
    CRichStream stream;
    // The start value is not null, so a null result afterwards proves both that the slot ran
    // during the load and that Save gave nothing.
    QByteArray during = "not called";
    // The signal arrives while Load is still running, so the slot re-enters the same stream
    // object. The mode check keeps it from saving at other times.
    QObject::connect(&edit, &QTextEdit::textChanged, [&] {
        if (stream.mode() == CRichStream::Loading)
            during = stream.Save(edit, SF_TEXT);
    });
    ASSERT_TRUE(stream.Load(edit, QByteArray("loaded"), SF_TEXT));
    EXPECT_TRUE(during.isNull());
    EXPECT_EQ(stream.mode(), CRichStream::Idle);
    // The refused inner save has not disturbed the outer load, and the object can be used again.
    EXPECT_EQ(stream.Save(edit, SF_TEXT), QByteArray("loaded") + '\0');
}

// ---- CSV fields ------------------------------------------------------------------------------

TEST(ConvertToCSV, QuotesFieldsAsAskedAndWheneverTheyWouldSplitARecord)
{
    struct Case {
        const char* field;
        int quote;
        char qualifier;
        char delimiter;
        const char* expected;
    };
    // In the last row the comma forces quoting although none was asked for, the unknown qualifier
    // x is replaced by the double quote, and the inner quotes are doubled: 1,"5" becomes
    // "1,""5""".
    const Case cases[] = {
        {"say \"hi\"", 1, '"', ',', "\"say \"\"hi\"\"\""},
        {"plain", 1, '"', ',', "\"plain\""},
        {"it's", 1, '\'', ';', "'it''s'"},
        {"", 1, '"', ',', "\"\""},
        {"one \" quote", 1, '#', ',', "one \" quote"}, // no known qualifier: unchanged
        {"plain", 0, '"', ',', "plain"},               // not asked and not needed
        {"1,5", 0, '"', ',', "\"1,5\""},               // the delimiter would split the record
        {"a\tb", 0, '"', '\t', "\"a\tb\""},
        {"two\r\nlines", 0, '\'', ',', "'two\r\nlines'"},
        {"5\" cell", 0, '"', ',', "\"5\"\" cell\""}, // the qualifier inside
        {"1;5", 0, '"', ',', "1;5"},                 // another delimiter's character
        {"1,5", 1, '#', ',', "\"1,5\""},             // unknown qualifier: the double quote
        {"1,\"5\"", 0, 'x', ',', "\"1,\"\"5\"\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        QString field = QString::fromLatin1(c.field);
        // The field is changed in place, so every row starts from a fresh copy.
        ConvertToCSV(field, c.quote, c.qualifier, c.delimiter);
        EXPECT_EQ(field, QString::fromLatin1(c.expected));
    }
}

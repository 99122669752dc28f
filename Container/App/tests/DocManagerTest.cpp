// The container's document manager over templates whose answers a test sets: which template takes
// a file, what an open file, a refused window or a cancelled save prompt do, New and close-all.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/App/DocManager.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>

#include <gmock/gmock.h>

using namespace Container;
using TevUI::CDocTemplate;
using TevUI::CDocument;
using TevUI::CMDIChildWnd;

namespace DocManagerTesting {

// One list serves all documents and templates, so entries from different objects keep their true
// order. It is static and outlives a test, which is why the fixture clears it.
QStringList& journal()
{
    static QStringList j;
    return j;
}

// A document whose load and save prompt succeed or fail as the test sets. No file content is read.
class ScriptedDocument : public CDocument {
public:
    explicit ScriptedDocument(QString name) : m_name(std::move(name)) {}
    bool OnOpenDocument(const QString& path) override
    {
        journal() << QStringLiteral("%1.Open %2").arg(m_name, QFileInfo(path).fileName());
        // Only a failing load renames the document, and it does so before returning false. The
        // word "file" stands for the path being opened; other text becomes the path name as it is.
        if (!loads && !failedName.isEmpty())
            SetPathName(failedName == QStringLiteral("file") ? path : failedName);
        return loads;
    }
    bool OnNewDocument() override
    {
        journal() << QStringLiteral("%1.New").arg(m_name);
        return CDocument::OnNewDocument();
    }
    // Not journalled: a refused prompt shows only in the missing Open or New entry that would have
    // followed.
    bool SaveModified() override { return saves; }
    bool loads = true;
    bool saves = true;
    // The name a load that fails leaves (empty: the document's own): the file's or "Untitled".
    QString failedName;

private:
    QString m_name;
};

// The name fills both lines of the template string, so "B" gives "B window" and "B doc". The
// second line is what the journal and an untitled document's title show.
class ScriptedTemplate : public CDocTemplate {
public:
    explicit ScriptedTemplate(const QString& name)
        : CDocTemplate(QStringLiteral("%1 window\n%1 doc").arg(name), [name] { return new ScriptedDocument(name); },
                       [] { return new CMDIChildWnd; },
                       [](CDocument*, CMDIChildWnd*) { return new QWidget; })
    {
    }
    // The path plays no part in the answer. A match is handed back only with yesAlreadyOpen; for
    // other answers it is set to null, so no stale pointer reaches the caller.
    Confidence MatchDocType(const QString&, CDocument*& match) const override
    {
        journal() << QStringLiteral("ask %1").arg(docString(docName));
        match = answer == yesAlreadyOpen ? firstDocument() : nullptr;
        return answer;
    }
    // The cast holds because the template's factory makes nothing but ScriptedDocument.
    ScriptedDocument* doc() const { return static_cast<ScriptedDocument*>(firstDocument()); }
    CMDIChildWnd* frame() const { return firstFrameOf(firstDocument()); }
    Confidence answer = noAttempt;
};

class FakeHost : public DocManagerHost {
public:
    QString productName() const override { return QStringLiteral("Orvexa"); }
    // With refused left null, every real frame may be shown.
    bool mayShowWindow(CMDIChildWnd* frame) const override { return frame != refused; }
    void addRecentFile(const QString& path) override { recent << path; }
    void releaseAll() override { ++released; }
    CMDIChildWnd* refused = nullptr;
    QStringList recent;
    int released = 0;
};

// Three templates A, B and C, each with one document and a hidden window, stand ready before each
// test. The members are declared so that app and host exist before docs is built on them.
class DocManagerTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        journal().clear();
        app.setMainWindow(&main);
        for (const char* name : {"A", "B", "C"}) {
            auto* t = new ScriptedTemplate(QString::fromLatin1(name));
            app.AddDocTemplate(t);
            ASSERT_NE(t->OpenDocumentFile(QString(), false), nullptr);
            t->frame()->ActivateFrame(TevUI::SW_HIDE);
            // A path unlike the test file's lets a test tell a kept name from a replaced one.
            t->doc()->SetPathName(QStringLiteral("/data/%1-before.dat").arg(QString::fromLatin1(name)));
            templates.push_back(t);
        }
        main.show();
        file = env().root() + QStringLiteral("/sample.dat");
        // The file must exist, since a missing one is turned away before any template is asked.
        // Empty is enough.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Drops what creating the three documents journalled, so that a test sees only its own
        // entries.
        journal().clear();
    }
    void TearDown() override
    {
        // The templates go while the main window and the application still live; the vector's
        // plain pointers free nothing.
        app.DeleteDocTemplates();
        TempEnvTest::TearDown();
    }
    ScriptedTemplate* t(int i) const { return templates[size_t(i)]; }
    void answers(CDocTemplate::Confidence a, CDocTemplate::Confidence b, CDocTemplate::Confidence c)
    {
        t(0)->answer = a;
        t(1)->answer = b;
        t(2)->answer = c;
    }
    // Keeps the load entries alone: "ask B doc" and "B.New" do not contain ".Open ".
    QStringList loads() const { return journal().filter(QStringLiteral(".Open ")); }

    TevUtil::ScopedRecordingMessages messages;
    TevUI::CWinApp app;
    TevUI::CMDIFrameWnd main;
    FakeHost host;
    TEVDocManager docs{app, host};
    std::vector<ScriptedTemplate*> templates;
    QString file;
};

TEST_F(DocManagerTest, TheBestTemplateTakesTheFileTheActiveModuleFirst)
{
    using C = CDocTemplate::Confidence;
    struct Case {
        C a, b, c;
        int active; // -1: no active module window
        int chosen; // -1: none (30008)
        const char* firstAsked;
    } cases[] = {
        {C::yesAttemptNative, C::yesAttemptNative, C::noAttempt, 1, 1, "B"},
        {C::yesAttemptNative, C::yesAttemptNative, C::noAttempt, -1, 0, "A"},
        // A lower confidence cannot take the file from the active module.
        {C::maybeAttemptNative, C::yesAttemptNative, C::noAttempt, 1, 1, "B"},
        {C::yesAttemptNative, C::maybeAttemptNative, C::noAttempt, 1, 0, "B"},
        // "Yes, but foreign" is never chosen, not even from the active module.
        {C::yesAttemptForeign, C::noAttempt, C::noAttempt, 0, -1, "A"},
        {C::yesAttemptForeign, C::maybeAttemptForeign, C::noAttempt, 0, 1, "A"},
        {C::noAttempt, C::noAttempt, C::noAttempt, -1, -1, "A"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&k - cases));
        journal().clear();
        messages.clear();
        answers(k.a, k.b, k.c);
        // The case before may have left a window active; hiding all three first makes -1 truly
        // mean no active module.
        for (int i = 0; i < 3; ++i)
            t(i)->frame()->ActivateFrame(TevUI::SW_HIDE);
        if (k.active >= 0)
            t(k.active)->frame()->ActivateFrame(TevUI::SW_SHOW);
        CDocument* doc = docs.OpenDocumentFile(file);
        // The walk starts at the active template, otherwise at the first one added: active 1 gives
        // "ask B doc", -1 gives "ask A doc". Being asked first settles ties only; in the fourth
        // case B is asked first, yet A wins with the higher confidence.
        EXPECT_EQ(journal().value(0), QStringLiteral("ask %1 doc").arg(QString::fromLatin1(k.firstAsked)));
        if (k.chosen < 0) {
            EXPECT_EQ(doc, nullptr);
            EXPECT_EQ(messages.ids(), QList<UINT>{30008});
            EXPECT_EQ(messages.messages().value(0).text,
                      QStringLiteral("The selected file is not of a format recognized by Orvexa."));
            EXPECT_TRUE(loads().isEmpty());
            continue;
        }
        EXPECT_EQ(doc, t(k.chosen)->doc());
        // The index becomes the template's letter: chosen 1 gives "B.Open sample.dat". The exact
        // list also proves that no other template tried to load.
        EXPECT_EQ(loads(), QStringList{QStringLiteral("%1.Open sample.dat").arg(QChar('A' + k.chosen))});
        EXPECT_EQ(doc->GetPathName(), QFileInfo(file).absoluteFilePath());
        EXPECT_EQ(main.MDIGetActive(), t(k.chosen)->frame());
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST_F(DocManagerTest, WhatStopsAnOpenAndWhatItLeavesBehind)
{
    // A missing file: 30006, nobody asked.
    EXPECT_EQ(docs.OpenDocumentFile(env().root() + QStringLiteral("/missing.dat")), nullptr);
    EXPECT_EQ(messages.ids(), QList<UINT>{30006});
    EXPECT_TRUE(journal().isEmpty());
    // Cleared here, so the empty check at the end covers every later step.
    messages.clear();

    // A file already open only activates its module's window; the walk stops there.
    answers(CDocTemplate::noAttempt, CDocTemplate::yesAlreadyOpen, CDocTemplate::yesAttemptNative);
    EXPECT_EQ(docs.OpenDocumentFile(file), t(1)->doc());
    EXPECT_EQ(main.MDIGetActive(), t(1)->frame());
    // C would have accepted the file but is not asked, and no Open entry means the document was
    // not loaded again.
    EXPECT_THAT(journal(), testing::ElementsAre("ask A doc", "ask B doc"));

    // The report generator's window without the user's right: nothing, open or not.
    host.refused = t(1)->frame();
    // B still answers yesAlreadyOpen here; the next call repeats the refusal for a file that would
    // have to be loaded.
    EXPECT_EQ(docs.OpenDocumentFile(file), nullptr);
    answers(CDocTemplate::noAttempt, CDocTemplate::yesAttemptNative, CDocTemplate::noAttempt);
    EXPECT_EQ(docs.OpenDocumentFile(file), nullptr);
    EXPECT_TRUE(loads().isEmpty());
    host.refused = nullptr;

    // A cancelled save prompt leaves the document as it was.
    t(1)->doc()->saves = false;
    // Cancelling still returns the document, whereas a failed load returns null.
    EXPECT_EQ(docs.OpenDocumentFile(file), t(1)->doc());
    EXPECT_EQ(t(1)->doc()->GetPathName(), QStringLiteral("/data/B-before.dat"));
    EXPECT_TRUE(loads().isEmpty());
    t(1)->doc()->saves = true;

    // A failed load keeps the previous path and title, and no recent entry.
    t(1)->doc()->loads = false;
    EXPECT_EQ(docs.OpenDocumentFile(file), nullptr);
    // The journal is not cleared within this test, so a single entry also shows that no earlier
    // step loaded anything.
    EXPECT_EQ(loads(), QStringList{QStringLiteral("B.Open sample.dat")});
    EXPECT_EQ(t(1)->doc()->GetPathName(), QStringLiteral("/data/B-before.dat"));
    EXPECT_EQ(t(1)->doc()->GetTitle(), QStringLiteral("B-before.dat"));
    EXPECT_TRUE(host.recent.isEmpty());

    // A load that fails named after the file: the previous name comes back. One that made the
    // document untitled (its content no longer the previous file's): untitled it stays.
    t(1)->doc()->failedName = QStringLiteral("file");
    // The document has already taken the new path when its load fails, so the manager itself must
    // put the old one back.
    EXPECT_EQ(docs.OpenDocumentFile(file), nullptr);
    EXPECT_EQ(t(1)->doc()->GetPathName(), QStringLiteral("/data/B-before.dat"));
    EXPECT_EQ(t(1)->doc()->GetTitle(), QStringLiteral("B-before.dat"));
    t(1)->doc()->failedName = QStringLiteral("Untitled");
    EXPECT_EQ(docs.OpenDocumentFile(file), nullptr);
    EXPECT_EQ(t(1)->doc()->GetPathName(), QStringLiteral("Untitled"));
    EXPECT_EQ(t(1)->doc()->GetTitle(), QStringLiteral("Untitled"));
    EXPECT_TRUE(host.recent.isEmpty());
    t(1)->doc()->failedName.clear();
    // Undoes the untitled state before the load that succeeds.
    t(1)->doc()->SetPathName(QStringLiteral("/data/B-before.dat"));

    t(1)->doc()->loads = true;
    EXPECT_EQ(docs.OpenDocumentFile(file), t(1)->doc());
    // One entry after all these attempts: activating an open file, a refusal, a cancelled prompt
    // and failed loads add none.
    EXPECT_EQ(host.recent, QStringList{QFileInfo(file).absoluteFilePath()});
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(DocManagerTest, PathsLoseTheirQuotesAndLinksTheirIndirection)
{
    const QString link = env().root() + QStringLiteral("/shortcut.dat");
    ASSERT_TRUE(QFile::link(file, link));
    const QString cwd = QDir::currentPath();
    // The closing quote ends the path, so a tail after it is dropped. A relative name is completed
    // from the current folder even though no such file exists.
    struct Case {
        QString name, expected;
    } cases[] = {
        {file, file},
        {QLatin1Char('"') + file + QLatin1Char('"'), file},
        {QLatin1Char('"') + file + QStringLiteral("\" tail"), file},
        {link, file},
        {QStringLiteral("rel/x.dat"), cwd + QStringLiteral("/rel/x.dat")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TEVDocManager::resolvePath(c.name), c.expected) << c.name.toStdString();

    answers(CDocTemplate::noAttempt, CDocTemplate::yesAttemptNative, CDocTemplate::noAttempt);
    // The document takes the path of the link's target, not of the link.
    ASSERT_EQ(docs.OpenDocumentFile(link), t(1)->doc());
    EXPECT_EQ(t(1)->doc()->GetPathName(), file);
}

TEST_F(DocManagerTest, NewEmptiesTheActiveDocumentInPlaceAndCloseAllReleases)
{
    // All windows are hidden after SetUp, so there is no active document and New does nothing.
    docs.OnFileNew();
    EXPECT_TRUE(journal().isEmpty());

    t(2)->frame()->ActivateFrame(TevUI::SW_SHOW);
    t(2)->doc()->saves = false;
    docs.OnFileNew();
    // The save prompt comes before the document is emptied, so cancelling it leaves no New entry
    // and keeps the path.
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(t(2)->doc()->GetPathName(), QStringLiteral("/data/C-before.dat"));

    t(2)->doc()->saves = true;
    docs.OnFileNew();
    EXPECT_EQ(journal(), QStringList{QStringLiteral("C.New")});
    EXPECT_EQ(t(2)->doc()->GetTitle(), QStringLiteral("C doc"));
    EXPECT_TRUE(t(2)->doc()->GetPathName().isEmpty());
    // Still three documents: New reused the active one instead of adding a fourth.
    EXPECT_EQ(app.documents().size(), 3);

    docs.CloseAllDocuments(true);
    EXPECT_TRUE(app.documents().isEmpty());
    // The host is told to release once for the whole close, not once per document.
    EXPECT_EQ(host.released, 1);
}

} // namespace DocManagerTesting

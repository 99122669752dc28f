// The document/view layer: template strings and matching, opening documents into child frames of
// the main frame, and the activation that a hidden frame hands on.
#include "Common/TevUI/DocView.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace TevUI;

namespace {

// Its refusal drives the failed-open path: the template builds this document, asks it to start,
// and has to give up when false comes back.
class Failing : public CDocument {
public:
    bool OnNewDocument() override { return false; }
};

class DocViewTest : public ::testing::Test {
protected:
    // The strings are newline-separated fields, and the three callbacks make the document, the
    // child frame and the view. The document callback captures the flag by value because the
    // template calls it later, long after this method has returned.
    CDocTemplate* addTemplate(const QString& strings, bool failing = false)
    {
        auto* t = new CDocTemplate(
            strings, [failing]() -> CDocument* { return failing ? new Failing : new CDocument; },
            [] { return new CMDIChildWnd; },
            [](CDocument*, CMDIChildWnd*) { return new QLabel(QStringLiteral("view")); });
        app.AddDocTemplate(t);
        return t;
    }
    void SetUp() override
    {
        app.setMainWindow(&frame);
        frame.show();
    }

    // Members are destroyed in reverse order, so the main frame goes first, while the application
    // object it is registered with still exists.
    CWinApp app;
    CMDIFrameWnd frame;
};

TEST_F(DocViewTest, TemplateStringsAndMatching)
{
    // Five fields, of which the first is the window title and the last, .spc, the extension. None
    // is left for regFileTypeName, so that lookup fails.
    CDocTemplate* t = addTemplate(QStringLiteral("Spectrum\nSpectrum\nSpec\nSpectrum files (*.spc)\n.spc"));
    QString text;
    EXPECT_TRUE(t->GetDocString(text, CDocTemplate::windowTitle));
    EXPECT_EQ(text, QStringLiteral("Spectrum"));
    EXPECT_FALSE(t->GetDocString(text, CDocTemplate::regFileTypeName));
    // The text still held "Spectrum" from the call before, so this shows that a failed lookup
    // empties it.
    EXPECT_TRUE(text.isEmpty());

    QTemporaryDir dir;
    // The upper-case extension shows that matching against .spc ignores case. The file is never
    // created: the name alone decides.
    const QString path = dir.filePath(QStringLiteral("a.SPC"));
    CDocument* match = nullptr;
    EXPECT_EQ(t->MatchDocType(path, match), CDocTemplate::yesAttemptNative);
    EXPECT_EQ(t->MatchDocType(dir.filePath(QStringLiteral("a.txt")), match), CDocTemplate::yesAttemptForeign);
    // An empty name starts a new document. SetPathName then ties it to the path, and from there on
    // the already-open answer wins over the match by extension.
    CDocument* doc = t->OpenDocumentFile(QString());
    ASSERT_NE(doc, nullptr);
    doc->SetPathName(path);
    EXPECT_EQ(t->MatchDocType(path, match), CDocTemplate::yesAlreadyOpen);
    EXPECT_EQ(match, doc);
    // Opening the same file again activates the document that holds it.
    EXPECT_EQ(app.OpenDocumentFile(path), doc);
    EXPECT_EQ(t->documents().size(), 1);
}

TEST_F(DocViewTest, ADocumentThatDoesNotStartLeavesNothingBehind)
{
    CDocTemplate* t = addTemplate(QStringLiteral("Kinetics\nKinetics"), true);
    EXPECT_EQ(t->OpenDocumentFile(QString()), nullptr);
    EXPECT_TRUE(t->documents().isEmpty());
    EXPECT_TRUE(frame.childFrames().isEmpty());
}

TEST_F(DocViewTest, HidingTheActiveFrameActivatesThePreviousOneAndTheMenuFollows)
{
    // The two bars differ in their first entry, so reading that entry from the main frame tells
    // which one is in place.
    auto* menu = new QMenuBar;
    menu->addMenu(QStringLiteral("&Module"));
    auto* own = new QMenuBar;
    own->addMenu(QStringLiteral("&File"));
    frame.setDefaultMenu(own);
    auto* t = new CDocTemplate(
        QStringLiteral("Module\nModule"), [] { return new CDocument; }, [] { return new CMDIChildWnd; },
        [](CDocument*, CMDIChildWnd*) { return new QLabel; }, menu);
    app.AddDocTemplate(t);
    CDocument* first = t->OpenDocumentFile(QString());
    CDocument* second = t->OpenDocumentFile(QString());
    ASSERT_TRUE(first && second);
    // A document knows its view, and the view's parent is the child frame. A parent of another
    // type would give null.
    auto frameOf = [](CDocument* d) { return qobject_cast<CMDIChildWnd*>(d->GetFirstView()->parentWidget()); };
    EXPECT_EQ(frame.MDIGetActive(), frameOf(second));
    EXPECT_EQ(frame.menuBar()->actions().first()->text(), QStringLiteral("&Module"));
    frame.SetTitle(QStringLiteral("Orvexa"));
    // The active child's title follows the main title. The second document of this template is
    // called Module2.
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Orvexa - Module2"));

    frameOf(second)->ActivateFrame(SW_HIDE);
    EXPECT_EQ(frame.MDIGetActive(), frameOf(first));
    frameOf(first)->ActivateFrame(SW_HIDE);
    // With both frames hidden no child is left to activate, so the default menu returns and the
    // title loses its suffix.
    EXPECT_EQ(frame.MDIGetActive(), nullptr);
    EXPECT_EQ(frame.menuBar()->actions().first()->text(), QStringLiteral("&File"));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Orvexa"));

    // Closing a plain frame closes its document.
    frameOf(first)->ActivateFrame(SW_SHOW);
    frameOf(first)->close();
    EXPECT_EQ(t->documents(), QList<CDocument*>{second});
}

// A focused control of the active child that goes (its pane rebuilt) leaves the keys with the
// child's next control, not with nothing: the child stays the active one its commands reach.
TEST_F(DocViewTest, TheKeysGoBackToTheChildWhenItsFocusedControlGoes)
{
    // QPointer turns null when its widget is deleted, so neither pointer dangles once the controls
    // go.
    QPointer<QLineEdit> gone;
    QPointer<QLineEdit> stays;
    auto* t = new CDocTemplate(
        QStringLiteral("Module\nModule"), [] { return new CDocument; }, [] { return new CMDIChildWnd; },
        [&](CDocument*, CMDIChildWnd*) {
            auto* view = new QWidget;
            auto* layout = new QVBoxLayout(view);
            layout->addWidget(gone = new QLineEdit);
            layout->addWidget(stays = new QLineEdit);
            return view;
        });
    app.AddDocTemplate(t);
    ASSERT_TRUE(t->OpenDocumentFile(QString()));
    CMDIChildWnd* child = frame.MDIGetActive();
    ASSERT_TRUE(child);
    // A widget has keyboard focus only while its window is active, so the test waits for that
    // before it sets the focus.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    gone->setFocus();
    ASSERT_TRUE(gone->hasFocus());
    delete gone;
    // The focus may come back only after events have been processed, hence the wait instead of a
    // direct check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stays && stays->hasFocus(); }));
    EXPECT_EQ(frame.MDIGetActive(), child);
}

// Ctrl+F4 belongs to the main frame's Window > Close: with the focus inside a child frame it
// closes once, and no second owner (the frame's own system menu) makes it act for neither.
TEST_F(DocViewTest, CtrlF4InsideAChildFrameReachesWindowClose)
{
    auto* own = new QMenuBar;
    QAction* close = own->addMenu(QStringLiteral("&Window"))->addAction(QStringLiteral("C&lose"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    // Counts triggers: 1 is right, 2 would mean a doubled close, and 0 a shortcut claimed by two
    // owners, which Qt reports as ambiguous instead of triggering.
    int closes = 0;
    QObject::connect(close, &QAction::triggered, [&] { ++closes; });
    frame.setDefaultMenu(own);
    auto* t = new CDocTemplate(
        QStringLiteral("Module\nModule"), [] { return new CDocument; }, [] { return new CMDIChildWnd; },
        [](CDocument*, CMDIChildWnd*) { return new QLineEdit; });
    app.AddDocTemplate(t);
    CDocument* doc = t->OpenDocumentFile(QString());
    ASSERT_TRUE(doc);
    auto* edit = qobject_cast<QLineEdit*>(doc->GetFirstView());
    ASSERT_TRUE(edit);
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    // A message handler is a plain function pointer, so its lambda cannot capture and needs a
    // static list. Clearing it keeps a repeated run from seeing old texts.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    QTest::keyClick(edit, Qt::Key_F4, Qt::ControlModifier);
    // Restored before the checks, so only messages caused by the key press are collected.
    qInstallMessageHandler(previous);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(warnings.filter(QStringLiteral("Ambiguous")).isEmpty()) << warnings.join(u'\n').toStdString();
}

} // namespace

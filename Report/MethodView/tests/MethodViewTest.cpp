/*
 * Exercises the method text control through its public calls: filling it from tables, a dispatch
 * call or a registered property sheet, looking lines up by label, saving, the context menu with
 * its rights, and drawing. Most tests build a fresh host, add paragraphs and then read the stored
 * pages, where labels carry a colon that the caller did not give. The modified flag is cleared
 * just before a call whose effect on it is checked. The layout and menu tests go on to the text
 * view and its document, which show the same pages.
 */
#include "MethodViewHost.h"

#include "Testing/Wait.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace MethodView;
using namespace MethodViewTests;
using Rows = QList<QPair<QString, QString>>;

TEST(MethodView, AddParagraphStoresRowsAsTheyShow)
{
    ViewHost host;
    std::vector<DISPID> announced;
    // Connected before the paragraph is added, because the test expects exactly one announcement
    // for it.
    QObject::connect(host.control, &TevOcx::CTevOleControl::BoundPropertyChanged,
                     [&](DISPID id) { announced.push_back(id); });
    // The five rows become four lines: the repeated label A is blanked, the row with only a value
    // stays as a continuation, the wholly empty row is dropped, and the second line of a value
    // gets a tab after its line break.
    Platform::Com::Variant t = table({{"A", "1"}, {"A", "2"}, {"", "3"}, {"", ""}, {"B", "x\r\ny"}});
    ASSERT_TRUE(host->AddParagraph("P", t));
    EXPECT_EQ(announced, std::vector<DISPID>{DISPID_BOUNDNOTIFYER}) << "a page change is announced";
    const CPPGObj& page = *host->pages()[0];
    EXPECT_EQ(page.labels, QStringList({"A:", "", "", "B:"}));
    EXPECT_EQ(page.values, QStringList({"1", "2", "3", "x\r\n\ty"}));
    EXPECT_EQ(MethodText::readTable(t).size(), 5) << "the caller's table stays intact";

    // Two tables that must be refused: one with a single dimension, and one with the right 1 x 2
    // shape but numbers instead of strings. Neither may leave a page behind, so the count stays at
    // 1.
    Platform::Com::Variant oneDim;
    Platform::Com::PutBstrVector(&oneDim, {"a", "b"});
    EXPECT_FALSE(host->AddParagraph("Q", oneDim));
    Platform::Com::Variant longs;
    longs.vt = VT_ARRAY | VT_I4;
    const SAFEARRAYBOUND bounds[2] = {{1, 0}, {2, 0}};
    longs.parray = SafeArrayCreate(VT_I4, 2, bounds);
    EXPECT_FALSE(host->AddParagraph("Q", longs));
    EXPECT_EQ(host->pages().size(), 1u);
}

TEST(MethodView, DispatchTakesTheTableByValueOrByReference)
{
    ViewHost host;
    Platform::Com::Variant t = table({{"A", "1"}});
    for (bool byRef : {false, true}) {
        Platform::Com::Variant args[2];
        // Dispatch arguments are passed last first, so the title, the first parameter, sits in
        // args[1] and the table in args[0].
        args[1] = Platform::Com::Variant::fromString(byRef ? "ref" : "value");
        if (byRef) {
            // Only a pointer to t is passed here, so t has to outlive the call; the other branch
            // gives args[0] a copy of its own.
            args[0].vt = VT_BYREF | VT_VARIANT;
            args[0].pvarVal = &t;
        } else {
            VariantCopy(&args[0], &t);
        }
        DISPPARAMS p{args, nullptr, 2, 0};
        Platform::Com::Variant result;
        ASSERT_EQ(host.ref->Invoke(DISPID_ADDPARAGRAPH, DISPATCH_METHOD, &p, &result), S_OK);
        EXPECT_EQ(result.lVal, 1);
    }
    EXPECT_EQ(titles(host.control), QStringList({"value", "ref"}));
    DISPPARAMS none;
    EXPECT_EQ(host.ref->Invoke(DISPID_ADDPARAGRAPH, DISPATCH_METHOD, &none, nullptr), DISP_E_BADPARAMCOUNT);
}

TEST(MethodView, LookupsByLabel)
{
    struct Case {
        const char* what;
        std::function<BOOL(CMethodViewCtrl*)> call;
        BOOL result;
        QStringList page0, page1; // labels=values after the call
    };
    // Expected lines are written as the stored label, "=" and the value. A label matches with or
    // without its colon: both "Wavelength" and "Mode:" find their line. Only the first hit is
    // changed, which is why the second page keeps "Wavelength:=2" throughout.
    const Case cases[] = {
        {"remove with the colon tried",
         [](auto* c) { return c->RemoveItem("Wavelength"); },
         TRUE,
         {"Mode:=Abs"},
         {"Wavelength:=2"}},
        {"remove ignores case",
         [](auto* c) { return c->RemoveItem("wavelength"); },
         TRUE,
         {"Mode:=Abs"},
         {"Wavelength:=2"}},
        {"hidden pages are searched",
         [](auto* c) { return c->RemoveItem("Hidden"); },
         TRUE,
         {"Wavelength:=1", "Mode:=Abs"},
         {"Wavelength:=2"}},
        {"replace the first only",
         [](auto* c) { return c->SearchAndReplace("Wavelength", "9"); },
         TRUE,
         {"Wavelength:=9", "Mode:=Abs"},
         {"Wavelength:=2"}},
        {"replace with empty",
         [](auto* c) { return c->SearchAndReplace("Mode:", nullptr); },
         TRUE,
         {"Wavelength:=1", "Mode:="},
         {"Wavelength:=2"}},
        {"no match",
         [](auto* c) { return c->RemoveItem("Absent"); },
         FALSE,
         {"Wavelength:=1", "Mode:=Abs"},
         {"Wavelength:=2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host for each case, since a successful call changes the pages the next case would
        // start from.
        ViewHost host;
        add(host.control, "First", {{"Wavelength", "1"}, {"Mode", "Abs"}});
        add(host.control, "Second", {{"Wavelength", "2"}});
        add(host.control, "Hidden", {{"Hidden", "h"}});
        // Page 2 is not compared below; for the hidden page the result TRUE and the modified flag
        // are the evidence that its line was found.
        host->setPageVisible(host->pages()[2].get(), false);
        host->SetModifiedFlag(false);
        EXPECT_EQ(c.call(host.control), c.result);
        // A lookup that finds nothing must leave the control unmodified.
        EXPECT_EQ(host->IsModified(), c.result == TRUE);
        for (int i = 0; i < 2; ++i) {
            QStringList lines;
            const CPPGObj& p = *host->pages()[size_t(i)];
            for (int l = 0; l < p.lineCount(); ++l)
                lines << p.labels[l] + "=" + p.values[l];
            EXPECT_EQ(lines, i == 0 ? c.page0 : c.page1);
        }
    }
    ViewHost host;
    add(host.control, "Alpha", {{"a", "1"}});
    // The title is matched without regard to case, and the second call fails because the page is
    // already gone.
    EXPECT_TRUE(host->RemoveParagraph("ALPHA"));
    EXPECT_FALSE(host->RemoveParagraph("alpha"));
    EXPECT_TRUE(host->pages().empty());
}

TEST(MethodView, UpdateTextReadsTheRegisteredSheet)
{
    ViewHost host;
    EXPECT_FALSE(host->UpdateText()) << "no sheet";
    EXPECT_FALSE(host->RegisterPropertySheet(nullptr));

    ComPtr<NotAPage> notASheet(new NotAPage);
    // Any object can be registered, whatever interfaces it has; that it is no sheet shows only
    // when UpdateText fails. The control still counts as modified after that failure.
    ASSERT_TRUE(host->RegisterPropertySheet(notASheet.get()));
    host->SetModifiedFlag(false);
    EXPECT_FALSE(host->UpdateText());
    EXPECT_TRUE(host->IsModified());

    {
        ComPtr<TestSheet> sheet(new TestSheet);
        // The middle row has no label. Read from a sheet it is dropped, whereas AddParagraph keeps
        // such a row as a continuation line.
        sheet->pages.push_back(ComPtr<IUnknown>(static_cast<ITEVMethodText*>(
            new TestPage("Measure", {{"Wavelength", "500"}, {"", "dropped"}, {"Mode", "Abs"}}))));
        sheet->pages.push_back(ComPtr<IUnknown>(new NotAPage));
        ASSERT_TRUE(host->RegisterPropertySheet(sheet.get()));
    } // the sheet lives on in the control's reference
    // The failure on page 1 does not undo page 0, which was read before it: the result is FALSE,
    // yet "Measure" is in the control.
    EXPECT_FALSE(host->UpdateText()) << "page 1 is no method page";
    ASSERT_EQ(titles(host.control), QStringList{"Measure"});
    EXPECT_EQ(host->pages()[0]->labels, QStringList({"Wavelength:", "Mode:"}));
    EXPECT_EQ(host->pages()[0]->order, 0);
}

TEST(MethodView, SaveAsAsciiWritesBesideAndRenames)
{
    QTemporaryDir dir;
    ViewHost host;
    const QString empty = dir.filePath("empty.txt");
    // A control without pages still saves successfully and leaves a file of zero bytes.
    EXPECT_TRUE(host->SaveAsASCII(empty.toUtf8().constData()));
    EXPECT_EQ(QFile(empty).size(), 0);

    add(host.control, "Title", {{"A", "1"}, {"B", "测"}});
    add(host.control, "Hidden", {{"H", "h"}});
    host->setPageVisible(host->pages()[1].get(), false);
    const QString path = dir.filePath("text.txt");
    ASSERT_TRUE(host->SaveAsASCII(path.toUtf8().constData()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Neither the title nor the hidden page is written. Each line is a tab, the label, a tab, the
    // value and CR LF, in UTF-8.
    EXPECT_EQ(f.readAll(), QString("\tA:\t1\r\n\tB:\t测\r\n").toUtf8());
}

namespace {

// For its lifetime this thread loses the right to pass over file permissions (root's too), so a
// folder without write permission is unwritable for it.
class ScopedPermissionsApply {
public:
    ScopedPermissionsApply()
    {
        // Called directly as a system call, for the calling thread. Version 3 of the header works
        // with two data elements, hence the arrays of two.
        m_ok = ::syscall(SYS_capget, &m_header, m_saved) == 0;
        if (!m_ok)
            return;
        // A copy is reduced so that m_saved keeps the original sets for the destructor.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Only the effective bits are cleared. The permitted ones stay, and without them the
        // destructor could not raise the rights again. All three capability numbers are below 32,
        // so they lie in the first element.
        reduced[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_ok = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    // Restores only what was really reduced: m_ok is false when either the read or the change
    // failed. It must run on the thread that built the object, as capabilities belong to a thread.
    ~ScopedPermissionsApply()
    {
        if (m_ok)
            ::syscall(SYS_capset, &m_header, m_saved);
    }

private:
    // A process id of 0 means the calling thread.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_ok = false;
};

} // namespace

TEST(MethodView, SaveAsAsciiIntoAnUnwritableFolderKeepsTheOldFile)
{
    QTemporaryDir dir;
    ViewHost host;
    add(host.control, "Title", {{"Label", "a value longer than the old file"}});
    const QString old = dir.filePath("old.txt");
    QFile o(old);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("keep");
    o.close();
    // Collects the messages raised while it lives, so the failed save can be checked for a single
    // message that names the file.
    TevUtil::ScopedRecordingMessages messages;
    {
        ScopedPermissionsApply apply;
        // Read and execute without write: the folder can still be listed and entered, but no file
        // can be created or renamed in it.
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        EXPECT_FALSE(host->SaveAsASCII(old.toUtf8().constData()));
        // Write permission comes back before the checks, so that the temporary folder can be
        // removed at the end even if one of them fails.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.contains(old));
    // The old file itself is still writable, so writing straight into it would have destroyed
    // "keep" in spite of the locked folder.
    EXPECT_EQ(Testing::fileBytes(old), QByteArray("keep"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.txt"}) << "no temporary file left";
}

TEST(MethodView, MenuAndRights)
{
    struct Case {
        bool secure, tokenEnabled, selection, standard; // standard: the host allows print and properties
        bool copy, print, selectAll;
    };
    // Copy needs a selection, and the rights count only while security is on: the second row from
    // the end, secure with its tokens off, loses all three commands. The last row turns the host's
    // standard commands off, so print goes although nothing is secured.
    const Case cases[] = {
        {false, false, false, true, false, true, true}, {false, false, true, true, true, true, true},
        {true, true, true, true, true, true, true},     {true, true, false, true, false, true, true},
        {true, false, true, true, false, false, false}, {false, false, true, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("secure %1 token %2 selection %3 standard %4")
                         .arg(c.secure)
                         .arg(c.tokenEnabled)
                         .arg(c.selection)
                         .arg(c.standard)
                         .toStdString());
        ViewHost host;
        add(host.control, "P", {{"A", "1"}});
        ComPtr<Testing::StandardCommandsProvider> provider(new Testing::StandardCommandsProvider(c.standard));
        ASSERT_EQ(host->RegisterContextMenu(provider.get()), S_OK);
        host->secure = c.secure;
        // The tokens are switched off after this call, so the disabled set is the last one the
        // control is given.
        host->ReInitRights();
        if (!c.tokenEnabled) {
            SECURITY_TOKEN* tokens = nullptr;
            int count = 0;
            // The array belongs to the caller, who frees it with CoTaskMemFree once SetRights has
            // read it.
            host->GetRights(tokens, count);
            for (int i = 0; i < count; ++i)
                tokens[i].bEnabled = FALSE;
            host->SetRights(tokens, count);
            CoTaskMemFree(tokens);
        }
        if (c.selection)
            host->SelectAll();
        QMenu menu;
        ASSERT_TRUE(host->GetContextMenu(menu, QPoint(1, 1)));
        QMap<QString, bool> enabled;
        for (QAction* a : menu.actions())
            if (!a->isSeparator())
                enabled[a->text()] = a->isEnabled();
        // Without the standard commands only copy and select all remain. value() gives false for a
        // missing entry, so the print check below holds for an absent command as well as a
        // disabled one.
        EXPECT_EQ(enabled.keys().size(), c.standard ? 4 : 2) << "no test commands";
        EXPECT_EQ(enabled.value("复制(&C)"), c.copy);
        EXPECT_EQ(enabled.value("打印(&P)"), c.print);
        EXPECT_EQ(enabled.value("全选(&S)"), c.selectAll);
        EXPECT_EQ(enabled.contains("属性(&R)"), c.standard);
        EXPECT_EQ(enabled.value("属性(&R)"), c.standard);
        // The provider is declared after the host and so is released first; it is taken out of the
        // control before that.
        host->RevokeContextMenu(provider.get());
    }
    ViewHost host;
    add(host.control, "P", {{"A", "1"}});
    QString caption;
    IUnknown* sender = nullptr;
    int prints = 0;
    QObject::connect(host.control, &CMethodViewCtrl::Properties, [&](IUnknown* c, const QString& t) {
        sender = c;
        caption = t;
    });
    QObject::connect(host.control, &CMethodTextCtrl::Print, [&](IDispatch*) { ++prints; });
    ComPtr<Testing::StandardCommandsProvider> provider(new Testing::StandardCommandsProvider);
    ASSERT_EQ(host->RegisterContextMenu(provider.get()), S_OK);
    host.window.show();
    // Key presses and the popup menu below need a window that is really on screen and has the
    // focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    host->textView()->setFocus();
    QTest::keyClick(host->textView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(host->textView()->textCursor().hasSelection());
    QTest::keyClick(host->textView(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(QGuiApplication::clipboard()->mimeData(), nullptr);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("A:\t1"));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasHtml());
    // The menu key opens the menu; a command's mnemonic chooses it.
    for (Qt::Key mnemonic : {Qt::Key_R, Qt::Key_P}) {
        QTest::keyClick(host->textView(), Qt::Key_Menu);
        // The opening and the closing of the menu are both waited for, because the next key goes
        // to whatever popup is active at that moment.
        ASSERT_TRUE(Testing::waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
        QTest::keyClick(QApplication::activePopupWidget(), mnemonic);
        ASSERT_TRUE(Testing::waitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    }
    EXPECT_EQ(caption, QStringLiteral("Tessarin方法"));
    // Interface pointers are compared as plain addresses, so the control has to be converted
    // through the same base, IDispatch, that the signal's sender came from.
    EXPECT_EQ(sender, static_cast<IUnknown*>(static_cast<IDispatch*>(host.control)));
    EXPECT_EQ(prints, 1);
    host->RevokeContextMenu(provider.get());
}

TEST(MethodView, TextHangsAtTheWidestLabelAndDrawsAnywhere)
{
    ViewHost host;
    // With no pages the view shows this placeholder instead of staying blank.
    EXPECT_EQ(host->textView()->toPlainText(), QStringLiteral("方法参数"));
    add(host.control, "Measurement", {{"Wavelength", "500 nm"}, {"Note", "first line\r\nsecond line"}});
    EXPECT_GT(host->tabStop(), 9.6);
    // The revision rises with each edit of the document, so an equal number after DrawTo shows
    // that drawing did not touch the text.
    const int revision = host->document()->revision();
    QImage image(400, 200, QImage::Format_RGB32);
    // The background must not count as text: qGray of magenta is (255 * 11 + 255 * 5) / 32 = 127,
    // above the limit of 100 used for dark pixels.
    image.fill(Qt::magenta);
    {
        QPainter p(&image);
        ASSERT_EQ(host->DrawTo(&p, image.rect()), S_OK);
    }
    EXPECT_EQ(host->document()->revision(), revision) << "a paint changes nothing";
    int dark = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 50);
    saveShot(image, "methodview-drawn");
    QTemporaryDir dir;
    {
        // The painter is destroyed before the writer, which completes the PDF; the file size is
        // therefore read only after this block.
        QPdfWriter pdf(dir.filePath("m.pdf"));
        QPainter p(&pdf);
        ASSERT_EQ(host->DrawTo(&p, QRect(0, 0, 4000, 2000), &pdf), S_OK);
    }
    EXPECT_GT(QFileInfo(dir.filePath("m.pdf")).size(), 1000);
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        QFile::copy(dir.filePath("m.pdf"), qEnvironmentVariable("ORVEXA_SCREENSHOTS") + "/methodview.pdf");
    host.window.show();
    saveShot(host.window.grab().toImage(), "methodview-window");
}

// Every value, of a short label or a long one, and every line a long value wraps to starts at the
// one tab stop after the widest label.
TEST(MethodView, EveryValueStartsAtTheTabOfTheWidestLabel)
{
    ViewHost host;
    add(host.control, "Measurement",
        {{"Mode", "Absorbance"},
         {"Wavelength range (nm)", "400.00 to 800.00"},
         {"Light Source Change Wavelength (nm)", "340.0"}});
    add(host.control, "Sample",
        {{"ID", "A1"}, {"Note", "a note long enough to wrap in a narrow view of the text"}});
    QTextDocument* doc = host->textView()->document();
    const double tab = host->tabStop();
    QFontMetricsF metrics(doc->defaultFont());
    ASSERT_GT(tab, metrics.horizontalAdvance(QStringLiteral("Light Source Change Wavelength (nm)")));
    // Leaves room after the tab for just the first words of the note, so the whole note has to
    // wrap.
    doc->setTextWidth(tab + metrics.horizontalAdvance(QStringLiteral("a note long enough")));
    doc->documentLayout()->documentSize(); // lays every block out
    int values = 0, wrapped = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // Blocks without a tab hold no label and value and are passed over.
        const int at = block.text().indexOf(QLatin1Char('\t'));
        if (at < 0)
            continue;
        const QTextLayout* layout = block.layout();
        const double start = layout->lineAt(0).x();
        const QTextLine valueLine = layout->lineForTextPosition(at + 1);
        // The value begins one position after the tab: in "Mode:\tAbsorbance" the tab is at 5 and
        // the value at 6. Its distance from the start of the block's first line must equal the tab
        // stop to within one unit.
        EXPECT_NEAR(valueLine.cursorToX(at + 1) - start, tab, 1.0) << block.text().toStdString();
        ++values;
        for (int i = 1; i < layout->lineCount(); ++i, ++wrapped)
            EXPECT_NEAR(layout->lineAt(i).x() - start, tab, 1.0)
                << block.text().toStdString() << " line " << i;
    }
    // Three values in the first paragraph and two in the second. These two counts keep the test
    // from passing when the loop found no tab or nothing wrapped.
    EXPECT_EQ(values, 5);
    EXPECT_GT(wrapped, 0);
    host.window.show();
    saveShot(host.window.grab().toImage(), "methodview-aligned");
}

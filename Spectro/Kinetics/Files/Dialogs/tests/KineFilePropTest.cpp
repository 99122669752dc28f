// The "File Properties" dialog over two time-course files and a Michaelis-Menten file, by keyboard:
// the tree's pictures, the tabs of each kind, the summary and event panes, Delete (one question per
// item, the tree rebuilt whenever anything went), Rename through the rename dialogs, Show/Hide and
// the single-file box.
#include "Spectro/Kinetics/Files/Dialogs/KineFileProp.h"

#include "Common/Index/IndexCtrl.h"
#include "Report/History/HistoryCtrl.h"
#include "Report/History/IHistory.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Spectro/Kinetics/Document/tests/KineticsDocTestSupport.h"
#include "Spectro/Kinetics/Files/Data/KineFile.h"
#include "Spectro/Kinetics/Files/Data/KineStorage.h"
#include "Spectro/Kinetics/Files/Dialogs/RenameDialogs.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/ReportItemWrappers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

using namespace KineticsDocTesting;
using Kinetics::CKineFileProp;

namespace FilePropTesting {

// The document as the dialog sees it: the managers, questions through the message service, a
// picture for every data set the graph knows, and what the dialog told it.
class FakeSite : public Kinetics::CKineFilePropSite {
public:
    // Only slots 0 to 3 exist; an index of -1 or 4 gives nullptr, and so does a slot that SetUp
    // leaves unfilled, such as 2 or 3.
    Kinetics::CBaseFileManager* GetFileManager(int index) override
    {
        return index >= 0 && index < 4 ? managers[index] : nullptr;
    }
    // The dialog's calls into the site are kept as text, so that a test can look for one with
    // notes.contains().
    void ClearUndoHistory() override { notes << QStringLiteral("undo cleared"); }
    // Sends the question through the message service instead of a real box. The answers a test
    // queues come back from here as the return value, and the text stays readable through texts().
    int AskDelete(const QString& text) override
    {
        TevUtil::Message message;
        message.text = text;
        // MB_DEFBUTTON2 makes No the default of the two buttons, so a bare Return would not delete
        // anything.
        message.style = MB_YESNO | MB_DEFBUTTON2 | MB_ICONINFORMATION;
        return TevUtil::messageService().show(message);
    }
    // The colour follows from the packed name alone: "run.kin?S|A" ends in "|A" and gets a red
    // picture, while B and C get blue ones. A test can tell by one pixel that the picture belongs
    // to the right data set.
    QPixmap LegendPicture(int, const QString& packedName) override
    {
        if (!withPictures)
            return {};
        QPixmap picture(19, 16);
        picture.fill(packedName.endsWith(QStringLiteral("|A")) ? Qt::red : Qt::blue);
        return picture;
    }
    // The note has the form "comment file?storage|set: text", which the rename test builds again
    // to compare.
    void SetMainTableComment(const QString& packedName, const QString& comment) override
    {
        notes << QStringLiteral("comment %1: %2").arg(packedName, comment);
    }
    void OnRenamed(int index) override { notes << QStringLiteral("renamed in %1").arg(index); }

    // Borrowed pointers to the fixture's own managers. They start as null and the site does not
    // delete them.
    Kinetics::CBaseFileManager* managers[4] = {};
    bool withPictures = true;
    QStringList notes;
};

// SetUp fills two managers and the site, but opens no dialog. A test first sets up the data it
// needs, then calls open(), finds tree items with item() and selects them with select(), so the
// dialog is driven by the same keys a user would press.
class KineFilePropTest : public KineticsDocFixture {
public: // the tables' item pickers reach the tree through the fixture
    void SetUp() override
    {
        KineticsDocFixture::SetUp();
        MethodView::CMethodViewCtrl::registerClass();
        // The class object is registered before any dialog opens, because the dialog hosts the
        // history control. The cookie must be kept, since TearDown needs it to revoke the
        // registration.
        ASSERT_EQ(TevOcx::RegisterControlClass<History::CHistoryCtrl>(History::CLSID_HistoryCtrl, &m_cookie),
                  S_OK);
        InitEnzymeData();
        // run.kin modified: S with A (shown) and B (hidden); two.kin saved: T with C.
        m_run = at(QStringLiteral("run.kin"));
        m_two = at(QStringLiteral("two.kin"));
        // The first add() for a path also creates the file. The second one for run.kin finds the
        // file and storage S there and puts B beside A.
        add(m_run, QStringLiteral("S"), QStringLiteral("A"));
        add(m_run, QStringLiteral("S"), QStringLiteral("B"));
        add(m_two, QStringLiteral("T"), QStringLiteral("C"));
        // Marked after C has been added, so that C counts as saved too. run.kin is left unmarked,
        // which is why the tests expect the modified picture for it and the plain one for two.kin.
        tmc.MarkFileSaved(m_two);
        // 0 hides the data set and 1 shows it. B is the only hidden one, which gives the tests
        // both states within one storage.
        tmc.SetShowHide(m_run, QStringLiteral("S"), QStringLiteral("B"), 0);
        tmc.SetClasses(&graphs);
        tmc.CreateOverlayGraph(nullptr, 1);
        m_mm = at(QStringLiteral("mm.enz"));
        ASSERT_TRUE(enzyme.CreateFile(m_mm, 0, 0, TRUE));
        ASSERT_TRUE(enzyme.CreateStorage(m_mm, QStringLiteral("Plate")));
        // CreateObject returns a plain CObject. release() hands its ownership through the cast to
        // the typed pointer that AddDataSet takes.
        std::unique_ptr<CObject> made(RUNTIME_CLASS(CMMDataSet)->CreateObject());
        std::unique_ptr<CKineDataBase> set(dynamic_cast<CKineDataBase*>(made.release()));
        ASSERT_TRUE(enzyme.AddDataSet(m_mm, QStringLiteral("Plate"), QStringLiteral("Velocities"), set));
        // The slot number is the index the dialog asks for: 0 is the time-course manager and 1 the
        // enzyme manager, the same number as typeButton(1).
        site.managers[0] = &tmc;
        site.managers[1] = &enzyme;
    }
    void TearDown() override
    {
        // The dialog goes first, while the site, the managers and the registered control class it
        // uses are still there. The base fixture is torn down last, mirroring SetUp.
        dialog.reset();
        CoRevokeClassObject(m_cookie);
        UnregisterLoadableClass(History::CLSID_HistoryCtrl);
        KineticsDocFixture::TearDown();
    }
    // It returns void because the ASSERT macros need that. A failed assertion leaves only this
    // helper, not the calling test.
    void add(const QString& file, const QString& storage, const QString& name)
    {
        if (!tmc.HasFileName(file)) {
            ASSERT_TRUE(tmc.CreateFile(file, 1, 0, TRUE));
        }
        // The result is not asserted, because the storage may exist already: adding B comes after
        // A has created S.
        tmc.CreateStorage(file, storage);
        std::unique_ptr<CKineDataBase> made = KineticsTest::course(name, 4, 1.0);
        ASSERT_TRUE(tmc.AddDataSet(file, storage, name, made));
    }
    // Replaces any dialog opened before. The returned reference and all item pointers taken from
    // its tree are good only until dialog.reset() or the next open().
    CKineFileProp& open(BOOL glp = FALSE)
    {
        dialog = std::make_unique<CKineFileProp>();
        // The site and the GLP flag are set before show(), so that the dialog has both when it
        // first appears.
        dialog->SetDocument(&site);
        dialog->m_bGLPMode = glp;
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    // The tree item of "file", "file?storage" or "file?storage|set".
    QTreeWidgetItem* item(const QString& file, const QString& storage = {}, const QString& set = {}) const
    {
        // Walks down by exact text and stops at the first level whose name is empty, so
        // item(m_run) is the file and item(m_run, "S") the storage. It returns nullptr when a part
        // is not found, which the delete test uses to prove that an item has gone.
        QTreeWidget* tree = dialog->tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* f = tree->topLevelItem(i);
            if (f->text(0) != file)
                continue;
            if (storage.isEmpty())
                return f;
            for (int j = 0; j < f->childCount(); ++j) {
                QTreeWidgetItem* s = f->child(j);
                if (s->text(0) != storage)
                    continue;
                if (set.isEmpty())
                    return s;
                for (int k = 0; k < s->childCount(); ++k)
                    if (s->child(k)->text(0) == set)
                        return s->child(k);
            }
        }
        return nullptr;
    }
    // Selects items by keyboard: the first by arrow keys from the top (End first, so that Home
    // always moves), the others moved to with Ctrl and added with Ctrl+Space.
    void select(std::initializer_list<QTreeWidgetItem*> items)
    {
        QTreeWidget* tree = dialog->tree();
        tree->setFocus();
        bool first = true;
        for (QTreeWidgetItem* target : items) {
            // A failed lookup with item() arrives here as nullptr and stops the selection before a
            // key is pressed.
            ASSERT_NE(target, nullptr);
            // A plain arrow key moves the selection along with the current item. With Ctrl held
            // only the current item moves, and what is selected already stays so.
            const Qt::KeyboardModifiers how = first ? Qt::NoModifier : Qt::ControlModifier;
            if (first)
                QTest::keyClick(tree, Qt::Key_End);
            QTest::keyClick(tree, Qt::Key_Home, how);
            // Down is pressed until the target is current. With run.kin, S, A, B, two.kin, T and C
            // all in view, C takes six presses from the top. The limit of 50 ends the loop if the
            // target cannot be reached, and the assertion below then fails instead of the test
            // hanging.
            for (int guard = 0; tree->currentItem() != target && guard < 50; ++guard)
                QTest::keyClick(tree, Qt::Key_Down, how);
            ASSERT_EQ(tree->currentItem(), target);
            // The first item was selected by the plain keys that reached it. Ctrl+Space toggles,
            // so pressing it there as well would deselect that item.
            if (!first)
                QTest::keyClick(tree, Qt::Key_Space, Qt::ControlModifier);
            first = false;
        }
        // The items passed must differ. Passing A twice would toggle it off again and leave 0
        // selected where 2 are expected.
        ASSERT_EQ(tree->selectedItems().size(), qsizetype(items.size()));
    }
    // Writes a picture only when the environment variable names a folder; otherwise it does
    // nothing, and no test result depends on it.
    void screenshot(const char* name)
    {
        if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
            dialog->grab().save(
                QDir(qEnvironmentVariable("ORVEXA_SCREENSHOTS")).filePath(QLatin1String(name)));
    }
    // The questions in the order they were asked since the last messages.clear(), so a comparison
    // with a full list also catches an extra or a missing question.
    QStringList texts() const
    {
        QStringList out;
        for (const TevUtil::Message& m : messages.messages())
            out << m.text;
        return out;
    }

    // Members are destroyed in reverse order, so the order here matters: the dialog goes before
    // the site, the site before the managers it points to, and tmc before the graph factory it was
    // given by address.
    KineticsTest::FakeGraphFactory graphs;
    KineticsTest::RecordingManager tmc;
    // Unlike tmc, this manager is given the enzyme file, storage and data set classes to work
    // with.
    KineticsTest::RecordingManager enzyme{RUNTIME_CLASS(CEnzFileBase), RUNTIME_CLASS(CEnzStorageBase),
                                          RUNTIME_CLASS(CMMDataSet)};
    FakeSite site;
    std::unique_ptr<CKineFileProp> dialog;
    QString m_run, m_two, m_mm;
    DWORD m_cookie = 0;
};

// Goes through one open dialog from start to end: first the pictures, then the four time-course
// tabs, then the switch to enzyme files, which changes both the tree and the tabs.
TEST_F(KineFilePropTest, TreePicturesAndTabsOfEachKind)
{
    CKineFileProp& d = open();
    using P = CKineFileProp;
    const struct {
        QTreeWidgetItem* item;
        int image;
    } pictures[] = {
        {item(m_run), P::ImageFileModified},
        {item(m_two), P::ImageFile},
        {item(m_run, QStringLiteral("S")), P::ImageStorage},
        {item(m_run, QStringLiteral("S"), QStringLiteral("A")), P::ImageLegend},
        {item(m_run, QStringLiteral("S"), QStringLiteral("B")), P::ImageHidden},
        {item(m_two, QStringLiteral("T"), QStringLiteral("C")), P::ImageLegend},
    };
    // The pointers in the table were looked up once, before the loop. That holds because nothing
    // here rebuilds the tree.
    for (const auto& p : pictures) {
        ASSERT_NE(p.item, nullptr);
        EXPECT_EQ(d.itemImage(p.item), p.image) << p.item->text(0).toStdString();
    }
    // The legend picture is the graph's for that data set.
    const QImage legend =
        item(m_run, QStringLiteral("S"), QStringLiteral("A"))->icon(0).pixmap(19, 16).toImage();
    // (9, 8) is the middle of the 19 by 16 picture, away from its edges. Red is what FakeSite
    // paints only for a name ending in "|A".
    EXPECT_EQ(legend.pixelColor(9, 8), QColor(Qt::red));
    // The first file is selected; four tabs, Method first.
    EXPECT_EQ(d.tree()->selectedItems(), QList<QTreeWidgetItem*>{item(m_run)});
    EXPECT_EQ(d.indexCtrl()->GetItemCount(), 4);
    EXPECT_EQ(d.currentTab(), CKineFileProp::TabMethod);
    EXPECT_FALSE(d.enzymeCombo()->isEnabled());

    // Each tab with data set A by keyboard: Ctrl+Tab steps through them.
    select({item(m_run, QStringLiteral("S"), QStringLiteral("A"))});
    // The rows stand in the order in which Ctrl+Tab reaches the tabs, so reordering them breaks
    // the loop below.
    const struct {
        int tab;
        QWidget* pane;
        const char* shot;
    } tabs[] = {
        {CKineFileProp::TabMethod, d.methodControl(), "kinetics-file-properties-method.png"},
        {CKineFileProp::TabHistory, d.historyControl(), "kinetics-file-properties-history.png"},
        {CKineFileProp::TabSummary, d.summaryEdit(), "kinetics-file-properties-summary.png"},
        {CKineFileProp::TabEvent, d.eventList(), "kinetics-file-properties-event.png"},
    };
    // Each round checks the current tab first and only then presses Ctrl+Tab. The fourth press
    // therefore leaves Event, and the check after the loop sees it arrive at Method.
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.tab);
        EXPECT_EQ(d.currentTab(), t.tab);
        ASSERT_NE(t.pane, nullptr);
        EXPECT_EQ(d.shownPane(), t.pane);
        screenshot(t.shot);
        QTest::keyClick(d.tree(), Qt::Key_Tab, Qt::ControlModifier);
    }
    EXPECT_EQ(d.currentTab(), CKineFileProp::TabMethod); // round the end

    // Enzyme files (Alt+E): History and Summary only, History current, the combo box on.
    // The mnemonic clicks the radio button as an animated click: wait for the click.
    QSignalSpy clicked(d.typeButton(1), &QAbstractButton::clicked);
    QTest::keyClick(&d, Qt::Key_E, Qt::AltModifier);
    // The count is looked at first because wait() only notices a signal that comes after it
    // starts. If the click had already happened, waiting alone would time out.
    ASSERT_TRUE(clicked.count() > 0 || clicked.wait());
    EXPECT_TRUE(d.typeButton(1)->isChecked());
    // The radio button's number has led to slot 1 of the site, so everything below works on the
    // enzyme manager.
    EXPECT_EQ(d.manager(), &enzyme);
    EXPECT_TRUE(d.enzymeCombo()->isEnabled());
    EXPECT_EQ(d.indexCtrl()->GetItemCount(), 2);
    EXPECT_EQ(d.currentTab(), CKineFileProp::TabHistory);
    // Looked up only after the switch, since the tree now lists the enzyme files in place of the
    // time-course ones.
    ASSERT_NE(item(m_mm, QStringLiteral("Plate"), QStringLiteral("Velocities")), nullptr);
    select({item(m_mm, QStringLiteral("Plate"), QStringLiteral("Velocities"))});
    EXPECT_EQ(d.shownPane(), d.historyControl());
    screenshot("kinetics-file-properties-enzyme.png");
    // A storage on the Summary tab: nothing to show.
    QTest::keyClick(d.tree(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d.currentTab(), CKineFileProp::TabSummary);
    select({item(m_mm, QStringLiteral("Plate"))});
    EXPECT_EQ(d.shownPane(), d.summaryEdit());
    EXPECT_EQ(d.summaryText(), QStringLiteral("No information available"));
}

// Changes the header of data set A in place for each case and opens a new dialog to read it, then
// compares the summary text row by row, tabs and line ends included.
TEST_F(KineFilePropTest, SummaryOfTheHeader)
{
    CKineDataBase* set = nullptr;
    ASSERT_TRUE(tmc.FindDataSet(m_run, QStringLiteral("S"), QStringLiteral("A"), &set));
    // The two flags choose the mode: 1 and 1 give GLP, 0 and 1 Security, 0 and 0 Normal, while 1
    // and 0 leave the mode empty. Models and serials pair up by position: A with an empty serial
    // becomes "A " without brackets, and B with "7" becomes "B (7)". Two empty lists still give
    // the row, without a value; the last case, a model with no serials, gives no row.
    const struct {
        int glp, security;
        QStringList models, serials;
        QString mode;
        QString modelRows; // "" when the row is left out
    } cases[] = {
        {1,
         1,
         {QStringLiteral("CellChanger")},
         {QStringLiteral("S-1")},
         QStringLiteral("GLP Mode"),
         QStringLiteral("\tModel (S/N):\tCellChanger (S-1)\r\n\t\t\r\n")},
        {0, 1, {}, {}, QStringLiteral("Security Mode"), QStringLiteral("\tModel (S/N):\t\r\n")},
        {0,
         0,
         {QStringLiteral("A"), QStringLiteral("B")},
         {QString(), QStringLiteral("7")},
         QStringLiteral("Normal Mode"),
         QStringLiteral("\tModel (S/N):\tA \r\n\t\tB (7)\r\n\t\t\r\n")},
        {1, 0, {QStringLiteral("A")}, {}, QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        // The GLP flag travels as the last argument here, while the security flag is a member of
        // the data set, set on its own below.
        set->SetUserInformation(TevUtil::CIntlDateTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))),
                                QStringLiteral("Ann"), QStringLiteral("line 1\r\nline 2"), QString(), c.glp);
        set->m_nOwnerFlag = c.security;
        set->m_pairKeys = c.models;
        set->m_pairValues = c.serials;
        set->m_strHeaderTextA = QStringLiteral("RX-230");
        CKineFileProp& d = open();
        select({item(m_run, QStringLiteral("S"), QStringLiteral("A"))});
        d.SelectTab(CKineFileProp::TabSummary);
        const QString text = d.summaryText();
        EXPECT_TRUE(text.startsWith(QStringLiteral("\tSoftware Information\t\r\n"))) << text.toStdString();
        // For the last case this expects the row "Mode:" with nothing after its tab; the row
        // itself must not disappear.
        EXPECT_TRUE(text.contains(QStringLiteral("\tMode:\t") + c.mode + QStringLiteral("\r\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\tAnalyst:\tAnn\r\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("\tComments:\tline 1\r\n\t\tline 2\r\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("\tInstrument Name:\tRX-230\r\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("\tData is:\tOriginal\r\n")));
        if (c.modelRows.isEmpty()) {
            EXPECT_FALSE(text.contains(QStringLiteral("Model (S/N)"))) << text.toStdString();
        } else {
            // endsWith also proves that the model rows close the summary. When there are models,
            // an empty row of two tabs follows them and belongs to the expected text.
            EXPECT_TRUE(text.endsWith(c.modelRows)) << text.toStdString();
        }
        // The dialog is closed before the next round changes the data set it was showing.
        dialog.reset();
    }
}

// Events belong to the storage, not to a data set, so the test puts them on S and selects S to see
// them.
TEST_F(KineFilePropTest, EventsInRecordingOrder)
{
    CMMStorageBase* storage = nullptr;
    ASSERT_TRUE(tmc.FindStorage(m_run, QStringLiteral("S"), &storage));
    auto* course = dynamic_cast<CTmcStorageBase*>(storage);
    // FindStorage hands out the base type. The event array is set through CTmcStorageBase, so the
    // cast has to succeed before going on.
    ASSERT_NE(course, nullptr);
    const QDateTime start(QDate(2026, 1, 2), QTime(8, 0, 0));
    CEventArray events;
    // 25 hours is chosen to run past one day: the length column is expected to read 01:00:00, with
    // the whole day not shown.
    events.AddEvent(TevUtil::CIntlDateTime(start), TevUtil::CIntlDateTime(start.addSecs(25 * 3600)),
                    QStringLiteral("overnight"));
    // This event starts a minute after the first and ends long before it, so a list sorted by end
    // time would show the two rows the other way round.
    events.AddEvent(TevUtil::CIntlDateTime(start.addSecs(60)), TevUtil::CIntlDateTime(start.addSecs(90)),
                    QStringLiteral("stirred"));
    course->SetEventArray(events);
    CKineFileProp& d = open();
    select({item(m_run, QStringLiteral("S"))});
    d.SelectTab(CKineFileProp::TabEvent);
    EXPECT_EQ(d.shownPane(), d.eventList());
    const struct {
        const char* number;
        const char* length;
        const char* text;
    } rows[] = {{"1", "01:00:00", "overnight"}, {"2", "00:00:30", "stirred"}};
    // Asserted rather than expected, because the loop uses both rows without testing their
    // pointers for null.
    ASSERT_EQ(d.eventList()->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem* row = d.eventList()->topLevelItem(i);
        EXPECT_EQ(row->text(0), QLatin1String(rows[i].number));
        // The second column only has to hold some text; its format is not fixed by this test.
        EXPECT_FALSE(row->text(1).isEmpty());
        EXPECT_EQ(row->text(2), QLatin1String(rows[i].length));
        EXPECT_EQ(row->text(3), QLatin1String(rows[i].text));
    }
}

// In normal mode a single file, storage or data set can be deleted and renamed, and only a data
// set can be shown or hidden. In GLP mode nothing can be renamed, and Delete remains for the file
// alone.
TEST_F(KineFilePropTest, WhatTheButtonsOfferBySelection)
{
    // Every call opens its own dialog, so the items cannot be passed in directly: they would
    // belong to an earlier tree. The picks are functions that look the item up once the new dialog
    // is open.
    const auto run = [&](BOOL glp, std::initializer_list<QTreeWidgetItem* (*)(KineFilePropTest*)> picks,
                         bool del, bool rename, bool showHide) {
        CKineFileProp& d = open(glp);
        std::vector<QTreeWidgetItem*> items;
        for (auto pick : picks)
            items.push_back(pick(this));
        // select() takes an initializer list, which cannot be built from a vector, so the cases of
        // one and of two items are written out.
        if (items.size() == 1)
            select({items[0]});
        else
            select({items[0], items[1]});
        EXPECT_EQ(d.button(CKineFileProp::IDC_DELETE)->isEnabled(), del);
        EXPECT_EQ(d.button(CKineFileProp::IDC_RENAME)->isEnabled(), rename);
        EXPECT_EQ(d.button(CKineFileProp::IDC_SHOW_HIDE)->isEnabled(), showHide);
        dialog.reset();
    };
    // These take the fixture as an argument because only a lambda without captures converts to the
    // plain function pointer that run() expects.
    const auto file = [](KineFilePropTest* t) { return t->item(t->m_run); };
    const auto storage = [](KineFilePropTest* t) { return t->item(t->m_run, QStringLiteral("S")); };
    const auto dataSet = [](KineFilePropTest* t) {
        return t->item(t->m_run, QStringLiteral("S"), QStringLiteral("A"));
    };
    {
        SCOPED_TRACE("normal");
        run(FALSE, {file}, true, true, false);
        run(FALSE, {storage}, true, true, false);
        run(FALSE, {dataSet}, true, true, true);
        // Two items: Rename and Show/Hide off, Delete as it was.
        run(FALSE, {dataSet, storage}, true, false, false);
    }
    {
        SCOPED_TRACE("GLP");
        run(TRUE, {file}, true, false, false);
        run(TRUE, {storage}, false, false, false);
        run(TRUE, {dataSet}, false, false, true);
    }
}

// Three deletions follow each other on the same data, and each relies on what the one before left
// behind: A goes, then C is kept twice, then two.kin goes as a whole.
TEST_F(KineFilePropTest, DeleteAsksPerItemAndKeepsTheTreeTrue)
{
    CKineFileProp& d = open();
    // A and C are both unsaved: Yes for A, No for C. A goes, C stays, and the tree shows just that.
    CKineDataBase* c = nullptr;
    ASSERT_TRUE(tmc.FindDataSet(m_two, QStringLiteral("T"), QStringLiteral("C"), &c));
    // SetUp marked two.kin as saved. Without this flag C would raise no question and the second
    // queued answer would be left over.
    c->SetDirtyFlag(1);
    select({item(m_run, QStringLiteral("S"), QStringLiteral("A")),
            item(m_two, QStringLiteral("T"), QStringLiteral("C"))});
    // The answers must be queued before the key press, as the questions come up while the key is
    // being handled. They are used in order: Yes goes to A and No to C.
    messages.queueAnswer(IDYES);
    messages.queueAnswer(IDNO);
    QTest::keyClick(d.tree(), Qt::Key_Delete);
    EXPECT_EQ(texts(),
              QStringList({QStringLiteral("A data set is not saved yet. Do you wish to continue ?"),
                           QStringLiteral("C data set is not saved yet. Do you wish to continue ?")}));
    EXPECT_FALSE(tmc.HasDataSetName(m_run, QStringLiteral("S"), QStringLiteral("A")));
    EXPECT_TRUE(tmc.HasDataSetName(m_two, QStringLiteral("T"), QStringLiteral("C")));
    // Found again by name, because the rebuilt tree has new items and the pointers passed to
    // select() may no longer be used.
    EXPECT_EQ(item(m_run, QStringLiteral("S"), QStringLiteral("A")), nullptr);
    EXPECT_NE(item(m_two, QStringLiteral("T"), QStringLiteral("C")), nullptr);
    EXPECT_TRUE(site.notes.contains(QStringLiteral("undo cleared")));

    // The only data set of the only storage: the last-data-set question, and No keeps everything.
    messages.clear();
    select({item(m_two, QStringLiteral("T"), QStringLiteral("C"))});
    // One item raises two questions this time. C is still unsaved, as No left it alone, so Yes
    // answers that question and No answers the one about the last data set.
    messages.queueAnswer(IDYES);
    messages.queueAnswer(IDNO);
    // The button is used here in place of the Delete key, so both ways into the deletion are
    // covered.
    d.button(CKineFileProp::IDC_DELETE)->setFocus();
    QTest::keyClick(d.button(CKineFileProp::IDC_DELETE), Qt::Key_Space);
    EXPECT_EQ(texts(),
              QStringList({QStringLiteral("C data set is not saved yet. Do you wish to continue ?"),
                           QStringLiteral("The last data set is being removed from the file.\nThe file "
                                          "will be removed from memory.\nDo you wish to continue?")}));
    EXPECT_TRUE(tmc.HasDataSetName(m_two, QStringLiteral("T"), QStringLiteral("C")));
    EXPECT_NE(item(m_two, QStringLiteral("T"), QStringLiteral("C")), nullptr);

    // A saved file goes without a question.
    messages.clear();
    // Saving clears C's unsaved state as well, so no answer is queued for the deletion that
    // follows.
    tmc.MarkFileSaved(m_two);
    select({item(m_two)});
    QTest::keyClick(d.tree(), Qt::Key_Delete);
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_FALSE(tmc.HasFileName(m_two));
    EXPECT_EQ(item(m_two), nullptr);
}

// The box follows the selection: it needs exactly one target file, which a selected data set
// supplies just as well as a file does.
TEST_F(KineFilePropTest, SingleFileTarget)
{
    CKineFileProp& d = open();
    QCheckBox* box = d.singleFileBox();
    // No item: the box is off and cannot be had.
    d.tree()->clearSelection();
    EXPECT_FALSE(box->isEnabled());
    // Two items: ticking leaves it off.
    select({item(m_run), item(m_two)});
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    // The key press did reach the box, yet it stays off, with its text and the manager's mode (0)
    // unchanged.
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(box->text(), QStringLiteral("Disa&bled"));
    EXPECT_EQ(tmc.GetSingleFileMode(), 0);
    // One data set: its file is the target.
    select({item(m_two, QStringLiteral("T"), QStringLiteral("C"))});
    // select() has moved the focus to the tree, so the box needs it back before Space can tick it.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->text(), QStringLiteral("Ena&bled"));
    EXPECT_EQ(d.targetEdit()->text(), m_two);
    // The selected item was data set C, two levels down; the manager is given the file above it,
    // the same path the edit shows.
    EXPECT_EQ(tmc.GetFlaggedFileName(), m_two);
    EXPECT_EQ(tmc.GetSingleFileMode(), 1);
    // Off again.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->text(), QStringLiteral("Disa&bled"));
    // Turning the mode off also clears the file name held by the manager, not just the box.
    EXPECT_TRUE(tmc.GetFlaggedFileName().isEmpty());
}

// Renames a data set, then its storage, then the other file, and checks each time the tree, the
// manager's note and what the site was told.
TEST_F(KineFilePropTest, RenamesThroughTheirDialogs)
{
    CKineFileProp& d = open();
    // Each rename dialog is answered by keyboard: a new name typed over the old, then Return.
    QString typed;
    QString comments;
    // Installed once for all cases. It captures by reference, so each rename types whatever the
    // loop has just put into typed and comments.
    d.SetRenameRunner([&](Kinetics::CRenameDlgBase& rename) {
        rename.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&rename));
        QWidget* focus = rename.focusWidget(); // the name edit the dialog focused
        // Only the data set dialog has a comment edit. For a storage or a file the cast gives
        // null, and with empty comments the old comment is left alone.
        if (auto* set = qobject_cast<Kinetics::CRenameDataSetDlg*>(&rename); set && !comments.isEmpty()) {
            set->commentEdit()->selectAll();
            QTest::keyClicks(set->commentEdit(), comments);
        }
        // Ctrl+A selects the old name, so that the typed text replaces it instead of being added
        // to it.
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, typed);
        QTest::keyClick(focus, Qt::Key_Return);
        // The dialog is shown without a modal loop, so its result is read afterwards. If Return
        // did not accept the name, the result is not Accepted and the caller gets IDCANCEL.
        return rename.result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    // The three values are filled in by one arg() call, which keeps a percent sign inside a path
    // from being taken for a place marker.
    const QString pressed = QStringLiteral("renamed %1 -> %2: %3");
    // The rows build on each other and must stay in order. The second changes only the letter
    // case, from S to s, and must still count as a rename. In the third the typed name ends in
    // .txt, but the file keeps its kind: moved.txt becomes moved.kin.
    const struct {
        QTreeWidgetItem* (*pick)(KineFilePropTest*);
        QString typed, comments;
        QString newText;  // the item's text afterwards
        QString history;  // one of the manager's notes
        QString siteNote; // "" when the main table hears nothing
    } cases[] = {
        {[](KineFilePropTest* t) { return t->item(t->m_run, QStringLiteral("S"), QStringLiteral("B")); },
         QStringLiteral("B2"), QStringLiteral("stirred"), QStringLiteral("B2"),
         pressed.arg(m_run + QStringLiteral("?S|B"), m_run + QStringLiteral("?S|B2"),
                     QStringLiteral("Data set renamed, original name was ") + m_run + QStringLiteral("?S|B")),
         QStringLiteral("comment %1?S|B2: stirred").arg(m_run)},
        {[](KineFilePropTest* t) { return t->item(t->m_run, QStringLiteral("S")); },
         QStringLiteral("s"),
         {},
         QStringLiteral("s"),
         pressed.arg(m_run + QStringLiteral("?S|A"), m_run + QStringLiteral("?s|A"),
                     QStringLiteral("Storage renamed, original name was ") + m_run + QStringLiteral("?S|A")),
         {}},
        {[](KineFilePropTest* t) { return t->item(t->m_two); },
         at(QStringLiteral("moved.txt")),
         {},
         at(QStringLiteral("moved.kin")),
         pressed.arg(m_two + QStringLiteral("?T|C"), at(QStringLiteral("moved.kin")) + QStringLiteral("?T|C"),
                     QStringLiteral("File renamed, original name was ") + m_two + QStringLiteral("?T|C")),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newText.toStdString());
        typed = c.typed;
        comments = c.comments;
        // Both lists are emptied so that a note left by an earlier case cannot satisfy this one.
        tmc.notes.clear();
        site.notes.clear();
        QTreeWidgetItem* target = c.pick(this);
        select({target});
        d.button(CKineFileProp::IDC_RENAME)->setFocus();
        QTest::keyClick(d.button(CKineFileProp::IDC_RENAME), Qt::Key_Space);
        // The pointer taken before the rename is still used here: a rename changes the item's text
        // in place, whereas a deletion rebuilds the tree.
        EXPECT_EQ(target->text(0), c.newText);
        EXPECT_TRUE(tmc.notes.contains(c.history)) << tmc.notes.join(u'\n').toStdString();
        if (!c.siteNote.isEmpty()) {
            EXPECT_TRUE(site.notes.contains(c.siteNote)) << site.notes.join(u'\n').toStdString();
        }
        EXPECT_TRUE(site.notes.contains(QStringLiteral("renamed in 0")));
        // Climbs from the renamed item to its file, since a rename at any level marks the file as
        // modified. This shows best for two.kin, which was saved until then.
        QTreeWidgetItem* file = target;
        while (file->parent())
            file = file->parent();
        EXPECT_EQ(d.itemImage(file), CKineFileProp::ImageFileModified);
    }
    CKineDataBase* renamed = nullptr;
    // Finding the data set by both new names shows that the storage rename kept the data set
    // renamed before it, along with its comment.
    ASSERT_TRUE(tmc.FindDataSet(m_run, QStringLiteral("s"), QStringLiteral("B2"), &renamed));
    TevUtil::CIntlDateTime time;
    QString analyst, comment, registered;
    int number = 0;
    renamed->GetUserInformation(time, analyst, comment, registered, number);
    EXPECT_EQ(comment, QStringLiteral("stirred"));
}

// B starts hidden in SetUp, so the first press shows it and the second hides it again.
TEST_F(KineFilePropTest, ShowHideSwapsThePicture)
{
    CKineFileProp& d = open();
    QTreeWidgetItem* b = item(m_run, QStringLiteral("S"), QStringLiteral("B"));
    select({b});
    d.button(CKineFileProp::IDC_SHOW_HIDE)->setFocus();
    QTest::keyClick(d.button(CKineFileProp::IDC_SHOW_HIDE), Qt::Key_Space);
    // Starts at 0, so the 1 expected below can only have come from the manager.
    int shown = 0;
    ASSERT_TRUE(tmc.GetShowHide(m_run, QStringLiteral("S"), QStringLiteral("B"), shown));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(d.itemImage(b), CKineFileProp::ImageLegend);
    EXPECT_TRUE(tmc.notes.contains(QStringLiteral("shown ") + m_run + QStringLiteral("?S|B")));
    // The button still has the focus, and b is still valid because only its picture was swapped.
    QTest::keyClick(d.button(CKineFileProp::IDC_SHOW_HIDE), Qt::Key_Space);
    EXPECT_EQ(d.itemImage(b), CKineFileProp::ImageHidden);
}

} // namespace FilePropTesting

// The kinetics document's enzyme side over the suite's real enzyme table (registered as its
// library does it): the enzyme managers' answers to the new data set wizard, renames and removals
// carried to the table, new data sets made from the wizard's answers, activity rows of time
// courses added through the activity selection, and the table's events.
#include "KineticsDocTestSupport.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUI/PropertySheet.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Document/KineEnzyme.h"
#include "Spectro/Kinetics/Document/KinePanes.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/Kinetics/Files/Graphs/MMCustomGraph.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/KineticsComponents/EnzymeData/EnzymeData.h"
#include "Spectro/KineticsComponents/EnzymeFit/IEnzymeFit.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogsStrings.h"
#include "Spectro/KineticsComponents/KineDialogs/NewDataset.h"
#include "Spectro/KineticsComponents/KineDialogs/SelectActivityData.h"
#include "Testing/ControlRegistration.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

using namespace KineticsDocTesting;

// Rows (name, S, I, v) that fit Vmax 2 and Km 1 exactly.
const struct Row {
    const char* name;
    // Substrate, inhibitor and activity, with v = 2s / (1 + s): s = 0.5 gives 1 / 1.5 = 2/3 and s
    // = 4 gives 8 / 5 = 1.6.
    double s, i, v;
} kRows[] = {
    {"r1", 0.5, 0.0, 2.0 / 3.0}, {"r2", 1.0, 0.0, 1.0}, {"r3", 2.0, 0.0, 4.0 / 3.0}, {"r4", 4.0, 0.0, 1.6}};

// Sets up one document with its three enzyme managers (type 0 Michaelis-Menten, 1 inhibitor, 2
// Hill) and, once openTable() is called, the real enzyme table. The same data set can be held by a
// manager and by the table, so the helpers read both sides in one text form: set() and rowsOf()
// ask the manager, tableRows() asks the table. Runners answer in place of the modal dialogs and
// the recorded messages replace message boxes, so a test supplies the user's answers beforehand
// and then checks managers, table, history and view notices.
class EnzymeSideTest : public KineticsDocFixture {
protected:
    void SetUp() override
    {
        KineticsDocFixture::SetUp();
        // The table control comes from this library, so it has to be registered before openTable()
        // can create the pane's controls.
        ASSERT_NE(Testing::loadAndRegister(ENZYMEFIT_LIBRARY), nullptr);
        InitEnzymeData();
        InitKineDialogs();
        doc = newDocument();
        host.resize(500, 400);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at a failed assertion, and doc is still null then.
        if (doc) {
            // The controls and graphs are children of host and belong to the document's side, so
            // they are released while both still exist; host is destroyed only after TearDown.
            doc->GetPanes().ReleaseInfoControls();
            doc->GetEnzyme().ReleaseEnzymeGraphs();
        }
        KineticsDocFixture::TearDown();
    }

    // The information pane's controls (the enzyme table is the one that matters).
    CEnzymeFit* openTable()
    {
        // The result can be null when the control could not be made, so callers check it before
        // they go on.
        doc->GetPanes().CreateInfoControls(&host);
        // Drops whatever was reported while the controls were being made, so a test sees only the
        // messages it causes itself.
        messages.clear();
        return doc->GetPanes().GetEnzymeTable();
    }
    // The table on show: 0 Michaelis-Menten, 1 inhibitor, 2 Hill.
    void showTable(short type)
    {
        ComPtr<IDispatch> dispatch;
        ASSERT_TRUE(SUCCEEDED(doc->GetPanes().GetEnzymeTable()->GetControlUnknown()->QueryInterface(
            IDispatch::iid, dispatch.putVoid())));
        // The table is switched through its automation interface, as a container would do it: the
        // property with dispatch id 5 is put as a 16-bit integer.
        Platform::Com::Variant value;
        value.vt = VT_I2;
        value.iVal = type;
        ASSERT_TRUE(
            SUCCEEDED(TevOcx::InvokeMember(dispatch.get(), 5, DISPATCH_PROPERTYPUT, {&value}, nullptr)));
    }
    // Gives the control object behind the table's COM interface. Tests fire its events by name on
    // it, or cast it to a widget to send it input.
    QObject* tableEvents() const
    {
        return TevOcx::CTevOleControl::FromUnknown(doc->GetPanes().GetEnzymeTable()->GetControlUnknown());
    }

    // A data set of the type held in file / "S" / set, with rows and fitted.
    QString addSet(int type, const QString& file, const QString& set, int rows = 4, bool common = true)
    {
        CMMFileManager* m = doc->GetEnzymeManager(type);
        // Several sets may go into one file, so the file is made only by the first call that names
        // it.
        if (!m->HasFileName(file)) {
            EXPECT_TRUE(m->CreateFile(file, 1, 0, TRUE));
        }
        // The result is not checked because the storage is already there when a second set goes
        // into the same file.
        m->CreateStorage(file, QStringLiteral("S"));
        std::unique_ptr<CMMBaseDataSet> made;
        if (type == 1) {
            auto inhibitor = std::make_unique<CInhiDataSet>();
            // Without a common substrate concentration the set cannot take activities from a time
            // course; one test needs exactly that state.
            if (common)
                inhibitor->SetCommonSubstrate(1.0);
            made = std::move(inhibitor);
        } else if (type == 2) {
            made = std::make_unique<CHillDataSet>();
        } else {
            made = std::make_unique<CMMDataSet>();
        }
        made->SetDataSetName(set);
        // At most 4 rows can be asked for, the length of kRows. An inhibitor set gets I = 0, 0.1,
        // 0.2 and 0.3 in place of the table's zeros.
        for (int r = 0; r < rows; ++r)
            made->AddActivityData(QString::fromLatin1(kRows[r].name), kRows[r].s, type == 1 ? 0.1 * r : 0.0,
                                  kRows[r].v, 1);
        // With no rows this leaves the set unfitted, and the manager then has no Km and Vmax to
        // give for it.
        for (int plot = 0; plot < 4; ++plot)
            made->Update(plot);
        std::unique_ptr<CKineDataBase> owned(made.release());
        EXPECT_TRUE(m->AddDataSet(file, QStringLiteral("S"), set, owned));
        return PackName(file, QStringLiteral("S"), set);
    }
    CMMBaseDataSet* set(int type, const QString& name) const
    {
        // The manager keeps ownership, so the returned pointer is good only while the set stays in
        // it. The result is null for a name it does not hold.
        CKineDataBase* found = nullptr;
        return doc->GetEnzymeManager(type)->FindDataSet(name, &found) ? dynamic_cast<CMMBaseDataSet*>(found)
                                                                      : nullptr;
    }
    QStringList rowsOf(int type, const QString& name) const
    {
        QStringList rows;
        const CMMBaseDataSet* s = set(type, name);
        for (int i = 0; s && i < s->GetNoofActivityData(); ++i) {
            QString row;
            double a = 0, b = 0, v = 0;
            int w = 0;
            s->GetActivityData(i, row, &a, &b, &v, &w);
            rows << QStringLiteral("%1 %2 %3 %4").arg(row).arg(a).arg(b).arg(v);
        }
        return rows;
    }
    QStringList tableRows(int type, const QString& name) const
    {
        QStringList rows;
        CEnzymeFit* table = doc->GetPanes().GetEnzymeTable();
        short count = 0;
        // The marker text keeps a set the table does not know apart from one it holds without
        // rows, which gives an empty list.
        if (!table->GetActivityDataCount(short(type), name, count))
            return {QStringLiteral("no such set")};
        for (short i = 0; i < count; ++i) {
            QString row;
            double a = 0, b = 0, v = 0;
            long w = 0;
            table->GetActivityInfo(short(type), name, i, row, a, b, v, w);
            rows << QStringLiteral("%1 %2 %3 %4").arg(row).arg(a).arg(b).arg(v);
        }
        return rows;
    }
    // The ids are turned into text so that a whole sequence of messages can be compared with one
    // expected list, order included.
    QStringList messageIds() const
    {
        QStringList ids;
        for (const TevUtil::Message& m : messages.messages())
            ids << QString::number(m.id);
        return ids;
    }
    // Each event reads "user: description", so one comparison covers both who acted and what was
    // recorded.
    QStringList history(int type, const QString& name) const
    {
        QStringList lines;
        const CMMBaseDataSet* s = set(type, name);
        for (int i = 0; s && i < s->GetHistoryCount(); ++i) {
            Spectrum::CHistoryEvent event;
            s->GetHistoryEvent(i, &event);
            lines << event.m_strUser + QStringLiteral(": ") + event.m_strDescription;
        }
        return lines;
    }

    QWidget host;
    CKineticsDoc* doc = nullptr;
};

TEST_F(EnzymeSideTest, TheManagersAnswerTheWizardFromTheirDataSetsTheUserAndTheirMode)
{
    CMMFileManager* mm = doc->GetEnzymeManager(0);
    CMMFileManager* inh = doc->GetEnzymeManager(1);
    EXPECT_EQ(mm->GetEnzymeType(), 0);
    EXPECT_EQ(inh->GetEnzymeType(), 1);
    EXPECT_EQ(doc->GetEnzymeManager(2)->GetEnzymeType(), 2);
    const QString fitted = addSet(0, at("a.ENZ"), QStringLiteral("A"));
    // A fit of these rows cannot give -1, so a -1 found after a refused call shows that the
    // outputs were not written.
    double km = -1, vmax = -1, r = -1;
    // The data has no scatter, so all four plots must arrive at the same Km 1 and Vmax 2 with a
    // correlation of 1.
    for (int plot = 0; plot < 4; ++plot) {
        SCOPED_TRACE(plot);
        ASSERT_TRUE(mm->GetKmVmax(fitted, plot, &km, &vmax, &r));
        EXPECT_NEAR(km, 1.0, 1e-9);
        EXPECT_NEAR(vmax, 2.0, 1e-9);
        EXPECT_NEAR(r, 1.0, 1e-9);
    }
    // An inhibitor set never fitted, and a name nobody holds, leave the outputs as they were.
    const QString unfitted = addSet(1, at("i.ENZ"), QStringLiteral("I"), 0);
    km = vmax = r = -1;
    EXPECT_FALSE(inh->GetKmVmax(unfitted, 0, &km, &vmax, &r));
    EXPECT_FALSE(
        mm->GetKmVmax(PackName(at("a.ENZ"), QStringLiteral("S"), QStringLiteral("none")), 0, &km, &vmax, &r));
    EXPECT_EQ(km, -1);
    EXPECT_EQ(vmax, -1);
    EXPECT_EQ(r, -1);

    // The analyst: the logged-on user, typed only when there is nobody.
    QString analyst = QStringLiteral("old");
    // The result tells whether the analyst may be typed. With a user logged on it is false and the
    // old text is replaced by that user's name.
    EXPECT_FALSE(mm->GetLoggedOnAnalyst(&analyst));
    EXPECT_EQ(analyst, QStringLiteral("Ann Analyst"));
    // With no full name nobody counts as logged on: the call returns true and empties the text,
    // ready for typing.
    store->fullName.reset();
    EXPECT_TRUE(mm->GetLoggedOnAnalyst(&analyst));
    EXPECT_TRUE(analyst.isEmpty());

    // Files, storages, the data tree and the single target.
    EXPECT_TRUE(mm->HasFile(at("A.enz")));
    // File and storage names are matched without regard to case: "A.enz" finds "a.ENZ" and "s"
    // finds "S".
    EXPECT_TRUE(mm->HasStorage(at("a.ENZ"), QStringLiteral("s")));
    EXPECT_FALSE(mm->HasStorage(at("a.ENZ"), QStringLiteral("T")));
    EXPECT_TRUE(mm->IncludeDataset(fitted));
    ComPtr<IUnknown> enumerator;
    EXPECT_EQ(mm->GetDatasetEnumerator(enumerator.put()), S_OK);
    EXPECT_NE(enumerator.get(), nullptr);
    QString target = QStringLiteral("kept");
    // An active file exists only in single file mode. HasActiveFile already answers true once the
    // mode is set, before a target has been chosen.
    EXPECT_FALSE(mm->HasActiveFile());
    EXPECT_FALSE(mm->GetActiveFile(&target));
    mm->SetSingleFileMode(1);
    EXPECT_TRUE(mm->HasActiveFile());
    ASSERT_TRUE(mm->SetSingleTarget(at("a.ENZ")));
    EXPECT_TRUE(mm->GetActiveFile(&target));
    EXPECT_EQ(target, at("a.ENZ"));
    // The container runs in GLP mode: the analyst is required.
    ASSERT_TRUE(doc->IsGLPMode());
    EXPECT_TRUE(mm->IsAnalystRequired());
}

TEST_F(EnzymeSideTest, RenamesAndRemovalsReachTheTableFirstThenTheRecentListAndTheViews)
{
    const QString a = addSet(0, at("a.ENZ"), QStringLiteral("A"));
    const QString renamed = PackName(at("a.ENZ"), QStringLiteral("S"), QStringLiteral("B"));
    CMMFileManager* mm = doc->GetEnzymeManager(0);
    // The recent list starts with the old name, so the checks below can tell whether a rename was
    // carried into it.
    mm->PushRecentName(a);
    QSignalSpy views(doc, &CKineticsDoc::viewsUpdated);

    // Without the enzyme table: the history text and the views, the recent list as it was.
    ASSERT_TRUE(
        mm->RenameDataSet(at("a.ENZ"), QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("B")));
    ASSERT_FALSE(views.isEmpty());
    // The signal's argument is the hint that tells the views what changed; the last notice must be
    // the one for enzyme data.
    EXPECT_EQ(views.last().front().toUInt(), kEnzymeDataHint);
    QString recent;
    ASSERT_TRUE(mm->GetRecentName(0, recent));
    // With no table open the set is renamed, yet the recent list still has the old name. The
    // second rename, with the table open, updates the list too.
    EXPECT_EQ(recent, a);
    ASSERT_FALSE(history(0, renamed).isEmpty());
    EXPECT_TRUE(history(0, renamed).last().startsWith(QStringLiteral("Ann Analyst: ")));

    // With the table: renamed there and in the recent list.
    CEnzymeFit* table = openTable();
    ASSERT_NE(table, nullptr);
    // The table must hold the set first, or there would be nothing in it to rename.
    ASSERT_TRUE(doc->GetPanes().SendDataSetToEnzymeTable(0, renamed));
    const QString third = PackName(at("a.ENZ"), QStringLiteral("S"), QStringLiteral("C"));
    ASSERT_TRUE(
        mm->RenameDataSet(at("a.ENZ"), QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("C")));
    // All four rows have to be found under the new name, and the old name must be unknown to the
    // table, so the set was renamed rather than copied.
    EXPECT_EQ(tableRows(0, third).size(), 4);
    EXPECT_EQ(tableRows(0, renamed), QStringList{QStringLiteral("no such set")});
    ASSERT_TRUE(mm->GetRecentName(0, recent));
    EXPECT_EQ(recent, third);

    // Removing the active set: the one the table then shows becomes active, here an inhibitor set.
    const QString other = addSet(1, at("i.ENZ"), QStringLiteral("I"));
    ASSERT_TRUE(doc->GetPanes().SendDataSetToEnzymeTable(1, other));
    ASSERT_TRUE(doc->GetPanes().SendDataSetToEnzymeTable(0, third));
    // Cleared so that the inhibitor set can become active only through the removal below, not as a
    // leftover of having been sent to the table.
    doc->GetEnzymeManager(1)->ClearActiveDataSet();
    // The table on show is the inhibitor one while the set removed is of type 0, so the next
    // active set has to come from what the table shows.
    showTable(1);
    ASSERT_TRUE(mm->RemoveDataSet(third));
    EXPECT_EQ(tableRows(0, third), QStringList{QStringLiteral("no such set")});
    EXPECT_EQ(doc->GetEnzymeManager(1)->ActiveName(), other);
    // GetRecentName returns false past the end of the list, which ends the loop.
    for (int i = 0; mm->GetRecentName(i, recent); ++i)
        EXPECT_NE(recent, third);
}

// The wizard's answers as a user gives them on its pages.
struct WizardAnswers {
    int type;
    QString file, storage, dataSet;
    bool newFile;
    int source; // Km/Vmax page: 0 from a data set, 1 typed
    double km, vmax;
    QString sourceName;
    // Used only by the inhibitor page; importRows below is used only by the Hill page. Other types
    // ignore both.
    double common;
    int importRows;
};

TEST_F(EnzymeSideTest, ANewDataSetIsMadeFromTheWizardsAnswersFilledFittedAndShown)
{
    CEnzymeFit* table = openTable();
    ASSERT_NE(table, nullptr);
    // This set has a fit to take Km and Vmax from, while the next one has no rows, so importing
    // from it must add none.
    const QString source = addSet(0, at("src.ENZ"), QStringLiteral("M"));
    const QString empty = addSet(0, at("src.ENZ"), QStringLiteral("E"), 0);
    ASSERT_TRUE(doc->GetPanes().SendDataSetToEnzymeTable(0, empty));
    ASSERT_TRUE(doc->GetPanes().SendDataSetToEnzymeTable(0, source));
    const QString made = QStringLiteral("D"), S = QStringLiteral("S");

    struct Case {
        const char* name;
        WizardAnswers answers;
        QString expectedFile; // empty: nothing made
        QStringList messages;
        double vmax, km; // every plot; negative: not checked
        double common;   // inhibitor only
        int rows;
    };
    // A missing extension is added and a foreign one replaced: "x" becomes "x.ENZ" and "y.txt"
    // becomes "y.ENZ". Asking for a new file that is already held, or for an existing file that is
    // not held, is refused with a message. The typed Hill case expects Vmax 3 but Km 1, so the
    // typed 5.0 is not taken over, while the typed inhibitor case keeps both its 6 and its 4.
    const Case cases[] = {
        // type, file, storage, data set, new file, source, Km, Vmax, source set, common, import
        {"no extension", {0, at("x"), S, made, true, 0, 1, 1, {}, 1, 0}, at("x.ENZ"), {}, -1, -1, 0, 0},
        {"another extension",
         {0, at("y.txt"), S, made, true, 0, 1, 1, {}, 1, 0},
         at("y.ENZ"),
         {},
         -1,
         -1,
         0,
         0},
        {"file already held",
         {0, at("src.ENZ"), S, made, true, 0, 1, 1, {}, 1, 0},
         {},
         {QStringLiteral("23652")},
         -1,
         -1,
         0,
         0},
        {"existing file not held",
         {0, at("none.ENZ"), S, made, false, 0, 1, 1, {}, 1, 0},
         {},
         {QStringLiteral("23653")},
         -1,
         -1,
         0,
         0},
        {"Hill, typed",
         {2, at("h.ENZ"), S, made, true, 1, 5.0, 3.0, {}, 1, 0},
         at("h.ENZ"),
         {},
         3.0,
         1.0,
         0,
         0},
        {"Hill, rows of an empty set",
         {2, at("h2.ENZ"), S, made, true, 0, 1, 1, empty, 1, 1},
         at("h2.ENZ"),
         {},
         -1,
         -1,
         0,
         0},
        {"inhibitor from a fitted set",
         {1, at("i.ENZ"), S, made, true, 0, 1, 1, source, 0.75, 0},
         at("i.ENZ"),
         {},
         2.0,
         1.0,
         0.75,
         0},
        {"inhibitor, typed",
         {1, at("i2.ENZ"), S, made, true, 1, 4.0, 6.0, {}, 2.5, 0},
         at("i2.ENZ"),
         {},
         6.0,
         4.0,
         2.5,
         0},
        {"a storage in a held file",
         {0, at("src.ENZ"), QStringLiteral("T"), made, false, 0, 1, 1, {}, 1, 0},
         at("src.ENZ"),
         {},
         -1,
         -1,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const WizardAnswers& w = c.answers;
        // OnNewEnzymeDataSet takes no type, so the table on show decides which kind of set is
        // made; the runner checks that the wizard was given the same one.
        showTable(short(w.type));
        int runs = 0;
        // The runner stands in for the modal wizard: it fills the pages' fields and returns the
        // closing button's id. It captures this pass's locals by reference, so every pass installs
        // a new one and the Cancel step after the loop replaces the last.
        doc->GetEnzyme().SetWizardRunner([&](CKuiNewDataset& wizard) {
            ++runs;
            EXPECT_EQ(int(wizard.type()), w.type);
            auto* info = wizard.infoPage();
            info->m_strFile = w.file;
            info->m_strStorage = w.storage;
            info->m_strDataset = w.dataSet;
            info->m_strAnalyst = QStringLiteral("Ann Analyst");
            info->m_strComments = QStringLiteral("note");
            info->m_bCreateNewFile = w.newFile;
            // The wizard has only the pages that its type needs, so the pointers to the others are
            // null. The information page is there for every type.
            if (auto* page = wizard.kmVmaxPage()) {
                page->m_nSource = w.source;
                page->m_dKm = w.km;
                page->m_dVmax = w.vmax;
                page->m_strSourceDSN = w.sourceName;
            }
            if (auto* page = wizard.inhibitorPage())
                page->m_dConcentration = w.common;
            if (auto* page = wizard.hillPage())
                page->m_nImportActivity = w.importRows;
            return ID_WIZFINISH;
        });
        // Created after showTable, so that a notice caused by switching the table is not mistaken
        // for one about the new set.
        QSignalSpy views(doc, &CKineticsDoc::viewsUpdated);
        doc->GetEnzyme().OnNewEnzymeDataSet();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(messageIds(), c.messages);
        const QString name = PackName(c.expectedFile, w.storage, made);
        if (c.expectedFile.isEmpty()) {
            // A refused set must not make the views refresh.
            EXPECT_TRUE(views.isEmpty());
            continue;
        }
        CMMBaseDataSet* s = set(w.type, name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetDataSetName(), made);
        EXPECT_EQ(s->GetShowHideFlag(), 1);
        // value(0) gives an empty string when there is no history, so a missing entry fails the
        // comparison instead of reading past the end. The two spaces after the colon are part of
        // the recorded text.
        EXPECT_EQ(history(w.type, name).value(0),
                  QStringLiteral("Ann Analyst: Created new data set:  %1.")
                      .arg(TevUtil::CDatasetName(name).GetString(TevUtil::CDatasetName::Format(0))));
        TevUtil::CIntlDateTime when;
        QString analyst, comments, company;
        int glp = -1;
        s->GetUserInformation(when, analyst, comments, company, glp);
        EXPECT_EQ(analyst, QStringLiteral("Ann Analyst"));
        EXPECT_EQ(comments, QStringLiteral("note"));
        EXPECT_EQ(s->GetNoofActivityData(), c.rows);
        // The test on c.vmax stands in the loop condition, so a case with -1 skips the whole loop.
        for (int plot = 0; c.vmax >= 0 && plot < 4; ++plot) {
            SCOPED_TRACE(plot);
            double vmax = 0, km = 0, i = 0, sl = 0, r = 0;
            ASSERT_TRUE(s->GetOutputValues(plot, &vmax, &km, &i, &sl, &r));
            EXPECT_NEAR(vmax, c.vmax, 1e-9);
            EXPECT_NEAR(km, c.km, 1e-9);
        }
        // Only inhibitor sets have a common substrate concentration; for the other types the cast
        // gives null and the check is passed over.
        if (auto* inhibitor = dynamic_cast<CInhiDataSet*>(s)) {
            double common = 0;
            ASSERT_TRUE(inhibitor->GetCommonSubstrate(&common));
            EXPECT_EQ(common, c.common);
        }
        // In the table, active, and every enzyme view told.
        EXPECT_EQ(tableRows(w.type, name).size(), c.rows);
        EXPECT_EQ(doc->GetEnzymeManager(w.type)->ActiveName(), name);
        ASSERT_FALSE(views.isEmpty());
        EXPECT_EQ(views.last().front().toUInt(), kEnzymeDataHint);
    }
    // The file kept its first storage beside the new one.
    EXPECT_TRUE(doc->GetEnzymeManager(0)->HasDataSetName(source));

    // Cancel makes nothing.
    messages.clear();
    showTable(0);
    // The conversion to int fixes the lambda's return type to that of the runner.
    doc->GetEnzyme().SetWizardRunner([](CKuiNewDataset&) { return int(IDCANCEL); });
    QStringList before;
    doc->GetEnzymeManager(0)->GetAllDataSetNames(before);
    doc->GetEnzyme().OnNewEnzymeDataSet();
    QStringList after;
    doc->GetEnzymeManager(0)->GetAllDataSetNames(after);
    EXPECT_EQ(after, before);
}

// The enzyme table's own menu in the kinetics window: its New reaches the wizard, and the window's
// Print and Properties stand in for the table's own.
TEST_F(EnzymeSideTest, TheEnzymeTablesMenuOffersNewBesideTheWindowsPrintAndProperties)
{
    ASSERT_NE(openTable(), nullptr);
    showTable(0);
    auto* control = qobject_cast<QWidget*>(tableEvents());
    ASSERT_NE(control, nullptr);
    host.show();
    // A keyboard request does not depend on where the mouse is. sendEvent returns once the control
    // has handled it, so the menu has to stay open without blocking for the next line to find it.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), control->mapToGlobal(QPoint()));
    QCoreApplication::sendEvent(control, &key);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList items;
    QAction* create = nullptr;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) {
            items << a->text();
            // The command is recognised by its id, so the test does not depend on the wording of
            // the menu item.
            if (TevUtil::ContextMenuCommandId(a) == EnzymeFit::ID_MM_NEW)
                create = a;
        }
    // Leaving out the first letter lets the text match with a mnemonic mark around it, as in
    // "&Print" or "P&rint". A count of one means that the window's item replaced the table's own
    // instead of joining it.
    EXPECT_EQ(items.filter(QStringLiteral("rint")).size(), 1) << items.join(u',').toStdString();
    EXPECT_EQ(items.filter(QStringLiteral("roperties")).size(), 1) << items.join(u',').toStdString();
    ASSERT_NE(create, nullptr) << items.join(u',').toStdString();
    int runs = 0;
    doc->GetEnzyme().SetWizardRunner([&](CKuiNewDataset&) {
        ++runs;
        return int(IDCANCEL);
    });
    // Runs the command directly, so the runner has already been counted when the menu is closed.
    create->trigger();
    menu->close();
    EXPECT_EQ(runs, 1);
}

TEST_F(EnzymeSideTest, TheWizardFilledByKeysMakesTheDataSetInTheTypedFile)
{
    ASSERT_NE(openTable(), nullptr);
    showTable(0);
    // Set inside the runner and checked afterwards, since the wizard and its fields can be reached
    // only while the runner is working.
    bool analystFixed = false;
    doc->GetEnzyme().SetWizardRunner([&](CKuiNewDataset& wizard) {
        // The wizard is shown without a modal loop, so the runner keeps control and can send it
        // keys. Key input needs the window to be active, hence the wait.
        wizard.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&wizard));
        const auto edit = [&](int id) {
            return qobject_cast<QLineEdit*>(TevUtil::FindControl(wizard.infoPage(), id));
        };
        QLineEdit* file = edit(KineDialogs::IDC_FILE);
        QLineEdit* analyst = edit(KineDialogs::IDC_ANALYST);
        // A fatal assertion cannot be used in a lambda that returns a value. Cancelling makes no
        // set, and the count of one further down then fails the test.
        if (!file || !analyst)
            return int(IDCANCEL);
        // The logged-on user is the analyst, and cannot be changed.
        analystFixed = analyst->text() == QStringLiteral("Ann Analyst") && !analyst->isEnabled();
        file->setFocus();
        // Selects the text already in the field, so that the typed name replaces it instead of
        // being added to it.
        QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(file, at("keyed"));
        QTest::keyClick(file, Qt::Key_Return); // Finish, the one page's default button
        // Hands on what the Finish button stored, so the set is made only if the key press really
        // closed the wizard with it.
        return wizard.result();
    });
    doc->GetEnzyme().OnNewEnzymeDataSet();
    EXPECT_TRUE(analystFixed);
    EXPECT_TRUE(messages.messages().isEmpty());
    QStringList sets;
    doc->GetEnzymeManager(0)->GetAllDataSetNames(sets);
    ASSERT_EQ(sets.size(), 1);
    // Only the start of the storage name is compared, because the wizard proposed the rest. The
    // typed "keyed" has gained the .ENZ extension.
    EXPECT_TRUE(sets[0].startsWith(at("keyed.ENZ") + QStringLiteral("?Storage "))) << sets[0].toStdString();
    EXPECT_TRUE(
        history(0, sets[0]).value(0).startsWith(QStringLiteral("Ann Analyst: Created new data set:  ")));
    // An empty list means that the table holds the set without rows; an unknown set would show the
    // marker text.
    EXPECT_EQ(tableRows(0, sets[0]), QStringList());
}

TEST_F(EnzymeSideTest, ANewMichaelisMentenSetWithRowsSurvivesSavingAndOpeningAgain)
{
    CEnzymeFit* table = openTable();
    ASSERT_NE(table, nullptr);
    showTable(0);
    // Only the three names are filled in; the rest keeps what the wizard proposes.
    doc->GetEnzyme().SetWizardRunner([&](CKuiNewDataset& wizard) {
        wizard.infoPage()->m_strFile = at("saved");
        wizard.infoPage()->m_strStorage = QStringLiteral("S");
        wizard.infoPage()->m_strDataset = QStringLiteral("D");
        return ID_WIZFINISH;
    });
    doc->GetEnzyme().OnNewEnzymeDataSet();
    const QString name = PackName(at("saved.ENZ"), QStringLiteral("S"), QStringLiteral("D"));
    ASSERT_NE(set(0, name), nullptr);
    // The user types the rows into the table; the table reports the edit.
    for (const Row& r : kRows)
        ASSERT_TRUE(table->AddActivityData(0, name, QString::fromLatin1(r.name), r.s, r.i, r.v, 1));
    // Up to this point the typed rows are only in the table. The notice brings them into the held
    // data set, records the text in its history and sets the graph state to the type 0 and
    // transformation 2 passed here.
    doc->GetEnzyme().OnEnzymeDataUpdated(0, 2, name, QStringLiteral("Rows typed."), 3);
    ASSERT_EQ(rowsOf(0, name).size(), 4);
    EXPECT_EQ(history(0, name).last(), QStringLiteral("Ann Analyst: Rows typed."));
    int type = -1, transform = -1;
    doc->GetEnzymeGraphState(type, transform);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(transform, 2);

    ASSERT_TRUE(doc->SaveActiveFile(CKineticsDoc::MichaelisMentenFiles));
    // A second document reads the file, so the values compared below come from disk and not from
    // the sets still in memory.
    CKineticsDoc* again = newDocument();
    ASSERT_TRUE(again->OnOpenDocument(at("saved.ENZ")));
    CKineDataBase* found = nullptr;
    ASSERT_TRUE(again->GetEnzymeManager(0)->FindDataSet(name, &found));
    auto* reopened = dynamic_cast<CMMBaseDataSet*>(found);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetNoofActivityData(), 4);
    for (int plot = 0; plot < 4; ++plot) {
        SCOPED_TRACE(plot);
        // x takes the three outputs that are not compared, so its value has no meaning afterwards.
        double v1 = 0, k1 = 0, v2 = 0, k2 = 0, x = 0;
        ASSERT_TRUE(set(0, name)->GetOutputValues(plot, &v1, &k1, &x, &x, &x));
        ASSERT_TRUE(reopened->GetOutputValues(plot, &v2, &k2, &x, &x, &x));
        EXPECT_NEAR(v1, 2.0, 1e-9);
        EXPECT_NEAR(k1, 1.0, 1e-9);
        // The fit itself is checked within 1e-9, but values read back from the file must equal the
        // saved ones to floating-point precision.
        EXPECT_DOUBLE_EQ(v2, v1);
        EXPECT_DOUBLE_EQ(k2, k1);
    }
}

TEST_F(EnzymeSideTest, AFailedDataSetTakesBackOnlyWhatThisCallMade)
{
    CMMFileManager* mm = doc->GetEnzymeManager(0);
    const QString kept = addSet(0, at("held.ENZ"), QStringLiteral("A"));
    const QString other = addSet(0, at("held.ENZ"), QStringLiteral("B"));
    // Its storage cannot be made in a held file: the file keeps its storage and data sets.
    EXPECT_FALSE(doc->GetEnzyme().CreateEnzymeDataSet(
        false, 0, PackName(at("held.ENZ"), QStringLiteral("S"), QStringLiteral("C")), {}, {}));
    // Storage "S" is already in the held file, so making it again fails and one message is given.
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("23657")});
    QStringList sets;
    mm->GetAllDataSetNames(sets);
    // Both earlier sets are still there in their old order, so the failure did not undo anything
    // that the call had not made.
    EXPECT_EQ(sets, (QStringList{kept, other}));
    EXPECT_TRUE(mm->IsFileModified(at("held.ENZ")));

    // A file this call made goes whole.
    messages.clear();
    // The file and its storage are made by hand here, because AddEnzymeDataSet is called directly
    // and expects both to exist.
    ASSERT_TRUE(mm->CreateFile(at("new.ENZ"), 1, 0, 0));
    ASSERT_TRUE(mm->CreateStorage(at("new.ENZ"), QStringLiteral("S")));
    EXPECT_FALSE(doc->GetEnzyme().AddEnzymeDataSet(
        0, PackName(at("new.ENZ"), QStringLiteral("S"), QStringLiteral("A")), {}, {}, true));
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("23657")});
    // The final argument true marks the file as made for this data set, so the failure removes it
    // with its storage, while the held file stays.
    EXPECT_FALSE(mm->HasFileName(at("new.ENZ")));
    EXPECT_TRUE(mm->HasFileName(at("held.ENZ")));

    // Made in a new storage of a held file: the rest of the file is untouched.
    messages.clear();
    const QString added = PackName(at("held.ENZ"), QStringLiteral("T"), QStringLiteral("C"));
    // Storage "T" is new to the held file, so this call succeeds and the new set is listed after
    // the two earlier ones.
    EXPECT_TRUE(doc->GetEnzyme().CreateEnzymeDataSet(false, 0, added, QStringLiteral("Bo"), {}));
    EXPECT_TRUE(messages.messages().isEmpty());
    sets.clear();
    mm->GetAllDataSetNames(sets);
    EXPECT_EQ(sets, (QStringList{kept, other, added}));
}

TEST_F(EnzymeSideTest, ATimeCoursesActivityBecomesARowOnlyWhenItIsValidAndWanted)
{
    CEnzymeFit* table = openTable();
    ASSERT_NE(table, nullptr);
    const QString mm = addSet(0, at("m.ENZ"), QStringLiteral("M"), 3);
    // Has neither rows nor a common concentration, which is what the refused inhibitor case needs.
    const QString inh = addSet(1, at("i.ENZ"), QStringLiteral("I"), 0, false);
    ASSERT_TRUE(doc->GetPanes().SendDataSetToEnzymeTable(1, inh));
    ASSERT_TRUE(doc->GetPanes().SendDataSetToEnzymeTable(0, mm));
    addCourse(doc, at("run.kin"), QStringLiteral("S"), QStringLiteral("valid"));
    addCourse(doc, at("run.kin"), QStringLiteral("S"), QStringLiteral("invalid"));
    const QString valid = PackName(at("run.kin"), QStringLiteral("S"), QStringLiteral("valid"));
    const QString invalid = PackName(at("run.kin"), QStringLiteral("S"), QStringLiteral("invalid"));
    CKineDataBase* found = nullptr;
    ASSERT_TRUE(doc->GetTimeCourseManager()->FindDataSet(valid, &found));
    auto* course = dynamic_cast<CTmcElementData*>(found);
    // The flag decides whether the activity may be used at all; 1.8 is the value expected in the
    // rows later.
    course->m_nActivityValid = 1;
    course->m_dActivity = 1.8;
    ASSERT_TRUE(doc->GetTimeCourseManager()->FindDataSet(invalid, &found));
    dynamic_cast<CTmcElementData*>(found)->m_nActivityValid = 0;
    // The existing row of that name (the chosen data set's packed name) for the overwrite question.
    ASSERT_TRUE(table->AddActivityData(0, mm, valid.toUpper(), 8.0, 0, 1.9, 1));
    // Carries the row just added in the table into the held data set, whose 3 rows become 4.
    doc->GetEnzyme().ImportEnzymeActivities(0, mm, 0, mm);
    const QStringList rowsBefore = rowsOf(0, mm);
    ASSERT_EQ(rowsBefore.size(), 4);

    struct Case {
        const char* name;
        short type;
        QString enzyme, course;
        int dialogAnswer;
        // Answers to the message boxes, queued in the order in which they are asked.
        std::vector<int> answers;
        QStringList messages;
        int rowsAdded; // -1: the handler ends before asking anything
        bool historyAdded;
    };
    // The cases share their sets, so the order matters: "No" has to come before "Yes", which
    // changes the row. The existing row has the course's name in capitals, so the question also
    // shows that names are matched without regard to case. With "Yes" the count stays the same
    // because one row takes the other's place, while the history grows by one.
    const Case cases[] = {
        {"cancelled", 0, mm, valid, IDCANCEL, {}, {}, 0, false},
        {"invalid activity", 0, mm, invalid, IDOK, {}, {QStringLiteral("23713")}, 0, false},
        {"a row of that name, No", 0, mm, valid, IDOK, {IDNO}, {QStringLiteral("23720")}, 0, false},
        // The table puts the new row in place of the old one.
        {"a row of that name, Yes", 0, mm, valid, IDOK, {IDYES}, {QStringLiteral("23720")}, 0, true},
        {"inhibitor without a common concentration",
         1,
         inh,
         valid,
         IDOK,
         {},
         {QStringLiteral("23825")},
         0,
         false},
        {"type outside the tables", 5, mm, valid, IDOK, {}, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        for (int a : c.answers)
            messages.queueAnswer(a);
        // Type 5 has no manager of its own, so its case is checked against the Michaelis-Menten
        // set, which must stay unchanged.
        const QStringList before = rowsOf(c.type == 5 ? 0 : c.type, c.enzyme);
        const int historyBefore = history(c.type == 5 ? 0 : c.type, c.enzyme).size();
        int shown = 0;
        doc->GetEnzyme().SetActivityRunner(
            [&](CKuiSelectActivityData&, QString& chosen, double& concentration) {
                // Counts how often the selection was asked for; type 5 has to be turned away
                // before that.
                ++shown;
                chosen = c.course;
                concentration = 3.0;
                return c.dialogAnswer;
            });
        doc->GetEnzyme().OnEnzymeLoadActivity(c.type, c.enzyme);
        EXPECT_EQ(shown, c.type == 5 ? 0 : 1);
        EXPECT_EQ(messageIds(), c.messages);
        const int type = c.type == 5 ? 0 : c.type;
        EXPECT_EQ(rowsOf(type, c.enzyme).size(), before.size() + c.rowsAdded);
        EXPECT_EQ(history(type, c.enzyme).size(), historyBefore + (c.historyAdded ? 1 : 0));
        if (c.historyAdded) {
            EXPECT_EQ(history(type, c.enzyme).last(),
                      QStringLiteral("Ann Analyst: Added activity data %1.").arg(valid));
            // The new row has the dialog's 3 as substrate, 0 as inhibitor and the course's
            // activity 1.8. The old row with 8 and 1.9 must be gone.
            const QStringList rows = rowsOf(type, c.enzyme);
            EXPECT_TRUE(rows.contains(QStringLiteral("%1 3 0 1.8").arg(valid)))
                << rows.join(u',').toStdString();
            EXPECT_FALSE(rows.contains(QStringLiteral("%1 8 0 1.9").arg(valid.toUpper())));
            // Every plot refitted with the new row: a copy fitted afresh gives the same results.
            CMMDataSet fresh;
            // The cast cannot give null here, since the one case that adds history is of type 0.
            // Updating the copy leaves the held set alone, so results left over from before the
            // new row would show up as a difference.
            fresh = *dynamic_cast<CMMDataSet*>(set(type, c.enzyme));
            for (int plot = 0; plot < 4; ++plot) {
                SCOPED_TRACE(plot);
                fresh.Update(plot);
                double held[5] = {}, refitted[5] = {};
                ASSERT_TRUE(set(type, c.enzyme)
                                ->GetOutputValues(plot, &held[0], &held[1], &held[2], &held[3], &held[4]));
                ASSERT_TRUE(fresh.GetOutputValues(plot, &refitted[0], &refitted[1], &refitted[2],
                                                  &refitted[3], &refitted[4]));
                for (int v = 0; v < 5; ++v)
                    EXPECT_DOUBLE_EQ(held[v], refitted[v]) << v;
            }
        }
    }

    // Once the common concentration typed in the table reached the data set, the inhibitor row
    // takes it as substrate and the dialog's concentration as inhibitor.
    messages.clear();
    ASSERT_TRUE(table->SetCommonConcentration(inh, 0.5));
    // SetCommonConcentration changes only the table; this notice carries the 0.5 over to the held
    // set, where the import looks for it.
    doc->GetEnzyme().OnEnzymeDataUpdated(1, 0, inh, {}, 0);
    doc->GetEnzyme().SetActivityRunner([&](CKuiSelectActivityData&, QString& chosen, double& concentration) {
        chosen = valid;
        concentration = 0.2;
        return int(IDOK);
    });
    doc->GetEnzyme().OnEnzymeLoadActivity(1, inh);
    EXPECT_TRUE(messages.messages().isEmpty());
    // The row reads S = 0.5 from the common concentration, I = 0.2 from the dialog and v = 1.8
    // from the time course.
    EXPECT_EQ(rowsOf(1, inh), QStringList{QStringLiteral("%1 0.5 0.2 1.8").arg(valid)});
    double common = 0;
    ASSERT_TRUE(dynamic_cast<CInhiDataSet*>(set(1, inh))->GetCommonSubstrate(&common));
    EXPECT_EQ(common, 0.5);
    EXPECT_EQ(doc->GetEnzymeManager(1)->ActiveName(), inh);
}

TEST_F(EnzymeSideTest, TheTablesSelectionsReachTheManagersAndTheGraphStateThroughItsEvents)
{
    CEnzymeFit* table = openTable();
    ASSERT_NE(table, nullptr);
    const QString a = addSet(0, at("a.ENZ"), QStringLiteral("A"));
    const QString h = addSet(2, at("h.ENZ"), QStringLiteral("H"));
    ASSERT_TRUE(doc->GetPanes().SendDataSetToEnzymeTable(0, a));
    ASSERT_TRUE(doc->GetPanes().SendDataSetToEnzymeTable(2, h));
    // Both active names are cleared so that the names found below can come only from the events.
    doc->GetEnzymeManager(0)->ClearActiveDataSet();
    doc->GetEnzymeManager(2)->ClearActiveDataSet();
    QObject* events = tableEvents();
    ASSERT_NE(events, nullptr);

    struct Case {
        const char* name;
        std::function<void()> fire;
        // The graph state expected after the event; a transformation of -1 is not checked.
        int type, transform;
        QString active0, active2;
        quint32 hint;
    };
    // The cases build on each other. The first makes the set active, the second has no name and so
    // changes only the graph state, and the third makes the Hill set active while type 0 keeps its
    // own.
    const Case cases[] = {
        {"data set selected",
         [&] {
             // Q_ARG must name the same types as the event's signature, or invokeMethod calls
             // nothing. The count of exactly one notice below would then fail.
             QMetaObject::invokeMethod(events, "DatasetSelected", Q_ARG(SHORT, 0), Q_ARG(SHORT, 1),
                                       Q_ARG(QString, a));
         },
         0,
         1,
         a,
         {},
         kEnzymeDataHint},
        {"transformation changed, no name",
         [&] {
             QMetaObject::invokeMethod(events, "TransTypeChanged", Q_ARG(SHORT, 2), Q_ARG(SHORT, 3),
                                       Q_ARG(QString, QString()));
         },
         2,
         3,
         a,
         {},
         kEnzymePlotHint},
        {"table switched", [&] { QMetaObject::invokeMethod(events, "Hill"); }, 2, -1, a, h, kEnzymePlotHint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy for every case, so each event must cause exactly one notice to the views.
        QSignalSpy views(doc, &CKineticsDoc::viewsUpdated);
        c.fire();
        ASSERT_EQ(views.size(), 1);
        EXPECT_EQ(views.front().front().toUInt(), c.hint);
        int type = -1, transform = -1;
        doc->GetEnzymeGraphState(type, transform);
        EXPECT_EQ(type, c.type);
        if (c.transform >= 0) {
            EXPECT_EQ(transform, c.transform);
        }
        EXPECT_EQ(doc->GetEnzymeManager(0)->ActiveName(), c.active0);
        EXPECT_EQ(doc->GetEnzymeManager(2)->ActiveName(), c.active2);
    }
}

TEST_F(EnzymeSideTest, AColourChosenInTheOverlayGraphIsWrittenBackIntoTheDataSet)
{
    const QString a = addSet(0, at("c.ENZ"), QStringLiteral("A"));
    const QString b = addSet(0, at("c.ENZ"), QStringLiteral("B"));
    CKineEnzyme& enzyme = doc->GetEnzyme();
    CMMCustomGraph* overlay = enzyme.CreateEnzOverlayGraph(0, &host, 103);
    CMMCustomGraph* single = enzyme.CreateEnzSingleGraph(0, &host, 100);
    ASSERT_TRUE(overlay && single);
    EXPECT_EQ(enzyme.GetEnzOverlayGraph(0), overlay);
    EXPECT_EQ(enzyme.GetEnzActiveGraph(0), single);
    // Graphs are made one type at a time, so type 1 still has none. Type 3 is outside the three
    // types and is refused with null.
    EXPECT_EQ(enzyme.GetEnzOverlayGraph(1), nullptr);
    EXPECT_EQ(enzyme.CreateEnzOverlayGraph(3, &host, 106), nullptr);

    // The order counts: the graph is set up first, then the manager puts its data sets into it,
    // and only then is everything plotted.
    ASSERT_TRUE(overlay->InitGraph(TRUE, 0, 0, 0, TRUE, 8));
    ASSERT_TRUE(doc->GetEnzymeManager(0)->RefreshOverlayGraph());
    ASSERT_TRUE(overlay->PlotAll(TRUE));
    QStringList plotted;
    overlay->GetDataNames(&plotted);
    // Each set contributes points, curve and both marks, one set after the other in the manager's
    // order.
    EXPECT_EQ(plotted, (QStringList{a, a + "_L", a + "VMax", a + "Km", b, b + "_L", b + "VMax", b + "Km"}));

    // The user gives the curve another colour and width in the graph.
    ASSERT_TRUE(overlay->Spectrum::CSpectrum::SetDataAttributes(a + "_L", 0xFF0000, 1, 3, 0, 0xFF0000));
    // The result is the number of data sets written back. It is 2 because B is stored too,
    // although only A's curve was changed.
    EXPECT_EQ(enzyme.StoreGraphAttributes(0, overlay, false), 2);
    EXPECT_EQ(enzyme.StoreGraphAttributes(0, single, true), 0); // the single graph holds nothing
    CGraphAttribute curve;
    set(0, a)->GetCurveAttribute(curve);
    EXPECT_EQ(curve.m_lColour1, 0xFF0000);
    // The 3 passed to SetDataAttributes comes back as m_lValue4 and the 0 as m_uStyle.
    EXPECT_EQ(curve.m_lValue4, 3);
    EXPECT_EQ(curve.m_uStyle, 0u);
    // The other set keeps the look the graph gave it: its palette colour.
    set(0, b)->GetCurveAttribute(curve);
    // B is the second set in the graph, so its colour is entry 1 of the palette.
    EXPECT_EQ(curve.m_lColour1, long(overlay->GetColor(1)));
    CGraphAttribute points;
    set(0, b)->GetNodAttribute(points);
    EXPECT_EQ(points.m_uStyle, 1u);

    // Released: the settings are kept in the graph's section.
    enzyme.ReleaseEnzymeGraphs();
    // The document forgets its graphs on release, so overlay and single must not be used from here
    // on.
    EXPECT_EQ(enzyme.GetEnzOverlayGraph(0), nullptr);
    EXPECT_EQ(enzyme.GetEnzActiveGraph(0), nullptr);
    Platform::Registry::Key key;
    EXPECT_TRUE(CKineModuleRegKey().OpenSectionKey(SectionMMOverlayGraph, key));
    EXPECT_TRUE(CKineModuleRegKey().OpenSectionKey(SectionMMSingleGraph, key));
}

// A look written back stays with the held set through saving: the graphs, made anew, draw it so.
// The enzyme file has no place for looks (its data sets keep records, results, header and
// history), so a set opened from the file again has the graph's own look.
TEST_F(EnzymeSideTest, AColourWrittenBackStaysWithTheHeldSetThroughSavingButNotIntoTheFile)
{
    const QString a = addSet(0, at("look.ENZ"), QStringLiteral("A"));
    CMMFileManager* mm = doc->GetEnzymeManager(0);
    // Saving works on the active file, so the set has to be active before SaveActiveFile is
    // called.
    mm->SetActiveDataSet(a);
    CKineEnzyme& enzyme = doc->GetEnzyme();
    CMMCustomGraph* overlay = enzyme.CreateEnzOverlayGraph(0, &host, 103);
    ASSERT_NE(overlay, nullptr);
    // InitGraph has to leave the graph empty, which is checked here. Whatever look appears after
    // the refresh therefore comes from the held data set and not from the earlier plot.
    const auto replot = [&](CMMCustomGraph* graph) {
        ASSERT_TRUE(graph->InitGraph(TRUE, 0, 0, 0, TRUE, 8));
        ASSERT_TRUE(graph->GetGraphDataCount() == 0);
        ASSERT_TRUE(mm->RefreshOverlayGraph());
        ASSERT_TRUE(graph->PlotAll(TRUE));
    };
    const auto drawn = [&](CMMCustomGraph* graph, const QString& element) {
        // Starts at -1, so an element whose attributes are not delivered does not pass for one
        // drawn in black, which is 0.
        long kind = 0, colour = -1;
        graph->GetDataAttributes(element, &kind, &colour, nullptr, nullptr, nullptr, nullptr);
        return colour;
    };
    replot(overlay);
    const long palette = drawn(overlay, a);
    // Picks a colour that differs from the one the graph chose itself; with equal colours the test
    // could not tell a kept look from a default one.
    const long chosen = palette == 0x00C000 ? 0x0000C0 : 0x00C000;
    ASSERT_TRUE(overlay->Spectrum::CSpectrum::SetDataAttributes(a, chosen, 1, 1, 1, chosen));
    // Points and curve are separate elements of the graph, so each is given the colour on its own.
    ASSERT_TRUE(overlay->Spectrum::CSpectrum::SetDataAttributes(a + "_L", chosen, 2, 2, 0, chosen));
    ASSERT_EQ(enzyme.StoreGraphAttributes(0, overlay, false), 1);

    ASSERT_TRUE(doc->SaveActiveFile(CKineticsDoc::MichaelisMentenFiles));
    // Clean after saving, although the stored look is not among what was written to the file.
    EXPECT_FALSE(mm->IsFileModified(at("look.ENZ")));
    replot(overlay);
    EXPECT_EQ(drawn(overlay, a), chosen);
    EXPECT_EQ(drawn(overlay, a + "_L"), chosen);

    CKineticsDoc* again = newDocument();
    ASSERT_TRUE(again->OnOpenDocument(at("look.ENZ")));
    CKineDataBase* found = nullptr;
    ASSERT_TRUE(again->GetEnzymeManager(0)->FindDataSet(a, &found));
    auto* reopened = dynamic_cast<CMMBaseDataSet*>(found);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetNoofActivityData(), set(0, a)->GetNoofActivityData());
    CGraphAttribute points, curve;
    reopened->GetNodAttribute(points);
    reopened->GetCurveAttribute(curve);
    // The reopened set has default attributes for both points and curve, while its rows came back
    // in full.
    EXPECT_EQ(points, CGraphAttribute());
    EXPECT_EQ(curve, CGraphAttribute());
    // TearDown releases the graphs of doc only, so the second document's side is released here.
    again->GetEnzyme().ReleaseEnzymeGraphs();
}

} // namespace

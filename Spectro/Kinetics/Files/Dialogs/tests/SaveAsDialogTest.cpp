// The kinetics Save As dialog and the data-set selection, offscreen and by keyboard: what each file
// type saves and allows, the extension that follows the type, the checks of a confirmed name, the
// choice of the data with Select, and the data tree's OK by mode with its kept place.
#include "Spectro/Kinetics/Files/Dialogs/SaveAsDialog.h"
#include "Spectro/Kinetics/Files/Dialogs/DataNavDlg.h"

#include "Report/DataNav/DataNavCtrl.h"
#include "Report/DataNav/DataNavTree.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Document/tests/KineticsDocTestSupport.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogs.h"
#include "Spectro/ModuleFramework/DataNavWrapper.h"
#include "Spectro/ModuleFramework/EnumDatasets.h"
#include "Testing/Printers.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace KineticsDocTesting;
using Kinetics::CDataNavDlg;
using Kinetics::CSaveAsDialog;

namespace {

// Shows the window and lets the events posted by showing it run before any key is sent. Focus and
// key handling depend on the window being active.
void showActive(QWidget& window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Chooses the type in the file-type box by the arrow keys, as a keyboard user does.
void chooseType(CSaveAsDialog& dialog, int type)
{
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    types->setFocus();
    // Types count from 1 in the box's order: Home selects type 1 and each Down goes one further,
    // so type 5 takes four. The types in between are selected on the way, and their effects on the
    // dialog happen too.
    QTest::keyClick(types, Qt::Key_Home);
    for (int i = 1; i < type; ++i)
        QTest::keyClick(types, Qt::Key_Down);
    ASSERT_EQ(dialog.GetFilterIndex(), type);
}

// Backspace clears the box explicitly, because an empty name sends no further keys and would
// otherwise leave the old text.
void typeName(CSaveAsDialog& dialog, const QString& name)
{
    QLineEdit* box = dialog.fileNameBox();
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, name);
}

// A data tree source of fixed names (the overlay graph that colours a manager's records is not
// part of these tests).
class NameSource : public CKuiCB {
public:
    explicit NameSource(QStringList names) : m_names(std::move(names)) {}
    // Hands out a new enumerator at each call, starting at the first name. The reference added
    // here passes to the caller with the pointer, who has to release it.
    HRESULT GetDatasetEnumerator(IUnknown** out) override
    {
        auto* records = new Names(m_names);
        records->AddRef();
        *out = static_cast<Spectrum::ITevEnumDatasets*>(records);
        return S_OK;
    }
    bool IncludeDataset(const QString&) override { return true; }
    // Full names, so the tree's file items carry whole paths; the tree test compares them with
    // such paths.
    bool UseShortFilenames() override { return false; }

private:
    class Names : public Platform::Com::ComObject<Spectrum::ITevEnumDatasets> {
    public:
        explicit Names(QStringList names) : m_names(std::move(names)) {}
        // Follows the COM enumerator rule: S_OK if all the records asked for were filled, S_FALSE
        // if fewer. With two names left, a request for five fills two and answers S_FALSE; a
        // request for two answers S_OK, and the next one S_FALSE with none. A null fetched is
        // allowed.
        HRESULT Next(ULONG count, Spectrum::DATASET_ENTRY* records, ULONG* fetched) override
        {
            ULONG n = 0;
            for (; n < count && m_at < m_names.size(); ++n)
                records[n].name = m_names[m_at++];
            if (fetched)
                *fetched = n;
            return n == count ? S_OK : S_FALSE;
        }
        HRESULT Skip(ULONG count) override
        {
            m_at += count;
            return S_OK;
        }
        HRESULT Reset() override
        {
            m_at = 0;
            return S_OK;
        }
        // Leaves the out pointer untouched; a second pass needs Reset or another enumerator from
        // the source.
        HRESULT Clone(Spectrum::ITevEnumDatasets**) override { return E_NOTIMPL; }

    private:
        QStringList m_names;
        // Position of the next name, shared by Next, Skip and Reset. Skip may move it past the
        // end, which is why Next compares it with the size before reading.
        qsizetype m_at = 0;
    };
    QStringList m_names;
};

} // namespace

// Gives the tests a new document, and dialogs over its four file managers whose folder is the
// temporary one. Tests may replace doc, and makeDialog uses whichever document is current, so a
// dialog has to be made after such a change.
class SaveAsDialogTest : public KineticsDocFixture {
protected:
    void SetUp() override
    {
        KineticsDocFixture::SetUp();
        // Registers the tree control's window class before a test opens a data tree dialog, whose
        // control window is later cast to this type.
        DataNav::CDataNavCtrl::registerClass();
        doc = newDocument();
    }
    // The document's time course "run.kin" with "S|A" active, and a second file "other.kin".
    void holdCourses()
    {
        addCourse(doc, source, QStringLiteral("S"), QStringLiteral("A"));
        addCourse(doc, other, QStringLiteral("S"), QStringLiteral("B"));
        // A data set is addressed as file, "?", storage, "|", data set. Both files have a storage
        // "S", so the file part is what separates them.
        ASSERT_TRUE(doc->GetTimeCourseManager()->SetActiveDataSet(source + QStringLiteral("?S|A")));
    }
    std::unique_ptr<CSaveAsDialog> makeDialog(const QString& name = {})
    {
        CBaseFileManager* const managers[] = {doc->GetFileManager(0), doc->GetFileManager(1),
                                              doc->GetFileManager(2), doc->GetFileManager(3)};
        auto dialog = std::make_unique<CSaveAsDialog>(
            managers, doc->IsGLPMode(), QStringLiteral("Save Kinetics File"), QStringLiteral("kin"), name,
            KineticsDocText(IDS_SAVE_AS_FILTER), nullptr);
        // Bare names typed in the tests resolve against this folder, so an accepted "fresh" lands
        // in the temporary directory.
        dialog->setDirectory(m_dir.path());
        return dialog;
    }
    void setNotifyOverwriting(int value)
    {
        CKineModuleRegKey().SetInt(SectionSettings, ValueNotifyOverwriting, value);
    }
    int notifyOverwriting()
    {
        int value = -1;
        // The default of -1 differs from both settings in use, so a value that was never written
        // cannot pass for 0 or 1.
        CKineModuleRegKey().GetInt(SectionSettings, ValueNotifyOverwriting, value, -1);
        return value;
    }

    CKineticsDoc* doc = nullptr;
    // These initialisers can call at() because the base fixture is constructed before this class's
    // members.
    const QString source = at(QStringLiteral("run.kin"));
    const QString other = at(QStringLiteral("other.kin"));
};

// Each type's row: the label, what the name display shows, whether Select and OK are enabled.
TEST_F(SaveAsDialogTest, TheFileTypeDecidesTheRowAndOk)
{
    // The data set alone as its display form.
    CKineModuleRegKey().SetInt(SectionSettings, ValueDataFormat, 6);
    // One row: whether the document holds time courses, the type chosen, and what the dialog
    // should then show and enable.
    struct Case {
        const char* name;
        bool data;
        int type;
        const char* label;
        QString shown;
        bool select, ok;
    };
    const Case cases[] = {
        {"method without data", false, CSaveAsDialog::TypeMethod, "&Data File", {}, false, true},
        {"Hill file without Hill data", true, CSaveAsDialog::TypeHillFile, "&Data File", {}, true, false},
        {"time course file", true, CSaveAsDialog::TypeTimeCourseFile, "&Data File", source, true, true},
        {"time course file without data",
         false,
         CSaveAsDialog::TypeTimeCourseFile,
         "&Data File",
         {},
         true,
         false},
        {"data list table", true, CSaveAsDialog::TypeDataListTable, "&Data Set", QStringLiteral("A"), true,
         true},
        {"main table", true, CSaveAsDialog::TypeMainTable, "&Data File", {}, false, true},
        {"peak area template", true, CSaveAsDialog::TypePeakAreaTemplate, "&Data Set", QStringLiteral("A"),
         false, true},
        {"enzyme table without enzyme data",
         true,
         CSaveAsDialog::TypeInhibitorTable,
         "&Data Set",
         {},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document is shared by neighbouring rows and changed just when its state does not
        // fit: courses are added if none are held, and a row without data gets a new document. The
        // fourth row therefore empties it and the fifth fills it again.
        if (c.data && !doc->HasTmcFiles())
            holdCourses();
        if (!c.data && doc->HasTmcFiles())
            doc = newDocument();
        auto dialog = makeDialog();
        showActive(*dialog);
        chooseType(*dialog, c.type);
        // Every row gets a file name, so a disabled OK in the table comes from the type and its
        // data, not from an empty name box.
        typeName(*dialog, QStringLiteral("out"));
        EXPECT_EQ(dialog->sourceLabel()->text(), QString::fromLatin1(c.label));
        EXPECT_EQ(dialog->sourceEdit()->text(), c.shown);
        EXPECT_EQ(dialog->selectButton()->isEnabled(), c.select);
        EXPECT_EQ(dialog->okButton()->isEnabled(), c.ok);
    }
}

// A typed name takes the chosen type's extension; an empty name stays empty.
TEST_F(SaveAsDialogTest, TheNameFollowsTheType)
{
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"run.kin", "run.txt"}, {"/d/run.kin", "/d/run.txt"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto dialog = makeDialog();
        showActive(*dialog);
        // The name comes before the type here, because the change of type is what rewrites the
        // extension; the folder part of "/d/run.kin" has to survive it.
        typeName(*dialog, QString::fromLatin1(c.typed));
        chooseType(*dialog, CSaveAsDialog::TypeMainTable);
        EXPECT_EQ(dialog->fileNameBox()->text(), QString::fromLatin1(c.shown));
    }
}

// The checks of a confirmed name. Each row: the type, the typed name, GLP, "NotifyOverwriting",
// the answer to the overwrite question (0: none asked) and its box, the refusal (0: none), the
// accepted path ("" refused) and the setting afterwards.
TEST_F(SaveAsDialogTest, AConfirmedNameIsChecked)
{
    struct Case {
        const char* name;
        int type;
        const char* typed;
        BOOL glp;
        int notify;
        int answer;
        bool tick;
        UINT refusal;
        const char* accepted;
        int notifyAfter;
    };
    const Case cases[] = {
        {"kin is added to another extension", 1, "fresh.txt", FALSE, 1, 0, false, 0, "fresh.txt.kin", 1},
        {"KIN stays as typed", 1, "FRESH.KIN", FALSE, 1, 0, false, 0, "FRESH.KIN", 1},
        {"another held file", 1, "other.kin", FALSE, 1, 0, false, 23706, "", 1},
        {"its own file on disk: No", 1, "run.kin", FALSE, 1, IDNO, false, 0, "", 1},
        {"its own file on disk: Yes, do not ask again", 1, "run.kin", FALSE, 1, IDYES, true, 0, "run.kin", 0},
        {"on disk, not asked", 1, "disk.kin", FALSE, 0, 0, false, 0, "disk.kin", 0},
        {"GLP: another kinetics file on disk", 1, "disk.kin", TRUE, 1, 0, false, 23785, "", 1},
        {"GLP: its own file is asked for", 1, "run.kin", TRUE, 1, IDYES, false, 0, "run.kin", 1},
        {"GLP: a table over a file on disk", 5, "disk.txt", TRUE, 1, IDYES, false, 0, "disk.txt", 1},
        {"a data set's table", 6, "list", FALSE, 1, 0, false, 0, "list.txt", 1},
    };
    holdCourses();
    // Puts a table file, the active course's own file and a kinetics file that the document does
    // not hold on disk, for the overwrite and GLP rows. Each QFile closes as it leaves the loop
    // body, before a dialog looks at the folder.
    for (const char* onDisk : {"disk.kin", "disk.txt", "run.kin"}) {
        QFile file(at(QString::fromLatin1(onDisk)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Written again for each row, since the row with the ticked box turns the setting off and
        // would silence the question in those after it.
        setNotifyOverwriting(c.notify);
        // The answer and the state of the "do not ask again" box are queued together; rows that
        // expect no question queue neither.
        if (c.answer) {
            messages.queueAnswer(c.answer);
            messages.queueCheck(c.tick);
        }
        CBaseFileManager* const managers[] = {doc->GetFileManager(0), doc->GetFileManager(1),
                                              doc->GetFileManager(2), doc->GetFileManager(3)};
        // Built here rather than by makeDialog, which takes GLP from the document, while the rows
        // set it themselves.
        CSaveAsDialog dialog(managers, c.glp, QStringLiteral("Save Kinetics File"), QStringLiteral("kin"), {},
                             KineticsDocText(IDS_SAVE_AS_FILTER), nullptr);
        dialog.setDirectory(m_dir.path());
        showActive(dialog);
        // The type is chosen before the name: a later change of type would rewrite the extension,
        // and "fresh.txt" would not reach the check as typed.
        chooseType(dialog, c.type);
        typeName(dialog, QString::fromLatin1(c.typed));
        QTest::keyClick(dialog.fileNameBox(), Qt::Key_Return);
        const bool accepted = *c.accepted != 0;
        EXPECT_EQ(dialog.isVisible(), !accepted);
        if (accepted) {
            // The result is a full path with the extension settled: "fresh.txt" for type 1 gives
            // "fresh.txt.kin" in the temporary folder, and "list" for type 6 gives "list.txt".
            EXPECT_EQ(dialog.GetPathName(), at(QString::fromLatin1(c.accepted)));
        }
        QList<UINT> expected;
        if (c.refusal)
            expected << c.refusal;
        // The question is a message without a string id and so is recorded as 0. Comparing the
        // whole id list also proves that rows with neither refusal nor answer showed nothing.
        if (c.answer)
            expected << 0; // the overwrite question
        EXPECT_EQ(messages.ids(), expected);
        if (c.answer) {
            // The typed name can stand for the final path here, because the rows with a question
            // already carry their type's extension.
            EXPECT_EQ(messages.messages().last().text,
                      QStringLiteral("File %1 Already Exists on Disk.\nDo you wish to Overwrite?")
                          .arg(at(QString::fromLatin1(c.typed))));
        }
        // Of the rows that start with 1, the one that answers Yes with the box ticked ends with 0;
        // Yes without the tick leaves the setting alone.
        EXPECT_EQ(notifyOverwriting(), c.notifyAfter);
        // The name to save under and the data to save are separate: whether the name was accepted
        // or refused, the selection is still the active course's file.
        EXPECT_EQ(dialog.GetSelectedFileName(), source);
    }
    // Nothing is selected: a data file's name is refused without a word.
    doc->GetTimeCourseManager()->ClearActiveDataSet();
    messages.clear();
    auto dialog = makeDialog();
    showActive(*dialog);
    typeName(*dialog, QStringLiteral("fresh"));
    QTest::keyClick(dialog->fileNameBox(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(messages.ids().isEmpty());
    // The packed form with file, storage and data set all empty; the separators remain.
    EXPECT_EQ(dialog->GetSelectedDataSetName(), QStringLiteral("?|"));
}

// Select hands the type's mode to the data tree and takes the choice: the file name box gets the
// chosen file's base name with the type's extension; the enzyme managers offer theirs too.
TEST_F(SaveAsDialogTest, SelectTakesTheChosenData)
{
    holdCourses();
    const struct {
        int type;
        int mode;
        QString chosen;
        const char* nameBox;
        QString selectedFile, selectedSet;
    } cases[] = {
        {CSaveAsDialog::TypeTimeCourseFile, CDataNavDlg::ChooseFile, other, "other.kin", other, other + "?|"},
        {CSaveAsDialog::TypeDataListTable, CDataNavDlg::ChooseDataSet, other + "?S|B", "other.txt", other,
         other + "?S|B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto dialog = makeDialog();
        QList<int> modes;
        // Stands in for the data tree: it records the mode asked for and returns a fixed choice,
        // with true meaning that the user confirmed one.
        dialog->SetChooser([&](CKuiCB*, int mode, QString& chosen) {
            modes << mode;
            chosen = c.chosen;
            return true;
        });
        showActive(*dialog);
        chooseType(*dialog, c.type);
        dialog->selectButton()->setFocus();
        QTest::keyClick(dialog->selectButton(), Qt::Key_Space);
        // One entry in the list shows both the right mode and that a single key press asked just
        // once.
        EXPECT_EQ(modes, QList<int>{c.mode});
        // The same chosen file gives "other.kin" for the time course type and "other.txt" for the
        // data list table: the base name comes from the data, the extension from the type.
        EXPECT_EQ(dialog->fileNameBox()->text(), QString::fromLatin1(c.nameBox));
        EXPECT_EQ(dialog->GetSelectedFileName(), c.selectedFile);
        EXPECT_EQ(dialog->GetSelectedDataSetName(), c.selectedSet);
    }
    // The enzyme managers offer their data tree too: Select picks a held enzyme file.
    const QString enzyme = at(QStringLiteral("m.enz"));
    ASSERT_TRUE(doc->GetEnzymeManager(0)->CreateFile(enzyme, 1, 0, TRUE));
    auto dialog = makeDialog();
    CKuiCB* asked = nullptr;
    dialog->SetChooser([&](CKuiCB* source, int mode, QString& chosen) {
        asked = source;
        EXPECT_EQ(mode, int(CDataNavDlg::ChooseFile));
        chosen = enzyme;
        return true;
    });
    showActive(*dialog);
    chooseType(*dialog, CSaveAsDialog::TypeMichaelisMentenFile);
    dialog->OnSelect();
    // Compared as CKuiCB pointers, the type that the chooser receives; this shows that the enzyme
    // type asks its own manager and not the time course one.
    EXPECT_EQ(asked, static_cast<CKuiCB*>(doc->GetEnzymeManager(0)));
    EXPECT_EQ(dialog->GetSelectedFileName(), enzyme);
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS")) {
        chooseType(*dialog, CSaveAsDialog::TypeDataListTable);
        dialog->grab().save(qEnvironmentVariable("ORVEXA_SCREENSHOTS") +
                            QStringLiteral("/kinetics-save-as.png"));
    }
}

// The data tree of a manager: OK only for an item of the mode's kind, the choice handed back, and
// the rectangle kept in "DataNavDlg".
TEST_F(SaveAsDialogTest, TheDataTreeChoosesByMode)
{
    // Written with this-> because the next line declares a local source, the data source, that
    // hides the fixture's path of the same name.
    NameSource names({this->source + QStringLiteral("?S|A"), other + QStringLiteral("?S|B")});
    CKuiCB* source = &names;
    const struct {
        int mode;
        int depth; // 0 file, 1 storage, 2 data set
        bool enabled;
    } cases[] = {{1, 2, false}, {1, 1, true}, {2, 1, false}, {2, 2, true}, {0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", depth " << c.depth);
        CDataNavDlg dialog(source, c.mode);
        showActive(dialog);
        auto* control = qobject_cast<DataNav::CDataNavCtrl*>(dialog.dataTree()->GetControlWindow());
        ASSERT_NE(control, nullptr);
        QTreeWidget* tree = control->tree();
        // Two files make two top-level items. "other.kin" comes first though it was supplied
        // second, so the keys below always start from it.
        ASSERT_EQ(tree->topLevelItemCount(), 2);
        // Full file names, in the tree's order.
        EXPECT_EQ(tree->topLevelItem(0)->text(0), other);
        // With no item selected yet, OK has to be off in every mode.
        EXPECT_FALSE(dialog.okButton()->isEnabled());
        QTest::keyClick(tree, Qt::Key_Home);
        QTest::keyClick(tree, Qt::Key_Space);
        // Right opens the current item and Down steps to its first child, so depth 1 ends on
        // storage "S" and depth 2 on data set "B" of "other.kin".
        for (int level = 0; level < c.depth; ++level) {
            QTest::keyClick(tree, Qt::Key_Right);
            QTest::keyClick(tree, Qt::Key_Down);
        }
        EXPECT_EQ(dialog.okButton()->isEnabled(), c.enabled);
        if (!c.enabled)
            continue;
        // Tab leads from the tree to OK and Space presses it; a wrong stop would show as a dialog
        // not ended or a choice not handed back.
        QTest::keyClick(tree, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ASSERT_TRUE(dialog.hasEnded());
        const QString names[] = {other, other + QStringLiteral("?S"), other + QStringLiteral("?S|B")};
        const QString* results[] = {&dialog.m_strFile, &dialog.m_strStorage, &dialog.m_strDataSet};
        // The mode picks the member that receives the choice and the depth picks the expected
        // name. In the rows that get this far the two are equal, as mode 1 at depth 1 gives
        // "other.kin" with "?S".
        EXPECT_EQ(*results[c.mode], names[c.depth]);
    }
    QRect kept;
    {
        CDataNavDlg dialog(source, 0);
        showActive(dialog);
        // Moved and enlarged so that the kept rectangle cannot be mistaken for the one the dialog
        // opens with by default.
        dialog.setGeometry(
            QRect(dialog.geometry().topLeft() + QPoint(30, 20), dialog.size() + QSize(100, 80)));
        QCoreApplication::processEvents();
        // Read back after the events have run, so the comparison uses the geometry that the window
        // really has.
        kept = dialog.geometry();
        // Ends the dialog by Escape: the rectangle must be kept on cancel too, not just on OK.
        QTest::keyClick(dialog.okButton(), Qt::Key_Escape);
        ASSERT_TRUE(dialog.hasEnded());
    }
    int right = -1;
    EXPECT_TRUE(CKineModuleRegKey().GetInt(SectionDataNavDlg, ValueRight, right, -1));
    // The stored right edge is left plus width, one more than QRect::right() gives: left 100 and
    // width 400 are kept as 500, where right() would say 499.
    EXPECT_EQ(right, kept.left() + kept.width());
    CDataNavDlg again(source, 0);
    showActive(again);
    // A second dialog must open with exactly the same rectangle, which closes the round from
    // writing the edges to reading them.
    EXPECT_EQ(again.geometry(), kept);
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        again.grab().save(qEnvironmentVariable("ORVEXA_SCREENSHOTS") +
                          QStringLiteral("/kinetics-data-nav.png"));
}

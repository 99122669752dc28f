// Computed data sets: the method texts of the new points, the naming dialog's road (cancel, a name
// in use, GLP), what is stored (points, method, header, history), undo and redo.
#include "EventsFixture.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/ManipTask.h"
#include "Spectro/Spectrum/Document/StoreDataNameDlg.h"
#include "Testing/ContainerFakes/FakeLIMSConnection.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace Spectrum;
using namespace DocTesting;

namespace {

// The range is printed with two decimals whatever the step, while the interval gains decimals as
// it shrinks. So 300 and 300.001 give equal ends, "300.00 到 300.00", beside an interval of
// "0.0010" that still shows the step.
TEST(ComputedRangeTexts, RangeLowestToHighestAndTheIntervalWithTheDecimalsItNeeds)
{
    struct Case {
        std::vector<double> x;
        const char* range;
        const char* interval;
    };
    // Builds 21 points falling from 200.0 to 190.0 (200 - 0.5 * 20), the order in which a scan
    // from high to low delivers them. The range text must still begin with the lowest.
    const auto descending = [] {
        std::vector<double> x;
        for (int i = 0; i <= 20; ++i)
            x.push_back(200.0 - 0.5 * i);
        return x;
    }();
    // The falling points expect "0.50", so the interval carries no sign. Steps of 10, 0.5 and 1
    // keep two decimals, 0.01 and 0.05 take three, 0.001 takes four. Two equal points are accepted
    // and give "0.00", unlike a single point.
    const Case cases[] = {
        {{190, 200}, "190.00 到 200.00", "10.00"},
        {descending, "190.00 到 200.00", "0.50"},
        {{300, 300.01, 300.02}, "300.00 到 300.02", "0.010"},
        {{300, 300.05}, "300.00 到 300.05", "0.050"},
        {{300, 300.001}, "300.00 到 300.00", "0.0010"},
        {{400, 401, 402}, "400.00 到 402.00", "1.00"},
        {{5, 5}, "5.00 到 5.00", "0.00"},
    };
    for (const Case& c : cases) {
        QString range, interval;
        ASSERT_TRUE(ComputedRangeTexts(c.x.data(), long(c.x.size()), range, interval));
        EXPECT_EQ(range, QString::fromUtf8(c.range));
        EXPECT_EQ(interval, QString::fromUtf8(c.interval)) << c.range;
    }
    // One point has no interval: nothing is read past it and the texts stay.
    QString range = QStringLiteral("r"), interval = QStringLiteral("i");
    const double one = 190;
    EXPECT_FALSE(ComputedRangeTexts(&one, 1, range, interval));
    // Joining the two texts lets one comparison show that neither was touched by the refused call.
    EXPECT_EQ(range + interval, QStringLiteral("ri"));
}

// Works on the document of EventsTest but puts a scripted answer in place of the naming dialog,
// and keeps a record of each showing. The stored* helpers read back what the memory manager holds,
// so the tests check the stored data and not just return values.
class ComputedDataSetTest : public EventsTest {
protected:
    // The naming dialog as the user fills it: one answer per showing.
    void answerNaming(TestDoc* doc, QList<Spectrum::CComputedDataSets::DataSetNaming> answers)
    {
        // The lambda owns its copy of the answers and is mutable, so each showing consumes one.
        // When none is left it answers FALSE, which is a cancel; an empty list therefore cancels
        // the first showing. Calling answerNaming again installs a new script.
        doc->GetComputedDataSets().SetNamingDialog(
            [this, answers](Spectrum::CComputedDataSets::DataSetNaming& naming) mutable {
                // Recorded before the answer overwrites the fields, so shownNamings holds what the
                // document suggested and not what the user typed.
                shownNamings << naming;
                // The length of the undo list at the moment of asking shows whether earlier tasks
                // were released before the dialog opened or only after it.
                undoWhenAsked << undo->undoList().size();
                if (answers.isEmpty())
                    return FALSE;
                const Spectrum::CComputedDataSets::DataSetNaming answer = answers.takeFirst();
                // The file is left as the document set it. The answers made by named() carry an
                // empty file, and copying that would lose the target.
                naming.storage = answer.storage;
                naming.dataSet = answer.dataSet;
                naming.analyst = answer.analyst;
                naming.comment = answer.comment;
                return TRUE;
            });
    }
    static Spectrum::CComputedDataSets::DataSetNaming named(const QString& dataSet)
    {
        // The fields are positional: file, storage, data set, analyst, comment. The storage is the
        // one the stored* helpers look in, so an answer with another storage could not be read
        // back through them.
        return {QString(), QStringLiteral("Storage 1"), dataSet, QStringLiteral("Bo Analyst"),
                QStringLiteral("smoothed")};
    }
    static std::unique_ptr<double[]> points(std::initializer_list<double> values)
    {
        // The array does not carry its length, so the count handed to AddComputedDataSet next to
        // it must equal the number of values listed here.
        auto p = std::make_unique<double[]>(values.size());
        std::copy(values.begin(), values.end(), p.get());
        return p;
    }
    std::vector<double> storedX(TestDoc* doc, const QString& file, const QString& ds)
    {
        double *x = nullptr, *y = nullptr;
        long count = 0, mode = 0;
        // A data set that is not found gives an empty vector, so a comparison with expected points
        // fails instead of reading through null pointers. The values are copied, which keeps the
        // result usable after a later undo removes the data set.
        if (!doc->m_memoryManager.GetDataSet(file, QStringLiteral("Storage 1"), ds, &x, &y, &count, &mode))
            return {};
        return std::vector<double>(x, x + count);
    }
    QMap<QString, QString> storedMethod(TestDoc* doc, const QString& file, const QString& ds)
    {
        CMemoryStorage* method = nullptr;
        doc->m_memoryManager.GetMethodStorage(file, QStringLiteral("Storage 1"), ds, &method);
        return methodItems(method);
    }

    // Both lists grow by one entry per showing and are not emptied by answerNaming. A test that
    // runs several cases in one fixture has to clear what it counts.
    QList<Spectrum::CComputedDataSets::DataSetNaming> shownNamings;
    QList<size_t> undoWhenAsked;
    const QString rangeLabel = spectrumString(IDS_MEASURE_TEXT_RANGE);
    // The interval label is found by its distance from the range label in the string table, so the
    // two ids must stay two apart.
    const QString intervalLabel = spectrumString(IDS_MEASURE_TEXT_RANGE + 2);
};

TEST_F(ComputedDataSetTest, AResultIsStoredWithItsMethodHeaderAndHistoryAndUndoAndRedoRepeatIt)
{
    container->registeredName = QStringLiteral("Registered User");
    container->registeredCompany = QStringLiteral("Tessarin Labs");
    TestDoc* doc = shownDocument();
    const QString file = QStringLiteral("/c.spc");
    const QString source = addSource(doc, file, QStringLiteral("Source"), {400, 401, 402});
    answerNaming(doc, {named(QStringLiteral("Result"))});
    // Puts an older task into the document's own undo context. It must be gone by the time the
    // dialog asks, and must not sit beside the new task afterwards.
    auto stale = Testing::FakeUndoTask::create(QStringLiteral("stale"));
    undo->AddTask(LONG(doc->GetUndoContext()), stale.get(), 0);

    // As the manipulation panel reports its result.
    pane(Testing::CLSID_ManipulatorPane)
        ->fireCalculationPerformed(source, {200.0, 199.5, 199.0}, {0.1, 0.2, 0.3}, 3, 2,
                                   QStringLiteral("Derivative"));
    // One showing is enough because the scripted name is free. This is an ASSERT since the next
    // lines index the first entry.
    ASSERT_EQ(shownNamings.size(), 1);
    EXPECT_EQ(undoWhenAsked.value(0), 0u); // released before the dialog
    EXPECT_EQ(shownNamings[0].file, file);
    EXPECT_EQ(shownNamings[0].storage, QStringLiteral("Storage 1"));
    EXPECT_TRUE(shownNamings[0].dataSet.startsWith(QStringLiteral("Dataset ")));

    // The packed name joins file, storage and data set into the key that the selection, the panes
    // and FullNameExists use.
    const QString result =
        CKineDataSetName(file, QStringLiteral("Storage 1"), QStringLiteral("Result")).GetPackedName();
    // The points are kept in the order they were reported, here falling; only the method text puts
    // the lowest first.
    EXPECT_EQ(storedX(doc, file, QStringLiteral("Result")), (std::vector<double>{200.0, 199.5, 199.0}));
    // The new data set has its own method, with the range 199 to 200 and the interval 200.0 -
    // 199.5 = 0.50 written over the old texts. The source must still read "old range", which would
    // fail if both shared one method storage.
    const QMap<QString, QString> method = storedMethod(doc, file, QStringLiteral("Result"));
    EXPECT_EQ(method.value(rangeLabel), QStringLiteral("199.00 到 200.00"));
    EXPECT_EQ(method.value(intervalLabel), QStringLiteral("0.50"));
    EXPECT_EQ(storedMethod(doc, file, QStringLiteral("Source")).value(rangeLabel),
              QStringLiteral("old range"));

    CSpcDataSetInfo* info = nullptr;
    ASSERT_TRUE(doc->m_memoryManager.GetDataSetInfo(file, QStringLiteral("Storage 1"),
                                                    QStringLiteral("Result"), &info));
    // The header mixes several origins: analyst and comment come from the naming dialog, the
    // company from the container's registration.
    EXPECT_EQ(info->m_nDataState, 1);
    EXPECT_EQ(info->m_strAnalyst, QStringLiteral("Bo Analyst"));
    EXPECT_EQ(info->m_strComment, QStringLiteral("smoothed"));
    EXPECT_EQ(info->m_strCompany, QStringLiteral("Tessarin Labs"));
    EXPECT_EQ(info->m_strInstrumentName, QStringLiteral("RX-630"));
    EXPECT_EQ(info->m_bGLPMode, 0);
    EXPECT_EQ(info->m_bSecurityMode, 1);
    EXPECT_EQ(info->m_strSoftwareName + u' ' + info->m_strSoftwareVersion, QStringLiteral("Orvexa 1.0"));

    CHistoryEventArray* history = nullptr;
    ASSERT_TRUE(doc->m_memoryManager.GetHistory(file, QStringLiteral("Storage 1"), QStringLiteral("Result"),
                                                &history));
    // The source's history is carried over first and the calculation is appended to it, so
    // "Measured" stays at index 0. The new event names "Ada Analyst" as the user, not the analyst
    // typed in the dialog.
    ASSERT_EQ(history->size(), 2);
    EXPECT_EQ((*history)[0].m_strDescription, QStringLiteral("Measured"));
    EXPECT_EQ((*history)[1].m_nSource, 21005);
    EXPECT_EQ((*history)[1].m_strDescription, QStringLiteral("Derivative"));
    EXPECT_EQ((*history)[1].m_strUser, QStringLiteral("Ada Analyst"));
    EXPECT_TRUE(doc->m_memoryManager.IsFileModified(file));
    EXPECT_EQ(doc->GetSelectedDataSet(), result);
    for (const CLSID& id : Testing::processingPaneClasses())
        EXPECT_NE(pane(id)->entry(result), nullptr);

    // Exactly one task: the stale one is gone and the whole calculation is undone in a single
    // step.
    ASSERT_EQ(undo->undoList().size(), 1u);
    ITEVUndoRedo* task = undo->undoList().front().task.get();
    QString description;
    task->GetDescription(&description);
    EXPECT_EQ(description, documentString(IDS_PROCESSING));

    // The second round shows that a redo leaves the same task able to undo again, with nothing
    // used up by the first pass.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(undo->UndoTo(task, 0), S_OK);
        EXPECT_FALSE(doc->m_memoryManager.FullNameExists(result));
        // Undo also takes back the modified mark, so the file does not look changed once the
        // result is gone.
        EXPECT_FALSE(doc->m_memoryManager.IsFileModified(file));
        for (const CLSID& id : Testing::processingPaneClasses())
            EXPECT_EQ(pane(id)->entry(result), nullptr);

        ASSERT_EQ(undo->RedoTo(task, 0), S_OK);
        EXPECT_EQ(storedX(doc, file, QStringLiteral("Result")), (std::vector<double>{200.0, 199.5, 199.0}));
        EXPECT_EQ(storedMethod(doc, file, QStringLiteral("Result")).value(rangeLabel),
                  QStringLiteral("199.00 到 200.00"));
        // The history is fetched again because the undo removed the data set that the earlier
        // pointer belonged to.
        ASSERT_TRUE(doc->m_memoryManager.GetHistory(file, QStringLiteral("Storage 1"),
                                                    QStringLiteral("Result"), &history));
        // After a redo the history holds the calculation event alone, without the "Measured"
        // entry, and its user is the analyst from the naming dialog. This differs from the two
        // entries seen right after the first store.
        ASSERT_EQ(history->size(), 1);
        EXPECT_EQ(history->back().m_strUser, QStringLiteral("Bo Analyst"));
        EXPECT_EQ(history->back().m_nSource, 21005);
        EXPECT_EQ(doc->GetSelectedDataSet(), result);
    }
}

TEST_F(ComputedDataSetTest, CancellingStoresNothingAndOnePointKeepsTheMethodTexts)
{
    TestDoc* doc = shownDocument();
    const QString file = QStringLiteral("/k.spc");
    const QString source = addSource(doc, file, QStringLiteral("Source"), {400, 401});
    // With no answers the first showing is a cancel. The call must then return FALSE, leave the
    // source as the sole data set and add no undo task.
    answerNaming(doc, {});
    EXPECT_FALSE(doc->GetComputedDataSets().AddComputedDataSet(source, points({1, 2}), points({3, 4}), 2, 2,
                                                               QStringLiteral("x"), 21005));
    QStringList names;
    doc->m_memoryManager.GetAllDataSetNames(names);
    EXPECT_EQ(names, QStringList{source});
    EXPECT_TRUE(undo->undoList().empty());

    answerNaming(doc, {named(QStringLiteral("One"))});
    // One point has no interval, so ComputedRangeTexts refuses and the method copied from the
    // source keeps both of its old texts. The data set is stored all the same.
    ASSERT_TRUE(doc->GetComputedDataSets().AddComputedDataSet(source, points({190}), points({0.5}), 1, 2,
                                                              QStringLiteral("x"), 21004));
    const QMap<QString, QString> method = storedMethod(doc, file, QStringLiteral("One"));
    EXPECT_EQ(method.value(rangeLabel), QStringLiteral("old range"));
    EXPECT_EQ(method.value(intervalLabel), QStringLiteral("old interval"));
}

TEST_F(ComputedDataSetTest, ANameInUseInOtherCaseIsAskedAboutAndRefusedUnderGlp)
{
    struct Case {
        const char* what;
        int glp;
        int answer; // to the question whether to replace
        // One entry per expected showing of the dialog. A further showing would find no answer,
        // cancel, and make the count of shownNamings too large.
        QList<Spectrum::CComputedDataSets::DataSetNaming> namings;
        QList<UINT> messages;
        QStringList after; // data-set names of the storage afterwards
    };
    // Each case starts with "Result" stored and types it in another case. "No" keeps the old name
    // and does not ask for another. "Yes" replaces the entry, which takes the new spelling
    // "result". Under GLP no replacement is offered: the name is refused, the dialog comes back
    // and "Other" is stored beside the old one.
    const Case cases[] = {
        {"no",
         0,
         IDNO,
         {named(QStringLiteral("result"))},
         {IDS_DATASET_EXISTS_CONTINUE},
         {QStringLiteral("Source"), QStringLiteral("Result")}},
        {"yes",
         0,
         IDYES,
         {named(QStringLiteral("result"))},
         {IDS_DATASET_EXISTS_CONTINUE},
         {QStringLiteral("Source"), QStringLiteral("result")}},
        {"glp",
         1,
         IDYES,
         {named(QStringLiteral("RESULT")), named(QStringLiteral("Other"))},
         {IDS_DATASET_IN_MEMORY},
         {QStringLiteral("Source"), QStringLiteral("Result"), QStringLiteral("Other")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        container->glpCompliant = c.glp;
        TestDoc* doc = shownDocument();
        const QString file = QStringLiteral("/u.spc");
        const QString source = addSource(doc, file, QStringLiteral("Source"), {400, 401});
        addSource(doc, file, QStringLiteral("Result"), {400, 401});
        answerNaming(doc, c.namings);
        // The cases share one fixture, so the records of the previous case must go before the
        // counts and message ids are compared.
        shownNamings.clear();
        messages.clear();
        messages.queueAnswer(c.answer);
        // The call reports success in all three cases, even after "no", so the list of names is
        // what tells the outcomes apart.
        EXPECT_TRUE(doc->GetComputedDataSets().AddComputedDataSet(source, points({1, 2}), points({3, 4}), 2,
                                                                  2, QStringLiteral("x"), 21004));
        EXPECT_EQ(messages.ids(), c.messages);
        EXPECT_EQ(shownNamings.size(), c.namings.size());
        QStringList names;
        doc->m_memoryManager.GetDataSetNames(file, QStringLiteral("Storage 1"), names);
        EXPECT_EQ(names, c.after);
    }
}

TEST_F(ComputedDataSetTest, WithoutADialogOfItsOwnTheDocumentAsksWithTheStoreNameDialog)
{
    TestDoc* doc = shownDocument();
    const QString file = QStringLiteral("/d.spc");
    const QString source = addSource(doc, file, QStringLiteral("Source"), {400, 401});
    bool found = false, storageFixed = false, fileFixed = false;
    // The call below blocks inside the modal dialog, so the typing has to be queued beforehand.
    // The timer fires once the dialog runs its event loop.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // The Return key may close and delete the dialog while this code still runs. The
            // QPointer turns null then, which makes the check after the key press valid.
            QPointer<CStoreDataNameDlg> dialog = qobject_cast<CStoreDataNameDlg*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            found = true;
            // The enabled states are read before the typing, as the dialog may be gone after it.
            // Storage and file are fixed because a result belongs beside its source.
            storageFixed = !dialog->storageEdit()->isEnabled();
            fileFixed = !dialog->fileEdit()->isEnabled();
            dialog->dataSetEdit()->setFocus();
            // The edit may already hold a suggested name; selecting it lets the typed text replace
            // it instead of being added to it.
            dialog->dataSetEdit()->selectAll();
            QTest::keyClicks(dialog->dataSetEdit(), QStringLiteral("Typed"));
            QTest::keyClick(dialog->dataSetEdit(), Qt::Key_Return);
            if (dialog && dialog->isVisible())
                dialog->EndDialog(IDCANCEL); // not taken: the test fails below instead of waiting
        }
    });
    ASSERT_TRUE(doc->GetComputedDataSets().AddComputedDataSet(source, points({1, 2}), points({3, 4}), 2, 2,
                                                              QStringLiteral("x"), 21005));
    EXPECT_TRUE(found);
    EXPECT_TRUE(storageFixed);
    EXPECT_TRUE(fileFixed);
    EXPECT_TRUE(
        doc->m_memoryManager.DataSetExists(file, QStringLiteral("Storage 1"), QStringLiteral("Typed")));
}

TEST_F(ComputedDataSetTest, UnderGlpTheFileIsSavedAtOnceAndHandedToTheLims)
{
    container->glpCompliant = 1;
    auto lims = Testing::FakeLIMSConnection::create();
    container->answerInterface(ILIMSConnection::iid, ComPtr<IUnknown>(static_cast<IUnknown*>(lims.get())));
    TestDoc* doc = shownDocument();
    // GLP saves the file at once, so it needs a path that can really be written, unlike the
    // made-up root paths of the other tests.
    const QString file = QDir(env().homeDir()).filePath(QStringLiteral("glp.spc"));
    const QString source = addSource(doc, file, QStringLiteral("Source"), {400, 401});
    answerNaming(doc, {named(QStringLiteral("Result"))});
    // Taken after the source is added, so that the check counts just the one save made by the
    // calculation.
    const long saves = doc->GetSaveCount(file);
    ASSERT_TRUE(doc->GetComputedDataSets().OnManipCalculationPerformed(source, points({1, 2}), points({3, 4}),
                                                                       2, 2, QStringLiteral("x")));
    EXPECT_FALSE(doc->m_memoryManager.IsFileModified(file));
    EXPECT_EQ(doc->GetSaveCount(file), saves + 1);
    // One transfer with the path of the saved file: the LIMS is handed the file itself, not the
    // new data set's name.
    ASSERT_EQ(lims->transfers.size(), 1u);
    EXPECT_EQ(lims->transfers[0].filePath, file);
}

} // namespace

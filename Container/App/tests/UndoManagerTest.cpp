// The container's undo history through its COM face: walks back and forth, failures that stop a
// walk, owners, the enumerators' contract, the counters and the implicit context of the current
// module; and the plain answers behind the face.
#include "Container/Undo/UndoManagerFace.h"

#include <gmock/gmock.h>

using namespace Container;
using testing::ElementsAre;

namespace UndoManagerTesting {

// The one record shared by every task and test. It is created on first use and outlives the
// fixtures, so tasks that die late can still write to it.
QStringList& journal()
{
    static QStringList j;
    return j;
}

// A task that makes calls and lifetime visible. It writes its line before it returns the chosen
// result, so a failing undo shows up in the journal as well.
class Task final : public Platform::Com::ComObject<ITEVUndoRedo> {
public:
    explicit Task(QString name, HRESULT result = S_OK) : m_name(std::move(name)), m_result(result) {}
    // Runs when the last reference goes, so this entry proves that no list, enumerator or test
    // variable still holds the task.
    ~Task() override { journal() << m_name + QStringLiteral(" released"); }
    HRESULT GetDescription(QString* text) override
    {
        *text = m_name;
        return S_OK;
    }
    HRESULT Undo() override
    {
        journal() << m_name + QStringLiteral(" undo");
        return m_result;
    }
    HRESULT Redo() override
    {
        journal() << m_name + QStringLiteral(" redo");
        return m_result;
    }

private:
    QString m_name;
    HRESULT m_result;
};

// Callers pass the temporary's raw pointer to AddTask. The temporary ends with that statement, and
// from then on the history's own reference keeps the task alive.
ComPtr<ITEVUndoRedo> task(const QString& name, HRESULT result = S_OK)
{
    return ComPtr<ITEVUndoRedo>(new Task(name, result));
}

// Reads a list newest first through its enumerator. A null count is allowed here because one task
// is asked for at a time. Each task handed out carries a reference, and without the Release no
// "released" entry would ever follow.
QStringList names(const ComPtr<ITEVUndoManager>& m, bool undo, LONG context = 0)
{
    ComPtr<IEnumTEVUndoRedo> e;
    EXPECT_EQ(undo ? m->EnumUndo(e.put(), context) : m->EnumRedo(e.put(), context), S_OK);
    QStringList out;
    ITEVUndoRedo* t = nullptr;
    while (e->Next(1, &t, nullptr) == S_OK) {
        QString text;
        t->GetDescription(&text);
        t->Release();
        out << text;
    }
    return out;
}

class UndoManagerTest : public testing::Test {
protected:
    // Tasks left in the previous test's history are released after its body has ended and write to
    // the journal then, so it is emptied here.
    void SetUp() override { journal().clear(); }
    QString module = QStringLiteral("Alpha");
    // The lambda reads the module name when it is called, so assigning to module switches what
    // context 0 means. The face is declared after the history it uses and is therefore destroyed
    // first.
    UndoManager history{[this] { return module; }};
    ComPtr<ITEVUndoManager> m = makeUndoManagerObject(history);
};

TEST_F(UndoManagerTest, WalksMoveTasksBetweenTheListsAndNewTasksDropTheRedoList)
{
    for (const char* n : {"a", "b", "c"})
        ASSERT_EQ(m->AddTask(1, task(QString::fromLatin1(n)).get(), 0), S_OK);
    EXPECT_THAT(names(m, true), ElementsAre("c", "b", "a"));

    // Despite its name the variable holds c, the newest task here. The target of a walk is itself
    // undone, so c moves to the redo list and b becomes the newest.
    ComPtr<ITEVUndoRedo> b = history.NewestUndo();
    m->UndoTo(b.get(), 0); // c only: b is the newest now
    EXPECT_THAT(journal(), ElementsAre("c undo"));
    ComPtr<ITEVUndoRedo> stranger = task(QStringLiteral("x"));
    journal().clear();
    // A task that is not in the list undoes the whole list.
    EXPECT_EQ(m->UndoTo(stranger.get(), 0), S_OK);
    EXPECT_THAT(journal(), ElementsAre("b undo", "a undo"));
    EXPECT_THAT(names(m, false), ElementsAre("a", "b", "c"));
    journal().clear();
    // This is a, the task undone last. Redoing up to it moves a alone and leaves b and c in the
    // redo list.
    ComPtr<ITEVUndoRedo> redoB = history.NewestRedo();
    m->RedoTo(redoB.get(), 0);
    EXPECT_THAT(journal(), ElementsAre("a redo"));
    // The test's own references must go first: the variable b still holds c, and "c released"
    // would otherwise be missing below.
    redoB.reset();
    b.reset();
    journal().clear();

    // A new task after an undo discards the redo list and releases its tasks.
    ASSERT_EQ(m->AddTask(1, task(QStringLiteral("d")).get(), 0), S_OK);
    EXPECT_TRUE(names(m, false).isEmpty());
    EXPECT_THAT(names(m, true), ElementsAre("d", "a"));
    EXPECT_TRUE(journal().contains(QStringLiteral("b released")));
    EXPECT_TRUE(journal().contains(QStringLiteral("c released")));
    // The face refuses a null target, whereas the plain undoTo takes it as the whole list.
    EXPECT_EQ(m->UndoTo(nullptr, 0), E_UNEXPECTED);
}

TEST_F(UndoManagerTest, AFailingTaskStopsTheWalkWhereItIs)
{
    m->AddTask(1, task(QStringLiteral("a")).get(), 5);
    m->AddTask(1, task(QStringLiteral("fails"), E_ACCESSDENIED).get(), 5);
    m->AddTask(1, task(QStringLiteral("b")).get(), 5);
    m->AddTask(1, task(QStringLiteral("c")).get(), 5);
    ComPtr<ITEVUndoRedo> stranger = task(QStringLiteral("x"));
    // The unknown target asks for everything: c and b are undone, then the third task refuses. It
    // stays the newest undo entry, and a is not reached.
    EXPECT_EQ(m->UndoTo(stranger.get(), 5), E_ACCESSDENIED);
    EXPECT_THAT(names(m, false, 5), ElementsAre("b", "c"));
    EXPECT_THAT(names(m, true, 5), ElementsAre("fails", "a"));
    // Context 5 is not the implicit one.
    EXPECT_TRUE(names(m, true).isEmpty());
}

TEST_F(UndoManagerTest, RemoveAllTakesOneOwnersEntriesOnly)
{
    m->AddTask(1, task(QStringLiteral("1a")).get(), 0);
    m->AddTask(2, task(QStringLiteral("2a")).get(), 0);
    m->AddTask(1, task(QStringLiteral("1b")).get(), 0);
    m->AddTask(2, task(QStringLiteral("2b")).get(), 0);
    m->AddTask(1, task(QStringLiteral("1c")).get(), 0);
    // The newest task is 1c, so owner 1 then has 1a and 1b in the undo list and 1c in the redo
    // list. RemoveAll has to search both.
    ComPtr<ITEVUndoRedo> newest = history.NewestUndo();
    m->UndoTo(newest.get(), 0);
    // Without this reset 1c would stay alive and just two releases would be counted.
    newest.reset();
    EXPECT_EQ(m->RemoveAll(1, 0), S_OK);
    EXPECT_THAT(names(m, true), ElementsAre("2b", "2a"));
    EXPECT_TRUE(names(m, false).isEmpty());
    EXPECT_EQ(journal().filter(QStringLiteral("released")).size(), 3);
}

TEST_F(UndoManagerTest, EnumeratorsHandOutNothingWhenTooFewAreLeft)
{
    m->AddTask(1, task(QStringLiteral("a")).get(), 0);
    m->AddTask(1, task(QStringLiteral("b")).get(), 0);
    ComPtr<IEnumTEVUndoRedo> e;
    ASSERT_EQ(m->EnumUndo(e.put(), 0), S_OK);
    ITEVUndoRedo* out[2] = {};
    // An arbitrary start value that shows whether a failed Next writes to the count.
    ULONG fetched = 7;
    EXPECT_EQ(e->Skip(1), S_OK);
    EXPECT_EQ(e->Skip(1), S_FALSE); // one left: the position stays
    EXPECT_EQ(e->Next(2, out, &fetched), S_FALSE);
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(fetched, 7u);
    // The count may be null when one task is requested, not when two are.
    EXPECT_EQ(e->Next(2, out, nullptr), E_POINTER);
    EXPECT_EQ(e->Next(1, nullptr, nullptr), E_POINTER);
    ASSERT_EQ(e->Next(1, out, &fetched), S_OK);
    EXPECT_EQ(fetched, 1u);
    QString text;
    out[0]->GetDescription(&text);
    EXPECT_EQ(text, QStringLiteral("a"));
    out[0]->Release();
    EXPECT_EQ(e->Next(0, out, &fetched), S_OK);
    EXPECT_EQ(fetched, 0u);

    // The original stands at its end by now, yet its clone starts again with b.
    ComPtr<IEnumTEVUndoRedo> copy;
    EXPECT_EQ(e->Clone(nullptr), E_INVALIDARG);
    ASSERT_EQ(e->Clone(copy.put()), S_OK);
    e.reset();
    m->ReleaseContext(0);
    // The copy keeps its own references, from the start.
    ASSERT_EQ(copy->Next(2, out, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    out[0]->Release();
    out[1]->Release();
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(copy->QueryInterface(IUnknown::iid, unknown.putVoid()), S_OK);
    EXPECT_EQ(copy->QueryInterface(ITEVUndoRedo::iid, unknown.putVoid()), E_NOINTERFACE);
}

TEST_F(UndoManagerTest, DescriptionsCountersAndTheImplicitContextOfTheCurrentModule)
{
    BSTR text = nullptr;
    EXPECT_EQ(m->GetUndoDescription(&text, 0), S_FALSE);
    EXPECT_EQ(text, nullptr);
    m->AddTask(1, task(QStringLiteral("alpha edit")).get(), 0);
    ASSERT_EQ(m->GetUndoDescription(&text, 0), S_OK);
    // The length comes from the BSTR itself, and the caller owns the string and must free it.
    EXPECT_EQ(QString::fromUtf16(text, SysStringLen(text)), QStringLiteral("alpha edit"));
    SysFreeString(text);
    EXPECT_EQ(m->GetRedoDescription(&text, 0), S_FALSE);

    // Another module's window: another history; back again: the first one.
    module = QStringLiteral("Beta");
    // UndoCount takes no context and follows the current module, so Beta starts out empty.
    EXPECT_EQ(history.UndoCount(), 0u);
    m->AddTask(1, task(QStringLiteral("beta edit")).get(), 0);
    module = QStringLiteral("Alpha");
    EXPECT_THAT(names(m, true), ElementsAre("alpha edit"));

    // The implicit contexts took ids 1 and 2; contexts count on their own.
    LONG id = 0, context = 0;
    EXPECT_EQ(m->NewTaskId(&id), S_OK);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(m->NewContext(&context), S_OK);
    EXPECT_EQ(context, 1);
    EXPECT_EQ(m->NewContext(nullptr), E_UNEXPECTED);
    EXPECT_EQ(m->NewTaskId(nullptr), E_UNEXPECTED);
    // A manager whose implicit context was not used yet starts at 1, so the counters belong to
    // each manager.
    UndoManager fresh{[] { return QString(); }};
    EXPECT_EQ(makeUndoManagerObject(fresh)->NewTaskId(&id), S_OK);
    EXPECT_EQ(id, 1);

    journal().clear();
    // Drops the histories of both modules, whichever is current. The order between them is left
    // open.
    history.ReleaseAll();
    EXPECT_THAT(journal(), testing::UnorderedElementsAre("alpha edit released", "beta edit released"));
}

TEST_F(UndoManagerTest, ThePlainAnswersBehindTheFace)
{
    EXPECT_FALSE(history.undoDescription(0));
    history.addTask(1, task(QStringLiteral("a")), 0);
    history.addTask(1, task(QStringLiteral("refuses"), E_ACCESSDENIED), 0);
    history.addTask(2, task(QStringLiteral("b")), 0);
    EXPECT_EQ(history.undoDescription(0), QStringLiteral("b"));
    EXPECT_FALSE(history.redoDescription(0));
    // The walk stops at the task that refuses and hands on its answer.
    EXPECT_EQ(history.undoTo(nullptr, 0), E_ACCESSDENIED);
    EXPECT_EQ(history.redoDescription(0), QStringLiteral("b"));
    ASSERT_EQ(history.redoTasks(0).size(), 1u);
    // An empty optional means that no task refused. b is back, which makes three undo tasks again.
    EXPECT_EQ(history.redoTo(nullptr, 0), std::nullopt);
    EXPECT_EQ(history.undoTasks(0).size(), 3u);
    history.removeAll(1, 0);
    ASSERT_EQ(history.undoList(0).size(), 1u);
    EXPECT_EQ(history.undoList(0).front().ownerId, 2);
    // A context other than 0 stands for itself. Context 0 is looked up by module and must give the
    // same id each time.
    EXPECT_EQ(history.resolve(7), 7);
    EXPECT_EQ(history.resolve(0), history.resolve(0));
}

} // namespace UndoManagerTesting

// Undo and redo through the container's undo manager (its fake until the container lands).
#include "TevOcxTestSupport.h"

#include "Common/TevOcx/UndoProp.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

namespace TevOcxTests {
namespace {

using Testing::FakeUndoManager;
using Testing::FakeUndoTask;

class UndoTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        manager = FakeUndoManager::create();
        control = makeControl();
        // The owner id 17 is what the manager files this control's tasks under; the tests use it
        // to tell them from the tasks of others.
        ASSERT_EQ(as<ITEVUndoManagerClient>(control.get())->InitUndoRedo(manager->unknown(), 17), S_OK);
    }
    // Members are destroyed in reverse order, so the control's reference is dropped while this one
    // still keeps the manager alive.
    ComPtr<FakeUndoManager> manager;
    ComPtr<TestControl> control;
};

// A task that never became valid; tells when it is deleted.
class UnfinishedTask final : public TevUtil::CTevUndoRedoTask {
public:
    explicit UnfinishedTask(bool* deleted) : CTevUndoRedoTask("unfinished"), m_deleted(deleted) {}
    HRESULT Undo() override { return S_OK; }
    HRESULT Redo() override { return S_OK; }

protected:
    ~UnfinishedTask() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

TEST_F(UndoTest, ChangesAreRecordedAndUndoneWithoutBeingRecordedAgain)
{
    control->setValue(4);
    control->setValue(9);
    ASSERT_EQ(manager->undoList().size(), 2u);
    EXPECT_EQ(manager->added.front().ownerId, 17);

    // The back of the undo list is the oldest task, the change from 0 to 4. Undoing up to and
    // including it takes the value from 9 through 4 to 0.
    ITEVUndoRedo* first = manager->undoList().back().task.get();
    ASSERT_EQ(manager->UndoTo(first, 0), S_OK); // both undone, newest first
    EXPECT_EQ(control->value(), 0);
    EXPECT_EQ(manager->undoList().size(), 0u);
    EXPECT_EQ(manager->redoList().size(), 2u);
    EXPECT_EQ(manager->added.size(), 2u); // the property puts of the undo recorded nothing

    // The front of the redo list is the task undone last, so redoing just that one brings the
    // value to 4 and not to 9.
    ASSERT_EQ(manager->RedoTo(manager->redoList().front().task.get(), 0), S_OK);
    EXPECT_EQ(control->value(), 4);
    EXPECT_EQ(manager->added.size(), 2u);
    EXPECT_FALSE(control->IsUndoRedoActive());
}

TEST_F(UndoTest, NestedGuardsRecordNothingUntilBothEnd)
{
    {
        TestControl::URActive outer(*control);
        {
            TestControl::URActive inner(*control);
            EXPECT_FALSE(control->CanUndoRedo());
            control->setValue(1);
        }
        // The guards are counted: the end of the inner one lowers the count from 2 to 1, which
        // still blocks recording.
        EXPECT_TRUE(control->IsUndoRedoActive());
        EXPECT_FALSE(control->CanUndoRedo());
        control->setValue(2);
    }
    EXPECT_TRUE(control->CanUndoRedo());
    EXPECT_TRUE(manager->added.empty());
    control->setValue(3);
    EXPECT_EQ(manager->added.size(), 1u);

    // Lowering at zero changes nothing.
    EXPECT_EQ(control->ActivateUndoRedo(FALSE), FALSE);
    EXPECT_TRUE(control->CanUndoRedo());

    // A property task refuses to run inside another undo.
    TestControl::URActive guard(*control);
    // The task is called directly, past the manager. The guard makes it refuse, so the value stays
    // 3 and does not return to 2.
    EXPECT_EQ(manager->undoList().front().task->Undo(), E_FAIL);
    EXPECT_EQ(control->value(), 3);
}

TEST_F(UndoTest, TasksAreHandedOverOrReleasedButNeverLeaked)
{
    bool deleted = false;
    // The control takes over the task even when it refuses it. Nobody else holds a pointer to this
    // one, so the flag shows whether it was released.
    EXPECT_EQ(control->AddUndoTask(new UnfinishedTask(&deleted)), E_FAIL);
    EXPECT_TRUE(deleted);
    // The cast picks the overload; a bare nullptr would fit both pointer types.
    EXPECT_EQ(control->AddUndoTask(static_cast<TevUtil::CTevUndoRedoTask*>(nullptr)), E_FAIL);

    auto fake = FakeUndoTask::create("fake");
    fake->AddRef(); // the reference the control takes over
    EXPECT_EQ(control->AddUndoTask(static_cast<ITEVUndoRedo*>(fake.get())), S_OK);
    EXPECT_EQ(fake->refCount(), 2u); // ours and the manager's list

    auto lone = makeControl(); // no manager
    auto other = FakeUndoTask::create("other");
    other->AddRef();
    EXPECT_EQ(lone->AddUndoTask(static_cast<ITEVUndoRedo*>(other.get())), E_NOINTERFACE);
    // The reference handed over is used up on failure too, which leaves only the test's own.
    EXPECT_EQ(other->refCount(), 1u);
    // The junk value proves that a failing call writes null.
    ITEVUndoManager* none = reinterpret_cast<ITEVUndoManager*>(1);
    EXPECT_EQ(lone->GetUndoMgr(&none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(as<ITEVUndoManagerClient>(lone.get())->InitUndoRedo(nullptr, 1), E_NOINTERFACE);
}

TEST_F(UndoTest, ResetAndDestructionRemoveTheControlsTasks)
{
    auto fake = FakeUndoTask::create("someone else's");
    fake->AddRef();
    manager->AddTask(5, fake.get(), 0);
    control->setValue(1);
    ASSERT_EQ(manager->undoList().size(), 2u);
    // Initialising the control anew removes the tasks filed under its own id and leaves the one of
    // owner 5.
    ASSERT_EQ(as<IPersistStorage>(control.get())->InitNew(memoryStorage().get()), S_OK);
    EXPECT_EQ(manager->undoList().size(), 1u);

    control->setValue(2);
    ASSERT_EQ(manager->undoList().size(), 2u);
    // This drops the fixture's pointer, and destruction must clean up in the same way: the task
    // recorded for the value 2 goes, the foreign one stays.
    control.reset();
    ASSERT_EQ(manager->undoList().size(), 1u);
    EXPECT_EQ(manager->undoList().front().ownerId, 5);
}

} // namespace
} // namespace TevOcxTests

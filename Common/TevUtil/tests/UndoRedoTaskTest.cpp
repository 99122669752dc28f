/*
 * Tests a reference-counted undo/redo task through a subclass that counts its calls and returns a
 * preset result. Each test creates tasks with new, converts them to ITEVUndoRedo and ends their
 * life with Release, so the reference count decides when they are destroyed. A task made from a
 * string id takes its text from the resources current when it was created, so those tests open a
 * ResourceScope before creating it. The last test hands tasks to a fake undo manager, which then
 * holds the only references.
 */
#include "Common/TevUtil/UndoRedoTask.h"
#include "Platform/Resources/Resources.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

#include <gtest/gtest.h>

using namespace TevUtil;

namespace {

// A task that counts its calls and reports what it was told to.
class CountingTask final : public CTevUndoRedoTask {
public:
    using CTevUndoRedoTask::CTevUndoRedoTask;
    HRESULT Undo() override
    {
        ++undos;
        // Keeps the handle seen while the call runs, because the caller's handle is current again
        // once Undo has returned.
        handleDuringCall = Platform::Resources::currentResourceHandle();
        return result;
    }
    HRESULT Redo() override
    {
        ++redos;
        return result;
    }
    // A new task is invalid until the base's flag is set, and nothing else here sets it.
    void makeValid() { m_bValid = true; }

    int undos = 0;
    int redos = 0;
    // Returned by both Undo and Redo. The counters go up before the return, so a failing call is
    // counted too.
    HRESULT result = S_OK;
    // Points to a flag of the test, which must outlive the task. With null the destruction is not
    // reported.
    bool* destroyed = nullptr;
    Platform::Resources::ResourceHandle handleDuringCall = nullptr;

private:
    // Private, so a test can neither delete a task nor put one on the stack; the last Release has
    // to end it.
    ~CountingTask() override
    {
        if (destroyed)
            *destroyed = true;
    }
};

} // namespace

TEST(UndoRedoTask, DescriptionComesFromTheTextOrTheStringResource)
{
    // Only 21300 is in the table, which makes 21301 the missing id below.
    const OrvexaStringEntry strings[] = {{21300, "Delete rows"}};
    const Platform::Resources::ResourceModule language(QStringLiteral("test language"), strings);
    Platform::Resources::ResourceScope scope(&language);

    struct Case {
        const char* what;
        CountingTask* task;
        HRESULT hr;
        QString text;
    };
    // Each task starts with one reference, given back at the end of its turn in the loop.
    const std::vector<Case> cases = {
        {"text", new CountingTask("Change wavelength"), S_OK, QStringLiteral("Change wavelength")},
        {"empty text", new CountingTask(""), E_FAIL, QString()},
        {"null text", new CountingTask(static_cast<const char*>(nullptr)), E_FAIL, QString()},
        {"id 0", new CountingTask(UINT(0)), E_FAIL, QString()},
        {"translated id", new CountingTask(UINT(21300)), S_OK, QStringLiteral("Delete rows")},
        {"missing id", new CountingTask(UINT(21301)), E_FAIL, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ITEVUndoRedo* undo = *c.task;
        // The old text shows that a failing call empties the string instead of leaving it alone.
        QString text = QStringLiteral("old");
        EXPECT_EQ(undo->GetDescription(&text), c.hr);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(undo->GetDescription(nullptr), E_POINTER);
        undo->Release();
    }
}

TEST(UndoRedoTask, InterfaceCallsTheTaskAndPassesResultsOn)
{
    auto* task = new CountingTask("Edit cell");
    EXPECT_FALSE(task->IsValid());
    EXPECT_FALSE(bool(*task));
    task->makeValid();
    EXPECT_TRUE(bool(*task));

    ITEVUndoRedo* undo = *task;
    EXPECT_EQ(task->refCount(), 1u); // the conversion adds no reference
    EXPECT_EQ(undo->Undo(), S_OK);
    EXPECT_EQ(undo->Redo(), S_OK);
    task->result = E_ABORT;
    EXPECT_EQ(undo->Undo(), E_ABORT);
    // Two, as the undo that returned E_ABORT also reached the task.
    EXPECT_EQ(task->undos, 2);
    EXPECT_EQ(task->redos, 1);

    ComPtr<IUnknown> unknown;
    // The query adds a reference, from 1 to 2. The reset gives it back, so the Release at the end
    // drops the last one.
    ASSERT_EQ(undo->QueryInterface(IUnknown::iid, unknown.putVoid()), S_OK);
    EXPECT_EQ(task->refCount(), 2u);
    unknown.reset();
    undo->Release();
}

TEST(UndoRedoTask, LastReleaseDestroysTheTaskAndDropsTheLibraryLock)
{
    auto& module = Platform::Com::thisModule();
    // Later counts are compared with this start value, so locks held elsewhere in the process do
    // not matter.
    const long locks = module.locks();
    bool destroyed = false;
    auto* task = new CountingTask("Move peak");
    task->destroyed = &destroyed;
    EXPECT_EQ(module.locks(), locks + 1);
    EXPECT_FALSE(module.canUnload());

    ITEVUndoRedo* undo = *task;
    undo->AddRef();  // the undo manager's reference
    task->Release(); // the creator's
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(module.locks(), locks + 1);
    // Drops the last of the two references. The task is gone after this, so only the flag and the
    // lock count may be looked at.
    undo->Release();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(module.locks(), locks);
}

TEST(UndoRedoTask, CallsRunWithTheResourcesOfTheLibraryThatMadeTheTask)
{
    // The module that creates the task and the container that later asks for its description use
    // the same string id for different texts.
    const OrvexaStringEntry moduleStrings[] = {{21300, "Delete rows"}};
    const OrvexaStringEntry containerStrings[] = {{21300, "Close window"}};
    const Platform::Resources::ResourceModule module(QStringLiteral("module"), moduleStrings);
    const Platform::Resources::ResourceModule container(QStringLiteral("container"), containerStrings);

    CountingTask* task = nullptr;
    {
        Platform::Resources::ResourceScope scope(&module);
        // Created while the module's strings are current. The scope ends with the block, but the
        // task lives on.
        task = new CountingTask(UINT(21300));
    }
    Platform::Resources::ResourceScope scope(&container);
    ITEVUndoRedo* undo = *task;
    QString text;
    EXPECT_EQ(undo->GetDescription(&text), S_OK);
    EXPECT_EQ(text, QStringLiteral("Delete rows"));
    EXPECT_EQ(undo->Undo(), S_OK);
    // Undo ran with the module's handle although the container's was current at the call.
    EXPECT_EQ(task->handleDuringCall, &module);
    EXPECT_EQ(Platform::Resources::currentResourceHandle(), &container); // restored afterwards
    task->Release();
}

TEST(UndoRedoTask, RuntimeClassIsNamed)
{
    auto* task = new CountingTask("x");
    // The subclass declares no runtime class of its own, so the name is that of its base.
    EXPECT_STREQ(task->GetRuntimeClass()->m_lpszClassName, "CTevUndoRedoTask");
    EXPECT_TRUE(task->IsKindOf(RUNTIME_CLASS(CObject)));
    task->Release();
}

TEST(UndoRedoTask, UndoManagerWalksTasksAndReleasesThem)
{
    auto manager = Testing::FakeUndoManager::create();
    bool destroyed[3] = {};
    CountingTask* tasks[3];
    const char* names[3] = {"Add sample", "Edit cell", "Delete row"};
    for (int i = 0; i < 3; ++i) {
        tasks[i] = new CountingTask(names[i]);
        tasks[i]->destroyed = &destroyed[i];
        // The 7 is passed again to RemoveAll below, which takes out all three tasks.
        ASSERT_EQ(manager->AddTask(7, *tasks[i], 0), S_OK);
        tasks[i]->Release(); // the manager keeps the task alive
    }
    BSTR text = nullptr;
    ASSERT_EQ(manager->GetUndoDescription(&text, 0), S_OK);
    EXPECT_EQ(QStringFromBSTR(text), QStringLiteral("Delete row"));
    // The description is a BSTR that the caller has to free.
    SysFreeString(text);

    // Undoing down to the second task undoes the newest one first; a failure stops the walk.
    tasks[1]->result = E_ABORT;
    // The walk undoes tasks[2], then fails in tasks[1] and never gets to tasks[0], which gives the
    // counts 1, 1 and 0.
    EXPECT_EQ(manager->UndoTo(*tasks[1], 0), E_ABORT);
    EXPECT_EQ(tasks[2]->undos, 1);
    EXPECT_EQ(tasks[1]->undos, 1);
    EXPECT_EQ(tasks[0]->undos, 0);
    tasks[1]->result = S_OK;
    EXPECT_EQ(manager->UndoTo(*tasks[1], 0), S_OK);
    // After the retry both tasks[2] and tasks[1] can be redone.
    EXPECT_EQ(manager->redoList().size(), 2u);

    // The tasks now wait on both the undo and the redo side. The creator's references are gone, so
    // removing them must destroy all three.
    EXPECT_EQ(manager->RemoveAll(7, 0), S_OK);
    EXPECT_TRUE(destroyed[0] && destroyed[1] && destroyed[2]);
}

// The laboratory's GLP switch reaches a table through the process's configuration object when the
// table's window is created, and it is the switch the table's locks read.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/TevConfig.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/CommandTable.h"
#include "Testing/TestControl/TestControl.h"

#include <optional>

using namespace PhotoTbl;
using namespace PhotoTblTest;
using Platform::Com::Variant;
using Testing::FakeConfig;
using Testing::ScopedConfigObject;

namespace TableGlpSettingTesting {

// Delete on a selected first row: whether the row went.
bool deleteRemovesFirstRow(UndoableTable<>& t)
{
    t.grid().selectRow(0);
    t->UserEntry().OnGridKeyDown(Qt::Key_Delete, Qt::NoModifier);
    return !t.rows().contains(QStringLiteral("S1"));
}

TEST(TableGlpSetting, TheConfigurationsSwitchLocksTheTableFromItsCreation)
{
    struct Case {
        const char* what;
        std::optional<Variant> item; // none: the configuration object has no GLP item
        bool glp;
    } cases[] = {
        {"switched on", Variant::fromBool(true), true},
        {"switched off", Variant::fromBool(false), false},
        {"a number whose low byte is set", Variant::fromLong(0x101), true},
        {"a number whose low byte is clear", Variant::fromLong(0x100), false},
        {"no item", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        auto config = FakeConfig::create();
        if (c.item)
            config->set(TevUtil::TEVCFG_GLP, *c.item);
        ScopedConfigObject registered(config);
        UndoableTable<> t;
        EXPECT_EQ(bool(t->EntryState().IsGLPConfigured()), c.glp);

        // Saving with unmeasured samples asks unless GLP asks for a silent save.
        t->SaveState().SetSilentSaveConfirmation(TRUE);
        messages.queueAnswer(IDNO);
        EXPECT_EQ(t->Storage().ConfirmSaveUnmeasured(QStringLiteral("A"), QStringLiteral("B")),
                  c.glp ? IDYES : IDNO);
        EXPECT_EQ(messages.messages().isEmpty(), c.glp);

        t.addSamples({"S1", "S2"});
        EXPECT_EQ(deleteRemovesFirstRow(t), !c.glp);
    }
}

TEST(TableGlpSetting, AHostsSwitchOffOutlastsTheConfiguration)
{
    TevUtil::ScopedRecordingMessages messages;
    auto config = FakeConfig::create();
    config->setBool(TevUtil::TEVCFG_GLP, true);
    ScopedConfigObject registered(config);
    UndoableTable<> t;
    ASSERT_TRUE(t->EntryState().IsGLPConfigured());
    t.addSamples({"S1", "S2"});
    EXPECT_FALSE(deleteRemovesFirstRow(t));
    EXPECT_EQ(t->Automation().SetGLPMode(TRUE), 0);
    EXPECT_FALSE(t->EntryState().IsGLPConfigured());
    EXPECT_TRUE(deleteRemovesFirstRow(t));
    // Creating the window again does not read the configuration again.
    EXPECT_EQ(t->OnCreate(), 0);
    EXPECT_FALSE(t->EntryState().IsGLPConfigured());
}

TEST(TableGlpSetting, WithoutAConfigurationObjectTheHostsSettingStands)
{
    TevUtil::ScopedRecordingMessages messages;
    TestTable* table = new TestTable;
    table->AddRef();
    table->EntryState().SetGLPConfigured(TRUE);
    EXPECT_EQ(table->OnCreate(), 0);
    EXPECT_TRUE(table->EntryState().IsGLPConfigured());
    table->Release();
}

} // namespace TableGlpSettingTesting

// Extensions, the instrument bar and the rights of the container's own objects.
#include "Container/App/tests/ContainerAppFixture.h"

namespace ContainerExtensionsTesting {

TEST_F(ContainerAppTest, ExtensionItemsReplaceThePlaceholderAndToggleTheirBars)
{
    standardSetup();
    // ExtA gets a count of 0 before the start while ExtB stays as standardSetup left it, so one
    // menu shows both sides of the enabled rule.
    script(kExtA, QStringLiteral("ItemCount"), 0);
    ASSERT_TRUE(start());
    QMenu* view = nullptr;
    // QAction::text() keeps the mnemonic ampersand, so titles must be compared with it included.
    for (QAction* a : frame()->defaultMenu()->actions())
        if (a->text() == QStringLiteral("&View"))
            view = a->menu();
    ASSERT_NE(view, nullptr);
    QStringList texts;
    for (QAction* a : view->actions())
        texts << a->text();
    // Comparing the whole list pins the order as well as the names. The command ids follow it from
    // 30401: the instrument bar is 30401, ExtA 30402 and ExtB 30403.
    EXPECT_EQ(texts, (QStringList{"&Toolbar", "&Status Bar", "&Output Window", "&Instrument Bar", "&ExtA Bar", "&ExtB Bar"}));
    EXPECT_EQ(app->GetCommandPrompt(30401), QStringLiteral("Show or hide Instrument Bar"));

    // An item whose count is 0 is disabled and does nothing.
    CCmdUI extA(30402);
    update(30402, extA);
    EXPECT_FALSE(extA.enabled());
    // Emptying the journal first keeps any Show call made during the start out of the two checks
    // below.
    Testing::clearDoubleJournal();
    frame()->OnCommand(30402);
    EXPECT_TRUE(journalStarting(QStringLiteral("ExtA.Show")).isEmpty());
    // Twice: hidden, then shown again.
    frame()->OnCommand(30403);
    frame()->OnCommand(30403);
    EXPECT_THAT(journalStarting(QStringLiteral("ExtB.Show")), ElementsAre("ExtB.Show 0", "ExtB.Show 1"));
    CCmdUI extB(30403);
    update(30403, extB);
    EXPECT_TRUE(extB.enabled());
    // The check mark follows the bar's state: the first toggle recorded Show 0, the second Show 1,
    // so it is back at 1.
    EXPECT_EQ(extB.check(), 1);
    // Ids beyond the range have no handler; a menu without the placeholder gets nothing.
    CCmdUI beyond(30443);
    EXPECT_FALSE(frame()->OnUpdateCommand(30443, &beyond));
    QMenuBar plain;
    plain.addMenu(QStringLiteral("&Other"))->addAction(QStringLiteral("Item"));
    EXPECT_FALSE(app->MergeExtensionMenuItems(&plain));
}

// Ids are given by configured position, not by place in the list of loaded extensions. ExtA fails
// and is dropped, yet its 30402 stays unused and ExtB, now at list index 1, keeps 30403. The
// failure shows no message, unlike that of a named instrument bar.
TEST_F(ContainerAppTest, AFailingExtensionUsesUpItsIndex)
{
    setInstrumentBar(kBar);
    addExtensions({kExtA, kExtB});
    script(kExtA, QStringLiteral("FailInitialize"), 1);
    ASSERT_TRUE(start());
    ASSERT_EQ(app->extensions().size(), 2u); // the bar and the second extension
    EXPECT_EQ(app->extensions()[1].commandId, 30403u);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ContainerAppTest, AnInstrumentBarThatIsNamedMustLoad)
{
    struct Case {
        const char* name;
        QString classText;
        const char* flag;
    };
    const Case cases[] = {
        {"not creatable", kUnregistered, nullptr},
        {"Initialize fails", kBar, "FailInitialize"},
        {"no instrument bar interface", kBar, "NoInstrumentBar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework runs TearDown and SetUp once around the whole body, so the loop calls
        // them itself. Otherwise a case would work on the container that the previous case had
        // already tried to start. The settings below have to come after SetUp for the same reason.
        TearDown();
        SetUp();
        setReport(kReport);
        setInstrumentBar(c.classText);
        if (c.flag)
            script(kBar, QString::fromLatin1(c.flag), 1);
        EXPECT_FALSE(start());
        EXPECT_EQ(messages.ids(), QList<UINT>{30005});
        // Both outcomes pass: no frame at all, or a frame that is not visible.
        EXPECT_FALSE(frame() && frame()->isVisible());
        // The frame closed through its normal path: the report generator was asked.
        EXPECT_FALSE(journalStarting(QStringLiteral("Report.CanClose")).isEmpty());
        // The ids are compared with a list of exactly one entry, so a message must not carry over
        // into the next case.
        messages.clear();
    }
}

TEST_F(ContainerAppTest, ExtensionsAreAskedLastAndReleasedBeforeTheReportGenerator)
{
    standardSetup();
    ASSERT_TRUE(start());
    Testing::clearDoubleJournal();
    QPointer<CMainFrame> f = frame();
    ASSERT_TRUE(f->close());
    const QStringList journal = journalStarting(QString());
    // filter() keeps the journal's order, so comparing the lists checks the sequence of calls and
    // not just their presence.
    const QStringList closeAsked = journal.filter(QStringLiteral(".CanClose"));
    EXPECT_EQ(closeAsked, (QStringList{"Report.CanClose", "Alpha.CanClose", "Beta.CanClose", "Gamma.CanClose",
                                       "Bar.CanClose", "ExtA.CanClose", "ExtB.CanClose"}));
    const QStringList released = journal.filter(QRegularExpression(QStringLiteral("Destroy|Unadvise|Released")));
    // The modules go first. Then the bar and both extensions are all destroyed before the first of
    // them is released. The bar is released after the extensions because its sink has to be
    // unadvised while the object still exists, and the report generator outlives them all.
    EXPECT_EQ(released, (QStringList{"Alpha.Released", "Beta.Released", "Gamma.Released", "Bar.Destroy 0",
                                     "ExtA.Destroy 0", "ExtB.Destroy 0", "ExtA.Released", "ExtB.Released",
                                     "Bar.Unadvise 0", "Bar.Released", "Report.Released"}));
}

TEST_F(ContainerAppTest, InstrumentEventsGoToTheActiveWindowOnly)
{
    standardSetup();
    script(kBar, QStringLiteral("DenyToken1"), 1);
    ASSERT_TRUE(start());
    // static_cast checks nothing at run time, so this holds only while the configured bar is the
    // fake one.
    auto* bar = static_cast<Testing::FakeInstrumentBar*>(app->instrumentBar());
    bar->addInstrument(QStringLiteral("First"), nullptr);
    bar->addInstrument(QStringLiteral("Second"), nullptr);
    EXPECT_EQ(bar->sinkCount(), 1u);
    EXPECT_TRUE(app->IsInstrumentTokenEnabled(0));
    // Tokens are numbered from 0, so the scripted DenyToken1 hits the second one and leaves token
    // 0 enabled.
    EXPECT_FALSE(app->IsInstrumentTokenEnabled(1));

    // With no module window active, both events go to the main frame.
    struct Count : QObject {
        QList<int> codes;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == TEV_CONTAINER_EVENT)
                codes << static_cast<TEVContainerEvent*>(e)->code();
            // Returning false lets the event travel on to the frame; the filter only records its
            // code.
            return false;
        }
    } main;
    frame()->installEventFilter(&main);
    Testing::clearDoubleJournal();
    ASSERT_EQ(bar->SelectInstrument("Second"), S_OK);
    ComPtr<ITEVInstrumentBarSink> sink;
    ASSERT_EQ(app->instrumentBarSink()->QueryInterface(ITEVInstrumentBarSink::iid, sink.putVoid()), S_OK);
    EXPECT_EQ(sink->CanChangeInstrument(), S_OK);
    sink->OnInstrumentUpdated();
    // SelectInstrument gives code 3 and OnInstrumentUpdated code 7. The CanChangeInstrument call
    // between them is answered directly and adds no code.
    EXPECT_EQ(main.codes, (QList<int>{3, 7}));
    EXPECT_TRUE(journalStarting(QString()).filter(QStringLiteral(".Event")).isEmpty());

    // After these two commands Beta is the window that receives instrument events. Both records
    // are then cleared, so only the next two events count.
    frame()->OnCommand(0xFF00);
    frame()->OnCommand(0xFF01);
    main.codes.clear();
    Testing::clearDoubleJournal();
    ASSERT_EQ(bar->SelectInstrument("First"), S_OK);
    sink->OnInstrumentUpdated();
    EXPECT_THAT(journalStarting(QStringLiteral("Beta.")), ElementsAre("Beta.Event 3", "Beta.Event 7"));
    // The filter is still installed on the frame, so an empty list shows that the events went to
    // the module instead of the frame, not to both.
    EXPECT_TRUE(main.codes.isEmpty());
}

TEST_F(ContainerAppTest, TheContainersOwnObjectsGrantTheReportWindowAndConfigureTheControls)
{
    registerContainerObjects();
    standardSetup();
    ASSERT_TRUE(start());

    // Token 2 granted: the report window stays and its item is enabled and checked while active.
    EXPECT_TRUE(app->IsTokenEnabled(2));
    // The journal has not been cleared since the start, so this also covers a close request made
    // while starting.
    EXPECT_TRUE(journalStarting(QStringLiteral("Report.CloseWindow")).isEmpty());
    frame()->OnCommand(ID_WINDOW_REPORT);
    CCmdUI report(ID_WINDOW_REPORT);
    update(ID_WINDOW_REPORT, report);
    EXPECT_TRUE(report.enabled());
    EXPECT_EQ(report.check(), 1);

    // The configuration object holds the three items and is found under this process's name.
    ComPtr<ITevConfig> config = app->GetConfigObject();
    ASSERT_TRUE(config);
    Platform::Com::Variant security, glp, help;
    ASSERT_EQ(config->GetItem(TevUtil::TEVCFG_SECURITY, &security), S_OK);
    // The type is checked before boolVal is read because a variant's members share storage.
    // VARIANT_TRUE is -1, so the value is compared with the constant and not with 1.
    EXPECT_EQ(security.vt, VT_BOOL);
    EXPECT_EQ(security.boolVal, VARIANT_TRUE);
    ASSERT_EQ(config->GetItem(TevUtil::TEVCFG_GLP, &glp), S_OK);
    EXPECT_EQ(glp.vt, VT_BOOL);
    ASSERT_EQ(config->GetItem(TevUtil::TEVCFG_HELPFILE, &help), S_OK);
    EXPECT_EQ(QStringFromBSTR(help.bstrVal), app->settings().helpFilePath());
    ComPtr<IRunningObjectTable> rot;
    ASSERT_EQ(GetRunningObjectTable(0, rot.put()), S_OK);
    ComPtr<IUnknown> found;
    EXPECT_EQ(rot->GetObject(TevUtil::TevGetConfigObjectName(), found.put()), S_OK);

    // Palette changes give 2, an unchanged locale 0.
    struct Sink : Platform::Com::ComObject<ITevConfigSink> {
        QList<UINT> ids;
        HRESULT ConfigItemChanged(UINT id) override
        {
            ids << id;
            return S_OK;
        }
    };
    ComPtr<Sink> sink(new Sink);
    ASSERT_EQ(config->Advise(sink.get()), S_OK);
    app->OnSystemChange(CContainerApp::SystemChange::Colours);
    app->OnSystemChange(CContainerApp::SystemChange::Settings);
    EXPECT_EQ(sink->ids, (QList<UINT>{2, 0}));
    // The test gives up its sink and its own references before the close, so they cannot keep the
    // configuration object alive. found is also passed to the lookup again below and has to be
    // empty by then.
    config->Unadvise(sink.get());
    config.reset();
    found.reset();

    // At close the object leaves the table.
    frame()->close();
    // Any result other than S_OK passes, as only the missing entry matters and not the exact error
    // code.
    EXPECT_NE(rot->GetObject(TevUtil::TevGetConfigObjectName(), found.put()), S_OK);
}

TEST_F(ContainerAppTest, WithSecurityOnControlsCheckTheirClipboardRight)
{
    registerContainerObjects();
    ASSERT_TRUE(start());
    // The same running container serves both rounds, each with a new control, so a change in the
    // store must take effect without a restart.
    for (DWORD deny : {1u, 0u}) {
        SCOPED_TRACE(deny);
        script(QStringLiteral("SecurityStore"), QStringLiteral("DenyRights"), deny);
        ComPtr<Testing::TestControl> control(new Testing::TestControl);
        // The control itself offers copying, which leaves the granted right to decide what CanCopy
        // answers.
        control->setClipOps(TevOcx::OcxCopy);
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(control->QueryInterface(IUnknown::iid, unknown.putVoid()), S_OK);
        app->ApplyRights(unknown.get());
        // The control found the container's configuration object, which switched its checks on.
        EXPECT_TRUE(control->hasSecurityFlag());
        ComPtr<IOcxClipboard> clip;
        ASSERT_EQ(control->QueryInterface(IOcxClipboard::iid, clip.putVoid()), S_OK);
        // With deny at 1 the answer is FALSE, with 0 it is TRUE. The security flag is set in both
        // rounds, so the difference comes from the right and not from the checks being off.
        EXPECT_EQ(clip->CanCopy(), deny ? FALSE : TRUE);
    }
}

} // namespace ContainerExtensionsTesting

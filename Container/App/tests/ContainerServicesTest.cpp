// Services that modules use while they work: commands, the progress meter and the output tab.
#include "Container/App/tests/ContainerAppFixture.h"

namespace ContainerServicesTesting {

// Every state is read twice, from the handler that modules get and through the frame's routing by
// id, so the two paths cannot drift apart unnoticed.
TEST_F(ContainerAppTest, ContainerCommandsFollowRightsStateAndTheirBars)
{
    // The registrations and the denied token have to be in place before start(), because the
    // rights are applied to the bar during start-up.
    standardSetup();
    registerContainerObjects();
    script(kBar, QStringLiteral("DenyToken1"), 1);
    ASSERT_TRUE(start());
    // The downcast is unchecked and holds only while the registered instrument bar is the test
    // double.
    auto* bar = static_cast<Testing::FakeInstrumentBar*>(app->instrumentBar());
    ComPtr<ITEVContainerMenuHandler> h = Glue::menuHandler();
    ASSERT_TRUE(h);
    using Update = HRESULT (ITEVContainerMenuHandler::*)(CCmdUI*);
    // "e" enabled, "-" disabled; then the check mark, "x" on, "o" off, " " not set.
    auto state = [&](Update update, UINT id) {
        // Each path gets a fresh object, so neither result can be left over from the other.
        CCmdUI ui(id);
        EXPECT_EQ((h.get()->*update)(&ui), S_OK);
        // The container's own menus bind the same ids to the same updates.
        CCmdUI own(id);
        EXPECT_TRUE(frame()->OnUpdateCommand(id, &own)) << id;
        EXPECT_EQ(own.enabled(), ui.enabled()) << id;
        QString s = ui.enabled() ? QStringLiteral("e") : QStringLiteral("-");
        // checkSet() is asked first, so an update that leaves the check mark alone gives a blank
        // instead of "o": Add reads "e ", a hidden bar "eo".
        s += ui.checkSet() ? (ui.check() ? QLatin1Char('x') : QLatin1Char('o')) : QLatin1Char(' ');
        return s;
    };
    using M = ITEVContainerMenuHandler;
    struct Row {
        Update update;
        UINT id;
        const char* expected;
    };
    // The states right after start: all bars are shown, and denying token 1 disables Remove while
    // Add stays enabled.
    const Row before[] = {
        {&M::OnUpdateInstrumentAdd, 30061, "e "},
        {&M::OnUpdateInstrumentRemove, 30062, "- "},  // token 1 denied
        {&M::OnUpdateInstrumentConfigure, 30063, "- "}, // no current instrument
        {&M::OnUpdateViewInstrumentBar, 30060, "ex"},
        {&M::OnUpdateEditOptions, 30058, "e "},
        {&M::OnUpdateEditSecurity, 30053, "e "},
        {&M::OnUpdateRestart, 30066, "e "},
        {&M::OnUpdateViewToolBar, 59392, "ex"},
        {&M::OnUpdateViewStatusBar, 59393, "ex"},
        {&M::OnUpdateViewOutputWindow, 30057, "ex"},
    };
    for (const Row& r : before)
        EXPECT_EQ(state(r.update, r.id), QLatin1String(r.expected)) << r.id;
    // Id 0 will do because these updates are called directly and not routed by id. The undo and
    // redo objects are used again below, so a later update has to overwrite the state the earlier
    // one left.
    CCmdUI newFile(57600), undo(0), redo(0);
    h->OnUpdateFileNew(&newFile);
    h->OnUpdateEditUndo(&undo);
    h->OnUpdateEditRedo(&redo);
    EXPECT_FALSE(newFile.enabled());
    EXPECT_FALSE(undo.enabled());
    EXPECT_FALSE(redo.enabled());

    // Commands.
    Testing::clearDoubleJournal();
    ComPtr<Testing::FakeDriver> driver = Testing::FakeDriver::create();
    // Adding an instrument is enough to make it the current one: Configure turns from "- " to "e
    // ".
    bar->addInstrument(QStringLiteral("UV-1"), ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
    EXPECT_EQ(state(&M::OnUpdateInstrumentConfigure, 30063), QStringLiteral("e "));
    h->OnInstrumentConfigure();
    EXPECT_EQ(driver->configDialogs, 1);
    h->OnInstrumentAdd();
    frame()->OnCommand(30061);
    // One request came from the handler and one from the frame's command 30061, which makes two.
    EXPECT_EQ(bar->addRequests, 2);
    h->OnViewInstrumentBar();
    EXPECT_EQ(state(&M::OnUpdateViewInstrumentBar, 30060), QStringLiteral("eo"));
    h->OnEditSecurity();
    EXPECT_EQ(journalStarting(QStringLiteral("Store.ShowAdministration")),
              QStringList{QStringLiteral("Store.ShowAdministration key Orvexa")});
    // A braced list in a range-for needs elements of one type, so a command added here must have
    // the same signatures. Each bar is hidden through the handler and shown again through the
    // frame, which leaves the state as it was.
    for (auto [command, update, id] : {std::tuple{&M::OnViewToolBar, &M::OnUpdateViewToolBar, 59392u},
                                       std::tuple{&M::OnViewStatusBar, &M::OnUpdateViewStatusBar, 59393u},
                                       std::tuple{&M::OnViewOutputWindow, &M::OnUpdateViewOutputWindow, 30057u}}) {
        (h.get()->*command)();
        EXPECT_EQ(state(update, id), QStringLiteral("eo")) << id;
        frame()->OnCommand(id);
        EXPECT_EQ(state(update, id), QStringLiteral("ex")) << id;
    }

    // Undo and Redo act on the active module's history, one task at a time.
    ComPtr<ITEVUndoManager> undoManager = Glue::undoManager();
    ASSERT_TRUE(undoManager);
    frame()->OnCommand(0xFF00); // Alpha's window
    // The temporary ComPtr gives up its reference at the end of the statement. The task lives on
    // only through the reference that the undo manager takes, which is why its release can be
    // watched at shut-down.
    undoManager->AddTask(1, ComPtr<ITEVUndoRedo>(new JournalTask(QStringLiteral("First"))).get(), 0);
    undoManager->AddTask(1, ComPtr<ITEVUndoRedo>(new JournalTask(QStringLiteral("Second"))).get(), 0);
    h->OnUpdateEditUndo(&undo);
    EXPECT_TRUE(undo.enabled());
    Testing::clearDoubleJournal();
    h->OnEditUndo();
    // The task added last is undone first; "First" stays in Alpha's history and can still be
    // undone.
    EXPECT_EQ(doubleJournal(), QStringList{QStringLiteral("Second.Undo")});
    h->OnUpdateEditRedo(&redo);
    EXPECT_TRUE(redo.enabled());
    frame()->OnCommand(0xFF01); // Beta's window: another history
    h->OnUpdateEditUndo(&undo);
    h->OnUpdateEditRedo(&redo);
    // Alpha still has one task to undo and one to redo, so both being disabled shows that the
    // state comes from the active module alone.
    EXPECT_FALSE(undo.enabled());
    EXPECT_FALSE(redo.enabled());
    frame()->OnCommand(0xFF00);
    h->OnEditRedo();
    // The journal was last cleared before the undo, so it holds both steps. Switching to Beta and
    // back did not lose the redo.
    EXPECT_THAT(journalStarting(QStringLiteral("Second.")), ElementsAre("Second.Undo", "Second.Redo"));

    // At shut-down every task goes before the modules.
    undoManager.reset();
    // The test gives up its own references before closing, so none of them can postpone a release
    // that the journal is meant to show.
    h.reset();
    Testing::clearDoubleJournal();
    ASSERT_TRUE(frame()->close());
    const QStringList journal = doubleJournal();
    // The later of the two releases counts: with the tasks at 3 and 4, Alpha has to follow at 5 or
    // beyond. indexOf gives -1 when nothing matches, so the check against 0 keeps a run without
    // any task release from passing.
    const qsizetype tasks = std::max(journal.indexOf(QStringLiteral("First.Released")), journal.indexOf(QStringLiteral("Second.Released")));
    const qsizetype module = journal.indexOf(QRegularExpression(QStringLiteral("^Alpha.Released")));
    EXPECT_GE(tasks, 0);
    EXPECT_GT(module, tasks);
}

TEST_F(ContainerAppTest, WithoutTheirBarOrSecurityTheCommandsAreDisabled)
{
    addModules({kA});
    registerContainerObjects();
    setAmbient(QStringLiteral("SecurityEnable"), 0);
    ASSERT_TRUE(start());
    ComPtr<ITEVContainerMenuHandler> h = Glue::menuHandler();
    using M = ITEVContainerMenuHandler;
    // A missing bar or disabled security is no error for an update: it still returns S_OK, and
    // only the enabled state tells. The id 1 is arbitrary, since no routing takes place.
    for (auto update : {&M::OnUpdateInstrumentAdd, &M::OnUpdateInstrumentRemove, &M::OnUpdateInstrumentConfigure,
                        &M::OnUpdateViewInstrumentBar, &M::OnUpdateEditSecurity}) {
        CCmdUI ui(1);
        EXPECT_EQ((h.get()->*update)(&ui), S_OK);
        EXPECT_FALSE(ui.enabled());
    }
    CCmdUI toggle(30060);
    h->OnUpdateViewInstrumentBar(&toggle);
    EXPECT_EQ(toggle.check(), 0);
    // Nothing happens, and nothing breaks.
    h->OnInstrumentAdd();
    h->OnInstrumentConfigure();
    h->OnViewInstrumentBar();
    // Clearing here makes the empty result below speak for this one call.
    Testing::clearDoubleJournal();
    h->OnEditSecurity();
    EXPECT_TRUE(journalStarting(QStringLiteral("Store.ShowAdministration")).isEmpty());
}

TEST_F(ContainerAppTest, TheProgressMeterFollowsItsBracket)
{
    standardSetup();
    ASSERT_TRUE(start());
    ComPtr<ITEVProgressMeter> meter = Glue::progressMeter();
    ASSERT_TRUE(meter);
    MCStatusBar* status = frame()->progressStatusBar();
    // Outside a Begin/End pair: S_OK and nothing.
    LONG previous = -1;
    EXPECT_EQ(meter->SetPos(5, &previous), S_OK);
    EXPECT_EQ(meter->StepIt(nullptr), S_OK);
    EXPECT_EQ(status->meter(), nullptr);

    ASSERT_EQ(meter->Begin(0, 70000, QStringLiteral("Reading")), S_OK);
    // The QPointer turns null when the bar is deleted. The check after End() therefore demands
    // that the widget is gone at once and not at some later turn of the event loop.
    QPointer<QProgressBar> first = status->meter();
    ASSERT_TRUE(first);
    // The range is kept in 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(first->maximum(), 4464);
    EXPECT_EQ(meter->SetPos(100, nullptr), S_OK);
    EXPECT_EQ(first->value(), 100);
    // Both calls hand back the value from before the change. SetStep reports the default step 10,
    // and StepIt reports 100 while the bar moves on to 100 + 20 = 120.
    EXPECT_EQ(meter->SetStep(20, &previous), S_OK);
    EXPECT_EQ(previous, 10);
    EXPECT_EQ(meter->StepIt(&previous), S_OK);
    EXPECT_EQ(previous, 100);
    EXPECT_EQ(first->value(), 120);
    EXPECT_GT(first->width(), 0);
    // The meter starts to the right of the caption, so its left edge cannot be 0.
    EXPECT_GT(first->x(), 0);
    frame()->grab().save(QStringLiteral("/tmp/orvexa-frame-progress.png"));
    EXPECT_EQ(meter->End(), S_OK);
    EXPECT_FALSE(first);
    EXPECT_EQ(status->currentMessage(), QStringLiteral("Ready")); // the idle prompt comes back

    // A new bracket makes a new meter; a caption as wide as the pane leaves it no width.
    ASSERT_EQ(meter->Begin(0, 10, QString(400, QLatin1Char('W'))), S_OK);
    // Begin still succeeds and the meter exists; only its width shrinks to 0.
    ASSERT_TRUE(status->meter());
    EXPECT_EQ(status->meter()->width(), 0);
    meter->End();

    ComPtr<ITEVContainer> c = Glue::container();
    ASSERT_TRUE(frame()->close());
    // Objects given to deleteLater() die only when their event is delivered, and no event loop
    // runs here. Sending the events by hand makes sure that the widgets are really gone before the
    // calls below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ComPtr<ITEVProgressMeter> kept = c.as<ITEVProgressMeter>();
    // After the close the answer differs from that of a call outside a bracket: E_UNEXPECTED
    // instead of S_OK, although the interface can still be queried.
    EXPECT_EQ(kept->Begin(0, 1, QStringLiteral("x")), E_UNEXPECTED);
    EXPECT_EQ(kept->SetPos(1, nullptr), E_UNEXPECTED);
}

TEST_F(ContainerAppTest, TheOutputTabAppendsAtTheEndAndTakesModuleTabs)
{
    standardSetup();
    ASSERT_TRUE(start());
    ComPtr<ITEVOutputWindow> out;
    ComPtr<ITEVContainer> c = Glue::container();
    ASSERT_EQ(c->GetOutputWindow(out.put()), S_OK);
    // The caller owns the string and has to free it with SysFreeString. The length is passed
    // along, so the text is not cut at an embedded null.
    auto bstr = [](const QString& s) { return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(s.utf16()), UINT(s.size())); };
    auto text = [&] {
        BSTR b = nullptr;
        // GetText hands over a string that the caller must free, so it is copied into a QString
        // first.
        EXPECT_EQ(out->GetText(&b), S_OK);
        const QString s = QString::fromUtf16(b, SysStringLen(b));
        SysFreeString(b);
        return s;
    };
    COutputTab* tab = frame()->outputTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isReadOnly());
    // Although it is read-only, the tab keeps the active background and does not look disabled.
    EXPECT_EQ(tab->palette().color(QPalette::Base), tab->palette().color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(out->AddText(nullptr), E_POINTER);
    EXPECT_EQ(out->GetText(nullptr), E_POINTER);
    for (const char* t : {"a", "b"}) {
        BSTR b = bstr(QString::fromLatin1(t));
        EXPECT_EQ(out->AddText(b), S_OK);
        SysFreeString(b);
    }
    EXPECT_EQ(text(), QStringLiteral("ab"));
    // AddText adds no line break of its own: "a" and "b" end up in the same block.
    EXPECT_EQ(tab->document()->blockCount(), 1);

    // Lines enough to scroll; the user selects the start; new text still goes to the end.
    QString lines;
    for (int i = 0; i < 200; ++i)
        lines += QStringLiteral("line %1\r\n").arg(i);
    BSTR b = bstr(lines);
    out->AddText(b);
    SysFreeString(b);
    // The selection and the scroll position are set against the append on purpose. Text inserted
    // at the user's cursor would replace the selected word, and the comparison below would fail.
    QTextCursor selection(tab->document());
    selection.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    tab->setTextCursor(selection);
    tab->verticalScrollBar()->setValue(0);
    b = bstr(QStringLiteral("end"));
    out->AddText(b);
    SysFreeString(b);
    // The line ends have to come back as "\r\n", although a text document stores lines as blocks
    // without them.
    EXPECT_EQ(text(), QStringLiteral("ab") + lines + QStringLiteral("end"));
    EXPECT_EQ(tab->verticalScrollBar()->value(), tab->verticalScrollBar()->maximum());
    // Without this check the one before would also hold for a text too short to scroll, where
    // value and maximum are both 0.
    EXPECT_GT(tab->verticalScrollBar()->maximum(), 0);

    // A module's tab stands beside "Output".
    QWidget* tabs = nullptr;
    ASSERT_EQ(c->GetOutputTab(&tabs), S_OK);
    auto* window = qobject_cast<QTabWidget*>(tabs);
    ASSERT_NE(window, nullptr);
    // The tab widget takes ownership of the label, so the test does not delete it.
    window->addTab(new QLabel(QStringLiteral("Alpha messages")), QStringLiteral("Alpha"));
    EXPECT_EQ(window->tabText(0), QStringLiteral("Output"));
    EXPECT_EQ(window->tabText(1), QStringLiteral("Alpha"));
    // A null pointer gives E_NOINTERFACE here, not the E_POINTER of AddText and GetText.
    EXPECT_EQ(c->GetOutputTab(nullptr), E_NOINTERFACE);
    EXPECT_EQ(frame()->dockWidgetArea(frame()->outputBar()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(frame()->outputBar()->windowTitle(), QStringLiteral("Output Window"));
    frame()->grab().save(QStringLiteral("/tmp/orvexa-frame-output.png"));

    ASSERT_TRUE(frame()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    b = bstr(QStringLiteral("late"));
    // The interface outlives the frame, so a late call has to be refused instead of reaching for
    // the deleted tab.
    EXPECT_EQ(out->AddText(b), E_UNEXPECTED);
    SysFreeString(b);
}

} // namespace ContainerServicesTesting

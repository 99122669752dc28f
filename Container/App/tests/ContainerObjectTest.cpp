// The container object: the interface tracker, the enumerator and the services through the glue.
#include "Container/App/tests/ContainerAppFixture.h"

namespace ContainerObjectTesting {

// Each Add moves the count of one interface by its second argument. The expected lines come in the
// order in which the interfaces were first added, not sorted, and one whose count is back at 0
// keeps its line.
TEST(InterfaceTrackerTest, LinesNameTheContainersInterfacesAndCountQueries)
{
    ContainerInterfaceTracker tracker;
    // This id belongs to no interface the tracker knows by name, so its line must show the id's
    // text in braces.
    const IID other = makeGuid("{0BADC0DE-0000-4000-8000-000000000002}");
    tracker.Add(ITEVContainer::iid, 1);
    tracker.Add(other, 1);
    tracker.Add(ITEVContainer::iid, 1);
    tracker.Add(ITEVInstrumentBarSink::iid, 1);
    tracker.Add(ITEVInstrumentBarSink::iid, -1);
    EXPECT_THAT(tracker.Lines(), ElementsAre("ITEVContainer: \treference count == 2\n",
                                             "{0BADC0DE-0000-4000-8000-000000000002}: \treference count == 1\n",
                                             "ITEVInstrumentBarSink: \treference count == 0\n"));

    // The container object counts each successful query of its interfaces.
    Testing::ScopedTestEnvironment env;
    // The test makes its own application object, so none may be left registered from another test.
    ASSERT_EQ(TevUI::AfxGetApp(), nullptr);
    CContainerApp app;
    ComPtr<IUnknown> object = makeContainerObject(&app);
    // Making the container object may already have queried interfaces, so the check below is on
    // the difference: one successful query adds 1, while the refused ITEVUndoRedo stays at 0.
    const int before = app.interfaceTracker().Count(ITEVInstrumentBarSink::iid);
    ComPtr<ITEVInstrumentBarSink> sink = object.as<ITEVInstrumentBarSink>();
    EXPECT_FALSE(object.as<ITEVUndoRedo>());
    EXPECT_EQ(app.interfaceTracker().Count(ITEVInstrumentBarSink::iid), before + 1);
    EXPECT_EQ(app.interfaceTracker().Count(ITEVUndoRedo::iid), 0);
    detachContainerObject(object.get());
}

// All steps of the table run on one enumerator, so each starts where the one before left the
// position; a step inserted or moved changes what the later ones must return.
TEST(CEnumUnknownsTest, NextSkipResetAndCloneFollowTheirRules)
{
    std::vector<ComPtr<IUnknown>> items;
    for (int i = 0; i < 3; ++i)
        items.push_back(ComPtr<IUnknown>(new Element));
    // A second set of references: it gives the pointers to compare with and keeps the elements
    // alive whatever the enumerators release.
    const std::vector<ComPtr<IUnknown>> held = items;
    IEnumUnknown* raw = nullptr;
    ASSERT_EQ(CEnumUnknowns::Create(items, &raw), S_OK);
    ComPtr<IEnumUnknown> e = ComPtr<IEnumUnknown>::attach(raw);

    IUnknown* got[3] = {};
    ULONG fetched = 99;
    struct Step {
        const char* op;
        ULONG count;
        HRESULT hr;
        ULONG fetched;
        int first; // index in held of the first element returned, -1 for none
    };
    // Traced over three elements: next 2 returns 0 and 1, the following next 2 finds only element
    // 2 and gives S_FALSE with 1 fetched, and next 1 finds nothing. After reset, skip 1 and next 1
    // return element 1. Skip 10 gives S_FALSE but stops at element 2, which next 1 then returns.
    // With the position now at the end, even skip 0 gives S_FALSE.
    const Step steps[] = {
        {"next", 2, S_OK, 2, 0},    {"next", 2, S_FALSE, 1, 2}, {"next", 1, S_FALSE, 0, -1},
        {"reset", 0, S_OK, 0, -1},  {"skip", 1, S_OK, 0, -1},   {"next", 1, S_OK, 1, 1},
        {"skip", 10, S_FALSE, 0, -1}, {"next", 1, S_OK, 1, 2}, // past the end stays on the last one
        {"skip", 0, S_FALSE, 0, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.op) + " " + std::to_string(s.count));
        const std::string op = s.op;
        if (op == "next") {
            // 99 is no possible result, so an expected 0 proves that Next wrote the count itself.
            fetched = 99;
            // Cleared before each call, or the loop below would release pointers of an earlier
            // step a second time.
            std::fill(std::begin(got), std::end(got), nullptr);
            EXPECT_EQ(e->Next(s.count, got, &fetched), s.hr);
            EXPECT_EQ(fetched, s.fetched);
            if (s.first >= 0) {
                EXPECT_EQ(got[0], held[size_t(s.first)].get());
            }
            // Next hands out each element with a reference of its own, which the caller has to
            // release.
            for (IUnknown* p : got)
                if (p)
                    p->Release();
        } else if (op == "skip") {
            EXPECT_EQ(e->Skip(s.count), s.hr);
        } else {
            EXPECT_EQ(e->Reset(), s.hr);
        }
    }
    // The fetched count may be left out only when a single element is asked for: two without it
    // fail here, while the copy below is asked for one and succeeds.
    EXPECT_EQ(e->Next(2, got, nullptr), E_POINTER);
    EXPECT_EQ(e->Next(1, nullptr, &fetched), E_POINTER);
    EXPECT_EQ(e->Clone(nullptr), E_INVALIDARG);

    // The copy starts at the beginning and keeps its elements after the original is gone.
    IEnumUnknown* copyRaw = nullptr;
    // The original stands at its end here, so a copy that took over its position would have
    // nothing to return.
    ASSERT_EQ(e->Clone(&copyRaw), S_OK);
    ComPtr<IEnumUnknown> copy = ComPtr<IEnumUnknown>::attach(copyRaw);
    e.reset();
    ASSERT_EQ(copy->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0], held[0].get());
    got[0]->Release();
    ComPtr<IEnumUnknown> again;
    EXPECT_EQ(copy.queryInterface(again), S_OK);
    ComPtr<ITEVSecurityStore> none;
    EXPECT_EQ(copy.queryInterface(none), E_NOINTERFACE);

    // An empty enumerator: Skip stays at 0.
    ASSERT_EQ(CEnumUnknowns::Create({}, &raw), S_OK);
    ComPtr<IEnumUnknown> empty = ComPtr<IEnumUnknown>::attach(raw);
    // The rule of staying on the last element has no element to stay on here; the Next below must
    // still find an orderly end with 0 fetched.
    EXPECT_EQ(empty->Skip(1), S_FALSE);
    fetched = 99;
    EXPECT_EQ(empty->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

// The container is started twice, first without modules and then with the standard set. The
// reference c from the second start is kept on purpose until after the application is gone.
TEST_F(ContainerAppTest, TheContainerServiceAnswersThroughTheGlue)
{
    // No modules yet: even the container's own identity is not answered.
    ASSERT_TRUE(start());
    {
        ComPtr<ITEVContainer> c = Glue::container();
        ASSERT_TRUE(c);
        // A non-null start value, never dereferenced, shows that a failing GetModule sets its
        // result to null.
        IUnknown* out = reinterpret_cast<IUnknown*>(1);
        EXPECT_EQ(c->GetModule(GUID_TEVContainer, &out), E_ABORT);
        EXPECT_EQ(out, nullptr);
        IEnumUnknown* e = nullptr;
        EXPECT_EQ(c->EnumExtensions(ITEVSecurityStore::iid, &e), E_ABORT);
    }
    app->ReleaseAll();
    EXPECT_EQ(TEVGetContainer(), nullptr);
    app.reset();

    standardSetup();
    // Stored in milliseconds but answered in minutes: 5 * 60000 comes back as 5 for property 1
    // below.
    setAmbient(QStringLiteral("AutoSave"), 5 * 60000);
    setAmbient(QStringLiteral("GLPCompliant"), 1);
    setAmbient(QStringLiteral("SecurityEnable"), 0);
    ASSERT_TRUE(start());
    ComPtr<ITEVContainer> c = Glue::container();
    ASSERT_TRUE(c);
    // The container and the instrument bar's sink are one object.
    ComPtr<ITEVInstrumentBarSink> sink = c.as<ITEVInstrumentBarSink>();
    ASSERT_TRUE(sink);
    EXPECT_EQ(sink.as<ITEVContainer>().get(), c.get());

    struct ModuleCase {
        CLSID clsid;
        HRESULT hr;
        bool self;
    };
    // With modules loaded, a class that is not one of them gives E_UNEXPECTED; E_ABORT above was
    // the answer with no modules at all.
    for (const ModuleCase& m : {ModuleCase{GUID_TEVContainer, S_OK, true}, ModuleCase{Testing::CLSID_ModuleDoubleB, S_OK, false},
                                ModuleCase{Testing::CLSID_ExtensionDoubleA, E_UNEXPECTED, false}}) {
        IUnknown* out = nullptr;
        EXPECT_EQ(c->GetModule(m.clsid, &out), m.hr);
        // Takes over the reference GetModule returned, so every pass gives it back, also when a
        // check fails.
        ComPtr<IUnknown> held = ComPtr<IUnknown>::attach(out);
        if (m.self)
            EXPECT_EQ(ComPtr<ITEVContainer>(held.as<ITEVContainer>()).get(), c.get());
        else if (m.hr == S_OK)
            EXPECT_EQ(held.get(), app->modules()[1].module.get());
        else
            EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(c->GetModule(GUID_TEVContainer, nullptr), E_INVALIDARG);

    struct AmbientCase {
        LONG id;
        LONG expected;
    };
    for (const AmbientCase& a : {AmbientCase{1, 5}, AmbientCase{2, 1}, AmbientCase{6, 0}, AmbientCase{3, -7}}) {
        // -7 marks an untouched result: property 3 returns S_OK and yet leaves the value as it
        // was.
        LONG v = -7;
        EXPECT_EQ(c->GetAmbientProperty(a.id, 0, &v), S_OK);
        EXPECT_EQ(v, a.expected) << a.id;
    }

    Key root;
    // The root is the bare hive; the path from GetRegistryPath below is relative to it.
    EXPECT_EQ(c->GetRegistryRoot(&root), S_OK);
    EXPECT_EQ(root.hive(), Platform::Registry::Hive::LocalMachine);
    EXPECT_TRUE(root.path().isEmpty());
    QString text;
    EXPECT_EQ(c->GetRegistryPath(&text), S_OK);
    EXPECT_EQ(text, kApp);
    EXPECT_EQ(c->GetSoftwareName(&text), S_OK);
    EXPECT_EQ(text, QStringLiteral("Orvexa"));
    EXPECT_EQ(c->GetSoftwareVersion(&text), S_OK);
    EXPECT_EQ(text, QStringLiteral("1.0"));

    Key k;
    EXPECT_EQ(c->GetModuleRegKey(Testing::CLSID_ModuleDoubleA, &k), S_OK);
    EXPECT_TRUE(k.path().endsWith(QStringLiteral("Modules\\") + kA)) << k.path().toStdString();
    EXPECT_EQ(c->GetModuleRegKey(Testing::CLSID_ReportMakerDouble, &k), S_OK);
    EXPECT_TRUE(k.path().endsWith(QStringLiteral("Report"))) << k.path().toStdString();
    EXPECT_EQ(c->GetModuleRegKey(Testing::CLSID_ExtensionDoubleA, &k), E_FAIL);
    // k was open from the call before, so this shows that a failed lookup also closes the key
    // passed in.
    EXPECT_FALSE(k.isOpen());

    IUnknown* ext = nullptr;
    EXPECT_EQ(c->GetExtension(Testing::CLSID_ExtensionDoubleB, &ext), S_OK);
    // Found by class id, as the position of an extension in the list is not fixed here.
    const auto extB = std::find_if(app->extensions().begin(), app->extensions().end(),
                                   [](const ExtensionInfo& e) { return e.clsid == Testing::CLSID_ExtensionDoubleB; });
    ASSERT_NE(extB, app->extensions().end());
    EXPECT_EQ(ext, extB->object.get());
    ext->Release();
    EXPECT_EQ(c->GetExtension(Testing::CLSID_ModuleDoubleA, &ext), E_UNEXPECTED);

    // Every extension answers its own interface; none answers the security store's.
    IEnumUnknown* raw = nullptr;
    ASSERT_EQ(c->EnumExtensions(ITEVExtension::iid, &raw), S_OK);
    ComPtr<IEnumUnknown> all = ComPtr<IEnumUnknown>::attach(raw);
    const ULONG loaded = ULONG(app->extensions().size());
    ASSERT_GE(loaded, 2u);
    // One more than the loaded number is asked for below, so at most 7 may be loaded to fit the 8
    // places of got. The surplus request must end in S_FALSE, which shows that nothing follows the
    // last extension.
    ASSERT_LT(loaded, 8u);
    IUnknown* got[8] = {};
    ULONG fetched = 0;
    EXPECT_EQ(all->Next(loaded + 1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, loaded);
    for (ULONG i = 0; i < fetched; ++i)
        got[i]->Release();
    // An interface nobody answers is no error: the call succeeds with an empty enumerator.
    ASSERT_EQ(c->EnumExtensions(ITEVSecurityStore::iid, &raw), S_OK);
    ComPtr<IEnumUnknown> none = ComPtr<IEnumUnknown>::attach(raw);
    fetched = 99;
    EXPECT_EQ(none->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    ASSERT_EQ(c->EnumModules(ITEVModule::iid, &raw), S_OK);
    ComPtr<IEnumUnknown> modules = ComPtr<IEnumUnknown>::attach(raw);
    EXPECT_EQ(modules->Next(3, got, &fetched), S_OK);
    for (ULONG i = 0; i < fetched; ++i)
        got[i]->Release();

    ComPtr<ITEVReportMaker> maker;
    EXPECT_EQ(c->GetReportMaker(maker.put()), S_OK);
    EXPECT_TRUE(maker);
    ComPtr<ITEVInstrumentBar> bar;
    EXPECT_EQ(c->GetInstrumentBar(bar.put()), S_OK);
    EXPECT_EQ(bar.get(), app->instrumentBar());

    RecordingCmdUI ui;
    // The call goes through 16 command ids using this object, so the id it came with must be put
    // back at the end.
    ui.m_nID = 7;
    EXPECT_EQ(c->UpdateRecentFileMenu(FALSE, &ui), S_OK);
    ASSERT_EQ(ui.enabled.size(), 16u);
    EXPECT_EQ(ui.enabled.begin()->first, ID_FILE_MRU_FIRST);
    EXPECT_EQ(ui.enabled.rbegin()->first, ID_FILE_MRU_LAST);
    for (const auto& [id, on] : ui.enabled)
        EXPECT_FALSE(on) << id;
    EXPECT_EQ(ui.m_nID, 7u);

    // A module's menu bar gets the container's popups and the extensions' items.
    QMenuBar moduleBar;
    QMenu* view = moduleBar.addMenu(QStringLiteral("&View"));
    // This entry marks the place for the extensions' items and must be gone once they are in.
    view->addAction(QStringLiteral("<<TESSARIN EXTENSIONS HERE>>"));
    EXPECT_EQ(c->AppendContainerMenus(&moduleBar), S_OK);
    QStringList titles;
    for (QAction* a : moduleBar.actions())
        titles << a->text();
    // The first title is the module's own View menu; the container's popups follow it in this
    // order.
    EXPECT_EQ(titles.mid(1), QStringList({frame()->toolsMenu()->title(), frame()->windowMenu()->title(),
                                          frame()->helpMenu()->title()}));
    QStringList items;
    for (QAction* a : view->actions())
        items << a->text();
    EXPECT_FALSE(items.contains(QStringLiteral("<<TESSARIN EXTENSIONS HERE>>")));
    for (const ExtensionInfo& e : app->extensions())
        if (e.viewMenu) {
            EXPECT_TRUE(items.contains(e.caption)) << e.caption.toStdString();
        }

    // A module bar docks on the side of the main tool bar.
    frame()->addToolBar(Qt::BottomToolBarArea, frame()->mainToolBar());
    auto* dock = new QDockWidget(QStringLiteral("Module bar"));
    EXPECT_EQ(c->DockModuleBar(dock), S_OK);
    EXPECT_EQ(frame()->dockWidgetArea(dock), Qt::BottomDockWidgetArea);

    BOOL visible = FALSE;
    EXPECT_EQ(c->ShowToolBar(FALSE), S_OK);
    EXPECT_EQ(c->IsToolBarVisible(&visible), S_OK);
    EXPECT_FALSE(visible);
    EXPECT_EQ(c->IsToolBarVisible(nullptr), E_INVALIDARG);
    // Without the Options right (no container secure object) the sheet is refused.
    EXPECT_EQ(c->ShowAmbientProperties(), E_ACCESSDENIED);

    // After shut-down the glue answers nothing and the kept reference answers without a frame.
    app->ReleaseAll();
    EXPECT_EQ(TEVGetContainer(), nullptr);
    EXPECT_EQ(TEVGetReportMaker(), nullptr);
    app.reset();
    // c still holds the container object although the application is gone; calls that need the
    // frame must fail with E_UNEXPECTED.
    EXPECT_EQ(c->DockModuleBar(nullptr), E_UNEXPECTED);
    EXPECT_EQ(c->ShowModule(Testing::CLSID_ModuleDoubleA), E_UNEXPECTED);
}

TEST_F(ContainerAppTest, ModulesAddToTheRecentFileListThroughTheGlue)
{
    const QString path = QDir::cleanPath(env().root() + QStringLiteral("/data/run.spc"));
    TEVAddToRecentFileList(QStringLiteral("/data/early.spc")); // before the container starts: lost
    ASSERT_TRUE(start());
    TEVAddToRecentFileList(path);
    // The list is read from the registry only after ExitInstance has run. Had the early path been
    // kept, it would stand in File2 behind the newer one.
    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_EQ(appKey(QStringLiteral("Recent File List")).stringValue(QStringLiteral("File1")), path);
    EXPECT_TRUE(appKey(QStringLiteral("Recent File List")).stringValue(QStringLiteral("File2")).isEmpty());
}

} // namespace ContainerObjectTesting

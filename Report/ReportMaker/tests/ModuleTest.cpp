// The report generator's module object: text groups, field texts, clients and printable items,
// rights, silent mode, status texts, and how it behaves once its document or frame is gone.
#include "Report/ReportMaker/tests/ModuleFixture.h"

#include "Platform/Com/Activation.h"
#include "Platform/Resources/Resources.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"

#include <QIcon>

#include <cstring>

using namespace ReportTesting;
using Platform::Com::ReadBstrVector;
using Platform::Com::Variant;
using ReportMaker::CLSID_RGModule;

namespace {

// These ids differ in their last digit alone. The field text test gives the container the first
// four, kInstrument as an extension and the others as modules; kUnknown is never added, so it
// stands for a client nobody knows and also serves as a marker value. kTableControl and kLinkPane
// are passed as an object class and a link pane class, not as clients.
constexpr GUID kSamples = makeGuid("{0A0B0C0D-1111-2222-3333-444455556666}");
constexpr GUID kInstrument = makeGuid("{0A0B0C0D-1111-2222-3333-444455556667}");
constexpr GUID kFailing = makeGuid("{0A0B0C0D-1111-2222-3333-444455556668}");
constexpr GUID kNoInterface = makeGuid("{0A0B0C0D-1111-2222-3333-444455556669}");
constexpr GUID kUnknown = makeGuid("{0A0B0C0D-1111-2222-3333-44445555666A}");
constexpr GUID kTableControl = makeGuid("{0A0B0C0D-1111-2222-3333-44445555666B}");
constexpr GUID kLinkPane = makeGuid("{0A0B0C0D-1111-2222-3333-44445555666C}");

// Compared as a whole list, so order and spelling both count. A field is also looked up by its
// exact name: "page number" in small letters is an unknown field in the table of field texts
// below.
const QStringList kOwnFieldNames = {
    QStringLiteral("Page number"),
    QStringLiteral("Page number with label"),
    QStringLiteral("Page number with label and total pages"),
    QStringLiteral("Total pages"),
    QStringLiteral("Print date"),
    QStringLiteral("Print time"),
    QStringLiteral("Creation date"),
    QStringLiteral("Creation time"),
    QStringLiteral("Modify date"),
    QStringLiteral("Modify time"),
    QStringLiteral("Report Generator version"),
    QStringLiteral("Report File Name"),
};

// AddTextGroup and AddPrintableItem empty the Variant they accept, so a list can be handed over
// once; a test that adds the same names twice has to build them twice.
Variant names(const QStringList& texts)
{
    Variant v;
    Platform::Com::PutBstrVector(&v, texts);
    return v;
}

// ---- Text groups ------------------------------------------------------------------------------

TEST_F(ModuleTest, TheOwnGroupComesFirstThenTheEndLeavesTheOutputsUntouchedAndAnEmptyNameStartsAgain)
{
    // The group name goes in as well as out. Empty, it asks for the first group; filled, it asks
    // for the next one. That is why the same three variables are passed again further down without
    // being reset.
    GUID client{};
    QString group;
    Variant fields;
    ASSERT_EQ(module->GetNextTextGroup(&client, &group, &fields), S_OK);
    EXPECT_EQ(client, CLSID_RGModule);
    EXPECT_EQ(group, QStringLiteral("Report"));
    EXPECT_EQ(ReadBstrVector(&fields), kOwnFieldNames);

    // The name still reads "Report", so this call moves past the only group and meets the end. The
    // client id and the Variant are loaded with values the module would not produce, which makes
    // any write on the failing path visible.
    const GUID marker = kUnknown;
    client = marker;
    Variant kept = Variant::fromString(QStringLiteral("kept"));
    EXPECT_EQ(module->GetNextTextGroup(&client, &group, &kept), E_FAIL);
    EXPECT_EQ(client, marker);
    EXPECT_EQ(group, QStringLiteral("Report"));
    ASSERT_EQ(kept.vt, VT_BSTR);
    EXPECT_EQ(QStringFromBSTR(kept.bstrVal), QStringLiteral("kept"));

    // Clearing the name is all it takes to rewind after the end was reported. The Variant still
    // holds the string "kept" and must come back holding the name list instead.
    group.clear();
    ASSERT_EQ(module->GetNextTextGroup(&client, &group, &kept), S_OK);
    EXPECT_EQ(group, QStringLiteral("Report"));
    EXPECT_EQ(ReadBstrVector(&kept), kOwnFieldNames);
}

// The module keeps one position for all callers. Two loops over the groups that run at the same
// time therefore share the groups between them, and neither sees the full list.
TEST_F(ModuleTest, EqualGroupsAreTwoGroupsAndEveryCallerMovesTheOneCursorOn)
{
    // Client, name and fields are the same both times, and nothing is merged: with the module's
    // own group the list grows to three. The names are built inside the loop because the first
    // call takes them away.
    for (int i = 0; i < 2; ++i) {
        Variant fields = names({QStringLiteral("Sample name"), QStringLiteral("Conc µg")});
        const QString name = QStringLiteral("Samples");
        ASSERT_EQ(module->AddTextGroup(&kSamples, &name, &fields), S_OK);
        EXPECT_EQ(fields.vt, VT_EMPTY); // moved: the caller's Variant frees nothing
    }
    ASSERT_EQ(module->textGroups().size(), 3u);

    struct Caller {
        GUID client{};
        QString group;
        Variant fields;
    } first, second;
    // The first caller starts; the second continues after the group the first received.
    ASSERT_EQ(module->GetNextTextGroup(&first.client, &first.group, &first.fields), S_OK);
    EXPECT_EQ(first.group, QStringLiteral("Report"));
    // No group has this name. A name that is not empty just means "go on", so the second caller
    // gets the group at index 1, the one after the group handed out last.
    second.group = QStringLiteral("anything");
    ASSERT_EQ(module->GetNextTextGroup(&second.client, &second.group, &second.fields), S_OK);
    EXPECT_EQ(second.group, QStringLiteral("Samples"));
    EXPECT_EQ(second.client, kSamples);
    // The first caller still holds "Report", yet it receives index 2, not index 1, since the
    // second caller has moved the position meanwhile. The next call, whoever makes it, finds the
    // end.
    ASSERT_EQ(module->GetNextTextGroup(&first.client, &first.group, &first.fields), S_OK);
    EXPECT_EQ(first.group, QStringLiteral("Samples"));
    EXPECT_EQ(ReadBstrVector(&first.fields),
              (QStringList{QStringLiteral("Sample name"), QStringLiteral("Conc µg")}));
    EXPECT_EQ(module->GetNextTextGroup(&second.client, &second.group, &second.fields), E_FAIL);
}

TEST_F(ModuleTest, ACallerFreeingTheNamesItReceivedLeavesTheModulesIntact)
{
    // The group name starts empty in each pass, so all three ask for the module's own group. Were
    // the stored array itself handed out, the first VariantClear would free it and the second pass
    // would read released strings.
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        GUID client{};
        QString group;
        Variant received; // freed at the end of each pass, as a field page frees its copy
        ASSERT_EQ(module->GetNextTextGroup(&client, &group, &received), S_OK);
        EXPECT_EQ(ReadBstrVector(&received), kOwnFieldNames);
        VariantClear(&received);
    }
    // Looks at the stored list directly, after three callers have freed theirs.
    EXPECT_EQ(ReadBstrVector(&module->textGroups().front()->m_fieldNames), kOwnFieldNames);

    // A group without names is a group with an empty list.
    const QString name = QStringLiteral("Empty");
    // A null field list is accepted, and the stored Variant stays VT_EMPTY instead of becoming an
    // array of length zero. Code that reads the stored names has to cope with both forms.
    ASSERT_EQ(module->AddTextGroup(&kSamples, &name, nullptr), S_OK);
    EXPECT_EQ(module->textGroups().back()->m_fieldNames.vt, VT_EMPTY);
}

// ---- Field texts ------------------------------------------------------------------------------

TEST_F(ModuleTest, FieldTextsByDocumentStateAndClient)
{
    // The fakes answer by field name and note each request in a journal. The journals are compared
    // at the end, which also shows for which cases a client was not asked at all.
    auto moduleClient = Testing::FakeReportClient::create();
    moduleClient->fieldTexts[QStringLiteral("Conc µg")] = QStringLiteral("12.5");
    auto extensionClient = Testing::FakeReportClient::create();
    extensionClient->fieldTexts[QStringLiteral("Lamp hours")] = QStringLiteral("1022");
    auto failingClient = Testing::FakeReportClient::create();
    // This client has a text ready but answers E_FAIL. The expected "FIELD TEXT" proves that the
    // result code decides and that a text left by a failing client is not used.
    failingClient->results[QStringLiteral("GetFieldText")] = E_FAIL;
    failingClient->fieldTexts[QStringLiteral("Conc µg")] = QStringLiteral("not used");
    auto noInterface = Testing::FakeReportObject::create();
    // One client is registered as an extension and the rest as modules, because GetFieldText has
    // to find a client in either place. The last one can be found but does not offer the interface
    // for field texts.
    container->addModule(kSamples, ComPtr<IUnknown>(moduleClient->unknown()));
    container->addExtension(kInstrument, ComPtr<IUnknown>(extensionClient->unknown()));
    container->addModule(kFailing, ComPtr<IUnknown>(failingClient->unknown()));
    container->addModule(kNoInterface, ComPtr<IUnknown>(noInterface->unknown()));

    // Field names are switched on in all states but Designing, so printing and previewing are
    // tested with them on. Real texts are still expected there: printing or previewing outweighs
    // the wish to see field names.
    enum DocState { NoDocument, Designing, ShowingFields, PrintingWithFieldsShown, Previewing };
    struct Case {
        const char* what;
        DocState doc;
        GUID client;
        const char* field;
        const char* text;
        HRESULT result;
        LONG state;
    };
    // State 1 comes with field names being shown, state 2 with an attempt to get the text, even a
    // failed one. The result code differs by source: an own field that cannot be resolved still
    // gives S_OK with "FIELD TEXT", while a client that fails gives S_FALSE with the same text.
    const Case cases[] = {
        {"own field while printing", PrintingWithFieldsShown, CLSID_RGModule,
         "Page number with label and total pages", "Page 2 / 5", S_OK, 2},
        {"own field while designing", Designing, CLSID_RGModule, "Page number with label and total pages",
         "Page 1 / 5", S_OK, 2},
        {"own field in the preview", Previewing, CLSID_RGModule, "Page number with label", "Page 2", S_OK, 2},
        {"never saved", Designing, CLSID_RGModule, "Report File Name", "Untitled", S_OK, 2},
        {"fields shown, own", ShowingFields, CLSID_RGModule, "Total pages", "FIELD TEXT", S_FALSE, 1},
        {"fields shown, a client", ShowingFields, kSamples, "Conc µg", "FIELD TEXT", S_FALSE, 1},
        {"fields shown, unknown client", ShowingFields, kUnknown, "x", "FIELD TEXT", S_FALSE, 1},
        {"unknown own field", Designing, CLSID_RGModule, "page number", "FIELD TEXT", S_OK, 2},
        {"own field without document", NoDocument, CLSID_RGModule, "Total pages", "FIELD TEXT", S_OK, 2},
        {"a module", Designing, kSamples, "Conc µg", "12.5", S_OK, 2},
        {"an extension", NoDocument, kInstrument, "Lamp hours", "1022", S_OK, 2},
        {"a client answering E_FAIL", Designing, kFailing, "Conc µg", "FIELD TEXT", S_FALSE, 2},
        {"a client without the interface", Designing, kNoInterface, "Conc µg", "FIELD TEXT", S_FALSE, 2},
        {"an unknown client", Designing, kUnknown, "Conc µg", "FIELD TEXT", S_FALSE, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh recorder per case matters for the NoDocument rows: the one from the case before
        // detaches itself when it goes out of scope, so the module starts the next case without a
        // document.
        DocumentRecorder doc;
        // Two different page numbers show which one is used. Designing takes the current page,
        // giving "Page 1 / 5"; printing and previewing take the page being printed, giving "Page 2
        // / 5" and "Page 2".
        doc.facts.currentPage = 1;
        doc.facts.printingPage = 2;
        doc.facts.pageCount = 5;
        doc.showFields = c.doc != Designing;
        doc.printing = c.doc == PrintingWithFieldsShown;
        doc.previewing = c.doc == Previewing;
        // OwnFieldText sees the facts but not the recorder's flags, so this fact has to be kept in
        // step with them by hand.
        doc.facts.printingOrPreview = doc.printing || doc.previewing;
        if (c.doc != NoDocument)
            attach(doc);
        const QString group = QStringLiteral("Group");
        const QString field = QString::fromUtf8(c.field);
        // Neither starting value appears in the table, so an output that GetFieldText left
        // unwritten would fail its case.
        QString text = QStringLiteral("before");
        LONG state = -1;
        EXPECT_EQ(module->GetFieldText(&c.client, &group, &field, &text, &state), c.result);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(state, c.state);
    }
    // The clients were asked by field name (UTF-8) with field number 0.
    EXPECT_EQ(moduleClient->journal, QStringList{QStringLiteral("GetFieldText 0 Conc µg")});
    EXPECT_EQ(extensionClient->journal, QStringList{QStringLiteral("GetFieldText 0 Lamp hours")});
}

// ---- Clients and printable items --------------------------------------------------------------

TEST_F(ModuleTest, ClientsNeedADocumentAndPrintableItemsTakeTheirNameListsOver)
{
    const QString group = QStringLiteral("Samples"), menu = QStringLiteral("&Samples");
    EXPECT_EQ(module->AddClient(&kSamples, &group, &menu), E_FAIL); // no report document yet

    DocumentRecorder doc;
    FrameRecorder frame;
    attach(doc);
    attach(frame);
    // Adding a client does two things: the document receives a group that printable items can join
    // later, and the frame receives a separator. That separator takes position 0 of the tool box,
    // which shifts the commands of the items that follow.
    ASSERT_EQ(module->AddClient(&kSamples, &group, &menu), S_OK);
    ASSERT_EQ(doc.groups.size(), 1u);
    EXPECT_EQ(doc.groups[0]->m_clientId, kSamples);
    EXPECT_EQ(doc.groups[0]->m_groupName, group);
    EXPECT_EQ(doc.groups[0]->m_menuText, menu);
    EXPECT_EQ(frame.toolBox, QStringList{QStringLiteral("|")}); // a separator

    const QStringList firstTexts{QStringLiteral("Sample 1"), QStringLiteral("Sample 2")};
    const QStringList secondTexts{QStringLiteral("Table")};
    // The two lists have different lengths and contents so that a swap shows up in the lookup
    // further down.
    Variant first = names(firstTexts), second = names(secondTexts);
    Variant link = Variant::fromBool(true);
    const QString prompt = QStringLiteral("Insert the sample table\nSample table");
    const QString itemMenu = QStringLiteral("Sample &table");
    // A client without a group: nothing made, the caller's lists as they were.
    EXPECT_EQ(module->AddPrintableItem(&kInstrument, &kTableControl, &prompt, &first, &second, &link, 28,
                                       &kLinkPane, &itemMenu),
              E_FAIL);
    // The lists may be taken over only once the group has been found. On failure the caller still
    // owns both, and the same Variants are passed again in the next call.
    EXPECT_EQ(ReadBstrVector(&first), firstTexts);
    EXPECT_EQ(ReadBstrVector(&second), secondTexts);
    EXPECT_EQ(frame.toolBox.size(), 1);

    // The same arguments under a client that has a group. Now both lists move into the item, and
    // the caller's Variants are left empty, so the strings have a single owner.
    ASSERT_EQ(module->AddPrintableItem(&kSamples, &kTableControl, &prompt, &first, &second, &link, 28,
                                       &kLinkPane, &itemMenu),
              S_OK);
    EXPECT_EQ(first.vt, VT_EMPTY);
    EXPECT_EQ(second.vt, VT_EMPTY);
    ASSERT_EQ(link.vt, VT_BOOL); // the link value stays the caller's
    EXPECT_EQ(link.boolVal, VARIANT_TRUE);
    ASSERT_EQ(doc.groups[0]->m_items.size(), 1u);
    const ReportMaker::CPrintableItem& item = *doc.groups[0]->m_items[0];
    EXPECT_EQ(item.m_kind, 28);
    EXPECT_EQ(item.m_itemId, kTableControl);
    EXPECT_EQ(item.m_prompt, prompt);
    EXPECT_EQ(item.m_menuText, itemMenu);
    EXPECT_EQ(item.m_commandId, 30801u); // 30800 plus its place after the separator
    ASSERT_EQ(frame.objects.size(), 1u);
    const ReportMaker::CToolBoxObject& button = frame.objects[0];
    EXPECT_EQ(button.itemId, kTableControl);
    EXPECT_EQ(button.tip, prompt);
    EXPECT_EQ(button.linkKind, 1);
    EXPECT_EQ(button.linkPaneClass, kLinkPane);
    EXPECT_EQ(button.clientId, kSamples);
    // The button carries the address of the caller's Variant, not a copy. A frame that needs the
    // link value after AddToolBoxObject has returned must copy it during the call.
    EXPECT_EQ(button.linkValue, &link);

    // The document finds the item's lists (second first) and kind by client and class.
    Variant foundFirst, foundSecond;
    DWORD kind = 0;
    // The lists come out in the reverse of the order in which AddPrintableItem took them: the
    // first output receives "Table", the second receives "Sample 1" and "Sample 2".
    ASSERT_TRUE(ReportMaker::FindPrintableItem(doc.groups, kSamples, kTableControl, &foundFirst, &foundSecond,
                                               &kind));
    EXPECT_EQ(ReadBstrVector(&foundFirst), secondTexts);
    EXPECT_EQ(ReadBstrVector(&foundSecond), firstTexts);
    EXPECT_EQ(kind, 28u);
    // The class exists, but under kSamples, so asking with another client finds nothing. The call
    // also shows that the list outputs may be null.
    EXPECT_FALSE(
        ReportMaker::FindPrintableItem(doc.groups, kInstrument, kTableControl, nullptr, nullptr, &kind));
    // Searches by class alone and returns the client of the group holding the item. kLinkPane is
    // so far just the link pane of an item, not an item, hence GUID_NULL.
    EXPECT_EQ(ReportMaker::FindGroupOfItem(doc.groups, kTableControl), kSamples);
    EXPECT_EQ(ReportMaker::FindGroupOfItem(doc.groups, kLinkPane), GUID_NULL);

    // Without a frame the item has no tool-box command.
    module->SetFrame(nullptr);
    // Lists, link value and link pane may all be null. The item is still added to the document's
    // group; its command id is 0 because there was no tool box to give it a position.
    ASSERT_EQ(module->AddPrintableItem(&kSamples, &kLinkPane, &prompt, nullptr, nullptr, nullptr, 1, nullptr,
                                       &itemMenu),
              S_OK);
    EXPECT_EQ(doc.groups[0]->m_items[1]->m_commandId, 0u);
}

// ---- Rights -----------------------------------------------------------------------------------

TEST_F(ModuleTest, RightsTokensAreReadReplacedWholeAndNamedWithinTheBuffer)
{
    // GetRights hands out a table the caller must release with CoTaskMemFree. Changes made to it
    // stay in this copy until SetRights is called, which the refused calls below rely on.
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    ASSERT_EQ(module->GetRights(&tokens, &count), 1);
    ASSERT_EQ(count, 3);
    const char* const expectedNames[] = {"Print", "Save File", "Modify"};
    for (DWORD i = 0; i < 3; ++i) {
        EXPECT_STREQ(tokens[i].szName, expectedNames[i]);
        EXPECT_EQ(tokens[i].dwRightID, i);
        EXPECT_EQ(tokens[i].bEnabled, TRUE);
    }
    // An id no token has counts as not enabled.
    EXPECT_EQ(module->IsTokenEnabled(3), 0);

    // A table of another size, or none, changes nothing.
    tokens[0].bEnabled = FALSE;
    // The copy now says that token 0 is off. Both calls are refused, one for its count of 2 and
    // one for its null table, so the module must still report the token as enabled.
    EXPECT_EQ(module->SetRights(tokens, 2), 0);
    EXPECT_EQ(module->SetRights(nullptr, 3), 0);
    EXPECT_EQ(module->IsTokenEnabled(0), TRUE);
    // Three replace names, ids and flags.
    std::strcpy(tokens[2].szName, "Edit");
    // Tokens are found by their id, not by their place in the table. After the exchange id 7
    // answers for the third entry, and id 2, which used to, is no longer known.
    tokens[2].dwRightID = 7;
    EXPECT_EQ(module->SetRights(tokens, 3), 1);
    EXPECT_EQ(module->IsTokenEnabled(0), FALSE);
    EXPECT_EQ(module->IsTokenEnabled(7), TRUE);
    EXPECT_EQ(module->IsTokenEnabled(2), 0);
    EXPECT_STREQ(module->tokens()[2].szName, "Edit");
    CoTaskMemFree(tokens);

    CLSID clsid{};
    EXPECT_EQ(module->GetClassID(&clsid), 1);
    EXPECT_EQ(clsid, CLSID_RGModule);

    // The size includes the closing zero. With 10 there is room for nine characters, "Tessarin "
    // with its blank; with 1 there is room for the zero alone, so the text is empty.
    const struct {
        UINT size;
        const char* text;
    } names[] = {{1, ""}, {10, "Tessarin "}, {40, "Tessarin Report Generator"}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.size);
        // One element more than the module is told about, all filled with a value that is neither
        // text nor zero, so that a write beyond the stated size can be seen.
        std::vector<OLECHAR> buffer(n.size + 1, OLECHAR(0xFFFF));
        EXPECT_EQ(module->GetName(buffer.data(), n.size), 1);
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()));
        EXPECT_EQ(text, QString::fromLatin1(n.text));
        EXPECT_EQ(buffer[n.size], OLECHAR(0xFFFF)); // nothing written past the buffer
    }
}

// The first three tokens, by position, govern printing, saving and modifying in that order. With
// security off, a token that is switched off has no effect and all three predicates stay TRUE.
TEST_F(ModuleTest, RightsPredicatesFollowTheTokensOnlyWhileSecurityIsOn)
{
    struct Case {
        LONG security;
        int disabled; // the token switched off, -1 none
        BOOL print, save, modify;
    };
    const Case cases[] = {
        {1, -1, TRUE, TRUE, TRUE}, {1, 0, FALSE, TRUE, TRUE}, {1, 1, TRUE, FALSE, TRUE},
        {1, 2, TRUE, TRUE, FALSE}, {0, -1, TRUE, TRUE, TRUE}, {0, 0, TRUE, TRUE, TRUE},
        {0, 1, TRUE, TRUE, TRUE},  {0, 2, TRUE, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "security " << c.security << ", token " << c.disabled << " off");
        // The setting must be in place before the module is made, as makeModule initialises it
        // under the container's present state. The fixture's own module was made earlier and would
        // not do here.
        container->securityEnable = c.security;
        const ComPtr<CRGModule> m = makeModule();
        EXPECT_EQ(m->IsSecurityEnabled(), c.security ? TRUE : FALSE);
        SECURITY_TOKEN* tokens = nullptr;
        LONG count = 0;
        ASSERT_EQ(m->GetRights(&tokens, &count), 1);
        if (c.disabled >= 0)
            tokens[c.disabled].bEnabled = FALSE;
        ASSERT_EQ(m->SetRights(tokens, count), 1);
        // Released before the predicates are asked, so these have to work from the module's own
        // copy of the tokens.
        CoTaskMemFree(tokens);
        EXPECT_EQ(m->MayPrint(), c.print);
        EXPECT_EQ(m->MaySave(), c.save);
        EXPECT_EQ(m->MayModify(), c.modify);
    }
}

// ---- Silent mode, busy state, status texts, closing ---------------------------------------------

TEST_F(ModuleTest, SilentModeIsOneProcessWideValue)
{
    // The answer lies in the result code: S_OK means on, S_FALSE means off. Both count as success,
    // so a caller has to compare with S_OK; SUCCEEDED would be true either way.
    EXPECT_EQ(module->IsSilentMode(), S_FALSE);
    EXPECT_EQ(module->SetSilentMode(TRUE), S_OK);
    EXPECT_EQ(module->IsSilentMode(), S_OK);
    EXPECT_TRUE(ReportMaker::IsSilentModeOn());
    EXPECT_EQ(makeModule()->IsSilentMode(), S_OK); // another module object sees it too
    // Switched off through the module that switched it on, and seen by the free function as well.
    // A value left on would reach tests that run later in the same process, which is why TearDown
    // resets it too.
    EXPECT_EQ(module->SetSilentMode(0), S_OK);
    EXPECT_EQ(module->IsSilentMode(), S_FALSE);
    EXPECT_FALSE(ReportMaker::IsSilentModeOn());
}

TEST_F(ModuleTest, BusyWhileTheFramePrintsOrPreviews)
{
    // Without a frame there is nothing that could print or preview.
    EXPECT_EQ(module->IsBusy(), 0);
    FrameRecorder frame;
    attach(frame);
    const struct {
        BOOL printing, previewing;
        BOOL busy;
    } cases[] = {{FALSE, FALSE, 0}, {TRUE, FALSE, 1}, {FALSE, TRUE, 1}};
    // The flags change on a frame that is already attached, so the module has to ask it on each
    // call and may not remember an earlier answer.
    for (const auto& c : cases) {
        frame.printing = c.printing;
        frame.previewing = c.previewing;
        EXPECT_EQ(module->IsBusy(), c.busy);
    }
}

TEST_F(ModuleTest, StatusTextsComeFromTheStringsElseFromTheToolBoxTips)
{
    DocumentRecorder doc;
    FrameRecorder frame;
    attach(doc);
    attach(frame);
    // Four tips are put in directly at positions 0 to 3. AddClient then adds its separator at
    // position 4 and AddPrintableItem its button at position 5, which gives the commands 30804 and
    // 30805 checked below.
    frame.toolBox = {QStringLiteral("Text\nText"), QStringLiteral("Line\nLine"), QStringLiteral("Box\nBox"),
                     QStringLiteral("Circle\nCircle")};
    const QString group = QStringLiteral("Samples");
    ASSERT_EQ(module->AddClient(&kSamples, &group, &group), S_OK);
    const QString prompt = QStringLiteral("Insert the sample table\nSample table");
    ASSERT_EQ(module->AddPrintableItem(&kSamples, &kTableControl, &prompt, nullptr, nullptr, nullptr, 1,
                                       nullptr, &group),
              S_OK);

    // Of a text with a line break, the part before it is the status text: "Insert the sample
    // table\nSample table" gives "Insert the sample table". Command 30801 means position 1,
    // "Line"; 30899 would be position 99, past the end.
    const struct {
        UINT id;
        const char* text;
    } cases[] = {
        {30923, "Zoom In by 1 Factor"},
        {30761, "Edit the global options"}, // no line break: the whole entry
        {30805, "Insert the sample table"}, // the item's tip
        {30801, "Line"},
        {30804, ""}, // the separator
        {30899, ""}, // no tool-box entry
        {12345, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // An id without a text must still succeed and must empty the output, so a text shown
        // earlier does not remain.
        QString text = QStringLiteral("before");
        EXPECT_EQ(module->GetMessageString(c.id, &text), S_OK);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
}

TEST_F(ModuleTest, ClosingAsksTheDocumentAfterItsPreviewEnded)
{
    // Starts with the opposite of the expected answer, so a call that writes nothing is noticed.
    // The second half does the same the other way round.
    BOOL canClose = FALSE;
    EXPECT_EQ(module->CanClose(&canClose), S_OK);
    EXPECT_EQ(canClose, TRUE); // no document

    DocumentRecorder doc;
    FrameRecorder frame;
    attach(doc);
    attach(frame);
    // The document refuses while a preview is open. The refusal comes back through the output
    // value; the result code stays S_OK, since asking has worked.
    doc.canClose = FALSE;
    doc.previewing = TRUE;
    frame.previewing = TRUE;
    canClose = TRUE;
    EXPECT_EQ(module->CanClose(&canClose), S_OK);
    EXPECT_EQ(canClose, FALSE);
    EXPECT_EQ(frame.journal, QStringList{QStringLiteral("ClosePreview")});
    EXPECT_EQ(doc.journal, QStringList{QStringLiteral("CanCloseReport")});
}

TEST_F(ModuleTest, TheFrameAndDocumentGetTheBarsMenusAndObjectMenus)
{
    DocumentRecorder doc;
    FrameRecorder frame;
    attach(doc);
    attach(frame);
    // The fixture sets nothing on the document itself: SetDocument must have called the document's
    // SetModule.
    EXPECT_EQ(doc.module, module.get()); // the document keeps its module
    EXPECT_EQ(module->Activate(TRUE), S_OK);
    EXPECT_EQ(module->Activate(FALSE), S_OK);
    EXPECT_EQ(module->SetupContainerMenus(0), S_OK);
    // Passing FALSE still leads to one BuildObjectMenus call on the document. The frame has no
    // part in it, as its journal shows.
    EXPECT_EQ(module->EnableObjectMenu(FALSE), S_OK);
    EXPECT_EQ(frame.journal,
              (QStringList{QStringLiteral("ShowReportBars 1"), QStringLiteral("ShowReportBars 0"),
                           QStringLiteral("SetupContainerMenus")}));
    EXPECT_EQ(doc.journal, QStringList{QStringLiteral("BuildObjectMenus")});
}

// ---- A document or frame that is gone -----------------------------------------------------------

TEST_F(ModuleTest, AGoneDocumentOrFrameIsTreatedAsNone)
{
    struct Case {
        const char* what;
        bool detach; // the site detaches itself; else it is only destroyed
    };
    // In the second case the destructors do not tell the module anything. It has to notice by
    // itself that the objects are gone and must not call through an old pointer.
    for (const Case& c : {Case{"detached", true}, Case{"destroyed", false}}) {
        SCOPED_TRACE(c.what);
        auto doc = std::make_unique<DocumentRecorder>();
        auto frame = std::make_unique<FrameRecorder>();
        doc->detachOnDestruction = frame->detachOnDestruction = c.detach;
        // Both sites are set so that a stale answer would differ from the expected one: this
        // document would refuse to close, and the frame would report printing and so make the
        // module busy.
        doc->canClose = FALSE;
        attach(*doc);
        attach(*frame);
        frame->printing = TRUE;
        ASSERT_EQ(module->IsBusy(), 1);
        doc.reset();
        frame.reset();

        EXPECT_EQ(module->document(), nullptr);
        EXPECT_EQ(module->frame(), nullptr);
        const QString group = QStringLiteral("Samples");
        // Calls that need a document to store something fail, while the calls below that merely
        // pass something on to a document or frame succeed without doing anything.
        EXPECT_EQ(module->AddClient(&kSamples, &group, &group), E_FAIL);
        EXPECT_EQ(module->AddPrintableItem(&kSamples, &kTableControl, &group, nullptr, nullptr, nullptr, 1,
                                           nullptr, &group),
                  E_FAIL);
        EXPECT_EQ(module->IsBusy(), 0);
        BOOL canClose = FALSE;
        EXPECT_EQ(module->CanClose(&canClose), S_OK);
        EXPECT_EQ(canClose, TRUE);
        QString text;
        LONG state = 0;
        const QString field = QStringLiteral("Total pages");
        // The same answer as for a module that never had a document: S_OK with the placeholder
        // text.
        EXPECT_EQ(module->GetFieldText(&CLSID_RGModule, &group, &field, &text, &state), S_OK);
        EXPECT_EQ(text, QStringLiteral("FIELD TEXT"));
        EXPECT_EQ(module->EnableObjectMenu(TRUE), S_OK);
        EXPECT_EQ(module->Activate(TRUE), S_OK);
        EXPECT_EQ(module->SetupContainerMenus(0), S_OK);
        // With a frame, 30800 would be the first tool box entry. The variable still holds "FIELD
        // TEXT" from above, so an empty result means it was really cleared.
        EXPECT_EQ(module->GetMessageString(30800, &text), S_OK);
        EXPECT_TRUE(text.isEmpty());
    }
}

// ---- Module ---------------------------------------------------------------------------------------

TEST_F(ModuleTest, InitialisingLeavesTheApplicationsResourcesAndNamesTheModule)
{
    // makeModule runs Initialize, which must leave the process-wide resource handle as it found
    // it; otherwise the application would go on looking up its resources in the module's.
    const Platform::Resources::ResourceHandle before = Platform::Resources::currentResourceHandle();
    const ComPtr<CRGModule> m = makeModule();
    EXPECT_EQ(Platform::Resources::currentResourceHandle(), before);
    EXPECT_EQ(m->textGroups().size(), 1u);
    EXPECT_EQ(m->Initialize(0), S_OK); // the own group is registered once
    EXPECT_EQ(m->textGroups().size(), 1u);

    QString name;
    // This overload gives the short name. The one that fills a character buffer, tested with the
    // rights, gives "Tessarin Report Generator", so the two are not interchangeable.
    EXPECT_EQ(m->GetName(&name), S_OK);
    EXPECT_EQ(name, QStringLiteral("Report Generator"));
    Platform::Resources::ResourceHandle resources = nullptr;
    QIcon small, large;
    EXPECT_EQ(m->GetIcons(&resources, &small, &large), S_OK);
    EXPECT_EQ(resources, ReportMaker::moduleResources());
    // The lists are compared whole: each icon offers exactly one size.
    EXPECT_EQ(small.availableSizes(), QList<QSize>{QSize(16, 16)});
    EXPECT_EQ(large.availableSizes(), QList<QSize>{QSize(32, 32)});
    EXPECT_EQ(m->IsGLPCompliant(), TRUE);
}

} // namespace

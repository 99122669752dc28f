// The document's registration with the report generator when it is created.
#include "Spectro/Kinetics/Document/tests/KineticsDocTestSupport.h"

#include "Common/TevUI/DocView.h"

using namespace KineticsDocTesting;

// Checks what a kinetics document tells the report generator while it is being created, and what
// later direct registration calls add. A recording generator is placed in the container under the
// module's class ID, a document is created through a template, and the recorded calls are compared
// with expected values. The outcome depends on two things that must be in place before creation:
// the generator in the container and a document name in the template's strings. The second test
// leaves out each in turn.
class KineticsDocReportTest : public KineticsDocFixture {
protected:
    // A document of a template (whose document name is "Kinetics" unless strings say otherwise).
    CKineticsDoc* templateDocument(const QString& strings = QStringLiteral("\nKinetics\nKinetics\n\n\n\n"))
    {
        // The template comes first and the document is added to it before OnNewDocument, because
        // the registration made there depends on the template's document name.
        templates.push_back(std::make_unique<TevUI::CDocTemplate>(strings, nullptr, nullptr, nullptr));
        // The vector owns the document, so the returned raw pointer stays valid until TearDown
        // even when a later call makes the vector grow.
        docs.push_back(std::make_unique<CKineticsDoc>());
        templates.back()->AddDocument(docs.back().get());
        EXPECT_TRUE(docs.back()->OnNewDocument());
        return docs.back().get();
    }
    void TearDown() override
    {
        // Documents go before the templates they were added to. Left to the destructors the order
        // would be reversed, since templates is a member of this class and docs is not.
        docs.clear();
        templates.clear();
        KineticsDocFixture::TearDown();
    }

    ComPtr<Testing::RecordingReportMaker> reports = Testing::RecordingReportMaker::create();
    std::vector<std::unique_ptr<TevUI::CDocTemplate>> templates;
};

TEST_F(KineticsDocReportTest, ANewDocumentRegistersItsObjectKindsAndTextGroup)
{
    // Must precede templateDocument: a document takes its generator during creation and does not
    // pick up one that is set later.
    container->setReportMaker(CLSID_KineticsModule, ComPtr<ITEVReportMaker>(reports.get()));
    CKineticsDoc* doc = templateDocument();
    EXPECT_EQ(doc->GetReportMaker(), static_cast<ITEVReportMaker*>(reports.get()));
    EXPECT_EQ(reports->callOrder,
              (QStringList{"AddClient", "AddPrintableItem", "AddPrintableItem", "AddPrintableItem",
                           "AddPrintableItem", "AddPrintableItem", "AddTextGroup"}));
    ASSERT_EQ(reports->clients.size(), 1u);
    EXPECT_EQ(reports->clients[0].clsid, CLSID_KineticsModule);
    EXPECT_EQ(reports->clients[0].group, QStringLiteral("Kinetics"));
    EXPECT_EQ(reports->clients[0].menuText, QStringLiteral("&Kinetics"));

    const CLSID linkInterface = makeGuid("{2524DB23-5D9F-11D0-BE5E-0800096BBA6E}");
    // Rows stand in registration order. Graph and legend take the multi-set lists, the other three
    // the single-set lists.
    const struct {
        CLSID control;
        const char *prompt, *menu;
        const QStringList& links;
        const QStringList& descriptions;
        VARTYPE flag;
        LONG count;
    } expected[] = {
        {makeGuid("{1851B2E3-83F4-11CF-BD45-0800096B1920}"), "Insert a Kinetics Graph\nKinetics Graph",
         "&Graph", doc->GetGraphReportLinks().MultiSetLinks(),
         doc->GetGraphReportLinks().MultiSetDescriptions(), VT_BOOL, 1},
        {makeGuid("{F9473F36-0B74-11D2-860D-080009EC5D50}"),
         "Insert a Kinetics Graph Legend\nKinetics Graph Legend", "Graph &Legend",
         doc->GetTmcLinks().MultiSetLinks(), doc->GetTmcLinks().MultiSetDescriptions(), VT_EMPTY, 28},
        {makeGuid("{1379A7C5-7E96-437A-9E7F-0D5AA597AFE7}"), "Insert a Kinetics Summary\nKinetics Summary",
         "&Summary", doc->GetGraphReportLinks().SingleSetLinks(),
         doc->GetGraphReportLinks().SingleSetDescriptions(), VT_EMPTY, 1},
        {makeGuid("{7FAC4E0B-5987-11D0-954C-0800096B7523}"),
         "Insert a Kinetics Method Parameters text object\nKinetics Method", "&Method Parameters",
         doc->GetTmcLinks().SingleSetLinks(), doc->GetTmcLinks().SingleSetDescriptions(), VT_EMPTY, 1},
        {makeGuid("{9A1CFE03-D129-11D0-954C-0800096B7523}"),
         "Insert a Kinetics Data Set History object\nKinetics History", "Data Set &History",
         doc->GetGraphReportLinks().SingleSetLinks(), doc->GetGraphReportLinks().SingleSetDescriptions(),
         VT_EMPTY, 1},
    };
    // Stops the test on a wrong count, so the loop cannot index past the recorded items.
    ASSERT_EQ(reports->printableItems.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].menu);
        const auto& item = reports->printableItems[i];
        EXPECT_EQ(item.group, CLSID_KineticsModule);
        EXPECT_EQ(item.control, expected[i].control);
        EXPECT_EQ(item.linkControl, linkInterface);
        EXPECT_EQ(item.name, QString::fromLatin1(expected[i].prompt));
        EXPECT_EQ(item.menuText, QString::fromLatin1(expected[i].menu));
        EXPECT_EQ(item.firstNames, expected[i].links);
        EXPECT_EQ(item.secondNames, expected[i].descriptions);
        EXPECT_EQ(item.flagType, expected[i].flag);
        // The flag is 1 just for the graph, the one VT_BOOL row; the VT_EMPTY rows expect 0.
        EXPECT_EQ(item.flag, expected[i].flag == VT_BOOL ? 1 : 0);
        // The count is not simply the number of links: the legend has 28 for 28 links, the graph 1
        // for 67.
        EXPECT_EQ(item.kind, expected[i].count);
    }
    // The loop compares against the document's own lists, so a lost link would vanish from both
    // sides; these fixed sizes catch that.
    EXPECT_EQ(reports->printableItems[1].firstNames.size(), 28);
    EXPECT_EQ(reports->printableItems[0].firstNames.size(), 67);

    ASSERT_EQ(reports->textGroups.size(), 1u);
    EXPECT_EQ(reports->textGroups[0].title, QStringLiteral("Kinetics"));
    EXPECT_EQ(reports->textGroups[0].fields.size(), 59);
    EXPECT_EQ(reports->textGroups[0].fields, doc->GetHistoryReportLinks().SingleSetLinks());

    // The variants by hand: the enzyme table's multi-set count is the enzyme links' 39.
    reports->printableItems.clear();
    // The first BOOL picks the multi-set links (39 against 33), the second the VT_BOOL flag.
    doc->RegisterEnzymeReportObject(IDS_REPORT_GRAPH_PROMPT, IDS_REPORT_GRAPH_MENU, &CLSID_KineticsModule,
                                    TRUE, FALSE);
    doc->RegisterEnzymeReportObject(IDS_REPORT_GRAPH_PROMPT, IDS_REPORT_GRAPH_MENU, &CLSID_KineticsModule,
                                    FALSE, TRUE);
    // Unlike the enzyme table, the graph keeps a count of 1 with the multi-set links as well.
    doc->RegisterGraphReportObject(IDS_REPORT_GRAPH_PROMPT, IDS_REPORT_GRAPH_MENU, &CLSID_KineticsModule,
                                   TRUE, FALSE);
    ASSERT_EQ(reports->printableItems.size(), 3u);
    EXPECT_EQ(reports->printableItems[0].kind, 39);
    EXPECT_EQ(reports->printableItems[0].firstNames.size(), 39);
    EXPECT_EQ(reports->printableItems[1].kind, 1);
    EXPECT_EQ(reports->printableItems[1].firstNames.size(), 33);
    EXPECT_EQ(reports->printableItems[1].flagType, VT_BOOL);
    EXPECT_EQ(reports->printableItems[2].kind, 1);
}

TEST_F(KineticsDocReportTest, WithoutReportGeneratorOrDocumentNameNothingIsRegistered)
{
    // No report generator: the document keeps none.
    CKineticsDoc* plain = templateDocument();
    EXPECT_EQ(plain->GetReportMaker(), nullptr);
    // A template without a document name: the generator is kept, nothing registered.
    container->setReportMaker(CLSID_KineticsModule, ComPtr<ITEVReportMaker>(reports.get()));
    // Six newlines alone leave every field empty, including the document name.
    CKineticsDoc* unnamed = templateDocument(QStringLiteral("\n\n\n\n\n\n"));
    EXPECT_TRUE(reports->callOrder.isEmpty());
    // Later registrations reach only a document's own generator.
    plain->RegisterReportObject(IDS_REPORT_GRAPH_PROMPT, IDS_REPORT_GRAPH_MENU, &CLSID_KineticsModule, TRUE,
                                TRUE);
    // The container has a generator by now, but this document was created before it and still
    // holds null.
    EXPECT_TRUE(reports->callOrder.isEmpty());
    // A missing document name holds back just the registration at creation; a direct call still
    // gets through, without an AddClient before it.
    unnamed->RegisterReportObject(IDS_REPORT_GRAPH_PROMPT, IDS_REPORT_GRAPH_MENU, &CLSID_KineticsModule, TRUE,
                                  TRUE);
    EXPECT_EQ(reports->callOrder, QStringList{"AddPrintableItem"});
}

// The module's report objects: their texts and names, the fault of names left from another type,
// and a new document's registration with the report generator.
#include "Spectro/Photometric/Method/ReportObjects.h"

#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/Printers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ReportObjectsTesting {
namespace {

using Photometric::CReportObjectList;
using Platform::Com::ReadBstrVector;

// Checks the photometric module's report objects against one table of expected values. The first
// tests ask a CReportObjectList for the texts, names and links of a type, including types it does
// not have. The registration tests hand a recording report maker to RegisterReportObjects and
// compare what it received with the same table, found by type number. Registration has a fixed
// order: the client first, then the printable items, then the text group, and a failed client ends
// it.
const CLSID kObjectInterface = makeGuid("{2524DB23-5D9F-11D0-BE5E-0800096BBA6E}");

// One type's expected answers. names and links run in parallel: the name at an index is what the
// user sees for the link at that index, so both lists must have the same length.
struct ObjectCase {
    int type;
    CLSID control;
    const char* menuText;
    const char* prompt;
    QStringList names, links;
};

// The ampersand in a menu text marks its access key. A prompt is a long text, a line break and a
// short one. Names can't be derived from the prompt: type 3 has "of" in its prompt but not in its
// name. Types 7 and 4 have two names and therefore two links.
const ObjectCase kObjects[] = {
    {1,
     makeGuid("{1175B9C9-67D4-11D0-BF7E-0800096B09FF}"),
     "&Standard Table",
     "Insert a Standard Table\nStandard Table",
     {"Standard Table"},
     {"Link 1"}},
    {2,
     makeGuid("{1175B9D1-67D4-11D0-BF7E-0800096B09FF}"),
     "S&ample Table",
     "Insert a Sample Table\nSample Table",
     {"Sample Table"},
     {"Link 1"}},
    {3,
     makeGuid("{644AC589-FEB2-11D0-BF7E-0800096B09FF}"),
     "S.&E.P. Table",
     "Insert a Standard Error of Prediction Table\nStandard Error of Prediction Table",
     {"Standard Error Prediction Table"},
     {"Link 1"}},
    {6,
     makeGuid("{1379A7C5-7E96-437A-9E7F-0D5AA597AFE7}"),
     "S&ummary",
     "Insert a Photometric Summary\nPhotometric Summary",
     {"Photometric Summary"},
     {"Link 1"}},
    {0,
     makeGuid("{7FAC4E0B-5987-11D0-954C-0800096B7523}"),
     "&Method Parameters",
     "Insert a Photometric Method Parameters text object\nPhotometric Method",
     {"Photometric Method"},
     {"Link 1"}},
    {7,
     makeGuid("{9A1CFE03-D129-11D0-954C-0800096B7523}"),
     "&History",
     "Insert a Photometric History\nPhotometric History",
     {"Data History", "Method History"},
     {"Link 1", "Link 2"}},
    {4,
     makeGuid("{B24B6A06-64B5-11D1-8D0A-080009EECCDA}"),
     "&Graph",
     "Insert a Photometric Graph\nPhotometric Graph",
     {"Standard Curve", "Sample Graph"},
     {"Link 1", "Link 2"}},
};

TEST(ReportObjectList, EveryTypeHasItsControlTextsAndNamesInTableOrder)
{
    // One list answers for the whole table in turn, so an answer kept from the type before would
    // show as a wrong text or name.
    CReportObjectList list;
    EXPECT_EQ(list.GetModuleName(), QStringLiteral("Photometric"));
    EXPECT_EQ(list.GetMenuName(), QStringLiteral("&Photometric"));
    for (const ObjectCase& c : kObjects) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(CReportObjectList::GetObjectClassId(c.type), c.control);
        EXPECT_EQ(list.GetObjectMenuText(c.type), QString::fromUtf8(c.menuText));
        EXPECT_EQ(list.GetObjectPrompt(c.type), QString::fromUtf8(c.prompt));
        const Platform::Com::Variant names = list.GetObjectNames(c.type), links = list.GetLinkNames(c.type);
        // The names must come as an array of strings proper; an array of variants holding strings
        // would have another type value and fail here.
        EXPECT_EQ(names.vt, VT_ARRAY | VT_BSTR);
        EXPECT_EQ(ReadBstrVector(&names), c.names);
        EXPECT_EQ(ReadBstrVector(&links), c.links);
    }
}

// A type outside the table (5 is not used) has no texts and no names, also right after a call for
// another type: that type's names must not be handed on.
TEST(ReportObjectList, TypeOutsideTheTableAnswersNothingEvenAfterAnotherType)
{
    // 5 is a gap inside the range, while -1 and 8 lie just outside the lowest type 0 and the
    // highest type 7.
    for (int type : {5, -1, 8}) {
        SCOPED_TRACE(type);
        // Runs once on an untouched list and once on a list that has just answered for the graph.
        // The list is made inside the loop so that the first run has nothing to inherit.
        for (bool afterGraph : {false, true}) {
            CReportObjectList list;
            if (afterGraph) {
                const Platform::Com::Variant names = list.GetObjectNames(4), links = list.GetLinkNames(4);
                // Makes sure that the graph really left two names and two links behind; without
                // them the second run would prove no more than the first.
                ASSERT_EQ(ReadBstrVector(&names).size(), 2);
                ASSERT_EQ(ReadBstrVector(&links).size(), 2);
            }
            // The answer is an empty variant, not an array with no items, so a caller can tell an
            // unknown type by the variant's type alone.
            EXPECT_EQ(list.GetObjectNames(type).vt, VT_EMPTY);
            EXPECT_EQ(list.GetLinkNames(type).vt, VT_EMPTY);
            EXPECT_TRUE(list.GetObjectMenuText(type).isEmpty());
            EXPECT_TRUE(list.GetObjectPrompt(type).isEmpty());
            EXPECT_EQ(CReportObjectList::GetObjectClassId(type), GUID_NULL);
        }
    }
}

// The method looks at the first text of the list and compares it with "Link 1", case included.
// Later texts make no difference.
TEST(ReportObjectList, OnlyAFirstNameOtherThanLinkOneIsNotTheFirstLink)
{
    CReportObjectList list;
    const Platform::Com::Variant graphLinks = list.GetLinkNames(4);
    EXPECT_FALSE(list.IsNotFirstLink(graphLinks));
    // "Link 2" before "Link 1" counts as not the first link, the reverse order does not, and "link
    // 1" in small letters is a different text.
    const struct {
        QStringList links;
        bool notFirst;
    } cases[] = {
        {{"Link 2"}, true},
        {{"Link 1", "Link 2"}, false},
        {{"Link 2", "Link 1"}, true},
        {{"link 1"}, true},
    };
    for (const auto& c : cases) {
        Platform::Com::Variant links;
        ASSERT_EQ(Platform::Com::PutBstrVector(&links, c.links), S_OK);
        EXPECT_EQ(list.IsNotFirstLink(links), c.notFirst) << c.links.join(',').toStdString();
    }
}

// offered holds the control numbers given to the registration; expectedTypes holds the object
// types in the order in which they must arrive.
struct RegistrationCase {
    const char* name;
    QList<int> offered;
    QList<int> expectedTypes;
};

// Leaving out 0 takes away type 0 alone. The order of the offers has no effect: 4, 3, 0, 2, 1
// still registers 1, 2, 3, 6, 0, 7, 4.
const RegistrationCase kRegistrations[] = {
    {"every control", {0, 1, 2, 3, 4}, {1, 2, 3, 6, 0, 7, 4}},
    {"no method text control", {1, 2, 3, 4}, {1, 2, 3, 6, 7, 4}},
    {"offers listed out of order", {4, 3, 0, 2, 1}, {1, 2, 3, 6, 0, 7, 4}},
    {"no controls: summary and history always", {}, {6, 7}},
};

TEST(ReportObjectRegistration, RegistersClientItemsInOrderThenTheTextGroup)
{
    for (const RegistrationCase& c : kRegistrations) {
        SCOPED_TRACE(c.name);
        auto maker = Testing::RecordingReportMaker::create();
        ASSERT_EQ(Photometric::RegisterReportObjects(maker.get(), c.offered), S_OK);

        // Builds the expected call order from the number of types. With no controls offered that
        // is AddClient, two times AddPrintableItem for types 6 and 7, then AddTextGroup.
        QStringList order{"AddClient"};
        for (qsizetype i = 0; i < c.expectedTypes.size(); ++i)
            order << "AddPrintableItem";
        order << "AddTextGroup";
        EXPECT_EQ(maker->callOrder, order);

        ASSERT_EQ(maker->clients.size(), 1u);
        EXPECT_EQ(maker->clients[0].clsid, makeGuid("{E75387AD-5412-11D0-ACA7-444553540000}"));
        EXPECT_EQ(maker->clients[0].group, QStringLiteral("Photometric"));
        EXPECT_EQ(maker->clients[0].menuText, QStringLiteral("&Photometric"));

        // Must stop the test on a difference, because the loop uses the item's index to look into
        // expectedTypes.
        ASSERT_EQ(maker->printableItems.size(), size_t(c.expectedTypes.size()));
        for (size_t i = 0; i < maker->printableItems.size(); ++i) {
            const auto& item = maker->printableItems[i];
            // The search result is used without a check for the end, so a type put into
            // kRegistrations needs its entry in kObjects as well.
            const ObjectCase& expected =
                *std::find_if(std::begin(kObjects), std::end(kObjects),
                              [&](const ObjectCase& o) { return o.type == c.expectedTypes[qsizetype(i)]; });
            SCOPED_TRACE(expected.type);
            EXPECT_EQ(item.group, Photometric::CLSID_PhotometricModule);
            EXPECT_EQ(item.control, expected.control);
            EXPECT_EQ(item.name, QString::fromUtf8(expected.prompt));
            // The link pane shows the first list and stores the second: a new object's link
            // description, "Link 1", must be one it stores, shown as the object's first name.
            EXPECT_EQ(item.firstNames, expected.names);
            EXPECT_EQ(item.secondNames, expected.links);
            EXPECT_EQ(item.secondNames.value(0), QStringLiteral("Link 1"));
            EXPECT_EQ(item.flagType, VT_EMPTY);
            EXPECT_EQ(item.kind, 1);
            // The items have different controls but share this one interface for their links.
            EXPECT_EQ(item.linkControl, kObjectInterface);
            EXPECT_EQ(item.menuText, QString::fromUtf8(expected.menuText));
        }

        ASSERT_EQ(maker->textGroups.size(), 1u);
        EXPECT_EQ(maker->textGroups[0].clsid, Photometric::CLSID_PhotometricModule);
        EXPECT_EQ(maker->textGroups[0].title, QStringLiteral("Photometric"));
        EXPECT_EQ(maker->textGroups[0].fields, QStringList{"Active Data File"});
    }
}

// The client's registration comes first and decides about the rest: its error is returned
// unchanged, and neither items nor a text group follow.
TEST(ReportObjectRegistration, WithoutAReportDocumentNothingMoreIsOffered)
{
    auto maker = Testing::RecordingReportMaker::create();
    maker->addClientResult = E_FAIL;
    EXPECT_EQ(Photometric::RegisterReportObjects(maker.get(), {0, 1, 2, 3, 4}), E_FAIL);
    EXPECT_TRUE(maker->printableItems.empty());
    EXPECT_TRUE(maker->textGroups.empty());
    // A null report maker is answered with E_POINTER, even when no controls are offered.
    EXPECT_EQ(Photometric::RegisterReportObjects(nullptr, {}), E_POINTER);
}

} // namespace
} // namespace ReportObjectsTesting

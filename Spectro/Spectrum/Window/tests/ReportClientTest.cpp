// The module object as the report generator's client: report objects (fake panes, the summary
// fake, the real graph) filled from the registered document.
#include "Spectro/Spectrum/Window/tests/WindowFixture.h"

#include "Common/TevUtil/DatasetName.h"
#include "Container/Interfaces/ITEVMethodText.h"
#include "Report/History/HistoryCtrl.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/LoadFromFile.h"
#include "Spectro/Spectrum/Document/OpenStrings.h"
#include "Spectro/Spectrum/Files/FileDataSetTreeDlg.h"
#include "Spectro/Spectrum/Files/LoadFromFileDlg.h"
#include "Spectro/Spectrum/SpectrumStrings.h"
#include "Spectro/Spectrum/Window/ReportClientStrings.h"
#include "Spectro/Spectrum/Window/ResolveLinks.h"
#include "Testing/PresentationFakes/FakePresentationControls.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "Platform/Storage/Storage.h"

namespace ReportClientTesting {

using namespace WindowTesting;

// A data-set name as the module shows it.
QString shown(const QString& name)
{
    QString text;
    Spectrum::FormatDataSetName(name, text);
    return text;
}

// Builds a one-dimensional array of strings with lower bound 0, the form in which the module's
// LinkObject and RefreshObject get their link keys.
Platform::Com::Variant linkList(const QStringList& links)
{
    Platform::Com::Variant v;
    SAFEARRAYBOUND bound{ULONG(links.size()), 0};
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = SafeArrayCreate(VT_BSTR, 1, &bound);
    for (LONG i = 0; i < links.size(); ++i) {
        BSTR text = SysAllocQString(links[i]);
        // SafeArrayPutElement stores a copy of the string, so the local one has to be freed in
        // each round.
        SafeArrayPutElement(v.parray, &i, text);
        SysFreeString(text);
    }
    return v;
}

// The copy flag as the report generator sets it: VT_BOOL holding 1.
Platform::Com::Variant copyFlag()
{
    Platform::Com::Variant v;
    v.vt = VT_BOOL;
    // VARIANT_TRUE would be -1. The module tells the two values apart, so this has to stay a plain
    // 1 and must not be replaced by a variant made from a bool.
    v.boolVal = 1;
    return v;
}

class ReportClientTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        doc = openWindow();
        ASSERT_TRUE(doc);
    }
    // A data set in memory (points 400.., values from seed), shown in the panes and graphs.
    QString addData(const QString& file, const QString& ds, long count = 5,
                    const QString& storage = QStringLiteral("Storage 1"))
    {
        auto x = std::make_unique<double[]>(size_t(count));
        auto y = std::make_unique<double[]>(size_t(count));
        for (long i = 0; i < count; ++i) {
            x[size_t(i)] = 400.0 + double(i);
            y[size_t(i)] = 0.1 + double(i) / 100.0;
        }
        // AddDataSet gets x and y as references to the owning pointers and may take the arrays
        // over, after which x.get() need not give them any more. The plain pointers are therefore
        // fetched first for the call that fills the panes.
        double *xs = x.get(), *ys = y.get();
        Spectrum::CSpcDataSetInfo info;
        info.m_strName = ds;
        info.m_strInstrumentName = QStringLiteral("UV-1");
        std::unique_ptr<Spectrum::CMemoryStorage> method;
        auto& memory = doc->m_memoryManager;
        // A second data set for the same file joins the file already in memory, which the tests
        // with two data sets or two storages rely on.
        if (!memory.FileExists(file))
            memory.AddFile(file, TRUE);
        memory.AddStorage(file, storage);
        EXPECT_TRUE(memory.AddDataSet(file, storage, x, y, count, 2, method, &info));
        // The canonical form is file?storage|name, for example /data/a.spc?Storage 1|A. The panes,
        // the recent links and the expected results below all use it as the key.
        const QString name = TevUtil::CDatasetName(file, storage, ds).GetCanonicalString();
        doc->GetDocumentPanes().AddDataSetToPanes(name, xs, ys, count, 2, TRUE);
        return name;
    }
    // A report object of a fake class, made as the report generator makes its objects.
    ComPtr<IUnknown> reportObject(REFCLSID clsid)
    {
        ComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(clsid, object), S_OK);
        return object;
    }
    // Gives access to the fake behind a report object, whose recorded entries and properties show
    // what the module did to it.
    Testing::FakePaneControl* fake(IUnknown* object) { return Testing::FakePaneControl::fromUnknown(object); }

    // Not owned by the fixture; SetUp takes it from openWindow.
    TestDoc* doc = nullptr;
};

TEST_F(ReportClientTest, ALinkListThatIsNoArrayLinksNothingAndRefreshesFine)
{
    addData(QStringLiteral("/data/a.spc"), QStringLiteral("A"));
    ComPtr<IUnknown> object = reportObject(Testing::CLSID_PeakFinderPane);
    IUnknown* ref = object.get();
    // An empty variant, a number and a bare string. The string is even a valid key, but it counts
    // only inside an array. Linking gives S_FALSE, while refreshing succeeds because no link means
    // no file to save.
    for (Platform::Com::Variant links :
         {Platform::Com::Variant(), Platform::Com::Variant::fromLong(3),
          Platform::Com::Variant::fromString(QStringLiteral("Active Spectrum"))}) {
        Platform::Com::Variant copy = copyFlag();
        EXPECT_EQ(module->LinkObject(&ref, &links, &copy), S_FALSE);
        EXPECT_EQ(module->RefreshObject(&ref, &links), S_OK);
    }
    EXPECT_TRUE(fake(ref)->entries().empty());
    // The property is still empty, so a failed link has not put a display limit on the object
    // either.
    EXPECT_TRUE(fake(ref)->property(Spectrum::CDataList::DISPID_LIMITDISPLAY).vt == VT_EMPTY);
}

TEST_F(ReportClientTest, ActiveSpectrumWithoutAnActiveDataSetFailsAndAddsNothing)
{
    addData(QStringLiteral("/data/a.spc"), QStringLiteral("A"));
    // The data set stays in memory and in the panes; only the active name is cleared, so the
    // failure comes from the key having nothing to stand for.
    doc->SetActiveDataSet(QString());
    ComPtr<IUnknown> object = reportObject(Testing::CLSID_PeakFinderPane);
    IUnknown* ref = object.get();
    Platform::Com::Variant links = linkList({QStringLiteral("Active Spectrum")});
    EXPECT_EQ(module->LinkObject(&ref, &links, nullptr), S_FALSE);
    EXPECT_TRUE(fake(ref)->entries().empty());
}

TEST_F(ReportClientTest, ADataLinkHandsEachResolvedDataSetAndANameNotInMemoryFails)
{
    const QString name = addData(QStringLiteral("/data/a.spc"), QStringLiteral("A"));
    doc->SetActiveDataSet(name);
    ComPtr<IUnknown> object = reportObject(Testing::CLSID_PointFinderPane);
    IUnknown* ref = object.get();
    Platform::Com::Variant links = linkList({QStringLiteral("Active Spectrum")});
    // The null third argument means that there is no copy flag, so the object gets the points and
    // not the pane's state.
    EXPECT_EQ(module->LinkObject(&ref, &links, nullptr), S_OK);
    ASSERT_EQ(fake(ref)->entries().size(), 1u);
    EXPECT_EQ(fake(ref)->entries()[0].name, name);
    EXPECT_EQ(fake(ref)->entries()[0].count, 5);

    // A recent name that memory no longer holds: the link fails, the object is not called.
    doc->GetReportLinks().AddRecent(QStringLiteral("/data/gone.spc?Storage 1|B"));
    ComPtr<IUnknown> other = reportObject(Testing::CLSID_PointFinderPane);
    IUnknown* otherRef = other.get();
    Platform::Com::Variant recent = linkList({QStringLiteral("Link 1")});
    EXPECT_EQ(module->LinkObject(&otherRef, &recent, nullptr), S_FALSE);
    EXPECT_TRUE(fake(otherRef)->entries().empty());
}

// An object that holds the data set already (read from a report, or its print clone) is linked
// to the current data again, not left as it was.
TEST_F(ReportClientTest, AnObjectThatHoldsTheDataSetAlreadyIsLinkedAgain)
{
    const QString name = addData(QStringLiteral("/data/a.spc"), QStringLiteral("A"));
    doc->SetActiveDataSet(name);
    ComPtr<IUnknown> object = reportObject(Testing::CLSID_PointFinderPane);
    IUnknown* ref = object.get();
    Platform::Com::Variant links = linkList({QStringLiteral("Active Spectrum")});
    // The second round meets an object that already has the entry. The size of 1 shows that the
    // entry is not doubled.
    for (int link = 0; link < 2; ++link) {
        SCOPED_TRACE(link);
        EXPECT_EQ(module->LinkObject(&ref, &links, nullptr), S_OK);
        ASSERT_EQ(fake(ref)->entries().size(), 1u);
        EXPECT_EQ(fake(ref)->entries()[0].name, name);
    }
}

// The pane's column layout comes out through its by-reference argument and goes into the copy.
TEST_F(ReportClientTest, ACopiedDataListTakesThePanesColumnLayout)
{
    const QString name = addData(QStringLiteral("/data/a.spc"), QStringLiteral("A"));
    doc->SetActiveDataSet(name);
    ComPtr<IUnknown> object = reportObject(Testing::CLSID_DataListPane);
    IUnknown* ref = object.get();
    Platform::Com::Variant links = linkList({QStringLiteral("Active Spectrum")});
    Platform::Com::Variant copy = copyFlag();
    EXPECT_EQ(module->LinkObject(&ref, &links, &copy), S_OK);

    // Both are data lists of the fake kind: the pane is asked for its layout (34), the copy loads it (33).
    const auto& log = fake(ref)->log();
    std::vector<QStringList> saves, loads;
    for (const auto& call : log.callsOf(Testing::CLSID_DataListPane)) {
        if (call.id == 34)
            saves.push_back(call.args);
        if (call.id == 33)
            loads.push_back(call.args);
    }
    ASSERT_EQ(saves.size(), 1u);
    // The fake notes a by-reference argument as "&" and an object argument as "object". So the
    // layout is asked for once through a reference and handed over once as an object.
    EXPECT_EQ(saves[0], QStringList{QStringLiteral("&")});
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0], QStringList{QStringLiteral("object")});
}

TEST_F(ReportClientTest, FieldTextsNameTheActiveDataSetOnlyForTheSpectrumField)
{
    // This name format makes the field text the bare data-set name, "Sample A", without file and
    // storage.
    setRegistryValue(QStringLiteral("Settings"), QStringLiteral("NameFormat"), 6);
    // The texts are kept in variables because GetFieldText gets plain character pointers, which
    // have to stay valid during each call.
    const QByteArray spectrumField = Spectrum::spectrumString(Spectrum::IDS_SPECTRUM_TEXT_GROUP).toUtf8();
    const QByteArray activeText = Spectrum::spectrumString(Spectrum::IDS_LINK_ACTIVE).toUtf8();
    const QString none = Spectrum::spectrumString(Spectrum::IDS_NONE);

    QString text = QStringLiteral("kept");
    // With no active data set the call reports S_FALSE and still writes the text for none. A field
    // that is not the spectrum field also gives S_FALSE but leaves the caller's text as it was, as
    // the Analyst row shows.
    EXPECT_EQ(module->GetFieldText(0, spectrumField.constData(), activeText.constData(), &text), S_FALSE);
    EXPECT_EQ(text, none);

    doc->SetActiveDataSet(addData(QStringLiteral("/data/a.spc"), QStringLiteral("Sample A")));
    struct Case {
        QByteArray field, link;
        HRESULT result;
        QString text;
    } cases[] = {
        {spectrumField, activeText, S_OK, QStringLiteral("Sample A")},
        {"Analyst", activeText, S_FALSE, QStringLiteral("kept")},
        // By display text only: the key itself does not resolve here.
        {spectrumField, "Active Spectrum", S_FALSE, none},
    };
    for (const Case& c : cases) {
        // Reset for each row, so that "kept" in the result proves the call wrote nothing.
        text = QStringLiteral("kept");
        EXPECT_EQ(module->GetFieldText(0, c.field.constData(), c.link.constData(), &text), c.result)
            << c.field.constData();
        EXPECT_EQ(text, c.text) << c.field.constData();
    }
}

TEST_F(ReportClientTest, TheTruncationWarningStopsOnceTheBoxIsTicked)
{
    ComPtr<IUnknown> object = reportObject(Testing::CLSID_DataListPane);
    IUnknown* ref = object.get();
    // The answers for the check box are queued ahead of the call that shows the warning: unticked
    // for the first InitObject, ticked for the second. The third call needs none, as the warning
    // no longer appears.
    messages.queueCheck(false);
    EXPECT_EQ(module->InitObject(&ref), S_OK);
    messages.queueCheck(true);
    EXPECT_EQ(module->InitObject(&ref), S_OK);
    EXPECT_EQ(module->InitObject(&ref), S_OK);
    // Messages are counted by their text, so another message would not disturb the result. Three
    // calls give two warnings.
    int warnings = 0;
    for (const auto& m : messages.messages())
        warnings += m.text == Spectrum::spectrumString(Spectrum::IDS_REPORT_TRUNCATION);
    EXPECT_EQ(warnings, 2);
    EXPECT_FALSE(module->WarnsTruncation());
    const VARIANT& limit = fake(ref)->property(Spectrum::CDataList::DISPID_LIMITDISPLAY);
    // The property may come back in another number type, so it is converted to a long before the
    // comparison with 1000.
    Platform::Com::Variant asLong;
    ASSERT_EQ(VariantChangeType(&asLong, &limit, 0, VT_I4), S_OK);
    EXPECT_EQ(asLong.lVal, 1000);
    // Another class gets no warning.
    ComPtr<IUnknown> finder = reportObject(Testing::CLSID_PeakFinderPane);
    IUnknown* finderRef = finder.get();
    EXPECT_EQ(module->InitObject(&finderRef), S_OK);
    // Even a valid object gets E_NOTIMPL: the module does nothing of its own when an object is
    // released.
    EXPECT_EQ(module->ReleaseObject(&finderRef), E_NOTIMPL);
}

TEST_F(ReportClientTest, ASummaryWithoutSerialPairsHasOneEmptySerialRow)
{
    // Declared before the summary object is made and kept to the end of the test, because the
    // creation needs the registered fake class and the checks read its log.
    Testing::FakePresentationRegistration presentation;
    doc->SetActiveDataSet(addData(QStringLiteral("/data/a.spc"), QStringLiteral("A")));
    ComPtr<IUnknown> object = reportObject(Testing::CLSID_SummaryFake);
    IUnknown* ref = object.get();
    Platform::Com::Variant links = linkList({QStringLiteral("Active Spectrum")});
    EXPECT_EQ(module->LinkObject(&ref, &links, nullptr), S_OK);
    const auto calls = presentation.log->callsOf(Testing::CLSID_SummaryFake);
    // One call for each paragraph, in the order software, data, instrument. addData gives an
    // instrument name but no serial pairs, so the 3 rows of the instrument paragraph include a
    // single empty serial row.
    ASSERT_EQ(calls.size(), 3u);
    const QStringList expected[] = {
        {Spectrum::spectrumString(Spectrum::IDS_SUMMARY_SOFTWARE), QStringLiteral("rows=3")},
        {Spectrum::spectrumString(Spectrum::IDS_SUMMARY_DATA), QStringLiteral("rows=4")},
        {Spectrum::spectrumString(Spectrum::IDS_SUMMARY_INSTRUMENT), QStringLiteral("rows=3")},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].id, 7);
        EXPECT_EQ(calls[i].args, expected[i]);
    }
    // A data set without its header gets no paragraphs.
    doc->GetReportLinks().AddRecent(QStringLiteral("/data/gone.spc?Storage 1|B"));
    Platform::Com::Variant recent = linkList({QStringLiteral("Link 1")});
    ComPtr<IUnknown> other = reportObject(Testing::CLSID_SummaryFake);
    IUnknown* otherRef = other.get();
    EXPECT_EQ(module->LinkObject(&otherRef, &recent, nullptr), S_FALSE);
    // The log also holds the calls for the first object, so a count that is still 3 means the
    // second object got none.
    EXPECT_EQ(presentation.log->callsOf(Testing::CLSID_SummaryFake).size(), 3u);
}

TEST_F(ReportClientTest, RefreshSavesEachLinkedFileWithUnsavedChanges)
{
    // addData fills memory only. The path lies in the test's own folder, so the file comes into
    // being when the refresh saves it.
    const QString path = env().root() + QStringLiteral("/linked.spc");
    doc->SetActiveDataSet(addData(path, QStringLiteral("A")));
    Platform::Com::Variant links = linkList({QStringLiteral("Active Spectrum")});
    ASSERT_FALSE(QFileInfo::exists(path));
    // The refresh works from the links alone and accepts a null object.
    EXPECT_EQ(module->RefreshObject(nullptr, &links), S_OK);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(doc->m_memoryManager.IsFileModified(path));

    // A file that cannot be written fails the refresh.
    doc->SetActiveDataSet(addData(QStringLiteral("/no/such/folder/b.spc"), QStringLiteral("B")));
    EXPECT_EQ(module->RefreshObject(nullptr, &links), E_FAIL);
}

TEST_F(ReportClientTest, ANewReportObjectGetsTheDocumentsDefaultLinkForItsClass)
{
    // The default depends on the class alone: no object is passed, just the class id. A graph
    // starts with the overlay, the peak finder with the active data set, each as a list of one
    // key.
    for (const auto& [clsid, key] :
         {std::pair{SpectrumGraph::CLSID_SpectrumGraph, QStringLiteral("Overlay Spectrum")},
          {Testing::CLSID_PeakFinderPane, QStringLiteral("Active Spectrum")}}) {
        Platform::Com::Variant links;
        EXPECT_EQ(module->GetLinkDescription(&clsid, &links), S_OK);
        QStringList texts;
        ASSERT_TRUE(Spectrum::SafeArrayToStringArray(links, texts));
        EXPECT_EQ(texts, QStringList{key});
    }
}

TEST_F(ReportClientTest, ACopiedGraphShowsStackedDataInTheirOwnRangesAndOverlaidDataTogether)
{
    const QString first = addData(QStringLiteral("/data/a.spc"), QStringLiteral("A"));
    const QString second = addData(QStringLiteral("/data/a.spc"), QStringLiteral("B"), 7);
    SpectrumGraph::ISpectrumGraph* pane = doc->GetDocumentPanes().GetOverlayGraph()->graph();
    ASSERT_TRUE(pane);
    const QByteArray names[] = {first.toUtf8(), second.toUtf8()};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(pane->ShowDataSet(names[i].constData(), TRUE));
        // The ranges differ between the data sets and from their data: 410 to 420 and 411 to 421
        // in x, while the points start at 400. A mixed-up name or a range worked out from the
        // points would therefore show.
        ASSERT_TRUE(pane->SetDataXRange(names[i].constData(), 410.0 + i, 420.0 + i));
        ASSERT_TRUE(pane->SetDataYRange(names[i].constData(), -1.0 - i, 2.0 + i));
    }
    Platform::Com::Variant copy = copyFlag();

    ComPtr<IUnknown> stacked = reportObject(SpectrumGraph::CLSID_SpectrumGraph);
    IUnknown* ref = stacked.get();
    Platform::Com::Variant stackedLink = linkList({QStringLiteral("Stacked Spectrum")});
    EXPECT_EQ(module->LinkObject(&ref, &stackedLink, &copy), S_OK);
    // The report object is a real graph here, so its own methods can be asked for the result.
    auto* graph = dynamic_cast<SpectrumGraph::CSpectrumGraph*>(TevOcx::CTevOleControl::FromUnknown(ref));
    ASSERT_TRUE(graph);
    // Mode 3 belongs to the stacked link and mode 1 to the overlay link, although both are filled
    // from the same overlay pane.
    EXPECT_EQ(graph->displayMode(), 3);
    for (int i = 0; i < 2; ++i) {
        double low = 0, high = 0;
        ASSERT_TRUE(graph->GetDataXRange(names[i].constData(), &low, &high)) << i;
        EXPECT_EQ(std::pair(low, high), std::pair(410.0 + i, 420.0 + i));
        ASSERT_TRUE(graph->GetDataYRange(names[i].constData(), &low, &high)) << i;
        EXPECT_EQ(std::pair(low, high), std::pair(-1.0 - i, 2.0 + i));
    }

    ComPtr<IUnknown> overlaid = reportObject(SpectrumGraph::CLSID_SpectrumGraph);
    IUnknown* overlaidRef = overlaid.get();
    Platform::Com::Variant overlayLink = linkList({QStringLiteral("Overlay Spectrum")});
    EXPECT_EQ(module->LinkObject(&overlaidRef, &overlayLink, &copy), S_OK);
    auto* other =
        dynamic_cast<SpectrumGraph::CSpectrumGraph*>(TevOcx::CTevOleControl::FromUnknown(overlaidRef));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->displayMode(), 1);
}

TEST_F(ReportClientTest, APaneWithoutTheDataSetsObjectFailsTheCopyAndLeavesTheObjectsStateAlone)
{
    const QString name = addData(QStringLiteral("/data/a.spc"), QStringLiteral("A"));
    doc->SetActiveDataSet(name);
    // Looked up by class before a report object of that class is made, so the result is the
    // window's own pane.
    Testing::FakePaneControl* pane = panes->log->find(Testing::CLSID_PeakFinderPane);
    ASSERT_TRUE(pane);
    Platform::Com::Variant copy = copyFlag();
    Platform::Com::Variant links = linkList({QStringLiteral("Active Spectrum")});

    // VARIANT_TRUE is not the copy flag: only the points go over.
    ComPtr<IUnknown> plain = reportObject(Testing::CLSID_PeakFinderPane);
    IUnknown* plainRef = plain.get();
    Platform::Com::Variant notTheFlag = Platform::Com::Variant::fromBool(true);
    // Cleared before a link is made, so that the list holds only the states loaded by that link.
    panes->log->loads.clear();
    EXPECT_EQ(module->LinkObject(&plainRef, &links, &notTheFlag), S_OK);
    EXPECT_TRUE(panes->log->loads.isEmpty());

    ComPtr<IUnknown> object = reportObject(Testing::CLSID_PeakFinderPane);
    IUnknown* ref = object.get();
    EXPECT_EQ(module->LinkObject(&ref, &links, &copy), S_OK);
    // The recorded text is the data set's name and its number of points, here 5, the default of
    // addData.
    EXPECT_EQ(panes->log->loads, QStringList{name + QStringLiteral(":5")});

    ComPtr<IOcxData> paneData;
    ASSERT_EQ(static_cast<IDispatch*>(pane)->QueryInterface(IOcxData::iid, paneData.putVoid()), S_OK);
    // The data set leaves only the pane. Memory still has it and the link still resolves, so the
    // failure that follows comes from the pane's missing object.
    ASSERT_EQ(paneData->RemoveData(name.toUtf8().constData()), S_OK);
    ComPtr<IUnknown> second = reportObject(Testing::CLSID_PeakFinderPane);
    IUnknown* secondRef = second.get();
    panes->log->loads.clear();
    EXPECT_EQ(module->LinkObject(&secondRef, &links, &copy), S_FALSE);
    EXPECT_TRUE(panes->log->loads.isEmpty());
}

TEST_F(ReportClientTest, TheViewLinksSheetShowsOneRowPerKeyWithABlankForWhatDoesNotResolve)
{
    const QString name = addData(QStringLiteral("/data/a.spc"), QStringLiteral("A"));
    doc->SetActiveDataSet(name);
    doc->GetReportLinks().AddRecent(name);
    struct Case {
        CLSID control;
        // 1 + 2 + 25 = 28 rows for the graph, which has the overlay and stacked keys, and 1 + 25 =
        // 26 for the pane.
        int rows; // the active key, (overlay and stacked,) the 25 numbered keys
    } cases[] = {{SpectrumGraph::CLSID_SpectrumGraph, 28}, {Testing::CLSID_PeakFinderPane, 26}};
    for (Case& c : cases) {
        int runs = 0;
        // The runner takes the place of the modal sheet. Nothing runs the sheet's own start-up in
        // that case, so the sheet and its page are initialized by hand before their contents are
        // checked.
        module->SetResolveLinksRunner([&](Spectrum::CResolveLinks& sheet) -> int {
            ++runs;
            EXPECT_TRUE(sheet.InitDialog());
            EXPECT_EQ(sheet.windowTitle(), Spectrum::spectrumString(Spectrum::IDS_VIEW_LINKS));
            // The sheet has not been shown at this point, so isVisible would be false for each of
            // its buttons; isHidden tells whether a button was hidden on purpose. The Apply button
            // may also be absent.
            EXPECT_TRUE(!sheet.button(PSBTN_APPLYNOW) || sheet.button(PSBTN_APPLYNOW)->isHidden());
            EXPECT_TRUE(sheet.button(PSBTN_CANCEL) && sheet.button(PSBTN_CANCEL)->isHidden());
            EXPECT_FALSE(sheet.button(PSBTN_OK)->isHidden());
            sheet.linksPage().InitPage();
            QTreeWidget* list = sheet.linksPage().list();
            EXPECT_EQ(list->topLevelItemCount(), c.rows);
            // The active key and the numbered keys of the recent list name the data set; the
            // next numbered key names nothing.
            const int link1 = c.rows - 25;
            const int recent = doc->GetReportLinks().GetRecentCount();
            EXPECT_EQ(list->topLevelItem(0)->text(1), shown(name));
            EXPECT_EQ(list->topLevelItem(link1 + recent - 1)->text(1), shown(name));
            // A key that does not resolve shows a single space and not an empty text.
            EXPECT_EQ(list->topLevelItem(link1 + recent)->text(1), QStringLiteral(" "));
            EXPECT_EQ(list->topLevelItem(link1 + recent)->text(0),
                      QStringLiteral("%1 %2")
                          .arg(Spectrum::spectrumString(Spectrum::IDS_LINK_RECENT))
                          .arg(recent + 1));
            if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS") && c.rows == 28) {
                sheet.show();
                sheet.grab().save(qEnvironmentVariable("ORVEXA_SCREENSHOTS") +
                                  QStringLiteral("/view-links.png"));
            }
            return IDOK;
        });
        EXPECT_EQ(module->ResolveLinks(&c.control), S_OK);
        // The checks inside the runner count only if it was called, so the number of runs is
        // checked as well.
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(ReportClientTest, ALegendTakesTheSourceLegendsItemsOfItsLinks)
{
    const QString name = addData(QStringLiteral("/data/a.spc"), QStringLiteral("A"));
    doc->SetActiveDataSet(name);
    auto* source = qobject_cast<Spectrum::CTEVLegend*>(
        doc->GetDocumentPanes().FindPane(Spectrum::CTEVLegend::staticMetaObject));
    ASSERT_TRUE(source);
    long a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    // Fetches the six values of the source item, the basis for the expected copy.
    ASSERT_TRUE(source->GetItem(name, &a, &b, &c, &d, &e, &f)) << "the document's legend lists the data set";
    source->SetnDataSetNameFormat(4);

    ComPtr<IUnknown> object = reportObject(Testing::CLSID_FakeLegend);
    IUnknown* ref = object.get();
    auto* legend = dynamic_cast<Testing::FakeLegend*>(TevOcx::CTevOleControl::FromUnknown(ref));
    ASSERT_TRUE(legend);
    // An item from before the link, which must be gone afterwards: the legend is refilled from its
    // links, not added to.
    legend->items.insert(QStringLiteral("old"), {1, 1, 1, 1, 1, 1});
    Platform::Com::Variant links = linkList({QStringLiteral("Active Spectrum")});
    EXPECT_EQ(module->LinkObject(&ref, &links, nullptr), S_OK);
    EXPECT_EQ(legend->items.keys(), QStringList{name});
    // The first five values are taken over from the source, while the sixth is 2 whatever the
    // source holds.
    const std::array<LONG, 6> expected{LONG(a), LONG(b), LONG(c), LONG(d), LONG(e), 2};
    EXPECT_EQ(legend->items.value(name), expected);
    // The way names are shown comes along with the items, as set on the source above.
    EXPECT_EQ(legend->nameFormat, 4);

    // A link that does not resolve fails the legend.
    Platform::Com::Variant missing = linkList({QStringLiteral("Link 9")});
    EXPECT_EQ(module->LinkObject(&ref, &missing, nullptr), S_FALSE);
}

TEST_F(ReportClientTest, AHistoryGetsTheDataSetsEvents)
{
    const QString name = addData(QStringLiteral("/data/a.spc"), QStringLiteral("A"));
    doc->SetActiveDataSet(name);
    const Spectrum::CHistoryEvent event(1, 45000.0, 0, "ann", "measured");
    // The event is added in memory, and the link reads it there; the file is not saved in this
    // test.
    ASSERT_TRUE(doc->m_memoryManager.AddHistoryEvent(
        QStringLiteral("/data/a.spc"), QStringLiteral("Storage 1"), QStringLiteral("A"), event));
    // The real history control is used, so its class has to be registered before CoCreateInstance
    // can make one.
    History::CHistoryCtrl::registerClass();
    ComPtr<IUnknown> history;
    ASSERT_EQ(CoCreateInstance(Spectrum::CLSID_HistoryControl, history), S_OK);
    IUnknown* ref = history.get();
    Platform::Com::Variant links = linkList({QStringLiteral("Active Spectrum")});
    EXPECT_EQ(module->LinkObject(&ref, &links, nullptr), S_OK);
    auto* control = dynamic_cast<History::CHistoryCtrl*>(TevOcx::CTevOleControl::FromUnknown(ref));
    ASSERT_TRUE(control);
    ASSERT_EQ(control->GetHistoryEvents().size(), 1);
    EXPECT_EQ(control->GetHistoryEvents()[0], event);
}

// Loading a data set of a file on disk into a report object.
class LoadFromFileTest : public ReportClientTest {
protected:
    // A file with data set "A" in two storages: 5 points in "First", 7 in "Second", written in
    // the order given.
    QString twoStorageFile(const QString& fileName, bool secondFirst)
    {
        const QString path = env().root() + QLatin1Char('/') + fileName;
        const QStringList order = secondFirst
                                      ? QStringList{QStringLiteral("Second"), QStringLiteral("First")}
                                      : QStringList{QStringLiteral("First"), QStringLiteral("Second")};
        // The different sizes are the mark by which later checks recognise the storage: 5 points
        // mean "First" and 7 mean "Second".
        for (const QString& storage : order)
            addData(path, QStringLiteral("A"), storage == QStringLiteral("First") ? 5 : 7, storage);
        // The loading function reads from disk, so the file has to be written out here.
        EXPECT_TRUE(doc->GetSaving().SaveDirtyFile(path));
        return path;
    }
    // No document is handed over: the data have to come from the file, even though the document
    // still has the same data set in memory.
    HRESULT load(const QString& path, const QString& storage, const QString& ds, IUnknown* object)
    {
        IUnknown* ref = object;
        return Spectrum::LoadDataSetFromFile(path, storage, ds, &ref, main.get());
    }
};

TEST_F(LoadFromFileTest, TheStorageWhoseNameMatchesGivesTheDataSetInEitherOrder)
{
    for (bool secondFirst : {false, true}) {
        SCOPED_TRACE(secondFirst);
        // Each order gets its own file name. The first file is still in memory, and a second use
        // of its name would add to it and not start a new one.
        const QString path =
            twoStorageFile(secondFirst ? QStringLiteral("b.spc") : QStringLiteral("a.spc"), secondFirst);
        for (const auto& [storage, points] :
             {std::pair{QStringLiteral("First"), 5}, {QStringLiteral("Second"), 7}}) {
            ComPtr<IUnknown> object = reportObject(Testing::CLSID_PointFinderPane);
            ASSERT_EQ(load(path, storage, QStringLiteral("A"), object.get()), S_OK);
            ASSERT_EQ(fake(object.get())->entries().size(), 1u);
            // The entry carries the full name with file and storage, and not just the "A" that
            // both storages contain.
            EXPECT_EQ(fake(object.get())->entries()[0].name, QStringLiteral("%1?%2|A").arg(path, storage));
            EXPECT_EQ(fake(object.get())->entries()[0].count, points);
        }
    }
}

TEST_F(LoadFromFileTest, ANameInOtherLetterCaseIsNotFoundAndChangesNothing)
{
    const QString path = twoStorageFile(QStringLiteral("a.spc"), false);
    // One row has the wrong case in the data set's name, the other in the storage's name, so both
    // comparisons are covered.
    for (const auto& [storage, ds] : {std::pair{QStringLiteral("First"), QStringLiteral("a")},
                                      {QStringLiteral("first"), QStringLiteral("A")}}) {
        ComPtr<IUnknown> object = reportObject(Testing::CLSID_PeakFinderPane);
        panes->log->loads.clear();
        // A name that is not found still gives S_OK. A caller cannot tell from the result whether
        // anything was loaded.
        EXPECT_EQ(load(path, storage, ds, object.get()), S_OK);
        EXPECT_TRUE(fake(object.get())->entries().empty());
        EXPECT_TRUE(panes->log->loads.isEmpty());
    }
}

TEST_F(LoadFromFileTest, EachKindOfObjectGetsWhatItShows)
{
    const QString path = twoStorageFile(QStringLiteral("a.spc"), false);
    Spectrum::CHistoryEvent event(1, 45000.0, 0, "ann", "measured");
    ASSERT_TRUE(
        doc->m_memoryManager.AddHistoryEvent(path, QStringLiteral("Second"), QStringLiteral("A"), event));
    // twoStorageFile has already saved this file, so it is marked as changed by hand; otherwise
    // the save that follows might find nothing to write and the event would be missing on disk.
    doc->m_memoryManager.SetFileModified(path, TRUE);
    ASSERT_TRUE(doc->GetSaving().SaveDirtyFile(path));
    const QString full = path + QStringLiteral("?Second|A");

    // The data list: the points only.
    ComPtr<IUnknown> list = reportObject(Testing::CLSID_DataListPane);
    panes->log->loads.clear();
    EXPECT_EQ(load(path, QStringLiteral("Second"), QStringLiteral("A"), list.get()), S_OK);
    EXPECT_EQ(fake(list.get())->entries().size(), 1u);
    EXPECT_TRUE(panes->log->loads.isEmpty());

    // The peak finder: the points, then its own state for the data set.
    ComPtr<IUnknown> peaks = reportObject(Testing::CLSID_PeakFinderPane);
    EXPECT_EQ(load(path, QStringLiteral("Second"), QStringLiteral("A"), peaks.get()), S_OK);
    // The state is loaded once, under the full name and with the 7 points of "Second". The data
    // list above got its points without any such load.
    EXPECT_EQ(panes->log->loads, QStringList{full + QStringLiteral(":7")});

    // The history: the events.
    History::CHistoryCtrl::registerClass();
    ComPtr<IUnknown> history;
    ASSERT_EQ(CoCreateInstance(Spectrum::CLSID_HistoryControl, history), S_OK);
    EXPECT_EQ(load(path, QStringLiteral("Second"), QStringLiteral("A"), history.get()), S_OK);
    auto* control = dynamic_cast<History::CHistoryCtrl*>(TevOcx::CTevOleControl::FromUnknown(history.get()));
    ASSERT_TRUE(control);
    ASSERT_EQ(control->GetHistoryEvents().size(), 1);
    EXPECT_EQ(control->GetHistoryEvents()[0], event);
}

TEST_F(LoadFromFileTest, AMissingHistoryStorageEndsTheSearch)
{
    const QString path = twoStorageFile(QStringLiteral("a.spc"), false);
    {
        // The block releases the storages at its end. They are opened for exclusive use, so the
        // file could not be opened again for loading while they live.
        ComPtr<IStorage> root, storage, group, set;
        ASSERT_EQ(StgOpenStorage(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
        // "First" was written first and is therefore DataStorage1, which is why the later load of
        // "First" is the one that fails.
        ASSERT_EQ(root->OpenStorage(olestr(QStringLiteral("DataStorage1")), nullptr,
                                    STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, storage.put()),
                  S_OK);
        ASSERT_EQ(storage->OpenStorage(olestr(QStringLiteral("DataSetGroup")), nullptr,
                                       STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, group.put()),
                  S_OK);
        ASSERT_EQ(group->OpenStorage(olestr(QStringLiteral("DataSet1")), nullptr,
                                     STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, set.put()),
                  S_OK);
        ASSERT_EQ(set->DestroyElement(olestr(QStringLiteral("DataHistoryStorage"))), S_OK);
        // The commits go from the innermost storage out to the root, so that the root's commit
        // covers the removal.
        set->Commit(0);
        group->Commit(0);
        storage->Commit(0);
        ASSERT_EQ(root->Commit(0), S_OK);
    }
    History::CHistoryCtrl::registerClass();
    ComPtr<IUnknown> history;
    ASSERT_EQ(CoCreateInstance(Spectrum::CLSID_HistoryControl, history), S_OK);
    // The code is STG_E_READFAULT. A file that does not exist gives the same one, so the two cases
    // cannot be told apart by the result.
    EXPECT_EQ(load(path, QStringLiteral("First"), QStringLiteral("A"), history.get()), HRESULT(0x8003001E));
    // The other storage's data set still has its history.
    EXPECT_EQ(load(path, QStringLiteral("Second"), QStringLiteral("A"), history.get()), S_OK);
    // A file that is not there.
    EXPECT_EQ(load(env().root() + QStringLiteral("/none.spc"), QStringLiteral("First"), QStringLiteral("A"),
                   history.get()),
              HRESULT(0x8003001E));
}

// The separator is a hyphen with a space on each side, so "Storage-Sample" has none. Only its
// first occurrence splits: "Run - 2 - Sample" gives "Run" and "2 - Sample", even if the storage
// was meant to be "Run - 2".
TEST(LoadFromFileDlgSelection, SplitsAtTheFirstSeparator)
{
    struct Case {
        QString chosen, storage, dataSet;
        BOOL result;
    } cases[] = {
        {QStringLiteral("Storage 1 - Sample"), QStringLiteral("Storage 1"), QStringLiteral("Sample"), TRUE},
        {QStringLiteral("Run - 2 - Sample"), QStringLiteral("Run"), QStringLiteral("2 - Sample"), TRUE},
        {QStringLiteral("Storage-Sample"), QStringLiteral("kept"), QStringLiteral("kept"), FALSE},
        {QString(), QStringLiteral("kept"), QStringLiteral("kept"), FALSE},
    };
    for (const Case& c : cases) {
        Spectrum::CLoadFromFileDlg dialog(QStringLiteral("spc"), QString(),
                                          QStringLiteral("Spectra (*.spc)|*.spc||"));
        dialog.m_strDataSet = c.chosen;
        // The start values show that a refused selection leaves both outputs untouched.
        QString storage = QStringLiteral("kept"), dataSet = QStringLiteral("kept");
        EXPECT_EQ(dialog.GetSelection(storage, dataSet), c.result) << c.chosen.toStdString();
        EXPECT_EQ(storage, c.storage);
        EXPECT_EQ(dataSet, c.dataSet);
    }
}

// The load-from-file dialog over files on disk.
class LoadFromFileDlgTest : public LoadFromFileTest {
protected:
    std::unique_ptr<Spectrum::CLoadFromFileDlg> dialogOn(const QString& path)
    {
        auto dialog = std::make_unique<Spectrum::CLoadFromFileDlg>(
            QStringLiteral("spc"), QString(), Spectrum::spectrumString(Spectrum::IDS_LOAD_FROM_FILE_FILTER),
            main.get());
        // The directory is set first, because the file is then selected by its bare name.
        dialog->setDirectory(QFileInfo(path).absolutePath());
        dialog->selectFile(QFileInfo(path).fileName());
        // Takes the place of the tree dialog and picks the same data set each time without looking
        // at the file. The counter shows whether the selection got as far as opening the tree.
        dialog->SetTreeRunner([this](Spectrum::CFileDataSetTreeDlg& tree) {
            ++treeRuns;
            tree.m_strStorage = QStringLiteral("Second");
            tree.m_strDataSet = QStringLiteral("A");
            return IDOK;
        });
        return dialog;
    }
    // Counts over all messages since the start of the test, so later checks expect the running
    // total.
    int countOf(UINT id) const
    {
        int n = 0;
        for (const auto& m : messages.messages())
            n += m.id == id;
        return n;
    }
    int treeRuns = 0;
};

TEST_F(LoadFromFileDlgTest, OkIsRefusedUntilADataSetIsChosenAndYesRunsSelect)
{
    const QString path = twoStorageFile(QStringLiteral("a.spc"), false);
    auto dialog = dialogOn(path);
    dialog->show();
    ASSERT_TRUE(dialog->selectButton()->isEnabled());
    ASSERT_TRUE(dialog->okButton());
    EXPECT_FALSE(dialog->okButton()->isEnabled()) << "OK waits for a data set";
    // Each answer is queued before accept, because accept asks its question before it returns.
    messages.queueAnswer(IDNO);
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(countOf(Spectrum::IDS_LOAD_FROM_FILE_NO_DATASET), 1);
    // After No the tree is not opened; after Yes it runs once, and the user still has to press OK
    // again.
    EXPECT_EQ(treeRuns, 0);

    messages.queueAnswer(IDYES);
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open after Yes too";
    EXPECT_EQ(treeRuns, 1);
    // The field has the form storage - data set, which GetSelection later splits again.
    EXPECT_EQ(dialog->dataSetEdit()->text(), QStringLiteral("Second - A"));
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        dialog->grab().save(qEnvironmentVariable("ORVEXA_SCREENSHOTS") +
                            QStringLiteral("/load-from-file.png"));

    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Still 2, so the last accept closed the dialog without asking, as a data set was chosen by
    // then.
    EXPECT_EQ(countOf(Spectrum::IDS_LOAD_FROM_FILE_NO_DATASET), 2);
}

TEST_F(LoadFromFileDlgTest, AnotherFileEmptiesTheFieldAndAnUnreadableFileIsReported)
{
    const QString path = twoStorageFile(QStringLiteral("a.spc"), false);
    const QString junk = env().root() + QStringLiteral("/junk.spc");
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The name has the right extension but the content is no compound file, so the failure
        // comes when the file is opened and not from the choice of the file.
        file.write("not a compound file");
    }
    auto dialog = dialogOn(path);
    dialog->show();
    dialog->OnSelect();
    ASSERT_EQ(dialog->m_strDataSet, QStringLiteral("Second - A"));

    // The choice belonged to the file selected before, so the member and the field are both
    // emptied as soon as another file is selected.
    dialog->selectFile(QStringLiteral("junk.spc"));
    EXPECT_TRUE(dialog->m_strDataSet.isEmpty());
    EXPECT_TRUE(dialog->dataSetEdit()->text().isEmpty());
    dialog->OnSelect();
    EXPECT_EQ(countOf(Spectrum::IDS_LOAD_FROM_FILE_OLD_FILE), 1);
    // The one run comes from the first selection: the unreadable file is reported before a tree is
    // opened.
    EXPECT_EQ(treeRuns, 1);
    EXPECT_TRUE(dialog->m_strDataSet.isEmpty());
}

TEST_F(LoadFromFileDlgTest, LoadLinkFromFileLoadsTheChosenDataSetIntoTheReportObject)
{
    const QString path = twoStorageFile(QStringLiteral("a.spc"), false);
    ComPtr<IUnknown> object = reportObject(Testing::CLSID_PointFinderPane);
    IUnknown* ref = object.get();
    // The runner plays the user: it picks the file, enters the choice and returns IDOK. The module
    // then takes the path and the data set from the dialog.
    module->SetLoadFromFileRunner([&](Spectrum::CLoadFromFileDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), Spectrum::spectrumString(Spectrum::IDS_OPEN_DIALOG_TITLE));
        dialog.setDirectory(QFileInfo(path).absolutePath());
        dialog.selectFile(QFileInfo(path).fileName());
        dialog.m_strDataSet = QStringLiteral("Second - A");
        return IDOK;
    });
    EXPECT_EQ(module->LoadLinkFromFile(&ref), S_OK);
    ASSERT_EQ(fake(ref)->entries().size(), 1u);
    // The 7 points show that the text "Second - A" was split and led to the storage "Second".
    EXPECT_EQ(fake(ref)->entries()[0].count, 7);

    // Cancelled, or no data set chosen: nothing is loaded.
    for (int answer : {IDCANCEL, IDOK}) {
        ComPtr<IUnknown> other = reportObject(Testing::CLSID_PointFinderPane);
        IUnknown* otherRef = other.get();
        module->SetLoadFromFileRunner([answer](Spectrum::CLoadFromFileDlg&) { return answer; });
        EXPECT_EQ(module->LoadLinkFromFile(&otherRef), E_FAIL);
        EXPECT_TRUE(fake(otherRef)->entries().empty());
    }
}

} // namespace ReportClientTesting

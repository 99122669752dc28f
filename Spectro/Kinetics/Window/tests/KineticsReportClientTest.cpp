// The module object as the report generator's client, over a kinetics window with recording
// pane controls: link descriptions, field texts, new and refreshed report objects, linking.
#include "Spectro/Kinetics/Window/tests/KineticsWindowFixture.h"

#include "Common/TevUtil/DatasetName.h"
#include "Container/Interfaces/ITEVMethodText.h"
#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/Kinetics/Files/Data/tests/KineticsTestSupport.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/ModuleFramework/LinksPage.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace KineticsReportClientTesting {

using namespace Kinetics;
using namespace KineticsWindowTesting;

// Plays the report generator's part against the module object while a kinetics window is open, and
// checks what each call answers and leaves behind. The fixture opens the document; the tests fill
// its file managers with data sets, make report objects by class id and pass link texts to the
// module as a string vector in a variant. Results are read from the fake controls' properties and
// entries, the shared call log, the message record or the disk. Data has to be in the document
// and, for an "Active" link, made active before the module is called, since links resolve against
// the document's state at that moment.
Platform::Com::Variant linkList(const QStringList& links)
{
    Platform::Com::Variant v;
    EXPECT_EQ(Platform::Com::PutBstrVector(&v, links), S_OK);
    return v;
}

class KineticsReportClientTest : public KineticsWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the module and the window opened below belong to the
        // base fixture.
        KineticsWindowTest::SetUp();
        doc = openWindow();
        ASSERT_TRUE(doc);
        // The module must hold this very document. Otherwise the link tests would fill one
        // document and have their links resolved against another.
        ASSERT_EQ(module->document(), doc);
    }
    // A time-course file of the document with data set A of storage S, written to disk once.
    QString savedFile(const QString& file)
    {
        // File, storage and data set are created from the outside in, because each call names the
        // container made just before it.
        CTmcFileManager* m = doc->GetTimeCourseManager();
        EXPECT_TRUE(m->CreateFile(file, 1, 0, TRUE));
        m->CreateStorage(file, QStringLiteral("S"));
        std::unique_ptr<CKineDataBase> made = KineticsTest::course(QStringLiteral("A"), 4, 1.0);
        EXPECT_TRUE(m->AddDataSet(file, QStringLiteral("S"), QStringLiteral("A"), made));
        // Saving clears the modified mark, which the next line confirms. The refresh test depends
        // on starting from an unmodified file.
        EXPECT_TRUE(doc->SaveFileIfModified(file));
        EXPECT_FALSE(m->IsFileModified(file));
        // A full data set name is the file path, a question mark, the storage, a bar and the set,
        // so run.kin gives a name ending in "run.kin?S|A".
        return file + QStringLiteral("?S|A");
    }
    ComPtr<IUnknown> reportObject(REFCLSID clsid)
    {
        // The returned pointer holds the reference. Callers pass a raw copy of it to the module,
        // so they must keep the returned pointer in scope for as long as that copy is used.
        ComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(clsid, object), S_OK);
        return object;
    }

    // Set anew by SetUp for each test; this class never deletes it.
    CKineticsDoc* doc = nullptr;
};

TEST_F(KineticsReportClientTest, EachReportObjectClassHasItsDefaultLink)
{
    struct Case {
        const char* clsid;
        const char* text;
    };
    // Thirteen classes share three texts, and each class gets exactly one link. The expected value
    // below is therefore a list with a single entry, and a second default link would fail the
    // comparison.
    const Case cases[] = {
        {"{F9473F36-0B74-11D2-860D-080009EC5D50}", "Overlay Time Course Files"},
        {"{243D0A43-F443-11CF-AFE6-0800096B7523}", "Overlay Time Course Files"},
        {"{22AC5566-2EB6-11D1-9DCE-080009EC5D5D}", "Overlay Time Course Files"},
        {"{0AD40B05-CB82-11D0-9DCC-080009EC5D5D}", "Overlay Time Course Files"},
        {"{2303D603-1C5B-11D0-9649-0800096BAA1D}", "Active Time Course File"},
        {"{D069DE03-FFBB-11CF-A7AD-0800096A3C5E}", "Active Time Course File"},
        {"{2670090A-1D2F-11D1-9DCC-080009EC5D5D}", "Active Time Course File"},
        {"{60F779CB-D341-11CF-91E2-0800096BCA1F}", "Active Time Course File"},
        {"{1851B2E3-83F4-11CF-BD45-0800096B1920}", "Overlay Time Course Files"},
        {"{1379A7C5-7E96-437A-9E7F-0D5AA597AFE7}", "Active Time Course File"},
        {"{9A1CFE03-D129-11D0-954C-0800096B7523}", "Active Time Course File"},
        {"{7FAC4E0B-5987-11D0-954C-0800096B7523}", "Active Time Course File"},
        {"{937B4366-F6CA-11D0-9DCC-080009EC5D5D}", "Active Michaelis Menten File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clsid);
        CLSID clsid{};
        // An id that does not parse stops the test here, so the module is never asked about a
        // zeroed class id.
        ASSERT_EQ(CLSIDFromString(QString::fromLatin1(c.clsid), clsid), S_OK);
        Platform::Com::Variant links;
        EXPECT_EQ(module->GetLinkDescription(&clsid, &links), S_OK);
        EXPECT_EQ(Platform::Com::ReadBstrVector(&links), QStringList{QString::fromLatin1(c.text)});
    }
    // The module's own class is not a report object class. The call must fail without touching the
    // output, which is why the variant goes in holding a long and its type is looked at
    // afterwards.
    const CLSID other = CLSID_KineticsModule;
    Platform::Com::Variant untouched = Platform::Com::Variant::fromLong(7);
    EXPECT_EQ(module->GetLinkDescription(&other, &untouched), E_FAIL);
    EXPECT_EQ(untouched.vt, VT_I4);
}

TEST_F(KineticsReportClientTest, FieldTextsAnswerOnlyTheKineticsGroupAndNameTheLinkedDataSet)
{
    const QString active = savedFile(QDir(env().root()).filePath(QStringLiteral("run.kin")));
    // Without an active data set the first case would have no name to show.
    ASSERT_TRUE(doc->GetTimeCourseManager()->SetActiveDataSet(active));
    struct Case {
        const char* group;
        const char* field;
        HRESULT result;
        QString text;
    };
    // The first two rows show that the group name is matched without regard to case. A known field
    // with no data set behind it still answers S_OK, with the text for none, whereas a foreign
    // group answers S_FALSE and leaves the caller's text alone.
    const Case cases[] = {
        {"kinetics", "Active Time Course File", S_OK,
         TevUtil::CDatasetName(active).GetString(TevUtil::CDatasetName::Format(0))},
        {"KINETICS", "Most Recent Hill File 3", S_OK, kineticsString(IDS_NONE)},
        {"Spectrum", "Active Time Course File", S_FALSE, QStringLiteral("kept")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // The starting text makes an untouched output visible: only the foreign group may leave
        // "kept" in place.
        QString text = QStringLiteral("kept");
        EXPECT_EQ(module->GetFieldText(QString::fromLatin1(c.group), QString::fromLatin1(c.field), &text),
                  c.result);
        EXPECT_EQ(text, c.text);
    }
    // The report generator's call is for the module's own group.
    QString text;
    // This overload takes no group name, yet must give the same text as the first case.
    EXPECT_EQ(module->GetFieldText(0, "Active Time Course File", &text), S_OK);
    EXPECT_EQ(text, cases[0].text);
}

TEST_F(KineticsReportClientTest,
       ANewDataListIsLimitedAndNotedUntilTheBoxIsTickedPanesGetTheTimeTextOtherKindsFail)
{
    ComPtr<IUnknown> list = reportObject(Spectrum::CLSID_DataListControl);
    // The module takes the address of the interface pointer, so the object is looked up again
    // through ref after the call and not through list.
    IUnknown* ref = list.get();
    // The queued answers steer three calls: the first note is closed with the box unticked, the
    // second with it ticked, and the third call must show no note. That makes two notes in all.
    messages.queueCheck(false);
    EXPECT_EQ(module->InitObject(&ref), S_OK);
    messages.queueCheck(true);
    EXPECT_EQ(module->InitObject(&ref), S_OK);
    EXPECT_EQ(module->InitObject(&ref), S_OK);
    int notes = 0;
    // Only the truncation text is counted, so another message shown on the way would not disturb
    // the result.
    for (const auto& m : messages.messages())
        notes += m.text == kineticsString(IDS_REPORT_TRUNCATION);
    EXPECT_EQ(notes, 2);
    EXPECT_FALSE(module->WarnsTruncation());
    auto* made = Testing::FakePaneControl::fromUnknown(ref);
    Platform::Com::Variant limit;
    // The property is converted to a long before it is compared, so the test does not depend on
    // the integer type the module used to store it.
    ASSERT_EQ(VariantChangeType(&limit, &made->property(Spectrum::CDataList::DISPID_LIMITDISPLAY), 0, VT_I4),
              S_OK);
    EXPECT_EQ(limit.lVal, 1001);
    EXPECT_EQ(QStringFromBSTR(made->property(Spectrum::CDataList::DISPID_MAINCOLUMNTEXT).bstrVal),
              QStringLiteral("Time ( Second )"));

    // The analysis panes get their time-column text.
    ComPtr<IUnknown> finder = reportObject(Spectrum::CLSID_PeakFinderControl);
    IUnknown* finderRef = finder.get();
    EXPECT_EQ(module->InitObject(&finderRef), S_OK);
    EXPECT_EQ(QStringFromBSTR(Testing::FakePaneControl::fromUnknown(finderRef)->property(2).bstrVal),
              QStringLiteral("Time ( Second )"));
    // These two kinds have no preparation for a new object, so InitObject fails for them.
    // ReleaseObject answers E_NOTIMPL.
    for (const CLSID& other : {CLSID_KineMainGridControl, CLSID_EventControl}) {
        ComPtr<IUnknown> object = reportObject(other);
        IUnknown* otherRef = object.get();
        EXPECT_EQ(module->InitObject(&otherRef), E_FAIL);
        EXPECT_EQ(module->ReleaseObject(&otherRef), E_NOTIMPL);
    }
}

TEST_F(KineticsReportClientTest, RefreshSavesTheModifiedFilesBehindTheLinksAndFailsForAFileNotHeld)
{
    const QString file = QDir(env().root()).filePath(QStringLiteral("run.kin"));
    const QString active = savedFile(file);
    ASSERT_TRUE(doc->GetTimeCourseManager()->SetActiveDataSet(active));
    // The file is deleted behind the document's back. From here on its presence on disk tells
    // whether RefreshObject wrote it, while the document still holds the data in memory.
    ASSERT_TRUE(QFile::remove(file));
    ComPtr<IUnknown> list = reportObject(Spectrum::CLSID_DataListControl);
    IUnknown* ref = list.get();

    // Not modified: nothing is written.
    Platform::Com::Variant links = linkList({QStringLiteral("Active Time Course File")});
    EXPECT_EQ(module->RefreshObject(&ref, &links), S_OK);
    EXPECT_FALSE(QFile::exists(file));
    // Modified: written again.
    std::unique_ptr<CKineDataBase> more = KineticsTest::course(QStringLiteral("B"), 4, 1.0);
    // Adding set B marks the file as modified, which is the one thing that changes between the two
    // refresh calls.
    ASSERT_TRUE(
        doc->GetTimeCourseManager()->AddDataSet(file, QStringLiteral("S"), QStringLiteral("B"), more));
    ASSERT_TRUE(doc->GetTimeCourseManager()->IsFileModified(file));
    EXPECT_EQ(module->RefreshObject(&ref, &links), S_OK);
    EXPECT_TRUE(QFile::exists(file));
    // The refresh has to clear the mark as well as write the file, or the next refresh would write
    // it again.
    EXPECT_FALSE(doc->GetTimeCourseManager()->IsFileModified(file));

    // A link to a file the document does not hold.
    doc->GetTimeCourseManager()->PushRecentName(QStringLiteral("/gone/old.kin?S|X"));
    // "Link 1" stands for an entry of the recent names and is expected to lead to the name just
    // pushed, whose file was never created in the manager.
    Platform::Com::Variant recent = linkList({QStringLiteral("Link 1")});
    EXPECT_EQ(module->RefreshObject(&ref, &recent), E_FAIL);
    // A long in place of the string vector must be refused as well.
    Platform::Com::Variant notAList = Platform::Com::Variant::fromLong(1);
    EXPECT_EQ(module->RefreshObject(&ref, &notAList), E_FAIL);
}

TEST_F(KineticsReportClientTest, ADataListIsLinkedToTheResolvedTimeCourses)
{
    const QString active = savedFile(QDir(env().root()).filePath(QStringLiteral("run.kin")));
    ASSERT_TRUE(doc->GetTimeCourseManager()->SetActiveDataSet(active));
    struct Case {
        const char* link;
        HRESULT answer;
        int entries;
    };
    // The second link is a valid description, but no Hill set is active, so it resolves to
    // nothing: the answer is S_FALSE, not an error, and the list stays empty.
    const Case cases[] = {
        {"Active Time Course File", S_OK, 1},
        {"Active Hill File", S_FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // A new list for each case keeps the entry linked in the first one out of the second one's
        // count.
        ComPtr<IUnknown> list = reportObject(Spectrum::CLSID_DataListControl);
        IUnknown* ref = list.get();
        Platform::Com::Variant links = linkList({QString::fromLatin1(c.link)});
        EXPECT_EQ(module->LinkObject(&ref, &links, nullptr), c.answer);
        EXPECT_EQ(int(Testing::FakePaneControl::fromUnknown(ref)->entries().size()), c.entries);
    }
    // An object that is none of the suite's controls links nothing.
    Platform::Com::Variant links = linkList({QStringLiteral("Active Time Course File")});
    // A null object pointer is answered with S_FALSE even though the link itself would resolve.
    IUnknown* none = nullptr;
    EXPECT_EQ(module->LinkObject(&none, &links, nullptr), S_FALSE);
}

TEST_F(KineticsReportClientTest,
       EveryTableKindIsLinkedToItsDataInTheStoredNameFormatBeforeTheSettingsSheetIsMade)
{
    const QString active = savedFile(QDir(env().root()).filePath(QStringLiteral("run.kin")));
    ASSERT_TRUE(doc->GetTimeCourseManager()->SetActiveDataSet(active));
    // The set's method snapshot, as a measurement stores it.
    CKineDataBase* found = nullptr;
    ASSERT_TRUE(doc->GetTimeCourseManager()->FindDataSet(active, &found));
    ComPtr<IUnknown> measured = reportObject(CLSID_MethodTextControl);
    Testing::FakeMethodText::fromUnknown(measured.get())->paragraphs = {
        {QStringLiteral("Measurement"), {{QStringLiteral("Wavelength"), QStringLiteral("500 nm")}}}};
    // The cast is to a reference, so a set of another type would throw here and not pass on a null
    // pointer.
    Spectrum::CMemoryStorage* stored =
        dynamic_cast<CTmcElementData&>(*found).GetAnalysisStorage(AnalysisKind::Method);
    // The storage is emptied first so that it holds only the snapshot stored next.
    stored->Empty();
    ASSERT_TRUE(stored->Store(measured.get(), TRUE, TRUE));
    // A fitted Michaelis-Menten set, active.
    CMMFileManager* enzyme = doc->GetEnzymeManager(0);
    const QString enzFile = QDir(env().root()).filePath(QStringLiteral("plate.enz"));
    ASSERT_TRUE(enzyme->CreateFile(enzFile, 1, 0, TRUE));
    ASSERT_TRUE(enzyme->CreateStorage(enzFile, QStringLiteral("S")));
    std::unique_ptr<CKineDataBase> fit = std::make_unique<CMMDataSet>();
    // Two points are added, with 0.5 passed for 1.0 and 1.0 for 2.0, under the names r1 and r2.
    for (double s : {1.0, 2.0})
        static_cast<CMMDataSet&>(*fit).AddActivityData(QStringLiteral("r%1").arg(s), s, 0.0, s / 2.0, 1);
    ASSERT_TRUE(enzyme->AddDataSet(enzFile, QStringLiteral("S"), QStringLiteral("Fit"), fit));
    const QString fitted = enzFile + QStringLiteral("?S|Fit");
    ASSERT_TRUE(enzyme->SetActiveDataSet(fitted));
    // The format the settings sheet stored in an earlier session; this session never made the sheet.
    ASSERT_TRUE(CKineModuleRegKey().SetInt(SectionSettings, ValueDataFormat, 5));
    // No settings object exists yet, so the format 5 checked below can only come from the stored
    // value. If something earlier in the test made the sheet, that would no longer be shown.
    ASSERT_EQ(doc->GetViewSettings(), nullptr);

    struct Case {
        const char* what;
        CLSID clsid;
        const char* link;
        DISPID fill;       // the member that hands the data over (0: through IOcxData)
        DISPID nameFormat; // where the format goes (0: IOcxData)
    };
    // Two tables receive data and name format through their own dispatch members and two through
    // IOcxData. The zeros choose which of the two checks below is run.
    const Case cases[] = {
        {"main table", CLSID_KineMainGridControl, "Active Time Course File", CKineMainGrid::DISPID_ADDDATA,
         CKineMainGrid::DISPID_DATASETFORMAT},
        {"activity table", CLSID_ActivityControl, "Active Time Course File", 0, 0},
        {"data list", Spectrum::CLSID_DataListControl, "Active Time Course File", 0, 0},
        {"enzyme table", CLSID_EnzymeFitControl, "Active Michaelis Menten File",
         CEnzymeFit::DISPID_CREATEDATA, CEnzymeFit::DISPID_DATASETFORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IUnknown> object = reportObject(c.clsid);
        IUnknown* ref = object.get();
        auto* report = Testing::FakePaneControl::fromUnknown(ref);
        ASSERT_TRUE(report);
        // The log is shared by the controls, so it is cleared after the object is made. Only calls
        // caused by LinkObject are then counted.
        controls->log->calls.clear();
        Platform::Com::Variant links = linkList({QString::fromLatin1(c.link)});
        EXPECT_EQ(module->LinkObject(&ref, &links, nullptr), S_OK);
        if (c.fill) {
            QStringList filled;
            // The data set name is the second argument of the enzyme table's call and the first of
            // the main table's. Comparing the whole list also catches a set handed over twice.
            for (const auto& call : controls->log->callsOf(c.clsid))
                if (call.id == c.fill)
                    filled << call.args.value(c.clsid == CLSID_EnzymeFitControl ? 1 : 0);
            EXPECT_EQ(filled, QStringList{c.clsid == CLSID_EnzymeFitControl ? fitted : active});
        } else {
            // The count is asserted before the first entry is read, because an empty list would
            // make the index invalid.
            ASSERT_EQ(report->entries().size(), 1u);
            EXPECT_EQ(report->entries()[0].name, active);
        }
        if (c.nameFormat) {
            Platform::Com::Variant format;
            ASSERT_EQ(VariantChangeType(&format, &report->property(c.nameFormat), 0, VT_I4), S_OK);
            EXPECT_EQ(format.lVal, 5);
        } else {
            EXPECT_EQ(report->nameFormat(), 5);
        }
    }

    // The method text shows the set's stored method.
    ComPtr<IUnknown> method = reportObject(CLSID_MethodTextControl);
    IUnknown* methodRef = method.get();
    Platform::Com::Variant links = linkList({QStringLiteral("Active Time Course File")});
    EXPECT_EQ(module->LinkObject(&methodRef, &links, nullptr), S_OK);
    // The expected text comes from the object that was stored, so the check covers the whole way
    // through the storage and back.
    EXPECT_EQ(Testing::FakeMethodText::fromUnknown(methodRef)->text(),
              Testing::FakeMethodText::fromUnknown(measured.get())->text());
}

TEST_F(KineticsReportClientTest, ViewLinksListsTheLinksOfTheObjectsKindWithTheirDataSetsInTheStoredFormat)
{
    const QString active = savedFile(QDir(env().root()).filePath(QStringLiteral("run.kin")));
    ASSERT_TRUE(doc->GetTimeCourseManager()->SetActiveDataSet(active));
    ASSERT_TRUE(CKineModuleRegKey().SetInt(SectionSettings, ValueDataFormat, 6));
    const QString shown = TevUtil::CDatasetName(active).GetString(TevUtil::CDatasetName::Format(6));
    // Guards the test itself: if formats 6 and 0 gave the same text for this name, the row check
    // further down could not tell whether the stored format was used.
    ASSERT_NE(shown, TevUtil::CDatasetName(active).GetString(TevUtil::CDatasetName::Format(0)));

    // Each kind's table: the descriptions of its rows, blanks (a link's further sets) left out.
    struct Case {
        const char* what;
        CLSID clsid;
        // A reference member is enough here: if a getter returns a temporary, the brace
        // initialisation of the array keeps it alive as long as cases.
        const QStringList& links;
    };
    // The kinds differ in which table they read and in whether they may take several sets. The
    // main table and the event table use the same time-course links but list different
    // descriptions.
    const Case cases[] = {
        {"graph", ControlKindClassId(KindGraph), doc->GetGraphReportLinks().MultiSetDescriptions()},
        {"summary", ControlKindClassId(KindSummary), doc->GetHistoryReportLinks().SingleSetDescriptions()},
        {"main table", CLSID_KineMainGridControl, doc->GetTmcLinks().MultiSetDescriptions()},
        {"enzyme table", CLSID_EnzymeFitControl, doc->GetEnzymeLinks().SingleSetDescriptions()},
        {"event table", CLSID_EventControl, doc->GetTmcLinks().SingleSetDescriptions()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList descriptions, names;
        // The two lists run in parallel, one row per index, so their sizes must agree before the
        // descriptions are compared.
        ResolveLinksTable(*doc, c.clsid, descriptions, names);
        ASSERT_EQ(descriptions.size(), names.size());
        QStringList links;
        for (const QString& d : descriptions)
            if (!d.trimmed().isEmpty())
                links << d;
        EXPECT_EQ(links, c.links);
    }

    // The sheet of a data list, by keyboard: the active file's row names it in the stored format,
    // every text fits its column, and Enter closes it.
    struct Seen {
        QString title;
        QString activeRow;
        bool cancelShown = true;
        bool fits = false;
        bool closed = false;
    } seen;
    // The timer is set before ResolveLinks because that call blocks while the sheet is open. The
    // callback then runs inside the sheet's own event loop and has to close it, or the call would
    // not return.
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<Spectrum::CResolveLinks*>(QApplication::activeModalWidget());
        if (!sheet)
            return;
        seen.title = sheet->windowTitle();
        QTreeWidget* list = sheet->linksPage().list();
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->topLevelItem(row)->text(0) == QStringLiteral("Active Time Course File"))
                seen.activeRow = list->topLevelItem(row)->text(1);
        // sizeHintForColumn is protected in QTreeView but public in QAbstractItemView, hence the
        // cast.
        seen.fits = list->columnWidth(0) >= static_cast<QAbstractItemView*>(list)->sizeHintForColumn(0) &&
                    list->columnWidth(1) >= static_cast<QAbstractItemView*>(list)->sizeHintForColumn(1) &&
                    list->columnWidth(0) >= list->header()->sectionSizeHint(0);
        const QPushButton* cancel = sheet->button(PSBTN_CANCEL);
        seen.cancelShown = cancel && cancel->isVisible();
        QTest::keyClick(sheet, Qt::Key_Return);
        seen.closed = !sheet->isVisible();
    });
    const CLSID list = Spectrum::CLSID_DataListControl;
    // ResolveLinks takes a pointer to a non-const class id, so the constness is cast away for the
    // call.
    EXPECT_EQ(module->ResolveLinks(const_cast<CLSID*>(&list)), S_OK);
    EXPECT_EQ(seen.title, QStringLiteral("View Links"));
    EXPECT_EQ(seen.activeRow, shown);
    EXPECT_TRUE(seen.fits);
    EXPECT_FALSE(seen.cancelShown);
    EXPECT_TRUE(seen.closed);
}

} // namespace KineticsReportClientTesting

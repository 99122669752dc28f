// The records of the kinetics tables and the method text over recording controls made by class
// id: what each copies from the document's own control and which rows reach the object.
#include "Spectro/Kinetics/Files/Links/tests/LinkTestDocument.h"

#include "Container/Interfaces/ITEVMethodText.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Testing/MethodTextFake/FakeMethodText.h"

namespace LinkRecordTesting {

namespace {

// Puts the values into a control's properties through its dispatch interface.
void putProperties(IUnknown* control, std::initializer_list<std::pair<DISPID, double>> values)
{
    // A failed ASSERT in this helper returns from the helper alone, since it is a void function,
    // so the calling test still runs on and is marked as failed.
    ComPtr<IDispatch> disp;
    ASSERT_EQ(control->QueryInterface(IDispatch::iid, disp.putVoid()), S_OK);
    for (const auto& [member, value] : values) {
        Platform::Com::Variant v = Platform::Com::Variant::fromDouble(value);
        // Automation requires the new value of a property put to be passed as an argument named
        // DISPID_PROPERTYPUT; without that name the call is not a valid put.
        DISPID named = DISPID_PROPERTYPUT;
        // One argument, one of them named: v is the value and named is its id. Both are locals
        // that have to live until Invoke returns, as params holds just their addresses.
        DISPPARAMS params{&v, &named, 1, 1};
        ASSERT_EQ(disp->Invoke(member, DISPATCH_PROPERTYPUT, &params, nullptr), S_OK);
    }
}

// A property the object was given as a number; -1 when it was never put.
double propertyOf(IUnknown* object, DISPID member)
{
    // The empty check has to come before the conversion: VariantChangeType turns VT_EMPTY into
    // 0.0, and a property that was never put would then look like one that was put as 0. A value
    // that cannot become a double also gives -1.
    const VARIANT& put = Testing::FakePaneControl::fromUnknown(object)->property(member);
    Platform::Com::Variant v;
    if (put.vt == VT_EMPTY || FAILED(VariantChangeType(&v, &put, 0, VT_R8)))
        return -1.0;
    return v.dblVal;
}

} // namespace

// The record has to leave out names the manager does not hold, copy the decimals whether or not
// the look is asked for, and fail without a document table. B and C are held too but not named, so
// they must not turn up as rows.
TEST_F(LinkRecords, AMainTableGetsARowPerHeldSetWithTheDocumentTablesDecimalsAndItsSettingsOnlyWithTheLook)
{
    // The registration has to be in place before made() asks for the class, and it stays for the
    // whole test because each case creates a new object.
    Testing::FakePaneRegistration fakes({CLSID_KineMainGridControl});
    ComPtr<IUnknown> source = made(CLSID_KineMainGridControl);
    // Decimals of time, Y data, activity, wavelength, factors, SD, mAbs/min; time unit 3.
    putProperties(source.get(), {{5, 1}, {6, 2}, {3, 3}, {4, 4}, {9, 5}, {7, 6}, {8, 7}, {2, 3}});
    // The expected outcome of one run: answer is what ApplyLink returns, rows the first arguments
    // of the row calls in order, and settingsCopied how often each of the two settings members is
    // called.
    struct Case {
        const char* what;
        BOOL copyLook;
        bool withSource;
        BOOL answer;
        QStringList rows;
        size_t settingsCopied;
    };
    const Case cases[] = {
        {"without the look", FALSE, true, TRUE, {name("A"), name("D")}, 0},
        {"with the look", TRUE, true, TRUE, {name("A"), name("D")}, 1},
        {"no document table", TRUE, false, FALSE, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The document keeps a bare pointer, so source must stay alive in its ComPtr for as long
        // as the cases run.
        document.analysis[CLSID_KineMainGridControl] = c.withSource ? source.get() : nullptr;
        ComPtr<IUnknown> object = made(CLSID_KineMainGridControl);
        // The log is shared by the controls of the registration, and source has the same class id
        // as the object. Clearing it here drops the calls of the previous case, so the counts
        // below belong to this ApplyLink.
        fakes.log->calls.clear();
        // "gone" is in no storage and has to be skipped without ending the fill: A from storage S
        // and D from storage T still give two rows.
        CLinkMainTblData record(document, object.get(), QStringList{name("A"), name("gone"), name("D")},
                                c.copyLook);
        EXPECT_EQ(record.ApplyLink(), c.answer);
        QStringList rows;
        for (const auto& call : fakes.log->calls)
            if (call.id == CKineMainGrid::DISPID_ADDDATA) {
                // The argument count is checked with ASSERT because the next lines index into the
                // list: argument 0 is the data set's name and argument 3 its number of points.
                ASSERT_EQ(call.args.size(), 14);
                EXPECT_EQ(call.args[3], QStringLiteral("3")); // points
                rows << call.args[0];
            }
        EXPECT_EQ(rows, c.rows);
        // Members 32 and 33 are counted over the whole class, so calls on the document's table and
        // on the object count alike. With the look each occurs once per link, not once per row:
        // two rows still give 1.
        EXPECT_EQ(calls(*fakes.log, CLSID_KineMainGridControl, 32).size(), c.settingsCopied);
        EXPECT_EQ(calls(*fakes.log, CLSID_KineMainGridControl, 33).size(), c.settingsCopied);
        if (!c.withSource)
            continue;
        // The first eight pairs are those put on the source. Member 10 was not put there; its 3 is
        // the value GetNameFormat() of the test document returns. The seven decimals are all
        // different, so a value copied to the wrong member shows.
        const std::pair<DISPID, double> expected[] = {{5, 1}, {6, 2}, {3, 3}, {4, 4}, {9, 5},
                                                      {7, 6}, {8, 7}, {2, 3}, {10, 3}};
        // This runs for both cases that have a source, which pins that the decimals do not depend
        // on copyLook.
        for (const auto& [member, value] : expected)
            EXPECT_EQ(propertyOf(object.get(), member), value) << member;
    }
}

// Unlike the main table, the settings here go with the sets and not with the look, while the
// columns, factor and positions are copied just when copyLook is TRUE.
TEST_F(LinkRecords, AnActivityTableTakesTheSetsTheDecimalsAndTheSettingsAfterEachAndTheLayoutOnlyWithTheLook)
{
    Testing::FakePaneRegistration fakes({CLSID_ActivityControl});
    ComPtr<IUnknown> source = made(CLSID_ActivityControl);
    // Decimals of time, absorbance, activity; columns, start, end, pitch and factor.
    putProperties(source.get(), {{7, 2}, {6, 4}, {8, 3}, {1, 5}, {4, 30}, {5, 90}, {2, 10}, {3, 1.5}});
    struct Case {
        const char* what;
        BOOL copyLook;
        bool withSource;
        BOOL answer;
        QStringList sets;
        bool layout;
    };
    const Case cases[] = {
        {"without the look", FALSE, true, TRUE, {name("A"), name("D")}, false},
        {"with the look", TRUE, true, TRUE, {name("A"), name("D")}, true},
        {"no document table", FALSE, false, FALSE, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document.analysis[CLSID_ActivityControl] = c.withSource ? source.get() : nullptr;
        ComPtr<IUnknown> object = made(CLSID_ActivityControl);
        // The fake behind the interface gives direct access to the entries it holds. The pointer
        // owns nothing and is good while object lives.
        auto* report = Testing::FakePaneControl::fromUnknown(object.get());
        fakes.log->calls.clear();
        CLinkActivityData record(document, object.get(), QStringList{name("A"), name("gone"), name("D")},
                                 c.copyLook);
        EXPECT_EQ(record.ApplyLink(), c.answer);
        QStringList sets;
        for (const auto& e : report->entries())
            sets << e.name;
        EXPECT_EQ(sets, c.sets);
        // The document table's settings for the linked sets, once after each set taken.
        EXPECT_EQ(calls(*fakes.log, CLSID_ActivityControl, 22).size(), size_t(c.sets.size()));
        // Two sets taken give two calls of each settings member; "gone" adds none, and the case
        // without a table expects 0.
        EXPECT_EQ(calls(*fakes.log, CLSID_ActivityControl, 23).size(), size_t(c.sets.size()));
        if (!c.withSource)
            continue;
        EXPECT_EQ(report->nameFormat(), 3);
        EXPECT_EQ(propertyOf(object.get(), 7), 2.0);
        EXPECT_EQ(propertyOf(object.get(), 6), 4.0);
        EXPECT_EQ(propertyOf(object.get(), 8), 3.0);
        // propertyOf answers -1 for a property never put, so -1 here proves that the record left
        // the object's own column count alone, not that it copied some value.
        EXPECT_EQ(propertyOf(object.get(), 1), c.layout ? 5.0 : -1.0);
        EXPECT_EQ(propertyOf(object.get(), 3), c.layout ? 1.5 : -1.0);
        // calls() joins the first and the last argument: 30 is the start put as member 4 and 10
        // the pitch put as member 2. Arguments in between would not appear in this text.
        EXPECT_EQ(calls(*fakes.log, CLSID_ActivityControl, 20),
                  c.layout ? QStringList{QStringLiteral("30 10")} : QStringList{});
    }
}

// An enzyme table shows one data set, the first name of the link. If that one is not held the link
// fails, even when a later name would be found.
TEST_F(LinkRecords, AnEnzymeTableGetsTheFirstSetsResultsRowsAndActiveTableWithTheDocumentTablesDecimals)
{
    Testing::FakePaneRegistration fakes({CLSID_EnzymeFitControl});
    CMMMemManager enzyme;
    // The manager is set up for Michaelis-Menten data, and then file, storage and data set are
    // added from the outside in, each one named by the levels before it.
    enzyme.SetDataClasses(RUNTIME_CLASS(CEnzFileBase), RUNTIME_CLASS(CEnzStorageBase),
                          RUNTIME_CLASS(CMMDataSet));
    const QString enzFile = QStringLiteral("/data/e.enz");
    ASSERT_TRUE(enzyme.CreateFile(enzFile, 0, 0, TRUE));
    ASSERT_TRUE(enzyme.CreateStorage(enzFile, QStringLiteral("S")));
    const QString fitted = PackName(enzFile, QStringLiteral("S"), QStringLiteral("E"));
    {
        auto set = std::make_unique<CMMDataSet>();
        // The rates follow 2s / (2 + s), a Michaelis-Menten curve with both constants 2: s = 1
        // gives 0.667, s = 2 gives 1.0 and s = 4 gives 1.333. These three points are the three
        // rows expected below.
        for (double s : {1.0, 2.0, 4.0})
            set->AddActivityData(QStringLiteral("r%1").arg(s), s, 0.0, 2.0 * s / (2.0 + s), 1);
        // Update runs for plots 0 to 3 once all the points are in, before the set is handed over.
        for (int plot = 0; plot < 4; ++plot)
            set->Update(plot);
        // AddDataSet takes its unique_ptr by reference and for the base class, so the derived
        // pointer is first moved into a named one of that type.
        std::unique_ptr<CKineDataBase> held = std::move(set);
        ASSERT_TRUE(enzyme.AddDataSet(fitted, held));
    }
    document.enzyme = &enzyme;
    ComPtr<IUnknown> source = made(CLSID_EnzymeFitControl);
    // The eleven decimals and the concentration unit.
    putProperties(source.get(), {{11, 1},
                                 {12, 2},
                                 {8, 3},
                                 {16, 4},
                                 {13, 5},
                                 {10, 6},
                                 {9, 7},
                                 {15, 8},
                                 {17, 9},
                                 {18, 10},
                                 {14, 11},
                                 {7, 2}});
    struct Case {
        const char* what;
        QStringList names;
        BOOL copyLook;
        bool withSource;
        BOOL answer;
        QStringList created;
        int rows;
        size_t settingsCopied;
    };
    // In the first case A is a time-course set behind the fitted one and must have no effect. In
    // the third the order is turned round: "gone" comes first, so nothing is created although
    // fitted is held.
    const Case cases[] = {
        {"first set held", {fitted, name("A")}, FALSE, true, TRUE, {"0 &"}, 3, 0},
        {"with the look", {fitted}, TRUE, true, TRUE, {"0 &"}, 3, 1},
        {"first set not held", {name("gone"), fitted}, FALSE, true, FALSE, {}, 0, 0},
        {"no document table", {fitted}, FALSE, false, FALSE, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document.analysis[CLSID_EnzymeFitControl] = c.withSource ? source.get() : nullptr;
        ComPtr<IUnknown> object = made(CLSID_EnzymeFitControl);
        fakes.log->calls.clear();
        // The last argument is the enzyme type. For type 0 the test document hands out the manager
        // filled above; for other types it has none.
        CLinkMMOcxData record(document, object.get(), c.names, c.copyLook, 0);
        EXPECT_EQ(record.ApplyLink(), c.answer);
        EXPECT_EQ(calls(*fakes.log, CLSID_EnzymeFitControl, CEnzymeFit::DISPID_CREATEDATA), c.created);
        EXPECT_EQ(int(calls(*fakes.log, CLSID_EnzymeFitControl, CEnzymeFit::DISPID_ADDACTIVITYDATA).size()),
                  c.rows);
        EXPECT_EQ(calls(*fakes.log, CLSID_EnzymeFitControl, 42).size(), c.settingsCopied);
        EXPECT_EQ(calls(*fakes.log, CLSID_EnzymeFitControl, 43).size(), c.settingsCopied);
        // The failing cases have already shown that no data was created and no row added; the
        // object's properties are not looked at for them.
        if (!c.answer)
            continue;
        // The document table's transform (the stand-in's 0) for the set.
        EXPECT_EQ(calls(*fakes.log, CLSID_EnzymeFitControl, CEnzymeFit::DISPID_SETACTIVETABLEINFO),
                  QStringList{QStringLiteral("0 ") + fitted});
        // Twelve pairs repeat what the source was given. Member 19 is not among those and is
        // expected as 3, the number GetNameFormat() returns.
        const std::pair<DISPID, double> expected[] = {{11, 1},  {12, 2}, {8, 3},  {16, 4}, {13, 5},
                                                      {10, 6},  {9, 7},  {15, 8}, {17, 9}, {18, 10},
                                                      {14, 11}, {7, 2},  {19, 3}};
        for (const auto& [member, value] : expected)
            EXPECT_EQ(propertyOf(object.get(), member), value) << member;
    }

    // An inhibitor set loaded from a file, with its common substrate concentration.
    document.analysis[CLSID_EnzymeFitControl] = source.get();
    // The record is given the address of this set, which therefore has to outlive it. Locals are
    // destroyed in reverse order, so the record goes first.
    CInhiDataSet inhibition;
    inhibition.AddActivityData(QStringLiteral("r"), 1.0, 0.5, 0.4, 1);
    inhibition.SetCommonSubstrate(2.5);
    ComPtr<IUnknown> object = made(CLSID_EnzymeFitControl);
    fakes.log->calls.clear();
    // For type 1 the test document has no enzyme manager, so the link can succeed just because the
    // data set itself is passed in. The name is used as a label for it.
    CLinkMMOcxData loaded(document, object.get(), QStringLiteral("/x/i.enz?S|I"), &inhibition, 1);
    EXPECT_TRUE(loaded.ApplyLink());
    EXPECT_EQ(calls(*fakes.log, CLSID_EnzymeFitControl, CEnzymeFit::DISPID_SETCOMMONCONCENTRATION),
              QStringList{QStringLiteral("/x/i.enz?S|I 2.5")});
    // The source table is set here, so the 0 comes from this constructor not asking for the look,
    // not from a missing document table.
    EXPECT_EQ(calls(*fakes.log, CLSID_EnzymeFitControl, 42).size(), 0u);
}

// The method is taken from the storage of the first named set; the names after it are not searched
// when that one has no method.
TEST_F(LinkRecords, AMethodTextShowsTheMethodStoredWithTheFirstDataSet)
{
    Testing::FakeMethodTextRegistration texts;
    ComPtr<IUnknown> measured = made(CLSID_MethodTextControl);
    // The paragraphs have to be in the control before Store is called below, because Store is
    // handed this control as the source of what B keeps.
    Testing::FakeMethodText::fromUnknown(measured.get())->paragraphs = {
        {QStringLiteral("Measurement"), {{QStringLiteral("Wavelength"), QStringLiteral("500 nm")}}}};
    CKineDataBase* found = nullptr;
    ASSERT_TRUE(tmc.FindDataSet(name("B"), &found));
    // The cast is to a reference, so a data set of another class throws and fails the test instead
    // of giving a null pointer.
    ASSERT_TRUE(dynamic_cast<CTmcElementData&>(*found)
                    .GetAnalysisStorage(AnalysisKind::Method)
                    ->Store(measured.get(), TRUE, TRUE));
    const QString shown = Testing::FakeMethodText::fromUnknown(measured.get())->text();
    struct Case {
        const char* what;
        QStringList names;
        BOOL answer;
        QString text;
    };
    // B is named in all three cases, but it comes first in just one of them. The other two would
    // pass wrongly if the record looked further down the list.
    const Case cases[] = {
        {"the first set's method", {name("B"), name("A")}, TRUE, shown},
        {"a set without one", {name("A"), name("B")}, FALSE, QString()},
        {"the first set not held", {name("gone"), name("B")}, FALSE, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IUnknown> object = made(CLSID_MethodTextControl);
        CLinkMethodData record(document, object.get(), c.names, FALSE);
        EXPECT_EQ(record.ApplyLink(), c.answer);
        // On failure the text must be empty as well, so a link without a method leaves the new
        // object blank.
        EXPECT_EQ(Testing::FakeMethodText::fromUnknown(object.get())->text(), c.text);
    }
}

} // namespace LinkRecordTesting

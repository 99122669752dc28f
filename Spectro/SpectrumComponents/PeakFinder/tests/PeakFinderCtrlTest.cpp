// The peak finder control: made by class id, its table and tab strip, the marks it sends for a
// new data set, names, label types, a threshold change with its history line, removal.
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderCtrl.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevUtil/DatasetName.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderStrings.h"
#include "Spectro/SpectrumComponents/PeakFinder/TblGrid.h"
#include "Spectro/SpectrumComponents/PeakFinder/tests/PeakFinderFixture.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace PeakFinderCtrlTesting {

using namespace PeakFinder;

using PeakFinderCtrlTest = PeakFinderTesting::PeakFinderFixture;
using PeakFinderTesting::Flat;
using PeakFinderTesting::Mark;

// Creates the control the way a container does, through its registered class, and not with new.
// The registration must therefore come before CoCreateInstance and is withdrawn at the end with
// the cookie.
TEST_F(PeakFinderCtrlTest, IsMadeByItsClassIdAndShowsAnEmptyTableOverTheTabStrip)
{
    DWORD cookie = 0;
    ASSERT_EQ(TevOcx::RegisterControlClass<CPeakFinderCtrl>(CLSID_PeakFinderCtrl, &cookie), S_OK);
    ComPtr<IUnknown> object;
    ASSERT_EQ(CoCreateInstance(CLSID_PeakFinderCtrl, nullptr, CLSCTX_INPROC_SERVER, IUnknown::iid,
                               object.putVoid()),
              S_OK);
    // A plain pointer into the object, used to reach the C++ interface. It holds no reference, so
    // it is valid only as long as the object pointer is.
    auto* made = dynamic_cast<CPeakFinderCtrl*>(TevOcx::CTevOleControl::FromUnknown(object.get()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetControlClassID(), CLSID_PeakFinderCtrl);
    // Row 0 holds the headings. The fourth one stays "..." until a data set tells what its y
    // values are.
    const QStringList headings = {"No.", "P/V", "波长(nm)", "...", "描述"};
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(made->table().GetValueRowCol(0, TevGrid::ROWCOL(c)), headings[c - 1]) << c;
    // An empty table still has one blank row, so a count of 1 means no results here and not a
    // single result.
    EXPECT_EQ(made->table().GetRowCount(), 1u);
    EXPECT_EQ(made->indexStrip().GetItemCount(), 0);
    EXPECT_EQ(made->indexStrip().parentWidget(), made);

    // Through IOcxData the table fills and the tab appears.
    ComPtr<IOcxData> data;
    ASSERT_EQ(object->QueryInterface(IOcxData::iid, data.putVoid()), S_OK);
    ASSERT_EQ(data->AddData("s1", spectrum.x.data(), spectrum.y.data(), LONG(spectrum.x.size()), 2), S_OK);
    EXPECT_EQ(made->table().GetRowCount(), 3u);
    EXPECT_EQ(made->table().GetValueRowCol(0, 4), QStringLiteral("吸收值"));
    EXPECT_EQ(made->indexStrip().GetItemCount(), 1);
    // The data goes first, then both interface pointers are released, and the class is revoked
    // last, when the test no longer holds the control.
    data->RemoveAllData();
    data = nullptr;
    object = nullptr;
    CoRevokeClassObject(cookie);
}

// Peaks and valleys are sent as two separate marks, peaks first, and the table lists them in the
// same order. The numbering runs on across both, so the valley at 500 is number 3 although it lies
// between peaks 1 and 2. The keys join the kind and x with one decimal and identify the marks when
// they are removed later.
TEST_F(PeakFinderCtrlTest, ANewDataSetMarksItsPeaksThenItsValleyAndFillsTheTable)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    EXPECT_EQ(rec->order, QStringLiteral("MM"));
    ASSERT_EQ(rec->marks.size(), 2u);
    const Mark& peaks = rec->marks[0];
    EXPECT_EQ(peaks.name, QStringLiteral("s1"));
    EXPECT_EQ(peaks.count, 2);
    EXPECT_EQ(peaks.x, (QVector<double>{450.0, 550.0}));
    EXPECT_EQ(peaks.labels, (QStringList{"1", "2"}));
    EXPECT_EQ(peaks.style, 9);
    EXPECT_EQ(peaks.keys, (QStringList{"峰450.0", "峰550.0"}));
    const Mark& valleys = rec->marks[1];
    EXPECT_EQ(valleys.count, 1);
    EXPECT_EQ(valleys.x, QVector<double>{500.0});
    EXPECT_EQ(valleys.labels, QStringList{"3"});
    EXPECT_EQ(valleys.style, 8);
    EXPECT_EQ(valleys.keys, QStringList{"谷500.0"});

    EXPECT_EQ(column(1), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(3), (QStringList{"450.0", "550.0", "500.0"}));
    EXPECT_EQ(column(4), (QStringList{"0.9", "0.9", "0.1"}));
    EXPECT_EQ(ctrl->activeDataSet(), QStringLiteral("s1"));
    EXPECT_EQ(ctrl->GetNumDataSets(), 1);
}

// The peak label type concerns the peaks alone, so one unmark and one mark are expected and the
// valley is left as it is. The removal uses the same keys as before because keys are built from x,
// not from the label text. Type 9 shows number and x, type 3 number and y, type 0 an empty text.
TEST_F(PeakFinderCtrlTest, LabelTypesShapeTheMarkTexts)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    struct Case {
        LONG type;
        QStringList peakLabels;
    };
    const Case cases[] = {
        {9, {"1  450.0", "2  550.0"}},
        {0, {"", ""}},
        {3, {"1  0.9", "2  0.9"}},
    };
    for (const Case& c : cases) {
        rec->clear();
        ctrl->SetPkLabelType(c.type);
        // The old marks go, and come back with the new texts (a type of 0 with a mark style still marks).
        ASSERT_EQ(rec->order, QStringLiteral("UM")) << c.type;
        EXPECT_EQ(rec->unmarks[0].keys, (QStringList{"峰450.0", "峰550.0"}));
        EXPECT_EQ(rec->marks[0].labels, c.peakLabels) << c.type;
    }
}

// A flat line has neither peaks nor valleys. No mark with a count of 0 may be sent, and the table
// keeps its one blank row.
TEST_F(PeakFinderCtrlTest, AKindWithoutResultsSendsNothing)
{
    Flat flat;
    ASSERT_TRUE(add("flat", flat.x, flat.y));
    EXPECT_TRUE(rec->order.isEmpty());
    EXPECT_EQ(ctrl->table().GetRowCount(), 1u);
    EXPECT_EQ(cell(1, 1), QString());
}

// Names differ by case: "Store" and "store" make two data sets, while an exact repeat is refused
// and leaves the count at 2. The name format changes the tabs' tips and not their text, which
// stays the order number. Formats 15 and -1 are refused and 14 is accepted.
TEST_F(PeakFinderCtrlTest, NamesAreExactAndTheirFormatRenamesTheTabs)
{
    ComPtr<IOcxData> data;
    ASSERT_EQ(ctrl->QueryInterface(IOcxData::iid, data.putVoid()), S_OK);
    const LONG n = LONG(spectrum.x.size());
    EXPECT_EQ(data->AddData("Store|Set|C:/data/a.spc", spectrum.x.data(), spectrum.y.data(), n, 2), S_OK);
    EXPECT_EQ(data->AddData("store|Set|C:/data/a.spc", spectrum.x.data(), spectrum.y.data(), n, 2), S_OK);
    EXPECT_EQ(data->AddData("Store|Set|C:/data/a.spc", spectrum.x.data(), spectrum.y.data(), n, 2),
              E_NOTIMPL);
    EXPECT_EQ(ctrl->GetNumDataSets(), 2);
    EXPECT_EQ(ctrl->indexStrip().GetItemCount(), 2);

    EXPECT_FALSE(ctrl->SetDataSetNameFormat(15));
    EXPECT_FALSE(ctrl->SetDataSetNameFormat(-1));
    QString before, tip1, tip2, text;
    ASSERT_TRUE(ctrl->indexStrip().GetItem(1, text, before));
    ASSERT_TRUE(ctrl->SetDataSetNameFormat(14));
    ASSERT_TRUE(ctrl->indexStrip().GetItem(1, text, tip1));
    ASSERT_TRUE(ctrl->indexStrip().GetItem(2, text, tip2));
    // Holds the text of tab 2, as the last GetItem call has overwritten that of tab 1.
    EXPECT_EQ(text, QStringLiteral("2"));
    EXPECT_NE(tip1, before);
    EXPECT_EQ(tip1, TevUtil::CDatasetName("Store|Set|C:/data/a.spc").GetString(TevUtil::CDatasetName::File));
    EXPECT_EQ(tip2, TevUtil::CDatasetName("store|Set|C:/data/a.spc").GetString(TevUtil::CDatasetName::File));
    data->RemoveAllData();
}

// Each letter in the order string is one call to the host: H for history, U for unmark, M for
// mark. Two U or two M stand for the peaks and the valley. At 1.0 the old marks still go but none
// follow, so the next change has nothing to unmark and gives just "MM".
TEST_F(PeakFinderCtrlTest, AThresholdChangeRedoesTheMarksAndWritesHistory)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    rec->clear();
    // The history line comes first, then the old marks go and the new ones come.
    ctrl->SetPeakThreshold(0.01);
    EXPECT_EQ(rec->order, QStringLiteral("HUUMM"));
    ASSERT_EQ(rec->history.size(), 1u);
    EXPECT_EQ(rec->history[0].name, QStringLiteral("s1"));
    EXPECT_EQ(rec->history[0].text, QStringLiteral("峰值检测 - 改变阈值到 0.010"));
    EXPECT_EQ(rec->history[0].one, 1);

    // Above every peak's height nothing is left to mark or list.
    rec->clear();
    ctrl->SetPeakThreshold(1.0);
    EXPECT_EQ(rec->order, QStringLiteral("HUU"));
    EXPECT_EQ(ctrl->table().GetRowCount(), 1u);

    // Without history nothing is written, the search still runs.
    ctrl->SetEnableHistory(FALSE);
    rec->clear();
    ctrl->SetPeakThreshold(0.001);
    EXPECT_EQ(rec->order, QStringLiteral("MM"));
}

// A language library's history texts are filled, never used as printf formats: conversions that
// do not fit the values (or "%n") stay in the line as written.
TEST_F(PeakFinderCtrlTest, TranslatedHistoryTextsWithStrayConversionsComeOutAsWritten)
{
    // In each text only the first conversion that fits the value is filled: "%.3f" becomes 0.010
    // and the first "%d" becomes 5. The rest, including a later "%d" in the threshold text, must
    // come out unchanged.
    const OrvexaStringEntry hostile[] = {{IDS_HISTORY_THRESHOLD, "Threshold %s%s%n to %.3f %d"},
                                         {IDS_HISTORY_POINTS, "%s%n%.*f%hhn points: %d %s"}};
    const Platform::Resources::ResourceModule language(QStringLiteral("peakfinder-xx"), hostile);
    Platform::Resources::resetResourceChain();
    // The language module is added after the built-in texts and its entries win over theirs. The
    // chain is given the address of a local object, so it is reset below before that object goes
    // away.
    Platform::Resources::addToResourceChain({peakFinderBuiltInResources(), &language});
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    rec->clear();
    ctrl->SetPeakThreshold(0.01);
    ctrl->SetPointsPerPeak(5);
    Platform::Resources::resetResourceChain();
    ASSERT_EQ(rec->history.size(), 2u);
    EXPECT_EQ(rec->history[0].text, QStringLiteral("Threshold %s%s%n to 0.010 %d"));
    EXPECT_EQ(rec->history[1].text, QStringLiteral("%s%n%.*f%hhn points: 5 %s"));
}

// Two data sets with one peak mark and one valley mark each make four unmarks. Afterwards no data
// set is active, the y heading is back to "...", and a threshold change sends neither marks nor
// history.
TEST_F(PeakFinderCtrlTest, RemovingEverythingClearsTheActiveDataSetSoSettingsActOnNothing)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    ASSERT_TRUE(add("s2", spectrum.x, spectrum.y));
    rec->clear();
    ctrl->RemoveAllData();
    EXPECT_EQ(rec->order, QStringLiteral("UUUU"));
    EXPECT_EQ(ctrl->activeDataSet(), QString());
    EXPECT_EQ(ctrl->indexStrip().GetItemCount(), 0);
    EXPECT_EQ(ctrl->table().GetValueRowCol(0, 4), QStringLiteral("..."));
    rec->clear();
    ctrl->SetPeakThreshold(0.02);
    EXPECT_TRUE(rec->order.isEmpty());
}

// Asking for an unknown name creates the data set, with its own tab and the next order number.
// Without counting these, the later AddData would start again at 1 and clash with a loaded one.
TEST_F(PeakFinderCtrlTest, OrderNumbersContinuePastLoadedOnes)
{
    // A storage load makes data sets by name (orders 1 and 2); a later AddData takes 3.
    ComPtr<IUnknown> first, second;
    ASSERT_TRUE(ctrl->GetDataSetIUnk("loaded1", first.put()));
    ASSERT_TRUE(ctrl->GetDataSetIUnk("loaded2", second.put()));
    ASSERT_TRUE(add("new", spectrum.x, spectrum.y));
    QString text, tip;
    EXPECT_TRUE(ctrl->indexStrip().GetItem(3, text, tip));
    EXPECT_EQ(text, QStringLiteral("3"));
    EXPECT_EQ(ctrl->indexStrip().GetItemCount(), 3);
    // A known name gives its object and makes nothing.
    ComPtr<IUnknown> again;
    ASSERT_TRUE(ctrl->GetDataSetIUnk("loaded1", again.put()));
    // The same address shows that the existing object was returned and not a second one under the
    // same name.
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(ctrl->GetNumDataSets(), 3);
    ctrl->RemoveAllData();
}

TEST_F(PeakFinderCtrlTest, TheTabStripSelectsADataSetAsTheUserDoes)
{
    Flat flat;
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    ASSERT_TRUE(add("flat", flat.x, flat.y, 1));
    // The first data set stays active and shown.
    EXPECT_EQ(ctrl->activeDataSet(), QStringLiteral("s1"));
    rec->clear();
    // Tabs are counted from 1, so 2 is the flat data set. sendEvent delivers the notice before it
    // returns, so the results can be checked at once.
    CIndexSelectEvent notice(kIndexStripId, 2);
    QCoreApplication::sendEvent(ctrl.get(), &notice);
    EXPECT_EQ(rec->selected, QStringList{"flat"});
    EXPECT_EQ(ctrl->activeDataSet(), QStringLiteral("flat"));
    EXPECT_EQ(ctrl->table().GetValueRowCol(0, 4), QStringLiteral("T%"));
    EXPECT_EQ(ctrl->table().GetRowCount(), 1u);
    // SelectData selects without the event.
    rec->clear();
    // Selecting from code changes the table and the active data set but raises no event; the
    // container already knows, and an event could make it select again.
    ASSERT_TRUE(ctrl->SelectData("s1"));
    EXPECT_TRUE(rec->selected.isEmpty());
    EXPECT_EQ(ctrl->table().GetRowCount(), 3u);
    EXPECT_FALSE(ctrl->SelectData("none"));
    ctrl->RemoveAllData();
}

// When the active data set goes, the control moves to the tab that is now current and reports this
// with a selection event, as the container did not choose it. Removing the last one leaves no
// active name and an empty table. An unknown name is refused.
TEST_F(PeakFinderCtrlTest, RemovingTheActiveDataSetSelectsTheCurrentTab)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    ASSERT_TRUE(add("s2", spectrum.x, spectrum.y));
    EXPECT_FALSE(ctrl->RemoveData("none"));
    rec->clear();
    ASSERT_TRUE(ctrl->RemoveData("s1"));
    EXPECT_EQ(ctrl->activeDataSet(), QStringLiteral("s2"));
    EXPECT_EQ(rec->selected, QStringList{"s2"});
    ASSERT_TRUE(ctrl->RemoveData("s2"));
    EXPECT_EQ(ctrl->activeDataSet(), QString());
    EXPECT_EQ(ctrl->GetNumDataSets(), 0);
    EXPECT_EQ(ctrl->table().GetRowCount(), 1u);
}

} // namespace PeakFinderCtrlTesting

// A table's own blanks and user entry, installed in its constructor, are what the framework asks:
// the grid's keys and exclude marks, a blank row that goes, the instrument's readings and the
// acquisition mode. A table that installs none gets the framework's neutral answers.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Com/Automation.h"
#include "TestTable.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

using namespace PhotoTbl;
using namespace PhotoTblTest;
using Platform::Com::Variant;
using TevGrid::ROWCOL;

namespace TableInstalledPartsTesting {

class RecordingEntry : public TestTableEntry {
public:
    using TestTableEntry::TestTableEntry;
    BOOL OnGridKeyDown(int key, Qt::KeyboardModifiers modifiers) override
    {
        keys.push_back(key);
        return TestTableEntry::OnGridKeyDown(key, modifiers);
    }
    BOOL ToggleExclude(short row, short tablePos) override
    {
        toggles.emplace_back(row, tablePos);
        return TestTableEntry::ToggleExclude(row, tablePos);
    }
    LONG DoAddInstrumentData(const QString& column, const QString& sampleId, const QString&, const VARIANT&,
                             const VARIANT& y, const QString&, const QString&) override
    {
        readings.append(QStringLiteral("%1 %2 %3").arg(column, sampleId).arg(y.dblVal));
        return 0;
    }
    BOOL SetDataAcquireModeHelper(BOOL fromInstrument) override
    {
        EntryState().m_nDataAcquireMode = fromInstrument ? 1 : 0;
        return TRUE;
    }

    std::vector<int> keys;
    std::vector<std::pair<short, short>> toggles;
    QStringList readings;
};

class RecordingBlanks : public CTableBlanks {
public:
    using CTableBlanks::CTableBlanks;
    void ApplyBlankToFollowingRows(short row, BOOL withdraw, BOOL redraw) override
    {
        applied.emplace_back(row, withdraw, redraw);
    }
    std::vector<std::tuple<short, BOOL, BOOL>> applied;
};

// Every row holds its readings.
class AllRead : public CTableRepeatRows {
public:
    using CTableRepeatRows::CTableRepeatRows;
    BOOL HasAllWavelengthReadings(short) override { return TRUE; }
};

// A table whose rows all hold their readings, with its own parts.
class PartsTable : public TestTable {
public:
    PartsTable()
    {
        Parts().blanks = std::make_unique<RecordingBlanks>(*this);
        Parts().userEntry = std::make_unique<RecordingEntry>(*this);
        Parts().repeatRows = std::make_unique<AllRead>(*this);
    }
    RecordingEntry& Entry() { return static_cast<RecordingEntry&>(UserEntry()); }
    RecordingBlanks& OwnBlanks() { return static_cast<RecordingBlanks&>(Blanks()); }
};

template <class Table> struct Held {
    Held() : t(new Table)
    {
        t->AddRef();
        EXPECT_EQ(t->OnCreate(), 0);
    }
    ~Held() { t->Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Table* operator->() const { return t; }
    Table* t;
};

TEST(TableInstalledParts, TheGridHandsKeysAndExcludeMarksToTheInstalledEntry)
{
    TevUtil::ScopedRecordingMessages messages;
    Held<PartsTable> t;
    t->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t.t));
    for (const char* id : {"S1", "S2"})
        t->AddSample(QString::fromLatin1(id), sampleUnknown);
    CTblGrid& grid = *t->Grid();
    grid.setFocus();
    ASSERT_TRUE(grid.SetCurrentCellView(2, 3));
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(t->Entry().keys, std::vector<int>{Qt::Key_Space});
    EXPECT_EQ(t->Entry().toggles, (std::vector<std::pair<short, short>>{{2, 3}}));
    // The framework's toggle ran in the installed part and its edit reached the same part.
    EXPECT_EQ(grid.ComposeStyleRowCol(2, 3).GetControl(), kCellCheckBitmap);
    EXPECT_EQ(t->edits.last(), QStringLiteral("1"));
    t->hide();
}

TEST(TableInstalledParts, ABlankRowThatGoesIsWithdrawnByTheInstalledBlanks)
{
    TevUtil::ScopedRecordingMessages messages;
    Held<PartsTable> t;
    t->AddSample(QStringLiteral("B1"), sampleBlank);
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    ASSERT_TRUE(t->Blanks().StoreBlankSample(QStringLiteral("B1"), 1));
    QStringList names = {QStringLiteral("B1"), QStringLiteral("S1")};
    std::vector<short> deleted;
    EXPECT_TRUE(t->RowOperations().DeleteSampleRow(QStringLiteral("B1"), names, 1, deleted, FALSE));
    EXPECT_EQ(t->OwnBlanks().applied, (std::vector<std::tuple<short, BOOL, BOOL>>{{1, TRUE, TRUE}}));
    EXPECT_FALSE(t->Equations().IsBlankActive());
}

// The automation members that hand on to the user entry: the installed part's answers, or the
// framework's (no reading taken, no mode taken: 1).
TEST(TableInstalledParts, ReadingsAndTheAcquisitionModeReachTheInstalledEntry)
{
    TevUtil::ScopedRecordingMessages messages;
    const auto read = [](CPhotoTblCtrl& table) {
        return table.Automation().AddInstrumentData(QStringLiteral("A260"), QStringLiteral("S1"),
                                                    QStringLiteral("S"), Variant::fromDouble(260.0),
                                                    Variant::fromDouble(0.25), QString(), QString());
    };
    {
        Held<TestTable> framework;
        EXPECT_EQ(read(*framework.t), 1);
        EXPECT_EQ(framework->Automation().SetDataAcquireMode(FALSE), 1);
        EXPECT_EQ(framework->EntryState().m_nDataAcquireMode, 1);
    }
    Held<PartsTable> own;
    EXPECT_EQ(read(*own.t), 0);
    EXPECT_EQ(own->Entry().readings, QStringList{QStringLiteral("A260 S1 0.25")});
    EXPECT_EQ(own->Automation().SetDataAcquireMode(FALSE), 0);
    EXPECT_EQ(own->EntryState().m_nDataAcquireMode, 0);
}

} // namespace TableInstalledPartsTesting

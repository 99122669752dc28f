// Activity data dropped or pasted into the enzyme analysis control: the transfer block read record
// by record, whatever arrived reported, damaged blocks stopped where they break; and the kinetics
// main table's own copy pasted into the Michaelis-Menten table.
#include "MmCtrlTestSupport.h"

#include "Spectro/KineticsComponents/KineMainGrid/ActivityTransfer.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>
#include <optional>

namespace MmCtrlClipboardTesting {

using namespace MmCtrlTestSupport;

// A record as it stands in a block: its size field, value and name field, each as given.
struct Record {
    // Counts the whole record: 4 bytes for this field, 8 for the value, then the name field. It is
    // stored as given and never checked against nameField, so a test can make it lie.
    qint32 size;
    double value;
    QByteArray nameField;
};
// A record of name with a terminated UTF-16 field and the size it says.
Record record(const QString& name, double value)
{
    // The size of a QString is in UTF-16 code units of two bytes each, and the two zero bytes
    // appended next are the terminator. For "n1" the field is 4 + 2 = 6 bytes, so the record says
    // 12 + 6 = 18.
    QByteArray field(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
    field.append(2, '\0');
    return {qint32(12 + field.size()), value, field};
}

// Lays out a block as the count, the records back to back and one closing byte, or no closing byte
// when last is nullopt. The count is written as given, whatever number of records follows.
QByteArray block(qint32 count, const std::vector<Record>& records, std::optional<char> last)
{
    QByteArray out(reinterpret_cast<const char*>(&count), 4);
    for (const Record& r : records) {
        // The fields are appended one by one because a Record in memory may have padding between
        // size and value, which must not get into the block.
        out.append(reinterpret_cast<const char*>(&r.size), 4);
        out.append(reinterpret_cast<const char*>(&r.value), 8);
        out.append(r.nameField);
    }
    if (last)
        out.append(*last);
    return out;
}

// The caller owns the returned object; the tests put it into a unique_ptr.
QMimeData* activityData(const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(TevOcx::ClipboardMimeType(QString::fromLatin1(KineMainGrid::kActivityFormatName)), bytes);
    return data;
}

using MmCtrlClipboardTest = CtrlTest;

// Each case pastes one block into a data set of its own and compares four things: the rows added,
// the DataUpdated texts, the messages and the complete flag. The flag is separate from the
// messages: a closing byte of 1 raises IDS_ROWS_INVALID, yet the block still counts as complete.
TEST_F(MmCtrlClipboardTest, ActivityBlocksAddWhatTheyHoldAndReportIt)
{
    TevUtil::ScopedRecordingMessages messages;
    Record shortRecord = record("x", 1);
    // One byte less than the size and value fields take, so such a record cannot even hold its own
    // fixed part.
    shortRecord.size = 11;
    Record oddRecord = record("x", 1);
    // Leaves three bytes for the name, which is not a whole number of UTF-16 units.
    oddRecord.size = 12 + 3;
    Record pastEnd = record("x", 1);
    // The record really has 16 bytes. The count of 3 is still plausible for that block, so the two
    // records before this one are added; a count of 1000 in a block of 23 bytes adds nothing at
    // all.
    pastEnd.size = 400;
    // The four bytes are "a" and "b" in UTF-16 with no zero unit after them. The name has to end
    // where the record's size ends, or it would run on into the next record.
    Record unterminated{12 + 4, 3.5, QByteArray("a\0b\0", 4)};
    const struct Case {
        const char* what;
        QByteArray bytes;
        QStringList rows;       // name and v of each row added, in order
        QStringList histories;  // DataUpdated texts
        QList<UINT> messageIds; // then the messages
        bool complete;
    } cases[] = {
        {"count 0", block(0, {}, char(0)), {}, {}, {IDS_DATA_INVALID}, false},
        {"two rows, some left out",
         block(2, {record("n1", 0.25), record("n2", 0.5)}, char(1)),
         {"n1 0.25", "n2 0.5"},
         {QString::fromUtf8("加入 2 活度数据.")},
         {IDS_ROWS_INVALID},
         true},
        {"one row",
         block(1, {record("n1", 0.25)}, char(0)),
         {"n1 0.25"},
         {QString::fromUtf8("加入活度数据 n1.")},
         {},
         true},
        {"no last byte",
         block(1, {record("n1", 0.25)}, std::nullopt),
         {"n1 0.25"},
         {QString::fromUtf8("加入活度数据 n1.")},
         {},
         true},
        {"record under 12 bytes",
         block(2, {record("n1", 0.25), shortRecord}, char(0)),
         {"n1 0.25"},
         {QString::fromUtf8("加入活度数据 n1.")},
         {IDS_ROWS_INVALID},
         false},
        {"odd name field",
         block(2, {record("n1", 0.25), oddRecord}, char(0)),
         {"n1 0.25"},
         {QString::fromUtf8("加入活度数据 n1.")},
         {IDS_ROWS_INVALID},
         false},
        {"record past the block",
         block(3, {record("n1", 0.25), record("n2", 0.5), pastEnd}, std::nullopt),
         {"n1 0.25", "n2 0.5"},
         {QString::fromUtf8("加入 2 活度数据.")},
         {IDS_ROWS_INVALID},
         false},
        {"count the block cannot hold",
         block(1000, {record("n1", 0.25)}, char(0)),
         {},
         {},
         {IDS_DATA_INVALID},
         false},
        {"name without terminator",
         block(2, {unterminated, record("n2", 0.5)}, char(0)),
         {"ab 3.5", "n2 0.5"},
         {QString::fromUtf8("加入 2 活度数据.")},
         {},
         true},
    };
    int number = 0;
    for (const Case& c : cases) {
        // A new set for each case, S1 to S9, keeps the rows of earlier cases out of the
        // comparison. The paste is expected to go to the set just created.
        const QString set = QStringLiteral("S%1").arg(++number);
        ASSERT_EQ(create(MmTableIndex, set), TRUE);
        messages.clear();
        // The spy starts after the set is created, so it sees only the updates of the paste.
        QSignalSpy updated(ctrl, &CMmCtrl::DataUpdated);
        const int refits = ctrl->MmTable()->GetGridWnd()->RefitCount();
        std::unique_ptr<QMimeData> data(activityData(c.bytes));
        const ActivityPaste pasted = ctrl->PasteActivityData(data.get());
        EXPECT_EQ(pasted.complete, c.complete) << c.what;
        QStringList rows, histories;
        for (int r = 0; r < ctrl->MmTable()->GetActivityDataCount(set); ++r) {
            ActivityValues v;
            ASSERT_TRUE(ctrl->MmTable()->GetActivityRow(set, r, v));
            rows << v.name + " " + QString::number(v.velocity);
            // A record carries just a name and a velocity; the other three values are filled in as
            // 1.
            EXPECT_EQ(v.substrate, 1.0) << c.what;
            EXPECT_EQ(v.inhibitor, 1.0) << c.what;
            EXPECT_EQ(v.weight, 1) << c.what;
        }
        for (const Update& u : updates(updated)) {
            histories << u.history;
            EXPECT_EQ(u.dataset, set) << c.what;
        }
        EXPECT_EQ(rows, c.rows) << c.what;
        // A paste reports itself once, not row by row: a single row is named in the text, several
        // are given as a count.
        EXPECT_EQ(histories, c.histories) << c.what;
        EXPECT_EQ(messages.ids(), c.messageIds) << c.what;
        // The whole paste may cost one refit at most, however many rows it adds.
        EXPECT_LE(ctrl->MmTable()->GetGridWnd()->RefitCount(), refits + 1) << c.what;
    }

    // Other formats are refused without a word; a drag enters only with a data set to take it.
    std::unique_ptr<QMimeData> plain(new QMimeData);
    plain->setText(QStringLiteral("n1\t0.5"));
    messages.clear();
    EXPECT_FALSE(ctrl->OnDrop(plain.get(), Qt::CopyAction, QPoint()));
    EXPECT_TRUE(messages.messages().isEmpty());
    std::unique_ptr<QMimeData> good(activityData(block(1, {record("d1", 2)}, char(0))));
    EXPECT_EQ(ctrl->OnDragOver(good.get(), {}, QPoint()), Qt::CopyAction);
    EXPECT_EQ(ctrl->OnDragOver(plain.get(), {}, QPoint()), Qt::IgnoreAction);
    EXPECT_TRUE(ctrl->OnDrop(good.get(), Qt::CopyAction, QPoint()));
    // Data sets were created only in the Michaelis-Menten table, so the Hill table has none to
    // take the data that was accepted a moment ago.
    ctrl->SetActiveTable(HillTableIndex);
    EXPECT_EQ(ctrl->OnDragOver(good.get(), {}, QPoint()), Qt::IgnoreAction);
    EXPECT_FALSE(ctrl->OnDrop(good.get(), Qt::CopyAction, QPoint()));
}

// Three courses of the main table, one of a single point, copied there and pasted here by keys.
TEST_F(MmCtrlClipboardTest, TheMainTablesCopyPastesIntoTheMichaelisMentenTable)
{
    DWORD rowCookie = 0, setCookie = 0;
    ASSERT_EQ(
        TevGrid::RegisterGridClass<KineMainGrid::CKineticsData>(KineMainGrid::CLSID_KineticsData, &rowCookie),
        S_OK);
    ASSERT_EQ(TevGrid::RegisterGridClass<KineMainGrid::CKineticsDataset>(KineMainGrid::CLSID_KineticsDataset,
                                                                         &setCookie),
              S_OK);
    TevUtil::ScopedRecordingMessages messages;
    {
        // The inner scope destroys the main table before its row and data-set classes are revoked
        // at the end of the test.
        Testing::ControlHost<KineMainGrid::CKineticsTable> main;
        // A storage-based control has to be given its storage by InitNew or Load before it is
        // used.
        ASSERT_EQ(Testing::queryAs<IPersistStorage>(main.ref.get())->InitNew(Testing::memoryStorage().get()),
                  S_OK);
        const std::vector<double> t = {0, 1, 2, 3, 4, 5};
        const struct {
            const char* name;
            double slope;
            LONG points;
        } courses[] = {{"K1", 0.01, 6}, {"K2", 0.02, 6}, {"One", 0.03, 1}};
        for (const auto& c : courses) {
            std::vector<double> a;
            for (double ti : t)
                a.push_back(0.1 + c.slope * ti);
            // All six values are passed each time, but points says how many count: "One" uses only
            // its first, and a single point gives no slope to take an activity from.
            ASSERT_TRUE(main->AddData(QString::fromUtf8(c.name), t.data(), a.data(), c.points, TRUE, TRUE,
                                      KineMainGrid::TimeUnitSeconds, "", 340, 0, 5, 1, 1, ""));
        }
        main->SelectAll();
        // Emptied first, so that what is pasted later can only come from this copy.
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(main->CopyToClipboard());
        // Read from the source table for an exact comparison below: the activities must arrive
        // without being rounded on the way.
        const double k1 = main->row("K1")->Activity(), k2 = main->row("K2")->Activity();

        ASSERT_EQ(create(MmTableIndex, "Rates"), TRUE);
        // The window must be on screen before the grid takes the focus and the key press.
        host->window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host->window));
        QSignalSpy updated(ctrl, &CMmCtrl::DataUpdated);
        CMmGridBase* grid = ctrl->MmTable()->GetGridWnd();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(ctrl->MmTable()->GetActivityDataCount("Rates"), 2);
        const struct {
            const char* name;
            double v;
        } expected[] = {{"K1", k1}, {"K2", k2}};
        for (int r = 0; r < 2; ++r) {
            ActivityValues v;
            ASSERT_TRUE(ctrl->MmTable()->GetActivityRow("Rates", r, v));
            EXPECT_EQ(v.name, QString::fromUtf8(expected[r].name));
            EXPECT_EQ(v.velocity, expected[r].v);
            EXPECT_EQ(v.substrate, 1.0);
            EXPECT_EQ(v.inhibitor, 1.0);
            EXPECT_EQ(v.weight, 1);
        }
        // Two rows arrive in one signal, whose fourth argument is the history text. The course
        // left out shows up only as a message.
        ASSERT_EQ(updated.size(), 1);
        EXPECT_EQ(updated[0][3].toString(), QString::fromUtf8("加入 2 活度数据."));
        EXPECT_EQ(messages.ids(), QList<UINT>{IDS_ROWS_INVALID});
        Testing::saveShot(host->window.grab().toImage(), "enzymefit-pasted-activities");

        // Without the clipboard right the keys paste nothing.
        ctrl->disabled = {kClipboardUseRight};
        // The clipboard still holds the same copy, so only the missing right can keep the count at
        // 2.
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(ctrl->MmTable()->GetActivityDataCount("Rates"), 2);
    }
    CoRevokeClassObject(rowCookie);
    CoRevokeClassObject(setCookie);
}

} // namespace MmCtrlClipboardTesting

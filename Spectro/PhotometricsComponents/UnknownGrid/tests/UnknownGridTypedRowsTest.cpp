// Samples typed one after another into the shown table's empty row, as a user does (the ID,
// Return, Down, Home), then read: every sample keeps its row with the empty row after the last,
// every row takes its factor and comment, and what the table shows reaches a copy of it and its
// storage whole.
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/TableTestSupport.h"
#include "Testing/Wait.h"
#include "UnknownGridTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

using TevGrid::ROWCOL;
using UnknownGridTest::Table;

namespace UnknownGridTypedRowsTesting {

const QString kA = QStringLiteral("A");
const QString kDilution = QStringLiteral("Dilution");

struct Shown : Table {
    Shown()
    {
        addWavelength(kA);
        EXPECT_EQ(control->Automation().AddFactorColumn(kDilution, TRUE), 0);
        EXPECT_EQ(control->Automation().AddFactorData(kDilution, 1.0), 0);
        control->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(control));
        // Not reading: the host opens the rows for typing.
        control->UnknownAutomation().SetInstrumentReadingMember(FALSE);
        control->Grid()->setFocus();
    }
    ~Shown() { control->hide(); }

    int col(const QString& name) const { return control->Model().GetColumnTblPos(name); }
    QLineEdit* editor() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    bool current(ROWCOL row, ROWCOL column) const
    {
        ROWCOL r = 0, c = 0;
        return control->Grid()->GetCurrentCell(r, c) && r == row && c == column;
    }

    // The ID typed into the current cell, then Return, Down and Home.
    void typeId(const QString& id)
    {
        QTest::keyClick(control->Grid(), id.at(0).toLatin1());
        ASSERT_TRUE(Testing::waitFor([&] { return editor() != nullptr; }));
        QTest::keyClicks(editor(), id.mid(1));
        QTest::keyClick(editor(), Qt::Key_Return);
        ASSERT_TRUE(Testing::waitFor([&] { return editor() == nullptr; }));
        QTest::keyClick(control->Grid(), Qt::Key_Down);
        QTest::keyClick(control->Grid(), Qt::Key_Home);
    }
    // What the grid shows: one sample ID a row, the empty row included.
    QStringList shownIds() const
    {
        QStringList out;
        for (ROWCOL r = 1; r <= control->Grid()->GetRowCount(); ++r)
            out << cellAt(int(r), 1);
        return out;
    }
    // Samples A1 ... An typed one after another, the empty row after each.
    void typeSamples(int n)
    {
        ASSERT_TRUE(control->Grid()->SetCurrentCellView(1, 1));
        QStringList expected;
        for (int i = 1; i <= n; ++i) {
            const QString id = QStringLiteral("A%1").arg(i);
            SCOPED_TRACE(id.toStdString());
            ASSERT_NO_FATAL_FAILURE(typeId(id));
            expected << id;
            EXPECT_EQ(shownIds(), expected + QStringList{QString()});
            EXPECT_TRUE(current(ROWCOL(i + 1), 1)) << "the keys stay in the table's empty row";
        }
    }
    // The text typed into the cell by F2 or a double-click on it, then Return.
    void typeInto(int row, int column, const QString& text, bool byDoubleClick)
    {
        ASSERT_TRUE(control->Grid()->SetCurrentCellView(ROWCOL(row), ROWCOL(column)));
        if (byDoubleClick) {
            const QRect cell =
                control->Grid()->visualRect(control->Grid()->IndexOf(ROWCOL(row), ROWCOL(column)));
            QTest::mouseClick(control->Grid()->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(control->Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            QTest::keyClick(control->Grid(), Qt::Key_F2);
        }
        ASSERT_TRUE(Testing::waitFor([&] { return editor() != nullptr; })) << "no editor at row " << row;
        editor()->selectAll();
        QTest::keyClicks(editor(), text);
        QTest::keyClick(editor(), Qt::Key_Return);
        ASSERT_TRUE(Testing::waitFor([&] { return editor() == nullptr; }));
    }
};

TEST(UnknownGridTypedRows, EachTypedSampleKeepsItsRowBeforeAndAfterTheReadings)
{
    TevUtil::ScopedRecordingMessages messages;
    Shown t;
    ASSERT_NO_FATAL_FAILURE(t.typeSamples(6));
    QStringList ids;
    for (int i = 1; i <= 6; ++i)
        ids << QStringLiteral("A%1").arg(i);
    EXPECT_EQ(t->Automation().GetSampleIds(), ids);
    EXPECT_EQ(t->Automation().GetNextSampleIDToRead(), QStringLiteral("A1"));
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        t.read(kA, ids[i - 1], 0.1 * i);
        EXPECT_EQ(t.shownIds(), ids + QStringList{QString()});
        EXPECT_FALSE(t.cellAt(i, t.col(kA)).isEmpty());
        // Only the next sample to read carries the mark.
        for (int row = 1; row <= 6; ++row)
            EXPECT_EQ(t.cellAt(row, 0).contains(u'*'), row == i + 1) << "row " << row;
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(UnknownGridTypedRows, EveryRowTakesItsFactorAndCommentByF2AndByDoubleClick)
{
    TevUtil::ScopedRecordingMessages messages;
    Shown t;
    ASSERT_NO_FATAL_FAILURE(t.typeSamples(6));
    const int comments = t.col(t->Automation().GetCommentsColName());
    for (const bool doubleClick : {false, true})
        for (const int row : {1, 2, 6}) {
            SCOPED_TRACE(testing::Message() << "row " << row << (doubleClick ? " double-click" : " F2"));
            const QString id = QStringLiteral("A%1").arg(row);
            const QString note = QStringLiteral("note%1%2").arg(row).arg(doubleClick ? "d" : "");
            const QString factor = QString::number(row + (doubleClick ? 10 : 0));
            ASSERT_NO_FATAL_FAILURE(t.typeInto(row, comments, note, doubleClick));
            ASSERT_NO_FATAL_FAILURE(t.typeInto(row, t.col(kDilution), factor, doubleClick));
            EXPECT_EQ(t.cellAt(row, comments), note);
            EXPECT_EQ(t.cellAt(row, t.col(kDilution)).toDouble(), factor.toDouble());
            const Platform::Com::Variant data = t->Automation().GetData(id, kDilution);
            EXPECT_EQ(data.vt, VT_R8);
            EXPECT_EQ(data.vt == VT_R8 ? data.dblVal : 0.0, factor.toDouble());
        }
    // Row 1's comment is its own still.
    EXPECT_EQ(t.cellAt(1, comments), QStringLiteral("note1d"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A key typed on a cell that takes no input leaves the keys where they are: no search through the
// column takes them to another row.
TEST(UnknownGridTypedRows, AKeyOnALockedCellKeepsTheCurrentCell)
{
    TevUtil::ScopedRecordingMessages messages;
    Shown t;
    ASSERT_NO_FATAL_FAILURE(t.typeSamples(2));
    t.read(kA, QStringLiteral("A1"), 0.5);
    t.read(kA, QStringLiteral("A2"), 0.6);
    const int reading = t.col(kA);
    ASSERT_TRUE(t.cellAt(1, reading).startsWith(u'0'));
    ASSERT_TRUE(t->Grid()->SetCurrentCellView(2, ROWCOL(reading)));
    QTest::keyClick(t->Grid(), '0');
    EXPECT_TRUE(t.current(2, ROWCOL(reading)));
    EXPECT_EQ(t.editor(), nullptr);
}

// The copy a report makes of the table (a new control loaded from the table's storage) and a
// reopened file show every typed sample, read or not, in the table's decimals, and an equation
// column added after the readings keeps its values.
TEST(UnknownGridTypedRows, ACopyAndTheFileHoldEveryRowAndEveryColumnAsShown)
{
    TevUtil::ScopedRecordingMessages messages;
    Shown t;
    ASSERT_NO_FATAL_FAILURE(t.typeSamples(6));
    for (int i = 1; i <= 3; ++i)
        t.read(kA, QStringLiteral("A%1").arg(i), 0.0321 * i);
    ASSERT_EQ(t->Automation().SetDigitFormat(4), 0);
    ASSERT_EQ(t->Automation().AddEquationColumn(QStringLiteral("E"), TRUE, QString(), QString(), QString()),
              0);
    ASSERT_EQ(t->Automation().AddEquationsColParams(QStringLiteral("E"), 0, QStringLiteral("(A*Dilution)"),
                                                    QStringLiteral("A*Dilution"), QString(), QString(),
                                                    QString(), QString()),
              0);
    const QStringList shown = t.shownIds();
    ASSERT_EQ(shown.size(), 7);
    ASSERT_EQ(t.cell(QStringLiteral("A2"), kA), QStringLiteral("0.0642"));
    ASSERT_EQ(t.cell(QStringLiteral("A2"), QStringLiteral("E")), QStringLiteral("0.0642"));

    // The report's object: made new, then loaded with the table's state.
    std::shared_ptr<UnknownGrid::CUnknownGridCtrl> copy(
        new UnknownGrid::CUnknownGridCtrl, [](UnknownGrid::CUnknownGridCtrl* c) { c->Release(); });
    copy->AddRef();
    ComPtr<IPersistStorage> to, from;
    ASSERT_EQ(copy->QueryInterface(IPersistStorage::iid, to.putVoid()), S_OK);
    ASSERT_EQ(to->InitNew(PhotoTblTest::memoryStorage().get()), S_OK);
    ASSERT_EQ(t->QueryInterface(IPersistStorage::iid, from.putVoid()), S_OK);
    const ComPtr<IStorage> state = PhotoTblTest::memoryStorage();
    ASSERT_EQ(from->Save(state.get(), FALSE), S_OK);
    from->SaveCompleted(nullptr);
    ASSERT_EQ(to->Load(state.get()), S_OK);
    ASSERT_EQ(copy->OnCreate(), 0);

    const ComPtr<IStorage> file = PhotoTblTest::memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(file.get(), TRUE), S_OK);
    Table reopened;
    ASSERT_EQ(reopened->Storage().ReadFromStg(file.get()), S_OK);

    for (UnknownGrid::CUnknownGridCtrl* other : {copy.get(), reopened.control}) {
        SCOPED_TRACE(other == copy.get() ? "the copy" : "the reopened file");
        QStringList ids;
        for (ROWCOL r = 1; r <= other->Grid()->GetRowCount(); ++r)
            ids << other->Grid()->GetValueRowCol(r, 1);
        EXPECT_EQ(ids, shown);
        for (int row = 1; row <= 3; ++row) {
            const QString id = QStringLiteral("A%1").arg(row);
            for (const QString& column : {kA, QStringLiteral("E")}) {
                const auto at = [&](UnknownGrid::CUnknownGridCtrl& c) {
                    return c.Grid()->GetValueRowCol(ROWCOL(c.Model().GetRowPosBySampleIdName(id)),
                                                    ROWCOL(c.Model().GetColumnTblPos(column)));
                };
                EXPECT_EQ(at(*other), at(*t)) << id.toStdString() << " " << column.toStdString();
            }
            // A sample read shows its row number, not the next sample's mark.
            EXPECT_EQ(other->Grid()->GetValueRowCol(ROWCOL(row), 0), QString::number(row));
        }
    }
}

} // namespace UnknownGridTypedRowsTesting

// A wrapped grid change: run once as one undo step of the container's undo manager with the
// table's description, the rows redrawn after each of its two steps; undo and redo replay it, and
// a step that outlives its table does nothing.
#include "Spectro/PhotometricsComponents/PhotoTbl/GridTransaction.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/CommandTable.h"

#include <QAbstractItemModel>

using namespace PhotoTbl;
using namespace PhotoTblTest;
using TevGrid::CGXRange;
using TevGrid::ROWCOL;

namespace GridTransactionTesting {

// Writes a comment into rows first to last (the old one back on undo); its second step notes
// what the first row shows by then.
class CommentChange final : public CGridTransaction {
public:
    // The log is held by reference and must outlive the change, which the undo manager keeps after
    // the test has handed it over. The row range includes both ends.
    CommentChange(CTblGrid& grid, ROWCOL column, ROWCOL first, ROWCOL last, QStringList& log)
        : m_grid(grid), m_column(column), m_first(first), m_last(last), m_log(log)
    {
        // Set so that the first test can see the run clear it in favour of the table's own
        // description.
        SetDescription(QStringLiteral("own text"));
    }
    HRESULT Apply(bool undo) override
    {
        // Undo writes an empty text, which is the old one because these rows start without a
        // comment.
        for (ROWCOL r = m_first; r <= m_last; ++r)
            m_grid.SetValueRange(CGXRange(r, m_column), undo ? QString() : QStringLiteral("checked"));
        m_log.append(undo ? QStringLiteral("reverse") : QStringLiteral("apply"));
        return S_OK;
    }
    HRESULT Complete(bool undo) override
    {
        // Reads the cell back through the grid, so the log proves that the first step's value was
        // in place before the second step ran.
        m_log.append(
            QStringLiteral("second step sees '%1'%2")
                .arg(m_grid.GetValueRowCol(m_first, m_column), undo ? QStringLiteral(" (undo)") : QString()));
        return S_OK;
    }

private:
    CTblGrid& m_grid;
    ROWCOL m_column, m_first, m_last;
    QStringList& m_log;
};

struct TransactionTable {
    TransactionTable()
    {
        t.addSamples({"S1", "S2", "S3", "S4"});
        comments = ROWCOL(t->Model().GetColumnTblPos(t->Automation().GetCommentsColName()));
        // Whole-row redraws go into the log; a single cell's change does not.
        QAbstractItemModel* model = t.grid().model();
        // The handler captures this object, so it must stay where it was built. Model rows count
        // from 0 and grid rows from 1: a change of model rows 1 to 2 is logged as "rows 2-3".
        QObject::connect(model, &QAbstractItemModel::dataChanged,
                         [this, model](const QModelIndex& from, const QModelIndex& to) {
                             if (from.column() == 0 && to.column() == model->columnCount() - 1)
                                 log.append(
                                     QStringLiteral("rows %1-%2").arg(from.row() + 1).arg(to.row() + 1));
                         });
    }
    std::unique_ptr<CommentChange> change()
    {
        // Rows 2 and 3 of four, so a redraw that reached too far would show up in the log as a
        // different range.
        return std::make_unique<CommentChange>(t.grid(), comments, 2, 3, log);
    }
    QStringList comments23() const
    {
        return {t.grid().GetValueRowCol(2, comments), t.grid().GetValueRowCol(3, comments)};
    }

    // The log outlives the table, whose grid may still report while it goes.
    QStringList log;
    // Declared ahead of the table, so it is in place while the table is created and still there
    // while it is destroyed.
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    ROWCOL comments = 0;
};

TEST(GridTransaction, RunsBothStepsWithTheRowsRedrawnAndRecordsOneDescribedStep)
{
    TransactionTable x;
    ASSERT_GT(x.comments, 0u);
    x.t.grid().SetRowSelectionMode(TRUE);
    // Gives the run a selection and a row mode to clear; without them the two checks after it
    // would prove nothing.
    x.t.grid().SelectRange(CGXRange().SetRows(1));
    ASSERT_FALSE(x.t.grid().GetSelection().empty());

    auto change = x.change();
    // Ownership moves into the call below. This plain pointer stays usable because the recorded
    // undo step keeps the change alive.
    const CommentChange* held = change.get();
    x.t->Undo().RunGridTransaction(2, 3, std::move(change), IDS_UNDO_COMMENTS);

    EXPECT_EQ(x.log, (QStringList{"apply", "rows 2-3", "second step sees 'checked'", "rows 2-3"}));
    EXPECT_EQ(x.comments23(), (QStringList{"checked", "checked"}));
    EXPECT_TRUE(x.t.grid().GetSelection().empty());
    EXPECT_FALSE(x.t.grid().RowSelectionMode());
    ASSERT_EQ(x.t.manager.UndoCount(), 1u);
    EXPECT_EQ(x.t.manager.undoDescription(0).value_or(QString()), QStringLiteral("Comments changed"));
    EXPECT_TRUE(held->Description().isEmpty()) << "only the table's step describes the change";
}

TEST(GridTransaction, UndoAndRedoThroughTheUndoManagerReplayIt)
{
    TransactionTable x;
    x.t->Undo().RunGridTransaction(2, 3, x.change(), IDS_UNDO_COMMENTS);
    x.log.clear();

    x.t.undo();
    // Undo keeps the order of the first run: the first step reverses, the rows are redrawn, and
    // only then does the second step run.
    EXPECT_EQ(x.log, (QStringList{"reverse", "rows 2-3", "second step sees '' (undo)", "rows 2-3"}));
    EXPECT_EQ(x.comments23(), (QStringList{"", ""}));
    EXPECT_EQ(x.t.manager.UndoCount(), 0u);
    ASSERT_EQ(x.t.manager.RedoCount(), 1u);

    x.log.clear();
    x.t.redo();
    EXPECT_EQ(x.log, (QStringList{"apply", "rows 2-3", "second step sees 'checked'", "rows 2-3"}));
    EXPECT_EQ(x.comments23(), (QStringList{"checked", "checked"}));
    EXPECT_EQ(x.t.manager.UndoCount(), 1u);
    EXPECT_EQ(x.t.manager.RedoCount(), 0u);
}

TEST(GridTransaction, AStepHeldPastTheTableDoesNothing)
{
    TransactionTable x;
    x.t->Undo().RunGridTransaction(2, 3, x.change(), IDS_UNDO_COMMENTS);
    // This reference keeps the step alive after the table has taken it out of the undo manager.
    ComPtr<ITEVUndoRedo> held = x.t.manager.NewestUndo();
    ASSERT_TRUE(held);
    x.log.clear();
    x.t.close();
    EXPECT_EQ(x.t.manager.UndoCount(), 0u) << "the table removes its steps when it goes";
    // By now the grid the change refers to is gone, so calling its steps would reach a destroyed
    // object. The held step must notice this and still answer S_OK; the empty log shows that
    // neither step ran.
    EXPECT_EQ(held->Undo(), S_OK);
    EXPECT_EQ(held->Redo(), S_OK);
    EXPECT_TRUE(x.log.isEmpty());
    QString description;
    EXPECT_EQ(held->GetDescription(&description), S_OK);
    EXPECT_EQ(description, QStringLiteral("Comments changed"));
}

TEST(GridTransaction, WithoutAChangeNothingIsRecorded)
{
    TransactionTable x;
    // A null change is accepted and ignored: no undo step is recorded and no rows are redrawn.
    x.t->Undo().RunGridTransaction(2, 3, nullptr, IDS_UNDO_COMMENTS);
    EXPECT_EQ(x.t.manager.UndoCount(), 0u);
    EXPECT_TRUE(x.log.isEmpty());
}

} // namespace GridTransactionTesting

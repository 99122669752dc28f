// What the tables' Return-on-an-open-editor tests share: "2.5" typed into a shown table's cell and
// ended with Return, then the checks that it was stored once, with no view warning and no message.
#pragma once

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Testing/QtWarnings.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace PhotoTblTest {

// Row 1's cell in `col`; Return goes to the grid or to the editor. Check HasFatalFailure after it.
inline void checkReturnStoresOnce(PhotoTbl::CPhotoTblCtrl* control, int col, bool toGrid,
                                  const TevUtil::ScopedRecordingMessages& messages)
{
    QSignalSpy history(control, &PhotoTbl::CPhotoTblCtrl::HistoryUpdate);

    Testing::ScopedQtWarnings warnings;
    auto* grid = control->Grid();
    ASSERT_TRUE(grid->SetCurrentCellView(1, TevGrid::ROWCOL(col)));
    grid->setFocus();
    QTest::keyClick(grid, '2');
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral(".5"));
    QTest::keyClick(toGrid ? static_cast<QWidget*>(grid) : editor, Qt::Key_Return);
    ASSERT_TRUE(Testing::waitFor([&] {
        return !qobject_cast<QLineEdit*>(QApplication::focusWidget()) &&
               grid->GetValueRowCol(1, TevGrid::ROWCOL(col)) == QLatin1String("2.500");
    }));
    // What the key left queued runs before the warnings are looked at.
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(warnings.warnings().join(QLatin1Char('\n')).toStdString(), "");
    ASSERT_EQ(history.count(), 1);
    EXPECT_TRUE(history.at(0).at(0).toString().contains(QStringLiteral("2.500")))
        << history.at(0).at(0).toString().toStdString();
    EXPECT_TRUE(messages.ids().isEmpty());
}

} // namespace PhotoTblTest

/*
 * Opens the blank list dialog over a small table of blanks and checks the mode text, the column
 * headers and the rows it shows. A table of three cells goes in through m_blankArray, once as one
 * wavelength in percent and once as two wavelengths in absorbance. DoModal blocks, so the reading
 * of the list is queued on a zero timer beforehand and runs inside the modal loop. It copies the
 * texts into locals, saves a screenshot and presses Return; the comparisons follow once DoModal is
 * back.
 */
#include "Spectro/Kinetics/Measurement/BlankDataListDlg.h"
#include "Spectro/Kinetics/Measurement/tests/MeasureTestSupport.h"

#include "Common/TevUtil/DataExchange.h"

#include <QApplication>
#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>

namespace KineMeasureTests {
namespace {

CBlankCellArray table(int wavelengthMode, int photometricMode)
{
    CBlankCellArray t;
    t.m_nWavelengthMode = wavelengthMode;
    t.m_nPhotometricMode = photometricMode;
    t.m_dWavelength1 = 340.0;
    t.m_dWavelength2 = 405.5;
    CBlankCell measured;
    measured.m_nCell = 0;
    measured.SetValue1(0.987);
    measured.SetValue2(0.5);
    // Two edge cases beside the full cell: no value set, and just the first one set. m_nCell is
    // 0-based while the list counts from 1, so m_nCell 2 is shown as 3.
    CBlankCell notMeasured;
    notMeasured.m_nCell = 1;
    CBlankCell firstOnly;
    firstOnly.m_nCell = 2;
    firstOnly.SetValue1(0.25);
    t.Add(measured);
    t.Add(notMeasured);
    t.Add(firstOnly);
    return t;
}

TEST_F(MeasureTest, TheBlankListShowsMeasuredCellsInTheModesUnits)
{
    struct Case {
        const char* name;
        int wavelengthMode, photometricMode;
        QString mode;
        QStringList headers;
        std::vector<QStringList> rows;
    };
    const QString wl1 = QStringLiteral("Wavelength 340.0"), wl2 = QStringLiteral("Wavelength 405.5");
    // The same stored 0.987 shows as 98.7000 in mode 1 and as 0.9870 in mode 2. With one
    // wavelength the unmeasured cell gets no row at all; with two it keeps its place as a row of
    // empty texts.
    const Case cases[] = {
        {"one wavelength, T%",
         0,
         1,
         QStringLiteral("Transmittance"),
         {QStringLiteral("Sample Cell"), wl1},
         {{QStringLiteral("1"), QStringLiteral("98.7000")},
          {QStringLiteral("3"), QStringLiteral("25.0000")}}},
        {"two wavelengths, Abs",
         1,
         2,
         QStringLiteral("Absorbance"),
         {QStringLiteral("Sample Cell"), wl1, wl2},
         {{QStringLiteral("1"), QStringLiteral("0.9870"), QStringLiteral("0.5000")},
          {QString(), QString(), QString()},
          {QStringLiteral("3"), QStringLiteral("0.2500"), QString()}}},
    };
    for (const Case& c : cases) {
        QStringList headers;
        std::vector<QStringList> rows;
        QString mode;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CBlankDataListDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            QTreeWidget* list = dialog->list();
            for (int col = 0; col < list->columnCount(); ++col)
                headers << list->headerItem()->text(col);
            for (int r = 0; r < list->topLevelItemCount(); ++r) {
                QStringList row;
                for (int col = 0; col < list->columnCount(); ++col)
                    row << list->topLevelItem(r)->text(col);
                rows.push_back(row);
            }
            mode = TevUtil::GetControlText(TevUtil::FindControl(dialog, CBlankDataListDlg::IDC_MODE_TEXT));
            KineMethodTests::saveShot(dialog,
                                      c.wavelengthMode ? "cell-blank-list-two" : "cell-blank-list-one");
            // Return ends the modal loop with IDOK; without it DoModal would not come back.
            QTest::keyClick(list, Qt::Key_Return);
        });
        CBlankDataListDlg dialog;
        dialog.m_blankArray.Assign(table(c.wavelengthMode, c.photometricMode));
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.name;
        EXPECT_EQ(mode, c.mode) << c.name;
        EXPECT_EQ(headers, c.headers) << c.name;
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

} // namespace
} // namespace KineMeasureTests

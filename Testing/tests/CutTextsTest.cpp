// The layout check of the window tests: it finds a text a control cuts and nothing else.
#include "Testing/CutTexts.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds one small dialog per table row, shows it and passes it to Testing::cutTexts, whose list
// must be empty exactly in the rows marked as not cut. Rows with cut texts stand beside close
// neighbours that fit, so both a missed text and a false report fail. Most limits come from font
// metrics instead of fixed pixels, so that a row keeps its meaning with another font.
TEST(CutTexts, FindsTheControlsThatCutTheirTextAndOnlyThose)
{
    struct Case {
        const char* what;
        std::function<void(QDialog&)> build;
        bool cut;
    };
    const QString longText = QStringLiteral("Intervals marked with an asterisk need interpolated data.");
    const int longWidth = QFontMetrics(QApplication::font()).horizontalAdvance(longText);
    const Case cases[] = {
        {"a label narrower than its text",
         [&](QDialog& d) { (new QLabel(longText, &d))->setGeometry(0, 0, longWidth / 2, 20); }, true},
        {"a label as wide as its text",
         [&](QDialog& d) { (new QLabel(longText, &d))->setGeometry(0, 0, longWidth + 4, 20); }, false},
        {"two lines, as wide as the wider one",
         [](QDialog& d) {
             const QFontMetrics metrics(d.font());
             // A text with a line break needs only the width of its widest line; the two lines
             // measured as one would ask for far too much.
             const int wider = std::max(metrics.horizontalAdvance(QStringLiteral("Intervals marked")),
                                        metrics.horizontalAdvance(QStringLiteral("with an asterisk")));
             (new QLabel(QStringLiteral("Intervals marked\nwith an asterisk"), &d))
                 ->setGeometry(0, 0, wider + 4, 40);
         },
         false},
        {"a short button below the style's preferred width",
         [](QDialog& d) { (new QPushButton(QStringLiteral("&Delete"), &d))->setGeometry(0, 0, 75, 24); },
         false},
        {"a button narrower than its text",
         [&](QDialog& d) { (new QPushButton(longText, &d))->setGeometry(0, 0, longWidth / 2, 24); }, true},
        {"a control its parent cuts off",
         [](QDialog& d) { (new QPushButton(QStringLiteral("OK"), &d))->setGeometry(360, 0, 80, 24); }, true},
        {"a column narrower than its header",
         [&](QDialog& d) {
             // The dialog owns the model and the view, so both go when the row ends.
             auto* model = new QStandardItemModel(1, 2, &d);
             model->setHorizontalHeaderLabels({longText, QStringLiteral("Size")});
             auto* view = new QTreeView(&d);
             view->setModel(model);
             // At 390 the view stays inside the 400 wide dialog, so the header is the only thing
             // cut.
             view->setGeometry(0, 0, 390, 100);
             // The section exists only once the model is set, so the resize comes last.
             view->header()->resizeSection(0, longWidth / 2);
         },
         true},
    };
    for (const Case& c : cases) {
        QDialog dialog;
        // The width matters to the OK button: it starts at 360 and is 80 wide, so it ends at 440,
        // 40 past the edge.
        dialog.resize(400, 120);
        c.build(dialog);
        // Children made before show() appear with the dialog; ones added afterwards would stay
        // hidden.
        dialog.show();
        EXPECT_EQ(!Testing::cutTexts(&dialog).isEmpty(), c.cut)
            << c.what << ": " << Testing::cutTexts(&dialog).join(u'\n').toStdString();
    }
}

} // namespace

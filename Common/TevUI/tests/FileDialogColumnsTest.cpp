#include "Common/TevUI/FileDialogColumns.h"
#include "Testing/CutTexts.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// A file dialog that the application shows in its detail view: every column holds its texts
// whole, and a file is of the type its filter names.
TEST(FileDialogColumns, EveryColumnIsWholeAndTheFilterNamesTheType)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Expect {
        const char* file;
        QString type; // empty: whatever the system calls it, but none of the filters' names
    };
    const Expect files[] = {
        {"first bench spectrum.spc", QStringLiteral("Spectrum File")},
        {"NOTES.TXT", QStringLiteral("Text")},
        {"readings.xyz", QString()},
    };
    for (const Expect& e : files) {
        QFile f(dir.filePath(QString::fromUtf8(e.file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(123456, 'x'));
    }
    TevUI::FitEveryFileDialog(*qApp);
    QFileDialog dialog(nullptr, QStringLiteral("Open"), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setNameFilters({QStringLiteral("Spectrum File (*.spc)"), QStringLiteral("Text (*.txt *.asc)"),
                           QStringLiteral("All Files (*.*)")});
    dialog.selectNameFilter(QStringLiteral("All Files (*.*)"));
    dialog.resize(620, 400);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(view);
    auto typeOf = [&](const char* file) {
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            const QModelIndex name = view->model()->index(row, 0, view->rootIndex());
            if (name.data().toString() == QString::fromUtf8(file))
                return view->model()->index(row, 2, view->rootIndex()).data().toString();
        }
        return QString();
    };
    ASSERT_TRUE(Testing::waitFor([&] {
        for (const Expect& e : files)
            if (typeOf(e.file).isEmpty())
                return false;
        return true;
    })) << view->model()->rowCount(view->rootIndex());
    for (const Expect& e : files) {
        if (e.type.isEmpty()) {
            EXPECT_NE(typeOf(e.file), QStringLiteral("Spectrum File"));
            EXPECT_NE(typeOf(e.file), QStringLiteral("Text"));
        } else {
            EXPECT_EQ(typeOf(e.file), e.type) << e.file;
        }
    }
    // The widths follow the texts once the view has laid them out; only a name may be elided, and
    // the columns end inside the view.
    QStringList cut;
    ASSERT_TRUE(Testing::waitFor([&] {
        cut = Testing::cutTexts(&dialog).filter(QStringLiteral("treeView"));
        cut.removeIf([](const QString& c) { return c.contains(QStringLiteral(" column 0 ")); });
        return cut.isEmpty();
    })) << cut.join(u'\n').toStdString();
    EXPECT_LE(view->header()->length(), view->viewport()->width());
    if (const QString shots = qEnvironmentVariable("ORVEXA_SCREENSHOTS"); !shots.isEmpty())
        dialog.grab().save(shots + QStringLiteral("/file-dialog-columns.png"));
}

} // namespace

#include "Common/TevUI/FileDialogColumns.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPointer>
#include <QRegularExpression>
#include <QTreeView>

#include <utility>

namespace TevUI {

namespace {

// Names a file's type by the first of the dialog's filters whose pattern it matches; the rest of
// the dialog's model passes through.
class FilterTypeNames : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    void setFilters(const QStringList& filters)
    {
        static const QRegularExpression parts(QStringLiteral("^(.*)\\(([^()]*)\\)\\s*$"));
        std::vector<std::pair<QString, QStringList>> named;
        for (const QString& filter : filters) {
            const QRegularExpressionMatch match = parts.match(filter);
            if (!match.hasMatch())
                continue;
            const QString description = match.captured(1).trimmed();
            const QStringList patterns = match.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // "All Files (*.*)" and the like name nothing.
            if (!description.isEmpty() && !patterns.contains(QStringLiteral("*")) &&
                !patterns.contains(QStringLiteral("*.*")))
                named.emplace_back(description, patterns);
        }
        if (named == m_named)
            return;
        m_named = std::move(named);
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, kTypeColumn), index(rowCount() - 1, kTypeColumn), {Qt::DisplayRole});
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == kTypeColumn) {
            const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
            const QModelIndex source = mapToSource(index).siblingAtColumn(0); // names live in column 0
            if (files && !files->isDir(source)) {
                const QString name = files->fileName(source);
                for (const auto& [description, patterns] : m_named)
                    for (const QString& pattern : patterns)
                        if (QDir::match(pattern, name))
                            return description;
            }
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int kTypeColumn = 2; // the file system model's "Type"
    std::vector<std::pair<QString, QStringList>> m_named;
};

class EveryFileDialog : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched))
                FitFileDialogColumns(*dialog);
        return false;
    }
};

} // namespace

void FitFileDialogColumns(QFileDialog& dialog)
{
    // Only Qt's own dialog has a model and views; a system dialog lays itself out.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->header())
        return;
    auto* names = dynamic_cast<FilterTypeNames*>(dialog.proxyModel());
    if (!names && !dialog.proxyModel()) {
        names = new FilterTypeNames(&dialog);
        dialog.setProxyModel(names);
    }
    if (names)
        names->setFilters(dialog.nameFilters());
    // Size, type and date as wide as their texts; the name takes the rest of the view (a name too
    // long for it is elided, as in any file dialog), so that no column runs past the view's edge.
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

void FitEveryFileDialog(QApplication& app)
{
    static QPointer<EveryFileDialog> filter;
    if (filter)
        return;
    filter = new EveryFileDialog(&app);
    app.installEventFilter(filter);
}

} // namespace TevUI

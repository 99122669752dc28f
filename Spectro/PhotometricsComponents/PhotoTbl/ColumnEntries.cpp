/*
 * Lists a table's columns with a shown or hidden status and carries the user's choices back to the
 * table. Filling reads the model, while showing and hiding go through the table's placement, and
 * an entry's status changes only after the placement reports success, so the list does not run
 * ahead of the table. The caller supplies the status and button texts as functions, which keeps
 * the wording out of this code.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnEntries.h"

#include "Common/TevUtil/DataExchange.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EntriesListCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace PhotoTbl {

void FillColumnEntries(CEntriesListCtrl& list, const CPhotoTblCtrl& table, const EntryStatusText& status)
{
    // The sample-ID column names the rows: it is never listed, nor is a deleted column.
    std::vector<const CColumnNode*> listed;
    for (int i = 0; i < table.Model().GetColumnListCount(); ++i) {
        const CColumnNode* column = table.Model().GetColumnAt(i);
        if (column && column->m_nColumnType != colSampleId && !column->m_bDeleted && !column->IsPurged())
            listed.push_back(column);
    }
    QStringList names;
    for (const CColumnNode* column : listed)
        names.append(column->m_strName);
    list.SetEntries(names);
    // Entry numbers are positions in the list just set, so both loops must walk the same vector.
    for (int i = 0; i < int(listed.size()); ++i)
        list.SetEntryStatus(i, status(listed[size_t(i)]->m_bShown == 1));
}

void ShowAllColumnEntries(CEntriesListCtrl& list, CPhotoTblCtrl& table, const EntryStatusText& status)
{
    for (int i = 0; i < table.Model().GetColumnListCount(); ++i) {
        const CColumnNode* column = table.Model().GetColumnAt(i);
        if (!column || column->m_bDeleted || column->IsPurged())
            continue;
        const QString name = column->m_strName;
        if (table.Placement().ShowColumnByName(name))
            list.SetEntryStatus(list.EntryOf(name), status(true));
    }
    list.ClearSelection();
}

void ToggleColumnEntry(CEntriesListCtrl& list, CPhotoTblCtrl& table, const QString& column, int entry,
                       const EntryStatusText& status)
{
    // The model's current flag decides the direction, not the status text in the list.
    if (table.Model().GetColumnShownFlag(column)) {
        if (table.Placement().HideColumnByName(column))
            list.SetEntryStatus(entry, status(false));
    } else if (table.Placement().ShowColumnByName(column)) {
        list.SetEntryStatus(entry, status(true));
    }
    list.ClearSelection();
}

QVBoxLayout* MakeColumnButtons(QWidget& owner, const std::function<QString(UINT)>& text,
                               const ColumnButtonActions& actions,
                               const std::function<void(QPushButton&, int id)>& decorate)
{
    // The action members refer to the caller's functions only during this call; connect stores its
    // own copy, so the caller's struct may go away afterwards.
    const struct {
        int id;
        UINT text;
        const std::function<void()>& action;
    } buttons[] = {
        {1226, IDS_BUTTON_HIDE, actions.hide},
        {1227, IDS_BUTTON_SHOW, actions.show},
        {1228, IDS_BUTTON_SHOW_ALL, actions.showAll},
    };
    auto* column = new QVBoxLayout;
    for (const auto& b : buttons) {
        // The owner is the parent of the buttons and the context of their connections, so both end
        // with it. The returned layout has no parent, and the caller must place it.
        auto* button = new QPushButton(text(b.text), &owner);
        TevUtil::SetControlId(button, b.id);
        // An empty function tests false, which makes the default argument mean no decoration.
        if (decorate)
            decorate(*button, b.id);
        button->setAutoDefault(false);
        column->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, &owner, b.action);
    }
    column->addStretch();
    return column;
}

} // namespace PhotoTbl

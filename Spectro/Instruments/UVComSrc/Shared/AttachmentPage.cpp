/*
 * Lays out a list of accessories above an area that holds one exchangeable panel. A row change
 * calls the derived page's selectionChanged(), which can read chosenRow() and swap the panel
 * through setPanel(). On leaving, OnKillActive() has the panel check its fields before the base
 * page gets its turn.
 */
#include "Spectro/Instruments/UVComSrc/Shared/AttachmentPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Spectro/Instruments/UVComSrc/Shared/AccessoryPanels.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace UVCom {

namespace {

constexpr UINT HelpId = 17010;
constexpr int LongestList = 8;

} // namespace

CAttachmentPageBase::CAttachmentPageBase() : CMethodPage(IDD)
{
    setWindowTitle(QStringLiteral("Attachments"));
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("&Attachments :"), this);
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_label->setBuddy(m_list);
    m_place = new QWidget(this);
    new QVBoxLayout(m_place);
    m_place->layout()->setContentsMargins(0, 0, 0, 0);
    TevUtil::SetControlId(m_label, IDC_LABEL);
    TevUtil::SetControlId(m_list, IDC_LIST);
    TevUtil::SetControlId(m_place, IDC_PANEL);
    layout->addWidget(m_label);
    layout->addWidget(m_list);
    layout->addWidget(m_place);
    layout->addStretch(1);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { selectionChanged(); });
}

CAttachmentPageBase::~CAttachmentPageBase() = default;

int CAttachmentPageBase::chosenRow() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item && item->isSelected() ? m_list->row(item) : -1;
}

CAccessoryPanel* CAttachmentPageBase::accessoryPanel() const
{
    // Null both without a panel and for a panel of another type, so such pages skip the check on
    // leaving.
    return qobject_cast<CAccessoryPanel*>(m_panel.get());
}

void CAttachmentPageBase::setPanel(std::unique_ptr<QWidget> panel)
{
    // The assignment deletes the old panel, which also takes it out of the layout. The page's own
    // panel goes the same way, before the base destructor deletes child widgets.
    m_panel = std::move(panel);
    if (!m_panel)
        return;
    m_panel->setParent(m_place);
    m_place->layout()->addWidget(m_panel.get());
    m_panel->show();
}

void CAttachmentPageBase::finishOpening()
{
    // sizeHintForRow gives -1 for an empty list, hence the 0. Rows of 20 pixels and a frame of 1
    // make 162.
    m_list->setFixedHeight(std::max(m_list->sizeHintForRow(0), 0) * LongestList + 2 * m_list->frameWidth());
    m_label->setEnabled(editable());
    m_list->setEnabled(editable());
    for (int id : {int(IDC_LABEL), int(IDC_LIST), int(IDC_PANEL)})
        SetDlgItemHelpID(this, UINT(id), HelpId);
}

BOOL CAttachmentPageBase::OnKillActive()
{
    if (CAccessoryPanel* shown = accessoryPanel(); shown && !shown->UpdateData(true))
        return FALSE;
    return CMethodPage::OnKillActive();
}

} // namespace UVCom

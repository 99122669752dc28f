/*
 * Lets the user pick one item from a data tree and hands its packed name to the caller. The
 * constructor builds the tree and buttons and connects the control's signals; OnInitDialog then
 * sets the tree's properties before giving it the records. From there onItem switches OK on or off
 * with each reported item, and OnOK reads the selection into the member that belongs to the mode.
 * The placement functions work without a dialog and store a rectangle as four integers.
 */
#include "Spectro/ModuleFramework/DataNavDlg.h"

#include "Common/TevUtil/DataExchange.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/ModuleFramework/DataNavWrapper.h"
#include "Spectro/ModuleFramework/DialogButtons.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace Spectrum {

bool LoadDialogPlacement(const DialogPlacementKey& key, QRect& placement)
{
    const CTEVModuleRegKey moduleKey(key.module);
    int sides[4] = {};
    // One missing value is enough to give up, and placement is then left as the caller set it.
    for (int i = 0; i < 4; ++i)
        if (!moduleKey.GetRegistryInt(key.section, QString::fromLatin1(key.sides[i]), sides[i], 0))
            return false;
    const auto [left, top, right, bottom] = sides;
    if (right - left <= 0 || bottom - top < 1)
        return false;
    placement = QRect(left, top, right - left, bottom - top);
    return true;
}

bool SaveDialogPlacement(const DialogPlacementKey& key, const QRect& placement)
{
    const CTEVModuleRegKey moduleKey(key.module);
    // Right and bottom are computed because QRect::right() is left + width - 1. A rectangle at
    // left 10 with width 300 is stored as 10 and 310, and loading gets 310 - 10 = 300 back.
    const int sides[4] = {placement.left(), placement.top(), placement.left() + placement.width(),
                          placement.top() + placement.height()};
    bool written = true;
    // The write stands to the left of &&, so a failed value does not keep the remaining ones from
    // being written.
    for (int i = 0; i < 4; ++i)
        written =
            moduleKey.SetRegistryInt(key.section, QString::fromLatin1(key.sides[i]), sides[i]) && written;
    return written;
}

CDataNavDlgBase::CDataNavDlgBase(UINT templateId, int treeId, int mode, DialogPlacementKey placement,
                                 DataNavSource source, QWidget* parent)
    : CSizeableDlg(templateId, parent), m_nMode(mode), m_placement(std::move(placement)),
      m_source(std::move(source))
{
    auto* layout = new QVBoxLayout(this);
    m_dataNav = new CDataNav(this);
    // Create sets the control id only when it succeeds, so the wrapper gets its id here when the
    // control cannot be made.
    if (!m_dataNav->Create(QString(), kStyleVisible, QRect(0, 0, 320, 360), this, treeId))
        TevUtil::SetControlId(m_dataNav, treeId);
    m_dataNav->setMinimumSize(320, 300);
    // The tree takes what the dialog grows by; the buttons stay at the lower right.
    layout->addWidget(m_dataNav, 1);
    m_ok = addOkCancelButtons(
               this, layout, [this] { OnOK(); }, [this] { OnCancel(); })
               ->button(QDialogButtonBox::Ok);
    if (QWidget* control = m_dataNav->GetControlWindow()) {
        // The control is known only as a QWidget, so its signals are looked up by their text
        // signature at run time.
        connect(control, SIGNAL(ItemSelectedEx(QString)), this, SLOT(onItem(QString)));
        connect(control, SIGNAL(ItemDblClickEx(QString)), this, SLOT(onItem(QString)));
    }
}

CDataNavDlgBase::~CDataNavDlgBase() = default;

bool CDataNavDlgBase::IsChoiceOfMode(int mode, const QString& packed)
{
    // The kind follows from the separators alone: "a.spc?S1" has a '?' but no '|', so only
    // ChooseStorage accepts it.
    const bool storage = packed.contains(u'?');
    const bool dataSet = packed.contains(u'|');
    switch (mode) {
    case ChooseFile:
        return !storage && !dataSet;
    case ChooseStorage:
        return storage && !dataSet;
    case ChooseDataSet:
        return storage && dataSet;
    default:
        return false;
    }
}

BOOL CDataNavDlgBase::OnInitDialog()
{
    CSizeableDlg::OnInitDialog();
    // Without a control the tree is not set up, and OK stays disabled because no item signal was
    // connected.
    if (m_dataNav->GetControlUnknown()) {
        // The tree names its items by packed names and keeps the selection visible while OK
        // has the focus.
        m_dataNav->SetNotifyUsingCanonicalName(TRUE);
        // Both callbacks may be unset, and calling an empty std::function throws, so each is
        // tested before it is used.
        m_dataNav->SetShortFilenames(m_source.shortFilenames && m_source.shortFilenames());
        m_dataNav->SetShowSelAlways(TRUE);
        IUnknown* records = nullptr;
        if (m_source.enumerator && SUCCEEDED(m_source.enumerator(&records)) && records)
            m_dataNav->SetData(records);
        // The enumerator's reference belongs to this function and is released whether or not the
        // records were handed to the tree, even after a failure code.
        if (records)
            records->Release();
    }
    m_ok->setEnabled(false);
    m_dataNav->setFocus(Qt::OtherFocusReason);
    return FALSE; // the focus is set
}

void CDataNavDlgBase::onItem(const QString& packed)
{
    m_ok->setEnabled(IsChoiceOfMode(m_nMode, packed));
}

void CDataNavDlgBase::OnOK()
{
    // The selection is read afresh from the tree, not remembered from onItem; without a control it
    // stays empty. Only the member of the current mode is written, the other two keep their
    // values.
    QString selection;
    if (m_dataNav->GetControlUnknown())
        m_dataNav->GetSelectionEx(&selection);
    switch (m_nMode) {
    case ChooseFile:
        m_strFile = selection;
        break;
    case ChooseStorage:
        m_strStorage = selection;
        break;
    case ChooseDataSet:
        m_strDataSet = selection;
        break;
    default:
        break;
    }
    EndDialog(IDOK);
}

bool CDataNavDlgBase::LoadFromRegistry(QRect& placement) const
{
    return LoadDialogPlacement(m_placement, placement);
}

bool CDataNavDlgBase::SaveToRegistry(const QRect& placement) const
{
    return SaveDialogPlacement(m_placement, placement);
}

} // namespace Spectrum

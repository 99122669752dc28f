#include "Spectro/Spectrum/Document/DataNavDlg.h"

#include "Common/TevUtil/DataExchange.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Spectrum/Controls/PaneWrappers.h"
#include "Spectro/Spectrum/Document/DocumentHelpers.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace Spectrum {

namespace {

const QString kDataNavKey = QStringLiteral("SaveAsDataNav");

} // namespace

CDataNavDlg::CDataNavDlg(CSpectrumDoc* document, int mode, QWidget* parent)
    : CSizeableDlg(IDD, parent), m_nMode(mode), m_pDocument(document)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(spectrumString(IDS_DATA_NAV_TITLE));
    auto* layout = new QVBoxLayout(this);
    m_dataNav = new CDataNav(this);
    if (!m_dataNav->Create(QString(), kStyleVisible, QRect(0, 0, 320, 360), this, IDC_DATA_TREE))
        TevUtil::SetControlId(m_dataNav, IDC_DATA_TREE);
    m_dataNav->setMinimumSize(320, 300);
    // The tree takes what the dialog grows by; the buttons stay at the lower right.
    layout->addWidget(m_dataNav, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    TevUtil::SetControlId(m_ok, IDOK);
    TevUtil::SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    layout->addWidget(buttons);
    if (QWidget* control = m_dataNav->GetControlWindow()) {
        connect(control, SIGNAL(ItemSelectedEx(QString)), this, SLOT(onItem(QString)));
        connect(control, SIGNAL(ItemDblClickEx(QString)), this, SLOT(onItem(QString)));
    }
}

CDataNavDlg::~CDataNavDlg() = default;

bool CDataNavDlg::IsChoiceOfMode(int mode, const QString& packed)
{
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

BOOL CDataNavDlg::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CSizeableDlg::OnInitDialog();
    if (m_dataNav->GetControlUnknown()) {
        // The tree names its items by packed names, shows full file names and keeps the
        // selection visible while OK has the focus.
        m_dataNav->SetNotifyUsingCanonicalName(TRUE);
        CKuiCB* memory = m_pDocument ? &m_pDocument->GetMemoryManager() : nullptr;
        m_dataNav->SetShortFilenames(memory ? memory->Reserved() : FALSE);
        m_dataNav->SetShowSelAlways(TRUE);
        ComPtr<ITevEnumDatasets> records;
        if (memory && memory->CreateDataSetEnumerator(records.put()) == S_OK && records)
            m_dataNav->SetData(records.get());
    }
    m_ok->setEnabled(false);
    m_dataNav->setFocus(Qt::OtherFocusReason);
    return FALSE; // the focus is set
}

void CDataNavDlg::onItem(const QString& packed)
{
    m_ok->setEnabled(IsChoiceOfMode(m_nMode, packed));
}

void CDataNavDlg::OnOK()
{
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

bool CDataNavDlg::LoadFromRegistry(QRect& placement) const
{
    const CTEVModuleRegKey key(CLSID_SpectrumModule);
    int sides[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!key.GetRegistryInt(kDataNavKey, QString::fromLatin1(kPlacementSides[i]), sides[i], 0))
            return false;
    const auto [left, top, right, bottom] = sides;
    // A rectangle without width or height was never a placement of this dialog.
    if (right - left <= 0 || bottom - top < 1)
        return false;
    placement = QRect(left, top, right - left, bottom - top);
    return true;
}

bool CDataNavDlg::SaveToRegistry(const QRect& placement) const
{
    const CTEVModuleRegKey key(CLSID_SpectrumModule);
    const int sides[4] = {placement.left(), placement.top(), placement.left() + placement.width(),
                          placement.top() + placement.height()};
    bool written = true;
    for (int i = 0; i < 4; ++i)
        written =
            key.SetRegistryInt(kDataNavKey, QString::fromLatin1(kPlacementSides[i]), sides[i]) && written;
    return written;
}

} // namespace Spectrum

/*
 * Builds the settings page, loads its values from the module's registry key and stores them on OK.
 * OnInitDialog reads the values and keeps a copy of the decimal places and the name format;
 * DoDataExchange moves values between controls and members; OnOK compares the members with the
 * copies and applies what differs. A document is optional: without one the settings are still
 * written, but no panes are updated and no undo task is recorded.
 */
#include "Spectro/Spectrum/Window/MiscSettings.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/SpinButton.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/Validation.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVUndoManager.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"
#include "Spectro/Spectrum/Window/ModuleHelpers.h"
#include "Spectro/Spectrum/Window/WindowShared.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Spectrum {

namespace {

// The control id ties the box to the code that addresses controls by id, such as the data exchange
// and the help topics.
QCheckBox* checkBox(QWidget* page, UINT textId, int id)
{
    auto* box = new QCheckBox(spectrumString(textId), page);
    TevUtil::SetControlId(box, id);
    return box;
}

QLabel* label(QWidget* page, UINT textId, int id, QWidget* buddy)
{
    auto* text = new QLabel(spectrumString(textId), page);
    TevUtil::SetControlId(text, id);
    text->setBuddy(buddy);
    return text;
}

} // namespace

CMiscSettings::CMiscSettings() : CMiscSettingsBase(IDD)
{
    // Selects the module's resources for the strings loaded while the page is built, so it must
    // come before the first of them.
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(spectrumString(IDS_MISC_CAPTION));
    setObjectName(QStringLiteral("MiscSettingsPage"));
    auto* layout = new QVBoxLayout(this);

    auto* general = new QGroupBox(spectrumString(IDS_MISC_GENERAL), this);
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(checkBox(general, IDS_MISC_NOTIFY_CONVERTING, IDC_NOTIFY_CONVERTING));
    generalLayout->addWidget(checkBox(general, IDS_MISC_NOTIFY_OVERWRITING, IDC_NOTIFY_OVERWRITING));
    generalLayout->addWidget(checkBox(general, IDS_MISC_NOTIFY_DELETE, IDC_NOTIFY_DELETE));
    layout->addWidget(general);

    auto* decimals = new QGroupBox(spectrumString(IDS_MISC_DECIMALS), this);
    auto* grid = new QGridLayout(decimals);
    m_editX = new QLineEdit(decimals);
    TevUtil::SetControlId(m_editX, IDC_X_DECIMALS);
    m_editY = new QLineEdit(decimals);
    TevUtil::SetControlId(m_editY, IDC_Y_DECIMALS);
    int row = 0;
    for (const auto& [edit, textId, labelId, upDownId] :
         {std::tuple{m_editX, IDS_MISC_X_DECIMALS, int(IDC_X_LABEL), int(IDC_X_UPDOWN)},
          std::tuple{m_editY, IDS_MISC_Y_DECIMALS, int(IDC_Y_LABEL), int(IDC_Y_UPDOWN)}}) {
        // Wide enough for four digits plus 12 pixels, though a valid entry has one digit.
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        grid->addWidget(label(decimals, textId, labelId, edit), row, 0);
        grid->addWidget(edit, row, 1);
        auto* spin = new CSpinButtonCtrl(edit, upDownId, decimals);
        spin->SetRange(kMinDecimals, kMaxDecimals);
        grid->addWidget(spin, row, 2);
        ++row;
    }
    // Column 3 is empty and takes the spare width, which keeps label, edit and spin button
    // together on the left.
    grid->setColumnStretch(3, 1);
    layout->addWidget(decimals);

    m_cbNameFormat = new QComboBox(this);
    TevUtil::SetControlId(m_cbNameFormat, IDC_NAME_FORMAT);
    // The list index is the stored value: entry 4 shows string first + 4 and is saved as
    // NameFormat 4, which the report code casts to a CDatasetName format. The order of the strings
    // must therefore match that enumeration, from 0 to 14.
    for (int i = 0; i < kNameFormats; ++i)
        m_cbNameFormat->addItem(spectrumString(IDS_MISC_NAME_FORMAT_FIRST + UINT(i)));
    layout->addWidget(label(this, IDS_MISC_NAME_FORMAT, IDC_NAME_FORMAT_LABEL, m_cbNameFormat));
    layout->addWidget(m_cbNameFormat);
    layout->addStretch(1);
}

BOOL CMiscSettings::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    const CTEVModuleRegKey key(CLSID_SpectrumModule);
    // The values are read before the base class's OnInitDialog runs, so the members already hold
    // the stored settings by then. The last argument is the value for a missing entry.
    key.GetRegistryInt(kSettings, QStringLiteral("NotifyConverting"), m_bNotifyConverting, 1);
    key.GetRegistryInt(kSettings, QStringLiteral("NotifyOverwriting"), m_bNotifyOverwriting, 1);
    key.GetRegistryInt(kSettings, QStringLiteral("NotifyDelete"), m_bNotifyDelete, 1);
    key.GetRegistryInt(kSettings, QStringLiteral("XDecimals"), m_nXDecimals, 2);
    key.GetRegistryInt(kSettings, QStringLiteral("YDecimals"), m_nYDecimals, 3);
    key.GetRegistryInt(kSettings, QStringLiteral("NameFormat"), m_nNameFormat, 0);
    // The copies are what OnOK compares with, and the decimal copies are also the old values of
    // the undo task.
    m_nOrigXDecimals = m_nXDecimals;
    m_nOrigYDecimals = m_nYDecimals;
    m_nOrigNameFormat = m_nNameFormat;
    CCSHelpPPG::OnInitDialog();
    setConfirmationHelpIds();
    // Label, edit and spin button of one axis share a help topic.
    for (int id : {int(IDC_X_LABEL), int(IDC_X_DECIMALS), int(IDC_X_UPDOWN)})
        SetDlgItemHelpID(this, UINT(id), 12005);
    for (int id : {int(IDC_Y_LABEL), int(IDC_Y_DECIMALS), int(IDC_Y_UPDOWN)})
        SetDlgItemHelpID(this, UINT(id), 12006);
    SetDlgItemHelpIDs(this, IDC_NAME_FORMAT_LABEL, IDC_NAME_FORMAT, 20003);
    return TRUE;
}

void CMiscSettings::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpPPG::DoDataExchange(pDX);
    // Each range check follows the exchange of its own control, so it tests the value just moved.
    // The limits are those of the spin buttons, 1 to 5.
    TevUtil::DDX_Text(pDX, IDC_X_DECIMALS, m_nXDecimals);
    TevUtil::DDV_MinMaxInt(pDX, m_nXDecimals, kMinDecimals, kMaxDecimals);
    TevUtil::DDX_Text(pDX, IDC_Y_DECIMALS, m_nYDecimals);
    TevUtil::DDV_MinMaxInt(pDX, m_nYDecimals, kMinDecimals, kMaxDecimals);
    exchangeConfirmations(pDX);
    TevUtil::DDX_CBIndex(pDX, IDC_NAME_FORMAT, m_nNameFormat);
}

void CMiscSettings::applyDecimals()
{
    ComPtr<ITEVUndoManager> manager;
    if (IUnknown* undo = m_pDoc ? m_pDoc->GetUndoManager() : nullptr;
        undo && SUCCEEDED(undo->QueryInterface(ITEVUndoManager::iid, manager.putVoid()))) {
        // Each axis passes its new value before its old one, and all four are plain ints, so a
        // swap would compile unnoticed. Changing X from 2 to 4 with Y at 3 passes 4, 2, 3, 3, and
        // undo then restores 2 and 3.
        auto* task = new CDecPtsTask(m_pDoc, m_nXDecimals, m_nOrigXDecimals, m_nYDecimals, m_nOrigYDecimals,
                                     spectrumString(IDS_DECIMAL_POINT).toUtf8().constData());
        manager->AddTask(LONG(m_pDoc->GetUndoContext()), *task, 0);
        task->Release(); // the manager holds the only reference now
    }
    const CTEVModuleRegKey key(CLSID_SpectrumModule);
    // Written with or without a document, so the choice holds for the next time the settings are
    // read.
    key.SetRegistryInt(kSettings, QStringLiteral("XDecimals"), m_nXDecimals);
    key.SetRegistryInt(kSettings, QStringLiteral("YDecimals"), m_nYDecimals);
    if (m_pDoc)
        m_pDoc->GetDocumentPanes().SetDecimals(m_nXDecimals, m_nYDecimals);
}

void CMiscSettings::OnOK()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    const CTEVModuleRegKey key(CLSID_SpectrumModule);
    key.SetRegistryInt(kSettings, QStringLiteral("NotifyConverting"), m_bNotifyConverting);
    key.SetRegistryInt(kSettings, QStringLiteral("NotifyOverwriting"), m_bNotifyOverwriting);
    key.SetRegistryInt(kSettings, QStringLiteral("NotifyDelete"), m_bNotifyDelete);
    // Unchanged decimals are skipped, which keeps an OK without edits from adding an undo step
    // that does nothing.
    if (m_nXDecimals != m_nOrigXDecimals || m_nYDecimals != m_nOrigYDecimals) {
        applyDecimals();
        // The copies move on after applyDecimals, which needs them as the old values. A second OK
        // with the same entries then finds no difference.
        m_nOrigXDecimals = m_nXDecimals;
        m_nOrigYDecimals = m_nYDecimals;
    }
    if (m_nNameFormat != m_nOrigNameFormat) {
        key.SetRegistryInt(kSettings, QStringLiteral("NameFormat"), m_nNameFormat);
        if (m_pDoc)
            m_pDoc->GetDocumentPanes().ApplyNameFormat();
        m_nOrigNameFormat = m_nNameFormat;
    }
    CCSHelpPPG::OnOK();
}

} // namespace Spectrum

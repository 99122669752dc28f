/*
 * Builds the sample preparation page from a layout table and carries its five texts between the
 * edits, the method stream, the method text and a saved copy. Most steps loop over the table's
 * controls and reach the matching string through field(), so one index links an edit, its row text
 * and its value. The stream is the exception: it has a fixed order of its own.
 */
#include "Spectro/ModuleFramework/SampPrepPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/Validation.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace Spectrum {

// The page keeps a reference to the layout, not a copy, so the table must outlive the page.
CSampPrepPageBase::CSampPrepPageBase(const SampPrepLayout& layout)
    : CModuleBasePropPage(layout.templateId, {layout.streamName, layout.titleText}), m_layout(layout)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
    setWindowTitle(m_layout.text(m_layout.captionText));
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(m_layout.text(m_layout.headingText), this));
    auto* place = new QWidget(this);
    TevUtil::SetControlId(place, m_layout.toolbarPlace);
    box->addWidget(place);
    auto* form = new QFormLayout;
    box->addLayout(form);
    for (const SampPrepLayout::Control& c : m_layout.controls) {
        QWidget* edit = nullptr;
        // The address tells which entry this is, which works only because the loop variable is a
        // reference; a copy would never match, and the additional information would get a one-line
        // edit.
        if (&c == &m_layout.controls[SampPrepLayout::AdditionalInfo]) {
            auto* text = new QPlainTextEdit(this);
            text->setTabChangesFocus(true);
            text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            edit = text;
        } else {
            edit = new QLineEdit(this);
        }
        TevUtil::SetControlId(edit, c.control);
        auto* label = new QLabel(m_layout.text(c.labelText), this);
        TevUtil::SetControlId(label, c.label);
        label->setBuddy(edit);
        form->addRow(label, edit);
    }
}

CSampPrepPageBase::~CSampPrepPageBase() = default;

// The array must follow the order of SampPrepLayout::Field, which differs from the order in which
// the members are declared. The index is not checked, so it must lie from 0 to FieldCount - 1.
QString* CSampPrepPageBase::field(int which)
{
    QString* fields[SampPrepLayout::FieldCount] = {&m_strWeight, &m_strVolume, &m_strDilution,
                                                   &m_strPathLength, &m_strAdditionalInfo};
    return fields[which];
}

// Appends to both lists without clearing them, one label for each value, and includes fields that
// are empty.
void CSampPrepPageBase::GetTextTable(QStringList& labels, QStringList& values)
{
    for (int i = 0; i < SampPrepLayout::FieldCount; ++i) {
        labels << m_layout.text(m_layout.controls[i].rowText);
        values << *field(i);
    }
}

HRESULT CSampPrepPageBase::InitNewSettings()
{
    for (int i = 0; i < SampPrepLayout::FieldCount; ++i)
        field(i)->clear();
    return S_OK;
}

// There is one saved copy, overwritten by each save. A restore before the first save empties the
// fields.
void CSampPrepPageBase::SaveRestoreSettings(BOOL save)
{
    for (int i = 0; i < SampPrepLayout::FieldCount; ++i) {
        if (save)
            m_saved[i] = *field(i);
        else
            *field(i) = m_saved[i];
    }
}

// The strings carry no tags, so their order alone identifies them. Both branches must keep the
// same order, and changing it would make stored methods load values into the wrong fields; note
// that it is not the order of Field.
void CSampPrepPageBase::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_strDilution << m_strAdditionalInfo << m_strPathLength << m_strVolume << m_strWeight;
    else
        ar >> m_strDilution >> m_strAdditionalInfo >> m_strPathLength >> m_strVolume >> m_strWeight;
}

BOOL CSampPrepPageBase::OnInitDialog()
{
    CModuleBasePropPage::OnInitDialog();
    // Created once: a second initialisation keeps the bar, and so its command signal is not
    // connected twice, which would insert the text twice.
    if (!m_pDateTimeBar) {
        m_pDateTimeBar = new CDateTimeToolBar(m_layout.buttons(), this);
        if (!m_pDateTimeBar->CreateInPlace(this, m_layout.toolbarPlace))
            m_pDateTimeBar->hide();
        m_pDateTimeBar->TrackFocus(this);
        connect(m_pDateTimeBar, &CDateTimeToolBar::command, this, &CSampPrepPageBase::OnCommand);
    }
    for (const SampPrepLayout::Control& c : m_layout.controls)
        SetDlgItemHelpIDs(this, c.control, c.label, c.helpId);
    return TRUE;
}

void CSampPrepPageBase::OnCommand(UINT id)
{
    if (m_pDateTimeBar)
        m_pDateTimeBar->InsertIntoFocused(
            id, {TevUtil::FindControl(this, m_layout.controls[SampPrepLayout::AdditionalInfo].control)});
}

void CSampPrepPageBase::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CModuleBasePropPage::DoDataExchange(pDX);
    // The exchange object decides the direction, edit to string or back. The texts are not checked
    // or converted here.
    for (int i = 0; i < SampPrepLayout::FieldCount; ++i)
        DDX_Text(pDX, m_layout.controls[i].control, *field(i));
}

} // namespace Spectrum

/*
 * Lets the user pick a delimiter and a qualifier, each kept as a radio index that is also a
 * position in a list of characters. The index just past the end of a list means "other" for
 * delimiters and "none" for qualifiers. The constructor loads the lists, builds the controls and
 * then presets the indexes; DoDataExchange carries them to and from the radios, so the getters
 * report the state of the last exchange.
 */
#include "Common/TevUI/TextExportDlg.h"
#include "Common/TevUI/Ddx.h"
#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/Validation.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

QString CTextExportDlg::s_csDelimiters;
QString CTextExportDlg::s_csQualifiers;

CTextExportDlg::CTextExportDlg(char delimiter, char qualifier, QWidget*) : CCSHelpPPG(IDD, 0)
{
    // The lists are shared by all pages and must be loaded before SetDelimiter and
    // SetTextQualifier search them. Once filled, they are not read again for later pages.
    if (s_csDelimiters.isEmpty()) {
        s_csDelimiters = TevUI::TevUIString(TevUI::IDS_TEVUI_DELIMITERS);
        s_csQualifiers = TevUI::TevUIString(TevUI::IDS_TEVUI_QUALIFIERS);
    }
    buildControls();
    SetDelimiter(delimiter);
    SetTextQualifier(qualifier);
}

void CTextExportDlg::buildControls()
{
    setWindowTitle(TevUI::TevUIString(TevUI::IDS_TEVUI_TEXT_EXPORT));
    auto* layout = new QVBoxLayout(this);
    auto* delimiters = new QGroupBox(TevUI::TevUIString(TevUI::IDS_TEVUI_DELIMITER_GROUP), this);
    auto* grid = new QGridLayout(delimiters);
    for (int i = 0; i < 5; ++i) {
        auto* radio =
            new QRadioButton(TevUI::TevUIString(TevUI::IDS_TEVUI_DELIMITER_TAB + UINT(i)), delimiters);
        TevUtil::SetControlId(radio, int(IDC_DELIM_TAB) + i);
        grid->addWidget(radio, i, 0);
        // The signal clicked comes from a click and not from setChecked, so a preset choice does
        // not reach these handlers; OnInitDialog sets the edit's first state.
        if (i == 4)
            connect(radio, &QRadioButton::clicked, this, [this] { OnDelimiterOther(); });
        else
            connect(radio, &QRadioButton::clicked, this, [this] { OnDelimiterNotOther(); });
    }
    m_editOther = new QLineEdit(delimiters);
    m_editOther->setEnabled(false);
    m_editOther->setMaximumWidth(fontMetrics().averageCharWidth() * 6);
    TevUtil::SetControlId(m_editOther, int(IDC_DELIM_OTHER_EDIT));
    grid->addWidget(m_editOther, 4, 1, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);

    // Radio buttons exclude each other among siblings, so the separate group box keeps a qualifier
    // choice from clearing the delimiter choice.
    auto* qualifiers = new QGroupBox(TevUI::TevUIString(TevUI::IDS_TEVUI_QUALIFIER_GROUP), this);
    auto* column = new QVBoxLayout(qualifiers);
    for (int i = 0; i < 3; ++i) {
        auto* radio =
            new QRadioButton(TevUI::TevUIString(TevUI::IDS_TEVUI_QUALIFIER_DOUBLE + UINT(i)), qualifiers);
        TevUtil::SetControlId(radio, int(IDC_QUAL_DOUBLE) + i);
        column->addWidget(radio);
    }
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(delimiters, 1);
    row->addWidget(qualifiers, 1);
    layout->addLayout(row);
    layout->addStretch(1);
}

void CTextExportDlg::SetDelimiter(char delimiter)
{
    // With the list "\t, ;", a comma gives index 1. A "|" is not found, so the index becomes 4 and
    // the character goes to m_csOther; a zero delimiter also selects index 4, with empty text.
    const int index = int(s_csDelimiters.indexOf(QChar::fromLatin1(delimiter)));
    if (index >= 0 && delimiter != 0) {
        m_nDelimiter = index;
    } else {
        m_nDelimiter = int(s_csDelimiters.size());
        m_csOther = delimiter ? QString(QChar::fromLatin1(delimiter)) : QString();
    }
}

char CTextExportDlg::GetDelimiter() const
{
    if (m_nDelimiter >= 0 && m_nDelimiter < s_csDelimiters.size())
        return s_csDelimiters[m_nDelimiter].toLatin1();
    // "Other" with an empty edit counts as a space. An index outside the choices, such as -1,
    // falls through to 0.
    if (m_nDelimiter == s_csDelimiters.size())
        return m_csOther.isEmpty() ? ' ' : m_csOther[0].toLatin1();
    return 0;
}

void CTextExportDlg::SetTextQualifier(char qualifier)
{
    // Zero and characters missing from the list both end at the list's size: 2 for the two quotes,
    // the "none" radio.
    const int index = qualifier ? int(s_csQualifiers.indexOf(QChar::fromLatin1(qualifier))) : -1;
    m_nQualifier = index >= 0 ? index : int(s_csQualifiers.size());
}

char CTextExportDlg::GetTextQualifier() const
{
    if (m_nQualifier >= 0 && m_nQualifier < s_csQualifiers.size())
        return s_csQualifiers[m_nQualifier].toLatin1();
    return 0;
}

void CTextExportDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpPPG::DoDataExchange(pDX);
    // The counts 5 and 3 cover radios with consecutive ids, so the index exchanged is the offset
    // from the first id.
    TevUI::detail::DDX_Radio(pDX, int(IDC_DELIM_TAB), 5, m_nDelimiter);
    TevUI::detail::DDX_Radio(pDX, int(IDC_QUAL_DOUBLE), 3, m_nQualifier);
    TevUtil::DDX_Text(pDX, int(IDC_DELIM_OTHER_EDIT), m_csOther);
    TevUI::detail::DDV_MaxChars(pDX, m_csOther, 1);
}

BOOL CTextExportDlg::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    // The eight radios have ids 14000 to 14007 without a gap, so one loop serves both groups:
    // 14005 gets help id 4005.
    for (UINT i = 0; i < 8; ++i)
        SetDlgItemHelpID(this, IDC_DELIM_TAB + i, TevUI::HIDC_TEVUI_DELIM_TAB + i);
    // Index 4 is the "other" radio and equals the list's size only while the list holds four
    // characters.
    m_editOther->setEnabled(m_nDelimiter == 4);
    return TRUE;
}

void CTextExportDlg::OnDelimiterOther()
{
    m_editOther->setEnabled(true);
}

void CTextExportDlg::OnDelimiterNotOther()
{
    m_editOther->setEnabled(false);
}

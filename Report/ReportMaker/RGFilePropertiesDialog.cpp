/*
 * Shows four report properties in a form built from a table of positions instead of a dialog
 * resource. SetFields stores the strings, DoDataExchange ties them to the edits by control id, and
 * Layout stretches the same edits when the dialog is resized. The strings must therefore be set
 * before the dialog exchanges its data.
 */
#include "Report/ReportMaker/RGFilePropertiesDialog.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/Validation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ReportMaker {

namespace {

// One control of the form. In the table a label has to stand directly before its edit, because the
// constructor pairs each edit with the last label it made.
struct Place {
    UINT id;
    const char* label; // a static's text; null for an edit
    int x, y, width, height;
    UINT helpId;
};

// Dialog units of the client area 236 x 101.
const Place kPlaces[] = {
    {CRGFilePropertiesDialog::IDC_NAME_LABEL, "Report Name:", 7, 7, 65, 8, 2006},
    {CRGFilePropertiesDialog::IDC_NAME, nullptr, 78, 7, 137, 14, 2007},
    {CRGFilePropertiesDialog::IDC_ANALYST_LABEL, "&Analyst:", 7, 24, 65, 8, 2008},
    {CRGFilePropertiesDialog::IDC_ANALYST, nullptr, 78, 22, 151, 14, 2009},
    {CRGFilePropertiesDialog::IDC_COMPANY_LABEL, "&Company Name:", 7, 41, 65, 8, 2010},
    {CRGFilePropertiesDialog::IDC_COMPANY, nullptr, 78, 39, 151, 14, 2011},
    {CRGFilePropertiesDialog::IDC_DATE_LABEL, "Creation &Date:", 7, 58, 64, 8, 2012},
    {CRGFilePropertiesDialog::IDC_DATE, nullptr, 78, 56, 151, 14, 2013},
};
// The controls that are kept read-only and that grow with the dialog; an edit added to the table
// belongs here too.
constexpr UINT kEdits[] = {CRGFilePropertiesDialog::IDC_NAME, CRGFilePropertiesDialog::IDC_ANALYST,
                           CRGFilePropertiesDialog::IDC_COMPANY, CRGFilePropertiesDialog::IDC_DATE};

} // namespace

CRGFilePropertiesDialog::CRGFilePropertiesDialog(QWidget* parent) : CSizeableDlg(IDD, parent)
{
    setWindowTitle(QStringLiteral("File Properties"));
    setObjectName(QStringLiteral("ReportFileProperties"));
    const int cx = fontMetrics().averageCharWidth(), cy = fontMetrics().height();
    // Horizontal units are quarters of the average character width and vertical ones eighths of
    // the font height, with half a divisor added to round. With a character 7 wide and 16 high, x
    // 78 gives (546 + 2) / 4 = 137 and y 7 gives (112 + 4) / 8 = 14.
    auto rectOf = [cx, cy](int x, int y, int w, int h) {
        return QRect((x * cx + 2) / 4, (y * cy + 4) / 8, (w * cx + 2) / 4, (h * cy + 4) / 8);
    };
    QLabel* pendingLabel = nullptr;
    for (const Place& p : kPlaces) {
        QWidget* control = nullptr;
        if (p.label) {
            pendingLabel = new QLabel(QString::fromLatin1(p.label), this);
            control = pendingLabel;
        } else {
            auto* edit = new QLineEdit(this);
            edit->setReadOnly(true);
            // The buddy lets a label's & shortcut move the focus to its edit.
            if (pendingLabel)
                pendingLabel->setBuddy(edit);
            control = edit;
        }
        TevUtil::SetControlId(control, int(p.id));
        QRect r = rectOf(p.x, p.y, p.width, p.height);
        // The label's line fits the font whatever the dialog units give.
        r.setHeight(std::max(r.height(), p.label ? cy : control->sizeHint().height()));
        control->setGeometry(r);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    TevUtil::SetControlId(ok, IDOK);
    ok->setDefault(true);
    const QRect okRect = rectOf(92, 80, 50, 14);
    ok->setGeometry(okRect.x(), okRect.y(), std::max(okRect.width(), ok->sizeHint().width()),
                    std::max(okRect.height(), ok->sizeHint().height()));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    const QRect client = rectOf(0, 0, 236, 101);
    // The client area grows if needed so that half a text line stays free below OK, whose height
    // may exceed its dialog units.
    resize(client.width(), std::max(client.height(), ok->geometry().bottom() + cy / 2));
}

// Returns null for an id that is not in the dialog or that belongs to a label or button.
QLineEdit* CRGFilePropertiesDialog::field(UINT id) const
{
    return qobject_cast<QLineEdit*>(TevUtil::FindControl(this, int(id)));
}

// Only stores the strings; edits already on screen do not change by this call.
void CRGFilePropertiesDialog::SetFields(const QString& reportName, const QString& analyst,
                                        const QString& company, const QString& creationDate)
{
    m_strReportName = reportName;
    m_strAnalyst = analyst;
    m_strCompany = company;
    m_strCreationDate = creationDate;
}

BOOL CRGFilePropertiesDialog::OnInitDialog()
{
    CSizeableDlg::OnInitDialog();
    // Labels and edits both get help ids, so help works from either; OK is not in the table.
    for (const Place& p : kPlaces)
        SetDlgItemHelpID(this, p.id, p.helpId);
    for (UINT id : kEdits)
        if (QLineEdit* edit = field(id))
            edit->setReadOnly(true);
    return TRUE;
}

void CRGFilePropertiesDialog::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CSizeableDlg::DoDataExchange(pDX);
    TevUtil::DDX_Text(pDX, int(IDC_ANALYST), m_strAnalyst);
    TevUtil::DDX_Text(pDX, int(IDC_DATE), m_strCreationDate);
    TevUtil::DDX_Text(pDX, int(IDC_COMPANY), m_strCompany);
    TevUtil::DDX_Text(pDX, int(IDC_NAME), m_strReportName);
}

void CRGFilePropertiesDialog::Layout(int dx, int dy)
{
    CSizeableDlg::Layout(dx, dy);
    for (UINT id : kEdits)
        LayoutChild(id, 0, 0, dx, 0, true);
    // The halving is a whole-number division: widening by 5 moves OK by 2.
    LayoutChild(UINT(IDOK), dx / 2, dy, 0, 0, true);
}

} // namespace ReportMaker

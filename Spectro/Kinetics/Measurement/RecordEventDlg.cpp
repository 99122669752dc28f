/*
 * Lets the user describe an event during a paused run and adds it to a list of those recorded
 * before. The caller fills m_events before the dialog runs and reads it back after OK; Cancel adds
 * nothing. OnInitDialog takes the start time and fills the list, and OnOK takes the end time, so
 * the new event spans the time the dialog was open. The list columns follow the window's width,
 * and the window's place is kept between uses.
 */
#include "Spectro/Kinetics/Measurement/RecordEventDlg.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/Kinetics/Files/Data/KineFileVersion.h"
#include "Spectro/Kinetics/Files/Data/LocaleDateTime.h"
#include "Spectro/Kinetics/Measurement/MeasureStrings.h"
#include "Spectro/ModuleFramework/DataNavDlg.h"
#include "Spectro/ModuleFramework/DialogButtons.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Kinetics {

namespace {

using Spectrum::dialogTextId;

constexpr int kDescriptionLabel = 1231;
constexpr int kListLabel = 1232;
// Each label shares the help topic of the control it describes.
constexpr UINT kEventHelpIds[][2] = {{CRecordEvent::IDC_NUMBER, 14079},
                                     {kDescriptionLabel, 14080},
                                     {CRecordEvent::IDC_DESCRIPTION, 14080},
                                     {kListLabel, 14081},
                                     {CRecordEvent::IDC_LIST, 14081},
                                     {IDOK, 14082},
                                     {IDCANCEL, 14083}};
constexpr LCID kUserLocale = 0x0400;

// Loading and saving both take their key from here, so they cannot drift apart.
Spectrum::DialogPlacementKey placement()
{
    static const char* const sides[4] = {"Left", "Top", "Right", "Bottom"};
    return {CLSID_KineticsModule, QStringLiteral("RecordEventDialog"), sides};
}

// end - start as hours, minutes and seconds.
QString lengthText(const TevUtil::CIntlDateTime& start, const TevUtil::CIntlDateTime& end)
{
    // The times count in days, so 0.0625 days becomes 5400 s and is shown as 01:30:00. An end
    // before the start gives zero, and hours run on past a day: 90061 s is 25:01:01.
    const long long seconds = std::llround((double(end) - double(start)) * 86400.0);
    const long long s = std::max(0LL, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

CRecordEvent::CRecordEvent(QWidget* parent)
    : CSizeableDlg(IDD, parent), m_clock([] { return TevUtil::CIntlDateTime::GetCurrentTime(); })
{
    Platform::Resources::ResourceScope scope(KineticsMeasureStrings());
    setWindowTitle(KineticsMeasureText(dialogTextId(IDD, 0)));
    auto* layout = new QVBoxLayout(this);
    m_number = new QLabel(this);
    TevUtil::SetControlId(m_number, IDC_NUMBER);
    layout->addWidget(m_number);
    auto* descriptionLabel = new QLabel(KineticsMeasureText(dialogTextId(IDD, kDescriptionLabel)), this);
    TevUtil::SetControlId(descriptionLabel, kDescriptionLabel);
    layout->addWidget(descriptionLabel);
    m_edit = new QLineEdit(this);
    TevUtil::SetControlId(m_edit, IDC_DESCRIPTION);
    descriptionLabel->setBuddy(m_edit);
    layout->addWidget(m_edit);
    auto* listLabel = new QLabel(KineticsMeasureText(dialogTextId(IDD, kListLabel)), this);
    TevUtil::SetControlId(listLabel, kListLabel);
    layout->addWidget(listLabel);
    m_list = new QTreeWidget(this);
    TevUtil::SetControlId(m_list, IDC_LIST);
    listLabel->setBuddy(m_list);
    m_list->setRootIsDecorated(false);
    m_list->setMinimumSize(420, 140);
    // SizeColumns sets the last column's width itself, so the header must not stretch it.
    m_list->header()->setStretchLastSection(false);
    m_list->setHeaderLabels(
        {KineticsMeasureText(IDS_EVENT_COLUMN_NUMBER), KineticsMeasureText(IDS_EVENT_COLUMN_TIME),
         KineticsMeasureText(IDS_EVENT_COLUMN_LENGTH), KineticsMeasureText(IDS_EVENT_COLUMN_DESCRIPTION)});
    layout->addWidget(m_list, 1);
    Spectrum::addOkCancelButtons(
        this, layout, [this] { OnOK(); }, [this] { OnCancel(); });
}

CRecordEvent::~CRecordEvent() = default;

BOOL CRecordEvent::OnInitDialog()
{
    CSizeableDlg::OnInitDialog();
    // Taken as the dialog opens, so the time spent typing belongs to the event.
    m_start = m_clock();
    // The number the new event will have: with two events recorded it shows 3, in line with the
    // list's numbering from 1.
    m_number->setText(KineticsMeasureText(IDS_EVENT_NUMBER)
                          .replace(QLatin1String("%d"), QString::number(m_events.GetCount() + 1)));
    FillList();
    UpdateData(FALSE);
    for (const auto& [control, help] : kEventHelpIds)
        SetDlgItemHelpID(this, control, help);
    m_edit->setFocus();
    return FALSE; // the focus is set
}

void CRecordEvent::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CSizeableDlg::DoDataExchange(pDX);
    TevUtil::DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
}

void CRecordEvent::OnOK()
{
    // When the exchange fails, the dialog stays open and no event is added.
    if (!UpdateData(TRUE))
        return;
    // The clock is read again here for a provisional end; the scan's Resume later moves it to the
    // moment the run goes on.
    m_events.AddEvent(m_start, m_clock(), m_strDescription);
    EndDialog(IDOK);
}

void CRecordEvent::FillList()
{
    // Emptied first, so that filling again does not double the rows.
    m_list->clear();
    for (int i = 0; i < m_events.GetCount(); ++i) {
        TevUtil::CIntlDateTime start, end;
        QString description;
        m_events.GetEvent(i, start, end, description);
        auto* row = new QTreeWidgetItem(m_list);
        row->setText(0, QString::number(i + 1));
        row->setText(1, FormatLocaleDateTime(start.toQDateTime(), 0, kUserLocale));
        row->setText(2, lengthText(start, end));
        row->setText(3, description);
    }
}

void CRecordEvent::SizeColumns()
{
    const int w = m_list->viewport()->width();
    m_list->setColumnWidth(0, w * 2 / 20);
    m_list->setColumnWidth(1, w * 6 / 20);
    m_list->setColumnWidth(2, w * 3 / 20);
    // The last column takes what the integer divisions leave over, so the four always fill the
    // width: 417 pixels give 41, 125, 62 and 189.
    m_list->setColumnWidth(3, w - w * 2 / 20 - w * 6 / 20 - w * 3 / 20);
}

// The columns are sized after the base has handled the show event, since their shares depend on
// the width of the list's viewport.
void CRecordEvent::showEvent(QShowEvent* event)
{
    CSizeableDlg::showEvent(event);
    SizeColumns();
}

void CRecordEvent::Layout(int dx, int dy)
{
    // The layout grows the list; its columns keep their shares.
    CSizeableDlg::Layout(dx, dy);
    SizeColumns();
}

bool CRecordEvent::LoadFromRegistry(QRect& rect) const
{
    return Spectrum::LoadDialogPlacement(placement(), rect);
}

bool CRecordEvent::SaveToRegistry(const QRect& rect) const
{
    return Spectrum::SaveDialogPlacement(placement(), rect);
}

} // namespace Kinetics

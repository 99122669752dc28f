/*
 * Asks for the instrument family, scan speed, slit and sampling interval to be used in an export.
 * A table of families is built from fixed rows and the data's sampling interval, and the family
 * selected, at first that of the connected instrument, decides which slits and intervals the boxes
 * offer. Boxes leave out the positions a family lacks, whereas the results are positions in the
 * full rows, so OnOK looks the chosen texts up again. The interval texts carry a leading mark that
 * says whether choosing one changes the sampling interval.
 */
#include "Spectro/Spectrum/Files/LumetaFileExportDlg.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/TevUtil.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/DialogButtons.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cfloat>
#include <cmath>

namespace Spectrum {

namespace {

// Keeps the place of a missing position in the text lists, so that later entries hold their index.
const QString kNone = QStringLiteral("none");
constexpr int kFamilyCount = 6;
constexpr int kSpeedCount = 4;

// The families' positions in nm, 0 where a family has none. The last family's code stands for
// the RX-610, RX-620 and RX-630.
struct FamilyRow {
    double intervals[6];
    double slits[12];
};
// The column is the index that OnOK stores, so values must keep their places: the only slit of the
// first row, 2 nm, has index 6.
const FamilyRow kFamilies[kFamilyCount] = {
    {{0, 0.1, 0.2, 0.5, 1, 2}, {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}},
    {{0, 0.1, 0.2, 0.5, 1, 2}, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
    {{0.05, 0.1, 0.2, 0.5, 1, 2}, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
    {{0.05, 0.1, 0.2, 0.5, 1, 2}, {0.1, 0.2, 0, 0.5, 0, 1, 2, 5, 0, 0, 0, 0}},
    {{0.05, 0.1, 0.2, 0.5, 1, 2}, {0.1, 0.2, 0, 0.5, 0, 1, 2, 5, 0, 0, 0, 0}},
    {{0.05, 0.1, 0.2, 0.5, 1, 2}, {0.1, 0.2, 0.5, 0.8, 1, 2, 3, 5, 8, 12, 20, 30}},
};

QString intervalText(double value)
{
    // Enough decimals for the table's values: 0.05 gives "0.05", 0.5 gives "0.5" and 2 gives "2".
    const int decimals = value < 0.1 ? 2 : value < 1 ? 1 : 0;
    return QString::number(value, 'f', decimals);
}

QString slitText(double value)
{
    // So 0.5 becomes "0.5", 8 becomes "8" and 12 becomes "(12)". The texts within a row must
    // differ, because OnOK finds the index by text.
    if (value < 1)
        return QString::number(value, 'f', 1);
    const QString text = QString::number(value, 'f', 0);
    return value >= 12 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

// The two characters after the first "-" ("21" of "RX-210 Series"); empty without them.
QString familyCode(const QString& text)
{
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    return dash < 0 ? QString() : text.mid(dash + 1, 2);
}

// Returns the first match, or -1 if there is none.
int findIgnoringCase(const QStringList& list, const QString& text)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// Turns the fixed rows into texts, one entry per column. With an interval of 0.5 the last family's
// list is "*0.05", "*0.1", "*0.2", " 0.5", "*1", "*2".
QVector<LumetaFamily> BuildLumetaFamilies(double interval)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    QVector<LumetaFamily> families;
    for (int f = 0; f < kFamilyCount; ++f) {
        LumetaFamily family;
        // The family names must be consecutive string ids in the order of the rows.
        family.name = spectrumString(IDS_LUMETA_FAMILY_FIRST + UINT(f));
        for (const double value : kFamilies[f].intervals) {
            // Handling zero here also keeps the division below from dividing by zero.
            if (value == 0) {
                family.intervals << kNone;
                continue;
            }
            // The difference is taken relative to the table value, so the test is equally strict
            // for 0.05 and for 2. It allows hardly more than a rounding error of the last digit.
            const bool own = std::fabs(interval - value) / value < DBL_EPSILON;
            // A space marks the data's own interval and "*" a different one. Both marks are one
            // character long, which OnOK relies on when it cuts the mark off.
            family.intervals << QString(own ? QLatin1Char(' ') : QLatin1Char('*')) + intervalText(value);
        }
        for (const double value : kFamilies[f].slits)
            family.slits << (value == 0 ? kNone : slitText(value));
        families << family;
    }
    return families;
}

// Compares the two characters after the first "-" of the model with those of each family name. A
// model without a code, or with one that no family has, falls back to the first family.
int LumetaFamilyOfModel(const QString& model, const QVector<LumetaFamily>& families)
{
    QString code = familyCode(model);
    if (code.isEmpty())
        return 0;
    // These models share the family listed under "61": "RX-620" gives "62", which is looked up as
    // "61".
    if (code.compare(QStringLiteral("62"), Qt::CaseInsensitive) == 0 ||
        code.compare(QStringLiteral("63"), Qt::CaseInsensitive) == 0)
        code = QStringLiteral("61");
    for (int i = 0; i < families.size(); ++i)
        if (familyCode(families[i].name).compare(code, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

CLumetaFileExportDlg::CLumetaFileExportDlg(double samplingInterval, QWidget* parent)
    : CCSHelpDialog(IDD, parent), m_dSamplingInterval(samplingInterval)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(spectrumString(IDS_LUMETA_TITLE));
    auto* layout = new QVBoxLayout(this);

    // Gives field and label the ids by which OnInitDialog later attaches the help topics. The
    // buddy link lets the label's shortcut key move the focus to the field.
    auto labelled = [this](QFormLayout* form, UINT text, int labelId, QWidget* field, int fieldId) {
        TevUtil::SetControlId(field, fieldId);
        auto* label = new QLabel(spectrumString(text), this);
        TevUtil::SetControlId(label, labelId);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    auto* top = new QFormLayout;
    m_instrument = new QComboBox(this);
    labelled(top, IDS_LUMETA_INSTRUMENT, IDC_INSTRUMENT_LABEL, m_instrument, IDC_INSTRUMENT);
    layout->addLayout(top);

    auto* notes = new QHBoxLayout;
    m_icon = new QLabel(this);
    TevUtil::SetControlId(m_icon, IDC_ICON);
    m_instrumentNote = new QLabel(this);
    TevUtil::SetControlId(m_instrumentNote, IDC_INSTRUMENT_NOTE);
    m_instrumentNote->setWordWrap(true);
    notes->addWidget(m_icon, 0, Qt::AlignTop);
    notes->addWidget(m_instrumentNote, 1);
    layout->addLayout(notes);

    auto* group = new QGroupBox(spectrumString(IDS_LUMETA_PARAMETERS), this);
    auto* form = new QFormLayout(group);
    m_speed = new QComboBox(group);
    labelled(form, IDS_LUMETA_SPEED, IDC_SPEED_LABEL, m_speed, IDC_SCAN_SPEED);
    m_slit = new QComboBox(group);
    labelled(form, IDS_LUMETA_SLIT, IDC_SLIT_LABEL, m_slit, IDC_SLIT);
    m_sampling = new QComboBox(group);
    labelled(form, IDS_LUMETA_SAMPLING, IDC_SAMPLING_LABEL, m_sampling, IDC_SAMPLING);
    m_interpolationNote = new QLabel(group);
    TevUtil::SetControlId(m_interpolationNote, IDC_INTERPOLATION_NOTE);
    form->addRow(QString(), m_interpolationNote);
    m_comment = new QLineEdit(group);
    m_comment->setMaxLength(kMaxComment);
    labelled(form, IDS_LUMETA_COMMENT, IDC_COMMENT_LABEL, m_comment, IDC_COMMENT);
    layout->addWidget(group);

    addOkCancelButtons(
        this, layout, [this] { OnOK(); }, [this] { OnCancel(); });
    connect(m_instrument, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeInstrument(); });
}

void CLumetaFileExportDlg::BuildInstrumentTable()
{
    m_instruments = BuildLumetaFamilies(m_dSamplingInterval);
}

// Needs m_instruments to be filled. Without a current instrument, or if its model stays empty, the
// answer is the first family.
int CLumetaFileExportDlg::currentFamily() const
{
    IUnknown* driver = nullptr;
    QString name;
    const HRESULT hr = TEVGetCurrentInstrument(driver, name);
    if (FAILED(hr) || !driver)
        return 0;
    QString model;
    QStringList labels, numbers;
    TEVGetInstrumentUserInfo(name, model, labels, numbers);
    // The driver came back as a raw pointer with a reference, which has to be given up here by
    // hand.
    driver->Release();
    return LumetaFamilyOfModel(model, m_instruments);
}

BOOL CLumetaFileExportDlg::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    // The table comes first, because both the instrument box and currentFamily read it.
    BuildInstrumentTable();
    CCSHelpDialog::OnInitDialog();
    {
        // Adding the first item to an empty box makes it current, which would run the selection
        // handler while the dialog is only half filled.
        const QSignalBlocker quiet(m_instrument);
        m_instrument->clear();
        for (const LumetaFamily& family : m_instruments)
            m_instrument->addItem(family.name);
    }
    m_speed->clear();
    for (int i = 0; i < kSpeedCount; ++i)
        m_speed->addItem(spectrumString(IDS_LUMETA_SPEED_FIRST + UINT(i)));
    m_comment->setText(m_strComment.left(kMaxComment));

    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_icon->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize));
    m_interpolationNote->setText(spectrumString(IDS_LUMETA_INTERPOLATION_NOTE));
    m_instrumentNote->setText(spectrumString(IDS_LUMETA_SELECT_INSTRUMENT));

    {
        const QSignalBlocker quiet(m_instrument);
        m_instrument->setCurrentIndex(currentFamily());
    }
    m_speed->setCurrentIndex(0);
    // Called directly, because the signal was blocked above, and would not have come at all if the
    // family index was already current.
    OnSelChangeInstrument();

    SetDlgItemHelpIDs(this, IDC_SLIT_LABEL, IDC_SLIT, 12071);
    SetDlgItemHelpIDs(this, IDC_SPEED_LABEL, IDC_SCAN_SPEED, 12072);
    SetDlgItemHelpIDs(this, IDC_SAMPLING_LABEL, IDC_SAMPLING, 12073);
    SetDlgItemHelpIDs(this, IDC_INSTRUMENT_LABEL, IDC_INSTRUMENT, 12074);
    SetDlgItemHelpIDs(this, IDC_COMMENT_LABEL, IDC_COMMENT, 12075);
    m_instrument->setFocus();
    return FALSE; // the focus is set
}

// Refills the slit and interval boxes for the selected family, leaving out its missing positions.
// With no valid family both stay empty.
void CLumetaFileExportDlg::OnSelChangeInstrument()
{
    const int family = m_instrument->currentIndex();
    m_slit->clear();
    m_sampling->clear();
    if (family < 0 || family >= m_instruments.size())
        return;
    const LumetaFamily& entry = m_instruments[family];
    for (const QString& slit : entry.slits)
        if (slit.compare(kNone, Qt::CaseInsensitive) != 0)
            m_slit->addItem(slit);
    if (m_slit->count() > 0)
        m_slit->setCurrentIndex(0);
    int own = -1;
    for (const QString& interval : entry.intervals) {
        if (interval.compare(kNone, Qt::CaseInsensitive) == 0)
            continue;
        // The count before adding is the index the new item will get. For the first family and an
        // interval of 0.5, "none" is skipped and two items precede, so this becomes 2.
        if (own < 0 && !interval.startsWith(QLatin1Char('*')))
            own = m_sampling->count();
        m_sampling->addItem(interval);
    }
    // If the data's interval is not in the list, the last entry is preselected, which is the
    // coarsest one: an interval of 0.3 leads to "*2".
    if (m_sampling->count() > 0)
        m_sampling->setCurrentIndex(own >= 0 ? own : m_sampling->count() - 1);
}

// Stores the choices as table positions, the speed as its place in the box, and then closes the
// dialog.
void CLumetaFileExportDlg::OnOK()
{
    const int family = m_instrument->currentIndex();
    if (family >= 0 && family < m_instruments.size()) {
        const LumetaFamily& entry = m_instruments[family];
        // The box index would be too small after a missing position. In the fourth family the slit
        // "0.5" is the third item of the box, index 2, but has index 3 in the row.
        m_nSamplingIndex = findIgnoringCase(entry.intervals, m_sampling->currentText());
        m_nSlitIndex = findIgnoringCase(entry.slits, m_slit->currentText());
    }
    m_nScanSpeed = m_speed->currentIndex();
    const QString interval = m_sampling->currentText();
    // Only a "*" entry replaces the interval: "*0.2" gives 0.2. The data's own interval is left
    // alone and so keeps its exact value instead of one parsed from rounded text.
    if (interval.startsWith(QLatin1Char('*')))
        m_dSamplingInterval = interval.mid(1).toDouble();
    m_strComment = m_comment->text();
    EndDialog(IDOK);
}

} // namespace Spectrum

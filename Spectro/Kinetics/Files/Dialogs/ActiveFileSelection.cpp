/*
 * Lists the active file of each kind of kinetics data and accepts only a kind that has one.
 * SetManagers has to run first: it fills m_strFiles and m_bHasActive, which OnInitDialog shows and
 * OnOK tests. One index runs through the type names, managers, member arrays and list rows, so
 * their order has to stay the same. OnOK hands that index back in m_nSelected, which keeps its
 * earlier value when the dialog is cancelled.
 */
#include "Spectro/Kinetics/Files/Dialogs/ActiveFileSelection.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/Kinetics/Files/Data/FileManager.h"
#include "Spectro/Kinetics/Files/Data/KineFileVersion.h"
#include "Spectro/Kinetics/Files/Dialogs/DataNavDlg.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/DialogButtons.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Kinetics {

namespace {

// The order is that of the managers passed to SetManagers and of the values a caller reads from
// m_nSelected.
const char* const kTypeNames[CActiveFileSelection::kRows] = {"Time course", "Michaelis Menten", "Inhibitor",
                                                             "Hill"};
const char* const kNoActiveFile = "No Active File.";
const char* const kSelectActiveData = "Please select some active data!";
const QString kLayoutKey = QStringLiteral("ActiveFileLayout");
constexpr int kMinColumnWidth = 10;

} // namespace

CActiveFileSelection::CActiveFileSelection(QWidget* parent) : CSizeableDlg(IDD, parent)
{
    setWindowTitle(QStringLiteral("Select Active File"));
    for (int i = 0; i < kRows; ++i)
        m_strTypes[i] = QString::fromLatin1(kTypeNames[i]);
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    TevUtil::SetControlId(m_list, IDC_FILE_LIST);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({QStringLiteral("Data Type"), QStringLiteral("Filename")});
    // Without this the last column would be stretched to the list's edge and override the width
    // sizeColumns gives it.
    m_list->header()->setStretchLastSection(false);
    m_list->setMinimumSize(300, 120);
    layout->addWidget(m_list, 1);
    Spectrum::addOkCancelButtons(
        this, layout, [this] { OnOK(); }, [this] { OnCancel(); });
}

CActiveFileSelection::~CActiveFileSelection() = default;

// Taking the array by reference fixes its length at compile time; an array of another size is not
// accepted.
void CActiveFileSelection::SetManagers(CBaseFileManager* const (&managers)[kRows])
{
    for (int i = 0; i < kRows; ++i) {
        CBaseFileManager* manager = managers[i];
        QString packed;
        CKineDataBase* dataSet = nullptr;
        // The null test comes first, so a missing manager and one without an active data set end
        // in the same branch. Only the packed name is used; dataSet just receives the second
        // result.
        if (manager && manager->GetActiveDataSet(packed, &dataSet)) {
            Spectrum::CKineDataSetName name;
            name.ParsePackedName(packed);
            m_strFiles[i] = name.m_strFile;
            m_bHasActive[i] = 1;
        } else {
            m_strFiles[i] = QString::fromLatin1(kNoActiveFile);
            m_bHasActive[i] = 0;
        }
    }
}

BOOL CActiveFileSelection::OnInitDialog()
{
    CSizeableDlg::OnInitDialog();
    m_list->clear();
    // Each item is created with the list as its parent, which adds it as a row and makes the list
    // its owner.
    for (int i = 0; i < kRows; ++i)
        new QTreeWidgetItem(m_list, {m_strTypes[i], m_strFiles[i]});
    sizeColumns();
    // Making the first row current also selects it, so OK has a row to test from the start.
    m_list->setCurrentItem(m_list->topLevelItem(0));
    m_list->setFocus(Qt::OtherFocusReason);
    return FALSE; // the focus is set
}

// Gives each column the widest of its contents, its header and the minimum: contents of 60 and a
// header of 80 give 80. Painting is off meanwhile, so the steps in between do not show.
void CActiveFileSelection::sizeColumns()
{
    m_list->setUpdatesEnabled(false);
    for (int column = 0; column < m_list->columnCount(); ++column) {
        m_list->resizeColumnToContents(column);
        const int header = m_list->header()->sectionSizeHint(column);
        m_list->setColumnWidth(column, std::max({m_list->columnWidth(column), header, kMinColumnWidth}));
    }
    m_list->setUpdatesEnabled(true);
}

// The base class places the controls first; the columns are then fitted again after every resize.
void CActiveFileSelection::Layout(int dx, int dy)
{
    CSizeableDlg::Layout(dx, dy);
    sizeColumns();
}

void CActiveFileSelection::OnOK()
{
    int row = -1;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->isSelected()) {
            row = i;
            break;
        }
    }
    // With nothing selected the dialog stays open without a message.
    if (row < 0)
        return;
    // The range test guards the read of m_bHasActive, which has only kRows entries.
    if (row >= kRows || !m_bHasActive[row]) {
        TevUtil::Message message;
        message.text = QString::fromLatin1(kSelectActiveData);
        message.style = MB_OK | MB_ICONEXCLAMATION;
        TevUtil::messageService().show(message);
        return;
    }
    // Set before EndDialog, so the caller finds the row once the dialog has returned.
    m_nSelected = row;
    EndDialog(IDOK);
}

bool CActiveFileSelection::LoadFromRegistry(QRect& placement) const
{
    return Spectrum::LoadDialogPlacement(placementKey(kLayoutKey), placement);
}

bool CActiveFileSelection::SaveToRegistry(const QRect& placement) const
{
    return Spectrum::SaveDialogPlacement(placementKey(kLayoutKey), placement);
}

} // namespace Kinetics

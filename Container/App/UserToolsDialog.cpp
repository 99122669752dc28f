/*
 * Lets the user edit a UserTools list through two modal dialogs. CUserToolsDialog shows the menu
 * texts and sends a change to UserTools first, touching its own rows after ReportResult has
 * confirmed success. The selected row number is what it passes to UserTools as the tool's index.
 * To add or edit an entry it runs CUserToolProperties through runProperties, with the public
 * menuText and commandLine members carrying the values in and out. UpdateButtons derives the
 * button states from the selection, while the Add button follows the number of entries instead.
 */
#include "Container/App/UserToolsDialog.h"

#include "Common/TevUtil/MessageService.h"
#include "Container/App/ContainerIds.h"
#include "Container/App/UserTools.h"
#include "Container/Settings/ContainerSettings.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace Container {

namespace {

// Both callers pass the id of the string they show, so the message carries its resource id beside
// the text.
void showMessage(const QString& text, UINT id, QWidget* parent)
{
    TevUtil::Message m;
    m.text = text;
    m.id = id;
    m.style = MB_OK | MB_ICONEXCLAMATION;
    m.parent = parent;
    TevUtil::messageService().show(m);
}

} // namespace

// ---- CUserToolProperties ------------------------------------------------------------------------

CUserToolProperties::CUserToolProperties(QWidget* parent)
    : CCSHelpDialog(IDD, parent), m_menuTextEdit(new QLineEdit(this)), m_commandLineEdit(new QLineEdit(this)),
      m_browse(new QToolButton(this))
{
    setWindowTitle(containerString(IDS_USER_TOOL_PROPERTIES));
    auto* menuLabel = new QLabel(tr("&Menu Text:"), this);
    auto* commandLabel = new QLabel(tr("&Command Line:"), this);
    menuLabel->setBuddy(m_menuTextEdit);
    commandLabel->setBuddy(m_commandLineEdit);
    // These limits hold for typed and pasted text alike; DoDataExchange applies the same two
    // constants when it loads the fields.
    m_menuTextEdit->setMaxLength(kMaxMenuText);
    m_commandLineEdit->setMaxLength(kMaxCommandLine);
    m_commandLineEdit->setMinimumWidth(260);
    m_browse->setText(QStringLiteral("..."));
    m_browse->setToolTip(containerString(IDS_SELECT_PROGRAM));
    // A QToolButton takes the focus by Tab alone unless told otherwise; StrongFocus lets a click
    // focus it too.
    m_browse->setFocusPolicy(Qt::StrongFocus);
    connect(m_browse, &QToolButton::clicked, this, &CUserToolProperties::OnBrowse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    // OnInitDialog attaches help topics by these ids, and DoDataExchange names the offending edit
    // by them, so a control added here needs its id before either can refer to it.
    TevUtil::SetControlId(menuLabel, IDC_MENU_LABEL);
    TevUtil::SetControlId(m_menuTextEdit, IDC_MENU_TEXT);
    TevUtil::SetControlId(commandLabel, IDC_COMMAND_LABEL);
    TevUtil::SetControlId(m_commandLineEdit, IDC_COMMAND_LINE);
    TevUtil::SetControlId(m_browse, IDC_BROWSE);
    TevUtil::SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    TevUtil::SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    m_menuTextEdit->setObjectName(QStringLiteral("MenuText"));
    m_commandLineEdit->setObjectName(QStringLiteral("CommandLine"));
    m_browse->setObjectName(QStringLiteral("Browse"));

    auto* grid = new QGridLayout;
    grid->addWidget(menuLabel, 0, 0);
    grid->addWidget(m_menuTextEdit, 0, 1, 1, 2);
    grid->addWidget(commandLabel, 1, 0);
    grid->addWidget(m_commandLineEdit, 1, 1);
    grid->addWidget(m_browse, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    setTabOrder(m_menuTextEdit, m_commandLineEdit);
    setTabOrder(m_commandLineEdit, m_browse);
}

BOOL CUserToolProperties::OnInitDialog()
{
    CCSHelpDialog::OnInitDialog();
    // A label shares the help topic of its edit, and the browse button uses the command line's
    // topic because that is the field it fills.
    SetDlgItemHelpIDs(this, IDC_MENU_LABEL, IDC_MENU_TEXT, 1013);
    SetDlgItemHelpIDs(this, IDC_COMMAND_LABEL, IDC_COMMAND_LINE, 1014);
    SetDlgItemHelpID(this, IDC_BROWSE, 1014);
    SetDlgItemHelpID(this, IDOK, 1015);
    SetDlgItemHelpID(this, IDCANCEL, 1016);
    return TRUE;
}

// Copies between the public members and the edits, in the direction given by m_bSaveAndValidate.
// When saving, the members are overwritten before they are checked, so after a refused OK they
// already hold the refused text. Callers should read them only after the dialog has returned IDOK,
// as OnAdd and OnProperties do.
void CUserToolProperties::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        // A longer stored value is cut to fit: of a 300-character command line the first 260
        // characters are shown, and pressing OK takes over that shortened text.
        m_commandLineEdit->setText(commandLine.left(kMaxCommandLine));
        m_menuTextEdit->setText(menuText.left(kMaxMenuText));
        return;
    }
    commandLine = m_commandLineEdit->text();
    menuText = m_menuTextEdit->text();
    // The menu text is tested first, so with both fields empty its message is the first to appear.
    // Blank means no characters at all, since the text is not trimmed.
    if (menuText.isEmpty()) {
        showMessage(containerString(IDS_MENU_TEXT_BLANK), IDS_MENU_TEXT_BLANK, this);
        pDX->PrepareEditCtrl(IDC_MENU_TEXT);
        pDX->Fail();
    }
    if (commandLine.isEmpty()) {
        showMessage(containerString(IDS_COMMAND_LINE_BLANK), IDS_COMMAND_LINE_BLANK, this);
        pDX->PrepareEditCtrl(IDC_COMMAND_LINE);
        pDX->Fail();
    }
}

void CUserToolProperties::OnBrowse()
{
    // Programs here carry no extension: the dialog lists the files that may be run.
    QFileDialog dialog(this, containerString(IDS_SELECT_PROGRAM));
    // A native file dialog may not honour the directory filter flags set below; Qt's own dialog
    // applies them.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // AllDirs keeps folders listed whatever the name filter says, Executable limits the files to
    // those with execute permission, and NoDot drops "." but leaves ".." for going up.
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDot);
    dialog.setNameFilter(containerString(IDS_PROGRAM_FILES) + QStringLiteral(" (*)"));
    // The first word of the current command line is taken as the program and preselected:
    // "/usr/bin/top -d 5" selects /usr/bin/top. An empty line yields no words, and front() must
    // not be called on an empty list.
    const QStringList words = Platform::Process::splitCommandLine(m_commandLineEdit->text());
    if (!words.isEmpty())
        dialog.selectFile(words.front());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().front();
    // Quotes keep a path with blanks together as one word: /opt/my tools/run is entered as
    // "/opt/my tools/run".
    if (path.contains(QLatin1Char(' ')) || path.contains(QLatin1Char('\t')))
        path = QLatin1Char('"') + path + QLatin1Char('"');
    // The chosen path replaces the whole line, including arguments typed earlier; cancelling has
    // returned above and leaves the line as it was.
    m_commandLineEdit->setText(path);
}

// ---- CUserToolsDialog ---------------------------------------------------------------------------

CUserToolsDialog::CUserToolsDialog(UserTools* toolList, QWidget* parent)
    : CCSHelpDialog(IDD, parent), m_toolList(toolList)
{
    setWindowTitle(containerString(IDS_USER_TOOLS));
    auto* label = new QLabel(tr("Current &Tools:"), this);
    m_entryList = new QListWidget(this);
    m_entryList->setObjectName(QStringLiteral("EntryList"));
    m_entryList->setMinimumSize(340, 170);
    label->setBuddy(m_entryList);
    auto makeButton = [this](const QString& text, UINT id, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them. Together with the empty OnOK this keeps Enter from doing anything by
        // accident.
        b->setAutoDefault(false);
        TevUtil::SetControlId(b, int(id));
        return b;
    };
    m_addButton = makeButton(tr("&Add..."), IDC_ADD, "Add");
    m_propertiesButton = makeButton(tr("&Properties..."), IDC_PROPERTIES, "Properties");
    m_removeButton = makeButton(tr("&Remove"), IDC_REMOVE, "Remove");
    m_moveUpButton = makeButton(tr("Move &Up"), IDC_MOVE_UP, "MoveUp");
    m_moveDownButton = makeButton(tr("Move &Down"), IDC_MOVE_DOWN, "MoveDown");
    m_closeButton = makeButton(tr("&Close"), IDC_CLOSE, "Close");
    // Nothing is selected yet. OnInitDialog calls UpdateButtons once the list is filled, which
    // also settles the two move buttons.
    m_propertiesButton->setEnabled(false);
    m_removeButton->setEnabled(false);
    TevUtil::SetControlId(label, IDC_LIST_LABEL);
    TevUtil::SetControlId(m_entryList, IDC_LIST);

    connect(m_addButton, &QPushButton::clicked, this, &CUserToolsDialog::OnAdd);
    connect(m_propertiesButton, &QPushButton::clicked, this, &CUserToolsDialog::OnProperties);
    connect(m_removeButton, &QPushButton::clicked, this, &CUserToolsDialog::OnRemove);
    connect(m_moveUpButton, &QPushButton::clicked, this, &CUserToolsDialog::OnMoveUp);
    connect(m_moveDownButton, &QPushButton::clicked, this, &CUserToolsDialog::OnMoveDown);
    // Calls EndDialog directly because OnOK is overridden to do nothing.
    connect(m_closeButton, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
    // A QListWidget keeps its current row and its selection apart, and either can change alone:
    // clearSelection() leaves the current row in place. Both signals are therefore followed, and a
    // second run of UpdateButtons for the same click changes nothing.
    connect(m_entryList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_entryList, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_entryList, &QListWidget::itemDoubleClicked, this, [this] { OnProperties(); });

    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(m_entryList);
    auto* right = new QVBoxLayout;
    for (QPushButton* b : {m_addButton, m_propertiesButton, m_removeButton, m_moveUpButton, m_moveDownButton, m_closeButton})
        right->addWidget(b);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
}

// Gives null when the id belongs to another kind of control, such as IDC_LIST.
QPushButton* CUserToolsDialog::button(UINT id) const
{
    return qobject_cast<QPushButton*>(TevUtil::FindControl(this, int(id)));
}

BOOL CUserToolsDialog::OnInitDialog()
{
    CCSHelpDialog::OnInitDialog();
    // The list must be filled before UpdateButtons, which reads its selection and row count.
    FillEntryList();
    UpdateButtons();
    SetDlgItemHelpIDs(this, IDC_LIST_LABEL, IDC_LIST, 1005);
    SetDlgItemHelpID(this, IDC_ADD, 1006);
    SetDlgItemHelpID(this, IDC_PROPERTIES, 1007);
    SetDlgItemHelpID(this, IDC_REMOVE, 1008);
    SetDlgItemHelpID(this, IDC_MOVE_UP, 1009);
    SetDlgItemHelpID(this, IDC_MOVE_DOWN, 1010);
    SetDlgItemHelpID(this, IDC_CLOSE, 1011);
    m_entryList->setFocus();
    return FALSE; // the focus is set
}

// Rebuilds the rows from the tool list, which drops the selection, so callers run UpdateButtons
// afterwards. Without a tool list the dialog simply shows no entries.
void CUserToolsDialog::FillEntryList()
{
    m_entryList->clear();
    for (int i = 0; m_toolList && i < m_toolList->count(); ++i) {
        QString text, commandLine;
        UINT id = 0;
        if (m_toolList->GetTool(i, text, commandLine, id) == UserTools::Success)
            m_entryList->addItem(text);
    }
    // This switches Add off at the limit but never on again; OnRemove does that.
    if (m_entryList->count() >= UserTools::kMaxTools)
        m_addButton->setEnabled(false);
}

void CUserToolsDialog::UpdateButtons()
{
    // Reads the selection rather than the current row, since a list can have a current row with
    // nothing selected.
    const QList<QListWidgetItem*> selected = m_entryList->selectedItems();
    const int s = selected.isEmpty() ? -1 : m_entryList->row(selected.front());
    // A button about to be disabled hands the focus back to the list, so the keyboard keeps a place.
    auto enable = [this](QPushButton* b, bool on) {
        // The focus has to be tested and moved before setEnabled, because a disabled button no
        // longer holds it.
        if (!on && b->hasFocus())
            m_entryList->setFocus();
        b->setEnabled(on);
    };
    enable(m_removeButton, s >= 0);
    enable(m_propertiesButton, s >= 0);
    enable(m_moveUpButton, s > 0);
    // With three entries, row 0 allows moving down (0 < 2) and row 2 does not. The s >= 0 test is
    // needed because -1, meaning no selection, would also be below 2.
    enable(m_moveDownButton, s >= 0 && s < m_entryList->count() - 1);
}

// Callers stop on FALSE before they change a row, so a refused operation leaves the list as it
// was.
BOOL CUserToolsDialog::ReportResult(int result)
{
    if (result == UserTools::Success)
        return TRUE;
    TevUtil::Message m;
    m.text = UserTools::dialogMessage(result);
    m.style = MB_OK;
    m.parent = this;
    TevUtil::messageService().show(m);
    return FALSE;
}

void CUserToolsDialog::OnAdd()
{
    // Repeats the limit that disables the button, as this public method can also be called
    // directly.
    if (!m_toolList || m_entryList->count() >= UserTools::kMaxTools)
        return;
    // Clears both the selection and the current row, so nothing is selected while the new entry is
    // being typed, nor after a cancel.
    m_entryList->clearSelection();
    m_entryList->setCurrentRow(-1);
    UpdateButtons();
    CUserToolProperties properties(this);
    if (runProperties(properties) != IDOK)
        return;
    if (!ReportResult(m_toolList->AddTool(properties.menuText, properties.commandLine)))
        return;
    m_entryList->addItem(properties.menuText);
    if (m_entryList->count() >= UserTools::kMaxTools)
        m_addButton->setEnabled(false);
}

void CUserToolsDialog::OnProperties()
{
    const QList<QListWidgetItem*> selected = m_entryList->selectedItems();
    if (!m_toolList || selected.isEmpty())
        return;
    const int s = m_entryList->row(selected.front());
    CUserToolProperties properties(this);
    UINT id = 0;
    // The values come from the tool list because the rows hold no command line. The id merely
    // fills GetTool's output parameter and is not used here.
    if (!ReportResult(m_toolList->GetTool(s, properties.menuText, properties.commandLine, id)))
        return;
    const QString before = properties.menuText;
    if (runProperties(properties) != IDOK)
        return;
    if (!ReportResult(m_toolList->ModifyTool(s, properties.menuText, properties.commandLine)))
        return;
    // A row shows the menu text alone, so a change to just the command line needs no update of the
    // list.
    if (properties.menuText != before) {
        m_entryList->item(s)->setText(properties.menuText);
        m_entryList->setCurrentRow(s);
        UpdateButtons();
    }
}

void CUserToolsDialog::OnRemove()
{
    const QList<QListWidgetItem*> selected = m_entryList->selectedItems();
    if (!m_toolList || selected.isEmpty())
        return;
    if (!ReportResult(m_toolList->RemoveTool(m_entryList->row(selected.front()))))
        return;
    FillEntryList();
    UpdateButtons();
    // One place is free again. This follows FillEntryList, which can only switch the button off.
    m_addButton->setEnabled(true);
    m_entryList->setFocus();
}

void CUserToolsDialog::OnMoveUp()
{
    Move(-1);
}

void CUserToolsDialog::OnMoveDown()
{
    Move(1);
}

// Moves the selected entry by step, -1 for up and 1 for down. The target row is not range-checked
// here: the move buttons are disabled at the ends, and the rows change only if MoveTool reports
// success.
void CUserToolsDialog::Move(int step)
{
    const QList<QListWidgetItem*> selected = m_entryList->selectedItems();
    if (!m_toolList || selected.isEmpty())
        return;
    const int s = m_entryList->row(selected.front());
    if (!ReportResult(m_toolList->MoveTool(s, s + step)))
        return;
    // takeItem hands over the item without deleting it, and insertItem gives it back to the list.
    // The target needs no correction for the gap: in A, B, C, moving A down takes row 0, leaving
    // B, C, and inserting at row 1 gives B, A, C.
    QListWidgetItem* item = m_entryList->takeItem(s);
    m_entryList->insertItem(s + step, item);
    // Selects the moved entry at its new row, so pressing the button again carries the same entry
    // further.
    m_entryList->setCurrentRow(s + step);
    UpdateButtons();
}

} // namespace Container

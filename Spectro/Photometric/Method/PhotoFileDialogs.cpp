/*
 * Runs the module's three file dialogs: opening with a content preview, importing one column, and
 * saving with a file type and overwrite rights. In the import and save dialogs, OK first treats
 * the typed text as a possible folder, then checks the resulting file, and the dialog closes with
 * a path only when every check passes. A failed check shows a message through the shared refuse
 * helper and leaves the dialog open. The open dialog leaves acceptance to its base class and takes
 * the path when it closes. Callers read the result after the dialog ends, and must set the
 * document's path beforehand for the same-file tests to mean anything.
 */
#include "Spectro/Photometric/Method/PhotoFileDialogs.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Resources/Resources.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/Photometric/Method/FileDetailDlg.h"
#include "Spectro/Photometric/Method/FileDialogStrings.h"
#include "Spectro/Photometric/Method/FileTypeHeader.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Photometric {

namespace {

constexpr UINT kPreviewHelp = 13185;
constexpr UINT kTemplateBoxHelp = 13182;
constexpr UINT kExplanationHelp = 13183;

// The path with links and ".." resolved as far as it exists.
QString resolvedPath(const QString& path)
{
    // Three cases: an existing file gives its canonical path; a missing file in an existing folder
    // gives the canonical folder plus its name; otherwise the absolute path is only cleaned as
    // text. The middle case lets a file not yet written compare equal through a linked folder:
    // with /data/cur linked to /data/2, both /data/cur/a.pho and /data/2/a.pho give /data/2/a.pho.
    const QFileInfo info(path);
    if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + u'/' + info.fileName();
}

} // namespace

bool IsSameFile(const QString& first, const QString& second)
{
    // Empty paths are settled here because an absolute path built from an empty string would not
    // mean "no file".
    if (first.isEmpty() || second.isEmpty())
        return first.isEmpty() && second.isEmpty();
    return resolvedPath(first) == resolvedPath(second);
}

// ---- CPhotoFileDialog --------------------------------------------------------------------------

bool CPhotoFileDialog::openTypedFolder()
{
    const QString path = TypedPath();
    // No name counts as handled, so OK on an empty box does nothing and the callers go on only
    // with a path that is not empty.
    if (path.isEmpty())
        return true;
    if (!QFileInfo(path).isDir())
        return false;
    // The folder text is cleared after the move; left in the box, it would be read again at the
    // next OK, and a relative name would then be looked up inside the new folder.
    setDirectory(path);
    if (QLineEdit* box = fileNameBox())
        box->clear();
    return true;
}

// Shows one message box over the dialog; every "%s" in the text is replaced by the argument, which
// is empty by default. It opens its own resource scope, so a caller need not have one. It only
// informs: the caller must return without accepting to keep the dialog open.
void CPhotoFileDialog::refuse(UINT id, const QString& argument, UINT icon)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    TevUtil::Message message;
    message.text = fileDialogString(id).replace(QLatin1String("%s"), argument);
    message.id = id;
    message.style = MB_OK | icon;
    message.parent = this;
    TevUtil::messageService().show(message);
}

// ---- CPhotometricFileOpenDlg -------------------------------------------------------------------

CPhotometricFileOpenDlg::CPhotometricFileOpenDlg(const QString& defaultExtension, const QString& fileName,
                                                 DWORD, const QString& filter, QWidget* parent)
    : CPhotoFileDialog(defaultExtension, fileName, filter, parent)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setObjectName(QString::number(IDD));
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setWindowTitle(fileDialogString(IDS_OPEN_TITLE));
    // Shown, so that the file content browser can be reached by keyboard.
    m_preview = new QPushButton(fileDialogString(IDS_PREVIEW), this);
    // Without this, Qt could make the button the default one when it takes the focus, and Enter
    // would then start a preview instead of accepting the file.
    m_preview->setAutoDefault(false);
    m_preview->setEnabled(false);
    TevUtil::SetControlId(m_preview, IDC_PREVIEW);
    TevUI::SetWindowContextHelpId(m_preview, kPreviewHelp);
    addAreaWidget(m_preview, 2, 1, true);
    connect(m_preview, &QPushButton::clicked, this, &CPhotometricFileOpenDlg::OnPreview);
    // The enabled state depends on the typed path, so it is worked out again both when the name
    // changes and when the folder does: the same relative name in another folder is another file.
    if (QLineEdit* box = fileNameBox())
        connect(box, &QLineEdit::textChanged, this, &CPhotometricFileOpenDlg::updatePreview);
    connect(this, &QFileDialog::directoryEntered, this, &CPhotometricFileOpenDlg::updatePreview);
}

int CPhotometricFileOpenDlg::GetFileType(const QString& path, int& kind)
{
    // The namespace must be written out; the bare name would find this static member and call
    // itself without end.
    return Photometric::GetFileType(path, kind);
}

void CPhotometricFileOpenDlg::showEvent(QShowEvent* event)
{
    CPhotoFileDialog::showEvent(event);
    // DocumentPath is a public field set after construction, so the state from the constructor is
    // brought up to date when the dialog appears.
    updatePreview();
}

void CPhotometricFileOpenDlg::updatePreview()
{
    // The document's own file cannot be previewed. With no name typed the button is off only if
    // the document has no path either; otherwise it stays on, and OnPreview has to handle the
    // empty name itself.
    const bool enable = !IsSameFile(TypedPath(), DocumentPath);
    // The focus moves on before the button is disabled, since a disabled widget cannot keep it and
    // keyboard users would lose their place.
    if (!enable && m_preview->hasFocus())
        focusNextChild();
    m_preview->setEnabled(enable);
}

// Checks the file's type, opens it as a compound storage for reading and runs the content browser
// on it modally. The file dialog stays open throughout, and the selection is not changed here.
void CPhotometricFileOpenDlg::OnPreview()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    const QString path = TypedPath();
    if (path.isEmpty()) {
        refuse(IDS_SELECT_FILE_FIRST);
        return;
    }
    int kind = -1;
    if (GetFileType(path, kind) != kFileChecked)
        return;
    // The storage is opened with exclusive sharing and stays open as long as the browser runs. A
    // success code without an object is treated as a failure too.
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put())) || !root) {
        refuse(IDS_FILE_OPEN_ERROR);
        return;
    }
    {
        // The inner block makes the browser go before the storage is released, because it was
        // given only a plain pointer to it.
        CFileDataSets browser(fileDialogString(IDS_FILE_CONTENT), this);
        browser.SetFilePath(path);
        browser.SetStorage(root.get());
        browser.SetFileKind(kind);
        browser.SetHiddenNames(HiddenStorageNames());
        browser.DoModal();
    }
    root.reset();
}

void CPhotometricFileOpenDlg::done(int result)
{
    // Set before the base call, because QDialog::done emits its signals and a slot may already ask
    // for the path. Cancelling empties it, so a path from an earlier run of the same dialog does
    // not remain.
    m_strPathName = result == QDialog::Accepted ? selectedFiles().value(0) : QString();
    CPhotoFileDialog::done(result);
}

// ---- CTemplateOpenDlg --------------------------------------------------------------------------

CTemplateOpenDlg::CTemplateOpenDlg(const QString& defaultExtension, const QString& fileName, DWORD,
                                   const QString& filter, QWidget* parent)
    : CPhotoFileDialog(defaultExtension, fileName, filter, parent)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setObjectName(QString::number(IDD));
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setWindowTitle(fileDialogString(IDS_SELECT_TITLE));
    // The accept button does not finish the choice; it leads to the column selection, hence its
    // different label.
    setLabelText(QFileDialog::Accept, fileDialogString(IDS_CONTENTS_BUTTON));
}

void CTemplateOpenDlg::OnFilterChange()
{
    if (QLineEdit* box = fileNameBox())
        box->clear();
}

void CTemplateOpenDlg::GetSelection(QString& name, QList<double>& values) const
{
    name = m_strColumnName;
    values = m_values;
}

// Maps the file check's answer to one message. Only kinds 0 and 2 pass; kinds 1, 3 and 4 are
// recognised but refused as unsupported, and another kind, such as the initial -1, is reported as
// an access error.
bool CTemplateOpenDlg::CheckImportFile(const QString& path)
{
    int kind = -1;
    UINT problem = 0;
    switch (CheckPhotometricFile(path, kind)) {
    case kFileChecked:
        if (kind == 0 || kind == 2)
            return true;
        problem = kind == 1 || kind == 3 || kind == 4 ? IDS_KIND_NOT_SUPPORTED : IDS_FILE_ACCESS_ERROR;
        break;
    case kFileOtherVersion:
        problem = IDS_VERSION_NOT_SUPPORTED;
        break;
    case kFileNoVersionBlock:
        problem = IDS_FORMAT_NOT_RECOGNIZED;
        break;
    case kFileNotCompound:
        problem = IDS_PREVIOUS_PACKAGE_FILE;
        break;
    default:
        problem = IDS_FILE_ACCESS_ERROR;
        break;
    }
    refuse(problem);
    return false;
}

// The order is folder, same file, file check, column choice. Cancelling the column dialog returns
// to the file list with the previous column and path untouched, since these are stored only after
// its OK.
void CTemplateOpenDlg::accept()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (openTypedFolder())
        return;
    const QString path = TypedPath();
    // Stored before the checks, so a refused file leaves its name here; it is meaningful only
    // after the dialog has ended with OK.
    m_strFileName = QFileInfo(path).fileName();
    // Every refusal keeps the dialog open for another file.
    if (IsSameFile(path, m_strCurrentPath)) {
        refuse(IDS_ALREADY_OPENED);
        return;
    }
    if (!CheckImportFile(path))
        return;
    CFileDetailDlg columns(fileDialogString(IDS_COLUMN_SELECT), this);
    columns.SetFilePath(path);
    if (columns.DoModal() != IDOK)
        return;
    columns.GetSelection(m_strColumnName, m_values);
    m_strPathName = path;
    // Calls QDialog directly, so QFileDialog's own handling of the typed name does not run after
    // the checks made here.
    QDialog::accept();
}

// ---- CTemplateSaveAsDialog ---------------------------------------------------------------------

CTemplateSaveAsDialog::CTemplateSaveAsDialog(const QStringList& explanations,
                                             const std::vector<DWORD>& permissions,
                                             const QString& defaultExtension, const QString& fileName, DWORD,
                                             const QString& filter, QWidget* parent)
    : CPhotoFileDialog(defaultExtension, fileName, filter, parent), m_explanations(explanations),
      m_permissions(permissions)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setObjectName(QString::number(IDD));
    // The overwrite question is the dialog's own, within the rights.
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setWindowTitle(fileDialogString(IDS_SAVE_AS_TITLE));
    m_template = new QCheckBox(fileDialogString(IDS_SAVE_AS_TEMPLATE), this);
    TevUtil::SetControlId(m_template, IDC_SAVE_AS_TEMPLATE);
    TevUI::SetWindowContextHelpId(m_template, kTemplateBoxHelp);
    m_explanation = new QLabel(fileDialogString(IDS_EXPLANATION), this);
    m_explanation->setWordWrap(true);
    TevUtil::SetControlId(m_explanation, IDC_EXPLANATION);
    TevUI::SetWindowContextHelpId(m_explanation, kExplanationHelp);
    addAreaWidget(m_template, 1, 1, true);
    // As wide as the dialog's rows, its right edge under the Cancel button's.
    addAreaWidget(m_explanation, 0, 3, true);
    // Mirrors the box into the public field, so callers can read the choice without touching the
    // widget.
    connect(m_template, &QCheckBox::toggled, this, [this](bool on) { SaveAsTemplate = on ? 1 : 0; });
    // Comes last because it uses both widgets created above; it sets the explanation, the name's
    // extension and the box's visibility for the first filter shown.
    OnTypeChange();
}

void CTemplateSaveAsDialog::SetDefaults(const QString& documentPath, int overwriteRefused, int glpMode,
                                        int securityMode)
{
    m_strDocumentPath = documentPath;
    m_nOverwriteRefused = overwriteRefused;
    m_nGlpMode = glpMode;
    m_nSecurityMode = securityMode;
}

void CTemplateSaveAsDialog::AppendSelectedExtension(QString& path) const
{
    // Only the last suffix counts: with "pho" selected, "run.PHO" stays as it is, while "run.v2"
    // becomes "run.v2.pho". A filter without its own extension leaves the path alone.
    const QString extension = FilterExtension(GetFilterIndex());
    if (!extension.isEmpty() && QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) != 0)
        path += u'.' + extension;
}

void CTemplateSaveAsDialog::OnTypeChange()
{
    const int index = GetFilterIndex();
    if (QLineEdit* box = fileNameBox()) {
        const QString text = box->text();
        // The name is split by hand so that a typed folder survives the change: "runs/a.b.std"
        // gives the folder "runs/" and the base "a.b", and with "pho" selected the box then shows
        // "runs/a.b.pho". Only the last suffix is replaced.
        const qsizetype slash = text.lastIndexOf(u'/');
        const QString folder = text.left(slash + 1);
        const QString base = QFileInfo(text.mid(slash + 1)).completeBaseName();
        box->setText(folder.isEmpty() && base.isEmpty() ? QString()
                                                        : folder + base + u'.' + FilterExtension(index));
    }
    // Filter indexes start at 1 and the lists at 0. For index 0 or one past the end, value()
    // returns an empty text, and the permission test below checks the range before it reads the
    // vector.
    m_explanation->setText(m_explanations.value(index - 1));
    const bool permitted =
        index >= 1 && size_t(index) <= m_permissions.size() && m_permissions[size_t(index - 1)];
    m_template->setVisible(permitted);
}

// Returns whether the path may be written. A file that does not exist needs no question; an
// existing one must first pass the rights and then the user's answer.
bool CTemplateSaveAsDialog::confirmName(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    // The rights start from the overwrite flag alone, which is final for other extensions. For
    // pho, std and unk files the security mode decides: when it is off, replacing is allowed even
    // if the flag refuses; when it is on without GLP, the flag decides. With both on, only the
    // document's own file may be replaced, and only if the flag does not refuse: saving b.pho over
    // an existing b.pho from document a.pho is turned down.
    const bool refused = m_nOverwriteRefused != 0;
    bool mayReplace = !refused;
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("pho") || extension == QLatin1String("std") ||
        extension == QLatin1String("unk")) {
        bool other = true;
        bool own = true;
        if (m_nGlpMode && m_nSecurityMode) {
            other = false;
            own = !refused;
        } else if (m_nSecurityMode) {
            other = own = !refused;
        }
        mayReplace = IsSameFile(path, m_strDocumentPath) ? own : other;
    }
    if (!mayReplace) {
        refuse(IDS_NO_OVERWRITE_RIGHT);
        return false;
    }
    TevUtil::Message question;
    question.text = fileDialogString(IDS_SAVE_OVERWRITE_QUESTION).replace(QLatin1String("%s"), path);
    question.id = IDS_SAVE_OVERWRITE_QUESTION;
    // The second button, No, is the default, so a hasty Enter does not replace the file.
    question.style = MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2;
    question.parent = this;
    return TevUtil::messageService().show(question) == IDYES;
}

void CTemplateSaveAsDialog::accept()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (openTypedFolder())
        return;
    QString path = TypedPath();
    // The extension is added before the existence test, so the question concerns the file that
    // will be written: "run" is tested as "run.pho" when that type is selected.
    AppendSelectedExtension(path);
    path = QFileInfo(path).absoluteFilePath();
    if (!confirmName(path)) {
        if (QLineEdit* box = fileNameBox())
            box->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_strPathName = path;
    QDialog::accept();
}

} // namespace Photometric

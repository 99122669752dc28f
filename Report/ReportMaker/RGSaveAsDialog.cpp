/*
 * Asks for the name to save a file under, with a list of file types that governs the name's
 * extension. Changing the type rewrites the extension in the name box. Accepting completes the
 * path, asks before an existing file is overwritten, and only then stores the result in
 * m_pathName. The name box and the type list are looked up by the object names they have in Qt's
 * own file dialog.
 */
#include "Report/ReportMaker/RGSaveAsDialog.h"

#include "Common/TevUtil/MessageService.h"
#include "Report/ReportMaker/RGHelpers.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Report/ReportMaker/ReportMakerStrings.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace ReportMaker {

namespace {

// The folder (with its separator), base name and extension of a typed name.
struct TypedName {
    QString folder, base, extension;
};

// Splitting at the last slash first keeps a dot in a folder from passing for an extension:
// "v1.2/report" has the base "report" and no extension. Only the last dot of the name counts, so
// "a.b.c" gives "a.b" and "c".
TypedName splitTypedName(const QString& typed)
{
    TypedName parts;
    const qsizetype slash = typed.lastIndexOf(QLatin1Char('/'));
    parts.folder = typed.left(slash + 1);
    const QString file = typed.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    parts.base = dot >= 0 ? file.left(dot) : file;
    parts.extension = dot >= 0 ? file.mid(dot + 1) : QString();
    return parts;
}

} // namespace

CRGSaveAsDialog::CRGSaveAsDialog(const QString& defaultExtension, const QString& fileName,
                                 const QString& filter, QWidget* parent)
    : QFileDialog(parent)
{
    // The child widgets that findChild() looks up exist only in Qt's own dialog, not in the native
    // one.
    setOption(QFileDialog::DontUseNativeDialog);
    // The overwrite question is the dialog's own.
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(defaultExtension.startsWith(QLatin1Char('.')) ? defaultExtension.mid(1)
                                                                   : defaultExtension);
    QStringList nameFilters;
    ParseFileFilter(filter, nameFilters, m_extensions);
    m_extensions.prepend(QString()); // the list index is the filter index
    setNameFilters(nameFilters);
    if (!fileName.isEmpty()) {
        const QFileInfo file(fileName);
        if (file.isAbsolute())
            setDirectory(file.absolutePath());
        selectFile(file.fileName());
    }
    // The name as typed before a type change: the file dialog itself rewrites the name's suffix
    // when the type changes, before filterSelected.
    if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        connect(types, &QComboBox::currentIndexChanged, this, [this] {
            if (QLineEdit* box = fileNameBox())
                m_typedBeforeTypeChange = box->text();
        });
    connect(this, &QFileDialog::filterSelected, this, [this] { onTypeChange(); });
}

QLineEdit* CRGSaveAsDialog::fileNameBox() const
{
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

int CRGSaveAsDialog::GetFilterIndex() const
{
    // Counts from 1; a filter that is not found gives 0, which picks the empty entry at the front
    // of m_extensions.
    return int(nameFilters().indexOf(selectedNameFilter())) + 1;
}

void CRGSaveAsDialog::SetFilterIndex(int index)
{
    if (index >= 1 && index <= nameFilters().size()) {
        // The name is saved here as well, since selecting the type that is already current sends
        // no change signal. selectNameFilter() does not emit filterSelected either, hence the
        // direct call of onTypeChange().
        if (QLineEdit* box = fileNameBox())
            m_typedBeforeTypeChange = box->text();
        selectNameFilter(nameFilters().at(index - 1));
        onTypeChange();
    }
}

// Appends and does not replace: with the extension "txt", "report.dat" becomes "report.dat.txt",
// while "report.TXT" stays. onTypeChange() swaps instead and makes "report.txt" of "report.dat".
void CRGSaveAsDialog::EnsureExtension(QString& path) const
{
    const QString extension = m_extensions.value(GetFilterIndex());
    if (!extension.isEmpty() && splitTypedName(path).extension.compare(extension, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + extension;
}

void CRGSaveAsDialog::onTypeChange()
{
    QLineEdit* box = fileNameBox();
    if (!box)
        return;
    const QString extension = m_extensions.value(GetFilterIndex());
    // A type without an extension of its own ("All Files") leaves the name as typed.
    if (extension.isEmpty()) {
        box->setText(m_typedBeforeTypeChange);
        return;
    }
    const TypedName typed = splitTypedName(m_typedBeforeTypeChange);
    box->setText(typed.folder.isEmpty() && typed.base.isEmpty()
                     ? QString()
                     : typed.folder + typed.base + QLatin1Char('.') + extension);
}

void CRGSaveAsDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    if (QLineEdit* box = fileNameBox())
        box->setFocus(Qt::OtherFocusReason);
}

void CRGSaveAsDialog::accept()
{
    QLineEdit* box = fileNameBox();
    const QString typed = box ? box->text().trimmed() : QString();
    const QString full = typed.isEmpty() ? QString() : QDir(directory()).absoluteFilePath(typed);
    // A folder typed into the box is opened, as the file dialog does.
    if (full.isEmpty() || QFileInfo(full).isDir()) {
        QFileDialog::accept();
        return;
    }
    QString path = full;
    // The extension goes on before the existence test, so the overwrite question is about the
    // final name.
    EnsureExtension(path);
    if (!acceptFileName(path)) {
        if (box)
            box->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_pathName = path;
    // QDialog's version closes the dialog directly; QFileDialog's would process the text in the
    // name box again instead of the completed path.
    QDialog::accept();
}

bool CRGSaveAsDialog::acceptFileName(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    QString text = reportString(IDS_OVERWRITE_FILE);
    // The first %s is replaced by position, so a path that itself contains %s or %1 goes in
    // unchanged.
    if (const qsizetype at = text.indexOf(QStringLiteral("%s")); at >= 0)
        text.replace(at, 2, QDir::toNativeSeparators(path));
    TevUtil::Message message;
    message.text = text;
    message.id = IDS_OVERWRITE_FILE;
    // The second button, No, is the default, and any answer but Yes keeps the dialog open.
    message.style = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2;
    message.parent = this;
    return TevUtil::messageService().show(message) == IDYES;
}

} // namespace ReportMaker

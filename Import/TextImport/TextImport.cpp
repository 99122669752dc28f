/*
 * Imports an X/Y spectrum from a text file in steps driven by the caller. SetSettingsKey loads the
 * kept choices, RunWizard reads the file, asks the user and stores the points, and the Get methods
 * then hand out the result. The points, file name and settings are members shared by these calls,
 * so the getters describe the last successful RunWizard.
 */
#include "Import/TextImport/TextImport.h"

#include "Common/TevUtil/MessageService.h"
#include "Import/TextImport/ImportWizard.h"
#include "Import/TextImport/TextTable.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace TextImport {

namespace {

const QString kParagraphMarker = QStringLiteral("METHOD_TEXT_PARAGRAPH");

} // namespace

CTextImport::CTextImport() = default;

HRESULT CTextImport::SetSettingsKey(const Platform::Registry::Key& key)
{
    m_key = key;
    m_settings = loadSettings(m_key);
    // A new key also drops the points of an earlier import, so GetData fails until RunWizard
    // succeeds again.
    m_file.clear();
    m_x.clear();
    m_y.clear();
    return S_OK;
}

HRESULT CTextImport::GetFileFilter(QString* filter)
{
    if (!filter)
        return E_POINTER;
    *filter = QStringLiteral("ASCII files (*.asc *.txt *.csv)");
    return S_OK;
}

HRESULT CTextImport::CanImport(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix();
    for (const char* known : {"asc", "txt", "csv"}) {
        // Only the part after the last dot counts, in either case: "run.2.TXT" is accepted. The
        // file itself is not opened.
        if (suffix.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return S_OK;
    }
    return E_FAIL;
}

void CTextImport::showError(const QString& file, const QString& what)
{
    TevUtil::Message message;
    message.text =
        QStringLiteral("The file \"%1\" cannot be imported: %2.").arg(QDir::toNativeSeparators(file), what);
    message.style = MB_OK | MB_ICONEXCLAMATION;
    TevUtil::messageService().show(message);
}

HRESULT CTextImport::RunWizard(const QString& file)
{
    QStringList lines;
    QString error;
    if (!readLines(file, lines, error)) {
        showError(file, error);
        return E_FAIL;
    }
    ImportWizard wizard(file, lines, proposeSettings(lines, m_settings), QApplication::activeWindow());
    // Cancelling has its own result, apart from the E_FAIL of an unreadable file, and shows no
    // message.
    if (wizard.exec() != QDialog::Accepted)
        return E_NOTIMPL;
    m_settings = wizard.settings();
    // Saved before the points are read, so the choices survive a file that fails below. A failed
    // save does not stop the import.
    saveSettings(m_key, m_settings);

    Points points = readPoints(lines, m_settings);
    if (!points.ok) {
        showError(file, points.error);
        return E_FAIL;
    }
    // Reached only when reading succeeded, so a failed or cancelled run leaves the earlier file
    // name and points in place.
    m_file = file;
    m_x = std::move(points.x);
    m_y = std::move(points.y);
    return S_OK;
}

HRESULT CTextImport::Reserved(const QString&)
{
    return S_OK;
}

HRESULT CTextImport::GetData(std::unique_ptr<double[]>* x, std::unique_ptr<double[]>* y)
{
    if (!x || !y)
        return E_POINTER;
    if (m_x.empty())
        return E_FAIL;
    // Both copies exist before either output is assigned, so a failed allocation leaves the
    // caller's pointers alone. The caller owns the arrays and gets their length from GetStatus.
    auto newX = std::make_unique<double[]>(m_x.size());
    auto newY = std::make_unique<double[]>(m_y.size());
    std::copy(m_x.begin(), m_x.end(), newX.get());
    std::copy(m_y.begin(), m_y.end(), newY.get());
    *x = std::move(newX);
    *y = std::move(newY);
    return S_OK;
}

HRESULT CTextImport::GetStatus(long* count)
{
    if (!count)
        return E_POINTER;
    *count = long(m_x.size());
    return S_OK;
}

HRESULT CTextImport::GetProperties(QStringList* names, QStringList* values)
{
    if (!names || !values)
        return E_POINTER;
    // Name and value are appended together so that equal indexes belong together. The lists are
    // not cleared first, so existing entries stay in front.
    const auto add = [&](const QString& name, const QString& value) {
        names->append(name);
        values->append(value);
    };
    add(QStringLiteral("File"), QDir::toNativeSeparators(m_file));
    add(QStringLiteral("Delimiter"), delimiterName(m_settings.delimiter));
    add(QStringLiteral("X column"), QString::number(m_settings.xColumn));
    add(QStringLiteral("Y column"), QString::number(m_settings.yColumn));
    add(QStringLiteral("Points"), QString::number(m_x.size()));
    add(kParagraphMarker, QStringLiteral("ASCII import"));
    return S_OK;
}

HRESULT CTextImport::GetMeasMode(long* mode)
{
    if (!mode)
        return E_POINTER;
    *mode = m_settings.measMode;
    return S_OK;
}

HRESULT CTextImport::GetNameText(QString* text)
{
    if (!text)
        return E_POINTER;
    *text = m_settings.nameText;
    return S_OK;
}

} // namespace TextImport

// The text import wizard: (1) a preview of the file's first lines, the delimiter, the first data
// line, the decimal mark and a free name text; (2) the X and Y columns and the measurement mode.
#pragma once

#include "Import/TextImport/ImportSettings.h"

#include <QStringList>
#include <QWizard>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;

namespace TextImport {

class ImportWizard : public QWizard {
    Q_OBJECT
public:
    // Page ids.
    enum { FormatPage = 0, ColumnsPage = 1 };
    // The most lines the preview shows.
    static constexpr int kPreviewLines = 50;

    ImportWizard(const QString& fileName, const QStringList& lines, const ImportSettings& initial,
                 QWidget* parent = nullptr);

    // The choices as the pages show them.
    ImportSettings settings() const;

private:
    void buildFormatPage(const QString& fileName);
    void buildColumnsPage();
    void updateColumnPreview();

    QStringList m_lines;
    QPlainTextEdit* m_preview = nullptr;
    QComboBox* m_delimiter = nullptr;
    QSpinBox* m_firstLine = nullptr;
    QComboBox* m_decimalMark = nullptr;
    QLineEdit* m_name = nullptr;
    QSpinBox* m_xColumn = nullptr;
    QSpinBox* m_yColumn = nullptr;
    QComboBox* m_mode = nullptr;
    QTableWidget* m_columns = nullptr;
};

} // namespace TextImport

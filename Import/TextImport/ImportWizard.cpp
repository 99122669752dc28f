/*
 * Builds a two-page wizard over the lines of a text file and turns its widgets into an
 * ImportSettings. The constructor creates both pages first and then fills the widgets from the
 * initial settings; settings() does the reverse and can be called at any time. The second page has
 * a table that splits the first data lines with the choices made on the first page, so it is
 * rebuilt whenever that page is entered.
 */
#include "Import/TextImport/ImportWizard.h"

#include "Import/TextImport/TextTable.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWizardPage>

namespace TextImport {

namespace {

// Mode names in code order (1 transmittance .. 5 intensity).
const char* const kModeNames[] = {"Transmittance", "Absorbance", "Energy", "Reflectance", "Intensity"};

QString numberedPreview(const QStringList& lines)
{
    QStringList shown;
    const int count = std::min<int>(lines.size(), ImportWizard::kPreviewLines);
    // The number is padded to three places so that the text lines up. It is put in before the
    // file's text, so a "%1" within that text is not taken for a placeholder. The line is copied
    // because replace() works in place, and tabs become a visible arrow.
    for (int i = 0; i < count; ++i)
        shown.append(QStringLiteral("%1: %2").arg(i + 1, 3).arg(
            QString(lines[i]).replace(u'\t', QStringLiteral("  → "))));
    return shown.join(u'\n');
}

} // namespace

ImportWizard::ImportWizard(const QString& fileName, const QStringList& lines, const ImportSettings& initial,
                           QWidget* parent)
    : QWizard(parent), m_lines(lines)
{
    setObjectName(QStringLiteral("TextImportWizard"));
    setWindowTitle(QStringLiteral("ASCII Import"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    // Mnemonics on every button, whatever the platform style's own texts.
    setButtonText(QWizard::BackButton, QStringLiteral("< &Back"));
    setButtonText(QWizard::NextButton, QStringLiteral("&Next >"));
    setButtonText(QWizard::FinishButton, QStringLiteral("&Finish"));
    setButtonText(QWizard::CancelButton, QStringLiteral("Cancel"));
    // Both pages must be built before the values are set below, as these calls create the widgets
    // and their ranges.
    buildFormatPage(fileName);
    buildColumnsPage();

    m_delimiter->setCurrentIndex(int(initial.delimiter));
    // The spin box clamps to its range: a first line of 40 becomes 12 for a file of 12 lines.
    m_firstLine->setValue(initial.firstDataLine);
    m_decimalMark->setCurrentIndex(initial.decimalMark == u',' ? 1 : 0);
    m_name->setText(initial.nameText);
    m_xColumn->setValue(initial.xColumn);
    m_yColumn->setValue(initial.yColumn);
    // Mode codes start at 1 and combo box indexes at 0, so mode 2 selects index 1, "Absorbance".
    m_mode->setCurrentIndex(initial.measMode - kFirstMode);
    // Refreshing on entry is enough, since the delimiter and first line can change only on the
    // other page. Going back, choosing another delimiter and pressing Next splits the lines anew.
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        if (id == ColumnsPage)
            updateColumnPreview();
    });
    resize(560, 460);
}

void ImportWizard::buildFormatPage(const QString& fileName)
{
    auto* page = new QWizardPage;
    page->setObjectName(QStringLiteral("FormatPage"));
    page->setTitle(QStringLiteral("File format"));
    page->setSubTitle(
        QStringLiteral("How the lines of %1 are laid out.").arg(QFileInfo(fileName).fileName()));

    m_preview = new QPlainTextEdit;
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_preview->setReadOnly(true);
    // Without wrapping, each line of the file stays on one numbered row.
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_preview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_preview->setPlainText(numberedPreview(m_lines));
    // Otherwise Tab would stay in the preview instead of moving to the next field.
    m_preview->setTabChangesFocus(true);

    m_delimiter = new QComboBox;
    m_delimiter->setObjectName(QStringLiteral("Delimiter"));
    // Items are added in enum order, so the index of an item is the Delimiter value; the
    // constructor and settings() both cast between them.
    for (int i = 0; i < kDelimiterCount; ++i)
        m_delimiter->addItem(delimiterName(Delimiter(i)));

    m_firstLine = new QSpinBox;
    m_firstLine->setObjectName(QStringLiteral("FirstDataLine"));
    // An empty file still gets the range 1 to 1, not a reversed one.
    m_firstLine->setRange(1, std::max<int>(1, m_lines.size()));

    m_decimalMark = new QComboBox;
    m_decimalMark->setObjectName(QStringLiteral("DecimalMark"));
    // Index 0 must stay the point and index 1 the comma, as the constructor and settings() test
    // for index 1.
    m_decimalMark->addItem(QStringLiteral("Point (.)"));
    m_decimalMark->addItem(QStringLiteral("Comma (,)"));

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("NameText"));

    auto* previewLabel = new QLabel(QStringLiteral("&Preview of the first lines:"));
    previewLabel->setBuddy(m_preview);
    auto* form = new QFormLayout;
    auto addRow = [form](const QString& text, QWidget* field) {
        auto* label = new QLabel(text);
        // The label's mnemonic moves the focus to its buddy, so each letter after "&" should be
        // unique among the page's labels and the wizard's buttons.
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(QStringLiteral("&Delimiter:"), m_delimiter);
    addRow(QStringLiteral("First data &line:"), m_firstLine);
    addRow(QStringLiteral("Decimal m&ark:"), m_decimalMark);
    addRow(QStringLiteral("Na&me text:"), m_name);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(previewLabel);
    layout->addWidget(m_preview, 1);
    layout->addLayout(form);
    // The wizard takes ownership of the page here, and the layout has already made the widgets
    // children of the page.
    setPage(FormatPage, page);
}

void ImportWizard::buildColumnsPage()
{
    auto* page = new QWizardPage;
    page->setObjectName(QStringLiteral("ColumnsPage"));
    page->setTitle(QStringLiteral("Columns and mode"));
    page->setSubTitle(QStringLiteral("Which columns hold X and Y, and what Y measures."));

    m_xColumn = new QSpinBox;
    m_xColumn->setObjectName(QStringLiteral("XColumn"));
    // The limit is the fixed kMaxColumn, not the width of this file, so a column that the file
    // lacks can be chosen here.
    m_xColumn->setRange(1, kMaxColumn);
    m_yColumn = new QSpinBox;
    m_yColumn->setObjectName(QStringLiteral("YColumn"));
    m_yColumn->setRange(1, kMaxColumn);
    m_mode = new QComboBox;
    m_mode->setObjectName(QStringLiteral("MeasMode"));
    for (const char* name : kModeNames)
        m_mode->addItem(QString::fromLatin1(name));

    m_columns = new QTableWidget;
    m_columns->setObjectName(QStringLiteral("ColumnPreview"));
    m_columns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then leaves the table instead of walking through its cells.
    m_columns->setTabKeyNavigation(false);
    m_columns->verticalHeader()->setDefaultSectionSize(m_columns->fontMetrics().height() + 4);

    auto* form = new QFormLayout;
    auto addRow = [form](const QString& text, QWidget* field) {
        auto* label = new QLabel(text);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(QStringLiteral("&X column:"), m_xColumn);
    addRow(QStringLiteral("&Y column:"), m_yColumn);
    addRow(QStringLiteral("Measurement m&ode:"), m_mode);
    auto* tableLabel = new QLabel(QStringLiteral("&Columns of the first data lines:"));
    tableLabel->setBuddy(m_columns);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(tableLabel);
    layout->addWidget(m_columns, 1);
    setPage(ColumnsPage, page);
}

// Shows up to ten non-blank lines from the first data line on, split with the chosen delimiter.
void ImportWizard::updateColumnPreview()
{
    const ImportSettings chosen = settings();
    QList<QStringList> rows;
    QStringList lineNumbers; // the rows are named by their lines in the file
    int columns = 0;
    for (int i = chosen.firstDataLine - 1; i < m_lines.size() && rows.size() < 10; ++i) {
        if (m_lines[i].trimmed().isEmpty())
            continue;
        rows.append(splitFields(m_lines[i], chosen.delimiter));
        lineNumbers.append(QString::number(i + 1));
        // Lines may split into different numbers of fields, so the widest one sets the column
        // count.
        columns = std::max<int>(columns, rows.last().size());
    }
    // Removes the old cells and headers but not the row and column counts, which are therefore set
    // next. The labels come after that, because labels beyond the current counts are dropped.
    m_columns->clear();
    m_columns->setRowCount(rows.size());
    m_columns->setColumnCount(columns);
    QStringList headers;
    for (int c = 1; c <= columns; ++c)
        headers.append(QString::number(c));
    m_columns->setHorizontalHeaderLabels(headers);
    m_columns->setVerticalHeaderLabels(lineNumbers);
    for (int r = 0; r < rows.size(); ++r) {
        // Runs over the row's own fields, so a short row leaves its remaining cells empty. The
        // table owns the items.
        for (int c = 0; c < rows[r].size(); ++c)
            m_columns->setItem(r, c, new QTableWidgetItem(rows[r][c].trimmed()));
    }
    m_columns->resizeColumnsToContents();
}

ImportSettings ImportWizard::settings() const
{
    ImportSettings chosen;
    // Each conversion here must mirror the one in the constructor, or choices would shift from one
    // import to the next.
    chosen.delimiter = Delimiter(m_delimiter->currentIndex());
    chosen.firstDataLine = m_firstLine->value();
    chosen.decimalMark = m_decimalMark->currentIndex() == 1 ? u',' : u'.';
    chosen.nameText = m_name->text();
    chosen.xColumn = m_xColumn->value();
    chosen.yColumn = m_yColumn->value();
    chosen.measMode = m_mode->currentIndex() + kFirstMode;
    return chosen;
}

} // namespace TextImport

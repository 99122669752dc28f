/*
 * Builds the two pages and moves values between their widgets and the first selected control.
 * Loading reads the control's getters directly; saving puts values by DISPID through DDP_Property
 * and then calls DDP_PostProcessing. The checked links are the exception: an accepted check change
 * hands the whole selection to the control at once, without waiting for a save. The widgets are
 * made in OnSetPageSite(), which a data exchange calls itself when they do not exist yet. The
 * print options page flags its own writes, so that loading does not mark it modified.
 */
#include "Report/LinkList/LinkListPages.h"

#include "Common/TevUI/CheckListBoxEx.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/MessageService.h"
#include "Report/LinkList/LinkListCtrl.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace LinkList {

using Platform::Com::Variant;

namespace {

constexpr int kDecimals = 3;
// The largest size allowed, 1000.000, takes 8 characters at three decimals, which leaves one for a
// sign.
constexpr int kMaxChars = 9;

// The page is built on its site before it has its objects: then its own language library speaks.
QString pageText(const TevOcx::CTevOlePpg& page, UINT id)
{
    if (CLinkListCtrl* c = FirstLinkList(page))
        return c->text(id);
    QString text;
    // An id the page's library lacks falls through to the built-in text as well.
    if (page.languageLibrary() && Platform::Resources::loadString(page.languageLibrary(), id, text))
        return text;
    return linkListBuiltInString(id);
}

void showMessage(QWidget* parent, const QString& text, const QString& caption, UINT id)
{
    TevUtil::Message m;
    m.text = text;
    m.caption = caption;
    m.style = MB_OK | MB_ICONEXCLAMATION;
    m.id = id;
    m.parent = parent;
    TevUtil::messageService().show(m);
}

} // namespace

// Looks at the first entry alone: null when nothing is selected or when the first object is of
// another class, even if a link list follows it. The pages ask again at each use instead of
// keeping the pointer.
CLinkListCtrl* FirstLinkList(const TevOcx::CTevOlePpg& page)
{
    const QList<TevOcx::CTevOleControl*> list = page.controls();
    return list.isEmpty() ? nullptr : qobject_cast<CLinkListCtrl*>(list.first());
}

// ---- links page --------------------------------------------------------------------------------

COCXLinksPropPage::COCXLinksPropPage() : CTevOlePpg(105, 0)
{
    setObjectName(QStringLiteral("LinksPage"));
    // Built-in text for now; OnSetPageSite() sets the title again through text(), which can use a
    // language library.
    setWindowTitle(linkListBuiltInString(IDS_LINKS_PAGE));
}

QString COCXLinksPropPage::text(UINT id) const
{
    return pageText(*this, id);
}

void COCXLinksPropPage::OnSetPageSite()
{
    setWindowTitle(text(IDS_LINKS_PAGE));
    auto* layout = new QHBoxLayout(this);
    m_list = new CCheckListBoxEx(this);
    m_list->setObjectName(QStringLiteral("links"));
    // No row is highlighted, but the list still has a current row, and onCheckChanged() depends on
    // it.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Mouse presses are delivered to the viewport, not to the list widget, so the filter has to
    // sit there.
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    m_load = new QPushButton(text(IDS_LOAD_FROM_FILE), this);
    m_load->setObjectName(QStringLiteral("loadFromFile"));
    m_load->hide();
    m_load->setEnabled(false);
    m_linkState = new QPushButton(text(IDS_LINK_STATE), this);
    m_linkState->setObjectName(QStringLiteral("linkState"));
    m_include = new QCheckBox(text(IDS_INCLUDE_SETTINGS), this);
    m_include->setObjectName(QStringLiteral("includeSettings"));
    // Stays hidden until a load finds that the control offers the setting.
    m_include->hide();
    buttons->addWidget(m_load);
    buttons->addWidget(m_linkState);
    buttons->addWidget(m_include);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_load, &QPushButton::clicked, this, [this] {
        // The control is looked up at click time; without one the click does nothing.
        if (CLinkListCtrl* c = FirstLinkList(*this))
            c->RaiseDataFileLink();
    });
    connect(m_linkState, &QPushButton::clicked, this, [this] {
        if (CLinkListCtrl* c = FirstLinkList(*this))
            c->RaiseResolveLinks();
    });
    connect(m_include, &QCheckBox::toggled, this, [this] { SetModified(); });
}

bool COCXLinksPropPage::eventFilter(QObject* watched, QEvent* event)
{
    // A click on an item's check box makes that item the current one, as the keyboard does.
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The filter runs before the list handles the press, so the row is already current when
        // the check change arrives and onCheckChanged() knows which item to keep or to undo. The
        // event's position is relative to the viewport, as indexAt() expects.
        const QModelIndex index = m_list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // A press below the last item gives an invalid index and leaves the current row alone.
        if (index.isValid())
            m_list->setCurrentRow(index.row());
    }
    return CTevOlePpg::eventFilter(watched, event);
}

bool COCXLinksPropPage::event(QEvent* event)
{
    if (event->type() == CCommandEvent::eventType()) {
        auto* command = static_cast<CCommandEvent*>(event);
        if (command->control == m_list && command->code() == CCheckListBoxEx::CLBN_CHKCHANGE) {
            onCheckChanged();
            command->accept();
            return true;
        }
    }
    return CTevOlePpg::event(event);
}

// Loading rebuilds the list from the control. Saving writes back the include flag alone, because
// the links have already gone out through onCheckChanged().
void COCXLinksPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_list)
        OnSetPageSite();
    CLinkListCtrl* c = FirstLinkList(*this);
    if (!pDX->m_bSaveAndValidate) {
        m_list->clear();
        // Cleared before the early return, so that a page without a control keeps no identifiers
        // of an earlier one.
        m_identifiers.clear();
        if (!c)
            return;
        m_identifiers = c->linkIdentifiers();
        const QStringList texts = c->linkTexts();
        const QStringList selected = c->selectedLinks();
        for (int i = 0; i < m_identifiers.size(); ++i) {
            // Each identifier gets a row, with an empty label where the texts run short, so that
            // row i and m_identifiers[i] remain the same link.
            m_list->addItem(i < texts.size() ? texts[i] : QString());
            m_list->SetCheck(i, selected.contains(m_identifiers[i]) ? 1 : 0);
        }
        if (m_list->count() > 0)
            m_list->setCurrentRow(0);
        m_maximum = c->maximumLinks();
        m_include->setVisible(c->includeOffered());
        // Without the blocker, toggled would mark the page modified by its own loading.
        const QSignalBlocker block(m_include);
        m_include->setChecked(c->GetIncludeSettings());
        return;
    }
    // Written whether or not the box is visible; a hidden box gives back the value that was
    // loaded.
    Variant include = Variant::fromLong(m_include->isChecked() ? TRUE : FALSE);
    DDP_Property(pDX, DISPID_INCLUDESETTINGS, include);
    DDP_PostProcessing(pDX);
}

// Counts the checks, then either sends the chosen identifiers or takes the latest check back. With
// a maximum of 3, a fourth check gives checked = 4: the current row is cleared, the message names
// 4 and 3, and the control keeps its former selection.
void COCXLinksPropPage::onCheckChanged()
{
    CLinkListCtrl* c = FirstLinkList(*this);
    const int current = m_list->currentRow();
    int checked = 0;
    for (int i = 0; i < m_list->count(); ++i)
        checked += m_list->GetCheck(i) == 1 ? 1 : 0;
    // With row 0 checked and row 2 just clicked, two checks are counted and row 2, the current
    // one, is kept.
    if (checked >= 2 && m_maximum == 1) {
        // One link at most: the list behaves as a set of radio buttons.
        for (int i = 0; i < m_list->count(); ++i)
            m_list->SetCheck(i, i == current ? 1 : 0);
        checked = 1;
    }
    // A maximum of -1 means no limit.
    if (m_maximum == -1 || checked <= m_maximum) {
        QStringList chosen;
        for (int i = 0; i < m_list->count() && i < m_identifiers.size(); ++i)
            if (m_list->GetCheck(i) == 1)
                chosen << m_identifiers[i];
        // With nothing checked the value stays VT_EMPTY instead of becoming an array without
        // elements.
        Variant value;
        if (!chosen.isEmpty())
            Platform::Com::PutBstrVector(&value, chosen);
        if (c)
            c->SetSelList(value);
        return;
    }
    // Undone before the message appears, so the list is back to its former checks while the user
    // reads it.
    if (current >= 0)
        m_list->SetCheck(current, 0);
    QString message = text(IDS_TOO_MANY_LINKS);
    // The first %d takes the count and the second the maximum, so a translated text has to keep
    // that order. The count still includes the check just undone.
    message.replace(message.indexOf(QLatin1String("%d")), 2, QString::number(checked));
    message.replace(message.indexOf(QLatin1String("%d")), 2, QString::number(m_maximum));
    showMessage(this, message, text(IDS_REPORT_GENERATOR), IDS_TOO_MANY_LINKS);
}

// ---- print options page ------------------------------------------------------------------------

CNoLinkPropPage::CNoLinkPropPage() : CTevOlePpg(100, 0)
{
    setObjectName(QStringLiteral("PrintOptionsPage"));
    setWindowTitle(linkListBuiltInString(IDS_PRINT_OPTIONS));
}

QString CNoLinkPropPage::text(UINT id) const
{
    return pageText(*this, id);
}

void CNoLinkPropPage::OnSetPageSite()
{
    setWindowTitle(text(IDS_PRINT_OPTIONS));
    auto* layout = new QVBoxLayout(this);
    m_printEvery = new QCheckBox(text(IDS_PRINT_EVERY), this);
    m_printEvery->setObjectName(QStringLiteral("printEvery"));
    layout->addWidget(m_printEvery);
    auto* group = new QGroupBox(text(IDS_POSITION_SIZE), this);
    auto* form = new QFormLayout(group);
    // edit refers to the member pointer itself, so the loop below fills m_top, m_height, m_left
    // and m_width. The order of the entries is the order of the rows on the page.
    const struct {
        CIntlEdit*& edit;
        UINT label;
        const char* name;
    } edits[] = {{m_top, IDS_TOP, "top"},
                 {m_height, IDS_HEIGHT, "height"},
                 {m_left, IDS_LEFT, "left"},
                 {m_width, IDS_WIDTH, "width"}};
    for (const auto& e : edits) {
        e.edit = new CIntlEdit(group);
        e.edit->setObjectName(QLatin1String(e.name));
        e.edit->setMaxLength(kMaxChars);
        e.edit->SetNumSigDigits(kDecimals);
        form->addRow(text(e.label), e.edit);
        connect(e.edit, &QLineEdit::textChanged, this, [this] {
            if (!m_exchanging) // the page's own writing does not count as a change
                SetModified();
        });
    }
    layout->addWidget(group);
    layout->addStretch();
    connect(m_printEvery, &QCheckBox::toggled, this, [this] {
        if (!m_exchanging)
            SetModified();
    });
}

QString CNoLinkPropPage::format(const CIntlEdit* edit, double value) const
{
    // asprintf() writes '.' and '-' whatever the locale, so both can be replaced by the edit's own
    // signs: 10.5 becomes 10.500, or 10,500 where the separator is a comma.
    QString t = QString::asprintf("%.*f", kDecimals, value);
    return t.replace(QLatin1Char('.'), edit->DecimalSeparator())
        .replace(QLatin1Char('-'), edit->NegativeSign());
}

// With onlyChanged, an edit whose text already matches is left alone, because setText() would move
// its cursor. The first load passes false and writes everything.
void CNoLinkPropPage::loadValues(bool onlyChanged)
{
    CLinkListCtrl* c = FirstLinkList(*this);
    if (!c)
        return;
    // Has to be set before the first widget is written and cleared after the last, since
    // setChecked() and setText() fire the signals that call SetModified().
    m_exchanging = true;
    m_printEvery->setChecked(c->GetPrintEvery());
    const struct {
        CIntlEdit* edit;
        double value;
    } values[] = {
        {m_height, c->GetHeight()}, {m_left, c->GetLeft()}, {m_top, c->GetTop()}, {m_width, c->GetWidth()}};
    for (const auto& v : values) {
        const QString t = format(v.edit, v.value);
        if (!onlyChanged || v.edit->text() != t) {
            v.edit->setText(t);
            v.edit->setModified(false);
        }
    }
    // Kept for the page limits that saveValues() tests.
    m_pageWidth = c->GetPageWidth();
    m_pageHeight = c->GetPageHeight();
    const bool enabled = c->GetSizeMoveEnabled() != FALSE;
    if (enabled != m_editsEnabled || !onlyChanged) {
        m_editsEnabled = enabled;
        for (CIntlEdit* e : {m_height, m_left, m_top, m_width})
            e->setEnabled(enabled);
    }
    m_exchanging = false;
}

void CNoLinkPropPage::refuse(TevUtil::CDataExchange* pDX, UINT message, CIntlEdit* edit)
{
    showMessage(this, text(message), QString(), message);
    edit->setModified(true);
    edit->setFocus();
    SetModified();
    // Does not return, so it comes last, and the caller's remaining checks and puts do not run.
    pDX->Fail();
}

// Tests all four numbers before the first put, so a refused value leaves the control as it was.
// The first failure ends the save, which gives one message at a time.
void CNoLinkPropPage::saveValues(TevUtil::CDataExchange* pDX)
{
    double height = 0, left = 0, top = 0, width = 0;
    const struct {
        CIntlEdit* edit;
        double& value;
    } values[] = {{m_height, height}, {m_left, left}, {m_top, top}, {m_width, width}};
    for (const auto& v : values)
        if (!v.edit->GetFloat(v.value))
            refuse(pDX, IDS_NOT_POSITIVE, v.edit);
    // A position may be 0, a size may not.
    if (left < 0)
        refuse(pDX, IDS_NEGATIVE_POSITION, m_left);
    if (top < 0)
        refuse(pDX, IDS_NEGATIVE_POSITION, m_top);
    if (width <= 0)
        refuse(pDX, IDS_NOT_POSITIVE, m_width);
    if (height <= 0)
        refuse(pDX, IDS_NOT_POSITIVE, m_height);
    // 1000 itself passes; 1000.001 is refused.
    if (width > 1000)
        refuse(pDX, IDS_OVER_1000, m_width);
    if (height > 1000)
        refuse(pDX, IDS_OVER_1000, m_height);
    // Only the top left corner has to lie on the page as last loaded: at a page width of 210, a
    // left of 209.999 passes and 210 is refused, whatever the object's width.
    if (left >= m_pageWidth)
        refuse(pDX, IDS_OUTSIDE_PAGE, m_left);
    if (top >= m_pageHeight)
        refuse(pDX, IDS_OUTSIDE_PAGE, m_top);
    Variant printEvery = Variant::fromLong(m_printEvery->isChecked() ? TRUE : FALSE);
    DDP_Property(pDX, DISPID_PRINTEVERY, printEvery);
    const struct {
        DISPID id;
        double value;
    } puts[] = {{DISPID_HEIGHT, height}, {DISPID_LEFT, left}, {DISPID_TOP, top}, {DISPID_WIDTH, width}};
    for (const auto& p : puts) {
        Variant v = Variant::fromDouble(p.value);
        DDP_Property(pDX, p.id, v);
    }
    DDP_PostProcessing(pDX);
}

void CNoLinkPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_width)
        OnSetPageSite();
    if (pDX->m_bSaveAndValidate) {
        saveValues(pDX);
        return;
    }
    loadValues(m_initialised);
    m_initialised = true;
}

} // namespace LinkList

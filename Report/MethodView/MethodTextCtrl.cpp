/*
 * Keeps a list of label and value pages and shows the visible ones as one read-only text.
 * Automation calls arrive through invokeShared, change the pages and end in pagesChanged, which
 * rebuilds the view's document, announces the bound property and marks the control modified.
 * Painting lays out a document of its own from the same display text and the tab stop of the last
 * rebuild. Copying, selecting and printing from the menu depend on one rights token. For storage,
 * DoPropExchange supplies the page count that Load needs, and each page has its own stream.
 */
#include "Report/MethodView/MethodTextCtrl.h"

#include "Common/TevOcx/DispatchTable.h"
#include "Common/TevOcx/PropExchange.h"
#include "Common/TevOcx/ScreenFont.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Base/UserData.h"
#include "Platform/Storage/Storage.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace MethodView {

namespace {

// Used by both OnDraw and resizeEvent, so the painted text and the live view have the same inset.
constexpr int kTextMargin = 2;
constexpr LONG kMaxPages = 1 << 16;
// 144 twips at 96 pixels per inch.
constexpr double kTabExtra = 144.0 * 96.0 / 1440.0;

QString streamName(int index)
{
    return QString::asprintf(kMethodTextStreamFormat, index);
}

// The widest label of all pages in font, plus the gap before the values.
double widestLabel(const std::vector<std::unique_ptr<CPPGObj>>& pages, const QFont& font)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const auto& page : pages)
        for (const QString& label : page->labels)
            widest = std::max(widest, metrics.horizontalAdvance(label));
    // The gap is 144 * 96 / 1440 = 9.6 pixels, which is also the whole result when there are no
    // labels. Hidden pages are measured too, so showing or hiding a page does not shift the value
    // column.
    return widest + kTabExtra;
}

// Lays the text out as the control shows it: one tab stop, wrapped and continuation lines hanging
// at it.
void formatDocument(QTextDocument& doc, const QString& text, const QFont& font, double tab)
{
    doc.setDefaultFont(font);
    // The text goes in before the block format, because the format is merged into the blocks that
    // this call creates.
    doc.setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QTextCursor cursor(&doc);
    cursor.select(QTextCursor::Document);
    // The tab stop belongs in the blocks' format: the document's layout replaces the default text
    // option's tabs with the block's own, and without any the values fall on the 80-pixel stops.
    QTextBlockFormat format;
    format.setTabPositions({QTextOption::Tab(tab, QTextOption::LeftTab)});
    // Margin and indent cancel out on a block's first line. With a tab of 100 the label starts at
    // 100 - 100 = 0, the value at the tab stop 100, and wrapped lines at the margin 100.
    format.setLeftMargin(tab);
    format.setTextIndent(-tab);
    cursor.mergeBlockFormat(format);
}

} // namespace

// A null language, or an id its library cannot load, falls back to the built-in table. builtIn is
// used without a check, so it must not be null.
QString MethodTextString(Platform::Resources::ResourceHandle language,
                         Platform::Resources::ResourceHandle builtIn, UINT id)
{
    QString text;
    if (language && Platform::Resources::loadString(language, id, text))
        return text;
    builtIn->findString(id, text);
    return text;
}

// The text must not be built in this constructor: displayText may call emptyText, which is pure
// virtual here and has no override until the derived class is constructed.
CMethodTextCtrl::CMethodTextCtrl()
{
    m_dwClipOps = TevOcx::OcxCopy | TevOcx::OcxSelectAll;
    m_view = new QTextEdit(this);
    m_view->setObjectName(QStringLiteral("text"));
    m_view->setReadOnly(true);
    // Set after setReadOnly, which chooses interaction flags of its own; in the other order
    // selecting by keyboard would be lost.
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_view->setContextMenuPolicy(Qt::NoContextMenu); // the control's own menu
    // Lets eventFilter see the view's keys before QTextEdit handles them. The focus proxy below
    // sends focus given to the control to the view, so the keys do arrive there.
    m_view->installEventFilter(this);
    setFocusProxy(m_view);
    resize(300, 150);
}

CMethodTextCtrl::~CMethodTextCtrl() = default;

const QTextDocument* CMethodTextCtrl::document() const
{
    return m_view->document();
}

BOOL CMethodTextCtrl::InitRights()
{
    // Registers the copy command's name under the one token that IsEnabled tests for copy and
    // select all and that LoadContextMenu tests for print.
    m_tokenMap.AddToken(copyCommandName(), kCopyRight, TRUE);
    return TRUE;
}

// ---- automation --------------------------------------------------------------------------------

void CMethodTextCtrl::SetEnableMenu(BOOL on)
{
    // Any nonzero value is stored as TRUE, so a caller passing 5 reads back 1.
    m_enableMenu = on ? TRUE : FALSE;
    SetModifiedFlag();
}

void CMethodTextCtrl::SetEnableSecurity(BOOL on)
{
    m_enableSecurity = on ? TRUE : FALSE;
    SetModifiedFlag();
}

BOOL CMethodTextCtrl::CopyToClipboard()
{
    // Without the right or without a selection the answer is FALSE and DoCopy is not reached.
    return IsEnabled(TevOcx::OcxCopy) ? DoCopy(0) : FALSE;
}

void CMethodTextCtrl::SelectAll()
{
    m_view->selectAll();
}

// The route of the menu and the keyboard, which asks IsEnabled first; the automation method
// SelectAll selects directly.
BOOL CMethodTextCtrl::DoSelectAll()
{
    if (!IsEnabled(TevOcx::OcxSelectAll))
        return FALSE;
    m_view->selectAll();
    return TRUE;
}

// Writes the lines of the visible pages, each with a tab in front, as UTF-8 whatever the name
// says. The bytes are collected in full before the file is opened. A null or empty name is not
// opened and ends in the same message and FALSE as a failed write.
BOOL CMethodTextCtrl::SaveAsASCII(const char* fileName)
{
    const QString path = QString::fromUtf8(fileName ? fileName : "");
    QByteArray bytes;
    for (const auto& page : m_pages)
        if (page->visible == 1)
            for (int i = 0; i < page->lineCount(); ++i)
                bytes += (QLatin1Char('\t') + page->line(i)).toUtf8();
    // Written beside the file and renamed over it, so a failure leaves the old file whole.
    QSaveFile file(path);
    const bool opened = !path.isEmpty() && file.open(QIODevice::WriteOnly);
    if (opened)
        Platform::makeFilePrivate(file, path);
    // The order matters: commit runs only once every byte has been written, and without commit
    // QSaveFile does not replace the existing file.
    if (!opened || file.write(bytes) != bytes.size() || !file.commit()) {
        TevUtil::Message m;
        m.text = QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, file.errorString());
        m.style = MB_OK | MB_ICONEXCLAMATION;
        m.parent = this;
        TevUtil::messageService().show(m);
        return FALSE;
    }
    return TRUE;
}

BOOL CMethodTextCtrl::AddParagraph(const char* caption, const VARIANT& table)
{
    auto page = std::make_unique<CPPGObj>();
    // A table that cannot be read drops the new page here, before the list, the text or the
    // modified flag has changed.
    if (!page->fillFromTable(table))
        return FALSE;
    page->title = QString::fromUtf8(caption ? caption : "");
    page->visible = 1;
    // Taken before the page is appended, so it equals the page's index: with two pages present the
    // new one gets 2.
    page->order = LONG(m_pages.size());
    appendPage(std::move(page));
    // The derived class hears of the new page list first, so whatever it adjusts is in place when
    // pagesChanged rebuilds the text and announces it.
    pagesReplaced();
    pagesChanged();
    return TRUE;
}

void CMethodTextCtrl::ResetControl()
{
    // Read before pagesChanged, which sets the flag. An unmodified control therefore stays
    // unmodified after a reset.
    const bool modified = IsModified();
    clearPages();
    pagesReplaced();
    pagesChanged();
    SetModifiedFlag(modified); // the modified flag is not touched
}

// Removes only the first match in page order; the same label on a later page stays. The page
// itself remains in the list even if this was its last line, so pagesReplaced is not called.
BOOL CMethodTextCtrl::RemoveItem(const char* label)
{
    const QString wanted = QString::fromUtf8(label ? label : "");
    for (const auto& page : m_pages) {
        const int at = page->findLabel(wanted);
        if (at >= 0) {
            page->removeLine(at);
            pagesChanged();
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CMethodTextCtrl::SearchAndReplace(const char* label, const char* value)
{
    const QString wanted = QString::fromUtf8(label ? label : "");
    for (const auto& page : m_pages) {
        const int at = page->findLabel(wanted);
        if (at >= 0) {
            // Labels and values are parallel lists, so the label's index addresses its value. A
            // null value stores an empty text.
            page->values[at] = QString::fromUtf8(value ? value : "");
            pagesChanged();
            return TRUE;
        }
    }
    return FALSE;
}

// Compares titles without regard to case and removes the first match only. A null caption is read
// as an empty one and so finds a page with an empty title.
BOOL CMethodTextCtrl::RemoveParagraph(const char* caption)
{
    const QString wanted = QString::fromUtf8(caption ? caption : "");
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
        if ((*it)->title.compare(wanted, Qt::CaseInsensitive) == 0) {
            // The erase invalidates the iterator, so the method has to return without going on
            // with the loop.
            m_pages.erase(it);
            pagesReplaced();
            pagesChanged();
            return TRUE;
        }
    }
    return FALSE;
}

namespace {

const TevOcx::DispatchTable<CMethodTextCtrl>& sameIdTable()
{
    using C = CMethodTextCtrl;
    using T = TevOcx::DispatchTable<CMethodTextCtrl>;
    // Built on first use and shared by all controls; the object a call is meant for is passed to
    // Invoke.
    static const T table{
        T::property<&C::GetEnableMenu, &C::SetEnableMenu>(DISPID_ENABLEMENU, "EnableMenu"),
        T::property<&C::GetEnableSecurity, &C::SetEnableSecurity>(DISPID_ENABLESECURITY, "EnableSecurity"),
        T::property<&C::GetBoundNotifyer, &C::SetBoundNotifyer>(DISPID_BOUNDNOTIFYER, "BoundNotifyer"),
        T::method<&C::CopyToClipboard>(DISPID_COPYTOCLIPBOARD, "CopyToClipboard"),
        T::method<&C::SelectAll>(DISPID_SELECTALL, "SelectAll"),
        T::method<&C::SaveAsASCII>(DISPID_SAVEASASCII, "SaveAsASCII"),
        T::property<&C::GetCaption, &C::SetCaption>(DISPID_CAPTION, "Caption"),
    };
    return table;
}

} // namespace

// Sets handled to true on entry, so a wrong argument count or an unreadable argument is a final
// answer. Only an id that is neither in the table nor among ids clears it, which tells the caller
// that it may look the member up elsewhere.
HRESULT CMethodTextCtrl::invokeShared(const SharedIds& ids, DISPID member, WORD flags, DISPPARAMS* params,
                                      VARIANT* result, bool& handled)
{
    handled = true;
    if (sameIdTable().contains(member))
        return sameIdTable().Invoke(*this, member, flags, params, result);
    TevOcx::DispatchCall call(params, result);
    auto text = [&](UINT i, QByteArray& out) { return TevOcx::ReadDispatchText(call.arg(i), out); };
    // These buffers own the converted texts and must outlive the calls below, which receive only
    // pointers into them.
    QByteArray a, b;
    if (member == ids.addParagraph) {
        if (call.count() != 2)
            return DISP_E_BADPARAMCOUNT;
        if (const HRESULT hr = text(0, a); FAILED(hr))
            return hr;
        const VARIANT& arg = call.arg(1);
        // A table passed as a reference to another VARIANT is unwrapped one level; with a null
        // reference the argument itself is handed on.
        const VARIANT& table = arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal ? *arg.pvarVal : arg;
        return call.answer(LONG(AddParagraph(a.constData(), table)));
    }
    if (member == ids.resetControl) {
        if (call.count() != 0)
            return DISP_E_BADPARAMCOUNT;
        ResetControl();
        return S_OK;
    }
    if (member == ids.removeItem || member == ids.removeParagraph) {
        if (call.count() != 1)
            return DISP_E_BADPARAMCOUNT;
        if (const HRESULT hr = text(0, a); FAILED(hr))
            return hr;
        return call.answer(
            LONG(member == ids.removeItem ? RemoveItem(a.constData()) : RemoveParagraph(a.constData())));
    }
    if (member == ids.searchAndReplace) {
        if (call.count() != 2)
            return DISP_E_BADPARAMCOUNT;
        if (HRESULT hr = text(0, a); FAILED(hr))
            return hr;
        // An empty or null second argument leaves b empty, so the value is replaced by an empty
        // text. Any other argument that cannot be read as text fails the call.
        if (call.arg(1).vt != VT_EMPTY && call.arg(1).vt != VT_NULL)
            if (const HRESULT hr = text(1, b); FAILED(hr))
                return hr;
        return call.answer(LONG(SearchAndReplace(a.constData(), b.constData())));
    }
    handled = false;
    return DISP_E_MEMBERNOTFOUND;
}

// ---- pages -------------------------------------------------------------------------------------

void CMethodTextCtrl::appendPage(std::unique_ptr<CPPGObj> page)
{
    m_pages.push_back(std::move(page));
}

void CMethodTextCtrl::clearPages()
{
    m_pages.clear();
}

// The text is rebuilt before the signal is emitted, so a listener that reads the control from its
// handler already gets the new text.
void CMethodTextCtrl::pagesChanged()
{
    rebuildText();
    emit BoundPropertyChanged(DISPID_BOUNDNOTIFYER);
    SetModifiedFlag();
    update();
}

void CMethodTextCtrl::reorderPages(const std::vector<CPPGObj*>& order)
{
    std::vector<std::unique_ptr<CPPGObj>> reordered;
    for (CPPGObj* wanted : order)
        for (auto& page : m_pages)
            if (page.get() == wanted)
                reordered.push_back(std::move(page));
    if (reordered.size() != m_pages.size())
        return; // not a permutation of our pages: nothing is lost
    m_pages = std::move(reordered);
    pagesChanged();
}

void CMethodTextCtrl::setPageVisible(CPPGObj* page, bool visible)
{
    // displayText and SaveAsASCII test for exactly 1. A hidden page stays in the list: it is still
    // stored, still found by label and still counts for the tab stop.
    page->visible = visible ? 1 : 0;
    pagesChanged();
}

QString CMethodTextCtrl::displayText() const
{
    QString text;
    for (const auto& page : m_pages)
        if (page->visible == 1)
            text += page->pageText();
    return text.isEmpty() ? emptyText() : text;
}

// The tab stop is measured first because formatDocument needs it, and it is kept for OnDraw. The
// whole text is replaced, so a selection is lost and copying stays disabled until something is
// selected again.
void CMethodTextCtrl::rebuildText()
{
    m_tabStop = widestLabel(m_pages, GetControlFont());
    formatDocument(*m_view->document(), displayText(), GetControlFont(), m_tabStop);
}

// Label widths depend on the font, so the tab stop has to be measured again along with the new
// layout.
void CMethodTextCtrl::OnFontChanged()
{
    CTevOleControl::OnFontChanged();
    if (m_view)
        rebuildText();
}

void CMethodTextCtrl::OnSetClientSite(LCID ambientLocale)
{
    CTevOleControl::OnSetClientSite(ambientLocale);
    rebuildText();
}

QString CMethodTextCtrl::text(UINT id) const
{
    return MethodTextString(languageLibrary(), methodViewBuiltInResources(), id);
}

// ---- drawing, clipboard, menu ------------------------------------------------------------------

void CMethodTextCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    QPainter* p = dc.painter;
    if (!p)
        return;
    p->save();
    p->fillRect(rc, TevOcx::TranslateColor(GetBackColor()));
    // A copy laid out in the painter's logical units (screen pixels, also when the base scaled a
    // printer's painter to them): the shown document is never touched by a paint.
    QTextDocument doc;
    formatDocument(doc, displayText(), TevOcx::ScreenPixelFont(GetControlFont()), m_tabStop);
    const QRect inner = rc.adjusted(kTextMargin, kTextMargin, -kTextMargin, -kTextMargin);
    // Without a text width the lines would not wrap; the inner width makes them break inside the
    // margins.
    doc.setTextWidth(inner.width());
    p->translate(inner.topLeft());
    // The painter is already moved to the inner corner, so the clip starts at 0, 0. Intersecting
    // keeps a clip the caller has set, and the save and restore around the drawing undo all of it.
    p->setClipRect(QRect(QPoint(0, 0), inner.size()), Qt::IntersectClip);
    doc.drawContents(p, QRectF(QPointF(0, 0), QSizeF(inner.size())));
    p->restore();
}

// Option 0 takes the current selection and any other value the whole document. Nothing is added
// when the base class refuses.
BOOL CMethodTextCtrl::CacheData(QMimeData* data, int option) const
{
    if (!CTevOleControl::CacheData(data, option))
        return FALSE;
    const QTextDocumentFragment fragment =
        option ? QTextDocumentFragment(m_view->document()) : m_view->textCursor().selection();
    data->setText(fragment.toPlainText());
    data->setHtml(fragment.toHtml());
    return TRUE;
}

// Both operations need the right and something to act on. With no visible page the document holds
// the empty text, so select all can still be enabled then.
BOOL CMethodTextCtrl::IsEnabled(TevOcx::OcxClipOp op) const
{
    if (!IsImplemented(op))
        return FALSE;
    switch (op) {
    case TevOcx::OcxCopy:
        return IsTokenEnabled(kCopyRight) && m_view->textCursor().hasSelection();
    case TevOcx::OcxSelectAll:
        return IsTokenEnabled(kCopyRight) && !m_view->document()->isEmpty();
    default:
        return FALSE;
    }
}

bool CMethodTextCtrl::LoadContextMenu(UINT id, QMenu& menu)
{
    // The id that GetContextMenuID returns; no other menu is built here.
    if (id != 201)
        return false;
    const struct {
        UINT command, text;
    } items[] = {{ID_COPY, IDS_MENU_COPY},
                 {ID_PRINT, IDS_MENU_PRINT},
                 {ID_SELECT_ALL, IDS_MENU_SELECT_ALL},
                 {ID_PROPERTIES, IDS_MENU_PROPERTIES}};
    int index = 0;
    for (const auto& item : items) {
        QAction* a = TevUtil::InsertContextMenuCommand(&menu, index++, item.command, text(item.text));
        // Copy and select all ask IsEnabled, so they also depend on the selection or the text;
        // print needs only the right. Properties is not disabled here.
        if (item.command == ID_COPY)
            a->setEnabled(IsEnabled(TevOcx::OcxCopy));
        else if (item.command == ID_PRINT)
            a->setEnabled(IsTokenEnabled(kCopyRight));
        else if (item.command == ID_SELECT_ALL)
            a->setEnabled(IsEnabled(TevOcx::OcxSelectAll));
    }
    return true;
}

bool CMethodTextCtrl::FilterContextMenu(QMenu* menu)
{
    MaybeRemoveItem(menu, 1, ID_PRINT);
    MaybeRemoveItem(menu, 0, ID_PROPERTIES);
    // Done after the removals, so the separator is inserted only if Properties is still in the
    // menu and never stands at the end alone.
    for (QAction* a : menu->actions())
        if (TevUtil::ContextMenuCommandId(a) == ID_PROPERTIES) {
            menu->insertSeparator(a);
            break;
        }
    return !menu->actions().isEmpty();
}

// Copy and select all test the rights again when they run, not only when the menu is built. Print
// only emits a signal carrying this control's interface, which leaves the printing to the
// receiver.
void CMethodTextCtrl::OnMenuCommand(UINT id)
{
    switch (id) {
    case ID_COPY:
        CopyToClipboard();
        break;
    case ID_PRINT:
        emit Print(static_cast<IDispatch*>(this));
        break;
    case ID_SELECT_ALL:
        DoSelectAll();
        break;
    case ID_PROPERTIES:
        OnProperties();
        break;
    }
}

// Returning true swallows a key, so QTextEdit's own copy and select all never run past the rights.
// Other events go on to the base class.
bool CMethodTextCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Copy and select all go through the rights, as the menu does.
        if (key->matches(QKeySequence::Copy)) {
            CopyToClipboard();
            return true;
        }
        if (key->matches(QKeySequence::SelectAll)) {
            DoSelectAll();
            return true;
        }
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            QPoint pt(-1, -1);
            DoContextMenu(pt);
            return true;
        }
    }
    if (watched == m_view && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pt = mouse->position().toPoint();
        // The shift moves Qt's modifier bits down to small flags: Shift 0x02000000 becomes 1,
        // Control 0x04000000 becomes 2 and Alt 0x08000000 becomes 4.
        emit MouseUp(SHORT(mouse->button()), SHORT(mouse->modifiers() >> 25), pt.x(), pt.y());
    }
    return CTevOleControl::eventFilter(watched, event);
}

void CMethodTextCtrl::resizeEvent(QResizeEvent* event)
{
    CTevOleControl::resizeEvent(event);
    m_view->setGeometry(rect().adjusted(kTextMargin, kTextMargin, -kTextMargin, -kTextMargin));
}

// ---- storage -----------------------------------------------------------------------------------

void CMethodTextCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    DWORD version = 0x10000;
    px->ExchangeVersion(version, 0x10000);
    CTevOleControl::DoPropExchange(px);
    // Saving writes the current number of pages. Loading replaces count with the stored one, or 0
    // if there is none, and keeps it for Load, which therefore has to run after this exchange.
    LONG count = LONG(m_pages.size());
    TevOcx::PX_Long(px, QStringLiteral("PageCount"), count, 0);
    if (px->IsLoading())
        m_storedCount = count;
}

// Load only appends, so without this clearing a second load would add its pages to the old ones.
HRESULT CMethodTextCtrl::PreLoad(IStorage*)
{
    clearPages();
    return S_OK;
}

// Appends one page per stored stream. A negative count reads nothing, and after a skipped stream
// the later pages move up, so the list can be shorter than the count.
HRESULT CMethodTextCtrl::Load(IStorage* storage)
{
    try {
        // Each page is a stream of its own; a count beyond any storage's reach is not walked.
        for (LONG i = 0; i < std::min<LONG>(m_storedCount, kMaxPages); ++i) {
            ComPtr<IStream> stream;
            if (FAILED(storage->OpenStream(olestr(streamName(i)), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                           0, stream.put())))
                continue; // a missing page is skipped
            CArchive ar(stream.get(), CArchive::load, streamName(i));
            auto page = std::make_unique<CPPGObj>();
            page->serialize(ar);
            appendPage(std::move(page));
        }
    } catch (const CArchiveException&) {
        // An unreadable stream discards the pages read before it too, so a failed load does not
        // leave part of a method on show.
        clearPages();
        OnResetState();
        rebuildText();
        update();
        return E_FAIL;
    }
    // Comes before the rebuild so that changes the derived class makes to the pages are in the
    // first text shown.
    afterLoad();
    rebuildText();
    emit BoundPropertyChanged(DISPID_BOUNDNOTIFYER);
    // Cleared last, after the announcement, because the pages now match what is stored.
    SetModifiedFlag(false);
    update();
    return S_OK;
}

HRESULT CMethodTextCtrl::Save(IStorage* storage, BOOL sameAsLoad)
{
    // The derived class may still adjust the pages here, before the first stream is created.
    beforeSave();
    try {
        for (size_t i = 0; i < m_pages.size(); ++i) {
            ComPtr<IStream> stream;
            const HRESULT hr = storage->CreateStream(olestr(streamName(int(i))),
                                                     STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                                     0, stream.put());
            if (FAILED(hr))
                return hr;
            CArchive ar(stream.get(), CArchive::store, streamName(int(i)));
            m_pages[i]->serialize(ar);
            // Closed inside the try, so a CArchiveException raised while closing also ends as
            // STG_E_WRITEFAULT.
            ar.Close();
        }
    } catch (const CArchiveException&) {
        return STG_E_WRITEFAULT;
    }
    // Saving to another storage leaves the flag alone, since the control's own storage still lacks
    // the changes.
    if (sameAsLoad)
        SetModifiedFlag(false);
    return S_OK;
}

} // namespace MethodView

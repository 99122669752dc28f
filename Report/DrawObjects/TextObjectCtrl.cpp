/*
 * Keeps a text in m_text and draws, edits, loads and saves it. Text from automation, a paste, a
 * dropped file or a finished edit goes through SetText, which records the undo task and marks the
 * control modified; a load writes m_text directly. The editor is a child widget made at the first
 * activation, then hidden and shown again, and m_text keeps its old value until EndEdit finds that
 * the editor differs from m_editStart. Loading needs PreLoad before Load: the first reads and
 * checks the stream into m_loadedText, the second takes it over.
 */
#include "Report/DrawObjects/TextObjectCtrl.h"

#include "Common/TevOcx/PropExchange.h"
#include "Common/TevOcx/ScreenFont.h"
#include "Common/TevOcx/UndoProp.h"
#include "Platform/Com/PropertyPage.h"
#include "Platform/Storage/Storage.h"
#include "Report/DrawObjects/DrawObjectPages.h"
#include "Report/DrawObjects/ShapeObjectCtrl.h"
#include "Report/DrawObjects/TextFile.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>

namespace DrawObjects {

namespace {

// GetRawPropPageIDs hands this out as a bare pointer without a count, so the null entry must stay
// last.
const GUID* const kTextPages[] = {&CLSID_TextPage, &CLSID_StockFontPage, &CLSID_StockColorPage, nullptr};

constexpr char16_t kTextStream[] = u"Text";
// A "Text" stream larger than this is refused before it is read.
constexpr ULONGLONG kMaxTextStream = ULONGLONG(64) << 20;

// The text with the line ends of like: CR LF where like has them.
QString withLineEndsOf(QString text, const QString& like)
{
    // One CR LF in like is enough to turn every line end of text into CR LF. The text must come
    // with bare LF, as the editor returns it: a CR LF already there would become CR CR LF.
    if (like.contains(QLatin1String("\r\n")))
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

} // namespace

// A second interface of the same COM object: queries and reference counts go to the control, so
// the part has no count of its own and lives as long as m_file does. Its pointer back is not
// counted, or the control would keep itself alive.
class CTextObjectCtrl::FilePart final : public ITextObjectFile {
public:
    explicit FilePart(CTextObjectCtrl* c) : m_c(c) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_c->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_c->AddRef(); }
    ULONG Release() override { return m_c->Release(); }
    BOOL PasteText() override { return m_c->PasteText(); }
    BOOL LoadFile(const char* path) override { return m_c->LoadFile(path); }

private:
    CTextObjectCtrl* m_c;
};

CTextObjectCtrl::CTextObjectCtrl() : m_file(std::make_unique<FilePart>(this))
{
    setObjectName(QStringLiteral("TextObject"));
    // Strong focus accepts both Tab and a click, and either one starts an edit through
    // focusInEvent.
    setFocusPolicy(Qt::StrongFocus);
    m_dwClipOps = TevOcx::OcxCopy | TevOcx::OcxPaste;
}

CTextObjectCtrl::~CTextObjectCtrl()
{
    // The editor goes with the widget: its last focus change must not end an edit here.
    if (m_editor)
        m_editor->removeEventFilter(this);
}

void CTextObjectCtrl::registerClass()
{
    static bool done = false;
    if (done)
        return;
    DWORD cookie = 0;
    TevOcx::RegisterControlClass<CTextObjectCtrl>(CLSID_TextObject, &cookie);
    CoRegisterClassObject(CLSID_TextPage, new Platform::Com::ClassFactory<CTextPage>, &cookie);
    done = true;
}

CLSID CTextObjectCtrl::GetControlClassID() const
{
    return CLSID_TextObject;
}

void CTextObjectCtrl::GetSecureObjectName(QString& name) const
{
    name = drawObjectsString(IDS_TEXT_OBJECT);
}

HRESULT CTextObjectCtrl::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == ITextObjectFile::iid) {
        // This counts on the control itself, so the caller's Release through the part balances it
        // there.
        m_file->AddRef();
        *ppv = m_file.get();
        return S_OK;
    }
    return CTevOleControl::QueryInterface(riid, ppv);
}

const CTextObjectCtrl::DispatchTable& CTextObjectCtrl::dispatchTable()
{
    using C = CTextObjectCtrl;
    using T = DispatchTable;
    // Automation runs the same setters as C++ callers, so the clamping and the undo task apply to
    // it as well.
    static const T table{
        T::property<&C::GetText, &C::SetText>(DISPID_TEXT, "Text"),
        T::property<&C::GetAlignment, &C::SetAlignment>(DISPID_ALIGNMENT, "Alignment"),
        T::property<&C::GetWordWrap, &C::SetWordWrap>(DISPID_WORDWRAP, "WordWrap"),
        T::property<&C::GetTransparent, &C::SetTransparent>(DISPID_TRANSPARENT, "Transparent"),
        T::method<&C::PasteText>(DISPID_PASTETEXT, "PasteText"),
        T::method<&C::LoadFile>(DISPID_LOADFILE, "LoadFile"),
    };
    return table;
}

HRESULT CTextObjectCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // The control's own ids are tried first; the base gets the ids this table does not hold.
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return CTevOleControl::Invoke(member, flags, params, result);
}

HRESULT CTextObjectCtrl::GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids)
{
    return dispatchTable().GetIDsOfNames(names, count, ids);
}

// ---- properties --------------------------------------------------------------------------------

void CTextObjectCtrl::changed()
{
    SetModifiedFlag();
    update();
}

void CTextObjectCtrl::SetText(const QString& text)
{
    // An equal text stops here, so it leaves no empty undo step and does not mark the control
    // modified.
    if (text == m_text)
        return;
    const QString before = m_text;
    m_text = text;
    if (CanUndoRedo())
        AddUndoTask(new TevOcx::UndoProp<QString, const QString&>(*this, DISPID_TEXT, VT_BSTR, before, m_text,
                                                                  "Edit Text"));
    // A text set from outside during an edit replaces what was typed. m_editStart must move with
    // it, or EndEdit would take the outside change for typing and set the text again. EndEdit's
    // own call comes with the editor hidden and skips this.
    if (m_editor && isUIActive()) {
        m_editor->setPlainText(m_text);
        m_editStart = m_editor->toPlainText();
    }
    changed();
}

void CTextObjectCtrl::SetAlignment(SHORT alignment)
{
    // Out-of-range values are taken as the nearest end: one above AlignRight becomes AlignRight.
    m_alignment = std::clamp<SHORT>(alignment, AlignLeft, AlignRight);
    styleEditor();
    changed();
}

void CTextObjectCtrl::SetWordWrap(BOOL on)
{
    m_wordWrap = on ? TRUE : FALSE;
    styleEditor();
    changed();
}

void CTextObjectCtrl::SetTransparent(BOOL on)
{
    m_transparent = on ? TRUE : FALSE;
    changed();
}

void CTextObjectCtrl::OnFontChanged()
{
    CTevOleControl::OnFontChanged();
    styleEditor();
}

// ---- the clipboard and files -------------------------------------------------------------------

BOOL CTextObjectCtrl::PasteText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return FALSE;
    // The clipboard replaces the whole text, not a selection. The result is TRUE even if the text
    // was the same already.
    SetText(data->text());
    return TRUE;
}

BOOL CTextObjectCtrl::LoadFile(const char* path)
{
    if (!path)
        return FALSE;
    // The path is taken as UTF-8. A refused file returns before SetText, so the text and the undo
    // history stay as they were.
    const std::optional<QString> text = ReadTextFile(QString::fromUtf8(path));
    if (!text)
        return FALSE;
    SetText(*text);
    return TRUE;
}

BOOL CTextObjectCtrl::CacheData(QMimeData* data, int option) const
{
    if (!CTevOleControl::CacheData(data, option))
        return FALSE;
    data->setText(m_text);
    return TRUE;
}

// ---- in-place editing --------------------------------------------------------------------------

bool CTextObjectCtrl::isUIActive() const
{
    return m_editor && !m_editor->isHidden();
}

void CTextObjectCtrl::styleEditor()
{
    // Nothing is lost without an editor: UIActivate calls this again before it shows one.
    if (!m_editor)
        return;
    // Font and colours are derived just as in OnDraw, so the text keeps its look when an edit
    // starts. The transparent setting has no effect here; the editor is filled with the back
    // colour.
    m_editor->setFont(TevOcx::ScreenPixelFont(GetControlFont()));
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Text, TevOcx::TranslateColor(GetForeColor()));
    palette.setColor(QPalette::Base, TevOcx::TranslateColor(GetBackColor()));
    m_editor->setPalette(palette);
    m_editor->setLineWrapMode(m_wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    QTextOption option = m_editor->document()->defaultTextOption();
    option.setAlignment(m_alignment == AlignCentre  ? Qt::AlignHCenter
                        : m_alignment == AlignRight ? Qt::AlignRight
                                                    : Qt::AlignLeft);
    m_editor->document()->setDefaultTextOption(option);
}

void CTextObjectCtrl::UIActivate()
{
    if (isUIActive())
        return;
    // Made once and reused by later edits, so the event filter is installed a single time.
    if (!m_editor) {
        m_editor = new QPlainTextEdit(this);
        m_editor->setObjectName(QStringLiteral("editor"));
        m_editor->setFrameShape(QFrame::NoFrame);
        // Tab leaves the editor instead of typing a tab, and the focus change then ends the edit.
        m_editor->setTabChangesFocus(true);
        m_editor->installEventFilter(this);
    }
    styleEditor();
    m_editor->setGeometry(rect());
    m_editor->setPlainText(m_text);
    // Read back from the editor rather than copied from m_text, because the editor turns line ends
    // into LF. With "a\r\nb" it returns "a\nb", and a comparison with m_text would report an edit
    // where nothing was typed.
    m_editStart = m_editor->toPlainText();
    m_editor->moveCursor(QTextCursor::End);
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void CTextObjectCtrl::EndEdit()
{
    // Moving the focus below sends the editor a FocusOut, which comes back here through
    // eventFilter; m_ending stops that second pass, and it keeps focusInEvent from reopening the
    // edit.
    if (!isUIActive() || m_ending)
        return;
    m_ending = true;
    const QString edited = m_editor->toPlainText();
    // False when the focus has already gone to another widget, which then keeps it.
    const bool editorHadFocus = m_editor->hasFocus();
    // The control keeps the keyboard while the editor goes, without starting a new edit.
    if (editorHadFocus)
        setFocus(Qt::OtherFocusReason);
    m_editor->hide();
    m_ending = false;
    // The editor is hidden by now, so SetText does not refill it. The line ends of the old text
    // are put back first, since the editor returned bare LF. An unchanged edit skips this and
    // leaves a text with mixed line ends exactly as it was.
    if (edited != m_editStart)
        SetText(withLineEndsOf(edited, m_text));
    update();
}

void CTextObjectCtrl::focusInEvent(QFocusEvent* event)
{
    CTevOleControl::focusInEvent(event);
    // The keyboard coming to the object starts the edit; its window coming back does not.
    const Qt::FocusReason reason = event->reason();
    if (!m_ending && isEnabled() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        UIActivate();
}

void CTextObjectCtrl::keyPressEvent(QKeyEvent* event)
{
    // After Esc the control has the focus but no open editor, and these keys start the next edit.
    // The keypad's Enter has a key code of its own and is passed on.
    if (!isUIActive() && (event->key() == Qt::Key_F2 || event->key() == Qt::Key_Return)) {
        UIActivate();
        return;
    }
    CTevOleControl::keyPressEvent(event);
}

void CTextObjectCtrl::resizeEvent(QResizeEvent* event)
{
    CTevOleControl::resizeEvent(event);
    if (m_editor)
        m_editor->setGeometry(rect());
}

bool CTextObjectCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            EndEdit();
            // Returning true consumes Esc, so neither the editor nor a widget around it acts on it
            // too.
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            // A menu or dialog of the editor's own (its context menu) does not end the edit.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason)
                EndEdit();
        }
    }
    return CTevOleControl::eventFilter(watched, event);
}

// ---- storage -----------------------------------------------------------------------------------

void CTextObjectCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    DWORD version = 0x10000;
    px->ExchangeVersion(version, 0x10000);
    // The text is not among these properties; it travels in its own stream through PreLoad, Load
    // and Save.
    CTevOleControl::DoPropExchange(px);
    TevOcx::PX_Short(px, QStringLiteral("Alignment"), m_alignment, AlignLeft);
    TevOcx::PX_Bool(px, QStringLiteral("WordWrap"), m_wordWrap, TRUE);
    TevOcx::PX_Bool(px, QStringLiteral("Transparent"), m_transparent, FALSE);
    if (px->IsLoading()) {
        // The exchange writes the member directly and passes by SetAlignment, so a stored value
        // has to be clamped here.
        m_alignment = std::clamp<SHORT>(m_alignment, AlignLeft, AlignRight);
        styleEditor();
    }
}

HRESULT CTextObjectCtrl::PreLoad(IStorage* storage)
{
    // The text is read before anything else is taken, so a damaged one leaves the object as it was.
    m_loadedText.reset();
    if (!storage)
        return E_POINTER;
    ComPtr<IStream> stream;
    if (FAILED(
            storage->OpenStream(kTextStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put()))) {
        // A storage whose stream does not open counts as an empty text, not as a failure.
        m_loadedText = QString();
        return S_OK;
    }
    // The size is checked before the buffer is allocated, so a huge stated size costs no memory.
    // The limit also keeps the casts to qsizetype and ULONG below in range.
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart > kMaxTextStream)
        return STG_E_READFAULT;
    QByteArray bytes(qsizetype(stat.cbSize.QuadPart), Qt::Uninitialized);
    ULONG read = 0;
    if (!bytes.isEmpty() &&
        (FAILED(stream->Read(bytes.data(), ULONG(bytes.size()), &read)) || read != ULONG(bytes.size())))
        return STG_E_READFAULT;
    // A stream of no bytes fails here, because the count alone takes four. An empty text is
    // therefore stored as four zero bytes, which is different from having no stream.
    m_loadedText = DecodeTextStream(bytes);
    return m_loadedText ? S_OK : STG_E_READFAULT;
}

HRESULT CTextObjectCtrl::Load(IStorage*)
{
    // Without a successful PreLoad there is nothing to take, and the old text stays. Resetting
    // m_loadedText below makes each PreLoad good for one Load.
    if (!m_loadedText)
        return STG_E_READFAULT;
    m_text = *m_loadedText;
    m_loadedText.reset();
    // An open edit is dropped without EndEdit, so its typing cannot overwrite the loaded text.
    if (m_editor)
        m_editor->hide();
    update();
    return S_OK;
}

HRESULT CTextObjectCtrl::Save(IStorage* storage, BOOL)
{
    if (!storage)
        return E_POINTER;
    ComPtr<IStream> stream;
    if (FAILED(storage->CreateStream(kTextStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                     stream.put())))
        return STG_E_WRITEFAULT;
    // The byte count comes first, then the UTF-8: "ab" gives six bytes, four for the count 2 and
    // two for the letters. A short write is reported as a failure.
    const QByteArray bytes = EncodeTextStream(m_text);
    ULONG written = 0;
    if (FAILED(stream->Write(bytes.constData(), ULONG(bytes.size()), &written)) ||
        written != ULONG(bytes.size()))
        return STG_E_WRITEFAULT;
    return S_OK;
}

// ---- drawing -----------------------------------------------------------------------------------

void CTextObjectCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    if (!dc.painter)
        return;
    TextLook look;
    // During an edit this is still the text from before it, as typing reaches m_text when the edit
    // ends.
    look.text = m_text;
    look.alignment = m_alignment;
    look.wordWrap = m_wordWrap != FALSE;
    look.transparent = m_transparent != FALSE;
    look.font = TevOcx::ScreenPixelFont(GetControlFont());
    look.fore = TevOcx::TranslateColor(GetForeColor());
    look.back = TevOcx::TranslateColor(GetBackColor());
    PaintText(*dc.painter, rc, look, PrintsInGrey(dc));
}

const GUID* const* CTextObjectCtrl::GetRawPropPageIDs() const
{
    return kTextPages;
}

} // namespace DrawObjects

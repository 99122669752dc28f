/*
 * Answers the dispatch calls of a method text control from a list of paragraphs in memory, so that
 * a test can check both the calls and the text they lead to. Invoke checks the argument count,
 * logs the call and then edits the list. Paragraphs come from a table passed with a call, from the
 * pages of the registered sheet or from storage, so a sheet has to be registered before an update
 * can succeed. Drawing, text() and Save read that same list. The log is held by shared pointer and
 * outlives the controls that write to it.
 */
#include "Testing/MethodTextFake/FakeMethodText.h"

#include "Platform/Com/Activation.h"
#include "Platform/Com/FunctionClassFactory.h"
#include "Platform/Registry/Registry.h"
#include "Testing/DispatchResults.h"

#include <QPainter>

namespace Testing {

using Platform::Com::Variant;

namespace {

// The control's member that takes the paragraphs of a title out.
constexpr DISPID kRemoveParagraph = 13;

QString streamName(int index)
{
    return QString::asprintf(kMethodTextStreamFormat, index);
}

// One argument as the log shows it.
QString describe(const VARIANT& arg)
{
    // Looks through one level of reference, so a table or string passed by reference is logged
    // like one passed by value.
    const VARIANT& v = arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal ? *arg.pvarVal : arg;
    if (v.vt == VT_BSTR)
        return QStringFromBSTR(v.bstrVal);
    if (v.vt == VT_UNKNOWN || v.vt == VT_DISPATCH)
        return v.punkVal ? QStringLiteral("sheet") : QStringLiteral("null");
    // Rows are joined with semicolons: ("Mode", "Fast") and ("Gain", "2") are logged as
    // "Mode=Fast;Gain=2".
    if (v.vt == (VT_ARRAY | VT_BSTR)) {
        QStringList rows;
        for (const auto& [label, value] : MethodText::readTable(v))
            rows << label + QLatin1Char('=') + value;
        return rows.join(QLatin1Char(';'));
    }
    // Other types take their string conversion, so a VT_I4 of 7 is logged as "7"; what cannot be
    // converted becomes "?".
    Variant text;
    if (SUCCEEDED(VariantChangeType(&text, &v, 0, VT_BSTR)))
        return QStringFromBSTR(text.bstrVal);
    return QStringLiteral("?");
}

// DISPPARAMS holds the arguments last first. With two arguments, fromLeft 0 reads rgvarg[1] and
// fromLeft 1 reads rgvarg[0]; an index past the end gives an empty string.
QString argText(DISPPARAMS* params, UINT fromLeft)
{
    if (!params || fromLeft >= params->cArgs)
        return {};
    return describe(params->rgvarg[params->cArgs - 1 - fromLeft]);
}

} // namespace

// Without a log the control makes its own, so m_log is never null and needs no check later.
FakeMethodText::FakeMethodText(std::shared_ptr<FakeMethodTextLog> log)
    : m_log(log ? std::move(log) : std::make_shared<FakeMethodTextLog>())
{
    setObjectName(QStringLiteral("FakeMethodText"));
    ++m_log->liveControls;
    m_log->last = this;
}

FakeMethodText::~FakeMethodText()
{
    --m_log->liveControls;
    // A newer control may have taken this place. With A made before B, destroying A leaves last at
    // B, while destroying B sets it to null even if A still lives.
    if (m_log->last == this)
        m_log->last = nullptr;
}

FakeMethodText* FakeMethodText::fromUnknown(IUnknown* object)
{
    return qobject_cast<FakeMethodText*>(CTevOleControl::FromUnknown(object));
}

QString FakeMethodText::text() const
{
    QStringList lines;
    for (const Paragraph& p : paragraphs) {
        lines << p.title;
        for (const auto& [label, value] : p.rows)
            lines << label + QStringLiteral(": ") + value;
    }
    return lines.join(QLatin1Char('\n'));
}

HRESULT FakeMethodText::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    const UINT count = params ? params->cArgs : 0;
    switch (member) {
    // The menu property is answered here, before the log, so neither reading nor setting it
    // appears among the recorded calls.
    case DISPID_METHODTEXT_ENABLEMENU:
        if (flags & DISPATCH_PROPERTYPUT) {
            if (count != 1)
                return DISP_E_BADPARAMCOUNT;
            Variant v;
            // The value is converted before menuEnabled is touched; an argument that has no
            // boolean form leaves the property as it was.
            if (FAILED(VariantChangeType(&v, &params->rgvarg[0], 0, VT_BOOL)))
                return DISP_E_TYPEMISMATCH;
            menuEnabled = v.boolVal != VARIANT_FALSE;
            SetModifiedFlag();
            return S_OK;
        }
        return answerBool(result, menuEnabled);
    case DISPID_METHODTEXT_REGISTERPROPERTYSHEET:
    case DISPID_METHODTEXT_UPDATETEXT:
    case DISPID_METHODTEXT_ADDPARAGRAPH:
    case DISPID_METHODTEXT_RESETCONTROL:
    case DISPID_METHODTEXT_SEARCHANDREPLACE:
    case kRemoveParagraph:
        break;
    default:
        return CTevOleControl::Invoke(member, flags, params, result);
    }

    static const std::pair<DISPID, UINT> kArgs[] = {
        {DISPID_METHODTEXT_REGISTERPROPERTYSHEET, 1}, {DISPID_METHODTEXT_UPDATETEXT, 0},
        {DISPID_METHODTEXT_ADDPARAGRAPH, 2},          {DISPID_METHODTEXT_RESETCONTROL, 0},
        {DISPID_METHODTEXT_SEARCHANDREPLACE, 2},      {kRemoveParagraph, 1},
    };
    // A wrong count is refused before the call is logged. The cases below rely on this check when
    // they index rgvarg without looking at the count again.
    for (const auto& [id, expected] : kArgs)
        if (id == member && count != expected)
            return DISP_E_BADPARAMCOUNT;
    // The log gets a copy of the call. The cases below go on using call.args, left to right, as
    // titles, captions and values.
    FakeMethodTextCall call{member, {}};
    for (UINT i = 0; i < count; ++i)
        call.args << argText(params, i);
    m_log->calls.push_back(call);

    switch (member) {
    case DISPID_METHODTEXT_REGISTERPROPERTYSHEET: {
        const VARIANT& arg = params->rgvarg[0];
        IUnknown* sheet = (arg.vt == VT_UNKNOWN || arg.vt == VT_DISPATCH) ? arg.punkVal : nullptr;
        // The old sheet is let go first, so a null argument unregisters it and a failed query
        // leaves none registered. Only the failed query answers false.
        m_sheet.reset();
        if (sheet && FAILED(sheet->QueryInterface(ITEVMethodPropertySheet::iid, m_sheet.putVoid())))
            return answerBool(result, false);
        return answerBool(result, true);
    }
    case DISPID_METHODTEXT_UPDATETEXT:
        return answerBool(result, updateText());
    case DISPID_METHODTEXT_ADDPARAGRAPH: {
        // The table is the second argument and therefore stands at rgvarg[0]; the title is the
        // first and comes from the logged texts.
        const VARIANT& rows = params->rgvarg[0];
        paragraphs.append({call.args.value(0),
                           MethodText::readTable(rows.vt == (VT_BYREF | VT_VARIANT) ? *rows.pvarVal : rows)});
        SetModifiedFlag();
        update();
        return answerBool(result, true);
    }
    case kRemoveParagraph: {
        // Takes out every paragraph with exactly this title. If there is none, the answer is false
        // and the control is not marked as modified.
        const qsizetype removed =
            paragraphs.removeIf([&](const Paragraph& p) { return p.title == call.args.value(0); });
        if (removed) {
            SetModifiedFlag();
            update();
        }
        return answerBool(result, removed > 0);
    }
    case DISPID_METHODTEXT_RESETCONTROL:
        paragraphs.clear();
        SetModifiedFlag();
        update();
        return S_OK;
    default: { // SearchAndReplace: the value of the row captioned item
        // Only the first row whose whole caption matches is changed, in paragraph order; a later
        // row with the same caption keeps its value.
        for (Paragraph& p : paragraphs)
            for (auto& [label, value] : p.rows)
                if (label == call.args.value(0)) {
                    value = call.args.value(1);
                    SetModifiedFlag();
                    update();
                    return answerBool(result, true);
                }
        return answerBool(result, false);
    }
    }
}

BOOL FakeMethodText::updateText()
{
    if (!m_sheet)
        return FALSE;
    QList<Paragraph> collected;
    for (int i = 0; i < m_sheet->GetPageCount(); ++i) {
        IUnknown* page = m_sheet->GetPage(i);
        ComPtr<ITEVMethodText> described;
        // Pages that do not offer ITEVMethodText are passed over and leave no empty paragraph.
        if (!page || FAILED(page->QueryInterface(ITEVMethodText::iid, described.putVoid())))
            continue;
        char title[256] = {};
        described->GetTitle(title, int(sizeof title));
        Variant table;
        described->GetText(&table);
        collected.append({QString::fromUtf8(title), MethodText::readTable(table)});
    }
    // The new list replaces the old one as a whole, so paragraphs added by AddParagraph are gone
    // after an update. Without a sheet this point is not reached and the text stays.
    paragraphs = collected;
    SetModifiedFlag();
    update();
    return TRUE;
}

HRESULT FakeMethodText::InitNew(IStorage*)
{
    paragraphs.clear();
    return S_OK;
}

HRESULT FakeMethodText::Load(IStorage* storage)
{
    paragraphs.clear();
    // Streams are read from number 0 up to the first that cannot be read, so the numbering must
    // have no gaps.
    for (int i = 0;; ++i) {
        QByteArray bytes;
        if (FAILED(ReadWholeStream(storage, streamName(i), 1u << 20, &bytes)))
            break;
        // split gives at least one part even for an empty stream, so takeFirst always has a title
        // to take.
        QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
        Paragraph p{lines.takeFirst(), {}};
        for (const QString& line : lines) {
            // Only the first tab divides caption and value; later tabs stay in the value, and a
            // line without a tab is dropped.
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            if (tab >= 0)
                p.rows.append({line.left(tab), line.mid(tab + 1)});
        }
        paragraphs.append(p);
    }
    update();
    return S_OK;
}

HRESULT FakeMethodText::Save(IStorage* storage, BOOL)
{
    int i = 0;
    for (; i < paragraphs.size(); ++i) {
        QString text = paragraphs[i].title;
        for (const auto& [label, value] : paragraphs[i].rows)
            text += QLatin1Char('\n') + label + QLatin1Char('\t') + value;
        if (HRESULT hr = WriteWholeStream(storage, streamName(i), text.toUtf8()); FAILED(hr))
            return hr;
    }
    // After saving two paragraphs i is 2, so streams 2, 3 and so on are destroyed until one is
    // missing. Load would otherwise append them to the shorter text.
    while (SUCCEEDED(storage->DestroyElement(olestr(streamName(i))))) // pages of an earlier, longer text
        ++i;
    return S_OK;
}

void FakeMethodText::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    QPainter& p = *dc.painter;
    p.fillRect(rc, Qt::white);
    p.setPen(Qt::black);
    p.drawText(rc.adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop, text());
}

FakeMethodTextRegistration::FakeMethodTextRegistration() : log(std::make_shared<FakeMethodTextLog>())
{
    // The factory holds its own reference to the log and hands it to each control it makes, so the
    // test sees all of them in one place.
    const ComPtr<IClassFactory> factory =
        Platform::Com::makeClassFactory([log = log] { return new FakeMethodText(log); });
    CoRegisterClassObject(CLSID_MethodTextControl, factory.get(), &m_cookie);
    RegisterLoadableClass(CLSID_MethodTextControl);
    Platform::Registry::Key key;
    Platform::Registry::Key::classesRoot().create(
        QStringLiteral("CLSID\\") + StringFromGUID(CLSID_MethodTextControl), key);
    key.setString(QString(), QStringLiteral("Method Text Control (test)"));
}

FakeMethodTextRegistration::~FakeMethodTextRegistration()
{
    CoRevokeClassObject(m_cookie);
    UnregisterLoadableClass(CLSID_MethodTextControl);
}

} // namespace Testing

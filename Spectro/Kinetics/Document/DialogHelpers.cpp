#include "Spectro/Kinetics/Document/DialogHelpers.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"

#include <QFileInfo>

namespace Kinetics {

CIncrementCallback::~CIncrementCallback() = default;

void CIncrementNumber::SetBaseIfChanged(const QString& base)
{
    if (base.compare(m_strBase, Qt::CaseInsensitive) == 0)
        return;
    m_nCounter = 1;
    m_strBase = base;
}

BOOL CIncrementNumber::MakeNextName(QString& out)
{
    if (m_strBase.isEmpty())
        return FALSE;
    const QFileInfo base(m_strBase);
    const QString folder = m_strBase.left(m_strBase.size() - base.fileName().size());
    // The number ends the name, so the extension is appended (a dot inside the base name stays).
    out =
        folder + base.completeBaseName() + QStringLiteral("-%1.kin").arg(m_nCounter, 3, 10, QLatin1Char('0'));
    if (++m_nCounter >= 1000)
        m_nCounter = 1;
    return TRUE;
}

bool IsValidName(const QString& name)
{
    return !name.contains(QLatin1Char('?')) && !name.contains(QLatin1Char('|'));
}

namespace {

[[noreturn]] void refuse(TevUtil::CDataExchange* dx)
{
    TevUtil::Message message;
    message.text = KineticsDocText(IDS_INVALID_NAME_CHARACTERS);
    message.id = IDS_INVALID_NAME_CHARACTERS;
    message.style = MB_OK;
    TevUtil::messageService().show(message);
    dx->Fail();
}

} // namespace

void DDX_ValidName(TevUtil::CDataExchange* dx, int editId, QString& value)
{
    QWidget* edit = dx->PrepareEditCtrl(editId);
    if (!edit)
        return;
    if (!dx->m_bSaveAndValidate) {
        TevUtil::SetControlText(edit, value);
        return;
    }
    const QString text = TevUtil::GetControlText(edit);
    if (!IsValidName(text))
        refuse(dx);
    value = text;
}

void DDV_ValidName(TevUtil::CDataExchange* dx, QWidget* control)
{
    if (!dx->m_bSaveAndValidate || !control || !control->isEnabled())
        return;
    if (!IsValidName(TevUtil::GetControlText(control))) {
        dx->m_lastControl = control;
        refuse(dx);
    }
}

QList<Spectrum::DateTimeButton> KineticsDateTimeButtons()
{
    QList<Spectrum::DateTimeButton> buttons;
    for (UINT id : {UINT(ID_INSERT_DATE), UINT(ID_INSERT_TIME)}) {
        // The tool tip, then the button's text after a line feed.
        const QStringList parts = KineticsDocText(id).split(u'\n');
        const QKeySequence key(Qt::CTRL | Qt::SHIFT | (id == ID_INSERT_DATE ? Qt::Key_D : Qt::Key_T));
        buttons.append({id, id == ID_INSERT_DATE, parts.value(1, parts.value(0)), parts.value(0), key});
    }
    return buttons;
}

} // namespace Kinetics

// CInstrumentToolBar: the instrument commands of a module window (auto zero, baseline, go to
// wavelength, start or connect, stop or disconnect) and, by the instrument's accessory, the cell
// changer's or the sipper's commands. The start and stop buttons change their command and picture
// with the connection state; the instrument menu is rebuilt from the same state.
//
// CInstrumentData: one instrument model as the export to the earlier package describes it.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/InstrumentToolBarBase.h"

#include <QStringList>

class QMenu;

namespace Spectrum {

class ORVEXA_EXPORT CInstrumentToolBar : public CInstrumentToolBarBase {
    Q_OBJECT
public:
    enum AccessoryMode { NoAccessory = 0, CellChanger = 1, Sipper = 2 };
    static constexpr int kBaseButtons = 9; // five commands with separators between

    explicit CInstrumentToolBar(QWidget* parent = nullptr);

    // Records the pictures, then leaves the nine base buttons.
    BOOL Init();
    BOOL TrimButtons();

    void SetAccessoryMode(int mode);
    int GetAccessoryMode() const { return m_nAccessoryMode; }
    // 0 shows connect, 1 start; TRUE (an unchanged state changes nothing).
    BOOL SetStartState(int state);
    // 0 shows disconnect, 1 stop.
    BOOL SetStopState(int state);
    int GetStartState() const { return m_nStartState; }
    int GetStopState() const { return m_nStopState; }
    UINT GetStartCommand() const { return m_nStartCmd; }
    UINT GetStopCommand() const { return m_nStopCmd; }
    // The instrument menu from the states and the accessory mode.
    BOOL BuildMenu(QMenu* menu) const;
    // The command whose status text the button of command shows now.
    UINT MapStatusCommand(UINT command) const;
    // The menu text of an instrument command (empty for none).
    static QString menuText(UINT command);

protected:
    void RefreshTexts(QAction* button) const override;

private:
    bool hasCommand(UINT command) const { return FindButton(command) != nullptr; }

    int m_nAccessoryMode = 0;
    int m_nStartState = -1;
    int m_nStopState = -1;
    UINT m_nStopCmd;
    UINT m_nStartCmd;
};

class ORVEXA_EXPORT CInstrumentData {
public:
    void Clear();
    void SetModel(const QString& model) { m_strModel = model; }
    const QString& GetModel() const { return m_strModel; }
    void AddA(const QString& text) { m_arrListA.append(text); }
    void AddB(const QString& text) { m_arrListB.append(text); }
    // Index of the first entry equal to text without regard to case; -1 when none, for an empty
    // list and for the text "non".
    int FindA(const QString& text) const { return find(m_arrListA, text); }
    int FindB(const QString& text) const { return find(m_arrListB, text); }
    int GetCountA() const { return int(m_arrListA.size()); }
    int GetCountB() const { return int(m_arrListB.size()); }
    QString GetA(int index) const { return m_arrListA.value(index); }
    QString GetB(int index) const { return m_arrListB.value(index); }

private:
    static int find(const QStringList& list, const QString& text);

    QString m_strModel;
    QStringList m_arrListA;
    QStringList m_arrListB;
};

} // namespace Spectrum

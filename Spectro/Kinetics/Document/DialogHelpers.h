// Small pieces the kinetics dialogs and the document share: the file-name counter of automatic
// saving, and (from the dialogs' library) the name check and the module's date and time buttons.
#pragma once

#include "Common/TevUtil/DataExchange.h"
#include "Spectro/Kinetics/Files/Dialogs/NameCheck.h"
#include "Spectro/ModuleFramework/DateTimeToolBar.h"

#include <QString>

namespace Kinetics {

class CIncrementCallback {
public:
    virtual void ResetCounter() = 0;
    virtual int GetCounter() const = 0;
    virtual int SetCounter(int value) = 0;
    virtual void ClearBase() = 0;
    virtual void GetBase(QString& out) const = 0;
    virtual void SetBase(const QString& base) = 0;
    virtual ~CIncrementCallback();
};

// Numbered file names from a base: "<folder><name>-<counter>.kin", the counter running from 1
// to 999 and then from 1 again.
class CIncrementNumber : public CIncrementCallback {
public:
    void ResetCounter() override { m_nCounter = 1; }
    int GetCounter() const override { return m_nCounter; }
    int SetCounter(int value) override { return m_nCounter = value; }
    void ClearBase() override { m_strBase.clear(); }
    void GetBase(QString& out) const override { out = m_strBase; }
    void SetBase(const QString& base) override { m_strBase = base; }

    // A base that differs (letter case aside) restarts the counter.
    void SetBaseIfChanged(const QString& base);
    // The next name; FALSE, out untouched, without a base.
    BOOL MakeNextName(QString& out);

private:
    int m_nCounter = 1;
    QString m_strBase;
};

} // namespace Kinetics

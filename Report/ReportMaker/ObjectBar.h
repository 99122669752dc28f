// CObjectBar: the report window's tool box. It lists what a user can put on a report page: the
// seven objects of the report generator itself and, after a separator per client, one button for
// every printable item that a client registers. A button sends 30800 plus its entry's index to
// the layout view, which inserts the entry's object; the entries are what it reads for that (the
// class to make, the client, the link kind, the link-pane class and the link value).
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Automation.h"

#include <QToolBar>

#include <memory>
#include <vector>

namespace ReportMaker {

// One tool-box entry.
class ORVEXA_EXPORT CObjectItem {
public:
    GUID m_clientId{}; // null for the report generator's own objects
    GUID m_classId{};
    int m_index = -1;
    QString m_tip; // "prompt\ntip": the status text, a line break, the tool tip and object name
    LONG m_linkKind = 0;
    GUID m_linkPaneClass{};
    Platform::Com::Variant m_linkValue; // a deep copy of the registration's value
    UINT m_commandId = 0;               // 30800 plus the index

    // The tip text after its last line break (the whole text without one), and before it.
    QString ObjectName() const;
    QString Prompt() const;
};

// The class ids of the seven own objects, in tool-box order.
ORVEXA_EXPORT const std::vector<GUID>& OwnToolBoxClasses();

class ORVEXA_EXPORT CObjectBar : public QToolBar {
    Q_OBJECT
public:
    explicit CObjectBar(const QString& title, QWidget* parent = nullptr);
    ~CObjectBar() override;

    // A separator; no entry, so no command id moves.
    void AddSeparator();
    // A client's entry and its button; commandId receives 30800 plus the entry's index. FALSE
    // (and 0) when the command range is full. The button's picture comes from the class's
    // "ToolboxBitmap32" ("<library>, <id>"); without one the button shows the object's name.
    BOOL AddObject(REFCLSID classId, const QString& tip, LONG linkKind, REFGUID linkPaneClass,
                   REFGUID clientId, const VARIANT* linkValue, UINT* commandId);

    int GetCount() const { return int(m_items.size()); }
    // The entry of an index or of a command id; null when there is none.
    const CObjectItem* GetItem(int index) const;
    const CObjectItem* GetItemOfCommand(UINT commandId) const;
    QAction* ActionOf(UINT commandId) const;

signals:
    void command(UINT id);

protected:
    // The buttons by keys: each is a Tab stop, the arrows move between them, Return presses one.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void append(std::unique_ptr<CObjectItem> item, const QIcon& icon);

    std::vector<std::unique_ptr<CObjectItem>> m_items;
};

// The picture a class names under "ToolboxBitmap32" (the default value of that key below its
// class key, "<library>, <id>"); null when it names none or the library has no such picture.
ORVEXA_EXPORT QIcon ToolboxBitmapOf(REFCLSID classId);

} // namespace ReportMaker
